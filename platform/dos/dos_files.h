// DOS file services (int 21h AH=3Dh..42h) over the stand-in machine.
// A DOS path ("C:\NET\MORAV.INI", "morav.ini", "\DIR\X") names a file under a
// drive root of the machine (see dos_drives.h); a path that begins with '/'
// is a host path taken as it stands, which is how the stand-in names the
// program's own directory. Handles are small integers from a table; every
// call returns 0 or a DOS error code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

// DOS error codes the file services return.
enum : int {
    err_invalid_function = 1,
    err_file_not_found = 2,
    err_path_not_found = 3,
    err_too_many_open = 4,
    err_access_denied = 5,
    err_invalid_handle = 6,
    err_invalid_drive = 15,
    err_sharing_violation = 32,
    err_disk_full = 39,
};

// Open modes: the access in the low two bits as int 21h AH=3Dh takes it, the
// DOS share mode "deny write", and the C run time's text mode, in which CR LF
// reads as LF and Ctrl-Z ends the file.
enum : unsigned {
    open_read = 0x00,
    open_write = 0x01,
    open_read_write = 0x02,
    open_deny_write = 0x20,
    open_create = 0x1000,    // create or truncate (AH=3Ch)
    open_text = 0x2000,
};

// What AH=5Ah gives when it finds no free name.
enum : int { err_file_exists = 80 };

enum class Seek { set = 0, cur = 1, end = 2 };

// Host path of a DOS path (drive letter and current directory applied, names
// matched without regard to case against what exists). 0 or a DOS error.
[[nodiscard]] int map_path(std::string_view dos_path, std::string& host_path);

[[nodiscard]] int open(std::string_view path, unsigned mode, int& handle);
[[nodiscard]] int close(int handle);
// Reads at most n bytes; got = 0 at the end of the file.
[[nodiscard]] int read(int handle, void* buf, size_t n, size_t& got);
[[nodiscard]] int write(int handle, const void* buf, size_t n, size_t& put);
// Moves the file pointer; pos receives the new offset from the start.
[[nodiscard]] int seek(int handle, int32_t offset, Seek whence, int32_t& pos);

// Text-mode line read with the C run time's fgets contract: at most size - 1
// characters, up to and including the newline, NUL-terminated; got is false
// at the end of the file. The file offset (seek with Seek::cur) stays the
// byte offset in the file, so positions taken between lines can be sought.
[[nodiscard]] int read_line(int handle, char* buf, size_t size, bool& got);

// access(): 0 when the file exists and can be read, else a DOS error.
[[nodiscard]] int access_read(std::string_view path);

// The standard handles a DOS program starts with (0 input, 1 output, 2
// error), in text mode as the C run time opens stdin and stdout. The
// handle is a table slot of its own; closing it leaves the process's own
// descriptor open.
[[nodiscard]] int open_standard(int which, int& handle);
// setmode(): switches an open handle between text and binary mode.
[[nodiscard]] int set_text_mode(int handle, bool text);

// What tells two names of one file apart from two files: the volume's
// serial number and the file's index on it (as GetFileInformationByHandle
// gives them in a Windows DOS box). Only a disk file has one: a device,
// pipe or directory gives err_invalid_function.
struct FileIdentity {
    uint64_t volume = 0;
    uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};
[[nodiscard]] int file_identity(int handle, FileIdentity& id);
[[nodiscard]] int file_identity(std::string_view path, FileIdentity& id);

// AH=5Ah: creates a new file of a unique name in the directory dir (a DOS
// path, "" for the current directory of the current drive, "x:" for that
// drive's), open for writing with the given extra mode bits; path gets the
// file's DOS path (dir followed by the name).
[[nodiscard]] int create_temp(std::string_view dir, unsigned mode, int& handle, std::string& path);
// AH=41h: deletes a file.
[[nodiscard]] int remove(std::string_view path);
// Puts the file from in place of the file to in one step, so that to names
// either its old content or the new one, never a part (MoveFileEx with
// MOVEFILE_REPLACE_EXISTING). A to that does not exist yet is created. The
// replaced file's host permissions carry over, so that replacing a file
// never lets more people read it than before; a to that is a symbolic
// link on the host has the file it names replaced.
[[nodiscard]] int replace(std::string_view from, std::string_view to);

// Number of handles open (tests check that nothing leaks).
int open_handle_count();

}  // namespace dos
