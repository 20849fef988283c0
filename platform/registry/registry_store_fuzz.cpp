// Fuzz target of the registry file reader: the input is the whole file.
// It is either refused as damaged (ERROR_BADDB) or read whole; a registry
// that was read is written back and must read again to the same keys and
// values, so that no file the reader takes can change on its next save.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "machine.h"
#include "registry_store.h"
#include "temp_machine.h"

namespace {

bool same(const registry::Store& a, const registry::Store& b) {
    if (a.keys.size() != b.keys.size()) return false;
    for (auto ia = a.keys.begin(), ib = b.keys.begin(); ia != a.keys.end(); ++ia, ++ib) {
        const registry::Key& ka = ia->second;
        const registry::Key& kb = ib->second;
        if (ia->first != ib->first || ka.path != kb.path || ka.values.size() != kb.values.size()) return false;
        for (size_t i = 0; i < ka.values.size(); ++i) {
            const registry::Value& va = ka.values[i];
            const registry::Value& vb = kb.values[i];
            if (va.name != vb.name || va.type != vb.type || va.data != vb.data) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static machine::TempMachine machine;
    const std::filesystem::path file = machine.dir() / "registry";
    {
        std::ofstream f(file, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    registry::Store first;
    const LONG rc = registry::load(first);
    if (rc == ERROR_BADDB) return 0;
    if (rc != ERROR_SUCCESS) std::abort();
    if (registry::save(first) != ERROR_SUCCESS) std::abort();
    registry::Store second;
    if (registry::load(second) != ERROR_SUCCESS || !same(first, second)) std::abort();
    return 0;
}
