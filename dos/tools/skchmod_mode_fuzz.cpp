// Fuzz target of SKCHMOD's mode texts (the user's command line): the first
// two bytes are the entry's current mode, the rest the mode text. A result
// is a failure code or a 16-bit mode; an octal text gives at most 07777; a
// symbolic one never changes the file-type bits.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "skchmod.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint16_t current = static_cast<uint16_t>(data[0] | (data[1] << 8));
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    text = text.c_str();  // the command line ends at a NUL
    const int mode = parse_mode(current, text.c_str());
    if (mode < mode_bad_char || mode > 0xFFFF) std::abort();
    const long octal = parse_octal_mode(text.c_str());
    if (octal >= 0 && mode >= 0 && mode > 07777) std::abort();
    if (octal < 0 && mode >= 0 && (mode & 0xF000) != (current & 0xF000)) std::abort();
    return 0;
}
