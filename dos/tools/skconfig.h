// SKCONFIG: changes the resident redirector's numeric settings, one option
// per run, for the whole redirector (SK_INFO) or for one mounted drive (its
// mount entry): the permission mask, the time-outs, the stream setting, a
// drive's read and write sizes and its primary group.
#pragma once

#include <cstdint>
#include <optional>

#include "mount.h"

// The whole program: 0, -1 (exit status 255) or the status of a failed
// settings read.
int config_main(int argc, char** argv);

// Messages 770, 771, 774, 778 to 781 and 783 to 788.
void print_config_usage();

// The settings written back after a change: 0, or -1 after 789, the
// status, 790.
int write_settings(const sk::SK_INFO& info);

// A stream setting -q accepts: 0 to the redirector's stream limit - 1.
bool stream_value_fits(int value, const sk::SK_INFO& info);

// A decimal value of the command line: false after 798, the text, 799.
bool config_number(const char* text, int16_t& value);

// The drive forms (skconfig_drive.cpp): the entry of words[0] read first,
// each change checked whole before anything is written. 0 or -1.
int config_drive(char letter, char** words, int count, sk::SK_INFO& info);

// What the read limit of a UDP drive is made of.
struct ReadLimitParts {
    bool tcp = false;         // the drive speaks NFS over TCP
    bool big_reads = false;   // SK_INFO flags 0002h
    // The kernel's information block: its buffer size (word at 14) and
    // header size (byte at 12); nothing for a kernel without it.
    std::optional<uint16_t> buffer_size;
    uint8_t header_size = 0;
    // Configuration items 39h and 3Ah (their first words), nothing when
    // the kernel does not have them.
    std::optional<uint16_t> item_39, item_3a;
    uint16_t reply_overhead = 0;
    uint16_t max_transfer = 0;
};
// The largest read size the drive may take.
int read_limit(const ReadLimitParts& parts);
// The parts as the stack kernel and the entry give them.
ReadLimitParts read_limit_parts(const sk::MNT_ENTRY& entry, const sk::SK_INFO& info);
