/*
 * Reads and writes files by DOS path and turns each failure into one of the framework's causes.
 * Open maps the path to a host path and keeps the handle in m_hFile, which the other members use
 * until Close or Abort resets it. Remove and Rename need no open file: they call the host directly
 * and translate errno into a DOS number first, so that both routes end in OsErrorToException.
 */
#include "afx_file.h"

#include "dos_files.h"
#include "lfile.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CFileException, CObject)
IMPLEMENT_DYNAMIC(CFile, CObject)

namespace {

// A null record loses only the cause, as the caller still sees the failure in the return value.
// Called with none at the start of an operation, it also sets m_lOsError back to -1, so a reused
// record cannot show an older failure.
void fail(CFileException* error, int cause, LONG dos_error = -1) {
    if (error) {
        error->m_cause = cause;
        error->m_lOsError = dos_error;
    }
}

// Gives the DOS number that OsErrorToException understands: ENOENT becomes 2 and from there
// fileNotFound. An errno not listed becomes 5, so it ends as accessDenied and not as generic.
int errno_to_dos(int e) {
    switch (e) {
        case ENOENT: return 2;
        case ENOTDIR: return 3;
        case EMFILE:
        case ENFILE: return 4;
        case EBUSY: return 16;
        case ENOSPC: return 39;
        case EEXIST: return 80;
        default: return 5;
    }
}

}  // namespace

int CFileException::OsErrorToException(LONG dos_error) {
    switch (dos_error) {
        case 0: return none;
        case 2: return fileNotFound;
        case 3: return badPath;
        case 4: return tooManyOpenFiles;
        case 5: return accessDenied;
        case 6: return invalidFile;
        case 15: return badPath;       // invalid drive
        case 16: return removeCurrentDir;
        case 18: return directoryFull;  // no more files
        case 19: return accessDenied;   // write-protected disk
        case 21: return hardIO;         // drive not ready
        case 25: return badSeek;
        case 29:
        case 30:
        case 31: return hardIO;  // write, read and general faults
        case 32:
        case 36: return sharingViolation;
        case 33: return lockViolation;
        case 39:
        case 112: return diskFull;
        case 38: return endOfFile;  // handle at the end of the file
        case 80: return accessDenied;  // the file exists
        case 82: return directoryFull;  // cannot make the entry
        default: return generic;
    }
}

CFile::~CFile() { Abort(); }

BOOL CFile::Open(LPCSTR path, UINT flags, CFileException* error) {
    fail(error, CFileException::none);
    // The old file is closed before the new path is looked at, so a failed Open leaves the object
    // closed and not on its former file.
    if (m_hFile != hFileNull) Abort();
    std::string host;
    if (!path || !*path) {
        fail(error, CFileException::badPath, 3);
        return FALSE;
    }
    if (int rc = dos::map_path(path, host); rc != 0) {
        fail(error, CFileException::OsErrorToException(rc), rc);
        return FALSE;
    }
    // Only the access and share bits go into the style; modeCreate travels as an argument of its
    // own and modeNoInherit is dropped. For example 0x1011 (create, write, exclusive) gives style
    // 0x0011 and create true.
    UINT style = flags & (0x0003 | 0x0070);
    HFILE h = HFILE_ERROR;
    if (int rc = win::lfile_open(host, style, (flags & modeCreate) != 0, h); rc != 0) {
        fail(error, CFileException::OsErrorToException(rc), rc);
        return FALSE;
    }
    m_hFile = h;
    m_strFileName = path;
    return TRUE;
}

UINT CFile::Read(void* buffer, UINT count, CFileException* error) {
    fail(error, CFileException::none);
    if (count == 0) return 0;
    if (m_hFile == hFileNull) {
        fail(error, CFileException::invalidFile, 6);
        return 0;
    }
    // Cleared so that an EBADF found after a failed read comes from this call and not from an
    // earlier one.
    errno = 0;
    long got = _hread(m_hFile, buffer, static_cast<long>(count));
    if (got < 0) {
        // A file opened for writing only cannot be read, as DOS says.
        if (errno == EBADF) fail(error, CFileException::accessDenied, 5);
        else fail(error, CFileException::hardIO);
        return 0;
    }
    return static_cast<UINT>(got);
}

BOOL CFile::Write(const void* buffer, UINT count, CFileException* error) {
    fail(error, CFileException::none);
    if (count == 0) return TRUE;  // a 0-byte _lwrite would cut the file here
    if (m_hFile == hFileNull) {
        fail(error, CFileException::invalidFile, 6);
        return FALSE;
    }
    errno = 0;
    long put = _hwrite(m_hFile, static_cast<const char*>(buffer), static_cast<long>(count));
    // A full disk reported as an error is treated as a write of 0 bytes, so it falls through to
    // the short-write test and is reported as diskFull.
    if (put < 0 && errno == ENOSPC) put = 0;
    if (put < 0) {
        if (errno == EBADF) fail(error, CFileException::accessDenied, 5);
        else fail(error, CFileException::hardIO);
        return FALSE;
    }
    if (static_cast<UINT>(put) < count) {
        fail(error, CFileException::diskFull, 39);
        return FALSE;
    }
    return TRUE;
}

