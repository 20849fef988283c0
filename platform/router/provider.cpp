/*
 * Keeps a loaded DLL in a Provider record whose nonzero module handle marks it as loaded:
 * load_provider fills it only on success, provider_entry depends on it and unload_provider clears
 * it.
 */
#include "provider.h"

#include "last_error.h"

namespace router {

DWORD load_provider(const char* dll, Provider& provider) {
    provider = Provider{};
    HMODULE h = LoadLibraryA(dll);
    // LoadLibraryA reports failure as a small number below HINSTANCE_ERROR, not only as 0.
    if (h < HINSTANCE_ERROR) {
        DWORD e = GetLastError();
        if (h == 0 && e == ERROR_DLL_INIT_FAILED) return ERROR_DLL_INIT_FAILED;
        return h == ERROR_BAD_FORMAT ? ERROR_BAD_FORMAT : ERROR_FILE_NOT_FOUND;
    }
    provider.module = h;
    provider.dll = dll;
    return 0;
}

void unload_provider(Provider& provider) {
    if (provider.module) FreeLibrary(provider.module);
    provider = Provider{};
}

FARPROC provider_entry(const Provider& provider, WORD ordinal) {
    if (!provider.module || ordinal == 0) return nullptr;
    return GetProcAddress(provider.module, MAKEINTRESOURCEA(ordinal));
}

}  // namespace router
