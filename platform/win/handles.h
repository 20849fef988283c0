// Kernel-object handles: small integers from one process-wide table, never
// pointers. Every kind of object (process, thread, semaphore, file, device)
// derives from HandleObject and is reached through its handle; the object
// lives while a handle or a caller holding the shared pointer keeps it.
#pragma once

#include "win_types.h"

#include <memory>

namespace win {

class HandleObject {
public:
    virtual ~HandleObject() = default;
    // Waits up to `ms` milliseconds (INFINITE: without limit) for the object
    // to be signalled: WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED with the
    // last error set when the kind cannot be waited on.
    virtual DWORD wait(DWORD ms);
    // CloseHandle of the object's handle, before the handle goes: FALSE
    // (with the last error set) when what closing does failed; the handle
    // is closed either way.
    virtual BOOL on_close() { return TRUE; }
};

// Enters an object; 0 (with ERROR_NOT_ENOUGH_MEMORY) when the table is full.
HANDLE handle_add(std::shared_ptr<HandleObject> object);
// The object of a handle, or null when the handle is not open.
std::shared_ptr<HandleObject> handle_get(HANDLE handle);

// The object of a handle when it is of kind T, else null with
// ERROR_INVALID_HANDLE set.
template <class T>
std::shared_ptr<T> handle_get_as(HANDLE handle);

}  // namespace win

BOOL CloseHandle(HANDLE handle);
DWORD WaitForSingleObject(HANDLE handle, DWORD ms);

#include "last_error.h"

template <class T>
std::shared_ptr<T> win::handle_get_as(HANDLE handle) {
    auto p = std::dynamic_pointer_cast<T>(handle_get(handle));
    if (!p) SetLastError(ERROR_INVALID_HANDLE);
    return p;
}
