#include "modules.h"

#include "debug.h"
#include "dll_exports.h"
#include "last_error.h"
#include "local_memory.h"
#include "dos_files.h"
#include "machine.h"

#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

using DllEntry = BOOL (*)(HINSTANCE, DWORD, LPVOID);

constexpr HMODULE kMainModule = 0x40;
constexpr HMODULE kFirstDll = 0x44;
constexpr HMODULE kStep = 4;
constexpr HMODULE kLastDll = 0x0FFC;

struct Module {
    std::string stem;  // lower-case DLL name without extension: "mpr"
    std::string file;  // the DOS path it was loaded from, empty: the library folders
    void* dl = nullptr;
    const void* base = nullptr;
    unsigned refs = 0;
    const SkExport* exports = nullptr;
    unsigned export_count = 0;
};

std::recursive_mutex g_mutex;

struct ExportTable {
    const void* base;
    const SkExport* table;
    unsigned count;
};
std::mutex g_tables_mutex;
std::vector<ExportTable>& export_tables() {
    static auto* t = new std::vector<ExportTable>();
    return *t;
}
std::vector<Module>& modules() {
    static auto* m = new std::vector<Module>();
    return *m;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

// "C:\WINDOWS\SYSTEM\MPR.DLL" -> "mpr"
std::string stem_of(std::string_view name) {
    size_t slash = name.find_last_of("\\/:");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    return lower(trim(name));
}

// Whether `stem` is named in a comma-separated list of DLL names.
bool listed(std::string_view list, std::string_view stem) {
    size_t pos = 0;
    while (pos <= list.size()) {
        size_t comma = list.find(',', pos);
        if (comma == std::string_view::npos) comma = list.size();
        if (stem_of(list.substr(pos, comma - pos)) == stem) return true;
        pos = comma + 1;
    }
    return false;
}

bool export_hidden(const std::string& stem, std::string_view name) {
    auto list = machine::setting("modules.missing_exports");
    if (!list) return false;
    std::string_view l = *list;
    size_t pos = 0;
    while (pos <= l.size()) {
        size_t comma = l.find(',', pos);
        if (comma == std::string_view::npos) comma = l.size();
        std::string item = trim(l.substr(pos, comma - pos));
        size_t bang = item.find('!');
        if (bang != std::string::npos && stem_of(item.substr(0, bang)) == stem &&
            strcasecmp(trim(item.substr(bang + 1)).c_str(), std::string(name).c_str()) == 0)
            return true;
        pos = comma + 1;
    }
    return false;
}

std::vector<std::string> library_dirs() {
    std::vector<std::string> dirs;
    if (const char* env = std::getenv("SK_LIB_PATH"); env && *env) {
        std::string_view s = env;
        size_t pos = 0;
        while (pos <= s.size()) {
            size_t colon = s.find(':', pos);
            if (colon == std::string_view::npos) colon = s.size();
            if (colon > pos) dirs.emplace_back(s.substr(pos, colon - pos));
            pos = colon + 1;
        }
    }
    dirs.emplace_back(SK_LIB_DIR);
    return dirs;
}

// The file <stem>.so in the library folders, its name matched without regard
// to case; empty when there is none.
std::string find_library(const std::string& stem) {
    std::string want = stem + ".so";
    for (const auto& dir : library_dirs()) {
        DIR* d = ::opendir(dir.c_str());
        if (!d) continue;
        std::string found;
        while (dirent* e = ::readdir(d)) {
            if (strcasecmp(e->d_name, want.c_str()) == 0) {
                found = dir + "/" + e->d_name;
                break;
            }
        }
        ::closedir(d);
        if (!found.empty()) return found;
    }
    return {};
}

bool has_path(std::string_view name) { return name.find_first_of("\\/:") != std::string_view::npos; }

bool regular_file(const std::string& host) {
    struct stat st{};
    return ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool hidden(const std::string& stem) {
    auto missing = machine::setting("modules.missing");
    return missing && listed(*missing, stem);
}

// The machine's system directory, as a host path, with its parts matched
// the way DOS paths are.
std::string system_dir_host() {
    std::string host;
    return dos::map_path("C:\\WINDOWS\\SYSTEM", host) == 0 ? host : std::string();
}

// Where a module of `name` is: a file of the machine the name's path names,
// else (the name a bare name, or a path into the system directory) the
// build's library of its stem, which stands for the suite's DLLs installed
// in C:\WINDOWS\SYSTEM. `dos_file` receives the machine file's DOS path.
std::string locate_module(std::string_view name, const std::string& stem, std::string& dos_file) {
    dos_file.clear();
    if (hidden(stem)) return {};
    if (has_path(name)) {
        std::string host;
        if (dos::map_path(name, host) != 0) return {};
        if (regular_file(host)) {
            dos_file = std::string(name);
            return host;
        }
        size_t slash = host.rfind('/');
        if (slash == std::string::npos || host.substr(0, slash) != system_dir_host()) return {};
    }
    return find_library(stem);
}

// The load address of the object behind a dlopen handle, in the same terms
// as dladdr reports it for any address inside that object.
const void* base_of(void* dl) {
    link_map* lm = nullptr;
    if (::dlinfo(dl, RTLD_DI_LINKMAP, &lm) != 0 || !lm) return nullptr;
    Dl_info info{};
    if (::dladdr(lm->l_ld, &info) == 0) return nullptr;
    return info.dli_fbase;
}

Module* find(HMODULE h) {
    auto& m = modules();
    if (h < kFirstDll || h > kLastDll || (h - kFirstDll) % kStep != 0) return nullptr;
    size_t i = (h - kFirstDll) / kStep;
    if (i >= m.size() || !m[i].dl) return nullptr;
    return &m[i];
}

HMODULE handle_of(size_t index) { return kFirstDll + static_cast<HMODULE>(index) * kStep; }

// A symbol that the object itself defines; dlsym on a handle would also
// search the object's dependencies, whose exports are not this module's.
void* own_symbol(const Module& m, const char* name) {
    void* sym = ::dlsym(m.dl, name);
    if (!sym) return nullptr;
    Dl_info info{};
    if (::dladdr(sym, &info) == 0 || info.dli_fbase != m.base) return nullptr;
    return sym;
}

FARPROC lookup(const Module& m, LPCSTR name);

FARPROC lookup(const Module& m, LPCSTR name) {
    if (IS_INTRESOURCE(name)) {
        auto ordinal = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
        if (ordinal == 0) return nullptr;
        for (unsigned i = 0; i < m.export_count; ++i)
            if (m.exports[i].ordinal == ordinal) return lookup(m, m.exports[i].name);
        return nullptr;
    }
    for (unsigned i = 0; i < m.export_count; ++i) {
        if (strcasecmp(m.exports[i].name, name) != 0) continue;
        // A function address taken inside the DLL may have been bound to a
        // same-named function of an object loaded before it; the DLL's own
        // definition is the export.
        Dl_info info{};
        auto* p = reinterpret_cast<void*>(m.exports[i].proc);
        if (::dladdr(p, &info) != 0 && info.dli_fbase == m.base) return m.exports[i].proc;
        if (void* own = own_symbol(m, m.exports[i].name)) return reinterpret_cast<FARPROC>(own);
        return m.exports[i].proc;
    }
    return reinterpret_cast<FARPROC>(own_symbol(m, name));
}

BOOL call_entry(const Module& m, HMODULE h, DWORD reason, LPVOID reserved) {
    auto entry = reinterpret_cast<DllEntry>(lookup(m, "DllMain"));
    if (!entry) return TRUE;
    return entry(h, reason, reserved);
}

// At exit every DLL still loaded gets its process detach, as Windows gives
// it, before the DLLs' own static objects go (the handler is registered
// after each load, so it runs before the destructors that load registered).
void detach_all_at_exit() {
    std::lock_guard lock(g_mutex);
    auto& m = modules();
    for (size_t i = m.size(); i-- > 0;) {
        if (!m[i].dl || m[i].refs == 0) continue;
        m[i].refs = 0;
        call_entry(m[i], handle_of(i), DLL_PROCESS_DETACH, reinterpret_cast<LPVOID>(1));
    }
}

}  // namespace

namespace {

// Loads the file at `path` as a new module of the stem; the caller holds
// g_mutex. Results below HINSTANCE_ERROR are failures, as LoadLibrary's.
HMODULE load_new(const std::string& stem, const std::string& path, const std::string& dos_file, LPCSTR name) {
    auto& m = modules();
    void* dl = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!dl) {
        const char* why = ::dlerror();
        std::string text = "LoadLibrary(" + std::string(name) + "): " + (why ? why : "cannot load") + "\n";
        OutputDebugStringA(text.c_str());
        SetLastError(ERROR_BAD_FORMAT);
        return ERROR_BAD_FORMAT;
    }
    size_t index = m.size();
    for (size_t i = 0; i < m.size(); ++i)
        if (!m[i].dl) {
            index = i;
            break;
        }
    if (handle_of(index) > kLastDll) {
        ::dlclose(dl);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (index == m.size()) m.emplace_back();
    Module& mod = m[index];
    mod.stem = stem;
    mod.file = dos_file;
    mod.dl = dl;
    mod.base = base_of(dl);
    mod.refs = 1;
    mod.exports = nullptr;
    mod.export_count = 0;
    {
        std::lock_guard tables(g_tables_mutex);
        for (const auto& t : export_tables())
            if (t.base == mod.base) {
                mod.exports = t.table;
                mod.export_count = t.count;
            }
    }
    HMODULE h = handle_of(index);
    if (!call_entry(mod, h, DLL_PROCESS_ATTACH, nullptr)) {
        // Windows tells a DLL that refused its attach that it is detached
        // again, then unloads it.
        call_entry(m[index], h, DLL_PROCESS_DETACH, nullptr);
        ::dlclose(m[index].dl);
        m[index] = Module{};
        SetLastError(ERROR_DLL_INIT_FAILED);
        return 0;
    }
    std::atexit(detach_all_at_exit);
    return h;
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR_FILE_NOT_FOUND;
    }
    std::string stem = stem_of(name);
    std::lock_guard lock(g_mutex);
    auto& m = modules();
    for (size_t i = 0; i < m.size(); ++i) {
        if (m[i].dl && m[i].stem == stem) {
            ++m[i].refs;
            return handle_of(i);
        }
    }
    std::string dos_file;
    std::string path = locate_module(name, stem, dos_file);
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return ERROR_FILE_NOT_FOUND;
    }
    return load_new(stem, path, dos_file, name);
}

