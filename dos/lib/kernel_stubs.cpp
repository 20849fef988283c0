// The kernel call stubs: each loads the registers of its function, goes
// through the gate and returns what the kernel left, or -1.
#include <cstdint>

#include "kernel_calls.h"
#include "kernel_gate.h"

namespace {

// Registers hold 16 bits, so values travel modulo 65536: -1 becomes 0xFFFF, and a length must stay
// within 65535 to arrive whole.
uint16_t w(int v) { return static_cast<uint16_t>(v); }

// The common shapes: "kernel's AX or -1" and "0 or -1".
int ax_or_fail(stack::Regs& r) { return kernel_gate(r) ? r.ax : -1; }
// For functions whose AX means nothing to the caller on success. Where AX is returned instead, it
// widens from an unsigned 16-bit value, so even 0xFFFF comes back as 65535 and cannot be mistaken
// for -1.
int zero_or_fail(stack::Regs& r) { return kernel_gate(r) ? 0 : -1; }

// Serves the functions whose single argument is the descriptor in BX.
int simple(uint8_t fn, int d) {
    stack::Regs r = kernel_regs(fn);
    r.bx = w(d);
    return ax_or_fail(r);
}

// Shared by functions 1Bh and 1Dh. The byte count comes back in CX, which held the room on entry,
// and not in AX as with the writes. `from` may be null when the sender is of no interest.
int receive(uint8_t fn, int d, void* buf, int len, NET_ADDR* from, int flags) {
    stack::Regs r = kernel_regs(fn);
    r.bx = w(d);
    r.ptr_si = buf;
    r.cx = w(len);
    r.ptr_di = from;
    r.dx = w(flags);
    return kernel_gate(r) ? r.cx : -1;
}

// Joins the halves with DX low and DS high: DX 0x5678 and DS 0x1234 give 0x12345678.
uint32_t answer32(stack::Regs& r) {
    if (!kernel_gate(r)) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(r.dx) | (static_cast<uint32_t>(r.ds) << 16);
}

}  // namespace

int net_get_descriptor() { stack::Regs r = kernel_regs(0x22); return ax_or_fail(r); }
int net_new_descriptor() { stack::Regs r = kernel_regs(0x29); return ax_or_fail(r); }

// The 32-bit value is split over DX (low) and DS (high): 0x12345678 goes out as 0x5678 and 0x1234,
// a timeout of 100 as 100 and 0. CX carries the size.
int net_set_option(int d, int level, int option, uint32_t value, int size) {
    stack::Regs r = kernel_regs(0x20);
    r.bx = w(d);
    r.si = w(level);
    r.di = w(option);
    r.dx = static_cast<uint16_t>(value & 0xFFFF);
    r.ds = static_cast<uint16_t>(value >> 16);
    r.cx = w(size);
    return zero_or_fail(r);
}

// On success AX is the descriptor itself, which callers can compare with d. The const_cast is
// there because the register field takes a plain pointer.
int net_connect(int d, int type, const NET_ADDR* addr) {
    stack::Regs r = kernel_regs(0x13);
    r.bx = w(d);
    r.dx = w(type);
    r.ptr_si = const_cast<NET_ADDR*>(addr);
    return ax_or_fail(r);
}

int net_write(int d, const void* buf, int len, int flags) {
    stack::Regs r = kernel_regs(0x1A);
    r.bx = w(d);
    r.ptr_si = const_cast<void*>(buf);
    r.cx = w(len);
    r.dx = w(flags);
    return ax_or_fail(r);
}

// The data takes the SI pointer, so the address goes through DI here, whereas net_connect passes
// its address through SI.
int net_write_to(int d, const void* buf, int len, const NET_ADDR* addr, int flags) {
    stack::Regs r = kernel_regs(0x1C);
    r.bx = w(d);
    r.ptr_si = const_cast<void*>(buf);
    r.cx = w(len);
    r.ptr_di = const_cast<NET_ADDR*>(addr);
    r.dx = w(flags);
    return ax_or_fail(r);
}

int net_read(int d, void* buf, int len, NET_ADDR* from, int flags) {
    return receive(0x1B, d, buf, len, from, flags);
}

int net_release(int d) { return simple(0x08, d); }
int net_abort(int d) { return simple(0x19, d); }

// The address comes back with AX low and DX high, a different pair from answer32. Zero marks
// failure, so the reason has to be read from kernel_error.
uint32_t net_get_local_address(int d) {
    stack::Regs r = kernel_regs(0x05);
    r.bx = w(d);
    if (!kernel_gate(r)) return 0;
    return static_cast<uint32_t>(r.ax) | (static_cast<uint32_t>(r.dx) << 16);
}

// Tag and index share DX, tag in the high byte: tag 0x82 with index 1 gives 0x8201. The kernel
// receives the pointer to the length, not its value, so that it can write back the number of bytes
// returned.
int kernel_get_config(int tag, int index, void* buf, uint16_t* len) {
    stack::Regs r = kernel_regs(0x02);
    r.bx = 0;
    r.dx = static_cast<uint16_t>(((tag & 0xFF) << 8) | (index & 0xFF));
    r.ptr_si = buf;
    r.ptr_di = len;
    return ax_or_fail(r);
}

uint16_t kernel_get_version() {
    stack::Regs r = kernel_regs(0x0F);
    kernel_gate(r);
    return r.ax;
}

