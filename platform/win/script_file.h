// Answer scripts that tests install for modal user interface (message boxes,
// the router's password dialog): a text file of answers, one a line, shared
// by every process of the test.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace win {

// Takes the first line of the script file at path that `accepts` takes,
// dropping it and the lines before it from the file; nullopt when no line is
// accepted (the file is then left as it was). Several processes share the
// file, so the take is done under a lock on a file beside it and the rest is
// written back through a rename.
std::optional<std::string> take_script_line(const std::string& path,
                                            const std::function<bool(const std::string&)>& accepts);

}  // namespace win
