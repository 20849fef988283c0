// DOS drives on the stand-in machine: the current drive, the current
// directory of each drive, LASTDRIVE, the logical-drive count of a disk
// select, the is-remote IOCTL (int 21h AX=4409h) and the program's own
// directory.
//
// Machine settings (machine.ini) that shape the PC:
//   dos-drives    = letters of the local drives (default "c"); each is the
//                   directory machine::drive_root(letter)
//   lastdrive     = the CONFIG.SYS LASTDRIVE letter (default "e"); "none"
//                   makes the list of lists report it as unavailable (FFh)
//   logical-drives= the count a disk select (AH=0Eh) returns (default: the
//                   LASTDRIVE count)
//   dos-drive     = the current drive at program start (default "c")
//   dos-cwd-<x>   = the current directory of drive x at start (default "\")
#pragma once

#include <string>
#include <string_view>

namespace dos {

// Current drive, 0 = A: (AH=19h).
int current_drive();
// Selects a drive (AH=0Eh) and returns the number of logical drives. An
// unknown drive leaves the current drive unchanged, as DOS does.
int select_drive(int drive);

// LASTDRIVE count from the DOS list of lists (1 = A:), or 0xFF when the
// machine reports it unavailable.
int list_of_lists_lastdrive();

// Drive numbers here count from 1 = A: (0 = the current drive), as the
// int 21h calls that take a drive number do.
// IOCTL 4409h: 0 with attributes in attr (bit 12 set = remote), or
// err_invalid_drive when DOS knows no device for the drive.
[[nodiscard]] int ioctl_drive_attributes(int drive, unsigned& attr);

// AH=47h: the current directory of a drive without drive and leading '\'
// ("" at the root), upper case as DOS keeps it. 0 or err_invalid_drive.
[[nodiscard]] int get_current_dir(int drive, std::string& dir);
// AH=3Bh on a drive letter's directory (absolute, or relative to the
// drive's current directory). 0 or a DOS error.
[[nodiscard]] int change_dir(std::string_view path);

// Host directory that stands for a drive (0 = A:), empty for a drive that is
// neither local nor served by the redirector.
std::string drive_host_root(int drive);

// The redirector tells DOS which drives it serves. The driver stand-in's
// client installs this probe; with none, no drive is remote. It answers
// whether drive (0 = A:) is a redirector drive and, when it is, the host
// directory that stands for its root (may be empty when unknown).
using RemoteDriveProbe = bool (*)(int drive, std::string* host_root);
void set_remote_drive_probe(RemoteDriveProbe probe);

// The directory of the running program (where DOS tools find skerry.msg):
// the directory of /proc/self/exe unless a test set another.
std::string program_directory();
void set_program_directory(std::string_view dir);

// The current drive and directories belong to the process, or, where a
// key function is installed and answers other than 0, to that key's
// context: each 16-bit Windows task has its own, starting as a copy of the
// process's when the task first asks. forget_context drops a context's.
using ContextKey = unsigned long (*)();
void set_context_key(ContextKey key);
void forget_context(unsigned long key);

// Forgets the per-process drive state so that the next call reads the
// machine's settings again (tests that change the machine).
void reset_drive_state();

}  // namespace dos
