// Fuzz target of the spool names that job 4 of the driver hands the helper:
// the 80 bytes of the job block, read as the helper reads them (up to the
// first NUL). A name that is taken must give an index within the mount
// table's 256 and a path inside the spool folder that fits its buffer.
#include "helper_spool.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char block[80] = {};
    std::memcpy(block, data, size < sizeof block ? size : sizeof block);
    const std::string name(block, strnlen(block, sizeof block));
    unsigned index = 0;
    if (!skhelper::spool_index(name, index)) return 0;
    if (index > 255 || name.find_first_of("\\/:") != std::string::npos) std::abort();
    const std::string path = skhelper::spool_path("C:\\WINDOWS", name);
    if (path.empty() || path.size() >= skhelper::kMaxPath || path.rfind("C:\\WINDOWS\\spool\\", 0) != 0) std::abort();
    return 0;
}
