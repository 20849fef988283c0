#include "connections.h"

#include "device_number.h"
#include "driver_client.h"
#include "np_records.h"

#include <cstring>
#include <string>
#include <vector>

namespace sknp32 {

namespace {
constexpr DWORD kNotConnected = 2250;
}

DWORD FindConnection(const char* name, sk::MNT_ENTRY& entry, DWORD& type) {
    if (!name) return kNotConnected;
    DWORD number = 0, dtype = 0;
    // The router's service takes a writable name but does not change it;
    // ask it about a copy all the same.
    std::string copy(name);
    uint32_t st;
    if (NPSDeviceGetNumberA(copy.data(), &number, &dtype) == WN_SUCCESS && number > 0)
        st = sk::sk_get_mnt_by_device(static_cast<uint8_t>(number - 1), dtype == RESOURCETYPE_PRINT, entry);
    else
        st = sk::sk_get_mnt_by_name(name, true, true, entry);
    if (st != 0 || !(entry.mnt_state & sk::MNT_IN_USE)) return kNotConnected;
    type = (entry.mnt_kind & sk::MNTK_PRINTER) ? kTypePrinter : kTypeDisk;
    return 0;
}

uint32_t ReadMountEntry(uint8_t index, uint16_t kinds, sk::MNT_ENTRY& entry) {
    return sk::sk_get_mnt_by_index(index, entry, kinds);
}

int DoUnmount(const sk::MNT_ENTRY& entry) { return sk::sk_disconnect(entry) == 0 ? 0 : 1; }

void RouterRemoteName(const char* mnt_dir, char* out, size_t size) {
    if (size == 0) return;
    // The disconnect name (//host/path as \\host\path) less one '/' right
    // behind the host's backslash.
    std::string s = sk::disconnect_name(
        std::string_view(mnt_dir, strnlen(mnt_dir, sizeof(sk::MNT_ENTRY::mnt_dir))));
    if (s.size() > 2) {
        const size_t slash = s.find('\\', 2);
        if (slash != std::string::npos && slash + 1 < s.size() && s[slash + 1] == '/') s.erase(slash + 1, 1);
    }
    const size_t n = std::min(s.size(), size - 1);
    std::memcpy(out, s.data(), n);
    out[n] = '\0';
}

}  // namespace sknp32
