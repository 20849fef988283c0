// The printer record of one redirection as SKPRINT builds and reads it:
// its defaults, the device names of the slots, the slot messages and the
// reading of a slot.
#pragma once

#include "printer.h"

inline constexpr int SLOT_FIRST = 1;
inline constexpr int SLOT_LAST = 7;
inline bool slot_in_range(int slot) { return slot >= SLOT_FIRST && slot <= SLOT_LAST; }

// The record every command starts from (and every section or slot read).
void default_printer_entry(sk::PRINTER_ENTRY& rec);

// The slot (1 LPT1 ... 7 COM4) of a device name, else 0. A device name is
// rewritten in place in lower case, one trailing ':' dropped.
int device_index(char* text);
// The same without touching the text.
int device_slot(const char* text);

// The message that names a slot (any other value: "no device").
void print_slot_message(int slot);

// Request 9 for a slot into rec: the redirector's status (0 set up, 241
// empty), or -1 after message 5189 when the slot is out of range. With the
// trace switch on the record is dumped afterwards.
int get_printer(sk::PRINTER_ENTRY& rec, int slot);

// The record's spool file name "default" takes the slot digit once the slot
// is known.
void complete_spool_file(sk::PRINTER_ENTRY& rec);
