// Printing: which print connection is tried first, and the LPD options.
#include "page_kit.h"

#include "dialog.h"

namespace ndi::pages {

namespace {

constexpr int kLpdFirst = 1142, kNfsFirst = 1143;

const DWORD kHelp[] = {1145, 610, 1146, 620, 1147, 630, 1142, 640, 1143, 650, 0, 0};

struct Box {
    int id;
    uint16_t bit;
};
const Box kBoxes[] = {{1145, kPrintBannerPage}, {1146, kPrintFormat}, {1147, kSendControlFileFirst}};

void fill(HWND page, const SKERRY_CONFIG& c) {
    // One bit drives both buttons: set means LPD first, clear means NFS first.
    CheckRadioButton(page, kLpdFirst, kNfsFirst, (c.print_flags & kTryLprFirst) ? kLpdFirst : kNfsFirst);
    for (const Box& b : kBoxes) check(page, b.id, (c.print_flags & b.bit) != 0);
}

// Builds this page's bits from nothing, so an unchecked box simply adds none.
void apply(HWND page, SKERRY_CONFIG& c) {
    uint16_t f = checked(page, kLpdFirst) ? kTryLprFirst : 0;
    for (const Box& b : kBoxes)
        if (checked(page, b.id)) f = static_cast<uint16_t>(f | b.bit);
    // The four bits this page owns are cleared before the new ones go in; other bits of
    // print_flags are kept.
    c.print_flags = static_cast<uint16_t>((c.print_flags & ~(kTryLprFirst | kPrintFormat | kPrintBannerPage |
                                                             kSendControlFileFirst)) | f);
}

BOOL CALLBACK PrintingProc(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
    return page_proc(kPrintingPage, page, msg, wp, lp);
}

}  // namespace

// The empty number list means that page_proc never refuses leaving this page, and the null command
// means that clicks only mark it as changed.
const PageKind kPrintingPage{"IDD_PRINTING", "Printing", PrintingProc, {}, kHelp, fill, apply, nullptr};

}  // namespace ndi::pages
