// pcnetcpl: the Network control panel of the stand-in PC, for the NFS
// client's component: it loads the client's setup library (SKNPNDI.DLL),
// shows its property sheet, installs the settings on OK and says when the
// PC must be restarted (the driver stand-in reads them when it loads).
//
//   pcnetcpl                  the sheet, on the X display (or driven by the
//                             UI script SK_UI_SCRIPT names)
//   pcnetcpl pictures DIR     one PNG of each page, with the default
//                             settings (on a scratch machine of its own)
//
// Without a display and without a script there is nobody to show the
// sheet to: it says so and ends with status 2. Status 1: the library could
// not be loaded, gave no pages, or the settings could not be saved.
#include "display.h"
#include "netdi.h"
#include "ui_driver.h"
#include "window.h"
#include "winsys.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

constexpr const char* kLibrary = "SKNPNDI.DLL";
constexpr const char* kProc = "SKERRYNDIPROC";
constexpr const char* kTitle = "Skerryvane 95";
constexpr const char* kClass = "SkNetworkPanel";
constexpr UINT kShow = WM_USER + 1;

HNDI g_component = 0;
INT_PTR g_result = -1;

// The panel's own window: hidden, the sheet's owner; the sheet runs from
// its procedure so that a UI script run on this thread meets it.
LRESULT CALLBACK panel_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kShow) {
        g_result = netdi::show_properties(g_component, hwnd);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

HWND make_panel() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = panel_proc;
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);
    return CreateWindowA(kClass, "Network", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
}

bool open_component() {
    LRESULT rc = 0;
    g_component = netdi::open_component(kLibrary, kProc, kTitle, &rc);
    if (g_component) return true;
    std::fprintf(stderr, "pcnetcpl: the client's setup library %s could not be started (error %ld)\n", kLibrary,
                 static_cast<long>(rc));
    return false;
}

struct Page {
    const char* title;
    const char* file;
};
constexpr Page kPages[] = {{"Servers Group", "servers-group.png"}, {"General", "general.png"},
                           {"Security", "security.png"},          {"Caching", "caching.png"},
                           {"Tuning", "tuning.png"},              {"Printing", "printing.png"}};

int pictures(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "pcnetcpl: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    // A scratch machine with an empty registry: the pages show the defaults.
    std::string scratch = (std::filesystem::temp_directory_path() / "pcnetcpl-XXXXXX").string();
    if (!::mkdtemp(scratch.data())) {
        std::perror("pcnetcpl: scratch machine");
        return 1;
    }
    ::setenv("PC_ROOT", scratch.c_str(), 1);
    ::setenv("PC_DISPLAY", "none", 1);
    int status = 1;
    if (open_component()) {
        HWND panel = make_panel();
        const std::string sheet = "title=\"" + std::string(kTitle) + " Properties\"";
        std::string script = "timeout 5000\nwait-for " + sheet + " shown\n";
        for (const Page& p : kPages) {
            std::string shot = std::filesystem::absolute(dir / p.file).string();
            script += "click " + sheet + "/class=SkSheetTab,title=\"" + p.title + "\"\n";
            script += "shot " + sheet + " \"" + shot + "\"\n";
        }
        script += "click " + sheet + "/id=2\nwait-for " + sheet + " gone\n";
        PostMessageA(panel, kShow, 0, 0);
        const win::UiResult r = win::ui_run(script);
        if (!r.ok) std::fprintf(stderr, "pcnetcpl: %s\n", r.error.c_str());
        else status = 0;
        DestroyWindow(panel);
        netdi::close_component(g_component);
    }
    std::filesystem::remove_all(scratch, ec);
    if (status == 0) std::printf("pcnetcpl: six pictures in %s\n", dir.c_str());
    return status;
}

// Whether a person or a script can meet the sheet: a script, or a display
// that answers (tried with the panel's window).
bool someone_to_show(HWND panel) {
    if (const char* s = std::getenv("SK_UI_SCRIPT"); s && *s) return true;
    if (!display::wanted()) {
        std::fprintf(stderr,
                     "pcnetcpl: there is no display to show the Network properties on; run it on an X desktop "
                     "(DISPLAY, or PC_DISPLAY=x11), or give a UI script in SK_UI_SCRIPT\n");
        return false;
    }
    HDC dc = GetDC(panel);
    ReleaseDC(panel, dc);
    if (display::running()) return true;
    std::fprintf(stderr, "pcnetcpl: the X display does not answer; nothing shown\n");
    return false;
}

int properties() {
    HWND panel = make_panel();
    if (!someone_to_show(panel)) return 2;
    if (!open_component()) return 1;
    win::ui_start_from_environment();
    PostMessageA(panel, kShow, 0, 0);
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    int status = 0;
    if (g_result < 0) {
        std::fprintf(stderr, "pcnetcpl: %s gave no property pages\n", kLibrary);
        status = 1;
    } else if (g_result > 0) {
        const LRESULT rc = netdi::install(g_component);
        if (rc != 0) {
            std::fprintf(stderr, "pcnetcpl: the settings could not be saved (error %ld)\n", static_cast<long>(rc));
            status = 1;
        } else if (netdi::restart_requested(g_component) & kNdiRestartSystem) {
            std::printf("pcnetcpl: settings saved; restart the PC (pcdrv stop, pcdrv start) for them to take effect\n");
        } else {
            std::printf("pcnetcpl: settings saved\n");
        }
    }
    netdi::close_component(g_component);
    DestroyWindow(panel);
    return win::ui_finish() ? status : 70;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "pictures") return pictures(argv[2]);
    if (argc != 1) {
        std::fprintf(stderr, "usage: pcnetcpl\n       pcnetcpl pictures DIR\n");
        return 2;
    }
    return properties();
}
