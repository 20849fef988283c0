/*
 * Runs an application object from start to exit and answers the global calls that look it up. The
 * constructor registers the object, so it must exist before AfxWinMain searches for it by module;
 * InitModule then fills in names and paths, and InitInstance decides whether Run is entered. Run
 * alternates idle work with PumpMessage, and the two share m_msgCur, which also supplies the exit
 * code. The global Afx lookups pass on their caller's return address, so that the application or
 * resource module is chosen for the calling code.
 */
#include "afx_app.h"

#include "afx_doc_template.h"
#include "afx_handle_map.h"
#include "afx_ids.h"
#include "afx_module.h"
#include "afx_wnd.h"
#include "afx_wnd_internal.h"
#include "modules.h"
#include "profiles.h"
#include "system_metrics.h"

#include <cstdio>

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCSTR app_name) {
    if (app_name) {
        m_strAppName = app_name;
        // Points into m_strAppName's own buffer, so the string must not change afterwards without
        // setting the pointer again.
        m_pszAppName = m_strAppName;
    }
    afx::register_app(this);
}

CWinApp::~CWinApp() {
    afx::unregister_app(this);
    if (m_hDlgBkBrush) ::DeleteObject(m_hDlgBkBrush);
}

// Derives the names from the module's path: C:\APPS\DEMO.EXE gives the name DEMO, the help file
// C:\APPS\DEMO.HLP and the profile DEMO.INI. It has to run before InitInstance, which may use
// them.
void CWinApp::InitModule(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show, BOOL dll) {
    m_bDll = dll;
    m_hInstance = instance;
    m_hPrevInstance = previous;
    m_strCmdLine = command_line ? command_line : "";
    m_lpCmdLine = const_cast<LPSTR>(static_cast<LPCSTR>(m_strCmdLine));
    m_nCmdShow = show;
    char path[260] = {0};
    ::GetModuleFileNameA(instance, path, sizeof path);
    CString full(path);
    int slash = full.ReverseFind('\\');
    // Without a backslash slash is -1, so Mid(0) takes the whole string.
    CString file = full.Mid(slash + 1);
    int dot = file.ReverseFind('.');
    m_strExeName = dot >= 0 ? file.Left(dot) : file;
    m_pszExeName = m_strExeName;
    int full_dot = full.ReverseFind('.');
    // A dot counts as an extension only after the last backslash: C:\MY.DIR\TOOL becomes
    // C:\MY.DIR\TOOL.HLP, not C:\MY.HLP.
    m_strHelpPath = (full_dot > slash ? full.Left(full_dot) : full) + ".HLP";
    m_pszHelpFilePath = m_strHelpPath;
    // The name has no directory, and Windows looks for such a private profile in its own
    // directory.
    m_strProfile = m_strExeName + ".INI";
    m_pszProfileName = m_strProfile;
    // A name given to the constructor wins; then comes the title string of the module's resources,
    // and last the file name.
    if (!m_pszAppName) {
        if (!m_strAppName.LoadString(instance, AFX_IDS_APP_TITLE)) m_strAppName = m_strExeName;
        m_pszAppName = m_strAppName;
    }
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }
// After WM_QUIT the last message's wParam is the code given to PostQuitMessage.
int CWinApp::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

BOOL CWinApp::PreTranslateMessage(MSG* msg) {
    // The window the message is for, then each parent up to the main
    // window, may take it (a frame's accelerators).
    for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
        if (CWnd* w = CWnd::FromHandlePermanent(h); w && w->PreTranslateMessage(msg)) return TRUE;
        // The main window has just had its turn in the line above, so the walk ends here and it is
        // not asked twice.
        if (m_pMainWnd && h == m_pMainWnd->m_hWnd) return FALSE;
    }
    // Gives the main window a chance at messages whose walk did not meet it, such as a thread
    // message, whose hwnd is null.
    if (m_pMainWnd && m_pMainWnd->m_hWnd && msg->hwnd != m_pMainWnd->m_hWnd &&
        !::IsChild(m_pMainWnd->m_hWnd, msg->hwnd) && m_pMainWnd->PreTranslateMessage(msg))
        return TRUE;
    return FALSE;
}

