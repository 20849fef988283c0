/*
 * Maps 24-bit colours onto what the display can show: 16 colours, the twenty static colours of a
 * 256-colour display, or all of them. The depth is read from the machine's setting on first use,
 * or fixed by set_display_bits, and it selects the palette that the other functions search.
 * nearest_display gives a colour and palette_index its number, each with a cache per thread that
 * is emptied when the depth changes.
 */
#include "gdi_colour.h"

#include "machine.h"

#include <atomic>
#include <string>

namespace gdi {
namespace {

const std::vector<Pixel> kVga = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
// The twenty static colours of a 256-colour display, in palette order
// (the first ten and the last ten entries).
const std::vector<Pixel> kStatic20 = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0,
    0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
const std::vector<Pixel> kNone;

// 0 means the setting has not been read yet.
std::atomic<int> g_bits{0};

int bits_from_setting() {
    auto v = machine::setting("display.colors");
    if (!v) return 8;
    // Here 16 is the number of colours, hence 4 bits. A missing or unknown setting means 8.
    if (*v == "16") return 4;
    if (*v == "true" || *v == "24" || *v == "32" || *v == "16777216") return 24;
    return 8;
}

// A small direct-mapped cache per thread: drawing asks for the same few
// colours over and over, and a search of the palette per pixel would
// dominate blits.
struct Cache {
    // Matches no real depth, so the first use sets up the cache.
    int bits = -1;
    Pixel key[1024];
    Pixel value[1024];
    bool used[1024] = {};
};

Pixel search(const std::vector<Pixel>& palette, Pixel p) {
    long best = -1;
    Pixel out = 0;
    int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    for (Pixel q : palette) {
        int dr = r - static_cast<int>((q >> 16) & 0xFF);
        int dg = g - static_cast<int>((q >> 8) & 0xFF);
        int db = b - static_cast<int>(q & 0xFF);
        long d = static_cast<long>(dr) * dr + static_cast<long>(dg) * dg + static_cast<long>(db) * db;
        // On a tie the earlier palette entry stays.
        if (best < 0 || d < best) {
            best = d;
            out = q;
        }
    }
    return out;
}

}  // namespace

int display_bits() {
    int b = g_bits.load();
    if (b == 0) {
        b = bits_from_setting();
        g_bits.store(b);
    }
    return b;
}

// A depth other than 4 or 8 becomes 24, so 0 is never stored and cannot bring the setting back.
void set_display_bits(int bits) { g_bits.store(bits == 4 || bits == 8 ? bits : 24); }

const std::vector<Pixel>& display_palette() {
    switch (display_bits()) {
    case 4: return kVga;
    case 8: return kStatic20;
    default: return kNone;
    }
}

Pixel nearest_display(Pixel p) {
    // The top byte is dropped so that it cannot split one colour over several cache keys.
    p &= 0xFFFFFFu;
    int bits = display_bits();
    // Must come before the search, which would turn every colour black on the empty palette.
    if (bits == 24) return p;
    thread_local Cache c;
    if (c.bits != bits) {
        for (bool& u : c.used) u = false;
        c.bits = bits;
    }
    // Colours that share a slot replace each other; the key comparison keeps one from getting the
    // other's answer.
    unsigned slot = (p ^ (p >> 10) ^ (p >> 20)) & 1023u;
    if (c.used[slot] && c.key[slot] == p) return c.value[slot];
    Pixel v = search(display_palette(), p);
    c.used[slot] = true;
    c.key[slot] = p;
    c.value[slot] = v;
    return v;
}

int palette_index(Pixel p) {
    p &= 0xFFFFFFu;
    int bits = display_bits();
    const std::vector<Pixel>& pal = display_palette();
    if (pal.empty()) return 0;
    struct IndexCache {
        int bits = -1;
        Pixel key[256];
        int value[256];
        bool used[256] = {};
    };
    thread_local IndexCache c;
    if (c.bits != bits) {
        for (bool& u : c.used) u = false;
        c.bits = bits;
    }
    unsigned slot = (p ^ (p >> 8) ^ (p >> 16)) & 255u;
    if (c.used[slot] && c.key[slot] == p) return c.value[slot];
    Pixel near = nearest_display(p);
    // At 8 bits white is found at 19 and becomes 255; at 4 bits it is found at 15 and stays so.
    int i = 0;
    while (i < static_cast<int>(pal.size()) && pal[i] != near) ++i;
    // The 256-colour palette keeps its second ten static colours at the top.
    int index = (bits == 8 && i >= 10) ? 236 + i : i;
    c.used[slot] = true;
    c.key[slot] = p;
    c.value[slot] = index;
    return index;
}

bool palette_colour(int index, Pixel& out) {
    const std::vector<Pixel>& pal = display_palette();
    if (pal.empty() || index < 0) return false;
    // Indices 10 to 245 hold no static colour and are refused with `out` untouched; 246 reads
    // entry 10.
    if (display_bits() == 8) {
        if (index < 10) out = pal[index];
        else if (index >= 246 && index < 256) out = pal[index - 236];
        else return false;
        return true;
    }
    if (index >= static_cast<int>(pal.size())) return false;
    out = pal[index];
    return true;
}

Pixel nearest_mono(Pixel p) {
    // The squares cancel when the two distances are compared, so the sum alone decides. Half of
    // 765 is 382.5: 0x7F7F7F sums to 381 and is black, 0x808080 to 384 and is white.
    int sum = static_cast<int>((p >> 16) & 0xFF) + static_cast<int>((p >> 8) & 0xFF) + static_cast<int>(p & 0xFF);
    // Nearer to white than to black, by the same distance as the palettes.
    return sum > 382 ? kWhite : kBlack;
}

}  // namespace gdi
