// The router's side of a network provider: the provider DLL loaded by name
// through LoadLibrary (so its DllMain attach and, on unload, detach run) and
// its entry points looked up by the interface's ordinals (np_ordinals.h).
#pragma once

#include "modules.h"
#include "win_types.h"

#include <string>

namespace router {

struct Provider {
    HMODULE module = 0;
    std::string dll;
};

// WN_SUCCESS, or ERROR_FILE_NOT_FOUND (no such DLL), ERROR_BAD_FORMAT (it
// cannot be loaded) or ERROR_DLL_INIT_FAILED (its attach refused).
DWORD load_provider(const char* dll, Provider& provider);
// Runs the detach and unloads; the record is emptied.
void unload_provider(Provider& provider);
// The entry point of that ordinal; null when the provider lacks it.
FARPROC provider_entry(const Provider& provider, WORD ordinal);

}  // namespace router
