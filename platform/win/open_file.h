// OpenFile of 16-bit Windows with its 136-byte OFSTRUCT, over the DOS
// stand-in's drives and paths.
// - A name without a drive or directory is looked for, except to create
//   it, in the current directory, then the Windows directory, then the
//   system directory (the DOS search path and network directories are not
//   searched).
// - The structure receives the file's full DOS path in upper case, whether
//   it is on a fixed disk, the DOS error of a failure and the file's DOS
//   date and time (which OF_VERIFY compares on OF_REOPEN).
// - OF_EXIST opens and closes the file and returns the handle it had;
//   OF_PARSE only fills the structure and returns 0; OF_DELETE deletes the
//   file and returns 1. OF_PROMPT and OF_CANCEL show nothing here: the
//   missing file fails as without them.
#pragma once

#include "lfile.h"

constexpr UINT OF_PARSE = 0x0100;
constexpr UINT OF_DELETE = 0x0200;
constexpr UINT OF_VERIFY = 0x0400;
constexpr UINT OF_CANCEL = 0x0800;
constexpr UINT OF_CREATE = 0x1000;
constexpr UINT OF_PROMPT = 0x2000;
constexpr UINT OF_EXIST = 0x4000;
constexpr UINT OF_REOPEN = 0x8000;

constexpr size_t OFS_MAXPATHNAME = 128;

struct OFSTRUCT {
    BYTE cBytes;       // the structure's size, 136
    BYTE fFixedDisk;   // nonzero: the file is on a fixed disk
    WORD nErrCode;     // the DOS error of a failure
    WORD Reserved1;    // the file's DOS date
    WORD Reserved2;    // and time
    char szPathName[OFS_MAXPATHNAME];
};
static_assert(sizeof(OFSTRUCT) == 136);

HFILE OpenFile(LPCSTR name, OFSTRUCT* info, UINT style);
