/*
 * Maps printer and serial device names to slot numbers and holds the one installed port for the
 * process. Only the pointer is stored, so the PrinterPort must outlive its use.
 */
#include "dos_devices.h"

#include <atomic>
#include <cctype>

namespace dos {

namespace {
std::atomic<const PrinterPort*> g_port{nullptr};
}

int printer_device_slot(std::string_view name) {
    if (name.size() == 5 && name[4] == ':') name.remove_suffix(1);
    if (name.size() != 4) return 0;
    char n[4];
    for (int i = 0; i < 4; ++i) n[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    const std::string_view s(n, 4);
    if (s.substr(0, 3) == "lpt" && s[3] >= '1' && s[3] <= '3') return s[3] - '0';
    // COM slots follow the three LPT ones: "COM2:" loses its colon, is lowered, and gives 3 + 2 =
    // 5.
    if (s.substr(0, 3) == "com" && s[3] >= '1' && s[3] <= '4') return 3 + (s[3] - '0');
    return 0;
}

void set_printer_port(const PrinterPort* port) { g_port = port; }
const PrinterPort* printer_port() { return g_port; }

}  // namespace dos
