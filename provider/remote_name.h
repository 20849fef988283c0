// Remote names as the router gives them: \\host\path or \\host\printer.
#pragma once

namespace sknp32 {

// Points `host` at the host (after all leading backslashes) and `path` at
// the path (after the first backslash behind the host; null when there is
// none). Returns 0, or 1 when there is no host. The name is not changed.
int ParseRemoteName(const char* name, const char*& host, const char*& path);

}  // namespace sknp32
