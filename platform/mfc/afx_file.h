// CFile: a binary file on the PC's drives through the 16-bit file calls,
// with their share modes between every program of the machine, and
// CFileException, the cause of a file failure as the framework classifies
// it (the causes 0 to 14, from a DOS error where there is one).
//
// Where the framework would throw a CFileException, these calls report the
// failure instead: they return failure and fill the exception record the
// caller passes (when it passes one), so that no exception crosses from
// the framework into a program or DLL.
#pragma once

#include "afx_string.h"
#include "afx_object.h"
#include "win16_types.h"

class CFileException : public CObject {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none = 0,
        generic = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    explicit CFileException(int cause = none, LONG os_error = -1) : m_cause(cause), m_lOsError(os_error) {}

    // The cause of a DOS error number (2 file not found, 32 sharing
    // violation, ...); unknown numbers are generic.
    static int OsErrorToException(LONG dos_error);

    int m_cause;
    LONG m_lOsError;  // the DOS error behind it, -1 when there is none
};

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };
    static constexpr HFILE hFileNull = -1;

    CFile() = default;
    ~CFile() override;  // closes the file when still open
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens `path` (a DOS path) with the mode, share and create flags;
    // FALSE, with the cause in `error`, when it cannot be opened.
    [[nodiscard]] BOOL Open(LPCSTR path, UINT flags, CFileException* error = nullptr);
    // Bytes read (0 at the end); 0 with the cause in `error` on failure.
    UINT Read(void* buffer, UINT count, CFileException* error = nullptr);
    // All or nothing: a short write is a full disk.
    [[nodiscard]] BOOL Write(const void* buffer, UINT count, CFileException* error = nullptr);
    // The new position, -1 on failure.
    LONG Seek(LONG offset, UINT from, CFileException* error = nullptr);
    void SeekToBegin() { (void)Seek(0, begin); }
    LONG SeekToEnd() { return Seek(0, end); }
    DWORD GetPosition() const;
    DWORD GetLength() const;
    [[nodiscard]] BOOL SetLength(DWORD length, CFileException* error = nullptr);
    [[nodiscard]] BOOL Flush(CFileException* error = nullptr);
    [[nodiscard]] BOOL Close(CFileException* error = nullptr);
    // Closes without reporting anything.
    void Abort();

    CString GetFilePath() const { return m_strFileName; }
    CString GetFileName() const;  // the name and extension only

    // FALSE with the cause when the file cannot be removed or renamed.
    [[nodiscard]] static BOOL Remove(LPCSTR path, CFileException* error = nullptr);
    [[nodiscard]] static BOOL Rename(LPCSTR from, LPCSTR to, CFileException* error = nullptr);

    HFILE m_hFile = hFileNull;

private:
    CString m_strFileName;
};
