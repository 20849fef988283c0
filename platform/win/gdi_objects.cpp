/*
 * Creates the GDI's pens, brushes, fonts and bitmaps, stores them in the handle table, and answers
 * inquiries about them or deletes them by handle. The creating functions build an object, bring
 * its fields into range and pass it to table_add, whose handle goes back to the caller. Stock
 * objects are built once by ensure_stock and sit at fixed numbers above kStockBase, so their
 * handles are computed, not looked up. Code that reads or changes bitmap pixels through a handle
 * holds the GDI mutex while it does. Monochrome bits share one layout, given by row_bytes, in both
 * directions.
 */
#include "gdi_objects.h"

#include "gdi_colour.h"
#include "gdi_dc_state.h"
#include "gdi_object_kinds.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace gdi {
namespace {

// Lies beyond the public stock numbers, which end at 17, so GetStockObject never hands it out;
// default_bitmap does.
constexpr int kDefaultBitmap = 31;

std::shared_ptr<BrushObject> solid(COLORREF c) {
    auto b = std::make_shared<BrushObject>();
    b->style = BS_SOLID;
    // Keeps the 24 bits of red, green and blue and drops any flag bits in the top byte.
    b->colour = c & 0xFFFFFFu;
    return b;
}

std::shared_ptr<FontObject> font_object(const LOGFONTA& lf) {
    auto f = std::make_shared<FontObject>();
    f->logfont = lf;
    // A caller may fill all 32 bytes of the name without a terminator. The last byte is cleared
    // before the name is read as a string for the request below.
    f->logfont.lfFaceName[LF_FACESIZE - 1] = '\0';
    font_model::Request r;
    r.height = lf.lfHeight;
    r.width = lf.lfWidth;
    r.weight = lf.lfWeight;
    r.italic = lf.lfItalic != 0;
    r.underline = lf.lfUnderline != 0;
    r.strike_out = lf.lfStrikeOut != 0;
    r.char_set = lf.lfCharSet;
    r.pitch_and_family = lf.lfPitchAndFamily;
    r.face_name = f->logfont.lfFaceName;
    f->font = font_model::realize(r);
    return f;
}

LOGFONTA stock_font(LONG height, LONG weight, BYTE pitch, BYTE charset, const char* face) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfPitchAndFamily = pitch;
    lf.lfCharSet = charset;
    // Copies at most 31 characters; the zeroed record supplies the terminator.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// Fills the table under the numbers that GetStockObject adds to kStockBase, so an entry's number
// here must match its public constant.
void make_stock() {
    auto brush = [](int n, COLORREF c) { table_add_stock(n, solid(c)); };
    brush(WHITE_BRUSH, RGB(255, 255, 255));
    brush(LTGRAY_BRUSH, RGB(192, 192, 192));
    brush(GRAY_BRUSH, RGB(128, 128, 128));
    brush(DKGRAY_BRUSH, RGB(64, 64, 64));
    brush(BLACK_BRUSH, RGB(0, 0, 0));
    auto null_brush = std::make_shared<BrushObject>();
    null_brush->style = BS_NULL;
    table_add_stock(NULL_BRUSH, null_brush);
    auto pen = [](int n, UINT style, COLORREF c) {
        auto p = std::make_shared<PenObject>();
        p->pen = LOGPEN{style, {0, 0}, c};
        table_add_stock(n, p);
    };
    pen(WHITE_PEN, PS_SOLID, RGB(255, 255, 255));
    pen(BLACK_PEN, PS_SOLID, RGB(0, 0, 0));
    pen(NULL_PEN, PS_NULL, RGB(0, 0, 0));
    // The stock fonts, each one of the model's two faces (font_model.h).
    table_add_stock(OEM_FIXED_FONT, font_object(stock_font(-12, FW_NORMAL, FIXED_PITCH | FF_MODERN, OEM_CHARSET, "Terminal")));
    table_add_stock(ANSI_FIXED_FONT, font_object(stock_font(-13, FW_NORMAL, FIXED_PITCH | FF_MODERN, ANSI_CHARSET, "Courier")));
    table_add_stock(ANSI_VAR_FONT, font_object(stock_font(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, "MS Sans Serif")));
    table_add_stock(SYSTEM_FONT, font_object(stock_font(-13, FW_BOLD, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, "System")));
    table_add_stock(DEVICE_DEFAULT_FONT, font_object(stock_font(-13, FW_BOLD, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, "System")));
    table_add_stock(SYSTEM_FIXED_FONT, font_object(stock_font(-13, FW_NORMAL, FIXED_PITCH | FF_MODERN, ANSI_CHARSET, "Fixedsys")));
    table_add_stock(DEFAULT_GUI_FONT, font_object(stock_font(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, "MS Sans Serif")));
    table_add_stock(DEFAULT_PALETTE, std::make_shared<PaletteObject>());
    auto bm = std::make_shared<BitmapObject>();
    bm->surface = Surface::create(1, 1, Format::mono);
    bm->bits_pixel = 1;
    table_add_stock(kDefaultBitmap, bm);
}

// Bytes in a row, rounded up to whole 16-bit words: 17 pixels of 1 bit take (17 + 15) / 16 = 2
// words, 4 bytes; 3 pixels of 24 bits take 87 / 16 = 5 words, 10 bytes.
int row_bytes(int width, int bits) { return ((width * bits + 15) / 16) * 2; }

// Gives null when the surface cannot be created, which the callers turn into a 0 handle. A colour
// bitmap reports the display's depth, whatever depth was asked for.
std::shared_ptr<BitmapObject> new_bitmap(int w, int h, Format f) {
    auto surface = Surface::create(w, h, f);
    if (!surface) return nullptr;
    auto b = std::make_shared<BitmapObject>();
    b->surface = std::move(surface);
    b->bits_pixel = f == Format::mono ? 1 : display_bits();
    return b;
}

void read_mono_bits(Surface& s, const BYTE* bits, size_t size) {
    int stride = row_bytes(s.width(), 1);
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            size_t at = static_cast<size_t>(y) * stride + x / 8;
            // Ends at the first byte past the given size, leaving the remaining pixels as they
            // were; SetBitmapBits relies on this for short buffers.
            if (at >= size) return;
            // The leftmost pixel is the top bit: x = 10 is in byte 1 of its row, shifted right by
            // 7 - 2 = 5.
            bool white = (bits[at] >> (7 - x % 8)) & 1;
            s.put(x, y, white ? kWhite : kBlack);
        }
    }
}

