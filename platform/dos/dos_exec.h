// Starting a child program and waiting for it (int 21h AX=4B00h, then
// AH=4Dh for its exit code), as the C run time's spawn functions do it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos {

// Runs the program at a DOS path (or a host path beginning with '/') with
// the argument vector args (args[0] is the name the child sees as its own)
// and the child's whole DOS environment, "NAME=value" entries. Output the
// parent has buffered is written first; the child shares the console. The
// stand-in adds one entry of its own, PC_ROOT, so that the child runs on the
// same stand-in machine: it stands for the PC, not for the DOS environment.
// 0 with the child's exit code (128 + the signal when one ended it), or a
// DOS error: err_file_not_found when there is no such program,
// err_access_denied when it cannot be run, err_invalid_function when the
// arguments are empty.
[[nodiscard]] int exec_program(std::string_view program, const std::vector<std::string>& args,
                               const std::vector<std::string>& environment, int& exit_code);

// The directories of PATH in order, split at ';' as DOS splits them; a
// host path list (the stand-in's PATH, host directories beginning with '/')
// splits at ':' as well. Empty entries are dropped.
std::vector<std::string> path_directories();

}  // namespace dos
