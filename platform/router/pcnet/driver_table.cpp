/*
 * Reads the driver's records with one round trip for each call: open the device, send a header,
 * take the payload that follows the header in the reply, and close. Both readers go through
 * request() and differ only in the request code, the header's selector and the record's size. The
 * caller's record is written only when the result is 0.
 */
#include "driver_table.h"

#include "device_io.h"
#include "last_error.h"

#include <cstring>
#include <vector>

namespace pcnet {
namespace {

// One request on a buffer that begins with its API32_HEADER; the payload
// after the header comes back into `out`.
uint32_t request(sk::RequestCode code, const sk::API32_HEADER& header, void* out, size_t out_size) {
    HANDLE h = CreateFileA("\\\\.\\VSKERRY", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
    if (h == INVALID_HANDLE_VALUE) return GetLastError();
    // One buffer serves as input and output, so it must hold the header and the whole payload from
    // the start. The payload part goes out as zeros.
    std::vector<uint8_t> buf(sizeof header + out_size, 0);
    std::memcpy(buf.data(), &header, sizeof header);
    DWORD returned = 0;
    const auto size = static_cast<DWORD>(buf.size());
    uint32_t st = 0;
    if (!DeviceIoControl(h, sk::control_code(code), buf.data(), size, buf.data(), size, &returned, nullptr)) {
        st = GetLastError();
        // Callers take 0 as success, so a failed call that left no error number must still return
        // something else.
        if (st == 0) st = sk::SK_NOT_LOADED;
    } else {
        sk::le32 sig;
        std::memcpy(&sig, buf.data(), sizeof sig);
        // The signature is checked before the copy, so a reply in another layout never reaches the
        // caller's record.
        if (sig.get() != sk::API_SIGNATURE) st = sk::SK_NOT_LOADED;  // another version of the records
        else std::memcpy(out, buf.data() + sizeof header, out_size);
    }
    CloseHandle(h);
    return st;
}

}  // namespace

uint32_t read_sk_info(sk::SK_INFO& info) {
    return request(sk::API32_GETSKINFO, sk::make_header(), &info, sizeof info);
}

uint32_t read_entry(uint8_t index, sk::MNT_ENTRY& entry) {
    return request(sk::API32_GETMNT, sk::make_header(sk::SEL_INDEX, 0, index), &entry, sizeof entry);
}

}  // namespace pcnet
