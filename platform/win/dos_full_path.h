// Full DOS paths for the 16-bit file calls: a name taken with the DOS
// stand-in's current drive and directories, "." and ".." resolved, in
// upper case as DOS gives a true name ("C:\NEWS\NEWS.INI"). A host path
// (beginning with '/') stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace win {

// 0 or a DOS error (15: no such drive).
[[nodiscard]] int dos_full_path(std::string_view name, std::string& full);
// The drive (0 = A:) of a full DOS path; -1 for a host path.
int drive_of(std::string_view full);

}  // namespace win
