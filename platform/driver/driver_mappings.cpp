// Requests 15 and 17: long names shown under generated DOS aliases.
//
// Request 15 (word 1 long-name length, word 2 alias-area size, word 3 drive
// id, word 4 -1 or the alias suffix; buffer 1 the long name, buffer 2 the
// alias area holding the asked alias):
//   - word 4 = -1 probes: word 4 becomes 0 when the mapping could be made
//     (the drive is a redirector drive, the name is not mapped there yet,
//     the mapping space holds it), else it stays -1.
//   - otherwise it registers: an asked alias that begins with the template's
//     "AAAAA" is made from the long name, any other keeps its first five
//     characters; the sixth is map_char, the seventh and eighth the suffix
//     of word 4 (seventh in the low byte) or, when that alias is taken on
//     the drive, the next free pair. The alias area receives "NAME~XY.EXT"
//     (upper case, the long name's extension), and the mapping space shrinks
//     by the long name's length + 12.
// Request 17 walks the mappings: cursor words 2 and 3 (0, FFFFh to start),
// buffer 1 the alias, buffer 2 the long name, word 1 the mark (1 when the
// alias was chosen from the template); cursor 0, 0 after the last one.
#include "driver_core.h"

#include "driver_status.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace driver {

using namespace sk;

namespace {

constexpr size_t LONG_NAME_MAX = 80;
constexpr size_t ALIAS_AREA_MIN = 13;  // "NAME~XY.EXT" and its NUL
constexpr char SUFFIX_CHARS[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

bool dos_char(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || std::strchr("_$#&@!%()-{}'`^", c) != nullptr;
}

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

bool eq_nocase(std::string_view a, std::string_view b) { return upper(a) == upper(b); }

// The first five DOS characters of a long name's stem, upper case; a name
// with fewer is filled with '_'.
std::string stem_prefix(const std::string& long_name) {
    const size_t dot = long_name.rfind('.');
    const std::string stem = (dot == std::string::npos || dot == 0) ? long_name : long_name.substr(0, dot);
    std::string prefix;
    for (char c : stem)
        if (dos_char(c) && prefix.size() < 5) prefix += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    while (prefix.size() < 5) prefix += '_';
    return prefix;
}

}  // namespace

// The asked suffix pair when its alias is free on the drive, else the
// first free pair in order; "" when every pair is taken.
std::string DriverCore::free_alias(uint16_t drive_id, const Mapping& m, std::string_view prefix, uint16_t suffix) const {
    auto taken = [&](const std::string& alias) {
        const std::string base = alias.substr(0, 8);
        return std::any_of(mappings_.begin(), mappings_.end(), [&](const Mapping& x) {
            return x.drive_id == drive_id && x.alias.substr(0, 8) == base;
        });
    };
    std::string alias = make_alias(m, prefix, suffix);
    const int n = static_cast<int>(sizeof SUFFIX_CHARS - 1);
    for (int k = 0; taken(alias) && k < n * n; ++k) {
        suffix = static_cast<uint16_t>(SUFFIX_CHARS[k / n] | (SUFFIX_CHARS[k % n] << 8));
        alias = make_alias(m, prefix, suffix);
    }
    return taken(alias) ? std::string() : alias;
}

// The alias a search shows for a name DOS cannot take: the drive's mapping
// of that name when there is one (made by request 15 or an earlier search),
// else a new mapping from the name's stem, charged to the mapping space
// like any other. When the space or the table is full the alias is still
// shown, but not kept.
std::string DriverCore::auto_alias(uint16_t drive_id, const std::string& long_name) {
    for (const Mapping& x : mappings_)
        if (x.drive_id == drive_id && x.long_name == long_name) return x.alias;
    Mapping m;
    m.drive_id = drive_id;
    m.long_name = long_name;
    m.chosen = true;
    const std::string alias = free_alias(drive_id, m, stem_prefix(long_name), '0' | ('0' << 8));
    const uint32_t need = mapping_cost(long_name.size());
    if (alias.empty() || info_.map_space.get() < need ||
        mappings_.size() >= MAX_MAPPINGS)
        return alias.empty() ? stem_prefix(long_name) + static_cast<char>(info_.map_char) + "__" : alias;
    m.alias = alias;
    info_.map_space.set(info_.map_space.get() - need);
    mappings_.push_back(std::move(m));
    return alias;
}

void DriverCore::drop_mappings(uint16_t drive_id) {
    uint32_t space = info_.map_space.get();
    auto it = std::remove_if(mappings_.begin(), mappings_.end(), [&](const Mapping& m) {
        if (m.drive_id != drive_id) return false;
        space += mapping_cost(m.long_name.size());
        return true;
    });
    mappings_.erase(it, mappings_.end());
    info_.map_space.set(space);
}

// The alias for a prefix (five characters) and a suffix pair.
std::string DriverCore::make_alias(const Mapping& asked, std::string_view prefix, uint16_t suffix) const {
    std::string a(prefix);
    a += static_cast<char>(info_.map_char);
    a += static_cast<char>(std::toupper(suffix & 0xFF));
    a += static_cast<char>(std::toupper(suffix >> 8));
    const size_t dot = asked.long_name.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        std::string ext;
        for (char c : asked.long_name.substr(dot + 1))
            if (dos_char(c) && ext.size() < 3) ext += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!ext.empty()) a += "." + ext;
    }
    return a;
}

