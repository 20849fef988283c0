// The stack kernel stand-in. On a PC the kernel is a resident program behind
// one software interrupt whose handler carries the signature "TCPTSR" three
// bytes in; here the interrupt table and that handler live in this library,
// and the kernel's functions run over real Linux sockets.
//
// Machine settings (ROOT/machine.ini) that shape the kernel:
//   stack.loaded        yes/no      no: no vector carries the signature
//   stack.vector        number      interrupt the kernel hooks (default 0x61)
//   stack.version       number      version word, major in the high byte (0x0400)
//   stack.address       a.b.c.d     own IPv4 address, item 82h (the Linux
//                                   machine's first IPv4 interface that is up
//                                   and not loopback, else 127.0.0.2)
//   stack.netmask       a.b.c.d     netmask, item 85h (255.0.0.0)
//   stack.domain        text        item 07h
//   stack.hosts         path        hosts file, item 08h
//   stack.nameservers   a.b.c.d ... up to 3, item 09h
//   stack.search        names ...   up to 3 search domains, item 31h
//   stack.dns_timeout   seconds     item 40h
//   stack.large_buffer_size, stack.buffer_size, stack.packet_buffers,
//   stack.packet_buffer_size        16-bit items 3Fh, 18h, 39h, 3Ah
//   stack.header_size   number      byte 12 of the information block (14)
//   stack.broadcast     a.b.c.d     the kernel's broadcast address, item 84h
//                                   (255.255.255.255)
//   stack.descriptors   number      descriptors the kernel hands out (32; 1 to 64)
//   stack.trace         path        when set, each clean-up call (09h, 24h)
//                                   appends a line "fn 09" / "fn 24" there
//   stack.trace-calls   yes/no      yes: every call appends "fn XX" (the
//                                   function in hexadecimal) to that file
// The information block (function 2Ah, kKernelInfoSize bytes) answers from
// the Linux stack where it has the same thing: TCP connections established
// (/proc/net/snmp CurrEstab) at 4, UDP and raw sockets in use
// (/proc/net/sockstat) at 5 and 6, this kernel's descriptors in use at 8,
// the stack's TCP, UDP and raw sockets at 10, the receive buffer of a fresh
// UDP socket (the largest datagram one read takes; at most FFFFh) at 14 and
// the milliseconds since the machine started at 18. The limits at 0 to 2
// (stack.descriptors), the header size at 12 (stack.header_size) and the
// broadcast address at 22 (of stack.address and stack.netmask) are the
// machine's settings.
// A missing item answers "not found" like a kernel without it. An address
// setting that is not a dotted IPv4 address stops the kernel from loading
// (no vector carries the signature), and standard error names the setting.
//
// What the descriptor functions do, as their callers rely on it:
//   13h  open BX as DX (3 UDP, 4 TCP) to the block at SI; BX = FFFFh takes a
//        fresh descriptor, returned in AX. A UDP block with remote address 0
//        opens the descriptor locally (sends need 1Ch with an address). With
//        option 1 set, a TCP open returns at once and completes later; until
//        then reads fail with 26, afterwards they give the open's failure.
//   16h  status block of BX into DX (kStatusSize bytes, below); 22 when the
//        descriptor has no connection (never opened, or its open failed).
//   18h  end of sending (TCP FIN); 1Eh push buffered TCP data.
//   1Ah, 1Ch  write; 1Bh, 1Dh read. The flags word (DX): 0040h do not wait,
//        0002h peek, 0001h urgent data, 0080h broadcast; other bits are
//        accepted and carry nothing here. A peek without a buffer answers the
//        bytes waiting (the next datagram's size for UDP), at most CX.
//   1Fh  handler for event CX of BX (DX: the handler, called as EventHandler;
//        DI: its data). A handler runs once and is then cleared; the kernel
//        runs due handlers when a program next enters it, never between two
//        instructions of the program, and not while delivery is held (11h,
//        undone by 12h). Answer: 0 in DX and DS.
//   20h, 21h  options: 1 do not wait in open and listen, 2 time-out in ms
//        (receive, and how long a release waits for unsent TCP data), 4
//        receive buffers (packets for UDP, bytes for TCP), 6 keep-alive, 8
//        do not route, 11 accepted; the level (SI) is not checked.
//   23h  listen: TCP, on the block's local port (0: the kernel picks); without
//        option 1 it waits (up to the time-out, else 13) for a connection.
//   28h  attach: move what is open on BX to the unopened descriptor CX; for a
//        listening BX, the first waiting connection (21 when none waits).
//   0Eh  readiness masks of descriptors 0 to BX (at most 31): readable at DX,
//        writable at DI.
#pragma once

#include <cstdint>

namespace stack {

// The registers of one interrupt call. The pointer slots stand for the far
// pointers DS:SI, ES:DI and DS:DX of the real calling convention; where a
// function takes a 32-bit value in DX (low) and DS (high), ds carries the
// high half.
struct Regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, ds = 0, es = 0;
    void* ptr_si = nullptr;
    void* ptr_di = nullptr;
    void* ptr_dx = nullptr;
    bool carry = false;  // set on return when the call failed: AL error, AH sub-code
};

// The six bytes at offset 3 of the handler of interrupt `number` (0..255).
// False when the vector is empty or points at no handler of ours.
bool read_vector_signature(int number, char out[6]);

// Raises software interrupt `number`. False when nothing answers it (the
// registers are then left as they were).
bool raise_interrupt(int number, Regs& r);

// Number of kernel descriptors by default (0 to 31), and at most.
inline constexpr int kDescriptors = 32;
inline constexpr int kMaxDescriptors = 64;

// Events of function 1Fh.
enum : int {
    kEventConnection = 1,  // a connection waits on a listening descriptor
    kEventSent = 5,        // after 18h: everything sent has been acknowledged
    kEventPeerClosed = 6,  // the peer ended its sending side
    kEventReset = 7,       // the connection was reset or failed
};
using EventHandler = void (*)(int descriptor, int event, void* data);

// The status block of function 16h, little-endian: connection type (byte),
// phase (byte: 1 local, 2 opening, 3 established, 4 listening), remote IPv4
// (network order), remote port, local port, bytes waiting to be read, bytes
// sent but not yet acknowledged (16-bit each, at most FFFFh), two zero bytes.
inline constexpr int kStatusSize = 16;

// Bytes that function 2Ah writes into its buffer (the information block).
inline constexpr int kKernelInfoSize = 32;

// Fault injection for tests of the callers' failure paths: the next `count`
// calls of kernel function `function` fail with `error` (and `suberror`)
// without doing anything. count 0 clears the switch.
void fail_next(uint8_t function, int count, uint8_t error, uint8_t suberror = 0);

// Descriptors currently open (tests check that every call gives back its own).
int open_descriptors();

// How often function has been called in this process (tests show that a
// program's traffic went through the kernel).
uint64_t calls_of(uint8_t function);

}  // namespace stack
