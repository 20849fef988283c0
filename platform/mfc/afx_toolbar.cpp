/*
 * Draws a row of buttons from one strip of images and turns clicks on them into WM_COMMAND
 * messages for the owner. SetButtons lays out the array, and GetItemRect derives the positions
 * that painting, hit testing and repainting share. From press to release m_iButtonCapture holds
 * the button's index, and -1 means none is held. Mouse handlers and command updates both change a
 * button through SetButtonStyle, which repaints it when its style differs. OnUpdateCmdUI walks the
 * buttons, and CToolCmdUI turns the answers into style bits.
 */
#include "afx_control_bar.h"

#include "afx_module.h"
#include "gdi_look.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    AFX_ON_WM_(WM_LBUTTONDBLCLK, mouse, OnLButtonDown)  // a quick second click is a click
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CANCELMODE()
    ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

namespace {

// PSDPxax: where the source is white the destination stays, where it is
// black the brush paints (the embossed image of a disabled button).
constexpr DWORD kRopPSDPxax = 0x00B8074A;

// Carries one button's state during an update: m_pOther is the bar and m_nIndex the button, both
// set by OnUpdateCmdUI. The cast in bar() relies on that. SetText does nothing, as the buttons
// show images and no text.
class CToolCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override;
    void SetCheck(int check) override;
    void SetText(LPCSTR) override {}
    CToolBar* bar() const { return static_cast<CToolBar*>(m_pOther); }
};

}  // namespace

CToolBar::CToolBar() = default;

CToolBar::~CToolBar() {
    delete[] m_pButtons;
    if (m_hbmImages) ::DeleteObject(m_hbmImages);
}

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) {
    // With these borders the bar is 6 taller than its buttons until SetHeight changes them.
    m_cyTopBorder = 3;
    m_cyBottomBorder = 3;
    return CreateBar(parent, style, id);
}

void CToolBar::SetSizes(SIZE button, SIZE image) {
    m_sizeButton = button;
    m_sizeImage = image;
    if (m_hWnd) Invalidate();
}

// Splits the spare height around the buttons, any odd unit going below: a height of 30 with
// buttons of 23 leaves 7, as 3 above and 4 below.
void CToolBar::SetHeight(int cy) {
    int room = cy - m_sizeButton.cy;
    m_cyTopBorder = room / 2;
    m_cyBottomBorder = room - room / 2;
}

BOOL CToolBar::LoadBitmap(UINT id) {
    // The return address is read here so that it lies in the code that asked for the bitmap; the
    // named overload repeats this rather than forward, which would change the address.
    HINSTANCE module = afx::module_of(__builtin_return_address(0));
    if (!module) module = GetResourceModule();
    HBITMAP b = ::LoadBitmapA(module, MAKEINTRESOURCEA(static_cast<WORD>(id)));
    // The old strip is deleted after the new one has loaded, so a failed load keeps the present
    // images.
    if (!b) return FALSE;
    if (m_hbmImages) ::DeleteObject(m_hbmImages);
    m_hbmImages = b;
    return TRUE;
}

BOOL CToolBar::LoadBitmap(LPCSTR name) {
    HINSTANCE module = afx::module_of(__builtin_return_address(0));
    if (!module) module = GetResourceModule();
    HBITMAP b = ::LoadBitmapA(module, name);
    if (!b) return FALSE;
    if (m_hbmImages) ::DeleteObject(m_hbmImages);
    m_hbmImages = b;
    return TRUE;
}

// An id of 0 makes a separator, which uses up no image: ids 10, 0, 11 get image 0, a gap, and
// image 1. With null `ids` the result is `count` plain buttons of id 0, to be filled in through
// SetButtonInfo.
BOOL CToolBar::SetButtons(const UINT* ids, int count) {
    if (count < 0) return FALSE;
    delete[] m_pButtons;
    m_pButtons = new Button[static_cast<size_t>(count)];
    m_nCount = count;
    int image = 0;
    for (int i = 0; i < count; ++i) {
        Button& b = m_pButtons[i];
        b.id = ids ? ids[i] : 0;
        if (ids && b.id == 0) {
            b.style = TBBS_SEPARATOR;
            b.image = m_cxSeparator;  // a separator's "image" is its width
        } else {
            b.style = TBBS_BUTTON;
            b.image = image++;
        }
    }
    if (m_hWnd) Invalidate();
    return TRUE;
}

