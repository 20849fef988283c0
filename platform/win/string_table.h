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
