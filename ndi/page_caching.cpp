// Caching: lookup and read-write caching on or off, with their numbers
// usable only while their caching is on.
#include "page_kit.h"

#include "dialog.h"
#include "window.h"

namespace ndi::pages {

namespace {

constexpr int kLookupOff = 1122, kLookupOn = 1123, kRwOff = 1128, kRwOn = 1129;

// An edit field and its spin bar share a help context: 1125 and 1126 both lead to 420.
const DWORD kHelp[] = {1122, 400, 1123, 410, 1125, 420, 1126, 420, 1128, 430,
                       1129, 440, 1131, 450, 1132, 450, 1134, 460, 1135, 460, 0, 0};

const NumberField kNumbers[] = {
    {1125, 1126, &SKERRY_CONFIG::cache_timeout, 0, 300, 5},
    {1131, 1132, &SKERRY_CONFIG::rw_cache_buffers, 0, 254, 5},
    {1134, 1135, &SKERRY_CONFIG::rw_cache_buffer_size, 1024, 8192, 512},
};

// Relies on the control ids of a group being consecutive, with both ends included.
void enable_range(HWND page, int first, int last, bool on) {
    for (int id = first; id <= last; ++id) EnableWindow(GetDlgItem(page, id), on);
}

// Reads the radio buttons, not the record, so the same steps serve the first fill and every later
// click.
void follow_choices(HWND page) {
    enable_range(page, 1124, 1126, checked(page, kLookupOn));
    enable_range(page, 1130, 1135, checked(page, kRwOn));
}

// The buttons must be set before follow_choices runs, because it takes the state from them.
void fill(HWND page, const SKERRY_CONFIG& c) {
    const bool lookup = (c.flags & kLookupCaching) != 0, rw = (c.flags & kRwCaching) != 0;
    CheckRadioButton(page, kLookupOff, kLookupOn, lookup ? kLookupOn : kLookupOff);
    CheckRadioButton(page, kRwOff, kRwOn, rw ? kRwOn : kRwOff);
    follow_choices(page);
}

void command(HWND page, int id, WORD code) {
    if (code == BN_CLICKED && (id == kLookupOff || id == kLookupOn || id == kRwOff || id == kRwOn))
        follow_choices(page);
}

// Clears both caching bits and sets them again from the buttons; the other flags pass through
// untouched. The numbers are stored by page_proc even for a caching that is off, so switching it
// off does not lose them.
void apply(HWND page, SKERRY_CONFIG& c) {
    uint16_t f = static_cast<uint16_t>(c.flags & ~(kLookupCaching | kRwCaching));
    if (checked(page, kLookupOn)) f = static_cast<uint16_t>(f | kLookupCaching);
    if (checked(page, kRwOn)) f = static_cast<uint16_t>(f | kRwCaching);
    c.flags = f;
}

BOOL CALLBACK CachingProc(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
    return page_proc(kCachingPage, page, msg, wp, lp);
}

}  // namespace

const PageKind kCachingPage{"IDD_CACHING", "Caching", CachingProc, kNumbers, kHelp, fill, apply, command};

}  // namespace ndi::pages
