/*
 * Draws and measures single lines of text and reports on the font selected in a device context.
 * The drawing calls all lead into text_out, which finds an advance for each character, places the
 * cell by the alignment, converts to surface coordinates and hands a TextLine to paint_line. The
 * measuring calls take their advances and heights from the same font model, and tab stops are
 * computed in one function for both, so that measured and drawn text agree. The work is done under
 * the GDI's recursive lock.
 */
#include "gdi_text.h"

#include "gdi_display_list.h"
#include "gdi_glyphs.h"
#include "gdi_mask.h"
#include "gdi_object_kinds.h"
#include "gdi_raster.h"
#include "gdi_rect.h"
#include "gdi_text_paint.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>

namespace gdi {

// The stock system font stands in when the context's font handle does not lead to a font object.
font_model::Font font_of(const Dc& d) {
    auto f = table_get_as<FontObject>(d.a.font);
    if (!f) f = table_get_as<FontObject>(GetStockObject(SYSTEM_FONT));
    return f->font;
}

// Collects glyphs, underlines and strike-out in one mask and paints it in a single pass, so that
// they share the text colour and the clip. line.advances must hold one entry for each character of
// line.text, since the loop below indexes both by the same position.
void paint_line(Dc& d, const font_model::Font& font, int left, int top, const TextLine& line, bool opaque,
                const RECT* limit) {
    font_model::Metrics m = font_model::metrics(font);
    int width = std::accumulate(line.advances.begin(), line.advances.end(), 0);
    Region clip = clip_region(d);
    if (limit) clip = clip.intersected(Region(*limit));
    RECT cell{left, top, left + width, top + m.height};
    if (opaque) raster2(*d.surface, clip, cell, R2_COPYPEN, solid_paint(*d.surface, d.a.bk));
    // The mask covers only the part of the cell that can be seen, so that a
    // long line far outside the window costs nothing.
    RECT room = rect_intersect(cell, clip.box());
    if (rect_empty(room)) return;
    Mask mask;
    mask.x = room.left;
    mask.y = room.top;
    mask.w = room.right - room.left;
    mask.h = room.bottom - room.top;
    mask.bits.assign(static_cast<size_t>(mask.w) * mask.h, 0);
    std::vector<int> xs;
    std::string visible;
    int x = left;
    for (size_t i = 0; i < line.advances.size(); ++i) {
        int a = line.advances[i];
        // A glyph can reach outside its advance, so characters within an em of the visible part
        // are kept and the others dropped before any glyph is drawn. x moves on over the dropped
        // ones too, which keeps the rest in place.
        if (x + a + font.em >= room.left && x - font.em < room.right) {
            xs.push_back(x);
            // A tab that the layout widened is room, not a character.
            visible.push_back(line.text[i] == '\t' && line.tabs_expanded ? ' ' : line.text[i]);
        }
        x += a;
    }
    int baseline = top + m.ascent;
    draw_glyphs(mask, font, visible, xs, baseline);
    // Underline and strike-out: lines a pixel or more thick, below the
    // baseline and at a third of the ascent.
    int thick = std::max(1, font.em / 14);
    // x1 is exclusive. Each pixel is tested against the mask because a bar may run the full width
    // of the line, while the mask holds only the visible part.
    auto bar = [&](int x0, int x1, int y0) {
        for (int yy = y0; yy < y0 + thick; ++yy)
            for (int xx = x0; xx < x1; ++xx)
                if (xx >= mask.x && xx < mask.x + mask.w && yy >= mask.y && yy < mask.y + mask.h)
                    mask.bits[static_cast<size_t>(yy - mask.y) * mask.w + (xx - mask.x)] = 1;
    };
    // The underline is lifted if it would leave the cell. With top 0, ascent 10, height 13 and
    // thickness 1 it lies at row 11, the smaller of 11 and 12.
    int under = std::min(baseline + 1, top + m.height - thick);
    if (font.underline) bar(left, left + width, under);
    if (font.strike_out) bar(left, left + width, baseline - m.ascent / 3);
    int at = left;
    // The indexes in line.underline must ascend without repeats: k moves on only when the loop
    // reaches the character it names, so one out of order would block all that follow.
    for (size_t i = 0, k = 0; i < line.advances.size(); ++i) {
        if (k < line.underline.size() && line.underline[k] == i) {
            bar(at, at + line.advances[i], under);
            ++k;
        }
        at += line.advances[i];
    }
    raster_mask(*d.surface, clip, mask, R2_COPYPEN, solid_paint(*d.surface, d.a.text));
}

// Keeps a running position, because the width of a tab depends on where it starts. The result has
// one entry for each byte of the text, as paint_line needs.
std::vector<int> tabbed_advances(const font_model::Font& f, std::string_view text, int start, int positions,
                                 const int* tabs) {
    std::vector<int> out;
    int deflt = 8 * font_model::metrics(f).ave_char_width;
    int at = start;
    for (char c : text) {
        int a;
        if (c == '\t') {
            int next;
            if (positions <= 0 || !tabs) {
                // A tab standing on a stop goes to the next one. With an average width of 6 the
                // stops are 48 apart, so a tab at 47 ends at 48 and a tab at 48 ends at 96.
                next = (at / deflt + 1) * deflt;
            } else if (positions == 1) {
                // The floor of 1 keeps a zero step from dividing by zero and a negative one from
                // being used.
                int step = std::max(1, tabs[0]);
                next = (at / step + 1) * step;
            } else {
                // The first listed stop beyond the position wins, so the stops must ascend. With
                // stops 40 and 90, a tab at 40 goes to 90; one at 95 finds none, next stays -1,
                // and the default stops take over.
                next = -1;
                for (int i = 0; i < positions; ++i)
                    if (tabs[i] > at) {
                        next = tabs[i];
                        break;
                    }
                if (next < 0) next = (at / deflt + 1) * deflt;
            }
            a = next - at;
        } else {
            a = font_model::advance(f, static_cast<unsigned char>(c));
        }
        out.push_back(a);
        at += a;
    }
    return out;
}

namespace {

// Places the line's cell by the text alignment; moves the current position
// with TA_UPDATECP.
POINT place(Dc& d, int x, int y, int width, const font_model::Metrics& m) {
    UINT a = d.a.align;
    if (a & TA_UPDATECP) {
        x = d.a.pos.x;
        y = d.a.pos.y;
    }
    int left = x;
    // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so the wider
    // values are compared whole and first. Testing TA_RIGHT first would take centred text for
    // right-aligned.
    if ((a & TA_CENTER) == TA_CENTER) left = x - width / 2;
    else if (a & TA_RIGHT) left = x - width;
    int top = y;
    if ((a & TA_BASELINE) == TA_BASELINE) top = y - m.ascent;
    else if (a & TA_BOTTOM) top = y - m.height;
    if (a & TA_UPDATECP) {
        // Centred text leaves the current position alone; right-aligned text moves it back by the
        // width, to the left edge of the text.
        if ((a & TA_CENTER) == TA_CENTER) {
        } else if (a & TA_RIGHT) {
            d.a.pos.x -= width;
        } else {
            d.a.pos.x += width;
        }
    }
    return POINT{left, top};
}

// A null pointer or a count of zero or less becomes empty text, not an error, so a drawing call
// can still fill its ETO_OPAQUE rectangle.
std::string_view view(LPCSTR text, long count) {
    if (!text || count <= 0) return {};
    return std::string_view(text, static_cast<size_t>(count));
}

// The advances are found before place is called, because alignment needs the total width and
// because place may move the current position from which the tabs are measured. dx, when given,
// must hold an entry for each character. Without a context or a surface nothing is drawn or
// recorded.
BOOL text_out(HDC h, int x, int y, UINT options, LPCRECT rect, std::string_view text, const int* dx,
              const int* tabs, int positions, int tab_origin, bool tabbed, const char* name, LONG* extent) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d || !d->surface) return FALSE;
    font_model::Font f = font_of(*d);
    font_model::Metrics m = font_model::metrics(f);
    TextLine line;
    line.text = text;
    line.tabs_expanded = tabbed;
    if (tabbed) {
        POINT start = (d->a.align & TA_UPDATECP) ? d->a.pos : POINT{x, y};
        line.advances = tabbed_advances(f, text, start.x - tab_origin, positions, tabs);
    } else {
        for (size_t i = 0; i < text.size(); ++i)
            line.advances.push_back(dx ? dx[i] : font_model::advance(f, static_cast<unsigned char>(text[i])));
    }
    int width = std::accumulate(line.advances.begin(), line.advances.end(), 0);
    // Each half holds 16 bits, so a width above 65535 wraps round.
    if (extent) *extent = MAKELONG(static_cast<WORD>(width), static_cast<WORD>(m.height));
    POINT at = place(*d, x, y, width, m);
    POINT s = to_surface(*d, at.x, at.y);
    RECT limit{};
    bool limited = false;
    if (rect) {
        RECT r = rect_to_surface(*d, *rect);
        // This fill depends on the option alone, whereas the fill of the cells in paint_line
        // depends on the background mode.
        if (options & ETO_OPAQUE) raster2(*d->surface, clip_region(*d), r, R2_COPYPEN, solid_paint(*d->surface, d->a.bk));
        if (options & ETO_CLIPPED) {
            limit = r;
            limited = true;
        }
    }
    paint_line(*d, f, s.x, s.y, line, d->a.bk_mode == OPAQUE, limited ? &limit : nullptr);
    // The record is in device coordinates, unlike the painting, and takes its own copy of the
    // text, since the view only borrows the caller's buffer. CLR_INVALID marks text drawn with
    // neither OPAQUE mode nor ETO_OPAQUE.
    DrawRecord rec{name, rect ? rect_to_device(*d, *rect) : RECT{0, 0, 0, 0}, {to_device(*d, at.x, at.y)},
                   std::string(text), d->a.text, d->a.bk_mode == OPAQUE || (options & ETO_OPAQUE) ? d->a.bk : CLR_INVALID,
                   0, options};
    record(*d, std::move(rec));
    return TRUE;
}

