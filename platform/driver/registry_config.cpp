/*
 * Turns the text values of one registry key into a checked set of driver settings and lays them
 * over an SK_INFO record. The reading function opens the key and hands the parser a callback that
 * fetches one value by name, so the parser itself never touches the registry. Each value is judged
 * alone: a bad one is listed by name and leaves its field unset or at its default, while the
 * others still count. Applying the result is a separate later step that writes only what was
 * given.
 */
#include "registry_config.h"

#include "registry.h"

#include <cstdio>

namespace driver {

using namespace sk;

namespace {

struct FlagValue {
    const char* name;
    uint16_t bit;  // SK_INFO flags bit of the same meaning
};

constexpr FlagValue kFlagValues[] = {
    {"symbolic-link", SKF_SYMLINKS},   {"hide-dotfiles", SKF_HIDE_DOT_FILES},
    {"autotune", SKF_AUTOTUNE},        {"locking", SKF_LOCKING},
    {"map-lowercase", SKF_MAP_LOWERCASE}, {"try-lpr-first", SKF_LPR_FIRST},
};

struct SecondsValue {
    const char* name;
    // Limit in whole seconds, checked before the value is turned into fifths.
    long max;
    std::optional<uint16_t> RegistryConfig::*field;
};

struct PrintFlagValue {
    const char* name;
    uint32_t bit;  // mnt_print_flags bit
};

constexpr PrintFlagValue kPrintFlagValues[] = {
    {"print-format", MNTP_FORMAT_V},
    {"print-banner-page", MNTP_BANNER},
    {"send-control-file-first", MNTP_CONTROL_FIRST},
};

constexpr SecondsValue kSecondsValues[] = {
    {"timeout", 13000, &RegistryConfig::timeout},
    {"cache-timeout", 300, &RegistryConfig::cache_timeout},
    {"lock-timeout", 15, &RegistryConfig::lock_timeout},
};

bool is_end(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Three octal digits (owner, group, other), or four where the first holds
// the set-user, set-group and sticky bits.
bool parse_pmask(std::string_view text, uint16_t& out) {
    // The length limit also bounds the result: "7777" is 4095, and "022" gives 18.
    if (text.size() != 3 && text.size() != 4) return false;
    uint16_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '7') return false;
        v = static_cast<uint16_t>(v * 8 + (c - '0'));
    }
    out = v;
    return true;
}

// A text value read whole, up to its first NUL; nullopt when the value is
// missing, not text, or longer than the setup pages ever write.
std::optional<std::string> registry_text(HKEY key, const char* name) {
    constexpr DWORD kMaxText = 100;
    BYTE data[kMaxText];
    DWORD type = 0;
    // Goes in as the buffer's capacity and comes back as the number of bytes stored. A longer
    // value makes the query fail, so it counts as missing and is not listed as invalid.
    DWORD size = kMaxText;
    if (static_cast<DWORD>(RegQueryValueExA(key, name, nullptr, &type, data, &size)) != ERROR_SUCCESS)
        return std::nullopt;
    if (type != REG_SZ) return std::nullopt;
    std::string text(reinterpret_cast<const char*>(data), size);
    // The stored size usually includes the terminating NUL, which would otherwise stay in the
    // string and fail the pmask length check.
    const size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    return text;
}

}  // namespace

bool parse_reg_number(std::string_view text, long& out) {
    out = 0;
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return false;  // empty, or a sign alone
    long magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            magnitude = magnitude * 10 + (c - '0');
            // Checked after each digit, so the magnitude stays small however many digits follow
            // and cannot overflow.
            if (magnitude > 32768) return false;
            continue;
        }
        if (!is_end(c)) return false;
        // Whatever follows the blank is not looked at: "12 abc" reads as 12.
        break;
    }
    // The range is that of a signed 16-bit number: "-32768" passes, "32768" does not.
    if (magnitude == 32768 && !negative) return false;
    out = negative ? -magnitude : magnitude;
    return true;
}

