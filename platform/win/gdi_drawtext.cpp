/*
 * Lays text out in a rectangle, then either measures it or paints it. DrawTextA cuts the source
 * into lines, has Layout take out the prefixes, wrap and measure, then places each finished line
 * and hands it to paint_line. Lines travel as Laid records, whose underlines and advances index
 * the text left after the prefixes are gone. Measuring with DT_CALCRECT and painting share this
 * path, so both break lines alike for the same width. The GDI lock is held for the whole call.
 */
#include "gdi_drawtext.h"

#include "gdi_display_list.h"
#include "gdi_rect.h"
#include "gdi_text_paint.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>

namespace gdi {
namespace {

// One line of the layout, its prefixes already taken out.
struct Laid {
    std::string text;
    // Byte offsets into text as it stands here, not into the source with its prefixes.
    std::vector<size_t> underline;
    // One entry per byte of text; wrap() indexes it so, and it must be measured again whenever
    // text changes.
    std::vector<int> advances;
    int width = 0;
};

struct Layout {
    const font_model::Font* font;
    UINT format;
    int tab_chars;

    std::vector<int> advances(const std::string& s) const {
        if (format & DT_EXPANDTABS) {
            int step = tab_chars * font_model::metrics(*font).ave_char_width;
            return tabbed_advances(*font, s, 0, 1, &step);
        }
        std::vector<int> a;
        for (char c : s) a.push_back(font_model::advance(*font, static_cast<unsigned char>(c)));
        return a;
    }

    // Takes the prefixes out of one source line.
    Laid strip(std::string_view src) const {
        Laid l;
        for (size_t i = 0; i < src.size(); ++i) {
            char c = src[i];
            if (c == '&' && !(format & DT_NOPREFIX)) {
                if (i + 1 < src.size() && src[i + 1] == '&') {
                    l.text.push_back('&');
                    ++i;
                } else if (i + 1 < src.size()) {
                    // Records where the next character will land: "Save && E&xit" becomes "Save &
                    // Exit" with offset 8, the x. A lone '&' at the very end just vanishes.
                    l.underline.push_back(l.text.size());
                }
                continue;
            }
            l.text.push_back(c);
        }
        return l;
    }

    void measure(Laid& l) const {
        l.advances = advances(l.text);
        l.width = std::accumulate(l.advances.begin(), l.advances.end(), 0);
    }

    // Splits a line at blanks so that each piece fits `width` where it can.
    std::vector<Laid> wrap(Laid line, int width) const {
        // Each pass moves one head to the result and goes on with the tail, which is shorter by at
        // least one blank, so the loop ends.
        std::vector<Laid> out;
        while (true) {
            measure(line);
            if (line.width <= width || line.text.find(' ') == std::string::npos) break;
            // The longest head ending before a blank that fits; else the first word.
            size_t cut = std::string::npos;
            int w = 0;
            for (size_t i = 0; i < line.text.size(); ++i) {
                // Here w is the width before this blank, so the blank itself need not fit. At 10
                // pixels a character and a width of 70, "one two three" is cut at offset 7,
                // leaving "three" for the next pass.
                if (line.text[i] == ' ' && w <= width) cut = i;
                w += line.advances[i];
                if (w > width && cut != std::string::npos) break;
            }
            if (cut == std::string::npos) cut = line.text.find(' ');
            size_t rest = cut;
            while (rest < line.text.size() && line.text[rest] == ' ') ++rest;
            // Only blanks follow the cut, so they are dropped instead of making an empty last
            // line, together with any underline that sat on them.
            if (rest >= line.text.size()) {
                line.text.resize(cut);
                std::erase_if(line.underline, [&](size_t u) { return u >= cut; });
                break;
            }
            Laid head;
            head.text = line.text.substr(0, cut);
            Laid tail;
            tail.text = line.text.substr(rest);
            // Offsets in the tail are rebased to its own start; an underline on a blank dropped
            // between the two pieces is lost.
            for (size_t u : line.underline) {
                if (u < cut) head.underline.push_back(u);
                else if (u >= rest) tail.underline.push_back(u - rest);
            }
            measure(head);
            out.push_back(std::move(head));
            line = std::move(tail);
        }
        // Measured again because the exit above may just have shortened the text.
        measure(line);
        out.push_back(std::move(line));
        return out;
    }
};

// Gives at least one line, even for empty text, and a closing line break adds an empty one:
// "a\r\nb\n" yields "a", "b" and "", three lines of height. The views point into the caller's
// text.
std::vector<std::string_view> source_lines(std::string_view text, bool single) {
    std::vector<std::string_view> out;
    if (single) {
        out.push_back(text);
        return out;
    }
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    out.push_back(text.substr(start));
    return out;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

int DrawTextA(HDC h, LPCSTR text, int count, LPRECT rect, UINT format) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d || !rect || (!text && count != 0)) return 0;
    std::string_view src = count < 0 ? std::string_view(text, std::strlen(text))
                                     : std::string_view(text ? text : "", static_cast<size_t>(count));
    font_model::Font f = font_of(*d);
    font_model::Metrics m = font_model::metrics(f);
    int tab_chars = 8;
    if (format & DT_TABSTOP) {
        // With DT_EXPANDTABS, a format of 0x04C0 means tabs every 4 characters. Left in place, its
        // 0x0400 would read as DT_CALCRECT; so with DT_TABSTOP none of the flags from 0x0100 up
        // takes effect.
        tab_chars = static_cast<int>((format >> 8) & 0xFF);
        if (tab_chars == 0) tab_chars = 8;
        format &= ~0xFF00u;  // those bits hold the tab size, not flags
        format |= DT_TABSTOP;
    }
    bool single = format & DT_SINGLELINE;
    int line_height = m.height + ((format & DT_EXTERNALLEADING) ? m.external_leading : 0);
    // Copies the format, so it has to be built after the tab size bits are cleared.
    Layout layout{&f, format, tab_chars};
    int width = rect->right - rect->left;