// Measuring needs a context but no surface. The height comes from the font, so empty text has it
// too.
bool extent_of(HDC h, std::string_view text, SIZE* size) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d || !size) return false;
    font_model::Font f = font_of(*d);
    size->cx = font_model::text_width(f, text);
    size->cy = font_model::metrics(f).height;
    return true;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

BOOL TextOutA(HDC h, int x, int y, LPCSTR text, int count) {
    return text_out(h, x, y, 0, nullptr, view(text, count), nullptr, nullptr, 0, 0, false, "TextOut", nullptr);
}

BOOL ExtTextOutA(HDC h, int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count, const int* dx) {
    return text_out(h, x, y, options, rect, view(text, static_cast<long>(count)), dx, nullptr, 0, 0, false,
                    "ExtTextOut", nullptr);
}

LONG TabbedTextOutA(HDC h, int x, int y, LPCSTR text, int count, int positions, const int* tabs, int origin) {
    LONG extent = 0;
    if (!text_out(h, x, y, 0, nullptr, view(text, count), nullptr, tabs, positions, origin, true, "TabbedTextOut",
                  &extent))
        return 0;
    return extent;
}

// Measures from position 0, so the result is sure to match TabbedTextOutA only for a line that
// starts at its tab origin.
DWORD GetTabbedTextExtentA(HDC h, LPCSTR text, int count, int positions, const int* tabs) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d) return 0;
    font_model::Font f = font_of(*d);
    std::vector<int> a = tabbed_advances(f, view(text, count), 0, positions, tabs);
    int w = std::accumulate(a.begin(), a.end(), 0);
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(w), static_cast<WORD>(font_model::metrics(f).height)));
}

