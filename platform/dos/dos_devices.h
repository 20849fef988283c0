// The printer devices of DOS: "lpt1" to "lpt3" and "com1" to "com4" (any
// case, one optional ':'). The stand-in PC has no printer port of its own;
// a resident redirector that captures print output installs the port here,
// and without it (or when it refuses) opening a device fails as DOS fails
// for a device it does not have.
#pragma once

#include <cstddef>
#include <string_view>

namespace dos {

// The slot of a device name: 1 LPT1, 2 LPT2, 3 LPT3, 4 COM1 ... 7 COM4; 0
// for any other name.
int printer_device_slot(std::string_view name);

// What a redirector answers for the devices; each returns 0 or a DOS error.
struct PrinterPort {
    int (*open)(int slot);
    int (*write)(int slot, const void* bytes, size_t n);
    int (*close)(int slot);
};
void set_printer_port(const PrinterPort* port);
const PrinterPort* printer_port();

}  // namespace dos
