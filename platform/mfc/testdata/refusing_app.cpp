// A DLL on the framework whose application object refuses to start: its
// load must fail, and its ExitInstance still runs at the detach.
#include "afx_app.h"
#include "afx_dll_main.h"
#include "debug.h"
#include "dll_exports.h"
#include "module_bits.h"

SK_MODULE_BITS(16)

namespace {

class CRefusingApp : public CWinApp {
public:
    CRefusingApp() : CWinApp("Refusing") {}
    BOOL InitInstance() override {
        OutputDebugStringA("refusing InitInstance\n");
        return FALSE;
    }
    int ExitInstance() override {
        OutputDebugStringA("refusing ExitInstance\n");
        return CWinApp::ExitInstance();
    }
} theApp;

}  // namespace

SK_EXPORT_TABLE(SK_EXPORT(DllMain, 0))
