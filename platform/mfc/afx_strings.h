// The framework's own texts ("Ready", the indicators' "CAP", "NUM" and
// "SCRL", "Untitled", the data-exchange prompts). A program or DLL may
// give any of them its own wording in its string table under the same id;
// otherwise the framework's English text stands.
#pragma once

#include "afx_string.h"

namespace afx {

// Ids of texts that programs do not name themselves.
constexpr UINT IDS_UNTITLED = 0xEF00;
constexpr UINT IDP_PARSE_INT = 0xF110;
constexpr UINT IDP_PARSE_UINT = 0xF115;
constexpr UINT IDP_PARSE_INT_RANGE = 0xF112;
constexpr UINT IDP_PARSE_UINT_RANGE = 0xF113;
constexpr UINT IDP_PARSE_STRING_SIZE = 0xF114;
constexpr UINT IDP_PARSE_REAL = 0xF111;

// The module's text for `id`, else the framework's; empty when neither has one.
CString framework_string(HINSTANCE module, UINT id);

}  // namespace afx
