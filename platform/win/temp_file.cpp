/*
 * Picks a directory, builds a DOS name in it and, when asked for a new file, claims that name on
 * the host. Names from a given number and names from the search both go through name_for, so they
 * look alike. The disk is written only in the search, and the caller's buffer is filled only on
 * success.
 */
#include "temp_file.h"

#include "dos_drives.h"
#include "dos_files.h"
#include "dos_full_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr size_t kMaxName = 144;

bool is_dir(const std::string& dos) {
    std::string host;
    struct stat st{};
    return dos::map_path(dos, host) == 0 && ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string directory(BYTE drive) {
    char letter = static_cast<char>(std::toupper(drive & 0x7F));
    if (!(drive & 0x7F)) letter = static_cast<char>('A' + dos::current_drive());
    std::string root = std::string(1, letter) + ":\\";
    if (drive & TF_FORCEDRIVE) return root;
    for (const char* var : {"TMP", "TEMP"}) {
        const char* v = std::getenv(var);
        std::string full;
        if (v && *v && win::dos_full_path(v, full) == 0 && is_dir(full)) return full;
    }
    return root;
}

std::string name_for(const std::string& dir, LPCSTR prefix, UINT unique) {
    char tail[16];
    std::snprintf(tail, sizeof tail, "%04X.TMP", unique & 0xFFFF);
    std::string pre = std::string(prefix ? prefix : "").substr(0, 3);
    for (char& c : pre) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return dir + (dir.back() == '\\' ? "" : "\\") + pre + tail;
}

}  // namespace

UINT GetTempFileName(BYTE drive, LPCSTR prefix, UINT unique, LPSTR out) {
    if (!out) return 0;
    std::string dir = directory(drive);
    if (unique != 0) {
        std::string name = name_for(dir, prefix, unique);
        if (name.size() >= kMaxName) return 0;
        std::memcpy(out, name.c_str(), name.size() + 1);
        return unique & 0xFFFF;
    }
    UINT start = static_cast<UINT>(std::time(nullptr)) & 0xFFFF;
    for (UINT i = 0; i < 0x10000; ++i) {
        // Numbers wrap at 16 bits and 0 is passed over because it means failure: from 0xFFFF the
        // search goes on to 1.
        UINT n = (start + i) & 0xFFFF;
        if (n == 0) continue;
        std::string name = name_for(dir, prefix, n);
        std::string host;
        if (name.size() >= kMaxName || dos::map_path(name, host) != 0) return 0;
        // O_EXCL makes the test for an existing file and the creation one step, so two programs
        // searching at once can't both get the same name.
        int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            std::memcpy(out, name.c_str(), name.size() + 1);
            return n;
        }
        if (errno != EEXIST) return 0;
    }
    return 0;
}
