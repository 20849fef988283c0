// The provider's one way of telling the user about a failure: the text goes
// to the debugger output and into a message box with no owner, caption
// "Skerryvane 95 Error" and the warning icon. Every text the provider shows
// goes through here, so the debugger log holds them all in order.
#pragma once

namespace sknp32 {

inline constexpr const char* kErrorCaption = "Skerryvane 95 Error";
inline constexpr unsigned kErrorBoxBufferSize = 1024;

// Formats the text (the provider's formats take one argument) into a
// 1024-byte buffer, cutting a longer text; shows nothing when the buffer
// cannot be had.
void ErrorBox(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace sknp32
