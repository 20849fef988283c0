// CWinApp: the application object, one global object in each program or
// DLL built on the framework.
//
// In a program (a 16-bit task), the framework's WinMain (platform/mfc's
// sk_mfc_program) finds the task's application object and runs it:
// InitApplication only when no other instance of the program runs, then
// InitInstance (FALSE ends the program with ExitInstance's code), then Run:
// the message loop with PreTranslateMessage (frames' accelerators) and idle
// processing (OnIdle: the tool bar's and status bar's commands updated,
// temporary objects deleted) until WM_QUIT; its exit code is
// ExitInstance's, the WM_QUIT code unless ExitInstance says otherwise.
//
// In a DLL (sk_mfc_dll), the DLL's process attach runs InitInstance, and a
// FALSE makes LoadLibrary fail; the detach runs ExitInstance.
#pragma once

#include "afx_cmd_target.h"
#include "afx_ptr_list.h"
#include "afx_string.h"
#include "input.h"
#include "message_box.h"
#include "messages.h"
#include "system_metrics.h"

class CWnd;
class CDocTemplate;
class CDocument;

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCSTR app_name = nullptr);
    ~CWinApp() override;

    // The title of boxes and frames: the name given to the constructor,
    // else string AFX_IDS_APP_TITLE, else the module's name.
    LPCSTR m_pszAppName = nullptr;
    HINSTANCE m_hInstance = 0;
    HINSTANCE m_hPrevInstance = 0;
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = 0;
    CWnd* m_pMainWnd = nullptr;
    LPCSTR m_pszExeName = nullptr;      // the module's name without its extension
    LPCSTR m_pszHelpFilePath = nullptr; // the module's path with .HLP; a program may point it elsewhere
    LPCSTR m_pszProfileName = nullptr;  // the module's name with .INI
    MSG m_msgCur{};

    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    virtual int Run();
    virtual int ExitInstance();
    // Idle work; `count` counts the calls since the last message. TRUE
    // asks for another call.
    virtual BOOL OnIdle(LONG count);
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual BOOL PumpMessage();
    // Whether a message ends idle time (paints and repeated mouse moves do not).
    virtual BOOL IsIdleMessage(MSG* msg);
    virtual int DoMessageBox(LPCSTR text, UINT type, UINT help_id);

    // Dialogs of this application paint on `background` with `text`.
    void SetDialogBkColor(COLORREF background = RGB(192, 192, 192), COLORREF text = RGB(0, 0, 0));
    HBRUSH m_hDlgBkBrush = 0;
    COLORREF m_crDlgTextColor = RGB(0, 0, 0);

    HICON LoadIcon(UINT id) const;
    HCURSOR LoadCursor(UINT id) const;
    HCURSOR LoadStandardCursor(LPCSTR name) const;
    HICON LoadStandardIcon(LPCSTR name) const;

    // The application's help file.
    void WinHelp(DWORD data, UINT command = 0x0001);

    // Templates whose documents the application opens itself.
    void AddDocTemplate(CDocTemplate* t);
    POSITION GetFirstDocTemplatePosition() const { return m_templates.GetHeadPosition(); }
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const {
        return static_cast<CDocTemplate*>(m_templates.GetNext(pos));
    }
    // Closes every document of every registered template.
    void CloseAllDocuments(BOOL ending);

    // The application's profile (m_pszProfileName).
    UINT GetProfileInt(LPCSTR section, LPCSTR entry, int default_value);
    CString GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR default_value = nullptr);
    BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);
    BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);

    afx_msg void OnAppExit();
    afx_msg void OnHelpUsing();
    afx_msg void OnHelpIndex();
    afx_msg void OnHelp();

    // Set up by the framework before InitApplication (program) or
    // InitInstance (DLL).
    void InitModule(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show, BOOL dll);
    // A DLL's application runs no message loop of its own.
    BOOL IsDllApp() const { return m_bDll; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bDll = FALSE;
    CString m_strAppName, m_strExeName, m_strHelpPath, m_strProfile, m_strCmdLine;
    CPtrList m_templates;
};

// The application of the calling code's module (the running task's when
// the caller's module has none).
CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
LPCSTR AfxGetAppName();

// A box over the application's main window, captioned with the
// application's title. Without an icon in `type`, OK and OK/Cancel boxes
// get the exclamation mark and Yes/No boxes the question mark.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT help_id = 0);
// The same with a string of the caller's module.
int AfxMessageBox(UINT id, UINT type = MB_OK, UINT help_id = UINT(-1));

// The framework's WinMain and DLL entry, which the program's and DLL's
// entry points call (sk_mfc_program and sk_mfc_dll give them these).
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show);
BOOL AfxDllMain(HINSTANCE instance, DWORD reason);
