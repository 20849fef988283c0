/*
 * Formats the text once and hands the same buffer to the debugger log, then to the message box, so
 * both show the same words.
 */
#include "error_box.h"

#include "debug.h"
#include "message_box.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <new>

namespace sknp32 {

void ErrorBox(const char* format, ...) {
    std::unique_ptr<char[]> text(new (std::nothrow) char[kErrorBoxBufferSize]);
    if (!text) return;
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text.get(), kErrorBoxBufferSize, format, args);
    va_end(args);
    // A failed format leaves the buffer's contents unspecified, so an empty text is shown.
    if (n < 0) text[0] = '\0';
    OutputDebugStringA(text.get());
    MessageBoxA(0, text.get(), kErrorCaption, MB_OK | MB_ICONWARNING);
}

}  // namespace sknp32
