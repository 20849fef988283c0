// pcnet: drives a network provider through the router stand-in, as
// Windows' own network commands drive the router.
//
//   pcnet use LOCAL REMOTE [/user:NAME] [PASSWORD]   connect a drive or port
//   pcnet use REMOTE [/user:NAME] [PASSWORD]         a UNC connection
//   pcnet delete NAME [/force]                       disconnect
//   pcnet list                                       the connections
//   pcnet logon USER [PASSWORD]                      the network logon
//   pcnet logoff                                     log off (drives go)
//   pcnet view [\\HOST]                              the servers, or a host's resources
//
// The provider is SKNP32.DLL unless PCNET_PROVIDER names another; loading
// it runs its start-up on the machine that PC_ROOT names, and, as the router
// does, pcnet passes no call to a provider whose start-up failed (WNNC_START
// 0). The exit status is 0, else the router's number (modulo 256, as exit
// statuses go), and a line on standard error names it in full. The command
// line is read as Windows' own net command reads it: a first word that is
// not a UNC name is the local device; /user: needs a name; other options
// are refused. Where the provider can only say "bad network name", pcnet
// reads the driver's table and says why when it can tell (the local name is
// taken, the table is full).
#include "device_number.h"
#include "driver_table.h"
#include "np_ordinals.h"
#include "np_records.h"
#include "provider.h"
#include "shown_text.h"
#include "view.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using AddConnection = DWORD (*)(HWND, NETRESOURCEA*, LPSTR, LPSTR, DWORD, LPSTR, LPDWORD, LPDWORD);
using CancelConnection = DWORD (*)(LPSTR, BOOL);
using GetConnection = DWORD (*)(LPSTR, LPSTR, LPDWORD);
using GetUser = DWORD (*)(LPSTR, LPSTR, LPDWORD);
using Logon = DWORD (*)(HWND, LOGONINFO*, LOGONINFO*, LPSTR, DWORD, DWORD);
using Logoff = DWORD (*)(HWND, LOGONINFO*, DWORD);
using GetCaps = DWORD (*)(DWORD);

constexpr DWORD kNotSupported = 50;
constexpr DWORD kBadNetName = 67;
constexpr DWORD kNoNetwork = 1222;
constexpr DWORD kWnncStart = 12;
constexpr size_t kNameSize = 1024;

const char* number_text(DWORD n) {
    switch (n) {
        case 2: return "cannot be done";
        case 5: return "access denied";
        case 6: return "invalid handle";
        case 8: return "out of memory";
        case 50: return "not supported";
        case 67: return "bad network name";
        case 87: return "invalid parameter";
        case 121: return "the driver does not answer";
        case 206: return "name too long";
        case 233: return "the driver is not loaded";
        case 234: return "more data";
        case 1200: return "bad local device";
        case 1222: return "the network is not started";
        case 1223: return "cancelled";
        case 1244: return "not authenticated";
        case 1245: return "not logged on";
        case 1311: return "no logon servers";
        case 2250: return "not connected";
        case 2401: return "open files";
        default: return "error";
    }
}

int fail(const char* what, DWORD n) {
    std::fprintf(stderr, "pcnet: %s failed: %lu (%s)\n", what, static_cast<unsigned long>(n), number_text(n));
    return static_cast<int>(n & 0xFF) ? static_cast<int>(n & 0xFF) : 1;
}

int usage() {
    std::fprintf(stderr,
                 "usage: pcnet use [LOCAL] REMOTE [/user:NAME] [PASSWORD]\n"
                 "       pcnet delete NAME [/force]\n"
                 "       pcnet list\n"
                 "       pcnet logon USER [PASSWORD]\n"
                 "       pcnet logoff\n"
                 "       pcnet view [\\\\HOST]\n");
    return 87;
}

template <typename F>
F entry(const router::Provider& p, WORD ordinal) {
    return reinterpret_cast<F>(router::provider_entry(p, ordinal));
}

// A provider whose start-up failed says so through WNNC_START; the router
// then calls none of its entry points. The driver, asked directly, tells
// why when it is the cause.
int check_started(const router::Provider& p) {
    auto caps = entry<GetCaps>(p, router::kNPGetCaps);
    if (!caps || caps(kWnncStart) != 0) return 0;
    sk::SK_INFO info{};
    uint32_t why = pcnet::read_sk_info(info);
    return fail("starting the provider", why != 0 ? why : kNoNetwork);
}

bool is_unc(const std::string& s) { return s.size() >= 2 && s[0] == '\\' && s[1] == '\\'; }

