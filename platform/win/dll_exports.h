// The export table of a DLL built for this suite. ELF has no ordinals, so
// each DLL names its exports with their ordinals in one table that the module
// loader reads (GetProcAddress by ordinal, and by name without regard to
// case). DllMain, when the DLL has one, is found through the same table.
//
//   SK_EXPORT_TABLE(
//       SK_EXPORT(DllMain, 0),
//       SK_EXPORT(NPGetCaps, 13));
//
// Exported functions are declared extern "C" so that their names are the
// names callers look up.
#pragma once

#include "win_types.h"

struct SkExport {
    const char* name;
    WORD ordinal;  // 0: exported by name only
    FARPROC proc;
};

#define SK_EXPORT(fn, ord) SkExport{#fn, static_cast<WORD>(ord), reinterpret_cast<FARPROC>(&fn)}

#define SK_EXPORT_TABLE(...)                                                        \
    extern "C" {                                                                    \
    __attribute__((visibility("default"))) extern const SkExport sk_exports[];      \
    __attribute__((visibility("default"))) extern const unsigned sk_export_count;   \
    const SkExport sk_exports[] = {__VA_ARGS__};                                    \
    const unsigned sk_export_count = sizeof(sk_exports) / sizeof(sk_exports[0]);    \
    }
