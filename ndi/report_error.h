// The library's one way of telling the user something went wrong: a
// message box with no owner, the caption "Skerryvane 95 Properties Error"
// and the warning icon.
#pragma once

namespace ndi {

inline constexpr const char* kErrorCaption = "Skerryvane 95 Properties Error";

// Formats into a bounded buffer (a longer text is cut, never overrun) and
// shows it.
void report_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace ndi