BOOL GetTextExtentPoint32A(HDC h, LPCSTR text, int count, LPSIZE size) {
    // Rejected here because view would turn a negative count into empty text and the call would
    // succeed.
    if (count < 0) return FALSE;
    return extent_of(h, view(text, count), size);
}

BOOL GetTextExtentPointA(HDC h, LPCSTR text, int count, LPSIZE size) { return GetTextExtentPoint32A(h, text, count, size); }

BOOL GetTextExtentExPointA(HDC h, LPCSTR text, int count, int max_extent, int* fit, int* dx, LPSIZE size) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d || count < 0 || (count > 0 && !text)) return FALSE;
    font_model::Font f = font_of(*d);
    int w = 0, n = 0;
    bool fitting = true;
    for (int i = 0; i < count; ++i) {
        w += font_model::advance(f, static_cast<unsigned char>(text[i]));
        // Once a character overflows, fitting stays off, so n is the length of the leading run
        // that fits. With advances of 10 and a limit of 35 the totals run 10, 20, 30, 40 and n
        // stops at 3.
        if (fitting && w <= max_extent) n = i + 1;
        else fitting = false;
        // Entries are running totals, not single widths, and go on past the limit to the end of
        // the text.
        if (dx) dx[i] = w;
    }
    if (fit) *fit = n;
    if (size) *size = SIZE{w, font_model::metrics(f).height};
    return TRUE;
}

