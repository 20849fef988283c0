// THE REDIRECTOR DOS CHANNEL: how a DOS program reaches the resident
// redirector (the driver stand-in of platform/driver) and how the memory it
// shares with it is addressed.
//
// To send one request block (the 28-byte block with far pointers to its
// buffers):
//   1. Give the block and every buffer a far address for the length of the
//      call: `dos::FarBuffer b(&block, 28)` (or far_of/far_release); put the
//      buffers' addresses into the block's far-pointer fields (a null far
//      pointer, 0, for an unused one).
//   2. `dos::device_open("HLCSKR$$", h)`: on success `dos::ioctl_read(h,
//      &entry, 4, got)` gives the redirector's far entry point (4 bytes,
//      offset then segment, as DOS lays a far pointer out), then
//      `dos::device_close(h)`. A failing read or close returns its DOS error.
//   3. When the open fails (the redirector runs as the virtual device of a
//      Windows DOS box), `dos::vxd_entry(0x3058)`; an entry of 0:0 means the
//      redirector is absent: return the open's error (2).
//   4. `dos::far_call(entry, far_segment(block), far_offset(block))`: the
//      block's segment goes in SI and its offset in DI; the result is AX,
//      the redirector's 16-bit status. The redirector has changed the block's
//      words and the buffers in place.
// All calls return 0 or a DOS error code (dos_files.h) unless said.
//
// Machine setting: redirector = device (default: HLCSKR$$ answers while the
// driver is loaded) | vxd (a Windows DOS box: no HLCSKR$$, the entry comes
// from the multiplex call 1684h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dos {

// A real-mode far pointer: segment in the high word, offset in the low word.
using FarPtr = uint32_t;
constexpr FarPtr far_ptr(uint16_t segment, uint16_t offset) { return (uint32_t{segment} << 16) | offset; }
constexpr uint16_t far_segment(FarPtr p) { return static_cast<uint16_t>(p >> 16); }
constexpr uint16_t far_offset(FarPtr p) { return static_cast<uint16_t>(p); }

// "Conventional memory": a buffer of this process gets a far address (its
// own segment, offset 0) until it is released. 0 for a null pointer, a size
// above 64 KiB or a full table.
FarPtr far_of(void* p, size_t size);
void far_release(FarPtr p);
// The bytes at a far address when [p, p + size) lies inside one registered
// buffer, else null. This is how a resident program reads what a far
// pointer names.
void* far_resolve(FarPtr p, size_t size);

// Registers a buffer for its lifetime.
class FarBuffer {
public:
    FarBuffer(void* p, size_t size) : ptr_(far_of(p, size)) {}
    ~FarBuffer() { far_release(ptr_); }
    FarBuffer(const FarBuffer&) = delete;
    FarBuffer& operator=(const FarBuffer&) = delete;
    FarPtr ptr() const { return ptr_; }

private:
    FarPtr ptr_;
};

// int 21h AX=3D00h on a character device ("HLCSKR$$"): err_file_not_found
// when no such device is installed.
[[nodiscard]] int device_open(std::string_view name, int& handle);
// int 21h AX=4402h: IOCTL read of up to n bytes from the device.
[[nodiscard]] int ioctl_read(int handle, void* buf, size_t n, size_t& got);
[[nodiscard]] int device_close(int handle);

// int 2Fh AX=1684h, BX = id: the virtual device's entry point, 0:0 when none.
FarPtr vxd_entry(uint16_t id);

// A far call to an entry point with SI and DI; the result is AX. A far call
// to an address where no entry lives returns err_invalid_function (1).
uint16_t far_call(FarPtr entry, uint16_t si, uint16_t di);

// ---------------------------------------------------------------------------
// For the stand-ins that play resident programs (the driver stand-in
// installs the redirector's device, virtual device and entry here; a DOS
// program never calls these).

struct CharDevice {
    bool (*available)();  // may the device be opened now?
    // The bytes an IOCTL read returns; got = what was written.
    int (*ioctl_read)(void* buf, size_t n, size_t& got);
};
void char_device_install(std::string_view name, const CharDevice* device);
// The entry a virtual device gives, asked at each 1684h call (0 = none now).
void vxd_install(uint16_t id, FarPtr (*entry)());
using FarEntry = uint16_t (*)(uint16_t si, uint16_t di);
// Gives a function a far address that far_call reaches.
FarPtr far_entry_install(FarEntry entry);

}  // namespace dos
