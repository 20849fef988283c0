// Small helpers the DOS tools share: drive letters and drives, remote paths,
// wildcards, DOS names, octal numbers, case, and the machine's multitasking
// state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The letter ('a'..'z') of the last DOS drive (LASTDRIVE).
char get_last_drive();
// 1 when the letter lies between 'a' and the last drive and DOS knows no
// device for it, else 0.
int drive_letter_unused(char letter);
// 0 for a bare drive ("x", "x:" or "x*", any case), else 1.
int check_drive_argument(const char* text);
// -1 when DOS rejects the drive (1 = A:), else 1 for a remote drive, 0 local.
int drive_is_remote(int drive);
// The DOS current directory of a drive (0 = current, 1 = A:), without drive
// and leading '\'. 0 or the DOS error.
int get_current_directory(std::string& dir, int drive);

// Results of resolve_remote_path.
struct REMOTE_PATH {
    int drive_index = 0;      // 0 = A:
    uint16_t drive_id = 0;    // the redirector's id (request 2)
    std::string path;         // absolute, '/' separators, no trailing '/'
};
// "[x:]path" to its remote path. 0; -1 (message printed); -2 not a
// redirector drive (3133, "%c:", 3134 printed); -3 ".." above the root.
int resolve_remote_path(const char* text, REMOTE_PATH& out);
// The '.' and '..' rule of resolve_remote_path on an absolute '/' path:
// 0, or -3 when a ".." would leave the root.
int normalize_remote_path(std::string& path);

// '?' one character, '*' any run; after a '*' a backslash makes the next
// pattern character literal; with hide_dot a name beginning with '.' is not
// matched by a leading '?' or '*'. 1 on a match, else 0.
int wildcard_match(const char* pattern, const char* name, int hide_dot);
// Collapses runs of '*' and turns "*?" into "?*" in place, leaving the
// character after an escape character alone.
void normalize_wildcard(char* pattern, char escape);

// The part before the last '/' and the part after it.
void split_path(const std::string& path, std::string& dir, std::string& name);
// An 11-character directory-entry name as "NAME.EXT" (or "NAME").
std::string format_dos_name(const char* name11);
// At most three octal digits after an optional leading 0; else -1.
int parse_octal(const char* text);

char to_upper_char(char c);
char to_lower_char(char c);
void str_lower(char* s);

// The negated count of timer channel 0 (the RPC client's seed).
uint16_t read_timer_count();
// 1 when Windows runs (int 2Fh 1600h AL non-zero, or 4680h answers 0).
int windows_running();
// 1 when a task switcher answers int 2Fh 4B02h.
int task_switcher_active();