uint16_t DriverCore::dos_map_name(DriverRequest& r) {
    const size_t len = r.words[0];
    if (len == 0 || len > LONG_NAME_MAX || r.buffers[0].size() < len) return ST_INVALID_PARAMETER;
    if (r.words[1] < ALIAS_AREA_MIN || r.buffers[1].size() < r.words[1]) return ST_INVALID_PARAMETER;
    const uint16_t drive_id = r.words[2];
    if (drive_id == 0 || drive_id > drive_part() || !in_use(drive_id - 1u)) return SK_NOT_REDIRECTED;
    Mapping m;
    m.drive_id = drive_id;
    m.long_name.assign(r.buffers[0].begin(), r.buffers[0].begin() + static_cast<long>(len));
    if (m.long_name.find('\0') != std::string::npos) return ST_INVALID_PARAMETER;
    std::vector<uint8_t>& area = r.buffers[1];
    const auto area_end = area.begin() + r.words[1];
    std::string asked(area.begin(), std::find(area.begin(), area_end, uint8_t{0}));

    const uint32_t need = mapping_cost(len);
    const bool exists = std::any_of(mappings_.begin(), mappings_.end(), [&](const Mapping& x) {
        return x.drive_id == drive_id && eq_nocase(x.long_name, m.long_name);
    });
    const bool fits = info_.map_space.get() >= need && mappings_.size() < MAX_MAPPINGS;
    if (r.words[3] == 0xFFFF) {  // probe
        if (!exists && fits) r.words[3] = 0;
        return SK_OK;
    }
    if (exists || !fits) {
        std::fill(area.begin(), area_end, uint8_t{0});
        return SK_OK;  // the caller finds no alias in the area
    }

    std::string prefix;
    if (asked.size() >= 5 && eq_nocase(asked.substr(0, 5), "AAAAA")) {
        m.chosen = true;
        prefix = stem_prefix(m.long_name);
    } else {
        for (char c : asked.substr(0, std::min<size_t>(5, asked.size())))
            prefix += dos_char(c) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : '_';
    }
    while (prefix.size() < 5) prefix += '_';

    const std::string alias = free_alias(drive_id, m, prefix, r.words[3]);
    if (alias.empty()) {
        std::fill(area.begin(), area_end, uint8_t{0});
        return SK_OK;
    }
    m.alias = alias;
    std::fill(area.begin(), area_end, uint8_t{0});
    std::memcpy(area.data(), alias.data(), alias.size());
    info_.map_space.set(info_.map_space.get() - need);
    mappings_.push_back(std::move(m));
    return SK_OK;
}

uint16_t DriverCore::dos_enum_map(DriverRequest& r) {
    constexpr size_t ALIAS_AREA = 30, NAME_AREA = 82;
    if (r.buffers[0].size() < ALIAS_AREA || r.buffers[1].size() < NAME_AREA) return ST_INVALID_PARAMETER;
    size_t pos = 0;
    if (r.words[1] == 0 && r.words[2] == 0xFFFF) pos = 0;
    else if (r.words[1] == 0 && r.words[2] == 0) pos = mappings_.size();  // past the end already
    else if (r.words[2] == 0) pos = r.words[1];
    else return ST_INVALID_PARAMETER;
    if (pos >= mappings_.size()) {
        r.words[1] = r.words[2] = 0;
        r.words[0] = 0;
        return SK_OK;
    }
    const Mapping& m = mappings_[pos];
    std::fill(r.buffers[0].begin(), r.buffers[0].end(), uint8_t{0});
    std::fill(r.buffers[1].begin(), r.buffers[1].end(), uint8_t{0});
    std::memcpy(r.buffers[0].data(), m.alias.data(), std::min(m.alias.size(), ALIAS_AREA - 1));
    std::memcpy(r.buffers[1].data(), m.long_name.data(), std::min(m.long_name.size(), NAME_AREA - 1));
    r.words[0] = m.chosen ? 1 : 0;
    r.words[1] = static_cast<uint16_t>(pos + 1);
    r.words[2] = 0;
    return SK_OK;
}

}  // namespace driver