LONG CFile::Seek(LONG offset, UINT from, CFileException* error) {
    fail(error, CFileException::none);
    if (m_hFile == hFileNull) {
        fail(error, CFileException::invalidFile, 6);
        return -1;
    }
    // An origin above end (2) is not passed on; it fails as badSeek like a position the file call
    // refuses.
    LONG pos = from > end ? HFILE_ERROR : _llseek(m_hFile, offset, static_cast<int>(from));
    if (pos == HFILE_ERROR) {
        fail(error, CFileException::badSeek, 25);
        return -1;
    }
    return pos;
}

DWORD CFile::GetPosition() const {
    if (m_hFile == hFileNull) return 0;
    // Moving by 0 from the current position changes nothing and returns where the file stands.
    LONG pos = _llseek(m_hFile, 0, 1);
    return pos < 0 ? 0 : static_cast<DWORD>(pos);
}

DWORD CFile::GetLength() const {
    if (m_hFile == hFileNull) return 0;
    // The length is found by going to the end, so the position is noted first and restored
    // afterwards. At 7 in a 10-byte file the three seeks give 7, 10 and 7 again.
    LONG here = _llseek(m_hFile, 0, 1);
    LONG length = _llseek(m_hFile, 0, 2);
    if (here >= 0) _llseek(m_hFile, here, 0);
    return length < 0 ? 0 : static_cast<DWORD>(length);
}

BOOL CFile::SetLength(DWORD length, CFileException* error) {
    // Seek also catches a closed file and fills in the record. On success the position stays at
    // the new length.
    if (Seek(static_cast<LONG>(length), begin, error) < 0) return FALSE;
    // A write of nothing cuts or extends the file at the position.
    if (_lwrite(m_hFile, "", 0) == static_cast<UINT>(HFILE_ERROR)) {
        fail(error, CFileException::accessDenied, 5);
        return FALSE;
    }
    return TRUE;
}

BOOL CFile::Flush(CFileException* error) {
    fail(error, CFileException::none);
    if (m_hFile == hFileNull) {
        fail(error, CFileException::invalidFile, 6);
        return FALSE;
    }
    return TRUE;  // every write goes to the file at once
}

BOOL CFile::Close(CFileException* error) {
    fail(error, CFileException::none);
    if (m_hFile == hFileNull) {
        fail(error, CFileException::invalidFile, 6);
        return FALSE;
    }
    HFILE h = m_hFile;
    // The handle is forgotten before _lclose is tried, so even after a failed close the destructor
    // does not close it a second time.
    m_hFile = hFileNull;
    m_strFileName.Empty();
    if (_lclose(h) == HFILE_ERROR) {
        fail(error, CFileException::invalidFile, 6);
        return FALSE;
    }
    return TRUE;
}

void CFile::Abort() {
    if (m_hFile != hFileNull) _lclose(m_hFile);
    m_hFile = hFileNull;
    m_strFileName.Empty();
}

CString CFile::GetFileName() const {
    int cut = m_strFileName.ReverseFind('\\');
    int colon = m_strFileName.ReverseFind(':');
    // A name such as C:NOTE.TXT has no backslash, so the colon marks where the name starts.
    if (colon > cut) cut = colon;
    return m_strFileName.Mid(cut + 1);
}

BOOL CFile::Remove(LPCSTR path, CFileException* error) {
    fail(error, CFileException::none);
    std::string host;
    // A null path counts as DOS error 3 and so becomes badPath.
    if (int rc = path ? dos::map_path(path, host) : 3; rc != 0) {
        fail(error, CFileException::OsErrorToException(rc), rc);
        return FALSE;
    }
    struct stat st{};
    // A directory is refused before unlink is tried. A path that stat cannot find goes on to
    // unlink, whose ENOENT becomes fileNotFound.
    if (::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        fail(error, CFileException::accessDenied, 5);
        return FALSE;
    }
    if (::unlink(host.c_str()) != 0) {
        int rc = errno_to_dos(errno);
        fail(error, CFileException::OsErrorToException(rc), rc);
        return FALSE;
    }
    return TRUE;
}

BOOL CFile::Rename(LPCSTR from, LPCSTR to, CFileException* error) {
    fail(error, CFileException::none);
    std::string a, b;
    int rc = from ? dos::map_path(from, a) : 3;
    // The second path is mapped only when the first was accepted, so the error belongs to the
    // first path that failed.
    if (rc == 0) rc = to ? dos::map_path(to, b) : 3;
    if (rc != 0) {
        fail(error, CFileException::OsErrorToException(rc), rc);
        return FALSE;
    }
    // DOS refuses to rename over an existing file.
    struct stat st{};
    // The host's rename would silently replace the target, so its existence has to be tested
    // beforehand.
    if (::stat(b.c_str(), &st) == 0) {
        fail(error, CFileException::accessDenied, 5);
        return FALSE;
    }
    if (::rename(a.c_str(), b.c_str()) != 0) {
        rc = errno_to_dos(errno);
        fail(error, CFileException::OsErrorToException(rc), rc);
        return FALSE;
    }
    return TRUE;
}