RegistryConfig parse_registry_config(const ValueReader& read, std::vector<std::string>* ignored) {
    RegistryConfig c;
    auto refuse = [&](const char* name) {
        if (ignored) ignored->emplace_back(name);
    };
    // A boolean: "1" or "0" by the number rule; nullopt when missing or bad.
    auto boolean = [&](const char* name) -> std::optional<bool> {
        auto text = read(name);
        if (!text) return std::nullopt;
        long v = 0;
        // Since the number rule decides, "+1" and "01" also mean true.
        if (!parse_reg_number(*text, v) || (v != 0 && v != 1)) {
            refuse(name);
            return std::nullopt;
        }
        return v == 1;
    };
    for (const FlagValue& f : kFlagValues) {
        const auto on = boolean(f.name);
        if (!on) continue;
        // Marked as given for "0" too, so that an explicit off can clear a seeded bit: seeded
        // 0x0005 with hide-dotfiles "0" becomes 0x0001.
        c.flags_given |= f.bit;
        if (*on) c.flags_value |= f.bit;
    }
    if (auto text = read("map-character")) {
        // Only the first byte counts; further characters are ignored without a report.
        if (text->empty()) refuse("map-character");
        else c.map_char = static_cast<uint8_t>((*text)[0]);
    }
    for (const SecondsValue& s : kSecondsValues) {
        auto text = read(s.name);
        if (!text) continue;
        long v = 0;
        if (!parse_reg_number(*text, v) || v < 0 || v > s.max) {
            refuse(s.name);
            continue;
        }
        c.*s.field = static_cast<uint16_t>(v * 5);  // 13000 s is 65000 fifths: fits
    }
    if (auto text = read("pmask")) {
        uint16_t mask = 0;
        if (parse_pmask(*text, mask)) c.pmask = mask;
        else refuse("pmask");
    }
    // These bits start from defaults that are partly on, so "0" has to clear its bit, while a
    // missing or bad value leaves the default.
    for (const PrintFlagValue& f : kPrintFlagValues)
        if (const auto on = boolean(f.name)) c.print_flags = *on ? (c.print_flags | f.bit) : (c.print_flags & ~f.bit);
    if (auto text = read("number-of-copies")) {
        long v = 0;
        if (parse_reg_number(*text, v) && v >= 1 && v <= 32767) c.copies = static_cast<uint16_t>(v);
        else refuse("number-of-copies");
    }
    if (auto text = read("stream")) {
        long v = 0;
        // Stored one higher, so settings 0 to 8 become 1 to 9.
        if (parse_reg_number(*text, v) && v >= 0 && v <= 8) c.stream = static_cast<uint8_t>(v + 1);
        else refuse("stream");
    }
    return c;
}

void RegistryConfig::apply(SK_INFO& info) const {
    // Bits the registry gave no value for keep what the record already holds, so seeds must be in
    // the record before this runs. The print settings are not written here; they go into each
    // printer entry through apply_print.
    info.flags.set(flags_over(info.flags.get()));
    if (map_char) info.map_char = *map_char;
    if (pmask) info.pmask.set(*pmask);
    if (timeout) info.timeout.set(*timeout);
    if (cache_timeout) info.cache_timeout.set(*cache_timeout);
    if (lock_timeout) info.lock_timeout.set(*lock_timeout);
    if (stream) info.stream = *stream;
}

RegistryConfig read_registry_config() {
    HKEY key = 0;
    const DWORD rc = static_cast<DWORD>(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSkerryConfigKey, 0, KEY_QUERY_VALUE, &key));
    if (rc != ERROR_SUCCESS) {
        // A missing key is an ordinary state and stays silent. Any other error is reported, but
        // both return the defaults, so the caller carries on.
        if (rc != ERROR_FILE_NOT_FOUND)
            std::fprintf(stderr, "pcdrv: the registry cannot be read (error %lu); its settings are not used\n",
                         static_cast<unsigned long>(rc));
        return {};
    }
    std::vector<std::string> ignored;
    // The callback uses the open key, so parsing has to finish before the key is closed below.
    RegistryConfig c = parse_registry_config([key](const char* name) { return registry_text(key, name); },
                                             &ignored);
    RegCloseKey(key);
    for (const std::string& name : ignored)
        std::fprintf(stderr, "pcdrv: registry value %s is invalid; the default stays\n", name.c_str());
    return c;
}

}  // namespace driver
