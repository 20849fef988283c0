/*
 * Ties a window's life to its document and its frame. Creation hands the document in through
 * lpCreateParams, WM_DESTROY withdraws the view as the frame's active one, and the later
 * WM_NCDESTROY leads to PostNcDestroy, whose delete runs the destructor that leaves the document.
 * A click ends in OnActivateView or in the frame's SetActiveView.
 */
#include "afx_view.h"

#include "afx_document.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView() {
    if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursorA(0, IDC_ARROW),
                                           COLOR_WINDOW + 1, 0);
    // The Windows 95 look: a sunken edge instead of the plain border.
    if (cs.style & WS_BORDER) {
        cs.style &= ~static_cast<LONG>(WS_BORDER);
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
    }
    return TRUE;
}

// The view must come from new. A failed CreateEx also ends here, so the caller's pointer is dead
// then too.
void CView::PostNcDestroy() { delete this; }

int CView::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
    if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy() {
    CFrameWnd* frame = GetParentFrame();
    // Done before WM_NCDESTROY, while m_hWnd still leads to the frame; later the frame would keep
    // a pointer to a deleted view.
    if (frame && frame->GetActiveView() == this) frame->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

void CView::OnPaint() {
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CView::OnPrepareDC(CDC*) {}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
    OnInitialUpdate();
    return 0;
}

void CView::OnActivateView(BOOL activate, CView*, CView*) {
    if (!activate) return;
    // The view takes the focus when its frame is the one the user works in.
    CFrameWnd* frame = GetParentFrame();
    // An MDI child frame is itself WS_CHILD, while GetActiveWindow gives a top-level window, so
    // the climb goes on to the first non-child.
    HWND top = frame ? frame->m_hWnd : 0;
    while (top && (::GetWindowLongA(top, GWL_STYLE) & WS_CHILD)) top = ::GetParent(top);
    if (top && ::GetActiveWindow() == top) {
        HWND focus = ::GetFocus();
        // Focus already on a control inside the view stays there.
        if (focus != m_hWnd && !::IsChild(m_hWnd, focus)) SetFocus();
    }
}

int CView::OnMouseActivate(CWnd* top, UINT hit, UINT message) {
    int r = CWnd::OnMouseActivate(top, hit, message);
    if (r == MA_NOACTIVATE || r == MA_NOACTIVATEANDEAT) return r;
    if (CFrameWnd* frame = GetParentFrame()) {
        HWND focus = ::GetFocus();
        // Already active but without the focus: only the focus needs to come back.
        if (frame->GetActiveView() == this && m_hWnd != focus && !::IsChild(m_hWnd, focus))
            OnActivateView(TRUE, this, this);
        else
            frame->SetActiveView(this);
    }
    return r;
}

BOOL CView::OnCmdMsg(UINT id, int code, void* extra, AfxCmdHandlerInfo* info) {
    if (CWnd::OnCmdMsg(id, code, extra, info)) return TRUE;
    // Without a document the command stays unhandled here.
    return m_pDocument && m_pDocument->OnCmdMsg(id, code, extra, info);
}
