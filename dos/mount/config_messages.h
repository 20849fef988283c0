// The mount tool's messages about configuration values and the redirector's
// drive table. A refused value is ignored and the current setting stays.
#pragma once

inline constexpr const char* kConfigFileName = "Morav configuration file";

// 1 for "y"/"yes", 0 for "n"/"no" (any case), -1 for anything else.
int parse_yes_no(const char* value);

void report_bad_yes_no(const char* key, const char* value, const char* current);
void report_bad_range(const char* key, const char* value, int minimum, int maximum, int current);

// The advice when every drive entry is in use; printed once per run.
void report_no_free_entry(int drive_entries);
// Lets a new run (a test) print it again.
void report_no_free_entry_reset();
