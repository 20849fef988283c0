// A button is drawn in its 24 x 22 cell: the face, a frame in the
// window-frame colour without its corners, raised or sunken edges, and its
// image, as it is, or embossed through a mask when disabled, with the
// halftone over the face around it when checked or indeterminate.
#include "tdtb_paint.h"

#include "gdi.h"
#include "paint.h"
#include "tdtb_bar.h"
#include "tdtb_bitmaps.h"
#include "tdtb_layout.h"
#include "tdtb_shared.h"
#include "window.h"

namespace tdtb {
namespace {

// Paints the brush where the mask is black and keeps the rest.
constexpr DWORD kPaintWhereBlack = 0x00B8074A;
// Paints the brush where the mask is white and keeps the rest.
constexpr DWORD kPaintWhereWhite = 0x00E20746;

struct Brushes {
    HBRUSH face = 0, shadow = 0, highlight = 0, frame = 0;
    explicit Brushes(const SeenColours& c)
        : face(CreateSolidBrush(c.face)), shadow(CreateSolidBrush(c.shadow)),
          highlight(CreateSolidBrush(c.highlight)), frame(CreateSolidBrush(c.frame)) {}
    ~Brushes() {
        for (HBRUSH b : {face, shadow, highlight, frame})
            if (b) DeleteObject(b);
    }
    Brushes(const Brushes&) = delete;
    Brushes& operator=(const Brushes&) = delete;
};

void fill(HDC dc, HBRUSH brush, int x, int y, int w, int h) {
    RECT r{x, y, x + w, y + h};
    FillRect(dc, &r, brush);
}

// Blits the mask area through the mask with the brush and the raster
// operation; the mask's 0 bits read as black, its 1 bits as white.
void through_mask(HDC dc, HBRUSH brush, int x, int y, int w, int h, DWORD rop) {
    HGDIOBJ old = SelectObject(dc, brush);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    BitBlt(dc, x, y, w, h, shared().mask_dc, 0, 0, rop);
    if (old) SelectObject(dc, old);
}

// The mask of image n for a mask area of w x h with the image at (at, at):
// white around the image and where it shows the face or the highlight
// colour, black elsewhere.
void make_mask(int n, int at, int w, int h) {
    Shared& s = shared();
    PatBlt(s.mask_dc, 0, 0, w, h, WHITENESS);
    SetBkColor(s.bitmap_dc, s.seen.face);
    BitBlt(s.mask_dc, at, at, kImageWidth, kImageHeight, s.bitmap_dc, n * kImageWidth, 0, SRCCOPY);
    SetBkColor(s.bitmap_dc, s.seen.highlight);
    BitBlt(s.mask_dc, at, at, kImageWidth, kImageHeight, s.bitmap_dc, n * kImageWidth, 0, SRCPAINT);
}

void draw_edges(HDC dc, const Brushes& b, int x, int y, bool pressed) {
    fill(dc, b.face, x, y, kButtonWidth, kButtonHeight);
    fill(dc, b.frame, x + 1, y, kButtonWidth - 2, 1);
    fill(dc, b.frame, x + 1, y + kButtonHeight - 1, kButtonWidth - 2, 1);
    fill(dc, b.frame, x, y + 1, 1, kButtonHeight - 2);
    fill(dc, b.frame, x + kButtonWidth - 1, y + 1, 1, kButtonHeight - 2);
    // Inside the frame: x + 1 to x + 22, y + 1 to y + 20.
    if (pressed) {
        fill(dc, b.shadow, x + 1, y + 1, 22, 1);
        fill(dc, b.shadow, x + 1, y + 1, 1, 20);
        return;
    }
    // Raised: the light top and left stop where the two shadow lines of the
    // bottom and right begin, the inner shadow line one pixel in.
    fill(dc, b.highlight, x + 1, y + 1, 21, 1);
    fill(dc, b.highlight, x + 1, y + 1, 1, 19);
    fill(dc, b.shadow, x + 1, y + 20, 22, 1);
    fill(dc, b.shadow, x + 22, y + 1, 1, 20);
    fill(dc, b.shadow, x + 2, y + 19, 20, 1);
    fill(dc, b.shadow, x + 21, y + 2, 1, 18);
}

void draw_button(HDC dc, Bar& bar, const sk::TBBUTTON& button, int x, int y, const Brushes& brushes) {
    Shared& s = shared();
    std::uint8_t state = drawing_state(button.fsState);
    bool pressed = state & sk::TBSTATE_PRESSED;
    bool checked = state & sk::TBSTATE_CHECKED;
    bool enabled = state & sk::TBSTATE_ENABLED;
    bool indeterminate = state & sk::TBSTATE_INDETERMINATE;
    draw_edges(dc, brushes, x, y, pressed);

    bool sunk = pressed || checked;
    int image_at = sunk ? 4 : 3;
    int mask_w = sunk ? 21 : 19;
    int mask_h = sunk ? 19 : 17;
    int n = button.iBitmap;
    if (!select_image(bar, n)) return;
    if (enabled)
        BitBlt(dc, x + image_at, y + image_at, kImageWidth, kImageHeight, s.bitmap_dc, n * kImageWidth, 0, SRCCOPY);
    else {  // disabled, and indeterminate (drawn without the enabled bit)
        make_mask(n, image_at - 2, mask_w, mask_h);
        if (!indeterminate) through_mask(dc, brushes.highlight, x + 3, y + 3, mask_w, mask_h, kPaintWhereBlack);
        through_mask(dc, brushes.shadow, x + 2, y + 2, mask_w, mask_h, kPaintWhereBlack);
        // The halftone leaves the light emboss alone too.
        if (checked) BitBlt(s.mask_dc, 1, 1, mask_w - 1, mask_h - 1, s.mask_dc, 0, 0, SRCAND);
    }
    if (checked || indeterminate) {
        if (enabled) make_mask(n, image_at - 2, mask_w, mask_h);
        through_mask(dc, s.halftone, x + 2, y + 2, mask_w, mask_h, kPaintWhereWhite);
    }
}

bool intersects(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

void paint_bar(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    Shared& s = shared();
    refresh_colours();
    Bar bar(hwnd);
    if (bar) {
        if (bar.head().colours != s.colour_changes) {
            drop_made_bitmaps(bar);
            bar.head().colours = s.colour_changes;
        }
        s.selected_entry = -1;
        RECT client;
        GetClientRect(hwnd, &client);
        if (client.right > 0 && select_image(bar, 0)) {
            Brushes brushes(s.seen);
            int top = paint_top(client.bottom);
            auto buttons = bar.buttons();
            int left = kFirstLeft;
            for (const sk::TBBUTTON& b : buttons) {
                if (is_hidden(b)) continue;
                if (is_separator(b)) {
                    left += b.iBitmap;
                    continue;
                }
                RECT cell{left, top, left + kButtonWidth, top + kButtonHeight};
                if (intersects(cell, ps.rcPaint)) draw_button(dc, bar, b, left, top, brushes);
                left += kButtonStep;
            }
        }
        release_selection();
    }
    EndPaint(hwnd, &ps);
}

void repaint_button(HWND hwnd, size_t index) {
    RECT r;
    {
        Bar bar(hwnd);
        if (!bar) return;
        r = hit_rect(bar.buttons(), index);
    }
    InvalidateRect(hwnd, &r, FALSE);
}

void repaint_bar(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

}  // namespace tdtb
