#include "remote_name.h"

#include <cstring>

namespace sknp32 {

int ParseRemoteName(const char* name, const char*& host, const char*& path) {
    host = nullptr;
    path = nullptr;
    if (!name) return 1;
    while (*name == '\\') ++name;
    if (!*name) return 1;
    host = name;
    const char* slash = std::strchr(name, '\\');
    if (slash) path = slash + 1;
    return 0;
}

}  // namespace sknp32
