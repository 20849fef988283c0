/*
 * Makes a view out of a dialog template and lets it live in a frame like other views. Create
 * starts the dialog, and OnCreate, which runs during that call, joins the document through the
 * context kept in m_pCreateContext. OnActivateView notes the focused control in m_hWndFocus, and
 * OnSetFocus later hands the focus back to it.
 */
#include "afx_form_view.h"

#include "afx_dialog.h"
#include "afx_document.h"
#include "afx_dialog_colours.h"
#include "afx_wnd_internal.h"

IMPLEMENT_DYNAMIC(CFormView, CView)

BEGIN_MESSAGE_MAP(CFormView, CView)
    ON_WM_CREATE()
    ON_WM_SETFOCUS()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CFormView::CFormView(UINT template_id) : m_lpszTemplateName(MAKEINTRESOURCEA(static_cast<WORD>(template_id))) {}
// Only the pointer is kept, so the name must stay valid until Create has used it.
CFormView::CFormView(LPCSTR template_name) : m_lpszTemplateName(template_name) {}

BOOL CFormView::Create(LPCSTR, LPCSTR, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                       CCreateContext* context) {
    CREATESTRUCT cs{};
    cs.style = static_cast<LONG>(style ? style : (WS_CHILD | WS_VISIBLE | WS_BORDER));
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // The dialog manager's creation passes no context: OnCreate takes it
    // from here.
    m_pCreateContext = context;
    afx::hook_creation(this);
    HWND h = ::CreateDialogParamA(GetResourceModule(), m_lpszTemplateName, parent ? parent->m_hWnd : 0, AfxDlgProc, 0);
    bool never_attached = afx::unhook_creation(this);
    m_pCreateContext = nullptr;
    if (!h) {
        // Called by hand only when no window was ever attached; an attached one gets there through
        // its own destruction, and the object must not be ended twice.
        if (never_attached) PostNcDestroy();
        return FALSE;
    }
    // The template's look, with the view's own border and id.
    ModifyStyle(WS_BORDER | WS_CAPTION, static_cast<DWORD>(cs.style) & (WS_BORDER | WS_CAPTION));
    // Of the extended style only WS_EX_CLIENTEDGE comes from cs; the template's other bits stay.
    DWORD ex = GetExStyle();
    ::SetWindowLongA(m_hWnd, GWL_EXSTYLE,
                     static_cast<LONG>((ex & ~WS_EX_CLIENTEDGE) | (cs.dwExStyle & WS_EX_CLIENTEDGE)));
    ::SetWindowLongA(m_hWnd, GWL_ID, static_cast<LONG>(id));
    afx::CreatePlace at = afx::create_place(rect);
    ::SetWindowPos(m_hWnd, 0, at.x, at.y, at.cx, at.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (style & WS_VISIBLE) ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

int CFormView::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    // Without a context or a document the form is still created, but it joins no view list.
    if (m_pCreateContext && m_pCreateContext->m_pCurrentDoc) m_pCreateContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CFormView::OnInitialUpdate() {
    UpdateData(FALSE);
    CView::OnInitialUpdate();
}

void CFormView::OnDraw(CDC*) {}

BOOL CFormView::SaveFocusControl() {
    HWND focus = ::GetFocus();
    // The form's own window does not count as its child, so focus on the form itself leaves the
    // remembered control unchanged.
    if (focus && ::IsChild(m_hWnd, focus)) {
        m_hWndFocus = focus;
        return TRUE;
    }
    return FALSE;
}

void CFormView::OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view) {
    // The focus already on one of the form's controls stays there.
    if (SaveFocusControl()) return;
    CView::OnActivateView(activate, activate_view, deactive_view);
}

void CFormView::OnSetFocus(CWnd* old) {
    // The control may have been destroyed since, or its handle may now belong to a window
    // elsewhere, so both tests are needed.
    if (!::IsWindow(m_hWndFocus) || !::IsChild(m_hWnd, m_hWndFocus)) {
        m_hWndFocus = 0;
        CView::OnSetFocus(old);
        return;
    }
    ::SetFocus(m_hWndFocus);
}

BOOL CFormView::PreTranslateMessage(MSG* msg) {
    if (CView::PreTranslateMessage(msg)) return TRUE;
    // The frames' accelerators first: the dialog manager would take their keys.
    for (CFrameWnd* f = GetParentFrame(); f; f = f->GetParentFrame())
        if (f->PreTranslateMessage(msg)) return TRUE;
    // Only keys meant for the form or its controls go to the dialog manager, which handles Tab,
    // arrows and the like.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd)))
        return ::IsDialogMessageA(m_hWnd, msg);
    return FALSE;
}

HBRUSH CFormView::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
    if (HBRUSH b = afx::dialog_colours(this, dc, kind)) return b;
    return CView::OnCtlColor(dc, control, kind);
}
