// NPOpenEnum, NPEnumResource and NPCloseEnum: browsing the connections,
// the "NFS Servers" container, the known servers and one server's exports
// and printers. A list is built whole when the enumeration opens and handed
// out piece by piece; the enumeration semaphore guards the chain of open
// lists and every list in it, so router threads may use different handles
// at the same time. It is held while a list is built, network calls
// included.
#include "np_entry_points.h"

#include "enum_list.h"
#include "enum_resources.h"
#include "error_box.h"
#include "handles.h"
#include "provider_state.h"
#include "remote_name.h"
#include "server_list.h"
#include "sync.h"

#include <strings.h>

#include <cstring>

using namespace sknp32;

namespace {

// What every entry point answers when the start-up failed and there is no
// semaphore to guard the lists.
constexpr DWORD kCannot = 2;

class EnumLock {
public:
    EnumLock() : semaphore_(provider_state().enum_semaphore) {
        held_ = semaphore_ != 0 && WaitForSingleObject(semaphore_, INFINITE) == WAIT_OBJECT_0;
    }
    ~EnumLock() {
        if (held_) ReleaseSemaphore(semaphore_, 1, nullptr);
    }
    EnumLock(const EnumLock&) = delete;
    EnumLock& operator=(const EnumLock&) = delete;
    bool held() const { return held_; }

private:
    HANDLE semaphore_;
    bool held_ = false;
};

// Builds a list under the semaphore and chains it. A list that ran out of
// memory keeps what it got (result 0, status 8), unless it got nothing.
template <typename Build>
DWORD open_list(HANDLE* handle, Build build) {
    EnumLock lock;
    if (!lock.held()) return kCannot;
    EnumList* list = NewEnumList();
    if (!list) return WN_OUT_OF_MEMORY;
    build(*list);
    if (list->status == WN_OUT_OF_MEMORY && !list->head) {
        FreeEnumList(list);
        return WN_OUT_OF_MEMORY;
    }
    ChainEnumList(provider_state(), list);
    *handle = list->handle;
    return WN_SUCCESS;
}

// A remote name of scope 2 that is neither empty nor the container: a
// server's own name. Its path, when it has one, would name a file system,
// which is not browsed.
DWORD open_server(DWORD type, LPSTR remote, HANDLE* handle) {
    const char* host = nullptr;
    const char* path = nullptr;
    if (ParseRemoteName(remote, host, path) != 0) return WN_NOT_SUPPORTED;
    if (path) return WN_NOT_SUPPORTED;
    // Callers have always found their name without its leading "\\".
    const size_t len = std::strlen(remote);
    if (len > 2 && remote[0] == '\\' && remote[1] == '\\') std::memmove(remote, remote + 2, len - 1);
    if (ParseRemoteName(remote, host, path) != 0) return WN_NOT_SUPPORTED;
    if (!IsNameInServerList(host)) return WN_NOT_SUPPORTED;
    return open_list(handle, [&](EnumList& l) { EnumExports(l, type, host); });
}

}  // namespace

extern "C" DWORD WINAPI NPOpenEnum(DWORD scope, DWORD type, DWORD usage, NETRESOURCEA* resource, HANDLE* handle) {
    if (!handle) return WN_BAD_VALUE;
    switch (scope) {
        case RESOURCE_CONNECTED:
            if (resource) {
                ErrorBox("   (lpNetResource != NULL) invalid for scope RESOURCE_CONNECTED, returning WN_BAD_VALUE\n");
                return WN_BAD_VALUE;
            }
            return open_list(handle, [&](EnumList& l) { (void)EnumConnections(l, type); });
        case RESOURCE_GLOBALNET: {
            LPSTR remote = resource ? resource->lpRemoteName : nullptr;
            if (!remote || !*remote) {
                if (usage == RESOURCEUSAGE_CONNECTABLE) return WN_BAD_VALUE;
                return open_list(handle, [](EnumList& l) { EnumDomain(l); });
            }
            if (strcasecmp(remote, kDomainName) == 0) {
                if (usage == RESOURCEUSAGE_CONNECTABLE) return WN_BAD_VALUE;
                return open_list(handle, [](EnumList& l) { EnumServers(l); });
            }
            return open_server(type, remote, handle);
        }
        case RESOURCE_CONTEXT:
            return WN_NOT_SUPPORTED;
        default:
            ErrorBox("   Invalid value for dwScope, returning WN_BAD_VALUE\n");
            return WN_BAD_VALUE;
    }
}

extern "C" DWORD WINAPI NPEnumResource(HANDLE handle, LPDWORD count, LPVOID buffer, DWORD size, LPDWORD free_bytes) {
    if (!count || !free_bytes) return WN_BAD_VALUE;
    EnumLock lock;
    if (!lock.held()) return kCannot;
    EnumList* list = FindEnumList(provider_state(), handle);
    if (!list) return WN_BAD_HANDLE;
    return CopyEnumItems(*list, *count, buffer, size, *free_bytes);
}

extern "C" DWORD WINAPI NPCloseEnum(HANDLE handle) {
    EnumLock lock;
    if (!lock.held()) return kCannot;
    EnumList* list = UnchainEnumList(provider_state(), handle);
    if (!list) return WN_BAD_HANDLE;
    FreeEnumList(list);
    return WN_SUCCESS;
}
