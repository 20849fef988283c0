/*
 * Keeps the process-wide tables that turn buffers and functions into made-up segments, device
 * names into handles and virtual device ids into entry getters. One mutex guards them all, but it
 * is let go before an installed ioctl_read, entry getter or far function runs. A request registers
 * its buffers, gets the entry point from the device or the virtual device, then passes its block's
 * address to far_call; the function called gets real pointers back through far_resolve.
 */
#include "dos_redirector.h"

#include "dos_files.h"

#include <dlfcn.h>

#include <cctype>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace dos {
namespace {

// Buffer segments count from 1000h; entry points live from F000h up, so
// the two never meet.
constexpr uint16_t FIRST_BUFFER_SEGMENT = 0x1000;
constexpr uint16_t FIRST_ENTRY_SEGMENT = 0xF000;
constexpr size_t MAX_REGIONS = FIRST_ENTRY_SEGMENT - FIRST_BUFFER_SEGMENT;
constexpr size_t MAX_ENTRIES = 0x10000 - FIRST_ENTRY_SEGMENT;
constexpr int FIRST_DEVICE_HANDLE = 0x100;  // apart from the file handles

// A null p marks a free slot; slots are cleared rather than erased, because erasing one would
// shift the segments of those after it.
struct Region {
    uint8_t* p = nullptr;
    size_t size = 0;
};

struct State {
    std::mutex mutex;
    std::vector<Region> regions;  // index = segment - FIRST_BUFFER_SEGMENT
    std::vector<FarEntry> entries;
    std::map<std::string, const CharDevice*> devices;
    std::map<uint16_t, FarPtr (*)()> vxds;
    std::map<int, const CharDevice*> open_devices;
    int next_handle = FIRST_DEVICE_HANDLE;
};

// Created on first use and never destroyed, so static initialisers of a loaded library and
// releases during exit still find it.
State& state() {
    static auto* s = new State();
    return *s;
}

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// The resident redirector is not part of a DOS program: it is in memory
// before the program starts. Here that means its stand-in library is loaded
// on first need, and its initialiser installs its device and entries.
void load_resident() {
    static std::once_flag once;
    // A failed load is not tried again; the tables then stay as they are and the lookup reports
    // the absence. Callers must not hold the state mutex here, since the library's initialiser
    // takes it to install itself.
    std::call_once(once, [] {
        const std::string path = std::string(SK_LIB_DIR) + "/libsk_driver.so";
        ::dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    });
}

}  // namespace

FarPtr far_of(void* p, size_t size) {
    if (!p || size == 0 || size > 0x10000) return 0;
    State& s = state();
    std::lock_guard lock(s.mutex);
    // The lowest free slot is reused first: with 1000h to 1002h given out and 1001h released, the
    // next buffer gets 1001h:0000.
    for (size_t i = 0; i < s.regions.size(); ++i) {
        if (!s.regions[i].p) {
            s.regions[i] = {static_cast<uint8_t*>(p), size};
            return far_ptr(static_cast<uint16_t>(FIRST_BUFFER_SEGMENT + i), 0);
        }
    }
    if (s.regions.size() >= MAX_REGIONS) return 0;
    s.regions.push_back({static_cast<uint8_t*>(p), size});
    return far_ptr(static_cast<uint16_t>(FIRST_BUFFER_SEGMENT + s.regions.size() - 1), 0);
}

void far_release(FarPtr p) {
    const uint16_t seg = far_segment(p);
    // A failed registration's 0 has segment 0 and falls out here, so releasing it does nothing.
    if (seg < FIRST_BUFFER_SEGMENT || seg >= FIRST_ENTRY_SEGMENT) return;
    State& s = state();
    std::lock_guard lock(s.mutex);
    const size_t i = seg - FIRST_BUFFER_SEGMENT;
    if (i < s.regions.size()) s.regions[i] = {};
}

void* far_resolve(FarPtr p, size_t size) {
    const uint16_t seg = far_segment(p);
    if (seg < FIRST_BUFFER_SEGMENT || seg >= FIRST_ENTRY_SEGMENT) return nullptr;
    State& s = state();
    std::lock_guard lock(s.mutex);
    const size_t i = seg - FIRST_BUFFER_SEGMENT;
    if (i >= s.regions.size() || !s.regions[i].p) return nullptr;
    const Region& r = s.regions[i];
    const size_t off = far_offset(p);
    // Subtracting avoids overflow in off + size: in a 28-byte buffer at offset 16, a size of 12
    // fits and 13 gives null.
    if (off > r.size || size > r.size - off) return nullptr;
    return r.p + off;
}

int device_open(std::string_view name, int& handle) {
    load_resident();
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.devices.find(upper(name));
    // available() runs with the mutex held, so it must not call back into these functions.
    if (it == s.devices.end() || !it->second->available()) return err_file_not_found;
    handle = s.next_handle++;
    if (s.next_handle > 0x7FFF) s.next_handle = FIRST_DEVICE_HANDLE;
    s.open_devices[handle] = it->second;
    return 0;
}

int ioctl_read(int handle, void* buf, size_t n, size_t& got) {
    const CharDevice* dev = nullptr;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        auto it = s.open_devices.find(handle);
        if (it == s.open_devices.end()) return err_invalid_handle;
        // Only the pointer is kept, so the device object must outlive its open handles, even after
        // its name is removed.
        dev = it->second;
    }
    got = 0;
    if (!dev->ioctl_read) return err_invalid_function;
    return dev->ioctl_read(buf, n, got);
}

int device_close(int handle) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.open_devices.erase(handle) ? 0 : err_invalid_handle;
}

FarPtr vxd_entry(uint16_t id) {
    load_resident();
    FarPtr (*entry)() = nullptr;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        auto it = s.vxds.find(id);
        if (it != s.vxds.end()) entry = it->second;
    }
    // Called unlocked because a getter may itself call far_entry_install, which takes the same
    // mutex.
    return entry ? entry() : 0;
}

uint16_t far_call(FarPtr entry, uint16_t si, uint16_t di) {
    FarEntry fn = nullptr;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        const uint16_t seg = far_segment(entry);
        // An entry exists only at offset 0 of its segment: F001h:0000 reaches entries[1],
        // F001h:0004 nothing.
        if (seg >= FIRST_ENTRY_SEGMENT && far_offset(entry) == 0 && seg - FIRST_ENTRY_SEGMENT < static_cast<int>(s.entries.size()))
            fn = s.entries[seg - FIRST_ENTRY_SEGMENT];
    }
    return fn ? fn(si, di) : static_cast<uint16_t>(err_invalid_function);
}

void char_device_install(std::string_view name, const CharDevice* device) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (device) s.devices[upper(name)] = device;
    else s.devices.erase(upper(name));
}

void vxd_install(uint16_t id, FarPtr (*entry)()) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.vxds[id] = entry;
}

FarPtr far_entry_install(FarEntry entry) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Installing a function again returns its earlier address, so a device may do so on every read
    // without filling the table.
    for (size_t i = 0; i < s.entries.size(); ++i)
        if (s.entries[i] == entry) return far_ptr(static_cast<uint16_t>(FIRST_ENTRY_SEGMENT + i), 0);
    if (s.entries.size() >= MAX_ENTRIES) return 0;
    s.entries.push_back(entry);
    return far_ptr(static_cast<uint16_t>(FIRST_ENTRY_SEGMENT + s.entries.size() - 1), 0);
}

}  // namespace dos
