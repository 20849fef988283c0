// Fuzz target of the registry texts the settings are read from: any bytes
// as a value's text (up to its first NUL), read as a number and as a
// permission mask. A number read lies within the rule's bounds; a mask
// read is nine bits and three more, and writes back to a text that reads
// as the same mask.
#include "reg_text.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    long v = 0;
    if (ndi::ParseRegNumber(text.c_str(), v)) {
        if (v < -32768 || v > 32767) std::abort();
    } else if (v != 0) {
        std::abort();
    }
    uint16_t mask = 0;
    if (ndi::parse_pmask(text.c_str(), mask)) {
        if (mask > 07777) std::abort();
        char out[ndi::kPmaskBytes];
        ndi::format_pmask(mask, out);
        uint16_t again = 0xFFFF;
        if (!ndi::parse_pmask(out, again) || again != mask || out[ndi::kPmaskBytes - 1] != '\0') std::abort();
    }
    return 0;
}
