#include "afx_dialog.h"

#include "afx_app.h"
#include "afx_dialog_colours.h"
#include "afx_module.h"
#include "afx_wnd_internal.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

BOOL CALLBACK AfxDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
    // A form view or another window of the framework made from a template
    // takes its first focus as the dialog manager gives it.
    return dialog ? dialog->OnInitDialog() : TRUE;
}

CDialog::CDialog() : m_pParentWnd(nullptr) {}

CDialog::CDialog(UINT template_id, CWnd* parent)
    : m_pParentWnd(parent), m_lpszTemplateName(MAKEINTRESOURCEA(static_cast<WORD>(template_id))),
      m_nIDTemplate(template_id) {
    m_nIDHelp = template_id;
}

CDialog::CDialog(LPCSTR template_name, CWnd* parent) : m_pParentWnd(parent), m_lpszTemplateName(template_name) {
    if (IS_INTRESOURCE(template_name))
        m_nIDTemplate = m_nIDHelp = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(template_name));
}

CDialog::~CDialog() = default;

HWND CDialog::owner_window() const {
    // The parent's top-level window, else the application's main window:
    // the window a modal dialog keeps the user from while it is up.
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : 0;
    if (!owner) {
        CWinApp* app = afx::app_of_module(GetResourceModule());
        if (!app) app = afx::current_app();
        if (app && app->m_pMainWnd && ::IsWindow(app->m_pMainWnd->m_hWnd)) owner = app->m_pMainWnd->m_hWnd;
    }
    while (owner && (::GetWindowLongA(owner, GWL_STYLE) & WS_CHILD)) owner = ::GetParent(owner);
    return owner;
}

INT_PTR CDialog::DoModal() {
    HINSTANCE module = GetResourceModule();
    afx::hook_creation(this);
    INT_PTR result = ::DialogBoxParamA(module, m_lpszTemplateName, owner_window(), AfxDlgProc, 0);
    afx::unhook_creation(this);
    // The window is gone (WM_NCDESTROY let go of it); the object stays the
    // caller's, with its members as the dialog left them.
    if (m_hWnd && !::IsWindow(m_hWnd)) Detach();
    return result;
}

BOOL CDialog::Create(UINT template_id, CWnd* parent) {
    return Create(MAKEINTRESOURCEA(static_cast<WORD>(template_id)), parent);
}

BOOL CDialog::Create(LPCSTR template_name, CWnd* parent) {
    m_lpszTemplateName = template_name;
    if (parent) m_pParentWnd = parent;
    afx::hook_creation(this);
    HWND h = ::CreateDialogParamA(GetResourceModule(), template_name, parent ? parent->m_hWnd : owner_window(),
                                  AfxDlgProc, 0);
    bool never_attached = afx::unhook_creation(this);
    if (!h) {
        if (never_attached) PostNcDestroy();
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::OnInitDialog() {
    if (!UpdateData(FALSE)) {
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;  // the focus to the first control
}

void CDialog::OnOK() {
    // A check that fails has told the user and put the focus on the field.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(INT_PTR result) { ::EndDialog(m_hWnd, result); }

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control) win::goto_dialog_control(m_hWnd, control->m_hWnd);
}

void CDialog::NextDlgCtrl() const {
    if (HWND next = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), FALSE)) win::goto_dialog_control(m_hWnd, next);
}

void CDialog::PrevDlgCtrl() const {
    if (HWND prev = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), TRUE)) win::goto_dialog_control(m_hWnd, prev);
}

void CDialog::SetDefID(UINT id) { ::SendMessageA(m_hWnd, DM_SETDEFID, id, 0); }

DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    // A modeless dialog's keys move through it as the dialog manager moves
    // them; a modal one's loop does that itself.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd)))
        return ::IsDialogMessageA(m_hWnd, msg);
    return FALSE;
}

HBRUSH afx::dialog_colours(CWnd* wnd, CDC* dc, UINT kind) {
    CWinApp* app = afx::app_of_module(wnd->GetResourceModule());
    if (!app) app = afx::current_app();
    // The application's dialog colours cover the dialog, its labels and
    // buttons; edits and lists keep the window colours.
    if (!app || !app->m_hDlgBkBrush ||
        !(kind == CTLCOLOR_DLG || kind == CTLCOLOR_MSGBOX || kind == CTLCOLOR_STATIC || kind == CTLCOLOR_BTN))
        return 0;
    LOGBRUSH lb{};
    ::GetObjectA(app->m_hDlgBkBrush, sizeof lb, &lb);
    dc->SetTextColor(app->m_crDlgTextColor);
    dc->SetBkColor(lb.lbColor);
    dc->SetBkMode(TRANSPARENT);
    return app->m_hDlgBkBrush;
}

HBRUSH CDialog::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
    if (HBRUSH b = afx::dialog_colours(this, dc, kind)) return b;
    return CWnd::OnCtlColor(dc, control, kind);
}