    std::vector<Laid> lines;
    for (std::string_view s : source_lines(src, single)) {
        Laid l = layout.strip(s);
        if ((format & DT_WORDBREAK) && !single) {
            for (Laid& w : layout.wrap(std::move(l), width)) lines.push_back(std::move(w));
        } else {
            layout.measure(l);
            lines.push_back(std::move(l));
        }
    }
    int total = static_cast<int>(lines.size()) * line_height;
    int widest = 0;
    for (const Laid& l : lines) widest = std::max(widest, l.width);

    // Returns before anything is painted or recorded; the rectangle's left and top stay as they
    // were.
    if (format & DT_CALCRECT) {
        if (!(format & DT_WORDBREAK) || single) rect->right = rect->left + widest;
        else rect->right = rect->left + std::max(widest, 0);
        rect->bottom = rect->top + total;
        return total;
    }

    int top = rect->top;
    int result = total;
    if (single) {
        // For a rectangle from 10 to 40 and a line height of 13, centring gives top 18 and result
        // 21; DT_BOTTOM gives top 27 and result 30.
        if (format & DT_VCENTER) top = rect->top + (rect->bottom - rect->top - line_height) / 2;
        else if (format & DT_BOTTOM) top = rect->bottom - line_height;
        if (format & (DT_VCENTER | DT_BOTTOM)) result = top - rect->top + line_height;
    }
    RECT limit = rect_to_surface(*d, *rect);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Laid& l = lines[i];
        int left = rect->left;
        // A line wider than the rectangle gets a negative offset and sticks out on both sides,
        // where the limit clips it unless DT_NOCLIP is set.
        if (format & DT_CENTER) left = rect->left + (width - l.width) / 2;
        else if (format & DT_RIGHT) left = rect->right - l.width;
        POINT s = to_surface(*d, left, top + static_cast<int>(i) * line_height);
        TextLine line{l.text, l.advances, l.underline, (format & DT_EXPANDTABS) != 0};
        paint_line(*d, f, s.x, s.y, line, d->a.bk_mode == OPAQUE, (format & DT_NOCLIP) ? nullptr : &limit);
    }
    // One record stands for the whole call, with the source text still holding its prefixes and
    // line breaks, and positions in device rather than surface coordinates.
    record(*d, DrawRecord{"DrawText", rect_to_device(*d, *rect), {to_device(*d, rect->left, top)}, std::string(src),
                          d->a.text, d->a.bk_mode == OPAQUE ? d->a.bk : CLR_INVALID, 0, format});
    return result;
}