// Expects 24 or 32 bits a pixel, a step of 3 or 4 bytes. The bytes come as blue, green, red and
// are joined with red highest; a fourth byte is skipped. No size is passed, so the buffer must
// hold every padded row.
void read_colour_bits(Surface& s, int bpp, const BYTE* bits) {
    int stride = row_bytes(s.width(), bpp);
    int step = bpp / 8;
    for (int y = 0; y < s.height(); ++y) {
        const BYTE* r = bits + static_cast<size_t>(y) * stride;
        for (int x = 0; x < s.width(); ++x) {
            const BYTE* p = r + x * step;
            s.put(x, y, s.fit((static_cast<Pixel>(p[2]) << 16) | (static_cast<Pixel>(p[1]) << 8) | p[0]));
        }
    }
}

}  // namespace

// Runs make_stock exactly once, even when several threads arrive together; the others wait until
// the table is filled.
void ensure_stock() {
    static std::once_flag once;
    std::call_once(once, make_stock);
}

HBITMAP default_bitmap() {
    ensure_stock();
    return kStockBase + kDefaultBitmap;
}

}  // namespace gdi

using namespace gdi;

HGDIOBJ GetStockObject(int number) {
    ensure_stock();
    // Number 9 is a gap between NULL_PEN at 8 and OEM_FIXED_FONT at 10, with no object behind it.
    if (number < 0 || number > DEFAULT_GUI_FONT || number == 9) return 0;
    return kStockBase + static_cast<HGDIOBJ>(number);
}

BOOL DeleteObject(HGDIOBJ h) {
    Lock lock(mutex());
    auto o = table_get(h);
    if (!o) return FALSE;
    // Comes before the selection test, so a stock object counts as deleted even while a context
    // holds it. Device contexts are refused here whether or not they are in use.
    if (o->stock) return TRUE;
    if (o->kind() == Kind::dc || o->kind() == Kind::memdc) return FALSE;
    if (o->selected > 0) return FALSE;
    return table_remove(h);
}

