// The one interrupt instruction through which every kernel stub calls.
#pragma once

#include "stack_kernel.h"

// Locates the kernel when needed, raises its interrupt and, on a failed
// call, stores the error codes. True when the call succeeded.
bool kernel_gate(stack::Regs& r);

// AH = function.
inline stack::Regs kernel_regs(uint8_t function) {
    stack::Regs r;
    r.ax = static_cast<uint16_t>(function << 8);
    return r;
}
