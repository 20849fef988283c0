// Whether a module is a 16-bit or a 32-bit one. Each program or DLL of the
// suite says so with SK_MODULE_BITS(16) or SK_MODULE_BITS(32) in one of its
// sources; a module that says nothing is 32-bit. The window manager packs
// messages for a window procedure by the bits of the module whose code the
// procedure is, and reads a caller's packing by the module it is called from
// (see pack16.h), so a 16-bit program and a 32-bit DLL in one process each
// see their own forms.
//
// The macro defines the exported data symbol SkModuleBits (int 16 or 32)
// and registers it under the module that holds it, so that programs (whose
// symbols are not exported) are known as well as DLLs. The symbol is
// protected: every module's own references bind to its own definition, as
// one module's symbol would otherwise stand in for the others'.
#pragma once

#include "win_types.h"

namespace win {

void register_module_bits(const int* bits);
void unregister_module_bits(const int* bits);

struct ModuleBitsRegistration {
    explicit ModuleBitsRegistration(const int* b) : bits(b) { register_module_bits(b); }
    ~ModuleBitsRegistration() { unregister_module_bits(bits); }
    const int* bits;
};

// 16 or 32: the bits of the module whose code or data holds `address`
// (32 for anything not registered, the stand-in itself among them).
int bits_of_address(const void* address);
// The bits of a loaded module by handle (0: the program itself).
int module_bits(HINSTANCE module);

}  // namespace win

#define SK_MODULE_BITS(n)                                                                          \
    extern "C" __attribute__((visibility("protected"), used)) const int SkModuleBits = (n);        \
    namespace {                                                                                    \
    const win::ModuleBitsRegistration sk_module_bits_registration_(&SkModuleBits);                 \
    }
