// Fuzz target of what SKLS makes of a found entry (the redirector's
// answer, relayed from the server): 28 bytes of ATTR_ENTRY, 11 of the DOS
// name, the mapping character, two bytes of SK_INFO flags and two of
// tmoffset, then the name area. Each column keeps its width, and the
// filter and name look at no byte past the name area.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "attr_search.h"
#include "skls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kHead = sizeof(ATTR_ENTRY) + 11 + 5;
    if (size < kHead) return 0;
    ATTR_ENTRY attr{};
    std::memcpy(&attr, data, sizeof attr);
    char dos_name[11];
    std::memcpy(dos_name, data + sizeof attr, sizeof dos_name);
    const uint8_t* p = data + sizeof attr + sizeof dos_name;
    sk::SK_INFO info{};
    info.map_char = p[0];
    info.flags.set(static_cast<uint16_t>(p[1] | (p[2] << 8)));
    info.tmoffset.set(static_cast<uint16_t>(p[3] | (p[4] << 8)));
    char area[SK_NAME_AREA];
    const size_t n = std::min(size - kHead, sizeof area);
    std::memset(area, 'x', sizeof area);  // no NUL of its own: the tools force the last byte
    std::memcpy(area, data + kHead, n);
    area[SK_NAME_AREA - 1] = '\0';

    const std::string name = own_name(area);
    if (name.size() >= SK_NAME_AREA) std::abort();
    if (mode_string(attr.mode.get(), name).size() != 11) std::abort();
    if (alias_column(dos_name, static_cast<char>(info.map_char)).size() != 13) std::abort();
    const std::string when = ls_time_text(attr.mtime.get(), info);
    if (!when.empty() && when.size() != 15) std::abort();
    (void)entry_filter(static_cast<uint16_t>(p[1] & LS_COLUMNS), area, "*?*.?", attr.mode.get());
    (void)alias_filter(0, dos_name, name.c_str(), attr.mode.get());
    return 0;
}
