// The registry value "Servers" (under the client's SkerryConfig key): the
// hosts on which a disk or NFS-printer connection was made, separated by
// single blanks, at most 1023 characters. Names compare without regard to
// case. It only grows from here; the setup pages show and edit it, and the
// enumeration lists it as the known servers.
#pragma once

namespace sknp32 {

inline constexpr const char* kServersValue = "Servers";
inline constexpr unsigned kServerListSize = 1024;

// Whether the host is listed. The list ends at the end of the text or at an
// empty name (two blanks together).
bool IsNameInServerList(const char* host);

// Appends a blank (when the list is not empty) and the host and writes the
// value back. Nothing is added when the value cannot be read, or when the
// text would pass 1023 characters.
void AddNameToServerList(const char* host);

}  // namespace sknp32