BOOL CWinApp::PumpMessage() {
    // GetMessageA returns 0 for WM_QUIT, which stays in m_msgCur for ExitInstance to read.
    if (!::GetMessageA(&m_msgCur, 0, 0, 0)) return FALSE;
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

// Tells Run whether a message should start a new round of idle work. Paints and caret blinks would
// restart it over and over for nothing, and a mouse move counts only when the position differs
// from the last one seen, since Windows also sends moves without motion.
BOOL CWinApp::IsIdleMessage(MSG* msg) {
    static thread_local POINT last{-1, -1};
    if (msg->message == WM_PAINT || msg->message == 0x0118 /* the system's caret timer */) return FALSE;
    if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) {
        if (msg->pt.x == last.x && msg->pt.y == last.y) return FALSE;
        last = msg->pt;
    }
    return TRUE;
}

int CWinApp::Run() {
    BOOL idle = TRUE;
    LONG count = 0;
    for (;;) {
        MSG peek;
        // Peeking leaves the message in the queue for PumpMessage. With the OnIdle below, an empty
        // queue gives count 0, then count 1, which returns FALSE; GetMessageA then blocks until
        // something arrives.
        while (idle && !::PeekMessageA(&peek, 0, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(count++)) idle = FALSE;
        }
        if (!PumpMessage()) return ExitInstance();
        if (IsIdleMessage(&m_msgCur)) {
            idle = TRUE;
            count = 0;
        }
    }
}

BOOL CWinApp::OnIdle(LONG count) {
    if (count <= 0) {
        // Tool bars, status bars and frame titles follow the state of the
        // commands and documents.
        CWnd* main = m_pMainWnd;
        if (main && main->m_hWnd && ::IsWindowVisible(main->m_hWnd)) {
            // The descendants do not include the main window itself, so it gets the message by a
            // call of its own.
            afx::call_window_proc(main, main->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
            main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
        }
        return TRUE;
    }
    // Code must not keep a temporary object beyond the message in which it got it, because this
    // second idle pass deletes them.
    if (count == 1) afx::delete_temporaries();
    return FALSE;
}

int CWinApp::DoMessageBox(LPCSTR text, UINT type, UINT) {
    // An icon chosen by the caller is kept. Otherwise OK boxes get the exclamation mark and Yes/No
    // boxes the question mark; other kinds, such as Retry/Cancel, get none.
    if ((type & MB_ICONMASK) == 0) {
        switch (type & MB_TYPEMASK) {
            case MB_OK:
            case MB_OKCANCEL: type |= MB_ICONEXCLAMATION; break;
            case MB_YESNO:
            case MB_YESNOCANCEL: type |= MB_ICONQUESTION; break;
            default: break;
        }
    }
    // Owned by the window the user works in: a dialog over the main window
    // when one is up, so that closing the box leaves that dialog modal.
    HWND owner = ::GetActiveWindow();
    if (!owner || !::IsWindowEnabled(owner)) owner = m_pMainWnd ? m_pMainWnd->m_hWnd : 0;
    return ::MessageBoxA(owner, text, m_pszAppName ? m_pszAppName : "", type);
}

void CWinApp::SetDialogBkColor(COLORREF background, COLORREF text) {
    // The application owns this brush: a replaced one is freed here and the last one in the
    // destructor.
    if (m_hDlgBkBrush) ::DeleteObject(m_hDlgBkBrush);
    m_hDlgBkBrush = ::CreateSolidBrush(background);
    m_crDlgTextColor = text;
}

HICON CWinApp::LoadIcon(UINT id) const {
    return ::LoadIconA(m_hInstance, MAKEINTRESOURCEA(static_cast<WORD>(id)));
}
HCURSOR CWinApp::LoadCursor(UINT id) const {
    return ::LoadCursorA(m_hInstance, MAKEINTRESOURCEA(static_cast<WORD>(id)));
}
HCURSOR CWinApp::LoadStandardCursor(LPCSTR name) const { return ::LoadCursorA(0, name); }
HICON CWinApp::LoadStandardIcon(LPCSTR name) const { return ::LoadIconA(0, name); }

void CWinApp::WinHelp(DWORD data, UINT command) {
    ::WinHelpA(m_pMainWnd ? m_pMainWnd->m_hWnd : 0, m_pszHelpFilePath, command, data);
}

void CWinApp::AddDocTemplate(CDocTemplate* t) { m_templates.AddTail(t); }

void CWinApp::CloseAllDocuments(BOOL ending) {
    // GetNextDocTemplate moves p on, which is why the loop has no step of its own.
    for (POSITION p = GetFirstDocTemplatePosition(); p;) GetNextDocTemplate(p)->CloseAllDocuments(ending);
}

UINT CWinApp::GetProfileInt(LPCSTR section, LPCSTR entry, int default_value) {
    return ::GetPrivateProfileIntA(section, entry, default_value, m_pszProfileName);
}
CString CWinApp::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR default_value) {
    // Room for 255 characters and the terminator; a longer value comes back cut off.
    char buffer[256] = {0};
    ::GetPrivateProfileStringA(section, entry, default_value ? default_value : "", buffer, sizeof buffer,
                               m_pszProfileName);
    return CString(buffer);
}
BOOL CWinApp::WriteProfileInt(LPCSTR section, LPCSTR entry, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return ::WritePrivateProfileStringA(section, entry, text, m_pszProfileName);
}
BOOL CWinApp::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value) {
    // A null value makes Windows delete the entry.
    return ::WritePrivateProfileStringA(section, entry, value, m_pszProfileName);
}

