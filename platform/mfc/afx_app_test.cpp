/*
 * Checks that code in a DLL and code in the program each find their own application object. Two
 * tests load DLLs built on the framework: one must fail to load, the other exports functions whose
 * answers are compared with those of the same framework calls made here. What ran inside a DLL is
 * read from debug.log on a temporary machine. The last test fills a local application object
 * through InitModule and checks the names it derives.
 */
#include "afx_app.h"

#include "last_error.h"
#include "message_box.h"
#include "modules.h"
#include "temp_machine.h"
#include "window.h"

#include <gtest/gtest.h>

namespace {

CWinApp theApp("Framework Test");

template <class F>
F entry(HMODULE h, const char* name) {
    return reinterpret_cast<F>(GetProcAddress(h, name));
}

TEST(DllApplication, OneThatRefusesToStartFailsTheLoadAndStillEnds) {
    machine::TempMachine m;
    HMODULE h = LoadLibraryA("MFCREFUSE.DLL");
    // A failed load may answer a small nonzero code, so the handle is compared with
    // HINSTANCE_ERROR and not tested for zero.
    EXPECT_LT(h, HINSTANCE_ERROR);
    EXPECT_EQ(GetLastError(), ERROR_DLL_INIT_FAILED);
    EXPECT_EQ(GetModuleHandleA("mfcrefuse.dll"), 0u) << "the DLL is unloaded again";
    // ExitInstance runs even after InitInstance has refused, so it must cope with a start that was
    // never completed.
    EXPECT_EQ(m.read("debug.log"), "refusing InitInstance\nrefusing ExitInstance\n");
}

TEST(DllApplication, ItsCodeFindsItsOwnApplicationInstanceAndStrings) {
    machine::TempMachine m;
    HMODULE h = LoadLibraryA("MFCDLL.DLL");
    ASSERT_GE(h, HINSTANCE_ERROR);
    EXPECT_EQ(entry<HINSTANCE (*)()>(h, "DLLAPP_INSTANCE")(), h);
    CWinApp* dll_app = entry<CWinApp* (*)()>(h, "DLLAPP_APP")();
    ASSERT_NE(dll_app, nullptr);
    EXPECT_NE(dll_app, &theApp);
    EXPECT_EQ(AfxGetApp(), &theApp) << "the program's code finds the program's application";
    EXPECT_TRUE(dll_app->IsDllApp());
    EXPECT_NE(dll_app->m_hDlgBkBrush, 0u) << "its InitInstance ran";
    EXPECT_STREQ(entry<LPCSTR (*)()>(h, "DLLAPP_TITLE")(), "Mail Configuration");
    EXPECT_EQ(entry<HINSTANCE (*)()>(h, "DLLAPP_DIALOG_MODULE")(), h) << "a dialog class of the DLL takes its templates";
    EXPECT_STREQ(AfxGetAppName(), "Framework Test");

    // The scripted answer must be in place before the DLL opens its box, which then returns
    // IDCANCEL without a user.
    win::msgbox_script_install({IDCANCEL});
    EXPECT_EQ(entry<int (*)()>(h, "DLLAPP_BOX")(), IDCANCEL);
    auto boxes = win::msgbox_journal();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Mail Configuration");
    EXPECT_EQ(boxes[0].text, "Only the DLL has this text.");
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OKCANCEL | MB_ICONEXCLAMATION))
        << "a box without an icon of its own gets the framework's";
    win::msgbox_script_remove();

    CString name("Ann Other");
    // The string crosses the module border by value; 9 is the length of "Ann Other".
    EXPECT_EQ(entry<int (*)(CString)>(h, "DLLAPP_TAKE")(name), 9);
    EXPECT_STREQ(name, "Ann Other") << "the caller's string is its own";
    EXPECT_NE(m.read("debug.log").find("took Ann Other\n"), std::string::npos);
    EXPECT_TRUE(FreeLibrary(h));
}

TEST(Application, ItsModuleGivesItsNames) {
    CWinApp app;
    app.InitModule(GetModuleHandleA(nullptr), 0, const_cast<LPSTR>("/x"), SW_SHOWNORMAL, FALSE);
    EXPECT_STREQ(app.m_lpCmdLine, "/x");
    EXPECT_EQ(app.m_nCmdShow, SW_SHOWNORMAL);
    std::string exe = app.m_pszExeName;
    EXPECT_FALSE(exe.empty());
    EXPECT_STREQ(app.m_pszAppName, app.m_pszExeName) << "without a name or title string: the module's name";
    EXPECT_EQ(std::string(app.m_pszProfileName), exe + ".INI");
    std::string help = app.m_pszHelpFilePath;
    EXPECT_EQ(help.substr(help.size() - 4), ".HLP");
}

}  // namespace
