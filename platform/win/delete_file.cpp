/*
 * Deletes one file named by a DOS path, turning the host's errors into Win32 ones and refusing
 * directories before unlink is tried.
 */
#include "delete_file.h"

#include "dos_path.h"
#include "last_error.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

BOOL DeleteFileA(LPCSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    const std::filesystem::path p = win::host_path(name);
    struct stat st{};
    // lstat looks at a link itself, so a link to a directory is unlinked, not refused.
    if (::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::unlink(p.c_str()) == 0) return TRUE;
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND
                 : errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                    : ERROR_ACCESS_DENIED);
    return FALSE;
}
