/*
 * Looks up a text by id, first in the given module's string table and then in a built-in English
 * table.
 */
#include "afx_strings.h"

#include "afx_ids.h"

namespace afx {

CString framework_string(HINSTANCE module, UINT id) {
    CString s;
    // A null module goes straight to the table. So does a string that loads with no characters,
    // since LoadString reports that as a failure.
    if (module && s.LoadString(module, id)) return s;
    static const struct {
        UINT id;
        const char* text;
    } texts[] = {
        {AFX_IDS_IDLEMESSAGE, "Ready"},
        {AFX_IDS_HELPMODEMESSAGE, "Select an object on which to get Help"},
        {ID_INDICATOR_EXT, "EXT"},
        {ID_INDICATOR_CAPS, "CAP"},
        {ID_INDICATOR_NUM, "NUM"},
        {ID_INDICATOR_SCRL, "SCRL"},
        {ID_INDICATOR_OVR, "OVR"},
        {ID_INDICATOR_REC, "REC"},
        {IDS_UNTITLED, "Untitled"},
        {IDP_PARSE_INT, "Please enter an integer."},
        {IDP_PARSE_UINT, "Please enter a positive integer."},
        {IDP_PARSE_REAL, "Please enter a number."},
        {IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2."},
        {IDP_PARSE_UINT_RANGE, "Please enter a positive integer between %1 and %2."},
        {IDP_PARSE_STRING_SIZE, "Enter no more than %1 characters."},
    };
    // Places such as "%1" are returned unfilled, for the caller to replace. An unknown id gives an
    // empty string.
    for (const auto& t : texts)
        if (t.id == id) return CString(t.text);
    return CString();
}

}  // namespace afx
