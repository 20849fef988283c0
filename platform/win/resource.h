// Resources of a module, compiled into it from its resource script by
// sk_rcgen (rcgen/): string tables (string_table.h), dialog templates,
// menus, accelerator tables, bitmaps (the BMP file without its 14-byte file
// header, as 16-bit Windows keeps RT_BITMAP), icons and cursors by name.
// Each module's resources register under it when it is loaded; they are
// found by number or by name without regard to case.
//
// Handles: FindResource gives an HRSRC and LoadResource a resource handle
// (0xB800 on) that LockResource turns into the bytes; both stay valid while
// the module is loaded.
#pragma once

#include "win_types.h"

#include <cstddef>

constexpr WORD RT_CURSOR_ID = 1;
constexpr WORD RT_BITMAP_ID = 2;
constexpr WORD RT_ICON_ID = 3;
constexpr WORD RT_MENU_ID = 4;
constexpr WORD RT_DIALOG_ID = 5;
constexpr WORD RT_STRING_ID = 6;
constexpr WORD RT_ACCELERATOR_ID = 9;
constexpr WORD RT_RCDATA_ID = 10;
constexpr WORD RT_GROUP_CURSOR_ID = 12;
constexpr WORD RT_GROUP_ICON_ID = 14;
constexpr WORD RT_VERSION_ID = 16;
#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_VERSION MAKEINTRESOURCEA(16)

// A menu as the compiler writes it: items in order, each with its depth
// (0 for the bar's items); a popup's items follow it one level deeper.
struct SkMenuItem {
    const char* text;  // null for a separator
    WORD id;
    WORD flags;  // MF_POPUP, MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_HELP, MF_MENUBREAK, MF_MENUBARBREAK
    BYTE depth;
};

struct SkAccelEntry {
    BYTE flags;  // FVIRTKEY, FSHIFT, FCONTROL, FALT, FNOINVERT
    WORD key;    // a virtual key (FVIRTKEY) or a character
    WORD cmd;
};

struct SkDialogItem {
    const char* class_name;  // "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX" or a private class
    const char* text;        // "#12" names a resource (an icon of a static)
    WORD id;
    DWORD style;
    DWORD ex_style;
    short x, y, cx, cy;      // dialog units
};

struct SkDialogTemplate {
    DWORD style;
    DWORD ex_style;
    short x, y, cx, cy;      // dialog units
    const char* caption;
    const char* menu;        // null, a name or "#id"
    const char* class_name;  // null: the dialog class
    WORD font_size;          // 0: the system font
    const char* font;
    const SkDialogItem* items;
    size_t count;
};

struct SkResource {
    WORD type;          // RT_*_ID, or 0 with type_name set
    const char* type_name;
    const char* name;   // "#2800" or the name as written
    const void* data;   // SkMenuItem[], SkAccelEntry[], SkDialogTemplate, or bytes
    size_t size;        // bytes, or the number of entries of a table
};

HRSRC FindResourceA(HINSTANCE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HINSTANCE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
BOOL UnlockResource(HGLOBAL data);
BOOL FreeResource(HGLOBAL data);
DWORD SizeofResource(HINSTANCE module, HRSRC resource);

#define FindResource FindResourceA

namespace win {

void register_resources(const SkResource* table, size_t count);
void unregister_resources(const SkResource* table);

struct ResourceRegistration {
    ResourceRegistration(const SkResource* t, size_t n) : table(t) { register_resources(t, n); }
    ~ResourceRegistration() { unregister_resources(table); }
    const SkResource* table;
};

// The resource of a module by type and name (a name, "#12", or
// MAKEINTRESOURCE(12)); null when there is none. Module 0 is the program.
const SkResource* find_resource(HINSTANCE module, WORD type, LPCSTR name);
const SkDialogTemplate* find_dialog_template(HINSTANCE module, LPCSTR name);

}  // namespace win
