#include "dos_channel.h"

#include "dos_devices.h"
#include "dos_drives.h"
#include "dos_files.h"
#include "dos_redirector.h"
#include "driver_link.h"
#include "driver_status.h"
#include "machine.h"
#include "mount.h"
#include "windows_device.h"

#include <array>
#include <cstring>
#include <mutex>

namespace driver {
namespace {

bool in_dos_box() {
    auto v = machine::setting("redirector");
    return v && *v == "vxd";
}

bool loaded() {
    DriverLink link;
    return link.open();
}

bool device_available() { return !in_dos_box() && loaded(); }

int device_read(void* buf, size_t n, size_t& got) {
    const dos::FarPtr entry = dos::far_entry_install(dos_entry);
    const uint8_t bytes[4] = {static_cast<uint8_t>(entry), static_cast<uint8_t>(entry >> 8),
                              static_cast<uint8_t>(entry >> 16), static_cast<uint8_t>(entry >> 24)};
    got = std::min<size_t>(n, 4);
    std::memcpy(buf, bytes, got);
    return 0;
}

const dos::CharDevice g_device{device_available, device_read};

dos::FarPtr vxd_entry_now() {
    return in_dos_box() && loaded() ? dos::far_entry_install(dos_entry) : 0;
}

// Which lengths the request's buffers have, from its words.
std::array<size_t, DOS_BUFFERS> buffer_lengths(uint8_t code, const std::array<uint16_t, 4>& w) {
    using namespace sk;
    switch (code) {
        case API32_CONNECT:
        case API32_GETMNT:
        case API32_SETMNT:
        case API_MAPNAME: return {w[0], w[1], 0, 0};
        case API32_GETSKINFO:
        case API32_SETSKINFO:
        case API_GETPRN:
        case API_SETPRN:
        case API_SETMODE: return {w[0], 0, 0, 0};
        case API_GETATTR: return {w[0], w[1], 0, 0};
        case API_FINDFIRST:
        case API_FINDNEXT: return {w[0], w[1], w[2], 310};
        case API_ENUMMAP: return {30, 82, 0, 0};
        default: return {0, 0, 0, 0};
    }
}

uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Drive probe for DOS: a drive is remote while request 2 knows it.
bool remote_drive(int drive, std::string* host_root) {
    if (drive < 0 || drive >= 26) return false;
    DriverLink link;
    DriverRequest r;
    r.transport = Transport::dos;
    r.code = sk::API_GETDRIVE;
    r.dos_signature = sk::API_SIGNATURE;
    r.words[0] = static_cast<uint16_t>('a' + drive);
    uint16_t status = 0;
    if (!link.call(r, status) || status != 0) return false;
    // No host directory stands for it: its files are the server's, reached
    // through the redirector's requests, not through a local path.
    if (host_root) host_root->clear();
    return true;
}

// Print capture: the program's opens, writes and closes of the printer
// devices go to the driver on one connection of the program's own, kept
// until the program ends, so that the driver sees the program's exit as the
// connection's end (the "exit" rule of a printer slot).
std::mutex g_capture_mutex;
DriverLink* g_capture_link = nullptr;  // lives as long as the program

int capture_call(uint8_t code, int slot, const void* bytes, size_t n) {
    std::lock_guard lock(g_capture_mutex);
    if (!g_capture_link) g_capture_link = new DriverLink;
    if (!g_capture_link->is_open() && !g_capture_link->open()) return dos::err_file_not_found;
    DriverRequest r;
    r.transport = Transport::dos;
    r.code = code;
    r.dos_signature = sk::API_SIGNATURE;
    r.words[0] = static_cast<uint16_t>(slot);
    const auto* b = static_cast<const uint8_t*>(bytes);
    while (true) {
        const size_t take = std::min(n, MAX_BUFFER);
        r.present[0] = take > 0;
        r.buffers[0].assign(b, b + take);
        uint16_t status = 0;
        if (!g_capture_link->call(r, status)) return dos::err_access_denied;  // the driver went away
        if (status != 0) return status;
        b += take;
        n -= take;
        if (n == 0) return 0;
    }
}

int capture_open(int slot) { return capture_call(CAPTURE_OPEN, slot, nullptr, 0); }
int capture_write(int slot, const void* bytes, size_t n) { return capture_call(CAPTURE_WRITE, slot, bytes, n); }
int capture_close(int slot) { return capture_call(CAPTURE_CLOSE, slot, nullptr, 0); }

const dos::PrinterPort g_printer_port{capture_open, capture_write, capture_close};

}  // namespace

uint16_t dos_entry(uint16_t si, uint16_t di) {
    uint8_t* block = static_cast<uint8_t*>(dos::far_resolve(dos::far_ptr(si, di), DOS_BLOCK_SIZE));
    if (!block) return ST_INVALID_PARAMETER;
    DriverRequest r;
    r.transport = Transport::dos;
    r.dos_signature = get16(block);
    r.code = block[2];
    for (int i = 0; i < 4; ++i) r.words[i] = get16(block + 4 + 2 * i);
    const auto lengths = buffer_lengths(r.code, r.words);
    std::array<uint8_t*, DOS_BUFFERS> where{};
    for (int i = 0; i < DOS_BUFFERS; ++i) {
        const uint8_t* f = block + 12 + 4 * i;
        const dos::FarPtr p = f[0] | (f[1] << 8) | (f[2] << 16) | (static_cast<uint32_t>(f[3]) << 24);
        if (p == 0) continue;
        r.present[i] = true;
        if (lengths[i] == 0) continue;
        where[i] = static_cast<uint8_t*>(dos::far_resolve(p, lengths[i]));
        if (!where[i]) return ST_INVALID_PARAMETER;  // the pointer names no buffer that long
        r.buffers[i].assign(where[i], where[i] + lengths[i]);
    }
    DriverLink link;
    uint16_t status = 0;
    if (!link.call(r, status)) return link.failure() == LinkFailure::no_answer ? ST_NO_ANSWER : sk::SK_NOT_LOADED;
    for (int i = 0; i < DOS_BUFFERS; ++i)
        if (where[i]) std::memcpy(where[i], r.buffers[i].data(), r.buffers[i].size());
    for (int i = 0; i < 4; ++i) put16(block + 4 + 2 * i, r.words[i]);
    return status;
}

void dos_channel_install() {
    dos::char_device_install(REDIRECTOR_DEVICE, &g_device);
    dos::vxd_install(REDIRECTOR_VXD_ID, vxd_entry_now);
    dos::set_remote_drive_probe(remote_drive);
    dos::set_printer_port(&g_printer_port);
}

namespace {
// Loading this library is loading the driver into the machine's programs:
// its devices and entries are there from then on.
struct Install {
    Install() {
        dos_channel_install();
        windows_device_install();
    }
} g_install;
}  // namespace

}  // namespace driver
