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

namespace win {
// Registers the table of the module that holds it (found from its address);
// the registration objects of SK_EXPORT_TABLE call these while the DLL is
// being loaded, before its DllMain runs. The table is no exported symbol, so
// DLLs do not meet each other's tables by name.
void register_exports(const SkExport* table, unsigned count);
void unregister_exports(const SkExport* table);

struct ExportRegistration {
    ExportRegistration(const SkExport* t, unsigned n) : table(t) { register_exports(t, n); }
    ~ExportRegistration() { unregister_exports(table); }
    const SkExport* table;
};
}  // namespace win

#define SK_EXPORT_TABLE(...)                                                                       \
    namespace {                                                                                    \
    const SkExport sk_export_table_[] = {__VA_ARGS__};                                             \
    const win::ExportRegistration sk_export_registration_(                                         \
        sk_export_table_, static_cast<unsigned>(sizeof(sk_export_table_) / sizeof(sk_export_table_[0]))); \
    }