int CToolBar::CommandToIndex(UINT id) const {
    // Separators made by SetButtons have id 0, so they are passed over lest a search for 0 land on
    // one.
    for (int i = 0; i < m_nCount; ++i)
        if (m_pButtons[i].id == id && !(m_pButtons[i].style & TBBS_SEPARATOR)) return i;
    return -1;
}

UINT CToolBar::GetItemID(int index) const {
    return index >= 0 && index < m_nCount ? m_pButtons[index].id : 0;
}

// Adds up the widths before `index`, a separator's being its `image` value. With a left border of
// 6, a button of 24 and a separator of 8, item 2 starts at 38. An index outside the row gives an
// empty rectangle.
void CToolBar::GetItemRect(int index, LPRECT rect) const {
    int x = m_cxLeftBorder;
    for (int i = 0; i < m_nCount && i <= index; ++i) {
        const Button& b = m_pButtons[i];
        int w = (b.style & TBBS_SEPARATOR) ? b.image : m_sizeButton.cx;
        if (i == index) {
            *rect = RECT{x, m_cyTopBorder, x + w, m_cyTopBorder + m_sizeButton.cy};
            return;
        }
        x += w;
    }
    *rect = RECT{0, 0, 0, 0};
}

UINT CToolBar::GetButtonStyle(int index) const {
    return index >= 0 && index < m_nCount ? m_pButtons[index].style : 0;
}