// What the driver's table says about a refused connection: the local name
// is taken, or the part of the table the connection needs is full. Empty
// when it tells nothing.
std::string refusal_reason(const std::string& local, DWORD number, DWORD type) {
    sk::SK_INFO info{};
    if (pcnet::read_sk_info(info) != 0) return {};
    const unsigned drives = info.drive_entries.get();
    const unsigned total = drives + info.printer_entries.get();
    unsigned free_drives = 0, free_printers = 0;
    for (unsigned i = 0; i < total && i < 256; ++i) {
        sk::MNT_ENTRY e{};
        if (pcnet::read_entry(static_cast<uint8_t>(i), e) != 0) return {};
        if (!(e.mnt_state & sk::MNT_IN_USE)) {
            ++(i < drives ? free_drives : free_printers);
            continue;
        }
        const bool printer = e.mnt_kind & sk::MNTK_PRINTER;
        if (!local.empty() && (e.mnt_kind & sk::MNTK_LOCAL_DEVICE) && e.mnt_device + 1u == number &&
            printer == (type == RESOURCETYPE_PRINT))
            return local + " is already connected to " +
                   machine::shown_text(sk::disconnect_name(sk::field_text(e.mnt_dir)));
    }
    const bool disk_full = free_drives == 0, printer_full = free_printers == 0;
    if (type == RESOURCETYPE_DISK && disk_full) return "the driver's table has no free drive entry";
    if (type == RESOURCETYPE_PRINT && printer_full) return "the driver's table has no free printer entry";
    if (type == RESOURCETYPE_ANY && disk_full && printer_full) return "the driver's table is full";
    return {};
}

int cmd_use(const router::Provider& p, const std::vector<std::string>& args) {
    std::string local, remote, user;
    std::vector<std::string> plain;
    bool have_password = false;
    std::string password;
    for (const auto& a : args) {
        if (a.empty() || a[0] != '/') {
            plain.push_back(a);
        } else if (strncasecmp(a.c_str(), "/user:", 6) == 0 && a.size() > 6) {
            user = a.substr(6);
        } else {
            std::fprintf(stderr, "pcnet: the option %s is not known or lacks its value\n",
                         machine::shown_text(a).c_str());
            return usage();
        }
    }
    size_t i = 0;
    if (i < plain.size() && !is_unc(plain[i])) local = plain[i++];
    if (i >= plain.size()) return usage();
    remote = plain[i++];
    if (i < plain.size()) {
        password = plain[i++];
        have_password = true;
    }
    if (i < plain.size()) return usage();

    DWORD number = 0, type = RESOURCETYPE_ANY;
    if (!local.empty() && NPSDeviceGetNumberA(local.data(), &number, &type) != WN_SUCCESS) {
        std::fprintf(stderr, "pcnet: %s is not a local device name (A: to Z:, LPT1 to LPT9)\n",
                     machine::shown_text(local).c_str());
        return fail("use", WN_BAD_LOCALNAME);
    }
    auto add = entry<AddConnection>(p, router::kNPAddConnection);
    if (!add) return fail("NPAddConnection", kNotSupported);

    NETRESOURCEA r{};
    r.dwType = type;
    r.lpLocalName = local.empty() ? nullptr : local.data();
    r.lpRemoteName = remote.data();
    const DWORD st = add(0, &r, have_password ? password.data() : nullptr, user.empty() ? nullptr : user.data(),
                         CONNECT_INTERACTIVE, nullptr, nullptr, nullptr);
    if (st != WN_SUCCESS) {
        const int rc = fail("NPAddConnection", st);
        if (st == kBadNetName)
            if (const std::string why = refusal_reason(local, number, type); !why.empty())
                std::fprintf(stderr, "pcnet: %s\n", why.c_str());
        return rc;
    }
    std::printf("%s connected to %s\n", local.empty() ? "(no device)" : local.c_str(),
                machine::shown_text(remote).c_str());
    return 0;
}

int cmd_delete(const router::Provider& p, const std::vector<std::string>& args) {
    std::string name;
    bool force = false;
    for (const auto& a : args) {
        if (strcasecmp(a.c_str(), "/force") == 0) force = true;
        else if (name.empty()) name = a;
        else return usage();
    }
    if (name.empty()) return usage();
    auto cancel = entry<CancelConnection>(p, router::kNPCancelConnection);
    if (!cancel) return fail("NPCancelConnection", kNotSupported);
    const DWORD st = cancel(name.data(), force ? 1 : 0);
    if (st != WN_SUCCESS) return fail("NPCancelConnection", st);
    std::printf("%s disconnected\n", machine::shown_text(name).c_str());
    return 0;
}

