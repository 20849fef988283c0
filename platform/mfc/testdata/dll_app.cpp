// A DLL on the framework with an application object of its own: its code
// finds its own application, instance and strings, and takes a CString by
// value from a caller built apart from it.
#include "afx_app.h"
#include "afx_dialog.h"
#include "afx_dll_main.h"
#include "afx_string.h"
#include "debug.h"
#include "dll_exports.h"
#include "module_bits.h"

SK_MODULE_BITS(16)

namespace {

class CDllApp : public CWinApp {
public:
    BOOL InitInstance() override {
        SetDialogBkColor();
        OutputDebugStringA("dll InitInstance\n");
        return TRUE;
    }
} theApp;

}  // namespace

extern "C" HINSTANCE DLLAPP_INSTANCE() { return AfxGetInstanceHandle(); }
extern "C" CWinApp* DLLAPP_APP() { return AfxGetApp(); }
extern "C" LPCSTR DLLAPP_TITLE() { return AfxGetAppName(); }
extern "C" int DLLAPP_BOX() { return AfxMessageBox(101, MB_OKCANCEL); }

// A dialog class of the DLL's: its template is the DLL's.
class CDllDialog : public CDialog {
public:
    CDllDialog() : CDialog(200) {}
    afx_msg void OnNothing() {}
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDllDialog, CDialog)
    ON_COMMAND(999, OnNothing)
END_MESSAGE_MAP()

extern "C" HINSTANCE DLLAPP_DIALOG_MODULE() {
    CDllDialog dlg;
    return dlg.GetResourceModule();
}

// The user name arrives as a CString passed by value, as the mail
// library's configuration entry takes it.
extern "C" int DLLAPP_TAKE(CString name) {
    CString line = "took " + name + "\n";
    OutputDebugStringA(line);
    return name.GetLength();
}

SK_EXPORT_TABLE(SK_EXPORT(DllMain, 0), SK_EXPORT(DLLAPP_INSTANCE, 2), SK_EXPORT(DLLAPP_APP, 3),
                SK_EXPORT(DLLAPP_TITLE, 4), SK_EXPORT(DLLAPP_BOX, 5), SK_EXPORT(DLLAPP_TAKE, 6), SK_EXPORT(DLLAPP_DIALOG_MODULE, 7))
