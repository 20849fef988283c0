// String tables: each module's texts by number, as LoadString reads them.
// The texts are written in resource files beside the code, one a line:
//
//   # comment
//   1012 "Could not find SKHELPER.EXE.  ..."
//        "a line that begins with a quote continues the text above"
//
// with the escapes \n \t \" \\ inside the quotes, and compiled at build time
// into a table of the module that lists them (CMake: sk_string_table(target
// file...)). The table registers itself under its module when the module is
// loaded, so LoadString finds it by module handle.
//
// The same file may give the module's version resource (version_info.h),
// one item a line, in capitals:
//
//   FILEVERSION 2,1,0,5
//   PRODUCTVERSION 2,1,0,0
//   FILEFLAGS 0
//   FILEOS 0x10001              (16-bit Windows, the default)
//   FILETYPE 2                  (a DLL, the default)
//   TRANSLATION 0x0409 1252     (U.S. English in the ANSI set, the default)
//   VALUE "CompanyName" "text"  (one named text of the string table)
//
// And the module's other resources (resource.h), as blocks in lower case,
// each named by a number or by a name (found without regard to case);
// commas and '|' may separate words, '#' begins a comment:
//
//   menu ConfMenu
//     popup "&Network"
//       item "&Connect...\tCtrl+O" 141
//       item "&Disconnect" 142 grayed        (also disabled checked help
//       separator                             menubreak menubarbreak)
//     end
//   end
//
//   accelerators TidalAccel
//     "^Z" 8                      (a character; ^Z is Ctrl+Z's)
//     "Z" 8 virtkey control       (a key; also shift alt noinvert)
//     VK_BACK 8 virtkey alt
//   end
//
//   dialog 2800 20 20 200 80      (x, y, width, height in dialog units)
//     style WS_POPUP WS_CAPTION DS_MODALFRAME   (else popup, border, system menu)
//     exstyle WS_EX_DLGMODALFRAME
//     caption "LPR Printing I/O Status"
//     font 8 "MS Sans Serif"
//     class "PrivateDialogClass"
//     menu 12
//     ltext "Waiting..." 1711 10 10 180 8        (rtext ctext icon pushbutton
//     pushbutton "Cancel" 2615 75 60 50 14        defpushbutton checkbox
//     edittext 1710 10 40 100 12 WS_DISABLED      autocheckbox radiobutton
//     control "" 100 "TIDALTB" 0 0 10 10 not WS_VISIBLE   autoradiobutton
//   end                                           state3 auto3state groupbox
//                                                 edittext listbox combobox
//                                                 scrollbar: text if any, id,
//                                                 box, then styles added to
//                                                 the kind's own, "not STYLE"
//                                                 taking one out, "exstyle"
//                                                 before extended ones)
//   bitmap 2 "drive.bmp"          (a BMP file beside the script; also icon,
//   icon tidal "tidal.ico"         cursor)
#pragma once

#include "win_types.h"

#include <cstddef>

struct SkString {
    UINT id;
    const char* text;
};

// Copies string `id` of the module into `buffer`, at most size - 1
// characters and a NUL (a longer text is cut), and returns the characters
// copied; 0 when the module has no such string (ERROR_RESOURCE_NAME_NOT_FOUND)
// or there is no room (ERROR_INSUFFICIENT_BUFFER). Module 0 is the program.
int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size);

namespace win {

// Registers the table of the module that holds `entries` (found from their
// address), for the generated tables' registration objects.
void register_string_table(const SkString* entries, size_t count);
void unregister_string_table(const SkString* entries);

struct StringTableRegistration {
    StringTableRegistration(const SkString* e, size_t n) : entries(e) { register_string_table(e, n); }
    ~StringTableRegistration() { unregister_string_table(entries); }
    const SkString* entries;
};

}  // namespace win