int kernel_get_info(void* buf) {
    stack::Regs r = kernel_regs(0x2A);
    r.ptr_si = buf;
    return zero_or_fail(r);
}

// The exit and signal handlers call these two only while a vector is known; the gate then finds it
// at once and cannot call exit() from within a handler.
int kernel_exit_cleanup() { stack::Regs r = kernel_regs(0x09); return ax_or_fail(r); }
int kernel_break_cleanup() { stack::Regs r = kernel_regs(0x24); return ax_or_fail(r); }

// The buffer travels in the DX pointer here, not in SI as in kernel_get_info.
int net_get_status(int d, void* buf) {
    stack::Regs r = kernel_regs(0x16);
    r.bx = w(d);
    r.ptr_dx = buf;
    return zero_or_fail(r);
}

int net_poll(int d, void* buf, void* buf2) {
    stack::Regs r = kernel_regs(0x0E);
    r.bx = w(d);
    r.ptr_dx = buf;
    r.ptr_di = buf2;
    return ax_or_fail(r);
}

int net_attach(int d, int second) {
    stack::Regs r = kernel_regs(0x28);
    r.bx = w(d);
    r.cx = w(second);
    return zero_or_fail(r);
}

// The event number goes in CX because DX carries the handler. The 32-bit answer returns in DX and
// DS.
uint32_t net_set_async_handler(int d, int event, NetAsyncHandler handler, void* data) {
    stack::Regs r = kernel_regs(0x1F);
    r.bx = w(d);
    r.cx = w(event);
    r.ptr_dx = reinterpret_cast<void*>(handler);  // null: no handler
    r.ptr_di = data;
    return answer32(r);
}

// Neither of these two reports a result; a failure is visible only in kernel_error and
// kernel_suberror.
void net_hold_async() { stack::Regs r = kernel_regs(0x11); kernel_gate(r); }
void net_resume_async() { stack::Regs r = kernel_regs(0x12); kernel_gate(r); }

// The value is split over DX and DS as in net_set_option, and the answer comes back through the
// same two registers.
uint32_t net_get_option(int d, int level, int option, uint32_t value, void* ptr, int size) {
    stack::Regs r = kernel_regs(0x21);
    r.bx = w(d);
    r.si = w(level);
    r.di = w(option);
    r.dx = static_cast<uint16_t>(value & 0xFFFF);
    r.ds = static_cast<uint16_t>(value >> 16);
    r.ptr_dx = ptr;
    r.cx = w(size);
    return answer32(r);
}

int kernel_fn_00(void* buf) { stack::Regs r = kernel_regs(0x00); r.ptr_si = buf; return zero_or_fail(r); }

// Tag and index are packed as in kernel_get_config, but the length is passed by value in CX, so no
// returned length reaches the caller except through AX.
int kernel_fn_01(int tag, int index, void* buf, int len) {
    stack::Regs r = kernel_regs(0x01);
    r.dx = static_cast<uint16_t>(((tag & 0xFF) << 8) | (index & 0xFF));
    r.ptr_si = buf;
    r.cx = w(len);
    return ax_or_fail(r);
}

int kernel_fn_06(int d, void* buf) {
    stack::Regs r = kernel_regs(0x06);
    r.bx = w(d);
    r.ptr_si = buf;
    return zero_or_fail(r);
}

int kernel_fn_07(int d) { return simple(0x07, d); }

int kernel_fn_0c(int d, int dx) {
    stack::Regs r = kernel_regs(0x0C);
    r.bx = w(d);
    r.dx = w(dx);
    return zero_or_fail(r);
}

int kernel_fn_0d(int d) {
    stack::Regs r = kernel_regs(0x0D);
    r.bx = w(d);
    return zero_or_fail(r);
}

int kernel_fn_10() { stack::Regs r = kernel_regs(0x10); return ax_or_fail(r); }
int kernel_fn_17() { stack::Regs r = kernel_regs(0x17); return zero_or_fail(r); }

int kernel_fn_1d(int d, void* buf, int len, NET_ADDR* from, int flags) {
    return receive(0x1D, d, buf, len, from, flags);
}

// Here the handler goes through the SI pointer, since DX already carries a number;
// net_set_async_handler uses DX for it.
int kernel_fn_2b(int d, int dx, int cx, NetAsyncHandler handler, void* data) {
    stack::Regs r = kernel_regs(0x2B);
    r.bx = w(d);
    r.dx = w(dx);
    r.cx = w(cx);
    r.ptr_si = reinterpret_cast<void*>(handler);
    r.ptr_di = data;
    return zero_or_fail(r);
}

int kernel_fn_30(int d, int dx, int cx) {
    stack::Regs r = kernel_regs(0x30);
    r.bx = w(d);
    r.dx = w(dx);
    r.cx = w(cx);
    return ax_or_fail(r);
}

int kernel_fn_32() {
    stack::Regs r = kernel_regs(0x32);
    kernel_gate(r);
    return r.ax;  // unchecked, as the kernel leaves it
}

int kernel_fn_57(void* buf) { stack::Regs r = kernel_regs(0x57); r.ptr_si = buf; return zero_or_fail(r); }

// The kernel must be present even though no call is made to it: without one the program ends with
// 255 before this returns.
int release_time_slice() {
    kernel_ensure_loaded();
    // The stand-in's multiplex interrupt offers no release-slice service
    // (plain DOS, no Windows or DPMI host), so AX comes back unchanged.
    return 0x1680;
}