void CToolBar::SetButtonStyle(int index, UINT style) {
    // An unchanged style stops here, so the update pass can set button states over and over
    // without repainting.
    if (index < 0 || index >= m_nCount || m_pButtons[index].style == style) return;
    m_pButtons[index].style = style;
    InvalidateButton(index);
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const {
    if (index < 0 || index >= m_nCount) {
        id = style = 0;
        image = 0;
        return;
    }
    id = m_pButtons[index].id;
    style = m_pButtons[index].style;
    image = m_pButtons[index].image;
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image) {
    if (index < 0 || index >= m_nCount) return;
    m_pButtons[index] = Button{id, style, image};
    // The whole bar is repainted, since a new style or separator width can shift the buttons after
    // it.
    if (m_hWnd) Invalidate();
}

CSize CToolBar::CalcFixedLayout(BOOL, BOOL) {
    // The width is the same whatever the buttons, so the height alone follows from them: 22 with
    // borders of 3 and 3 gives 28.
    return CSize(32767, m_sizeButton.cy + m_cyTopBorder + m_cyBottomBorder);
}

int CToolBar::HitTest(CPoint point) {
    for (int i = 0; i < m_nCount; ++i) {
        if (m_pButtons[i].style & TBBS_SEPARATOR) continue;
        CRect r;
        GetItemRect(i, &r);
        // PtInRect leaves out the right and bottom edges, so a point on the border of two
        // adjoining buttons belongs to one of them.
        if (r.PtInRect(point)) return i;
    }
    return -1;
}

void CToolBar::InvalidateButton(int index) {
    if (!m_hWnd) return;
    CRect r;
    GetItemRect(index, &r);
    // No erase is needed, because DrawButton fills the button's full rectangle.
    InvalidateRect(&r, FALSE);
}

void CToolBar::OnPaint() {
    CPaintDC dc(this);
    CRect all;
    GetClientRect(&all);
    DrawBorders(&dc, all);
    for (int i = 0; i < m_nCount; ++i) {
        if (m_pButtons[i].style & TBBS_SEPARATOR) continue;
        CRect r;
        GetItemRect(i, &r);
        DrawButton(&dc, i, r);
    }
}

void CToolBar::DrawButton(CDC* dc, int index, const CRect& rect) {
    const Button& b = m_pButtons[index];
    HDC hdc = dc->m_hDC;
    // Pressed and checked buttons both look sunken, with the image moved by 1 right and down. The
    // dithered face is for checked buttons that are not pressed at the moment.
    bool down = (b.style & (TBBS_PRESSED | TBBS_CHECKED)) != 0;
    RECT face = rect;
    if ((b.style & TBBS_CHECKED) && !(b.style & TBBS_PRESSED)) {
        // A checked button's face is dithered between face and highlight.
        static const WORD bits[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
        HBITMAP pattern = ::CreateBitmap(8, 8, 1, 1, bits);
        HBRUSH brush = ::CreatePatternBrush(pattern);
        // A monochrome pattern brush paints its 0 bits in the text colour and its 1 bits in the
        // background colour, so both are set for the fill and put back after it.
        COLORREF old_text = ::SetTextColor(hdc, ::GetSysColor(COLOR_BTNFACE));
        COLORREF old_back = ::SetBkColor(hdc, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        ::FillRect(hdc, &face, brush);
        ::SetTextColor(hdc, old_text);
        ::SetBkColor(hdc, old_back);
        ::DeleteObject(brush);
        ::DeleteObject(pattern);
    } else {
        ::FillRect(hdc, &face, ::GetSysColorBrush(COLOR_BTNFACE));
    }
    RECT edge = rect;
    ::DrawEdge(hdc, &edge, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    if (!m_hbmImages) return;
    // Centres the image: 16 wide in a button of 24 gives an offset of 4, or 5 when down.
    int x = rect.left + (rect.Width() - m_sizeImage.cx) / 2 + (down ? 1 : 0);
    int y = rect.top + (rect.Height() - m_sizeImage.cy) / 2 + (down ? 1 : 0);
    HDC images = ::CreateCompatibleDC(hdc);
    HGDIOBJ old_images = ::SelectObject(images, m_hbmImages);
    // Images lie side by side in the strip, so image 3 at a width of 16 starts at 48.
    int sx = b.image * m_sizeImage.cx;
    if (!(b.style & TBBS_DISABLED)) {
        ::BitBlt(hdc, x, y, m_sizeImage.cx, m_sizeImage.cy, images, sx, 0, SRCCOPY);
    } else {
        // The image's shape as a mask: face-coloured and white pixels are
        // background (1), the rest is drawn (0).
        HDC mono = ::CreateCompatibleDC(hdc);
        HBITMAP mask = ::CreateBitmap(m_sizeImage.cx, m_sizeImage.cy, 1, 1, nullptr);
        // Copying colour to monochrome sets a bit where the pixel equals the source's background
        // colour. The first copy marks face pixels, and the second adds highlight pixels with
        // SRCPAINT. The mask is selected out again before it is deleted, as GDI will not delete a
        // bitmap still in a device context.
        HGDIOBJ old_mask = ::SelectObject(mono, mask);
        ::SetBkColor(images, ::GetSysColor(COLOR_BTNFACE));
        ::BitBlt(mono, 0, 0, m_sizeImage.cx, m_sizeImage.cy, images, sx, 0, SRCCOPY);
        ::SetBkColor(images, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        ::BitBlt(mono, 0, 0, m_sizeImage.cx, m_sizeImage.cy, images, sx, 0, SRCPAINT);
        // On the way back to colour, 0 bits take the text colour and 1 bits the background colour,
        // so black and white are needed for the raster operation to tell shape from surroundings.
        COLORREF old_text = ::SetTextColor(hdc, RGB(0, 0, 0));
        COLORREF old_back = ::SetBkColor(hdc, RGB(255, 255, 255));
        // The highlight goes first, one pixel down and right, and the shadow is then painted over
        // it; the other order would cover part of the shadow.
        HGDIOBJ old_brush = ::SelectObject(hdc, ::GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        ::BitBlt(hdc, x + 1, y + 1, m_sizeImage.cx, m_sizeImage.cy, mono, 0, 0, kRopPSDPxax);
        ::SelectObject(hdc, ::GetSysColorBrush(COLOR_BTNSHADOW));
        ::BitBlt(hdc, x, y, m_sizeImage.cx, m_sizeImage.cy, mono, 0, 0, kRopPSDPxax);
        ::SelectObject(hdc, old_brush);
        ::SetTextColor(hdc, old_text);
        ::SetBkColor(hdc, old_back);
        ::SelectObject(mono, old_mask);
        ::DeleteObject(mask);
        ::DeleteDC(mono);
    }
    ::SelectObject(images, old_images);
    ::DeleteDC(images);
}

void CToolBar::OnLButtonDown(UINT flags, CPoint point) {
    int i = HitTest(point);
    if (i < 0 || (m_pButtons[i].style & TBBS_DISABLED)) {
        CControlBar::OnLButtonDown(flags, point);
        return;
    }
    m_iButtonCapture = i;
    SetButtonStyle(i, m_pButtons[i].style | TBBS_PRESSED);
    // Capture brings the release here even when the mouse has left the bar. UpdateWindow shows the
    // pressed state at once.
    SetCapture();
    UpdateWindow();
}

void CToolBar::OnMouseMove(UINT flags, CPoint point) {
    if (m_iButtonCapture >= 0 && ::GetCapture() == m_hWnd) {
        UINT style = m_pButtons[m_iButtonCapture].style;
        // Sliding off the held button raises it, and sliding back presses it again; other buttons
        // do not react meanwhile.
        bool over = HitTest(point) == m_iButtonCapture;
        UINT wanted = over ? (style | TBBS_PRESSED) : (style & ~TBBS_PRESSED);
        if (wanted != style) {
            SetButtonStyle(m_iButtonCapture, wanted);
            UpdateWindow();
        }
        return;
    }
    CControlBar::OnMouseMove(flags, point);
}

void CToolBar::OnLButtonUp(UINT flags, CPoint point) {
    if (m_iButtonCapture < 0) {
        CControlBar::OnLButtonUp(flags, point);
        return;
    }
    int i = m_iButtonCapture;
    // Cleared before the capture is released, so messages sent by ReleaseCapture find no button
    // held.
    m_iButtonCapture = -1;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    // The pressed bit is tested as well as the position, because Enable clears it when the command
    // is disabled during the hold; such a release is no click.
    bool clicked = HitTest(point) == i && (m_pButtons[i].style & TBBS_PRESSED);
    UINT style = m_pButtons[i].style & ~TBBS_PRESSED;
    // The check flips before the command is sent, so its handler already sees the new state.
    if (clicked && (style & TBBS_CHECKBOX)) style ^= TBBS_CHECKED;
    SetButtonStyle(i, style);
    UpdateWindow();
    if (!clicked) return;
    // The message goes last and nothing of the bar is used after it, as the handler may change the
    // buttons.
    UINT id = m_pButtons[i].id;
    // As a menu command: the frame refuses one whose handlers disabled it.
    if (CWnd* owner = GetOwner()) ::SendMessageA(owner->m_hWnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
}

void CToolBar::OnCancelMode() {
    // Ends a hold without a click: the button rises and no command is sent.
    if (m_iButtonCapture >= 0) {
        int i = m_iButtonCapture;
        m_iButtonCapture = -1;
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
        SetButtonStyle(i, m_pButtons[i].style & ~TBBS_PRESSED);
    }
    CControlBar::OnCancelMode();
}

void CToolBar::OnSysColorChange() {
    // Repainting is enough, since DrawButton asks for the system colours each time it draws.
    Invalidate();
    CControlBar::OnSysColorChange();
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disable_if_no_handler) {
    CToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(m_nCount);
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        const Button& b = m_pButtons[state.m_nIndex];
        if (b.style & TBBS_SEPARATOR) continue;
        state.m_nID = b.id;
        state.DoUpdate(target, disable_if_no_handler);
    }
}

void CToolCmdUI::Enable(BOOL on) {
    m_bEnableChanged = TRUE;
    int i = static_cast<int>(m_nIndex);
    UINT style = bar()->GetButtonStyle(i) & ~TBBS_DISABLED;
    // Disabling also lifts a press, which keeps OnLButtonUp from sending the command.
    if (!on) style = (style | TBBS_DISABLED) & ~TBBS_PRESSED;
    bar()->SetButtonStyle(i, style);
}

void CToolCmdUI::SetCheck(int check) {
    int i = static_cast<int>(m_nIndex);
    // Both check bits are cleared first, so a value other than 1 or 2 leaves the button unchecked;
    // the disabled and pressed bits are kept.
    UINT style = bar()->GetButtonStyle(i) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (check == 1) style |= TBBS_CHECKED;
    else if (check == 2) style |= TBBS_INDETERMINATE;
    // A button whose command has a check state toggles as a check box.
    bar()->SetButtonStyle(i, style | TBBS_CHECKBOX);
}
