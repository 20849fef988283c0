// Fuzz target: any bytes as a module file whose version resource is read
// (the ELF section walk) and as a version resource itself (VerQueryValue's
// walk). Neither may read outside the bytes; a value found lies inside them.
#include "elf_section.h"
#include "version_resource.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void query_all(const std::uint8_t* data, size_t size) {
    for (const char* path : {"\\", "\\VarFileInfo\\Translation", "\\StringFileInfo\\040904E4\\CompanyName",
                             "\\StringFileInfo", "\\\\x\\"}) {
        const std::uint8_t* v = nullptr;
        size_t n = 0;
        if (win::query_version_value(data, size, path, v, n) && (v < data || v + n > data + size)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    query_all(data, size);
    win::ReadAt read = [&](std::uint64_t offset, size_t length, void* out) {
        if (offset > size || length > size - offset) return false;
        std::memcpy(out, data + offset, length);
        return true;
    };
    std::vector<std::uint8_t> section;
    if (win::elf_section(read, size, ".sk_version", 0xFFFF, section)) query_all(section.data(), section.size());
    return 0;
}
