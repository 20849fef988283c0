// SKHELPER, the process that serves the driver's jobs (name look-ups and
// LPR printing): every process that loads the provider starts one, and a
// helper that finds another already serving the driver ends at once.
#pragma once

#include <string>

namespace sknp32 {

inline constexpr unsigned kHelperMissingText = 1012;  // string table

inline constexpr const char* kHelperProgram = "skhelper.exe";
// SkerryConfig's text value naming the directory SKHELPER.EXE is started
// from; without it, the directory the provider itself was loaded from,
// where setup installs the suite's programs.
inline constexpr const char* kHelperDirectoryValue = "helper-directory";

// The helper's full path: the directory as above, a backslash, the program.
std::string HelperPath();

// Starts the helper from HelperPath(), never from whatever "skhelper" the
// search path finds first: detached, with no arguments of its own and no
// inherited handles, and lets it run on its own. When it cannot be
// started, text 1012 of the provider's string table is shown.
bool StartHelper();

}  // namespace sknp32