HINSTANCE win::load_program_module(std::string_view name, HINSTANCE* previous) {
    if (previous) *previous = 0;
    std::string stem = stem_of(name);
    if (stem.empty()) return ERROR_FILE_NOT_FOUND;
    std::lock_guard lock(g_mutex);
    auto& m = modules();
    HINSTANCE first = 0;
    for (size_t i = 0; i < m.size() && !first; ++i)
        if (m[i].dl && m[i].stem == stem) first = handle_of(i);
    std::string dos_file;
    std::string path = locate_module(stem, stem, dos_file);
    if (path.empty()) return ERROR_FILE_NOT_FOUND;
    std::string shown(name);
    if (!first) return load_new(stem, path, dos_file, shown.c_str());
    // A later instance: a private copy of the file, so that its data is its
    // own while the libraries it uses stay the ones already loaded.
    char dir[] = "/tmp/sk-instance-XXXXXX";
    if (!::mkdtemp(dir)) return ERROR_BAD_FORMAT;
    std::string copy = std::string(dir) + "/" + stem + ".so";
    std::error_code ec;
    std::filesystem::copy_file(path, copy, ec);
    HMODULE h = ec ? static_cast<HMODULE>(ERROR_BAD_FORMAT) : load_new(stem, copy, dos_file, shown.c_str());
    std::filesystem::remove_all(dir, ec);
    if (h >= HINSTANCE_ERROR && previous) *previous = first;
    return h;
}

