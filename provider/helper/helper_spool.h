// The driver's spool files as the helper finds them: in the sub-directory
// "spool" of the Windows directory, each named so that its 10th and 11th
// characters ('a' to 'p') give the mount-table index of the printer
// connection it belongs to, 16 x (10th - 'a') + (11th - 'a').
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace skhelper {

inline constexpr std::size_t kMaxPath = 260;        // with the NUL
inline constexpr std::size_t kMaxSpoolName = 79;    // the job block's 80 bytes with a NUL

// The index the name encodes. False, the name refused, when it is not a
// name the driver writes: shorter than 11 characters, longer than the job
// block holds, those two characters outside 'a'..'p', or a path separator
// or drive colon anywhere in it. The name becomes part of a path that is
// deleted after printing, so only a plain file name of the spool directory
// may get that far.
[[nodiscard]] bool spool_index(std::string_view name, unsigned& index);

// The spool file's full path: the Windows directory, a backslash unless it
// ends in one, "spool\", the name. Empty when it would not fit kMaxPath.
std::string spool_path(std::string_view windows_dir, std::string_view name);

}  // namespace skhelper
