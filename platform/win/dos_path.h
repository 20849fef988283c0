// DOS-style paths on the stand-in machine. "C:\WINDOWS\..." is the
// machine's Windows directory; another "X:\..." lies under the drive root of
// X; a relative path is taken from the current directory; a path that
// begins with '/' is a host path already. Each existing component is found
// without regard to case; a component that does not exist is kept as given.
#pragma once

#include <filesystem>
#include <string_view>

namespace win {

std::filesystem::path host_path(std::string_view dos_path);

// The existing entry of `dir` whose name equals `name` without regard to
// case (an exact match first); empty when there is none.
std::filesystem::path find_case_blind(const std::filesystem::path& dir, std::string_view name);

}  // namespace win
