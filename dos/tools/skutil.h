// SKUTIL: shows the resident redirector's drives, settings, statistics and
// long-name mappings, switches its simple settings globally or for one
// drive, registers a long name, and unloads the redirector.
#pragma once

#include "mount.h"

// The whole program: the exit status.
int util_main(int argc, char** argv);

// One run of an option: the settings read at the start (written back when
// the option returns 0) and the words after the option.
struct UtilRun {
    sk::SK_INFO info{};
    const char* option = "";  // the option word as typed
    int argc = 0;             // words after it
    char** argv = nullptr;
};

// Results of an option besides a status: done, and SK_INFO already written.
inline constexpr int kUtilWritten = -2;

// The options (skutil_*.cpp). Each returns 0 (SK_INFO to be written back),
// kUtilWritten, -1 (refused; its message printed) or a status to exit with.
int list_name_mappings();                     // -d
int show_drive_status(UtilRun& run);          // -f
int show_settings(const sk::SK_INFO& info);   // -t
int show_statistics(const sk::SK_INFO& info); // -s
int toggle_switch(UtilRun& run, char letter); // -h, -y
int toggle_locking(UtilRun& run);             // -l
int register_long_name(UtilRun& run);         // -p
int unload_redirector(UtilRun& run);          // -u

// 4400, the text, 4401, 4402.
void bad_option(const char* text);
// 4804 and 4806 to 4818.
void print_util_usage();

// Message 5434 (yes) or 5435 (no).
void print_yes_no(bool yes);
