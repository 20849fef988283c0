// Fuzz target of the resource compiler's reader: any text is either refused
// with the line of its first fault or becomes a table whose generated source
// is plain printable C++ (every other byte escaped), so that no resource
// file can break the build of the module that links it.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "rc_compile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    rcgen::Resources res;
    rcgen::Fault fault;
    if (!rcgen::read_resources(in, res, fault)) {
        if (fault.line < 1 || fault.why.empty()) std::abort();
        return 0;
    }
    const std::string source = rcgen::table_source(res, "fuzz.rc");
    for (unsigned char c : source)
        if (c != '\n' && (c < 0x20 || c >= 0x7F)) std::abort();
    for (const auto& entry : res.strings)
        if (source.find("{" + std::to_string(entry.first) + "u, ") == std::string::npos) std::abort();
    return 0;
}
