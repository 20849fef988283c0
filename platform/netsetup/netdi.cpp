/*
 * Keeps a locked table of network components and passes messages between setup and the library
 * behind each one. Opening loads the library, enters the component in the table and sends
 * NDI_CREATE; closing sends NDI_DESTROY, then removes the entry and frees the library. In between,
 * the library calls the exported functions with its handle to keep a pointer, ask for a restart or
 * leave a message to setup. Both sides meet in the same table entry, so the entry has to exist
 * whenever the library's procedure may call back, and the lock must be free at that time.
 */
#include "netdi.h"

#include "dll_exports.h"
#include "modules.h"

#include <map>
#include <mutex>

namespace {

struct Component {
    // One load reference held by the entry, given back when the component is closed or its
    // creation fails.
    HMODULE library = 0;
    NDIPROC proc = nullptr;
    std::string title;
    LPVOID data = nullptr;
    bool has_data = false;
    // The restart flags of all requests so far, combined.
    DWORD restart = 0;
    std::vector<UINT> defaulted;
};

struct Table {
    std::mutex mutex;
    std::map<HNDI, Component> components;
    // Starts at 1 because 0 is what open_component returns for failure.
    HNDI next = 1;
};

Table& table() {
    // Allocated once and not destroyed, so a library that calls back during program exit still
    // finds it.
    static auto* t = new Table();
    return *t;
}

// Runs `f` on the component under the table's lock; false when there is
// none. The lock is never held while the component's own code runs.
template <class F>
bool with_component(HNDI h, F f) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.components.find(h);
    if (it == t.components.end()) return false;
    f(it->second);
    return true;
}

// Copies the pointer out so that the caller can run the procedure after the lock is released; null
// for an unknown component.
NDIPROC proc_of(HNDI h) {
    NDIPROC p = nullptr;
    with_component(h, [&](Component& c) { p = c.proc; });
    return p;
}

}  // namespace

extern "C" {

LRESULT WINAPI NdiDefaultProc(UINT message, HNDI component, WPARAM, LPARAM) {
    if (!with_component(component, [&](Component& c) { c.defaulted.push_back(message); })) return kNdiBadComponent;
    return 0;
}

RETERR WINAPI NdiGetPrivateData(HNDI component, LPVOID* data) {
    // Cleared first, so the caller sees null on either error. With a null `data` the call just
    // reports whether a pointer is kept.
    if (data) *data = nullptr;
    RETERR rc = 0;
    if (!with_component(component, [&](Component& c) {
            if (!c.has_data) rc = kNdiNoPrivateData;
            else if (data) *data = c.data;
        }))
        return kNdiBadComponent;
    return rc;
}

RETERR WINAPI NdiSetPrivateData(HNDI component, LPVOID data) {
    if (!with_component(component, [&](Component& c) {
            c.data = data;
            // Storing null counts as removing the pointer: the next NdiGetPrivateData answers
            // kNdiNoPrivateData.
            c.has_data = data != nullptr;
        }))
        return kNdiBadComponent;
    return 0;
}

RETERR WINAPI NdiRequestRestart(HNDI component, DWORD, DWORD how) {
    if (!with_component(component, [&](Component& c) { c.restart |= how; })) return kNdiBadComponent;
    return 0;
}
}

SK_EXPORT_TABLE(
    SK_EXPORT(NdiDefaultProc, 14),
    SK_EXPORT(NdiGetPrivateData, 29),
    SK_EXPORT(NdiSetPrivateData, 30),
    SK_EXPORT(NdiRequestRestart, 73))

