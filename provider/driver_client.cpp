/*
 * Keeps one process-wide handle to the driver and turns each client call into a request on it. The
 * record functions fill a zeroed, full-size buffer with a header and a payload behind it, pass it
 * to sk_driver_request, and on SK_OK copy the answer out from behind the header. Connect and
 * disconnect send buffers built elsewhere, and the helper's block goes out as it is. The handle
 * must be open before any request, and g_mutex guards the handle variable alone, not the requests.
 */
#include "driver_client.h"

#include "debug.h"
#include "device_io.h"
#include "last_error.h"
#include "message_box.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace sk {
namespace {

std::mutex g_mutex;
HANDLE g_device = INVALID_HANDLE_VALUE;

constexpr const char* MISMATCH_TEXT = "Skerryvane version mismatch\n";
constexpr const char* ERROR_CAPTION = "Skerryvane 95 Error";

HANDLE device() {
    std::lock_guard lock(g_mutex);
    return g_device;
}

void show_mismatch() {
    OutputDebugStringA(MISMATCH_TEXT);
    MessageBoxA(0, MISMATCH_TEXT, ERROR_CAPTION, MB_OK | MB_ICONWARNING);
}

// The name goes out in the bytes right behind the header, the same place the MNT_ENTRY comes back
// in. entry is written only on SK_OK, so after a failure the caller still has its old contents.
uint32_t get_mnt(uint16_t selector, uint8_t device_number, uint8_t index, std::string_view name,
                 MNT_ENTRY& entry) {
    if (name.size() > MNT_NAME_MAX) return 87;  // the name must leave room for its NUL
    std::vector<uint8_t> buf(API_MNT_BUFFER_SIZE, 0);
    API32_HEADER h = make_header(selector, device_number, index);
    std::memcpy(buf.data(), &h, sizeof h);
    if (!name.empty()) std::memcpy(buf.data() + sizeof h, name.data(), name.size());
    const uint32_t st = sk_driver_request(API32_GETMNT, buf.data(), static_cast<uint32_t>(buf.size()));
    if (st == SK_OK) std::memcpy(&entry, buf.data() + sizeof h, sizeof entry);
    return st;
}

}  // namespace

uint32_t sk_driver_open() {
    // Held across both the test and CreateFileA, so that two threads opening at once cannot each
    // create a handle and lose one.
    std::lock_guard lock(g_mutex);
    if (g_device != INVALID_HANDLE_VALUE) return 0;
    HANDLE h = CreateFileA(DRIVER_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
    if (h == INVALID_HANDLE_VALUE) return GetLastError();
    g_device = h;
    return 0;
}

void sk_driver_close() {
    std::lock_guard lock(g_mutex);
    if (g_device != INVALID_HANDLE_VALUE) CloseHandle(g_device);
    // The reset makes a second close do nothing and lets a later open create the device handle
    // again.
    g_device = INVALID_HANDLE_VALUE;
}

bool sk_driver_is_open() { return device() != INVALID_HANDLE_VALUE; }

uint32_t sk_driver_request(RequestCode code, void* buffer, uint32_t size) {
    // The handle is copied under the lock, which is released before the call below. sk_helper_wait
    // can block there until a job arrives, and a held lock would stall the other callers
    // meanwhile.
    const HANDLE h = device();
    if (h == INVALID_HANDLE_VALUE || !buffer) return SK_NOT_LOADED;
    DWORD returned = 0;
    if (!DeviceIoControl(h, control_code(code), buffer, size, buffer, size, &returned, nullptr)) {
        const DWORD err = GetLastError();
        // A failed call whose last error is 0 must not return 0, which callers read as success.
        return err ? err : SK_NOT_LOADED;
    }
    if ((code == API32_GETMNT || code == API32_GETSKINFO) && size >= 4) {
        le32 sig;
        std::memcpy(&sig, buffer, sizeof sig);
        if (sig.get() != API_SIGNATURE) {
            show_mismatch();
            return SK_NOT_LOADED;
        }
    }
    return SK_OK;
}

uint32_t sk_get_sk_info(SK_INFO& info) {
    std::vector<uint8_t> buf(API_SKINFO_BUFFER_SIZE, 0);
    API32_HEADER h = make_header();
    std::memcpy(buf.data(), &h, sizeof h);
    const uint32_t st = sk_driver_request(API32_GETSKINFO, buf.data(), static_cast<uint32_t>(buf.size()));
    if (st == SK_OK) std::memcpy(&info, buf.data() + sizeof h, sizeof info);
    return st;
}

uint32_t sk_set_sk_info(const SK_INFO& info) {
    std::vector<uint8_t> buf(API_SKINFO_BUFFER_SIZE, 0);
    API32_HEADER h = make_header();
    std::memcpy(buf.data(), &h, sizeof h);
    std::memcpy(buf.data() + sizeof h, &info, sizeof info);
    return sk_driver_request(API32_SETSKINFO, buf.data(), static_cast<uint32_t>(buf.size()));
}

uint32_t sk_get_mnt_by_device(uint8_t device_number, bool printer, MNT_ENTRY& entry) {
    return get_mnt(static_cast<uint16_t>(SEL_DEVICE | (printer ? SEL_PRINTER : SEL_DISK)), device_number, 0, {},
                   entry);
}

uint32_t sk_get_mnt_by_name(std::string_view name, bool disk, bool printer, MNT_ENTRY& entry) {
    if (name.empty()) return 87;
    // With disk false and printer true this is SEL_PRINTER alone; with both false it is 0, and the
    // next line widens it to both kinds.
    uint16_t sel = static_cast<uint16_t>((disk ? SEL_DISK : 0) | (printer ? SEL_PRINTER : 0));
    if (sel == 0) sel = SEL_DISK | SEL_PRINTER;
    return get_mnt(sel, 0, 0, name, entry);
}

uint32_t sk_get_mnt_by_index(uint8_t index, MNT_ENTRY& entry, uint16_t kinds) {
    return get_mnt(static_cast<uint16_t>(SEL_INDEX | kinds), 0, index, {}, entry);
}

uint32_t sk_connect(const ConnectParams& params) {
    std::vector<uint8_t> buf = build_connect_request(params);
    return sk_driver_request(API32_CONNECT, buf.data(), static_cast<uint32_t>(buf.size()));
}

uint32_t sk_disconnect(const MNT_ENTRY& entry) {
    std::vector<uint8_t> buf = build_disconnect_request(entry);
    return sk_driver_request(API32_DISCONNECT, buf.data(), static_cast<uint32_t>(buf.size()));
}

uint32_t sk_helper_wait(HELPER_REQUEST& block) {
    return sk_driver_request(API32_HELPER, &block, sizeof block);
}

}  // namespace sk
