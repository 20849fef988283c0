// What the six setup pages share: their numbers with spin bars, the check
// when the user leaves a page, help, and the one page procedure that
// drives each page's own steps.
#pragma once

#include "property_sheet.h"
#include "skerry_config.h"

#include <span>

namespace ndi::pages {

inline constexpr const char* kHelpFile = "SKERRY95.HLP";

// A number of the record shown in an edit field with a spin bar beside it
// whose range is the number's range.
struct NumberField {
    int edit;
    int bar;
    uint16_t SKERRY_CONFIG::*field;
    uint16_t min;
    uint16_t max;
    uint16_t step;
};

// The number a spin bar's notice makes of `current`: line or page up adds
// 1 below 30 and `step` from 30 on, line or page down takes 1 away up to 30
// and `step` above it; the thumb's position is taken as it is; top is
// 32767, bottom 0; all clamped to [min, max]. Other notices change nothing
// (*changed false).
long spin(long current, WORD code, long thumb, long step, long min, long max, bool* changed);

struct PageKind {
    const char* tpl;
    const char* title;
    DLGPROC proc;
    std::span<const NumberField> numbers;
    const DWORD* help;  // pairs of control and context, ended by 0, 0
    void (*fill)(HWND page, const SKERRY_CONFIG& c);
    void (*apply)(HWND page, SKERRY_CONFIG& c);
    // A control's notice (WM_COMMAND), after the record is filled in.
    void (*command)(HWND page, int id, WORD code);
};

// The page procedure every page's own procedure passes its messages to.
BOOL page_proc(const PageKind& kind, HWND page, UINT msg, WPARAM wp, LPARAM lp);

// Tells the sheet the page changed (so that Apply can be pressed); nothing
// while the page fills its controls from the record.
void changed(HWND page);

// Check boxes and radio buttons from bits and back.
void check(HWND page, int id, bool on);
bool checked(HWND page, int id);

// The six pages in the order they are added.
extern const PageKind kServerGroupPage;
extern const PageKind kGeneralPage;
extern const PageKind kSecurityPage;
extern const PageKind kCachingPage;
extern const PageKind kTuningPage;
extern const PageKind kPrintingPage;

}  // namespace ndi::pages
