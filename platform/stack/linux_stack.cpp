/*
 * Reads the Linux machine's network counters into one LinuxStackView. Each table is read whole
 * into a string, split into lines and words that are views into that string, and searched for a
 * protocol's label and then a field name. A missing or malformed value travels as an empty
 * optional until count() turns it into 0; the uptime alone stays optional in the result.
 */
#include "linux_stack.h"

#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <string>
#include <vector>

namespace stack::detail {
namespace {

// The tables are small; anything longer is not a table of this kernel.
constexpr size_t kTableMax = 64 * 1024;
constexpr size_t kWordsMax = 256;

// Runs of blanks separate words and never give empty ones. The views point into the caller's text,
// which must outlive them.
std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size() && out.size() < kWordsMax) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        // Steps over the newline, so a text ending in one gives no extra empty line, while a blank
        // line in the middle stays as an empty view.
        start = end + 1;
    }
    return out;
}

std::optional<long long> number(std::string_view w) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // The whole word has to be consumed: "-1" gives -1, but "7x" stops at the x and gives nothing.
    if (ec != std::errc() || end != w.data() + w.size()) return std::nullopt;
    return v;
}

// "Tcp:" for "Tcp".
bool labels(std::string_view word, std::string_view protocol) {
    return word.size() == protocol.size() + 1 && word.back() == ':' && word.substr(0, protocol.size()) == protocol;
}

std::string read_table(const char* path) {
    std::ifstream in(path);
    if (!in) return {};
    // Files under /proc report no useful size in advance, so a full-size buffer is read and then
    // cut to what arrived.
    std::string text(kTableMax, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

// Fits a table value into the unsigned fields: nothing and negatives become 0, and anything above
// 32 bits stays at the maximum instead of wrapping.
uint32_t count(std::optional<long long> v) {
    if (!v || *v < 0) return 0;
    return *v > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(*v);
}

uint32_t fresh_receive_buffer() {
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) return 0;
    int size = 0;
    socklen_t len = sizeof size;
    const bool ok = ::getsockopt(s, SOL_SOCKET, SO_RCVBUF, &size, &len) == 0 && size > 0;
    ::close(s);
    return ok ? static_cast<uint32_t>(size) : 0;
}

std::optional<uint64_t> machine_up_ms() {
    std::ifstream in("/proc/uptime");
    double seconds = 0;
    if (!(in >> seconds) || seconds < 0) return std::nullopt;
    return static_cast<uint64_t>(seconds * 1000.0);
}

}  // namespace

std::optional<long long> snmp_value(std::string_view table, std::string_view protocol, std::string_view field) {
    if (table.size() > kTableMax) return std::nullopt;
    const std::vector<std::string_view> lines = lines_of(table);
    // Stops one line early because a name line counts only with a value line after it.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const auto names = words_of(lines[i]);
        if (names.empty() || !labels(names[0], protocol)) continue;
        const auto values = words_of(lines[i + 1]);
        if (values.empty() || !labels(values[0], protocol)) return std::nullopt;
        // Names and values share an index, with the labels at 0. For "Tcp: CurrEstab InSegs" over
        // "Tcp: 7", InSegs is at 2 but there are only two value words, so the answer is nothing.
        for (size_t k = 1; k < names.size(); ++k)
            if (names[k] == field) return k < values.size() ? number(values[k]) : std::nullopt;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<long long> sockstat_value(std::string_view table, std::string_view protocol, std::string_view field) {
    if (table.size() > kTableMax) return std::nullopt;
    for (std::string_view line : lines_of(table)) {
        const auto w = words_of(line);
        if (w.empty() || !labels(w[0], protocol)) continue;
        // After the label come name and number pairs, so names sit at odd indexes: in "UDP: inuse
        // 1 mem 0", inuse is at 1 and mem at 3. A last name without a number is not looked at.
        for (size_t k = 1; k + 1 < w.size(); k += 2)
            if (w[k] == field) return number(w[k + 1]);
        return std::nullopt;
    }
    return std::nullopt;
}

LinuxStackView read_linux_stack() {
    LinuxStackView v;
    const std::string snmp = read_table("/proc/net/snmp");
    const std::string sockstat = read_table("/proc/net/sockstat");
    // Labels are compared with case, and the two tables differ: "Tcp" here, "TCP" in sockstat.
    v.tcp_established = count(snmp_value(snmp, "Tcp", "CurrEstab"));
    v.tcp_in_use = count(sockstat_value(sockstat, "TCP", "inuse"));
    v.udp_in_use = count(sockstat_value(sockstat, "UDP", "inuse"));
    v.raw_in_use = count(sockstat_value(sockstat, "RAW", "inuse"));
    v.receive_buffer = fresh_receive_buffer();
    v.up_ms = machine_up_ms();
    return v;
}

}  // namespace stack::detail
