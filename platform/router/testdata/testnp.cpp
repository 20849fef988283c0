// Test provider: NPGetCaps under its ordinal, a DllMain that writes its
// notifications to the debugger output, and an enumeration whose lists the
// remote name picks:
//   "many"  500 disk records, more than one 16 KB buffer holds
//   "huge"  one record whose remote name is 20000 characters long
//   "short" two records, then 8 (out of memory)
//   none    one container record "TEST"
// Any other name is not supported (50). The debugger output gets one
// "enum SIZE" line per NPEnumResource call.
#include "debug.h"
#include "dll_exports.h"
#include "modules.h"
#include "np_records.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct List {
    std::vector<std::string> remotes;
    DWORD end = WN_NO_MORE_ENTRIES;
    size_t next = 0;
    bool open = false;
};
List g_list;

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    OutputDebugStringA(reason == DLL_PROCESS_ATTACH ? "testnp attach\n" : "testnp detach\n");
    return TRUE;
}

DWORD NPGetCaps(DWORD index) { return index == 12 ? 1 : 0; }

DWORD NPOpenEnum(DWORD, DWORD, DWORD, NETRESOURCEA* r, HANDLE* handle) {
    List l;
    const std::string name = r && r->lpRemoteName ? r->lpRemoteName : "";
    if (!r) l.remotes = {"TEST"};
    else if (name == "many")
        for (int i = 0; i < 500; ++i) l.remotes.push_back("\\\\test\\/share-" + std::to_string(i));
    else if (name == "huge") l.remotes = {"\\\\test\\/" + std::string(20000, 'x')};
    else if (name == "short") l.remotes = {"a", "b"}, l.end = WN_OUT_OF_MEMORY;
    else return WN_NOT_SUPPORTED;
    l.open = true;
    g_list = l;
    *handle = 7;
    return WN_SUCCESS;
}

DWORD NPEnumResource(HANDLE handle, LPDWORD count, LPVOID buffer, DWORD size, LPDWORD free_bytes) {
    char line[32];
    std::snprintf(line, sizeof line, "enum %lu\n", static_cast<unsigned long>(size));
    OutputDebugStringA(line);
    if (handle != 7 || !g_list.open) return WN_BAD_HANDLE;
    if (g_list.next == g_list.remotes.size()) return g_list.end;
    char* base = static_cast<char*>(buffer);
    char* high = base + size;
    DWORD copied = 0;
    while (g_list.next < g_list.remotes.size() && copied < *count) {
        const std::string& s = g_list.remotes[g_list.next];
        const size_t need = sizeof(NETRESOURCEA) + s.size() + 1;
        if (need > static_cast<size_t>(high - (base + copied * sizeof(NETRESOURCEA)))) break;
        high -= s.size() + 1;
        std::memcpy(high, s.c_str(), s.size() + 1);
        NETRESOURCEA rec{RESOURCE_GLOBALNET, RESOURCETYPE_DISK, RESOURCEDISPLAYTYPE_SHARE, RESOURCEUSAGE_CONNECTABLE,
                         nullptr, high, nullptr, nullptr};
        std::memcpy(base + copied * sizeof rec, &rec, sizeof rec);
        ++copied;
        ++g_list.next;
    }
    *count = copied;
    if (copied == 0) {
        *free_bytes = static_cast<DWORD>(sizeof(NETRESOURCEA) + g_list.remotes[g_list.next].size() + 1);
        return WN_MORE_DATA;
    }
    *free_bytes = static_cast<DWORD>(high - (base + copied * sizeof(NETRESOURCEA)));
    return WN_SUCCESS;
}

DWORD NPCloseEnum(HANDLE handle) {
    if (handle != 7 || !g_list.open) return WN_BAD_HANDLE;
    g_list = List{};
    OutputDebugStringA("close\n");
    return WN_SUCCESS;
}

}

SK_EXPORT_TABLE(
    SK_EXPORT(DllMain, 0),
    SK_EXPORT(NPGetCaps, 13),
    SK_EXPORT(NPOpenEnum, 33),
    SK_EXPORT(NPEnumResource, 34),
    SK_EXPORT(NPCloseEnum, 35))
