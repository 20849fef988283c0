// SKHELPER, the process that serves the driver's jobs (name look-ups and
// LPR printing): every process that loads the provider starts one, and a
// helper that finds another already serving the driver ends at once.
#pragma once

namespace sknp32 {

inline constexpr unsigned kHelperMissingText = 1012;  // string table

inline constexpr const char* kHelperProgram = "skhelper.exe";

// Starts "skhelper.exe" from the search path, detached, with no arguments
// of its own and no inherited handles, and lets it run on its own. When it
// cannot be started, text 1012 of the provider's string table is shown.
bool StartHelper();

}  // namespace sknp32
