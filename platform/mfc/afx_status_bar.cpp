/*
 * Implements a status bar made of panes, each with an id, a style, a width and a text, held in one
 * array that the bar owns. Create fixes the height from the font and SetIndicators fills the
 * array; GetItemRect then works out pane positions afresh on each call, for painting and for
 * invalidating. OnUpdateCmdUI offers each indicator pane to the frame through a CStatusCmdUI,
 * whose calls come back as changes of pane style or text. Those setters skip values that have not
 * changed, so repeated updates cause no repainting.
 */
#include "afx_control_bar.h"

#include "afx_ids.h"
#include "afx_strings.h"
#include "gdi_look.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

namespace {

constexpr int kPaneGap = 2;     // between panes
constexpr int kTextInset = 3;   // the text from a pane's sunken edge
constexpr int kTopMargin = 3;
constexpr int kBottomMargin = 2;

// Stands for one pane during OnUpdateCmdUI: m_pOther must be the status bar and m_nIndex the pane,
// since the overrides address the pane by index.
class CStatusCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override;
    void SetCheck(int check) override;
    void SetText(LPCSTR text) override;
    CStatusBar* bar() const { return static_cast<CStatusBar*>(m_pOther); }
};

int text_width(LPCSTR text) {
    HDC dc = ::GetDC(0);
    // The same font as OnPaint selects, so the measured width fits the drawn text.
    HGDIOBJ old = ::SelectObject(dc, gdi::look::menu_font());
    SIZE s{0, 0};
    ::GetTextExtentPointA(dc, text, static_cast<int>(std::strlen(text)), &s);
    ::SelectObject(dc, old);
    ::ReleaseDC(0, dc);
    return s.cx;
}

}  // namespace

CStatusBar::CStatusBar() = default;
CStatusBar::~CStatusBar() { delete[] m_pPanes; }

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
    HDC dc = ::GetDC(0);
    HGDIOBJ old = ::SelectObject(dc, gdi::look::menu_font());
    TEXTMETRICA tm{};
    ::GetTextMetricsA(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(0, dc);
    // GetItemRect takes the two margins off again, which leaves a pane the font height plus 4: a
    // font 16 high gives a bar of 25 and, in a client area that tall, panes of 20.
    m_cyHeight = tm.tmHeight + kTopMargin + kBottomMargin + 4;
    return CreateBar(parent, style, id);
}

// Replaces all panes, so earlier texts and styles are lost. With ids null, each pane gets id 0, to
// be set up later by SetPaneInfo.
BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
    if (count < 0) return FALSE;
    delete[] m_pPanes;
    m_pPanes = new Pane[static_cast<size_t>(count)];
    m_nCount = count;
    BOOL all = TRUE;
    for (int i = 0; i < count; ++i) {
        Pane& p = m_pPanes[i];
        p.id = ids ? ids[i] : 0;
        p.style = SBPS_NORMAL;
        if (p.id != ID_SEPARATOR) {
            p.text = afx::framework_string(GetResourceModule(), p.id);
            // A missing string makes the result FALSE, but the pane stays and the rest are still
            // set up.
            if (p.text.IsEmpty()) all = FALSE;
            p.width = text_width(p.text);
        } else {
            // The message pane takes what the indicators leave.
            p.width = 0;
            // A separator in any other place keeps width 0 and does not stretch.
            if (i == 0) p.style |= SBPS_STRETCH | SBPS_NOBORDERS;
        }
    }
    if (m_hWnd) Invalidate();
    return all;
}

int CStatusBar::CommandToIndex(UINT id) const {
    for (int i = 0; i < m_nCount; ++i)
        if (m_pPanes[i].id == id) return i;
    // The index of the first match, or -1; the other methods refuse -1 as out of range.
    return -1;
}

UINT CStatusBar::GetItemID(int index) const { return index >= 0 && index < m_nCount ? m_pPanes[index].id : 0; }

void CStatusBar::GetItemRect(int index, LPRECT rect) const {
    *rect = RECT{0, 0, 0, 0};
    if (index < 0 || index >= m_nCount) return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // The fixed panes from the right; the stretching one gets the rest.
    int fixed = 0, stretchers = 0;
    // Two passes: this one adds up the fixed widths, the next walks from the left to the wanted
    // pane.
    for (int i = 0; i < m_nCount; ++i) {
        if (m_pPanes[i].style & SBPS_STRETCH) ++stretchers;
        else fixed += m_pPanes[i].width + 2 * kTextInset;
    }
    // With a client width of 400, m_cxLeftBorder 6, one stretching pane and one of width 40: fixed
    // is 46 and room is 400 - 2 - 4 - 46 = 348. The first pane runs from 2 to 350, the second from
    // 352 to 398.
    int room = client.right - m_cxLeftBorder / 3 - kPaneGap * m_nCount - fixed;
    // When the fixed panes fill the bar, a stretching pane shrinks to 0 instead of going negative.
    int stretch_width = stretchers ? (room > 0 ? room / stretchers : 0) : 0;
    int x = 2;
    for (int i = 0; i < m_nCount; ++i) {
        const Pane& p = m_pPanes[i];
        int w = (p.style & SBPS_STRETCH) ? stretch_width : p.width + 2 * kTextInset;
        if (i == index) {
            *rect = RECT{x, kTopMargin, x + w, client.bottom - kBottomMargin};
            return;
        }
        x += w + kPaneGap;
    }
}

