#include "dos_multiplex.h"

#include <cctype>
#include <string>

#include "machine.h"

namespace dos {
namespace {

std::string lowered(std::string_view name, std::string_view fallback) {
    std::string v = machine::setting(name).value_or(std::string(fallback));
    for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return v;
}

}  // namespace

int mux_1600_al() {
    if (lowered("windows", "no") != "enhanced") return 0;
    return static_cast<int>(machine::setting_number("windows-major", 4)) & 0xFF;
}

int mux_4680_ax() {
    // Real and standard mode Windows answer 0; anything else leaves AX as
    // the caller set it.
    return lowered("windows", "no") == "standard" ? 0 : 0x4680;
}

bool mux_4b02_switcher() {
    std::string v = lowered("task-switcher", "no");
    return v == "yes" || v == "y" || v == "1";
}

}  // namespace dos
