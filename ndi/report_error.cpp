/*
 * Formats a printf-style message into a local buffer and shows it in a message box, returning once
 * that is dismissed.
 */
#include "report_error.h"

#include "message_box.h"

#include <cstdarg>
#include <cstdio>

namespace ndi {

void report_error(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    MessageBoxA(0, text, kErrorCaption, MB_OK | MB_ICONWARNING);
}

}  // namespace ndi
