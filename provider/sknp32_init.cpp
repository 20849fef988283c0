/*
 * Starts the provider once and takes it down again. SKNP32Init opens the driver, creates the
 * enumeration semaphore and starts the socket and RPC libraries. It then reads the driver's
 * settings record, overwrites the fields it can determine, writes the record back and starts the
 * helper. ProviderState records what has been acquired, so a failing step can leave through
 * fail(), where SKNP32Cleanup releases what the state shows as held.
 */
#include "sknp32_init.h"

#include "driver_client.h"
#include "enum_list.h"
#include "error_box.h"
#include "handles.h"
#include "inet_address.h"
#include "last_error.h"
#include "local_host_info.h"
#include "provider_state.h"
#include "registry.h"
#include "registry_settings.h"
#include "rpc_library.h"
#include "start_helper.h"
#include "sync.h"
#include "winsock_startup.h"

#include <cstring>

namespace sknp32 {

namespace {

constexpr int kRpcInitArgument = 9;
constexpr const char* kProviderName = "Skerryvane";

// An empty "PrimaryProvider" makes this provider the primary one; a missing
// value is left missing.
void claim_primary_provider() {
    RegData primary;
    if (ReadRegAlloc(kLogonKey, "PrimaryProvider", primary) != ERROR_SUCCESS) return;
    // A value stored with no bytes at all counts as empty too, since ReadRegAlloc's buffer always
    // holds one zero byte more.
    if (primary.type != REG_SZ || primary.text()[0] != '\0') return;
    (void)SetRegString(kLogonKey, "PrimaryProvider", kProviderName,
                       static_cast<DWORD>(std::strlen(kProviderName) + 1));
}

// Shows at most one message, chosen by which of the two settings is missing; when both were found
// it stays quiet.
void report_time_zone(const TimeZoneFound& found) {
    if (!found.bias && !found.daylight)
        ErrorBox("Could not get Time Zone Offset and Daylight Savings Time setting from the Registry.\n"
                 "NFS files may not show the correct time.\n");
    else if (!found.daylight)
        ErrorBox("Could not get Daylight Savings Time setting from the Registry.\n"
                 "NFS files may not show the correct time.\n");
    else if (!found.bias)
        ErrorBox("Could not get Time Zone Offset from the Registry.\n"
                 "NFS files may not show the correct time.\n");
}

// The central pcnfsd server, when the setup pages asked for one and its
// name gives an address; otherwise the driver's own value stays.
void set_central_pcnfsd(sk::SK_INFO& info) {
    int central = 0;
    if (GetRegBool(kSkerryConfigKey, "central-authentication", central) != ERROR_SUCCESS || central != 1)
        return;
    RegData server;
    if (ReadRegAlloc(kSkerryConfigKey, "pcnfsd", server) != ERROR_SUCCESS || server.type != REG_SZ ||
        server.text()[0] == '\0')
        return;
    // An address of 0 means the name gave none. Otherwise the four bytes are copied as they lie in
    // memory, without a change of byte order.
    uint32_t address = get_inet_address(server.text());
    if (address != 0) std::memcpy(info.pcnfsd_addr.b, &address, 4);
}

// The recorded failure is final: a later SKNP32Init returns it at once and does not try again.
int fail() {
    SKNP32Cleanup();
    provider_state().startup_result = kStartFailed;
    return kStartFailed;
}

}  // namespace

int SKNP32Init() {
    ProviderState& state = provider_state();
    if (state.startup_result != kStartNotYet) return state.startup_result;

    uint32_t open_error = sk::sk_driver_open();
    if (open_error == ERROR_FILE_NOT_FOUND) {
        ErrorBox("Skerryvane has not been loaded\n");
        return fail();
    }
    if (open_error != 0) {
        ErrorBox("CreateFile(%s) failed, last error = %ld\n", sk::DRIVER_DEVICE_NAME,
                 static_cast<long>(open_error));
        return fail();
    }

    // One slot, free at the start, so a single holder at a time can have it.
    state.enum_semaphore = CreateSemaphoreA(nullptr, 1, 1, nullptr);
    if (state.enum_semaphore == 0) {
        ErrorBox("CreateSemaphore() failed, last error = %ld\n", static_cast<long>(GetLastError()));
        return fail();
    }
    state.enum_head = nullptr;
    state.enum_count = 0;
    state.rpc_timeout = kRpcTimeoutSeconds;

    winsock::WSADATA wsa;
    int wsa_error = winsock::WSAStartup(winsock::MAKEWORD(1, 1), &wsa);
    if (wsa_error != 0) {
        ErrorBox("WSAStartup() failed, last error = %ld\n", static_cast<long>(wsa_error));
        return fail();
    }
    int rpc_result = RPCInit(kRpcInitArgument);
    if (rpc_result != 1) {
        ErrorBox("RPCInit() failed, last error = %ld\n", static_cast<long>(rpc_result));
        // winsock_started is not set yet, so SKNP32Cleanup would skip the socket library; its
        // start-up has to be undone here.
        winsock::WSACleanup();
        return fail();
    }
    state.winsock_started = true;
    state.rpc_started = true;

    claim_primary_provider();

    // The record is read before it is changed, so fields that no later step fills go back with the
    // driver's own values.
    sk::SK_INFO info{};
    if (sk::sk_get_sk_info(info) != sk::SK_OK) {
        ErrorBox("Could not get Skerryvane information.\nSkerryvane NP will not be loaded.\n");
        return fail();
    }
    if (!SetLocalHostInfo(info)) {
        ErrorBox("Could not set local host information.\n");
        return fail();
    }
    if (info.flags.get() & sk::SKF_WINDOWS_TCPIP) SetNameServers(info);
    report_time_zone(GetTimeZoneInfo(info));
    set_central_pcnfsd(info);
    // The driver keeps what it had when the write fails; the provider runs on.
    (void)sk::sk_set_sk_info(info);

    StartHelper();
    state.startup_result = kStartDone;
    return kStartDone;
}

// Must bear being run twice: after a failed start fail() has already called it, and DllMain calls
// it again on detach. The flags and the semaphore handle are therefore reset once released.
// startup_result is left alone, so cleaning up does not allow a new start.
int SKNP32Cleanup() {
    ProviderState& state = provider_state();
    if (state.rpc_started) RPCExit();
    if (state.winsock_started) winsock::WSACleanup();
    state.rpc_started = false;
    state.winsock_started = false;
    sk::sk_driver_close();
    // Lists the router never closed go with the provider.
    FreeEnumLists(state);
    if (state.enum_semaphore != 0) CloseHandle(state.enum_semaphore);
    state.enum_semaphore = 0;
    return 0;
}

}  // namespace sknp32
