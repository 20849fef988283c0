// Requests 9 and 10: the seven printer slots (LPT1-LPT3, COM1-COM4), each a
// 788-byte PRINTER_ENTRY that the DOS print tool builds and the redirector
// keeps. A slot is empty until a record is stored; a stored record whose
// prn_state and prn_device are both 0 empties it again.
#include "driver_core.h"

#include "driver_status.h"

#include <cstring>

namespace driver {

using namespace sk;

namespace {
constexpr size_t PRN_DEVICE_OFFSET = 378;
constexpr size_t PRN_STATE_OFFSET = 705;
}  // namespace

uint16_t DriverCore::dos_get_printer(DriverRequest& r) {
    if (r.words[0] != PRINTER_ENTRY_SIZE || r.buffers[0].size() < PRINTER_ENTRY_SIZE) return ST_INVALID_PARAMETER;
    const uint16_t slot = r.words[1];
    if (slot < 1 || slot > PRINTER_SLOTS) return ST_INVALID_PARAMETER;
    if (!printer_used_[slot - 1]) return SK_NOT_REDIRECTED;
    std::memcpy(r.buffers[0].data(), printers_[slot - 1].data(), PRINTER_ENTRY_SIZE);
    return SK_OK;
}

uint16_t DriverCore::dos_set_printer(DriverRequest& r) {
    if (r.words[0] != PRINTER_ENTRY_SIZE || r.buffers[0].size() < PRINTER_ENTRY_SIZE) return ST_INVALID_PARAMETER;
    const uint16_t slot = r.words[1];
    if (slot < 1 || slot > PRINTER_SLOTS) return ST_INVALID_PARAMETER;
    // A redirector loaded without printer entries offers no printer redirection.
    if (info_.printer_entries.get() == 0) return SK_NOT_REDIRECTED;
    const uint8_t* rec = r.buffers[0].data();
    if (rec[PRN_STATE_OFFSET] == 0 && rec[PRN_DEVICE_OFFSET] == 0) {
        printer_used_[slot - 1] = false;
        printers_[slot - 1].fill(0);
        return SK_OK;
    }
    std::memcpy(printers_[slot - 1].data(), rec, PRINTER_ENTRY_SIZE);
    printer_used_[slot - 1] = true;
    return SK_OK;
}

}  // namespace driver