DWORD GetTextExtent(HDC h, LPCSTR text, int count) {
    SIZE s{0, 0};
    if (!GetTextExtentPoint32A(h, text, count, &s)) return 0;
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(s.cx), static_cast<WORD>(s.cy)));
}

BOOL GetTextMetricsA(HDC h, TEXTMETRICA* tm) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d || !tm) return FALSE;
    font_model::Font f = font_of(*d);
    font_model::Metrics m = font_model::metrics(f);
    *tm = TEXTMETRICA{};
    // The structure was cleared just above, so a field not set here, such as tmOverhang, reads as
    // zero.
    tm->tmHeight = m.height;
    tm->tmAscent = m.ascent;
    tm->tmDescent = m.descent;
    tm->tmInternalLeading = m.internal_leading;
    tm->tmExternalLeading = m.external_leading;
    tm->tmAveCharWidth = m.ave_char_width;
    tm->tmMaxCharWidth = m.max_char_width;
    tm->tmWeight = m.weight;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = 0x7F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = f.italic ? 1 : 0;
    tm->tmUnderlined = f.underline ? 1 : 0;
    tm->tmStruckOut = f.strike_out ? 1 : 0;
    // The low bit is set for a variable-pitch font.
    tm->tmPitchAndFamily = m.fixed_pitch ? FF_MODERN : static_cast<BYTE>(FF_SWISS | TMPF_FIXED_PITCH);
    tm->tmCharSet = f.char_set;
    return TRUE;
}

int GetTextFaceA(HDC h, int size, LPSTR face) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d) return 0;
    std::string name = font_of(*d).face_name;
    // Without a buffer the result is the size needed, terminator included; with one it is the
    // number of characters copied, terminator left out. A 13-character name gives 14 and 13.
    if (!face) return static_cast<int>(name.size()) + 1;
    if (size <= 0) return 0;
    // One byte is kept for the terminator, so a buffer of 5 receives 4 characters and is still
    // terminated.
    size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
    std::memcpy(face, name.data(), n);
    face[n] = '\0';
    return static_cast<int>(n);
}

BOOL GetCharWidthA(HDC h, UINT first, UINT last, int* widths) {
    Lock lock(mutex());
    auto d = dc_of(h);
    // Characters are single bytes, hence the cap of 0xFF. The caller's array must hold last -
    // first + 1 entries.
    if (!d || !widths || last < first || last > 0xFF) return FALSE;
    font_model::Font f = font_of(*d);
    for (UINT c = first; c <= last; ++c) widths[c - first] = font_model::advance(f, static_cast<unsigned char>(c));
    return TRUE;
}