namespace netdi {

HNDI open_component(const std::string& dll, const std::string& proc, const std::string& title, LRESULT* result) {
    if (result) *result = 0;
    HMODULE lib = LoadLibraryA(dll.c_str());
    // A value below HINSTANCE_ERROR is an error code and not a module, so there is nothing to
    // free.
    if (lib < HINSTANCE_ERROR) {
        if (result) *result = static_cast<LRESULT>(lib);
        return 0;
    }
    auto p = reinterpret_cast<NDIPROC>(GetProcAddress(lib, proc.c_str()));
    if (!p) {
        FreeLibrary(lib);
        if (result) *result = ERROR_PROC_NOT_FOUND;
        return 0;
    }
    HNDI h = 0;
    {
        // Entered before NDI_CREATE is sent, because the library may already store its private
        // data under this handle while handling it.
        Table& t = table();
        std::lock_guard lock(t.mutex);
        h = t.next++;
        Component& c = t.components[h];
        c.library = lib;
        c.proc = p;
        c.title = title;
    }
    // Called outside the lock: the mutex is not recursive, and a callback into the exports would
    // lock it again.
    LRESULT rc = p(NDI_CREATE, h, 0, 0);
    if (result) *result = rc;
    if (rc != 0) {
        {
            // A refused creation is undone without NDI_DESTROY; the entry goes first, then the
            // library.
            Table& t = table();
            std::lock_guard lock(t.mutex);
            t.components.erase(h);
        }
        FreeLibrary(lib);
        return 0;
    }
    return h;
}

void close_component(HNDI component) {
    NDIPROC p = proc_of(component);
    if (!p) return;
    // Sent while the entry is still there, so the library can fetch its private data to release
    // it.
    p(NDI_DESTROY, component, 0, 0);
    HMODULE lib = 0;
    {
        Table& t = table();
        std::lock_guard lock(t.mutex);
        auto it = t.components.find(component);
        // Looked up afresh, as the entry may have gone while the procedure ran; returning here
        // avoids freeing the library twice.
        if (it == t.components.end()) return;
        lib = it->second.library;
        t.components.erase(it);
    }
    FreeLibrary(lib);
}

LRESULT send(HNDI component, UINT message, WPARAM wp, LPARAM lp) {
    NDIPROC p = proc_of(component);
    if (!p) return kNdiBadComponent;
    return p(message, component, wp, lp);
}

namespace {

struct Collected {
    std::vector<HPROPSHEETPAGE> pages;
    bool first_seen = false;
    bool out_of_order = false;
};

// Called by the library for each page during NDI_ADDPROPPAGES; `param` brings back the Collected
// on show_properties's stack.
BOOL CALLBACK add_page(LPCPROPSHEETPAGEA page, LPARAM param, BOOL first) {
    auto* c = reinterpret_cast<Collected*>(param);
    // The first page a component hands over says so, and only that one.
    if (static_cast<bool>(first) == c->first_seen) c->out_of_order = true;
    c->first_seen = true;
    HPROPSHEETPAGE h = CreatePropertySheetPageA(page);
    if (!h) return FALSE;
    c->pages.push_back(h);
    return TRUE;
}

}  // namespace

INT_PTR show_properties(HNDI component, HWND owner) {
    std::string title;
    // Copied under the lock, as the sheet's caption points into this string for as long as the
    // sheet runs.
    if (!with_component(component, [&](Component& c) { title = c.title; })) return -1;
    if (!send(component, NDI_HASPROPPAGES)) return -1;
    Collected collected;
    NDIADDPROPPAGES request{add_page, reinterpret_cast<LPARAM>(&collected)};
    LRESULT rc = send(component, NDI_ADDPROPPAGES, 0, reinterpret_cast<LPARAM>(&request));
    if (rc != 0 || collected.pages.empty() || collected.out_of_order) {
        // PropertySheetA takes over the pages it is given; on this path it is not called, so they
        // are destroyed here.
        for (HPROPSHEETPAGE h : collected.pages) DestroyPropertySheetPage(h);
        return -1;
    }
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPTITLE;
    header.hwndParent = owner;
    header.pszCaption = title.c_str();
    header.nPages = static_cast<UINT>(collected.pages.size());
    header.phpage = collected.pages.data();
    return PropertySheetA(&header);
}

LRESULT install(HNDI component) { return send(component, NDI_INSTALL, 0, 0); }

// Gives 0 for an unknown component too, so it has to be asked before close_component.
DWORD restart_requested(HNDI component) {
    DWORD how = 0;
    with_component(component, [&](Component& c) { how = c.restart; });
    return how;
}

std::vector<UINT> defaulted(HNDI component) {
    std::vector<UINT> out;
    with_component(component, [&](Component& c) { out = c.defaulted; });
    return out;
}

}  // namespace netdi