BOOL FreeLibrary(HMODULE h) {
    std::lock_guard lock(g_mutex);
    Module* mod = find(h);
    if (!mod || mod->refs == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--mod->refs > 0) return TRUE;
    call_entry(*mod, h, DLL_PROCESS_DETACH, nullptr);
    // Its data segment goes with it, and with that its local heap.
    win::drop_local_heap(mod->base);
    size_t index = (h - kFirstDll) / kStep;
    ::dlclose(modules()[index].dl);
    modules()[index] = Module{};
    return TRUE;
}

FARPROC GetProcAddress(HMODULE h, LPCSTR name) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard lock(g_mutex);
    Module* mod = find(h);
    if (!mod) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!IS_INTRESOURCE(name) && export_hidden(mod->stem, name)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    FARPROC p = lookup(*mod, name);
    if (!p) SetLastError(ERROR_PROC_NOT_FOUND);
    return p;
}

HMODULE win::attach_linked_dll(LPCSTR name) {
    const std::string path = module_library(name);
    if (path.empty()) return 0;
    void* mapped = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!mapped) return 0;
    ::dlclose(mapped);
    // Mapped: LoadLibrary finds the same library and runs its attach.
    const HMODULE h = LoadLibraryA(name);
    return h < HINSTANCE_ERROR ? 0 : h;
}

