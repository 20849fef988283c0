/*
 * Carries out the print threads' requests with Windows calls, the driver's mount query and
 * LPR_Print. HelperPorts has no data members, so each thread can hold its own; what they share is
 * the console, which g_console guards from the first character to the flush.
 */
#include "helper_ports.h"

#include "helper_spool.h"

#include "delete_file.h"
#include "driver_client.h"
#include "message_box.h"
#include "modules.h"
#include "string_table.h"
#include "system_info.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>

namespace skhelper {
namespace {

constexpr int kTextBufferSize = 512;
std::mutex g_console;

}  // namespace

void say(const char* format, ...) {
    std::lock_guard lock(g_console);  // print threads write beside the main thread
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

std::string HelperPorts::windows_directory() {
    char dir[kMaxPath] = {};
    const UINT n = GetWindowsDirectoryA(dir, sizeof dir);
    // On success the result is the length without the NUL; when the buffer is too small it is the
    // size needed. Both failures therefore end in the empty string.
    if (n == 0 || n >= sizeof dir) return {};
    return std::string(dir, n);
}

uint32_t HelperPorts::mount_entry(unsigned index, sk::MNT_ENTRY& entry) {
    // Checked before the cast, which would turn 256 into index 0.
    if (index > 255) return sk::SK_NOT_REDIRECTED;
    return sk::sk_get_mnt_by_index(static_cast<uint8_t>(index), entry);
}

uint16_t HelperPorts::lpr_print(sk::jobarg& job, sk::commonarg& common) { return LPR_Print(&job, &common); }

RetryAnswer HelperPorts::ask_retry() {
    std::unique_ptr<char[]> text(new (std::nothrow) char[kTextBufferSize]);
    if (!text) return RetryAnswer::no_text;
    if (LoadStringA(GetModuleHandleA(nullptr), kRetryText, text.get(), kTextBufferSize) <= 0)
        return RetryAnswer::no_text;
    const int answer = MessageBoxA(0, text.get(), kCaption, MB_RETRYCANCEL | MB_ICONWARNING | MB_SETFOREGROUND);
    if (answer == IDRETRY) return RetryAnswer::retry;
    if (answer == IDCANCEL) return RetryAnswer::cancel;
    return RetryAnswer::no_text;  // the box could not be shown: nobody chose
}

bool HelperPorts::delete_file(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

// The text goes in as an argument, so a percent sign in a path is not read as a format.
void HelperPorts::say(const std::string& text) { skhelper::say("%s", text.c_str()); }

}  // namespace skhelper