void CWinApp::OnAppExit() {
    // Asks by WM_CLOSE instead of quitting directly, so the main window's own close handling runs
    // and can still decline.
    if (m_pMainWnd && m_pMainWnd->m_hWnd) ::SendMessageA(m_pMainWnd->m_hWnd, WM_CLOSE, 0, 0);
}
void CWinApp::OnHelpUsing() { WinHelp(0, HELP_HELPONHELP); }
void CWinApp::OnHelpIndex() { WinHelp(0, HELP_INDEX); }
void CWinApp::OnHelp() { WinHelp(0, HELP_INDEX); }

// The return address must be taken in the exported function itself; inside a helper it would point
// into this library and not at the caller.
CWinApp* AfxGetApp() { return afx::app_for(__builtin_return_address(0)); }

CWnd* AfxGetMainWnd() {
    CWinApp* app = afx::app_for(__builtin_return_address(0));
    return app ? app->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
    CWinApp* app = afx::app_for(__builtin_return_address(0));
    // Covers a caller with no application object, and one whose InitModule has not yet stored an
    // instance.
    return app && app->m_hInstance ? app->m_hInstance : afx::resource_module(__builtin_return_address(0));
}

HINSTANCE AfxGetResourceHandle() { return afx::resource_module(__builtin_return_address(0)); }

LPCSTR AfxGetAppName() {
    CWinApp* app = afx::app_for(__builtin_return_address(0));
    return app && app->m_pszAppName ? app->m_pszAppName : "";
}

namespace {
int message_box(const void* caller, LPCSTR text, UINT type, UINT help_id) {
    if (CWinApp* app = afx::app_for(caller)) return app->DoMessageBox(text, type, help_id);
    return ::MessageBoxA(0, text, "", type);
}
}  // namespace

int AfxMessageBox(LPCSTR text, UINT type, UINT help_id) {
    return message_box(__builtin_return_address(0), text, type, help_id);
}

int AfxMessageBox(UINT id, UINT type, UINT help_id) {
    const void* caller = __builtin_return_address(0);
    CString text;
    text.LoadString(afx::resource_module(caller), id);
    // UINT(-1) stands for no help id given; the string's id then serves as the help id too.
    return message_box(caller, text, type, help_id == UINT(-1) ? id : help_id);
}

int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show) {
    CWinApp* app = afx::app_of_module(instance);
    if (!app) return -1;
    app->InitModule(instance, previous, command_line, show, FALSE);
    int code = -1;
    // InitApplication is skipped when there is a previous instance. Its failure returns -1 without
    // calling ExitInstance.
    if (!previous && !app->InitApplication()) return code;
    if (!app->InitInstance()) {
        // Windows the failed start made go with it.
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
        // Run calls ExitInstance itself, so this branch does so only because Run was never
        // entered.
        code = app->ExitInstance();
    } else {
        code = app->Run();
    }
    afx::delete_temporaries();
    return code;
}

// Thread attach and detach match neither reason below and simply return TRUE.
BOOL AfxDllMain(HINSTANCE instance, DWORD reason) {
    CWinApp* app = afx::app_of_module(instance);
    if (!app) return TRUE;  // a DLL of the framework without an application object
    if (reason == DLL_PROCESS_ATTACH) {
        app->InitModule(instance, 0, nullptr, 0, TRUE);
        // A refused attach is followed by the detach, which runs ExitInstance.
        if (!app->InitInstance()) return FALSE;
    } else if (reason == DLL_PROCESS_DETACH) {
        app->ExitInstance();
    }
    return TRUE;
}
