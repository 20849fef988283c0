// The redirector's side of the DOS channel (the caller's side is
// platform/dos/dos_redirector.h). While the driver is loaded, the character
// device HLCSKR$$ opens and its IOCTL read gives the far entry point of
// dos_entry; in a Windows DOS box (machine setting "redirector = vxd") the
// device is absent and the multiplex call 1684h for virtual device 3058h
// gives the same entry. The entry takes the 28-byte request block at SI:DI,
// resolves its far pointers for the lengths its request uses, has the
// daemon serve it and writes the words and buffers back; AX is the status.
#pragma once

#include <cstddef>
#include <cstdint>

namespace driver {

inline constexpr uint16_t REDIRECTOR_VXD_ID = 0x3058;
inline constexpr const char* REDIRECTOR_DEVICE = "HLCSKR$$";
inline constexpr std::size_t DOS_BLOCK_SIZE = 28;

uint16_t dos_entry(uint16_t si, uint16_t di);

// Installs HLCSKR$$, the virtual device and the remote-drive probe with
// platform/dos (done by the library's initialiser).
void dos_channel_install();

}  // namespace driver
