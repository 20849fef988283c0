// The stand-in machine: one directory that holds what a PC would hold
// (drive roots, the Windows and system directories, the registry file, the
// driver's socket and state, the stack's settings). Every stand-in finds its
// files here, so a test gets a whole fresh PC by pointing PC_ROOT elsewhere.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace machine {

// PC_ROOT when set and non-empty, else $XDG_STATE_HOME/pc, else
// ~/.local/state/pc. The directory is created (owner-only) on first use.
// It holds the logon password on its way to the driver and the driver's
// socket, so it must be this user's alone: with no home to put it under,
// or when it belongs to another user or others can write it, the program
// says why on standard error and ends with status 1 (it never falls back
// to a shared directory).
std::filesystem::path root();

// What root() checks, without ending the program: true with the directory
// (created when missing), else false with the reason.
bool locate_root(std::filesystem::path& dir, std::string& why);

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

// Writes or replaces settings, all or none: the file is changed under a
// lock and replaced whole, so that writers at once lose nothing and readers
// never see half a file. False when the file cannot be written or a name or
// value could not stand on one line (a line break, a NUL, '=' in a name), or
// a name begins as a comment does ('#', ';').
bool set_setting(std::string_view name, std::string_view value);
bool set_settings(const std::vector<std::pair<std::string, std::string>>& items);

// Counts this process's set_setting and set_settings calls, so that a
// reader that keeps the settings can tell without a system call that this
// process changed them.
unsigned long settings_generation();

}  // namespace machine
