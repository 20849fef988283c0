// The stand-in machine: one directory that holds what a PC would hold
// (drive roots, the Windows and system directories, the registry file, the
// driver's socket and state, the stack's settings). Every stand-in finds its
// files here, so a test gets a whole fresh PC by pointing PC_ROOT elsewhere.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace machine {

// PC_ROOT when set and non-empty, else $XDG_STATE_HOME/pc, else
// ~/.local/state/pc. The directory is created (owner-only) on first use.
std::filesystem::path root();

// root()/relative, with the parent directories created.
std::filesystem::path path(std::string_view relative);

// C:\WINDOWS and C:\WINDOWS\SYSTEM of the machine.
std::filesystem::path windows_dir();
std::filesystem::path system_dir();

// The directory that stands for the root of a local DOS drive ('c' -> drives/c).
std::filesystem::path drive_root(char letter);

// Settings of the machine itself (Windows present, task switcher, version
// overrides, stack configuration...) live in ROOT/machine.ini as
// "name = value" lines; '#' and ';' begin comments. Names are case-blind.
std::optional<std::string> setting(std::string_view name);
long setting_number(std::string_view name, long fallback);

// Writes or replaces one setting (used by tests and the stand-ins' commands).
// Returns false when the file cannot be written.
bool set_setting(std::string_view name, std::string_view value);

// Counts this process's set_setting calls, so that a reader that keeps the
// settings can tell without a system call that this process changed them.
unsigned long settings_generation();

}  // namespace machine