std::string user_of(GetUser get_user, std::string name) {
    char buf[kNameSize] = {};
    DWORD size = sizeof buf;
    return (get_user && get_user(name.data(), buf, &size) == WN_SUCCESS) ? std::string(buf) : std::string();
}

// Every entry of the driver's table that is in use: drives and ports
// through NPGetConnection, UNC connections by their remote name.
int cmd_list(const router::Provider& p) {
    auto get_connection = entry<GetConnection>(p, router::kNPGetConnection);
    auto get_user = entry<GetUser>(p, router::kNPGetUser);
    if (!get_connection) return fail("NPGetConnection", kNotSupported);
    sk::SK_INFO info{};
    if (uint32_t e = pcnet::read_sk_info(info); e != 0) return fail("reading the driver's settings", e);
    const unsigned total = info.drive_entries.get() + info.printer_entries.get();
    unsigned shown = 0;
    for (unsigned i = 0; i < total && i < 256; ++i) {
        sk::MNT_ENTRY e{};
        if (pcnet::read_entry(static_cast<uint8_t>(i), e) != 0 || !(e.mnt_state & sk::MNT_IN_USE)) continue;
        const bool printer = e.mnt_kind & sk::MNTK_PRINTER;
        std::string local, remote;
        if (e.mnt_kind & sk::MNTK_LOCAL_DEVICE) {
            local = printer ? "LPT" + std::to_string(e.mnt_device + 1) : std::string(1, static_cast<char>('A' + e.mnt_device)) + ":";
            char buf[kNameSize] = {};
            DWORD size = sizeof buf;
            if (get_connection(local.data(), buf, &size) == WN_SUCCESS) remote = buf;
        } else {
            remote = sk::disconnect_name(sk::field_text(e.mnt_dir));
        }
        const std::string user = user_of(get_user, local.empty() ? remote : local);
        std::printf("%-6s %-40s %s\n", local.empty() ? "-" : local.c_str(), machine::shown_text(remote).c_str(),
                    machine::shown_text(user).c_str());
        ++shown;
    }
    if (shown == 0) std::printf("no connections\n");
    return 0;
}

int cmd_logon(const router::Provider& p, const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2) return usage();
    auto logon = entry<Logon>(p, router::kNPLogon);
    if (!logon) return fail("NPLogon", kNotSupported);
    char user[kNameSize] = {}, password[kNameSize] = {};
    std::snprintf(user, sizeof user, "%s", args[0].c_str());
    if (args.size() > 1) std::snprintf(password, sizeof password, "%s", args[1].c_str());
    LOGONINFO info{user, password, sizeof user, sizeof password};
    const DWORD st = logon(0, &info, nullptr, nullptr, 0, 0);
    if (st != WN_SUCCESS) return fail("NPLogon", st);
    std::printf("logged on as %s\n", machine::shown_text(user).c_str());
    return 0;
}

int cmd_logoff(const router::Provider& p) {
    auto logoff = entry<Logoff>(p, router::kNPLogoff);
    if (!logoff) return fail("NPLogoff", kNotSupported);
    LOGONINFO info{};
    DWORD st = logoff(0, &info, LOGOFF_PENDING);
    if (st == WN_SUCCESS) st = logoff(0, &info, LOGOFF_COMMIT);
    if (st != WN_SUCCESS) return fail("NPLogoff", st);
    std::printf("logged off\n");
    return 0;
}

int cmd_view(const router::Provider& p, const std::vector<std::string>& args) {
    if (args.size() > 1) return usage();
    const DWORD st = args.empty() ? pcnet::view_servers(p, stdout) : pcnet::view_host(p, args[0], stdout);
    if (st != WN_SUCCESS) return fail("browsing", st);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string cmd = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (cmd != "use" && cmd != "delete" && cmd != "list" && cmd != "logon" && cmd != "logoff" &&
        cmd != "view")
        return usage();
    if ((cmd == "list" || cmd == "logoff") && !args.empty()) return usage();

    const char* dll = std::getenv("PCNET_PROVIDER");
    if (!dll || !*dll) dll = "SKNP32.DLL";
    router::Provider p;
    if (DWORD st = router::load_provider(dll, p); st != WN_SUCCESS) return fail("loading the provider", st);
    int rc = check_started(p);
    if (rc == 0) {
        if (cmd == "use") rc = cmd_use(p, args);
        else if (cmd == "delete") rc = cmd_delete(p, args);
        else if (cmd == "list") rc = cmd_list(p);
        else if (cmd == "logon") rc = cmd_logon(p, args);
        else if (cmd == "view") rc = cmd_view(p, args);
        else rc = cmd_logoff(p);
    }
    router::unload_provider(p);
    return rc;
}
