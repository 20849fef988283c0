// SKHELPER: the detached process that serves the Skerryvane driver with
// what it cannot do itself. It waits inside the driver (request 32), which
// answers with the next job and takes the last job's result back in:
// job 2 looks a host name up, job 3 asks an LPD whether it takes jobs for a
// queue, job 4 prints a spool file in a thread of its own. It ends when the
// driver fails request 32, which is how the driver ends it.
//
// Exit statuses: 1 on Windows 3.1, 2 no driver, 3 a helper already serves
// the driver, 6 no SK_INFO, 255 (-1) no socket library, 5 request 32 failed.
#include "driver_client.h"
#include "helper_args.h"
#include "helper_ports.h"
#include "handles.h"
#include "helper_spool.h"
#include "inet_address.h"
#include "lpr_args.h"
#include "message_box.h"
#include "modules.h"
#include "string_table.h"
#include "system_info.h"
#include "thread.h"
#include "winsock_startup.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

using namespace skhelper;

constexpr DWORD kNotWindowsNT = 0x80000000u;
constexpr int kTextBufferSize = 512;
constexpr size_t kHostNameMax = 255;

std::string g_local_host;  // written once at start, read by every print thread

bool on_windows_31() {
    const DWORD v = GetVersion();
    return (v & kNotWindowsNT) && (v & 0xFF) == 3;
}

void show_windows_31_box() {
    char text[kTextBufferSize] = {};
    if (LoadStringA(GetModuleHandleA(nullptr), kWindows31Text, text, sizeof text) > 0)
        MessageBoxA(0, text, kCaption, MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

void put_result(sk::HELPER_REQUEST& block, uint32_t value) {
    std::memset(block.data, 0, sizeof block.data);
    for (int i = 0; i < 4; ++i) block.data[i] = static_cast<uint8_t>(value >> (8 * i));
}

std::string text_of(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

DWORD print_thread(LPVOID parameter) {
    std::unique_ptr<std::string> name(static_cast<std::string*>(parameter));
    HelperPorts ports;
    return static_cast<DWORD>(print_spool_file(*name, g_local_host, ports));
}

void resolve(sk::HELPER_REQUEST& block) {
    const std::string host = text_of(reinterpret_cast<const char*>(block.data), sizeof block.data);
    const uint32_t addr = sknp32::get_inet_address(host.c_str());  // network order, 0 when none
    std::memset(block.data, 0, sizeof block.data);
    std::memcpy(block.data, &addr, sizeof addr);
}

void probe(sk::HELPER_REQUEST& block) {
    LprCall call;
    fill_probe(block.probe.lpd_addr.get(), text_of(block.probe.printer, sizeof block.probe.printer), g_local_host,
               call);
    put_result(block, LPR_Print(&call.job, &call.common) == 0 ? 1 : 0);
}

void print(sk::HELPER_REQUEST& block) {
    const std::string name = text_of(reinterpret_cast<const char*>(block.data), sizeof block.data);
    unsigned index = 0;
    if (!spool_index(name, index)) {
        // Not a name the driver writes: nothing is joined to it, nothing deleted.
        say("Bad spool file name %s\n", name.c_str());
        put_result(block, 0);
        return;
    }
    std::unique_ptr<std::string> copy(new (std::nothrow) std::string(name));
    if (!copy) {
        put_result(block, 0);
        return;
    }
    HANDLE thread = CreateThread(nullptr, 0, print_thread, copy.get(), 0, nullptr);
    if (thread) {
        copy.release();  // the thread's now
        CloseHandle(thread);
        put_result(block, 1);
        return;
    }
    HelperPorts ports;
    put_result(block, static_cast<uint32_t>(print_spool_file(name, g_local_host, ports)));
}

}  // namespace

int main() {
    // What the Windows loader does for a DLL linked at load time.
    win::attach_linked_dll("SKPPLPR.DLL");

    if (on_windows_31()) {
        show_windows_31_box();
        return 1;
    }
    if (const uint32_t error = sk::sk_driver_open(); error != 0) {
        if (error == 2) say("Skerryvane has not been loaded\n");
        else say("CreateFile(%s) failed, last error = %ld\n", sk::DRIVER_DEVICE_NAME, static_cast<long>(error));
        return 2;
    }
    sk::SK_INFO info{};
    if (sk::sk_get_sk_info(info) != 0) {
        say("Could not get Skerryvane information\n");
        return 6;
    }
    if (info.flags.get() & sk::SKF_HELPER_RUNNING) {
        say("Skerryvane Helper Process is already running\n");
        return 3;
    }
    winsock::WSADATA wsa{};
    if (const int error = winsock::WSAStartup(winsock::MAKEWORD(1, 1), &wsa); error != 0) {
        say("WSAStartup() failed, last error = %ld\n", static_cast<long>(error));
        return -1;
    }
    char host[kHostNameMax + 1] = {};
    if (winsock::gethostname(host, sizeof host) == 0) g_local_host = host;

    sk::HELPER_REQUEST block{};
    block.request.set(sk::HELPER_FIRST_CALL);
    for (;;) {
        if (const uint32_t error = sk::sk_helper_wait(block); error != 0) {
            say("API_Call() failed, last error = %lu\n", static_cast<unsigned long>(error));
            winsock::WSACleanup();
            return 5;
        }
        switch (block.request.get()) {
            case sk::HELPER_JOB_RESOLVE: resolve(block); break;
            case sk::HELPER_JOB_PROBE: probe(block); break;
            case sk::HELPER_JOB_PRINT: print(block); break;
            default: break;  // goes back as it came
        }
    }
}