DWORD GetObjectType(HGDIOBJ h) {
    ensure_stock();
    auto o = table_get(h);
    if (!o) return 0;
    // The kind's numeric value is the answer, so the Kind enumerators have to keep the values of
    // the OBJ_ constants.
    return static_cast<DWORD>(o->kind());
}

int GetObjectA(HGDIOBJ h, int size, LPVOID buffer) {
    ensure_stock();
    Lock lock(mutex());
    auto o = table_get(h);
    if (!o || size < 0) return 0;
    // Without a buffer the answer is the record's full size. Otherwise the copy is cut to the
    // caller's size, and that shorter count is returned: a size of 4 yields the first 4 bytes of a
    // LOGPEN, and a size of 0 yields 0.
    auto give = [&](const void* rec, int n) {
        if (!buffer) return n;
        n = std::min(n, size);
        std::memcpy(buffer, rec, static_cast<size_t>(n));
        return n;
    };
    switch (o->kind()) {
    case Kind::pen: return give(&static_cast<PenObject&>(*o).pen, sizeof(LOGPEN));
    case Kind::brush: {
        auto& b = static_cast<BrushObject&>(*o);
        // The colour is asked for at this moment, so a system-colour brush reports what it would
        // paint now. For a pattern brush the last field is the handle it was made from.
        LOGBRUSH lb{b.style, brush_colour(b), static_cast<LONG>(b.pattern_source)};
        return give(&lb, sizeof(lb));
    }
    case Kind::font: return give(&static_cast<FontObject&>(*o).logfont, sizeof(LOGFONTA));
    case Kind::bitmap: {
        auto& b = static_cast<BitmapObject&>(*o);
        // The pixel pointer is null: this record tells the shape of the bitmap, and GetBitmapBits
        // gives the contents of a monochrome one.
        BITMAP bm{0, b.surface->width(), b.surface->height(), row_bytes(b.surface->width(), b.bits_pixel), 1,
                  static_cast<WORD>(b.bits_pixel), nullptr};
        return give(&bm, sizeof(bm));
    }
    case Kind::palette: {
        // An empty display palette is reported as 20 entries.
        WORD n = static_cast<WORD>(display_palette().empty() ? 20 : display_palette().size());
        return give(&n, sizeof(n));
    }
    default: return 0;
    }
}

// Stores a corrected copy instead of failing on odd values: a negative width becomes 0 and an
// unknown style becomes solid. The style is unsigned, so -1 passed to CreatePen is a huge number
// here and ends up solid too.
HPEN CreatePenIndirect(const LOGPEN* lp) {
    if (!lp) return 0;
    auto p = std::make_shared<PenObject>();
    p->pen = *lp;
    p->pen.lopnWidth.y = 0;
    if (p->pen.lopnWidth.x < 0) p->pen.lopnWidth.x = 0;
    if (p->pen.lopnStyle > PS_INSIDEFRAME) p->pen.lopnStyle = PS_SOLID;
    p->pen.lopnColor &= 0xFFFFFFu;
    return table_add(std::move(p));
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    LOGPEN lp{static_cast<UINT>(style), {width, 0}, colour};
    return CreatePenIndirect(&lp);
}

HBRUSH CreateSolidBrush(COLORREF colour) { return table_add(solid(colour)); }

// Copies the pixels at creation, so later changes to the bitmap, or its deletion, don't alter the
// brush. The pattern keeps the bitmap's format, and so a monochrome one stays monochrome. The
// source handle is kept just to be reported back by GetObjectA.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    Lock lock(mutex());
    auto bm = table_get_as<BitmapObject>(bitmap);
    if (!bm) return 0;
    auto pattern = Surface::create(8, 8, bm->surface->format());
    if (!pattern) return 0;
    // A bitmap smaller than 8 x 8 repeats across the pattern.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pattern->put(x, y, bm->surface->get(x % bm->surface->width(), y % bm->surface->height()));
    auto b = std::make_shared<BrushObject>();
    b->style = BS_PATTERN;
    b->pattern = std::move(pattern);
    b->pattern_source = bitmap;
    return table_add(std::move(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb) return 0;
    switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    // Returns the shared stock brush rather than a new one; DeleteObject accepts its handle and
    // leaves the brush in place.
    case BS_NULL: return GetStockObject(NULL_BRUSH);
    case BS_PATTERN: return CreatePatternBrush(static_cast<HBITMAP>(lb->lbHatch));
    default: return 0;
    }
}

