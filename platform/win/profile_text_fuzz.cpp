// Fuzz target: any bytes as a profile file. Parsing never fails, a written
// text parses back to itself, and a value set is the value read.
#include "profile_text.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto text = win::profile::Text::parse(bytes);
    std::string once = text.serialize();
    if (win::profile::Text::parse(once).serialize() != once) std::abort();
    for (const std::string& s : text.sections())
        for (const std::string& k : text.keys(s)) (void)text.value(s, k);
    auto sections = text.sections();
    std::string section = sections.empty() ? "Fuzz" : sections.front();
    if (section.find_first_of("]\r\n") != std::string::npos) return 0;
    text.set(section, "FuzzKey", "fuzz value");
    auto v = text.value(section, "fuzzkey");
    if (!v || *v != "fuzz value") std::abort();
    text.erase_section(section);
    (void)text.serialize();
    return 0;
}
