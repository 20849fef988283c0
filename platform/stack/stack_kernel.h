// The stack kernel stand-in. On a PC the kernel is a resident program behind
// one software interrupt whose handler carries the signature "TCPTSR" three
// bytes in; here the interrupt table and that handler live in this library,
// and the kernel's functions run over real Linux sockets.
//
// Machine settings (ROOT/machine.ini) that shape the kernel:
//   stack.loaded        yes/no      no: no vector carries the signature
//   stack.vector        number      interrupt the kernel hooks (default 0x61)
//   stack.version       number      version word, major in the high byte (0x0400)
//   stack.address       a.b.c.d     own IPv4 address, item 82h (127.0.0.1)
//   stack.netmask       a.b.c.d     netmask, item 85h (255.0.0.0)
//   stack.domain        text        item 07h
//   stack.hosts         path        hosts file, item 08h
//   stack.nameservers   a.b.c.d ... up to 3, item 09h
//   stack.search        names ...   up to 3 search domains, item 31h
//   stack.dns_timeout   seconds     item 40h
//   stack.large_buffer_size, stack.buffer_size, stack.packet_buffers,
//   stack.packet_buffer_size        16-bit items 3Fh, 18h, 39h, 3Ah
//   stack.header_size   number      byte 12 of the information block (14)
//   stack.trace         path        when set, each clean-up call (09h, 24h)
//                                   appends a line "fn 09" / "fn 24" there
// A missing item answers "not found" like a kernel without it.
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

// Number of kernel descriptors (0 to 31).
inline constexpr int kDescriptors = 32;

// Bytes that function 2Ah writes into its buffer (the information block).
inline constexpr int kKernelInfoSize = 32;

// Fault injection for tests of the callers' failure paths: the next `count`
// calls of kernel function `function` fail with `error` (and `suberror`)
// without doing anything. count 0 clears the switch.
void fail_next(uint8_t function, int count, uint8_t error, uint8_t suberror = 0);

// Descriptors currently open (tests check that every call gives back its own).
int open_descriptors();

}  // namespace stack