void CStatusBar::GetPaneText(int index, CString& text) const {
    if (index >= 0 && index < m_nCount) text = m_pPanes[index].text;
    else text.Empty();
}

BOOL CStatusBar::SetPaneText(int index, LPCSTR text, BOOL update) {
    if (index < 0 || index >= m_nCount) return FALSE;
    Pane& p = m_pPanes[index];
    CString t(text);
    // Unchanged text counts as success and skips the repaint.
    if (p.text == t) return TRUE;
    p.text = t;
    // The bar's window text is its message pane's, as a person reading the
    // window would take it.
    if (index == 0 && m_hWnd) CWnd::DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
    // With update FALSE the new text is stored but shows at the next repaint.
    if (update && m_hWnd) {
        CRect r;
        GetItemRect(index, &r);
        InvalidateRect(&r, TRUE);
    }
    return TRUE;
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
    if (index < 0 || index >= m_nCount) {
        id = style = 0;
        width = 0;
        return;
    }
    id = m_pPanes[index].id;
    style = m_pPanes[index].style;
    width = m_pPanes[index].width;
}

// Repaints the whole bar, because a new width moves other panes too.
void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
    if (index < 0 || index >= m_nCount) return;
    m_pPanes[index].id = id;
    m_pPanes[index].style = style;
    m_pPanes[index].width = width;
    if (m_hWnd) Invalidate();
}

UINT CStatusBar::GetPaneStyle(int index) const {
    return index >= 0 && index < m_nCount ? m_pPanes[index].style : 0;
}

void CStatusBar::SetPaneStyle(int index, UINT style) {
    // Update handlers set the same style again and again; stopping here avoids a repaint each
    // time.
    if (index < 0 || index >= m_nCount || m_pPanes[index].style == style) return;
    m_pPanes[index].style = style;
    if (m_hWnd) {
        CRect r;
        GetItemRect(index, &r);
        InvalidateRect(&r, TRUE);
    }
}

// Ignores both flags; the height is the one Create worked out.
CSize CStatusBar::CalcFixedLayout(BOOL, BOOL) { return CSize(32767, m_cyHeight); }

// Makes setting the window text set pane 0. SetPaneText hands the text straight to
// CWnd::DefWindowProc and sends no message, so it does not come back here. Without panes the
// answer is FALSE.
LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lp) {
    return m_nCount > 0 && SetPaneText(0, reinterpret_cast<LPCSTR>(lp)) ? TRUE : FALSE;
}

void CStatusBar::OnSize(UINT type, int cx, int cy) {
    CControlBar::OnSize(type, cx, cy);
    // The stretching pane's width depends on the client width, so panes after it move and the
    // whole bar is redrawn.
    Invalidate();
}

void CStatusBar::OnPaint() {
    CPaintDC dc(this);
    CRect all;
    GetClientRect(&all);
    DrawBorders(&dc, all);
    HDC hdc = dc.m_hDC;
    HGDIOBJ old_font = ::SelectObject(hdc, gdi::look::menu_font());
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, ::GetSysColor(COLOR_BTNTEXT));
    for (int i = 0; i < m_nCount; ++i) {
        const Pane& p = m_pPanes[i];
        CRect r;
        GetItemRect(i, &r);
        // Skips a stretching pane that has been squeezed to nothing.
        if (r.IsRectEmpty()) continue;
        RECT edge = r;
        if (!(p.style & SBPS_NOBORDERS))
            ::DrawEdge(hdc, &edge, (p.style & SBPS_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
        // Tested after the edge is drawn, so a disabled pane keeps its frame and loses just its
        // text.
        if (p.style & SBPS_DISABLED) continue;  // an indicator that is off shows nothing
        RECT text = r;
        text.left += kTextInset;
        text.right -= 1;
        ::DrawTextA(hdc, p.text, p.text.GetLength(), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    }
    ::SelectObject(hdc, old_font);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL) {
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(m_nCount);
    // The loop counter is the command object's own m_nIndex, which is how the overrides below know
    // their pane.
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = m_pPanes[state.m_nIndex].id;
        // The message pane is the frame's; indicators are never disabled
        // for want of a handler.
        if (state.m_nID != ID_SEPARATOR) state.DoUpdate(target, FALSE);
    }
}

void CStatusCmdUI::Enable(BOOL on) {
    // This override does not call the base Enable, so it sets the flag itself.
    m_bEnableChanged = TRUE;
    int i = static_cast<int>(m_nIndex);
    // Clears one bit and sets it again if needed, leaving the pane's other style bits as they
    // were.
    UINT style = bar()->GetPaneStyle(i) & ~SBPS_DISABLED;
    if (!on) style |= SBPS_DISABLED;
    bar()->SetPaneStyle(i, style);
}

// A checked pane is drawn with a raised edge, an unchecked one sunken, unless the pane has no
// borders.
void CStatusCmdUI::SetCheck(int check) {
    int i = static_cast<int>(m_nIndex);
    UINT style = bar()->GetPaneStyle(i) & ~SBPS_POPOUT;
    if (check) style |= SBPS_POPOUT;
    bar()->SetPaneStyle(i, style);
}

void CStatusCmdUI::SetText(LPCSTR text) { bar()->SetPaneText(static_cast<int>(m_nIndex), text); }
