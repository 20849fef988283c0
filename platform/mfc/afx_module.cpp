/*
 * Matches application objects to modules by load address. Registration stores the base of the
 * image containing the CWinApp, and lookups compare it with a module's base, falling back to the
 * current application. One list under g_mutex serves all threads.
 */
#include "afx_module.h"

#include "afx_app.h"
#include "modules.h"
#include "task.h"

#include <dlfcn.h>

#include <mutex>
#include <vector>

namespace afx {
namespace {

struct AppEntry {
    const void* base;  // the load address of the module holding the object
    CWinApp* app;
};

std::mutex g_mutex;
// Never freed, so global application objects can still unregister during static destruction.
std::vector<AppEntry>& apps() {
    static auto* v = new std::vector<AppEntry>();
    return *v;
}

const void* base_of(const void* address) {
    Dl_info info{};
    if (!address || ::dladdr(address, &info) == 0) return nullptr;
    return info.dli_fbase;
}

}  // namespace

void register_app(CWinApp* app) {
    // An object outside any loaded image, such as one on the heap, gets a null base: app_of_module
    // cannot find it, but current_app may still return it as the first entry.
    const void* base = base_of(app);
    std::lock_guard lock(g_mutex);
    apps().push_back(AppEntry{base, app});
}

void unregister_app(CWinApp* app) {
    std::lock_guard lock(g_mutex);
    auto& v = apps();
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].app == app) {
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

CWinApp* app_of_module(HINSTANCE module) {
    if (!module) return nullptr;
    const void* base = win::module_base(module);
    if (!base) return nullptr;
    std::lock_guard lock(g_mutex);
    for (const auto& e : apps())
        if (e.base == base) return e.app;
    return nullptr;
}

CWinApp* current_app() {
    if (HTASK task = win::current_task16()) {
        if (CWinApp* app = app_of_module(win::task_info(task).instance)) return app;
    }
    if (CWinApp* app = app_of_module(GetModuleHandleA(nullptr))) return app;
    // Locked only now because app_of_module takes the same non-recursive mutex; locking earlier
    // would deadlock.
    std::lock_guard lock(g_mutex);
    return apps().empty() ? nullptr : apps().front().app;
}

HINSTANCE module_of(const void* address) { return win::module_of_address(address); }

HINSTANCE resource_module(const void* address) {
    if (HINSTANCE m = module_of(address)) return m;
    if (CWinApp* app = current_app()) {
        // An application whose m_hInstance is still 0 falls through to the process's program.
        if (app->m_hInstance) return app->m_hInstance;
    }
    return GetModuleHandleA(nullptr);
}

CWinApp* app_for(const void* address) {
    if (CWinApp* app = app_of_module(module_of(address))) return app;
    return current_app();
}

}  // namespace afx
