// Requests 9 and 10: the PRINTER_ENTRY of each of the redirector's printer
// slots (1 LPT1 ... 7 COM4). The print tool sets slots up; the unmount
// tools release them.
#pragma once

#include <cstdint>

#include "printer.h"

// Request 9 into rec: 0 (the slot holds a redirection), 241 (the slot is
// empty) or another status. The texts of what was read end within their
// fields whatever the redirector held.
uint16_t sk_get_printer(int slot, sk::PRINTER_ENTRY& rec);
// Request 10 with rec. A record whose prn_state and prn_device are both 0
// empties the slot.
uint16_t sk_set_printer(int slot, const sk::PRINTER_ENTRY& rec);

// Ends every text field of rec within its field (its last byte becomes a
// NUL when the field holds none), so that no reader runs past it.
void terminate_printer_texts(sk::PRINTER_ENTRY& rec);
