// SKMNT's command line: the forms that describe a mount, the drive list,
// help, the banner and the question under a task switcher.
#pragma once

// The program: the exit status (0, 255 for -1, or a status number; for
// "-a" the low byte of minus the failed mounts).
int mount_main(int argc, const char* const* argv);

// Mounts the name configured in [morav skerry <name>]; -1 or the result.
int mount_named(const char* name);
// Mounts every name of default-drives; minus the number of failures.
int mount_default_drives();
// Completes authentication and user and runs the mount; name may be null.
int mount_with_auth(const char* drive, const char* host, const char* path, const char* name);
// The two-argument form "x: \\host\path".
int mount_from_text(const char* text);

// Request 5 for each drive letter: the mounted drives and their names.
int list_mounted_drives();
void print_mount_usage();
// 0 for Y, 1 for N or the end of input.
int ask_yes_no();
// Asks for a number (no caller in the program): the value or -1.
int prompt_number(const char* prompt);
