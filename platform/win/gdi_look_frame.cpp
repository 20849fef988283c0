/*
 * Computes and paints what surrounds a window's client area: border, caption and its buttons, menu
 * bar, sunken edge and scroll bars. All positions count from the window's own top-left corner. The
 * painter works from the outside in, but takes the places of the menu bar and the scroll bars from
 * the geometry functions, so the pixels painted and the sizes computed must change together. The
 * scroll thumb is worked out apart from its drawing, from the bar's length, thickness and values.
 */
#include "gdi_look.h"

#include "gdi_dc.h"
#include "gdi_draw.h"
#include "gdi_drawtext.h"
#include "gdi_look_paint.h"
#include "gdi_objects.h"
#include "gdi_rect.h"
#include "gdi_sys_colours.h"

#include <algorithm>

namespace gdi::look {
namespace {

// The window styles the frame reads (the window manager's values).
constexpr DWORD kChild = 0x40000000;
// This is kBorder and kDlgFrame together, so a caption is there only when both bits are set.
constexpr DWORD kCaption = 0x00C00000;
constexpr DWORD kBorder = 0x00800000;
constexpr DWORD kDlgFrame = 0x00400000;
constexpr DWORD kVScroll = 0x00200000;
constexpr DWORD kHScroll = 0x00100000;
constexpr DWORD kSysMenu = 0x00080000;
constexpr DWORD kThickFrame = 0x00040000;
constexpr DWORD kMinimizeBox = 0x00020000;
constexpr DWORD kMaximizeBox = 0x00010000;
constexpr DWORD kMaximize = 0x01000000;
constexpr DWORD kExDlgModalFrame = 0x00000001;
constexpr DWORD kExClientEdge = 0x00000200;

// Of these, 18 pixels are the coloured bar and the last is a line in the face colour.
constexpr int kCaptionHeight = 19;
// Holds one row of the menu bar, the same height as kBarRow in gdi_look_menu.cpp; change both
// together.
constexpr int kMenuHeight = 19;
constexpr int kScroll = 16;
constexpr int kCaptionButtonW = 16;
constexpr int kCaptionButtonH = 14;

// The width must equal the number of rings that frame paints for the same style: 4, 3 or 1. The
// order matters, since a captioned window carries the kDlgFrame and kBorder bits too and a thick
// frame has to win over them.
int border_of(const Frame& f) {
    if (f.style & kThickFrame) return 4;
    if ((f.style & kDlgFrame) || (f.ex_style & kExDlgModalFrame)) return 3;
    if (f.style & kBorder) return 1;
    return 0;
}

// A plain mask test would also accept a window with only a border, which shares one of the two
// bits.
bool has_caption(const Frame& f) { return (f.style & kCaption) == kCaption; }

// A 16 x 16 picture of a window, for the system menu of windows whose
// class names no icon the stand-in can show.
void small_icon(HDC dc, int x, int y) {
    fill(dc, RECT{x + 1, y + 2, x + 15, y + 14}, GetSysColor(COLOR_WINDOW));
    sides(dc, RECT{x + 1, y + 2, x + 15, y + 14}, RGB(0, 0, 0), RGB(0, 0, 0));
    fill(dc, RECT{x + 2, y + 3, x + 14, y + 5}, GetSysColor(COLOR_ACTIVECAPTION));
}

// A pattern brush of alternating highlight and scroll-bar colours, as a
// scroll bar's track shows.
HBRUSH track_brush() {
    WORD rows[8];
    // Alternating 10101010 and 01010101 gives a checkerboard. Each row is a full WORD because the
    // rows of such a bitmap are word-aligned, though only 8 pixels are used.
    for (int i = 0; i < 8; ++i) rows[i] = static_cast<WORD>(i % 2 ? 0x55 : 0xAA);
    HBITMAP bm = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH b = CreatePatternBrush(bm);
    DeleteObject(bm);
    // The caller owns the brush and must delete it.
    return b;
}

}  // namespace

RECT frame_client(const Frame& f) {
    // A client rectangle already known takes precedence over everything computed from the styles.
    if (f.client_known) return f.client;
    int b = border_of(f);
    RECT r{b, b, f.size.cx - b, f.size.cy - b};
    if (has_caption(f)) r.top += kCaptionHeight;
    if (f.menu_bar && !f.child) r.top += kMenuHeight;
    // Two pixels match the two rings of EDGE_SUNKEN. The scroll bars come off afterwards, so they
    // lie inside the sunken edge.
    if (f.ex_style & kExClientEdge) InflateRect(&r, -2, -2);
    if (f.style & kVScroll) r.right -= kScroll;
    if (f.style & kHScroll) r.bottom -= kScroll;
    // A window smaller than its own frame gets an empty client area, not an inverted one. For
    // comparison, a 200 by 100 window with a thick frame, caption and vertical bar gives
    // 4,23,180,96.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

RECT frame_menu_bar(const Frame& f) {
    if (!f.menu_bar || f.child) return RECT{0, 0, 0, 0};
    int b = border_of(f);
    // The same sum as in frame_client; the two must agree or the menu would overlap the client
    // area.
    int top = b + (has_caption(f) ? kCaptionHeight : 0);
    return RECT{b, top, f.size.cx - b, top + kMenuHeight};
}

Thumb scroll_thumb(int length, int thickness, const ScrollBar& bar) {
    Thumb t;
    // On a short bar the arrows share the length by halves. scroll_bar uses the same formula, and
    // the thumb would overlap an arrow if they differed.
    int arrow = std::min(thickness, length / 2);
    int track = length - 2 * arrow;
    // The number of steps the position can move: for 0 to 99 with a page of 10 that is 90. Without
    // a page it counts as 1.
    int range = bar.max - bar.min + 1 - (bar.page > 0 ? bar.page : 1);
    // No thumb when the bar is disabled, has no range or no track, or when one page covers the
    // whole range.
    if (!bar.enabled || bar.max <= bar.min || track <= 0 || (bar.page > 0 && bar.page > bar.max - bar.min)) return t;
    // A bar 200 long and 16 thick has a track of 168, so a page of 10 in 100 gives a thumb of 16.
    // The floor of 8 keeps it large enough to see.
    int size = bar.page > 0 ? std::max(8, static_cast<int>(static_cast<long>(track) * bar.page / (bar.max - bar.min + 1)))
                            : thickness;
    if (size > track) return t;
    int pos = std::clamp(bar.pos, bar.min, bar.min + std::max(0, range));
    t.size = size;
    // In that example position 45 gives 16 + 152 * 45 / 90 = 92, and the last position, 90, gives
    // 168, where the thumb just touches the second arrow.
    t.start = arrow + (range > 0 ? static_cast<int>(static_cast<long>(track - size) * (pos - bar.min) / range) : 0);
    return t;
}

void scroll_bar(HDC dc, const RECT& r, bool vertical, const ScrollBar& bar) {
    int length = vertical ? r.bottom - r.top : r.right - r.left;
    int thick = vertical ? r.right - r.left : r.bottom - r.top;
    int arrow = std::min(thick, length / 2);
    UINT inactive = (!bar.enabled || bar.max <= bar.min) ? DFCS_INACTIVE : 0;
    RECT a1 = vertical ? RECT{r.left, r.top, r.right, r.top + arrow} : RECT{r.left, r.top, r.left + arrow, r.bottom};
    RECT a2 = vertical ? RECT{r.left, r.bottom - arrow, r.right, r.bottom} : RECT{r.right - arrow, r.top, r.right, r.bottom};
    DrawFrameControl(dc, &a1, DFC_SCROLL,
                     (vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | inactive | (bar.pressed == 1 ? DFCS_PUSHED | DFCS_FLAT : 0));
    DrawFrameControl(dc, &a2, DFC_SCROLL,
                     (vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | inactive | (bar.pressed == 2 ? DFCS_PUSHED | DFCS_FLAT : 0));
    RECT track = vertical ? RECT{r.left, a1.bottom, r.right, a2.top} : RECT{a1.right, r.top, a2.left, r.bottom};
    // The arrows already fill a very short bar. Returning here comes before SaveDC, so nothing is
    // left to restore.
    if (IsRectEmpty(&track)) return;
    SaveDC(dc);
    HBRUSH pattern = track_brush();
    // A monochrome pattern brush takes its two colours from the DC's text and background colours,
    // so both must be set before the fill.
    SetTextColor(dc, GetSysColor(COLOR_SCROLLBAR));
    SetBkColor(dc, GetSysColor(COLOR_3DHILIGHT));
    FillRect(dc, &track, pattern);
    RestoreDC(dc, -1);
    DeleteObject(pattern);
    Thumb t = scroll_thumb(length, thick, bar);
    if (t.size == 0) return;
    // The thumb's start counts from the bar's own beginning, so the bar's position is added.
    RECT th = vertical ? RECT{r.left, r.top + t.start, r.right, r.top + t.start + t.size}
                       : RECT{r.left + t.start, r.top, r.left + t.start + t.size, r.bottom};
    DrawEdge(dc, &th, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

void frame(HDC dc, const Frame& f) {
    RECT all{0, 0, f.size.cx, f.size.cy};
    int b = border_of(f);
    RECT in = all;
    if (f.style & kThickFrame) {
        // Two edge rings and two rings of border colour make up the 4 pixels of border_of; the
        // dialog border below uses two and one, for 3.
        DrawEdge(dc, &in, EDGE_RAISED, BF_RECT | BF_ADJUST);
        COLORREF c = GetSysColor(f.active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
        sides(dc, in, c, c);
        InflateRect(&in, -1, -1);
        sides(dc, in, c, c);
        InflateRect(&in, -1, -1);
    } else if (b == 3) {
        DrawEdge(dc, &in, EDGE_RAISED, BF_RECT | BF_ADJUST);
        COLORREF c = GetSysColor(COLOR_3DFACE);
        sides(dc, in, c, c);
        InflateRect(&in, -1, -1);
    } else if (b == 1) {
        COLORREF c = GetSysColor(COLOR_WINDOWFRAME);
        sides(dc, in, c, c);
        InflateRect(&in, -1, -1);
    }
    int y = in.top;
    if (has_caption(f)) {
        RECT bar{in.left, y, in.right, y + kCaptionHeight - 1};
        fill_sys(dc, bar, f.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        fill_sys(dc, RECT{in.left, bar.bottom, in.right, y + kCaptionHeight}, COLOR_3DFACE);
        int text_left = bar.left + 3;
        if (f.style & kSysMenu) {
            small_icon(dc, bar.left + 1, bar.top + 1);
            text_left = bar.left + 20;
        }
        // Moves left with each button drawn, so the title ends before the leftmost one.
        int buttons_left = bar.right;
        if (f.style & kSysMenu) {
            int by = bar.top + (bar.bottom - bar.top - kCaptionButtonH) / 2;
            // With bar.right at 196 the close button spans 178 to 194, maximise 160 to 176 and
            // minimise 144 to 160, and the title must end at 142.
            RECT close{bar.right - 2 - kCaptionButtonW, by, bar.right - 2, by + kCaptionButtonH};
            DrawFrameControl(dc, &close, DFC_CAPTION, DFCS_CAPTIONCLOSE);
            buttons_left = close.left;
            // Either style brings both buttons; the one without its style is drawn inactive.
            if (f.style & (kMinimizeBox | kMaximizeBox)) {
                RECT max{close.left - 2 - kCaptionButtonW, by, close.left - 2, by + kCaptionButtonH};
                RECT min{max.left - kCaptionButtonW, by, max.left, by + kCaptionButtonH};
                DrawFrameControl(dc, &max, DFC_CAPTION,
                                 ((f.style & kMaximize) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX) |
                                     ((f.style & kMaximizeBox) ? 0 : DFCS_INACTIVE));
                DrawFrameControl(dc, &min, DFC_CAPTION,
                                 DFCS_CAPTIONMIN | ((f.style & kMinimizeBox) ? 0 : DFCS_INACTIVE));
                buttons_left = min.left;
            }
        }
        SaveDC(dc);
        SelectObject(dc, caption_font());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(f.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        RECT t{text_left, bar.top, buttons_left - 2, bar.bottom};
        // DT_NOPREFIX shows an ampersand in a title as it is instead of underlining the next
        // letter.
        DrawTextA(dc, f.title.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
        RestoreDC(dc, -1);
        y += kCaptionHeight;
    }
    if (f.menu_bar && !f.child) {
        menu_bar(dc, frame_menu_bar(f), f.menu, f.menu_open);
        y += kMenuHeight;
    }
    RECT rest{in.left, y, in.right, in.bottom};
    if (f.ex_style & kExClientEdge) DrawEdge(dc, &rest, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    // Taken from frame_client and not from the painted edge, so the bars also follow a client
    // rectangle that was given.
    RECT client = frame_client(f);
    if (f.style & kVScroll)
        scroll_bar(dc, RECT{client.right, client.top, client.right + kScroll, client.bottom}, true, f.vscroll);
    if (f.style & kHScroll)
        scroll_bar(dc, RECT{client.left, client.bottom, client.right, client.bottom + kScroll}, false, f.hscroll);
    // The square where the two bars meet belongs to neither, so it is filled here.
    if ((f.style & kVScroll) && (f.style & kHScroll))
        fill_sys(dc, RECT{client.right, client.bottom, client.right + kScroll, client.bottom + kScroll}, COLOR_3DFACE);
}

}  // namespace gdi::look
