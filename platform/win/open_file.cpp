/*
 * Opens, creates, deletes or probes a file by its DOS name, as 16-bit OpenFile does. The name is
 * first resolved to a full DOS path, which is stored in the caller's OFSTRUCT, then mapped to a
 * host path for the file calls. The stored path and time stamp are what a later OF_REOPEN works
 * from, so the caller must keep the structure between the calls.
 */
#include "open_file.h"

#include "dos_files.h"
#include "dos_full_path.h"
#include "drives16.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

namespace {

bool bare_name(std::string_view name) { return name.find_first_of("\\/:") == std::string_view::npos; }

bool exists(const std::string& dos_full, std::string& host) {
    struct stat st{};
    return dos::map_path(dos_full, host) == 0 && ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The full path a name stands for: searched for when it is a bare name.
int locate(std::string_view name, UINT style, std::string& full) {
    // A name to be created or only parsed is not searched for, otherwise a create could land on a
    // same-named file in the Windows folders.
    if (bare_name(name) && !(style & (OF_CREATE | OF_PARSE))) {
        std::string host;
        for (std::string_view dir : {"", "C:\\WINDOWS\\", "C:\\WINDOWS\\SYSTEM\\"}) {
            std::string candidate;
            if (win::dos_full_path(std::string(dir) + std::string(name), candidate) == 0 && exists(candidate, host)) {
                full = candidate;
                return 0;
            }
        }
    }
    // When the search finds nothing, the name still resolves, so the later open reports the error.
    return win::dos_full_path(name, full);
}

void stamp(const std::string& host, OFSTRUCT& of) {
    struct stat st{};
    if (::stat(host.c_str(), &st) != 0) return;
    std::tm t{};
    localtime_r(&st.st_mtime, &t);
    // DOS packing: years since 1980 from bit 9, month from bit 5, then the day. 14 July 1995 gives
    // 7680 + 224 + 14 = 0x1EEE.
    of.Reserved1 = static_cast<WORD>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
    // Seconds are stored halved, so times within the same two seconds compare equal.
    of.Reserved2 = static_cast<WORD>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
}

HFILE fail(OFSTRUCT& of, int error) {
    of.nErrCode = static_cast<WORD>(error);
    return HFILE_ERROR;
}

}  // namespace

HFILE OpenFile(LPCSTR name, OFSTRUCT* info, UINT style) {
    if (!info) return HFILE_ERROR;
    OFSTRUCT& of = *info;
    std::string given = (style & OF_REOPEN) ? std::string(of.szPathName, strnlen(of.szPathName, OFS_MAXPATHNAME))
                                            : std::string(name ? name : "");
    // Kept now because stamp() overwrites both fields before the OF_VERIFY comparison.
    WORD old_date = of.Reserved1, old_time = of.Reserved2;
    of.cBytes = sizeof(OFSTRUCT);
    of.nErrCode = 0;
    std::string full;
    if (int rc = locate(given, style, full); rc != 0) return fail(of, rc);
    // A path of exactly OFS_MAXPATHNAME characters is refused too, as it would leave no
    // terminator.
    if (full.size() >= OFS_MAXPATHNAME) return fail(of, dos::err_path_not_found);
    std::memset(of.szPathName, 0, sizeof of.szPathName);
    std::memcpy(of.szPathName, full.data(), full.size());
    int drive = win::drive_of(full);
    of.fFixedDisk = drive >= 0 && GetDriveType(drive) == DRIVE_FIXED;
    if (style & OF_PARSE) return 0;
    std::string host;
    if (int rc = dos::map_path(full, host); rc != 0) return fail(of, rc);
    if (style & OF_DELETE) {
        if (::unlink(host.c_str()) != 0) return fail(of, errno == ENOENT ? dos::err_file_not_found : dos::err_access_denied);
        return 1;
    }
    bool create = (style & OF_CREATE) != 0;
    HFILE h = HFILE_ERROR;
    // A probe passes on only the 0x70 bits of the style, dropping the caller's access bits.
    if (int rc = win::lfile_open(host, (style & OF_EXIST) ? (style & 0x70) : style, create, h); rc != 0)
        return fail(of, rc);
    stamp(host, of);
    if ((style & OF_VERIFY) && (style & OF_REOPEN) && (of.Reserved1 != old_date || of.Reserved2 != old_time)) {
        _lclose(h);
        return fail(of, dos::err_file_not_found);
    }
    // The value returned after a probe only signals success; the handle is already closed.
    if (style & OF_EXIST) _lclose(h);
    return h;
}
