// General: options, the time-out and the character of mapped names.
#include "page_kit.h"

#include "dialog.h"

#include <cstring>

namespace ndi::pages {

namespace {

constexpr int kMapChar = 1073;
constexpr const char kMapChars[] = "~$%@{}^!#()&";

const DWORD kHelp[] = {1061, 300, 1062, 310, 1063, 320, 1064, 330, 1068, 340, 1069, 340, 1073, 350, 0, 0};

const NumberField kNumbers[] = {{1068, 1069, &SKERRY_CONFIG::timeout, 0, 13000, 10}};

struct Box {
    int id;
    uint16_t bit;
};
const Box kBoxes[] = {{1061, kLocking}, {1062, kHideDotfiles}, {1063, kMapLowercase}, {1064, kSymbolicLink}};

void fill(HWND page, const SKERRY_CONFIG& c) {
    for (const Box& b : kBoxes) check(page, b.id, (c.flags & b.bit) != 0);
    int selected = -1;
    for (size_t i = 0; kMapChars[i]; ++i) {
        const char item[2] = {kMapChars[i], '\0'};
        SendDlgItemMessageA(page, kMapChar, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        if (static_cast<uint8_t>(kMapChars[i]) == c.map_char) selected = static_cast<int>(i);
    }
    // A character the list does not offer (set in the registry by hand)
    // joins the list, so that the page shows it and Apply keeps it.
    if (selected < 0 && c.map_char) {
        const char item[2] = {static_cast<char>(c.map_char), '\0'};
        selected = static_cast<int>(SendDlgItemMessageA(page, kMapChar, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item)));
    }
    SendDlgItemMessageA(page, kMapChar, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void apply(HWND page, SKERRY_CONFIG& c) {
    for (const Box& b : kBoxes)
        c.flags = static_cast<uint16_t>(checked(page, b.id) ? (c.flags | b.bit) : (c.flags & ~b.bit));
    char text[4] = "";
    GetDlgItemTextA(page, kMapChar, text, sizeof text);
    if (text[0]) c.map_char = static_cast<uint8_t>(text[0]);
}

BOOL CALLBACK GeneralProc(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
    return page_proc(kGeneralPage, page, msg, wp, lp);
}

}  // namespace

const PageKind kGeneralPage{"IDD_GENERAL", "General", GeneralProc, kNumbers, kHelp, fill, apply, nullptr};

}  // namespace ndi::pages
