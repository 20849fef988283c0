// Tuning: automatic tuning with its upper limits, and the fixed sizes used
// without it; all six numbers stay usable whichever is chosen.
#include "page_kit.h"

namespace ndi::pages {

namespace {

constexpr int kAutotuneBox = 1081;

const DWORD kHelp[] = {1081, 500, 1084, 510, 1085, 510, 1087, 520, 1088, 520, 1090, 530, 1091, 530,
                       1094, 540, 1095, 540, 1097, 550, 1098, 550, 1100, 560, 1101, 560, 0, 0};

using C = SKERRY_CONFIG;
const NumberField kNumbers[] = {
    {1084, 1085, &C::max_read_size, 512, 8192, 512}, {1087, 1088, &C::max_write_size, 512, 8192, 512},
    {1090, 1091, &C::max_stream, 0, 8, 1},           {1094, 1095, &C::read_size, 512, 8192, 512},
    {1097, 1098, &C::write_size, 512, 8192, 512},    {1100, 1101, &C::stream, 0, 8, 1},
};

void fill(HWND page, const SKERRY_CONFIG& c) { check(page, kAutotuneBox, (c.flags & kAutotune) != 0); }

void apply(HWND page, SKERRY_CONFIG& c) {
    c.flags = static_cast<uint16_t>(checked(page, kAutotuneBox) ? (c.flags | kAutotune) : (c.flags & ~kAutotune));
}

BOOL CALLBACK TuningProc(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
    return page_proc(kTuningPage, page, msg, wp, lp);
}

}  // namespace

const PageKind kTuningPage{"IDD_TUNING", "Tuning", TuningProc, kNumbers, kHelp, fill, apply, nullptr};

}  // namespace ndi::pages
