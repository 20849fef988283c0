// Writing a printer slot, and releasing one.
#pragma once

#include "printer.h"

// Request 10 with rec into slot (1..7; else message 5189). When the slot
// holds a redirection and rec releases it (prn_state and prn_device both
// 0), the slot's spool mount is taken down first: UMNT at the server and
// the hidden drive disconnected. 0, or -1 after its message.
int printer_store(const sk::PRINTER_ENTRY& rec, int slot);

// Releases the slot rec was read from; name is what the user called the
// printer (a device or a record name). 0, or -1 (message 5567 while the
// redirector is capturing a job for it).
int printer_unmount(sk::PRINTER_ENTRY& rec, const char* name);
