/*
 * Looks up hosts and services in text that the caller has already loaded, parsing it afresh on
 * each look-up and keeping no state between calls. for_each_entry cuts the text into lines and
 * fields_of cuts each line into views. A finder's lambda then judges the fields, returning true to
 * go on to the next line and false to stop. The views point into the caller's text, so names are
 * copied into strings before a result leaves. read_machine_file stands apart from the parsing and
 * supplies such text from a DOS path.
 */
#include "names_file.h"

#include "dos_files.h"
#include "winsock_startup.h"

#include <strings.h>

#include <fstream>

namespace winsock {
namespace {

// Sizes are compared first because strncasecmp is given one length for both views, and neither
// view need end in a NUL.
bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The fields of one line, without its comment; false when the line breaks
// a limit (it is then skipped whole).
bool fields_of(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    // The limit counts the raw line, with its comment and any '\r', so a short entry with a very
    // long comment is skipped too.
    if (line.size() > kMaxNamesLine) return false;
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r')) ++pos;
        size_t end = pos;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
        // Only blanks were left after the last field, so no empty field is ever stored.
        if (end == pos) break;
        std::string_view f = line.substr(pos, end - pos);
        // The count is tested before the push: 37 fields may be held (address, name and 35
        // aliases, or name, port and 35 aliases), and a 38th rejects the line.
        if (f.size() > kMaxNameLength || fields.size() > kMaxAliases + 1) return false;
        // host_address reads a field as a C string, which would end at an embedded NUL and accept
        // an address with junk behind it.
        if (f.find('\0') != std::string_view::npos) return false;
        fields.push_back(f);
        pos = end;
    }
    return !fields.empty();
}

// Calls each with the fields of every usable line in order until it returns false. The one vector
// is reused, so its contents last only for that call.
template <class F>
void for_each_entry(std::string_view text, F&& each) {
    std::vector<std::string_view> fields;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        // A last line without a newline still counts; pos then steps past the end and stops the
        // loop.
        if (nl == std::string_view::npos) nl = text.size();
        if (fields_of(text.substr(pos, nl - pos), fields) && !each(fields)) return;
        pos = nl + 1;
    }
}

// A dotted address, as inet_addr reads it; 255.255.255.255 is no host.
bool host_address(std::string_view field, std::uint32_t& address) {
    // inet_addr needs a terminated string, and a view into the text has no NUL at its end.
    std::string text(field);
    address = inet_addr(text.c_str());
    return address != INADDR_NONE;
}

bool port_number(std::string_view digits, std::uint16_t& port) {
    // Five digits keep v at 99999 or less, so the sum cannot overflow before the range check:
    // 70000 gets through here and fails there.
    if (digits.empty() || digits.size() > 5) return false;
    unsigned v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v > 0xFFFF) return false;
    port = static_cast<std::uint16_t>(v);
    return true;
}

// fields[first] must exist; callers make sure of it by refusing lines with fewer than two fields.
void take_names(const std::vector<std::string_view>& fields, size_t first, HostEntry& e) {
    e.name = std::string(fields[first]);
    for (size_t i = first + 1; i < fields.size(); ++i) e.aliases.emplace_back(fields[i]);
}

}  // namespace

std::optional<HostEntry> find_host_by_name(std::string_view text, std::string_view name) {
    HostEntry e;
    bool found = false;
    for_each_entry(text, [&](const std::vector<std::string_view>& f) {
        std::uint32_t a = 0;
        if (f.size() < 2 || !host_address(f[0], a)) return true;
        bool named = false;
        for (size_t i = 1; i < f.size() && !named; ++i) named = same_name(f[i], name);
        if (!named) return true;
        // Later matching lines add only their address; name and aliases stay those of the first
        // match.
        if (!found) take_names(f, 1, e);
        found = true;
        // An address already gathered is passed over, and the scan goes on.
        for (std::uint32_t x : e.addresses)
            if (x == a) return true;
        e.addresses.push_back(a);
        // Stops the scan once the 35th distinct address is in.
        return e.addresses.size() < kMaxHostAddresses;
    });
    if (!found) return std::nullopt;
    return e;
}

std::optional<HostEntry> find_host_by_address(std::string_view text, std::uint32_t address) {
    std::optional<HostEntry> out;
    for_each_entry(text, [&](const std::vector<std::string_view>& f) {
        std::uint32_t a = 0;
        if (f.size() < 2 || !host_address(f[0], a) || a != address) return true;
        HostEntry e;
        take_names(f, 1, e);
        e.addresses.push_back(a);
        out = std::move(e);
        return false;
    });
    return out;
}

std::optional<ServiceEntry> find_service(std::string_view text, std::string_view name, std::string_view protocol) {
    std::optional<ServiceEntry> out;
    for_each_entry(text, [&](const std::vector<std::string_view>& f) {
        if (f.size() < 2) return true;
        size_t slash = f[1].find('/');
        std::uint16_t port = 0;
        // Both parts are needed: "119" has no slash and "x/tcp" has no digits, so either line is
        // passed over.
        if (slash == std::string_view::npos || !port_number(f[1].substr(0, slash), port)) return true;
        std::string_view proto = f[1].substr(slash + 1);
        if (proto.empty() || (!protocol.empty() && !same_name(proto, protocol))) return true;
        bool named = same_name(f[0], name);
        for (size_t i = 2; i < f.size() && !named; ++i) named = same_name(f[i], name);
        if (!named) return true;
        ServiceEntry e;
        e.name = std::string(f[0]);
        for (size_t i = 2; i < f.size(); ++i) e.aliases.emplace_back(f[i]);
        e.port = port;
        e.protocol = std::string(proto);
        out = std::move(e);
        return false;
    });
    return out;
}

std::optional<std::string> read_machine_file(std::string_view dos_path) {
    std::string host;
    if (dos::map_path(dos_path, host) != 0) return std::nullopt;
    std::ifstream in(host, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(kMaxNamesFileBytes, '\0');
    // A file shorter than the buffer sets eofbit and failbit, which is no error here; gcount gives
    // the true length, and only badbit counts as a failed read.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    return text;
}

}  // namespace winsock
