// gethostbyname, gethostbyaddr and getservbyname: the machine's hosts file
// before the host's resolver, the machine's services file alone; records
// kept per thread, as WinSock keeps one per task.
#include "blocking_wait.h"
#include "caller_state.h"
#include "errno_map.h"
#include "host_net.h"
#include "names_file.h"
#include "winsock_faults.h"
#include "winsock_startup.h"

#include <strings.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace winsock {
namespace {

using namespace detail;

constexpr const char* kHostsFile = "C:\\WINDOWS\\HOSTS";
constexpr const char* kServicesFile = "C:\\WINDOWS\\SERVICES";

// The host record handed out, with the storage its pointers point into.
struct HostRecord {
    hostent host{};
    std::string name;
    std::vector<std::string> alias_texts;
    std::vector<char*> aliases;
    std::vector<std::uint32_t> addresses;
    std::vector<char*> list;

    // Copies the texts and addresses first and takes pointers only afterwards, because assigning
    // or resizing a string or vector can move its storage. Each call therefore ends the life of
    // the pointers handed out by the one before.
    hostent* fill(const HostEntry& e) {
        name = e.name;
        alias_texts = e.aliases;
        addresses = e.addresses;
        // Addresses past the limit are dropped without an error, and before the pointers are
        // taken.
        if (addresses.size() > kMaxHostAddresses) addresses.resize(kMaxHostAddresses);
        aliases.clear();
        for (auto& a : alias_texts) aliases.push_back(a.data());
        // Callers walk the list up to this null; an entry without aliases still gets a list,
        // holding just the null.
        aliases.push_back(nullptr);
        list.clear();
        for (auto& a : addresses) list.push_back(reinterpret_cast<char*>(&a));
        list.push_back(nullptr);
        host.h_name = name.data();
        host.h_aliases = aliases.data();
        host.h_addrtype = AF_INET;
        host.h_length = 4;
        host.h_addr_list = list.data();
        return &host;
    }
};

struct ServiceRecord {
    servent service{};
    std::string name;
    std::string protocol;
    std::vector<std::string> alias_texts;
    std::vector<char*> aliases;

    servent* fill(const ServiceEntry& e) {
        name = e.name;
        protocol = e.protocol;
        alias_texts = e.aliases;
        aliases.clear();
        for (auto& a : alias_texts) aliases.push_back(a.data());
        aliases.push_back(nullptr);
        service.s_name = name.data();
        service.s_aliases = aliases.data();
        // The entry's port is in host order and s_port in network order: 119 is 0x0077 and becomes
        // 0x7700 on a little-endian host. s_port is signed, so a reader casts it back to u_short
        // before ntohs.
        service.s_port = static_cast<short>(htons(e.port));
        service.s_proto = protocol.data();
        return &service;
    }
};

// gethostbyname and gethostbyaddr share this record, so either call overwrites the other's result
// on the same thread; getservbyname has its own.
thread_local HostRecord t_host;
thread_local ServiceRecord t_service;

int lookup_error(host::Lookup l) {
    switch (l) {
    case host::Lookup::kFound: return 0;
    case host::Lookup::kNotFound: return WSAHOST_NOT_FOUND;
    case host::Lookup::kTryAgain: return WSATRY_AGAIN;
    case host::Lookup::kNoRecovery: return WSANO_RECOVERY;
    case host::Lookup::kNoData: return WSANO_DATA;
    }
    return WSANO_RECOVERY;
}

// Names under "invalid" never exist (RFC 6761, section 6.4): answered at
// once, without asking a name server that may not be reachable.
bool reserved_invalid(std::string_view text) {
    while (!text.empty() && text.back() == '.') text.remove_suffix(1);
    // Letter case is ignored, and trailing dots are already gone, so "news.INVALID." matches too.
    if (text.size() < 7 || strncasecmp(text.data() + text.size() - 7, "invalid", 7) != 0) return false;
    // The suffix has to be a whole label: in "news.invalid" the character before it is the dot at
    // index 12 - 8 = 4, while "notinvalid" has a "t" at index 2 and goes on to the normal look-up.
    return text.size() == 7 || text[text.size() - 8] == '.';
}

// The host's resolver answers on a thread of its own while the caller
// waits as a blocking call (its hook runs, it can be cancelled).
struct ResolverJob {
    // Guards the three members below, which the resolver thread writes and the waiting caller
    // reads.
    std::mutex mutex;
    bool done = false;
    host::Lookup result = host::Lookup::kNoRecovery;
    HostEntry entry;
};

// 0 with the entry, or the WinSock error of the wait or the look-up.
template <class Work>
int ask_resolver(HostEntry& out, Work work) {
    // Shared, because a cancelled wait returns while the detached thread may still be running; the
    // job lives until the last of the two lets go. For the same reason work must own what it uses
    // and capture no local of the caller by reference.
    auto job = std::make_shared<ResolverJob>();
    try {
        std::thread([job, work] {
            HostEntry e;
            host::Lookup l = work(e);
            // Locked only once the look-up is over, so that the waiting caller's checks of done
            // are never held up by a slow resolver.
            std::lock_guard lock(job->mutex);
            job->entry = std::move(e);
            job->result = l;
            job->done = true;
        }).detach();
    } catch (const std::system_error&) {
        return WSAENOBUFS;
    }
    BlockingWait w;
    w.attempt = [&] {
        std::lock_guard lock(job->mutex);
        return job->done;
    };
    // There is no descriptor to poll for the answer, so the wait between checks is a plain sleep.
    w.wait = [](int ms) { host::sleep_ms(ms); };
    WaitEnd end = block_until(w);
    // On a cancelled or failed wait, out is left untouched and a late answer goes away with the
    // job.
    if (end != WaitEnd::kDone) return wait_error(end);
    std::lock_guard lock(job->mutex);
    if (int e = lookup_error(job->result)) return e;
    out = std::move(job->entry);
    return 0;
}

hostent* failed(int error) {
    WSASetLastError(error);
    return nullptr;
}

}  // namespace