HMODULE GetModuleHandleA(LPCSTR name) {
    if (!name) return kMainModule;
    std::string stem = stem_of(name);
    std::lock_guard lock(g_mutex);
    auto& m = modules();
    for (size_t i = 0; i < m.size(); ++i)
        if (m[i].dl && m[i].stem == stem) return handle_of(i);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
}

const void* win::module_base(HMODULE h) {
    if (h == kMainModule || h == 0) {
        static const void* main_base = [] {
            void* self = ::dlopen(nullptr, RTLD_NOW);
            const void* b = self ? base_of(self) : nullptr;
            return b;
        }();
        return main_base;
    }
    std::lock_guard lock(g_mutex);
    Module* mod = find(h);
    return mod ? mod->base : nullptr;
}

void win::register_exports(const SkExport* table, unsigned count) {
    Dl_info info{};
    if (::dladdr(table, &info) == 0) return;
    std::lock_guard lock(g_tables_mutex);
    export_tables().push_back(ExportTable{info.dli_fbase, table, count});
}

void win::unregister_exports(const SkExport* table) {
    std::lock_guard lock(g_tables_mutex);
    auto& t = export_tables();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].table == table) {
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

namespace {

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A program's module holds its entry; a DLL's does not.
bool is_program(const Module& m) { return lookup(m, "WinMain") != nullptr; }

std::string main_stem() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? stem_of(std::string_view(buf, static_cast<size_t>(n))) : std::string("program");
}

}  // namespace

std::string win::module_file_name(HMODULE h) {
    if (h == kMainModule || h == 0) return "C:\\WINDOWS\\SYSTEM\\" + upper(main_stem()) + ".EXE";
    std::lock_guard lock(g_mutex);
    Module* mod = find(h);
    if (!mod) return {};
    if (!mod->file.empty()) return upper(mod->file);
    return "C:\\WINDOWS\\SYSTEM\\" + upper(mod->stem) + (is_program(*mod) ? ".EXE" : ".DLL");
}

std::string win::module_library(std::string_view name) {
    std::string dos_file;
    return locate_module(name, stem_of(name), dos_file);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    std::string name = win::module_file_name(module);
    if (name.empty()) {
        buffer[0] = '\0';
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    size_t n = name.size() < size - 1 ? name.size() : size - 1;
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

int GetModuleUsage(HINSTANCE h) {
    if (h == kMainModule) return 1;
    std::lock_guard lock(g_mutex);
    Module* mod = find(h);
    return mod ? static_cast<int>(mod->refs) : 0;
}

HMODULE win::module_of_address(const void* address) {
    Dl_info info{};
    if (!address || ::dladdr(address, &info) == 0) return 0;
    if (info.dli_fbase == module_base(kMainModule)) return kMainModule;
    std::lock_guard lock(g_mutex);
    auto& m = modules();
    for (size_t i = 0; i < m.size(); ++i)
        if (m[i].dl && m[i].base == info.dli_fbase) return handle_of(i);
    return 0;
}

std::string win::module_name(HINSTANCE h) {
    if (h == kMainModule || h == 0) return "";
    std::lock_guard lock(g_mutex);
    Module* mod = find(h);
    return mod ? mod->stem : std::string();
}

HINSTANCE win::other_instance(HINSTANCE h) {
    std::lock_guard lock(g_mutex);
    Module* mod = find(h);
    if (!mod) return 0;
    auto& m = modules();
    for (size_t i = 0; i < m.size(); ++i)
        if (m[i].dl && handle_of(i) != h && m[i].stem == mod->stem) return handle_of(i);
    return 0;
}

const void* win::rebase_address(const void* address, HINSTANCE from, HINSTANCE to) {
    if (from == to || !address) return address;
    const void* bf = module_base(from);
    const void* bt = module_base(to);
    Dl_info info{};
    if (!bf || !bt || ::dladdr(address, &info) == 0 || info.dli_fbase != bf) return address;
    return static_cast<const char*>(bt) + (static_cast<const char*>(address) - static_cast<const char*>(bf));
}
