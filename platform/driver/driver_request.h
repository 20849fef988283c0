// One request to the driver stand-in, as either transport hands it over.
// The Windows device passes its API_Buffer whole in buffers[0]; the DOS
// channel passes the four words of its 28-byte request block and the buffers
// its far pointers name (a null far pointer is an absent buffer). The core
// changes the words and the buffers in place; their sizes never change.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace driver {

enum class Transport : uint8_t {
    windows = 0,  // \\.\VSKERRY: control code 100 + request, one API_Buffer
    dos = 1,      // HLCSKR$$ / virtual device 3058h: the 28-byte block
};

inline constexpr int DOS_BUFFERS = 4;
// No buffer of either transport is larger than a segment.
inline constexpr std::size_t MAX_BUFFER = 0xFFFF;

// The redirector's own hook on DOS device opens (not a request any program
// sends): a DOS program's open, write and close of "lpt1".."com4" come to
// the driver on the program's one capture connection, so that the
// connection's end is the program's exit. Word 1 is the slot (1..7); a
// write carries its bytes in buffer 1.
//
// The Windows driver's hook on the printer ports is the same three codes on
// the Windows transport: a program's CreateFile, WriteFile and CloseHandle
// of "LPT1".."LPT9" come on that handle's own connection, word 1 the port
// (1..9), a write's bytes in buffer 0.
inline constexpr uint8_t CAPTURE_OPEN = 0xC0;
inline constexpr uint8_t CAPTURE_WRITE = 0xC1;
inline constexpr uint8_t CAPTURE_CLOSE = 0xC2;

// Requests that may wait on an NFS server (request 3 of a Windows disk,
// DOS requests 11 to 14, a capture write) answer within the driver's budget
// for calls (nfs::RPC_BUDGET_MAX_MS, 45 s); the callers wait that much
// longer for them than for the others.
inline constexpr int SERVER_REQUEST_EXTRA_MS = 45000;
struct DriverRequest;
bool reaches_server(const DriverRequest& r);

struct DriverRequest {
    Transport transport = Transport::windows;
    uint8_t code = 0;
    uint16_t dos_signature = 0;  // DOS: the block's first word
    std::array<uint16_t, 4> words{};  // DOS words 1..4
    std::array<bool, DOS_BUFFERS> present{};
    std::array<std::vector<uint8_t>, DOS_BUFFERS> buffers;
};

inline bool reaches_server(const DriverRequest& r) {
    if (r.transport == Transport::windows) return r.code == 3;  // API32_CONNECT
    return (r.code >= 11 && r.code <= 14) || r.code == CAPTURE_WRITE;
}

}  // namespace driver