hostent* gethostbyname(const char* name) {
    if (!enter_call()) return nullptr;
    if (!name) return failed(WSAEFAULT);
    // Comes before the dotted form and the hosts file, so a fault that is set fails even names
    // that need no resolver.
    if (int e = host_lookup_fault()) return failed(e);
    if (reserved_invalid(name)) return failed(WSAHOST_NOT_FOUND);
    std::uint32_t dotted = inet_addr(name);
    // A dotted address needs no look-up: its own text becomes the host name and it is the sole
    // address.
    if (dotted != INADDR_NONE) return t_host.fill(HostEntry{name, {}, {dotted}});
    if (auto hosts = read_machine_file(kHostsFile))
        if (auto e = find_host_by_name(*hosts, name)) return t_host.fill(*e);
    HostEntry e;
    // The resolver thread may outlive this call, and the caller's buffer with it, so it gets a
    // copy of the name.
    std::string asked(name);
    int error = ask_resolver(e, [asked](HostEntry& out) {
        host::Lookup l = host::resolve(asked.c_str(), out.name, out.addresses);
        return l;
    });
    if (error) return failed(error);
    return t_host.fill(e);
}

hostent* gethostbyaddr(const char* address, int length, int type) {
    if (!enter_call()) return nullptr;
    // A length above 4 is accepted, but only the first 4 bytes are used.
    if (!address || length < 4) return failed(WSAEFAULT);
    if (type != AF_INET) return failed(WSAEAFNOSUPPORT);
    if (int e = host_lookup_fault()) return failed(e);
    std::uint32_t a;
    // The caller's char pointer need not be aligned for a 32-bit read.
    std::memcpy(&a, address, 4);
    if (auto hosts = read_machine_file(kHostsFile))
        if (auto e = find_host_by_address(*hosts, a)) return t_host.fill(*e);
    HostEntry e;
    int error = ask_resolver(e, [a](HostEntry& out) {
        // reverse fills in only the name, so the address asked about is put into the entry here.
        out.addresses = {a};
        return host::reverse(a, out.name);
    });
    if (error) return failed(error);
    return t_host.fill(e);
}

servent* getservbyname(const char* name, const char* protocol) {
    if (!enter_call()) return nullptr;
    if (!name) return WSASetLastError(WSAEFAULT), nullptr;
    if (int e = service_lookup_fault()) return WSASetLastError(e), nullptr;
    auto services = read_machine_file(kServicesFile);
    std::optional<ServiceEntry> e;
    if (services) e = find_service(*services, name, protocol ? protocol : "");
    // A missing services file and a missing entry both leave e empty and end in the same
    // WSANO_DATA.
    if (!e) return WSASetLastError(WSANO_DATA), nullptr;
    return t_service.fill(*e);
}

}  // namespace winsock
