// Internal: a property sheet's state while it is up.
#pragma once

#include "property_sheet.h"

#include <string>
#include <vector>

namespace win::sheet {

struct Page {
    HPROPSHEETPAGE handle = 0;
    PROPSHEETPAGEA psp{};  // the sheet's copy: WM_INITDIALOG's lParam
    const SkDialogTemplate* tpl = nullptr;
    std::string name;      // the template's name, for the UI driver
    std::string title;
    HWND hwnd = 0;         // made when first shown
    HWND tab = 0;
    bool changed = false;
};

struct Sheet {
    std::vector<Page> pages;
    int active = -1;
    bool applied = false;
    int restart = 0;  // ID_PSRESTARTWINDOWS or ID_PSREBOOTSYSTEM
    DWORD flags = 0;
    std::string title;
    int start = 0;
    HWND hwnd = 0;
    SIZE page_size{0, 0};
    POINT page_at{0, 0};
    RECT frame{};
};

// The sheet's dialog procedure (property_sheet_frame.cpp); its
// WM_INITDIALOG parameter is the Sheet.
BOOL CALLBACK sheet_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Ctrl+Tab and Ctrl+Shift+Tab between the pages.
bool sheet_keys(HWND sheet, const MSG& m);
// The page record of a handle (copied in), false when there is none.
bool page_record(HPROPSHEETPAGE h, PROPSHEETPAGEA* out);

}  // namespace win::sheet
