// Requests 9 and 10: the seven printer slots (LPT1-LPT3, COM1-COM4), each a
// 788-byte PRINTER_ENTRY that the DOS print tool builds and the redirector
// keeps. A slot is empty until a record is stored; a stored record whose
// prn_state and prn_device are both 0 empties it again. The capture bit
// (prn_state 0x10) stays the redirector's: a store neither sets nor clears
// it, so a tool that writes back an old copy cannot hide a running job.
#include "driver_core.h"

#include "driver_status.h"

#include <cstring>

namespace driver {

using namespace sk;

uint16_t DriverCore::dos_get_printer(DriverRequest& r) {
    if (r.words[0] != PRINTER_ENTRY_SIZE || r.buffers[0].size() < PRINTER_ENTRY_SIZE) return ST_INVALID_PARAMETER;
    const uint16_t slot = r.words[1];
    if (slot < 1 || slot > PRINTER_SLOTS) return ST_INVALID_PARAMETER;
    if (!printer_used_[slot - 1]) return SK_NOT_REDIRECTED;
    std::memcpy(r.buffers[0].data(), &printers_[slot - 1], PRINTER_ENTRY_SIZE);
    return SK_OK;
}

uint16_t DriverCore::dos_set_printer(DriverRequest& r) {
    if (r.words[0] != PRINTER_ENTRY_SIZE || r.buffers[0].size() < PRINTER_ENTRY_SIZE) return ST_INVALID_PARAMETER;
    const uint16_t slot = r.words[1];
    if (slot < 1 || slot > PRINTER_SLOTS) return ST_INVALID_PARAMETER;
    // A redirector loaded without printer entries offers no printer redirection.
    if (info_.printer_entries.get() == 0) return SK_NOT_REDIRECTED;
    PRINTER_ENTRY rec;
    std::memcpy(&rec, r.buffers[0].data(), PRINTER_ENTRY_SIZE);
    PRINTER_ENTRY& held = printers_[slot - 1];
    if (rec.prn_state == 0 && rec.prn_device == 0) {
        printer_used_[slot - 1] = false;
        held = PRINTER_ENTRY{};
        capture_slot_stored(slot, true);
        return SK_OK;
    }
    const uint8_t capturing = printer_used_[slot - 1] ? (held.prn_state & PRNS_CAPTURING) : 0;
    rec.prn_state = static_cast<uint8_t>((rec.prn_state & ~PRNS_CAPTURING) | capturing);
    held = rec;
    printer_used_[slot - 1] = true;
    capture_slot_stored(slot, false);
    return SK_OK;
}

}  // namespace driver