HFONT CreateFontIndirectA(const LOGFONTA* lf) {
    if (!lf) return 0;
    return table_add(font_object(*lf));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strike_out, DWORD char_set, DWORD out_precision,
                  DWORD clip_precision, DWORD quality, DWORD pitch_and_family, LPCSTR face) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // Any nonzero flag is stored as 1, so a value such as 256 isn't lost when narrowed to a byte.
    lf.lfItalic = static_cast<BYTE>(italic != 0);
    lf.lfUnderline = static_cast<BYTE>(underline != 0);
    lf.lfStrikeOut = static_cast<BYTE>(strike_out != 0);
    lf.lfCharSet = static_cast<BYTE>(char_set);
    lf.lfOutPrecision = static_cast<BYTE>(out_precision);
    lf.lfClipPrecision = static_cast<BYTE>(clip_precision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitch_and_family);
    // A null face leaves the name empty; a long one is cut to 31 characters.
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, LPCVOID bits) {
    if (width < 0 || height < 0) return 0;
    // The handle returned here is the shared stock bitmap, not a new object.
    if (width == 0 || height == 0) return default_bitmap();
    // One plane of one bit is the single monochrome case; other combinations become colour
    // bitmaps.
    bool mono = planes * bits_per_pixel == 1;
    auto b = new_bitmap(width, height, mono ? Format::mono : Format::colour);
    if (!b) return 0;
    if (bits) {
        auto* p = static_cast<const BYTE*>(bits);
        // The monochrome size is worked out from the dimensions, so the caller's buffer must be
        // that long. Initial bits in other colour depths, such as 8, are not read, and the bitmap
        // is still created.
        if (mono)
            read_mono_bits(*b->surface, p, static_cast<size_t>(row_bytes(width, 1)) * height);
        else if (planes == 1 && (bits_per_pixel == 24 || bits_per_pixel == 32))
            read_colour_bits(*b->surface, static_cast<int>(bits_per_pixel), p);
    }
    return table_add(std::move(b));
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
    if (!bm) return 0;
    return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    Lock lock(mutex());
    auto d = dc_of(dc);
    if (!d || width < 0 || height < 0) return 0;
    if (width == 0 || height == 0) return default_bitmap();
    // A context without a surface gets a colour bitmap.
    Format f = d->surface ? d->surface->format() : Format::colour;
    auto b = new_bitmap(width, height, f);
    if (!b) return 0;
    return table_add(std::move(b));
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, LPCVOID bits) {
    Lock lock(mutex());
    auto b = table_get_as<BitmapObject>(bitmap);
    // Stock bitmaps are refused because the default one is shared by all new memory contexts.
    if (!b || !bits || b->stock || b->surface->format() != Format::mono) return 0;
    size_t need = static_cast<size_t>(row_bytes(b->surface->width(), 1)) * b->surface->height();
    // A 10 x 4 bitmap needs 2 bytes a row, 8 in all. Given 5, this sets rows 0 and 1 and the first
    // 8 pixels of row 2, and returns 5.
    size_t n = std::min<size_t>(size, need);
    read_mono_bits(*b->surface, static_cast<const BYTE*>(bits), n);
    b->surface->touched();
    return static_cast<LONG>(n);
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits) {
    Lock lock(mutex());
    auto b = table_get_as<BitmapObject>(bitmap);
    if (!b || !bits || size <= 0 || b->surface->format() != Format::mono) return 0;
    const Surface& s = *b->surface;
    int stride = row_bytes(s.width(), 1);
    size_t need = static_cast<size_t>(stride) * s.height();
    size_t n = std::min<size_t>(static_cast<size_t>(size), need);
    auto* out = static_cast<BYTE*>(bits);
    // Clearing first lets the loop set just the bits of white pixels, and leaves the padding bits
    // at 0.
    std::memset(out, 0, n);
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            size_t at = static_cast<size_t>(y) * stride + x / 8;
            // The test against n keeps writes inside a buffer smaller than the bitmap.
            if (at < n && s.get(x, y) == kWhite) out[at] |= static_cast<BYTE>(0x80 >> (x % 8));
        }
    return static_cast<LONG>(n);
}
