// Test helper: a memory context holding a colour bitmap on a fresh
// stand-in machine, with the display's colours chosen, and the pixel
// questions the GDI's tests ask of it.
#pragma once

#include "gdi_colour.h"
#include "gdi_dc.h"
#include "gdi_draw.h"
#include "gdi_objects.h"
#include "gdi_rect.h"
#include "temp_machine.h"

#include <string>

namespace gdi::test {

class Canvas {
public:
    explicit Canvas(int width, int height, int bits = 24) : width_(width), height_(height) {
        set_display_bits(bits);
        screen_ = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
        dc = CreateCompatibleDC(screen_);
        bitmap = CreateCompatibleBitmap(screen_, width, height);
        old_ = SelectObject(dc, bitmap);
        clear(RGB(255, 255, 255));
    }
    ~Canvas() {
        SelectObject(dc, old_);
        DeleteObject(bitmap);
        DeleteDC(dc);
        DeleteDC(screen_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void clear(COLORREF c) {
        HBRUSH b = CreateSolidBrush(c);
        RECT r{0, 0, width_, height_};
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
    // Pixels of the colour inside the rectangle.
    int count(const RECT& r, COLORREF c) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += at(x, y) == c;
        return n;
    }
    // The smallest rectangle holding every pixel that is not `background`.
    RECT ink(COLORREF background) const {
        RECT box{width_, height_, 0, 0};
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (at(x, y) != background) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        if (box.right == 0) return RECT{0, 0, 0, 0};
        return box;
    }
    // The rows as text, one character a pixel ('#' for `ink`, '.' else),
    // for failure messages.
    std::string rows(const RECT& r, COLORREF ink_colour) const {
        std::string s;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) s += at(x, y) == ink_colour ? '#' : '.';
            s += '\n';
        }
        return s;
    }

    HDC dc = 0;
    HBITMAP bitmap = 0;

private:
    machine::TempMachine machine_;
    int width_;
    int height_;
    HDC screen_ = 0;
    HGDIOBJ old_ = 0;
};

}  // namespace gdi::test

inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

#include <ostream>
inline std::ostream& operator<<(std::ostream& o, const RECT& r) {
    return o << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}
