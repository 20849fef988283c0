#include "afx_control_bar.h"

#include "afx_module.h"
#include "afx_wnd_internal.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CControlBar::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(0, IDC_ARROW), COLOR_BTNFACE + 1, 0);
    return TRUE;
}

BOOL CControlBar::CreateBar(CWnd* parent, DWORD style, UINT id) {
    m_dwStyle = style & CBRS_ALL;
    DWORD window_style = (style & ~CBRS_ALL) | WS_CHILD;
    // The bar reports to its frame, whoever its window's parent is.
    if (parent) {
        CWnd* owner = parent;
        for (HWND h = parent->m_hWnd; h; h = ::GetParent(h)) {
            CWnd* w = FromHandlePermanent(h);
            if (w && w->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
                owner = w;
                break;
            }
        }
        SetOwner(owner);
    }
    // A bar of the framework's own class takes its strings and images from
    // its frame's module.
    if (!afx::module_of(GetRuntimeClass()) && parent) SetResourceModule(parent->GetResourceModule());
    if (!CreateEx(0, nullptr, nullptr, window_style, 0, 0, 0, 0, parent ? parent->m_hWnd : 0,
                  static_cast<HMENU>(id), nullptr))
        return FALSE;
    if (auto* frame = dynamic_cast<CFrameWnd*>(FromHandlePermanent(::GetParent(m_hWnd)))) frame->DelayRecalcLayout();
    return TRUE;
}

void CControlBar::PostNcDestroy() {}

CSize CControlBar::CalcFixedLayout(BOOL, BOOL) { return CSize(0, 0); }

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wp, LPARAM) {
    if (!(GetStyle() & WS_VISIBLE)) return 0;
    auto* target = dynamic_cast<CFrameWnd*>(GetOwner());
    if (!target) target = GetParentFrame();
    if (target) OnUpdateCmdUI(target, static_cast<BOOL>(wp));
    return 0;
}

BOOL CControlBar::OnEraseBkgnd(CDC*) {
    // The bar paints its whole area itself.
    return TRUE;
}

void CControlBar::DrawBorders(CDC* dc, CRect& rect) {
    ::FillRect(dc->m_hDC, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
    // A line of highlight along the top of a bar under the menu and of
    // shadow above a bar at the bottom, as the Windows 95 bars have.
    if (m_dwStyle & CBRS_BORDER_BOTTOM) {
        RECT line{rect.left, rect.bottom - 1, rect.right, rect.bottom};
        ::FillRect(dc->m_hDC, &line, ::GetSysColorBrush(COLOR_BTNSHADOW));
    }
    if (m_dwStyle & (CBRS_ALIGN_TOP)) {
        RECT line{rect.left, rect.top, rect.right, rect.top + 1};
        ::FillRect(dc->m_hDC, &line, ::GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    }
    if (m_dwStyle & CBRS_BORDER_TOP) {
        RECT line{rect.left, rect.top, rect.right, rect.top + 1};
        ::FillRect(dc->m_hDC, &line, ::GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    }
}
