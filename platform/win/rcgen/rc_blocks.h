// The block statements of a resource script: menus, accelerator tables,
// dialog templates and file resources (format in resource.h's comment and
// string_table.h).
#pragma once

#include "rc_compile.h"

#include <functional>
#include <istream>
#include <string>

namespace rcgen {

// Whether a line's first word begins a block statement.
bool is_block_word(const std::string& word);

// Reads the statement that `line` begins, taking its further lines from
// `next` (false at the end of the input; it counts the lines). False with
// `why` when the statement is malformed.
bool read_block(const std::string& line, const std::function<bool(std::string&)>& next, Resources& res,
                std::string& why);

}  // namespace rcgen
