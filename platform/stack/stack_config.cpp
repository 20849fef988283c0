// The kernel's configuration items, taken from the stand-in machine's
// settings, and its information block.
#include <arpa/inet.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <sstream>

#include "linux_stack.h"
#include "machine.h"
#include "stack_internal.h"

namespace stack::detail {
namespace {

std::vector<std::string> words(const std::string& text) {
    std::string s = text;
    for (char& ch : s)
        if (ch == ',' || ch == ';') ch = ' ';
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::optional<uint16_t> number16(std::string_view name) {
    auto v = machine::setting(name);
    if (!v || v->empty()) return std::nullopt;
    char* end = nullptr;
    long n = std::strtol(v->c_str(), &end, 0);
    if (end == v->c_str() || n < 0 || n > 0xFFFF) return std::nullopt;
    return static_cast<uint16_t>(n);
}

// An address setting: nothing when it is missing or empty; a value that is
// not a dotted IPv4 address is a fault (the first one found is kept), not
// the default, so that a mistyped address never passes unnoticed.
std::optional<uint32_t> address_setting(const char* name, std::string& fault) {
    auto v = machine::setting(name);
    if (!v || v->empty()) return std::nullopt;
    auto a = parse_dotted(*v);
    if (!a && fault.empty()) fault = std::string(name) + " = \"" + *v + "\" is not an IPv4 address (a.b.c.d)";
    return a;
}

Config load() {
    Config c;
    if (auto v = machine::setting("stack.loaded"))
        c.loaded = !(*v == "no" || *v == "0" || *v == "false" || *v == "off");
    c.vector = static_cast<int>(machine::setting_number("stack.vector", 0x61));
    c.version = static_cast<uint16_t>(machine::setting_number("stack.version", 0x0400));
    c.address = address_setting("stack.address", c.fault);
    if (!c.address) c.address = default_own_address();
    c.netmask = address_setting("stack.netmask", c.fault);
    if (!c.netmask) c.netmask = parse_dotted("255.0.0.0");
    c.domain = machine::setting("stack.domain").value_or("");
    c.hosts = machine::setting("stack.hosts").value_or("");
    for (const std::string& w : words(machine::setting("stack.nameservers").value_or("")))
        if (auto a = parse_dotted(w); a && c.nameservers.size() < 3) c.nameservers.push_back(*a);
    for (const std::string& w : words(machine::setting("stack.search").value_or("")))
        if (c.search.size() < 3) c.search.push_back(w.substr(0, 31));
    c.dns_timeout = number16("stack.dns_timeout");
    c.large_buffer_size = number16("stack.large_buffer_size");
    c.buffer_size = number16("stack.buffer_size");
    c.packet_buffers = number16("stack.packet_buffers");
    c.packet_buffer_size = number16("stack.packet_buffer_size");
    c.header_size = static_cast<uint8_t>(machine::setting_number("stack.header_size", 14));
    c.trace = machine::setting("stack.trace").value_or("");
    if (auto v = machine::setting("stack.trace-calls")) c.trace_calls = (*v == "yes" || *v == "1" || *v == "on");
    c.descriptors = static_cast<int>(std::clamp<long>(machine::setting_number("stack.descriptors", kDescriptors), 1,
                                                      kMaxDescriptors));
    c.broadcast = address_setting("stack.broadcast", c.fault);
    if (!c.broadcast) c.broadcast = 0xFFFFFFFFu;
    return c;
}

// Copies an item into the caller's room; the length word says how much came.
void give(Regs& r, const void* data, size_t size) {
    auto* length = static_cast<uint16_t*>(r.ptr_di);
    if (!r.ptr_si || !length) return fail(r, kErrBadArgument);
    size_t n = std::min<size_t>(size, *length);
    std::memcpy(r.ptr_si, data, n);
    *length = static_cast<uint16_t>(n);
    ok(r, 0);
}

void give_text(Regs& r, const std::string& text) {
    if (text.empty()) return fail(r, kErrBadArgument);
    give(r, text.c_str(), text.size() + 1);
}

void give_word(Regs& r, std::optional<uint16_t> value, size_t item_size) {
    if (!value) return fail(r, kErrBadArgument);
    uint8_t item[16] = {};
    item[0] = static_cast<uint8_t>(*value);
    item[1] = static_cast<uint8_t>(*value >> 8);
    give(r, item, std::min(item_size, sizeof item));
}

const auto g_started = std::chrono::steady_clock::now();

// The buffer size when no socket can be had to ask: one Ethernet frame.
constexpr uint32_t kEthernetFrame = 1514;

}  // namespace

std::optional<uint32_t> parse_dotted(const std::string& text) {
    in_addr a{};
    if (::inet_pton(AF_INET, text.c_str(), &a) != 1) return std::nullopt;
    uint32_t out;
    std::memcpy(&out, &a.s_addr, 4);
    return out;
}

namespace {

// The settings as the file last gave them. A reload replaces the record
// instead of writing over it, so that a call still reading the old one is
// never disturbed.
std::shared_ptr<const Config> fresh_config() {
    // Asked on every kernel call, so cheap: the settings file's path is
    // rebuilt only when PC_ROOT changes; the file is looked at when this
    // process changed a setting and otherwise at most every kRecheck (so
    // that another process's change, `pcdrv seed` or a person's editor, is
    // seen that soon), and re-read only when its identity or time stamp
    // changed.
    constexpr auto kRecheck = std::chrono::milliseconds(20);
    static std::mutex m;
    static std::shared_ptr<const Config> cached;
    static std::string root_env, file;
    static struct stat seen {};
    static unsigned long generation = 0;
    static std::chrono::steady_clock::time_point checked;
    std::lock_guard lock(m);
    const char* env = std::getenv("PC_ROOT");
    if (!cached || root_env != (env ? env : "")) {
        root_env = env ? env : "";
        file = (machine::root() / "machine.ini").string();
        cached.reset();
    }
    const unsigned long now_generation = machine::settings_generation();
    const auto now = std::chrono::steady_clock::now();
    if (cached && now_generation == generation && now - checked < kRecheck) return cached;
    generation = now_generation;
    checked = now;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) st = {};
    if (!cached || st.st_ino != seen.st_ino || st.st_size != seen.st_size ||
        st.st_mtim.tv_sec != seen.st_mtim.tv_sec || st.st_mtim.tv_nsec != seen.st_mtim.tv_nsec) {
        cached = std::make_shared<const Config>(load());
        seen = st;
        if (!cached->fault.empty())
            std::fprintf(stderr, "stack kernel: %s: %s; the kernel is not loaded\n", file.c_str(),
                         cached->fault.c_str());
    }
    return cached;
}

// This thread's record (kept alive while it is used) and how deep it is in
// kernel calls: inside one, the record taken on entry answers.
thread_local std::shared_ptr<const Config> t_held;
thread_local int t_call_depth = 0;

}  // namespace

const Config& config() {
    if (t_call_depth == 0 || !t_held) t_held = fresh_config();
    return *t_held;
}

CallSettings::CallSettings() {
    if (t_call_depth++ == 0) t_held = fresh_config();
}

CallSettings::~CallSettings() { --t_call_depth; }

void fn_get_config(Regs& r) {
    const Config c = config();
    const uint8_t tag = static_cast<uint8_t>(r.dx >> 8);
    switch (tag) {
        case 0x07: return give_text(r, c.domain);
        case 0x08: return give_text(r, c.hosts);
        case 0x09: {
            if (c.nameservers.empty()) return fail(r, kErrBadArgument);
            return give(r, c.nameservers.data(), c.nameservers.size() * 4);
        }
        case 0x31: {
            if (c.search.empty()) return fail(r, kErrBadArgument);
            char slots[96] = {};
            for (size_t i = 0; i < c.search.size(); ++i)
                std::memcpy(slots + 32 * i, c.search[i].data(), c.search[i].size());
            return give(r, slots, sizeof slots);
        }
        case 0x40: return give_word(r, c.dns_timeout, 2);
        case 0x82: return give(r, &*c.address, 4);
        case 0x84: return give(r, &*c.broadcast, 4);
        case 0x85: return give(r, &*c.netmask, 4);
        case 0x3F: return give_word(r, c.large_buffer_size, 2);
        case 0x18: return give_word(r, c.buffer_size, 10);
        case 0x39: return give_word(r, c.packet_buffers, 2);
        case 0x3A: return give_word(r, c.packet_buffer_size, 2);
        default: return fail(r, kErrBadArgument);
    }
}

// The information block. Where the Linux stack underneath has the same
// thing it answers: connections and sockets in use, the receive buffer of
// a fresh socket (the largest datagram a read can take), how long the
// stack has been up. The limits and the link header size are the
// machine's settings, as a PC's kernel takes them from its configuration.
void fn_get_info(Regs& r) {
    if (!r.ptr_si) return fail(r, kErrBadArgument);
    const Config c = config();
    const LinuxStackView linux_stack = read_linux_stack();
    uint8_t info[kKernelInfoSize] = {};
    auto put16 = [&](size_t at, uint32_t v) {
        v = std::min<uint32_t>(v, 0xFFFF);
        info[at] = static_cast<uint8_t>(v);
        info[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    auto byte = [](uint32_t v) { return static_cast<uint8_t>(std::min<uint32_t>(v, 0xFF)); };
    info[0] = byte(static_cast<uint32_t>(c.descriptors));
    info[1] = byte(static_cast<uint32_t>(c.descriptors));
    info[2] = byte(static_cast<uint32_t>(c.descriptors));
    info[4] = byte(linux_stack.tcp_established);
    info[5] = byte(linux_stack.udp_in_use);
    info[6] = byte(linux_stack.raw_in_use);
    put16(8, static_cast<uint32_t>(descriptors_in_use(nullptr, nullptr)));
    put16(10, linux_stack.tcp_in_use + linux_stack.udp_in_use + linux_stack.raw_in_use);
    info[12] = c.header_size;
    put16(14, linux_stack.receive_buffer ? linux_stack.receive_buffer : kEthernetFrame);
    uint64_t up = linux_stack.up_ms.value_or(static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_started).count()));
    // A count that no longer fits says "as long as can be told", never a
    // small number that would make the kernel look freshly started.
    const uint32_t up32 = static_cast<uint32_t>(std::min<uint64_t>(up, 0xFFFFFFFFu));
    for (int i = 0; i < 4; ++i) info[18 + i] = static_cast<uint8_t>(up32 >> (8 * i));
    uint32_t broadcast = *c.address | ~*c.netmask;
    std::memcpy(info + 22, &broadcast, 4);
    std::memcpy(r.ptr_si, info, sizeof info);
    ok(r, 0);
}

}  // namespace stack::detail
