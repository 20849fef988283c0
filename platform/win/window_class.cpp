// Window classes. A class belongs to the module that registered it (every
// instance of a program shares its classes, as in 16-bit Windows), unless
// it is global (CS_GLOBALCLASS) or a system class of the stand-in.
#include "last_error.h"
#include "modules.h"
#include "task_internal.h"
#include "window.h"
#include "wm_state.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include <string>

namespace win::wm {
namespace {

// Turns a class or menu name argument into the text that is stored and compared. A number becomes
// its decimal form after a hash sign, so MAKEINTRESOURCE(32770) and the string "#32770" give the
// same key. Null is tested first because it would also count as a number and come out as "#0".
std::string name_of(LPCSTR name) {
    if (!name) return {};
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
    return name;
}

// Different handles still match when their module names are equal, which is how two instances of
// one program share classes. An empty name matches nothing, so two handles without a known module
// are not taken for the same one.
bool same_module(HINSTANCE a, HINSTANCE b) {
    if (a == b) return true;
    std::string ma = module_name(a);
    return !ma.empty() && ma == module_name(b);
}

// The caller must hold mutex(). The passes run from the module's own classes to program-registered
// global ones and last to system ones, so a program's own "Edit" hides the system class of that
// name. Names compare without regard to case. With local_only the search ends after the first
// pass.
std::shared_ptr<Class> find_locked(const std::string& name, HINSTANCE instance, bool local_only) {
    auto& cs = state().classes;
    for (auto& c : cs)
        if (!c->global && strcasecmp(c->name.c_str(), name.c_str()) == 0 && same_module(c->instance, instance))
            return c;
    if (local_only) return nullptr;
    for (auto& c : cs)
        if (c->global && !c->system && strcasecmp(c->name.c_str(), name.c_str()) == 0) return c;
    for (auto& c : cs)
        if (c->system && strcasecmp(c->name.c_str(), name.c_str()) == 0) return c;
    return nullptr;
}

// The caller must hold mutex(). Returns the new atom, or 0 with the last error set and the class
// list unchanged.
ATOM register_locked(const WNDCLASSEXA& wc, bool system) {
    // Negative sizes have to be refused here, because cbClsExtra is cast to size_t below and would
    // become a huge allocation.
    if (!wc.lpszClassName || !wc.lpfnWndProc || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 || wc.cbClsExtra > 4096 ||
        wc.cbWndExtra > 4096) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string name = name_of(wc.lpszClassName);
    // A system class is marked global too, so the module-local pass of find_locked skips it.
    bool global = system || (wc.style & CS_GLOBALCLASS);
    for (auto& c : state().classes) {
        if (strcasecmp(c->name.c_str(), name.c_str()) != 0) continue;
        // System and program classes never count as duplicates of each other, so a program can
        // register its own class under a system class's name.
        if (c->system != system) continue;
        // A global class clashes with a global one from any module, a local class only with a
        // local one of the same module. A local and a global class may therefore share a name.
        if (global ? c->global : (!c->global && same_module(c->instance, wc.hInstance))) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    auto c = std::make_shared<Class>();
    c->atom = state().next_atom++;
    c->name = name;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->cls_extra = wc.cbClsExtra;
    c->wnd_extra = wc.cbWndExtra;
    c->instance = wc.hInstance;
    c->icon = wc.hIcon;
    c->icon_small = wc.hIconSm;
    c->cursor = wc.hCursor;
    c->brush = wc.hbrBackground;
    c->menu_name = name_of(wc.lpszMenuName);
    c->global = global;
    c->system = system;
    c->extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
    state().classes.push_back(c);
    return c->atom;
}

// hIconSm, which the shorter structure lacks, stays zero from the initialisation. The name
// pointers are copied as they are, so the caller's strings must outlive the result.
WNDCLASSEXA widen(const WNDCLASSA& wc) {
    WNDCLASSEXA ex{};
    ex.cbSize = sizeof ex;
    ex.style = wc.style;
    ex.lpfnWndProc = wc.lpfnWndProc;
    ex.cbClsExtra = wc.cbClsExtra;
    ex.cbWndExtra = wc.cbWndExtra;
    ex.hInstance = wc.hInstance;
    ex.hIcon = wc.hIcon;
    ex.hCursor = wc.hCursor;
    ex.hbrBackground = wc.hbrBackground;
    ex.lpszMenuName = wc.lpszMenuName;
    ex.lpszClassName = wc.lpszClassName;
    return ex;
}

// The pointer is borrowed from the window's own reference to its class; use it only while the lock
// is held.
Class* class_of(HWND hwnd) {
    Window* w = get(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return w->cls.get();
}

// Reads or writes `size` bytes of a class's extra bytes; false when out of range.
bool extra_bytes(std::vector<BYTE>& extra, int index, size_t size) {
    // The sign is tested before the cast, which would turn a negative index into a large one. With
    // 4 extra bytes and a size of 2, index 2 passes (2 + 2 = 4) and index 3 fails.
    if (index < 0 || static_cast<size_t>(index) + size > extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return false;
    }
    return true;
}

// The copy goes through memcpy because the index may be unaligned for T. Neither this nor
// write_extra checks the range, so extra_bytes must have accepted the index first.
template <class T>
T read_extra(const std::vector<BYTE>& e, int i) {
    T v{};
    std::memcpy(&v, e.data() + i, sizeof v);
    return v;
}

template <class T>
void write_extra(std::vector<BYTE>& e, int i, T v) {
    std::memcpy(e.data() + i, &v, sizeof v);
}

// The value of a class field for GetClassLong/Word; false: no such field.
bool class_field(const Class& c, int index, ULONG_PTR& out) {
    // The GCL_ and GCW_ names of a field share one number, so this switch serves both the long and
    // the word calls. GCL_WNDPROC is absent because its form depends on the width of the result;
    // the long calls handle it themselves.
    switch (index) {
    case GCL_HBRBACKGROUND: out = c.brush; return true;
    case GCL_HCURSOR: out = c.cursor; return true;
    case GCL_HICON: out = c.icon; return true;
    case GCL_HMODULE: out = c.instance; return true;
    case GCL_CBWNDEXTRA: out = static_cast<ULONG_PTR>(c.wnd_extra); return true;
    case GCL_CBCLSEXTRA: out = static_cast<ULONG_PTR>(c.cls_extra); return true;
    case GCL_STYLE: out = c.style; return true;
    case GCW_ATOM: out = c.atom; return true;
    default: return false;
    }
}

// Only these fields can be changed. The extra-byte size, for one, must keep matching the length of
// the extra vector set at registration.
bool set_class_field(Class& c, int index, ULONG_PTR v) {
    switch (index) {
    case GCL_HBRBACKGROUND: c.brush = static_cast<HBRUSH>(v); return true;
    case GCL_HCURSOR: c.cursor = static_cast<HCURSOR>(v); return true;
    case GCL_HICON: c.icon = static_cast<HICON>(v); return true;
    case GCL_STYLE: c.style = static_cast<UINT>(v); return true;
    default: return false;
    }
}

}  // namespace

// Takes no lock itself, so the caller must already hold mutex().
std::shared_ptr<Class> find_class(const std::string& name, HINSTANCE instance) {
    return find_locked(name, instance, false);
}

}  // namespace win::wm

using namespace win::wm;

ATOM RegisterClassA(const WNDCLASSA* wc) {
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Lock lock(mutex());
    return register_locked(widen(*wc), false);
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Lock lock(mutex());
    return register_locked(*wc, false);
}

ATOM win::register_system_class(const WNDCLASSA* wc) {
    if (!wc) return 0;
    Lock lock(mutex());
    WNDCLASSEXA ex = widen(*wc);
    for (auto& c : state().classes)
        if (c->system && strcasecmp(c->name.c_str(), ex.lpszClassName) == 0) {
            // A later registration (the full control over a stand-in's
            // first) takes the class over for windows made from now on.
            c->proc = ex.lpfnWndProc;
            // The existing Class object is updated in place, so its atom and the windows that
            // refer to it stay valid.
            c->style = ex.style;
            c->wnd_extra = ex.cbWndExtra;
            c->cursor = ex.hCursor;
            c->brush = ex.hbrBackground;
            return c->atom;
        }
    return register_locked(ex, true);
}

BOOL UnregisterClassA(LPCSTR name, HINSTANCE instance) {
    Lock lock(mutex());
    // The first search covers only local classes, so a system class can't be removed here. A
    // global class is tried next and needs the exact instance that registered it, not just the
    // same module.
    auto c = find_locked(name_of(name), instance, true);
    if (!c) {
        for (auto& g : state().classes)
            if (g->global && !g->system && strcasecmp(g->name.c_str(), name_of(name).c_str()) == 0 &&
                g->instance == instance)
                c = g;
    }
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (c->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    auto& cs = state().classes;
    // The match is by object, not name, since other modules may have classes of the same name.
    for (size_t i = 0; i < cs.size(); ++i)
        if (cs[i] == c) {
            cs.erase(cs.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    return TRUE;
}

void win::unregister_module_classes(HINSTANCE instance) {
    if (!instance) return;
    // Another running instance of the program keeps the classes, with its
    // own copy of their procedures; else they go.
    HINSTANCE heir = other_instance(instance);
    Lock lock(mutex());
    auto& cs = state().classes;
    // Walking backwards keeps the indexes still to be visited right after an erase.
    for (size_t i = cs.size(); i-- > 0;) {
        auto& c = cs[i];
        if (c->system || c->instance != instance) continue;
        if (heir) {
            // The stored procedure address belongs to the departing instance, so it is moved to
            // the matching place in the heir together with the change of owner.
            c->proc = reinterpret_cast<WNDPROC>(
                const_cast<void*>(rebase_address(reinterpret_cast<const void*>(c->proc), instance, heir)));
            c->instance = heir;
        } else if (c->windows == 0) {
            // A class that still has windows stays in the list.
            cs.erase(cs.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR name, WNDCLASSA* out) {
    Lock lock(mutex());
    auto c = find_locked(name_of(name), instance, false);
    if (!c || !out) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    out->style = c->style;
    out->lpfnWndProc = c->proc;
    out->cbClsExtra = c->cls_extra;
    out->cbWndExtra = c->wnd_extra;
    out->hInstance = c->instance;
    out->hIcon = c->icon;
    out->hCursor = c->cursor;
    out->hbrBackground = c->brush;
    out->lpszMenuName = nullptr;
    // The caller gets its own pointer back, so no pointer into the class's storage leaves the
    // lock.
    out->lpszClassName = name;
    return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
    Lock lock(mutex());
    Class* c = class_of(hwnd);
    if (!c || !buffer || size <= 0) return 0;
    // One byte is kept for the terminator: "BUTTON" with a size of 5 gives "BUTT" and returns 4.
    // The check above ensures that size - 1 is not negative.
    size_t n = std::min(c->name.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, c->name.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

WORD GetClassWord(HWND hwnd, int index) {
    Lock lock(mutex());
    Class* c = class_of(hwnd);
    if (!c) return 0;
    ULONG_PTR v = 0;
    // Negative indexes name fields, cut here to 16 bits; others are byte offsets into the extra
    // bytes.
    if (index < 0) return class_field(*c, index, v) ? static_cast<WORD>(v) : 0;
    if (!extra_bytes(c->extra, index, 2)) return 0;
    return read_extra<WORD>(c->extra, index);
}

WORD SetClassWord(HWND hwnd, int index, WORD value) {
    Lock lock(mutex());
    Class* c = class_of(hwnd);
    if (!c) return 0;
    ULONG_PTR old = 0;
    if (index < 0) {
        // The old value is read before the write. A field that is unknown or read-only gives 0 and
        // leaves the class as it was.
        if (!class_field(*c, index, old) || !set_class_field(*c, index, value)) return 0;
        return static_cast<WORD>(old);
    }
    if (!extra_bytes(c->extra, index, 2)) return 0;
    WORD prev = read_extra<WORD>(c->extra, index);
    write_extra<WORD>(c->extra, index, value);
    return prev;
}

ULONG_PTR GetClassLongPtrA(HWND hwnd, int index) {
    Lock lock(mutex());
    Class* c = class_of(hwnd);
    if (!c) return 0;
    ULONG_PTR v = 0;
    if (index == GCL_WNDPROC) return reinterpret_cast<ULONG_PTR>(c->proc);
    if (index < 0) return class_field(*c, index, v) ? v : 0;
    // A whole pointer-sized value must fit, which is 8 bytes in a 64-bit process.
    if (!extra_bytes(c->extra, index, sizeof(ULONG_PTR))) return 0;
    return read_extra<ULONG_PTR>(c->extra, index);
}

ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    Lock lock(mutex());
    Class* c = class_of(hwnd);
    if (!c) return 0;
    ULONG_PTR old = 0;
    if (index == GCL_WNDPROC) {
        old = reinterpret_cast<ULONG_PTR>(c->proc);
        c->proc = proc_from_value(value);
        return old;
    }
    if (index < 0) {
        if (!class_field(*c, index, old) || !set_class_field(*c, index, static_cast<ULONG_PTR>(value))) return 0;
        return old;
    }
    if (!extra_bytes(c->extra, index, sizeof(ULONG_PTR))) return 0;
    old = read_extra<ULONG_PTR>(c->extra, index);
    write_extra<ULONG_PTR>(c->extra, index, static_cast<ULONG_PTR>(value));
    return old;
}

DWORD GetClassLongA(HWND hwnd, int index) {
    // A pointer may not fit a DWORD, so the procedure is reported as an id from proc_id.
    if (index == GCL_WNDPROC) {
        Lock lock(mutex());
        Class* c = class_of(hwnd);
        return c ? static_cast<DWORD>(proc_id(c->proc)) : 0;
    }
    if (index >= 0) {
        // This reads 4 bytes itself, because GetClassLongPtrA would demand a pointer-sized space
        // and refuse offset 0 of a class with only 4 extra bytes.
        Lock lock(mutex());
        Class* c = class_of(hwnd);
        if (!c || !extra_bytes(c->extra, index, 4)) return 0;
        return read_extra<DWORD>(c->extra, index);
    }
    // Only negative field indexes get here, and the lock is not held, as GetClassLongPtrA takes
    // it.
    return static_cast<DWORD>(GetClassLongPtrA(hwnd, index));
}

DWORD SetClassLongA(HWND hwnd, int index, LONG value) {
    if (index == GCL_WNDPROC) {
        Lock lock(mutex());
        Class* c = class_of(hwnd);
        if (!c) return 0;
        // The old id must be taken before the procedure is replaced on the next line.
        DWORD old = static_cast<DWORD>(proc_id(c->proc));
        c->proc = proc_from_value(value);
        return old;
    }
    if (index >= 0) {
        Lock lock(mutex());
        Class* c = class_of(hwnd);
        if (!c || !extra_bytes(c->extra, index, 4)) return 0;
        DWORD old = read_extra<DWORD>(c->extra, index);
        write_extra<DWORD>(c->extra, index, static_cast<DWORD>(value));
        return old;
    }
    // The cast to DWORD widens the value without its sign: -1 is passed on as 0xFFFFFFFF.
    return static_cast<DWORD>(SetClassLongPtrA(hwnd, index, static_cast<DWORD>(value)));
}
