// The driver takes the client's settings from the registry when it loads:
// each SkerryConfig value that is present and valid lands in its SK_INFO
// field, over the seeds; anything else leaves the seed or the default.
#include "registry_config.h"

#include "driver_link.h"
#include "mount.h"
#include "registry.h"
#include "temp_machine.h"
#include "test_driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace sk;

namespace {

// The registry's booleans and the SK_INFO bit of the same meaning.
struct BoolBit {
    const char* name;
    uint16_t bit;
};
const BoolBit kBools[] = {
    {"symbolic-link", 0x0001}, {"hide-dotfiles", 0x0004}, {"autotune", 0x0020},
    {"locking", 0x0400},       {"map-lowercase", 0x8000}, {"try-lpr-first", 0x0040},
};
constexpr uint16_t kAllBits = 0x0001 | 0x0004 | 0x0020 | 0x0400 | 0x8000 | 0x0040;
constexpr uint16_t kFullSeed = 0xFFEF;  // every bit but the helper's, which the driver owns

void reg_value(const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = 0;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, driver::kSkerryConfigKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, &disposition),
              0);
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), 0);
    ASSERT_EQ(RegCloseKey(key), 0);
}

// Written as the setup pages write them: the text and its NUL.
void reg_text(const char* name, const std::string& text) {
    reg_value(name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

// SK_INFO as the provider reads it (request 7 through the daemon).
bool read_info(SK_INFO& info) {
    driver::DriverLink link;
    if (!link.open()) return false;
    driver::DriverRequest r;
    r.transport = driver::Transport::windows;
    r.code = API32_GETSKINFO;
    r.present[0] = true;
    r.buffers[0].resize(API_SKINFO_BUFFER_SIZE);
    const API32_HEADER h = make_header();
    std::memcpy(r.buffers[0].data(), &h, sizeof h);
    uint16_t status = 0xFFFF;
    if (!link.call(r, status) || status != 0) return false;
    std::memcpy(&info, r.buffers[0].data() + sizeof h, sizeof info);
    return true;
}

// Loads a driver with the seeds on the current machine and reads SK_INFO.
SK_INFO loaded_info(const std::vector<std::string>& seeds) {
    driver::TestDriver drv(seeds);
    SK_INFO info{};
    EXPECT_TRUE(drv.loaded());
    EXPECT_TRUE(read_info(info));
    return info;
}

std::string hex(uint16_t v) {
    char b[8];
    std::snprintf(b, sizeof b, "0x%04X", v);
    return b;
}

TEST(RegistryConfig, EachBooleanSetsOrClearsItsOwnBitOverTheSeed) {
    // One registry boolean at a time over both seeds, then all at once, so a
    // value that landed on another value's bit is caught.
    struct Case {
        std::map<std::string, std::string> values;
        uint16_t seed;
        uint16_t want;
    };
    std::vector<Case> cases;
    for (const BoolBit& b : kBools) {
        cases.push_back({{{b.name, "1"}}, 0x0000, b.bit});
        cases.push_back({{{b.name, "0"}}, kFullSeed, static_cast<uint16_t>(kFullSeed & ~b.bit)});
        cases.push_back({{{b.name, "1"}}, kFullSeed, kFullSeed});
        cases.push_back({{{b.name, "0"}}, 0x0000, 0x0000});
    }
    std::map<std::string, std::string> ones, zeros;
    for (const BoolBit& b : kBools) ones[b.name] = "1", zeros[b.name] = "0";
    // central-authentication is the setup pages' 0x1000; SK_INFO's 0x1000
    // means something else and must not follow it either way.
    ones["central-authentication"] = "1";
    zeros["central-authentication"] = "0";
    cases.push_back({ones, 0x0000, kAllBits});
    cases.push_back({zeros, kFullSeed, static_cast<uint16_t>(kFullSeed & ~kAllBits)});

    for (const Case& c : cases) {
        machine::TempMachine m;
        std::string trace = "seed " + hex(c.seed) + ":";
        for (const auto& [name, text] : c.values) {
            reg_text(name.c_str(), text);
            trace += " " + name + "=" + text;
        }
        SCOPED_TRACE(trace);
        const SK_INFO info = loaded_info({"flags=" + hex(c.seed)});
        const uint16_t flags = info.flags.get();
        EXPECT_EQ(hex(flags), hex(c.want));
        EXPECT_EQ(flags & SKF_LPR_FIRST, c.want & 0x0040) << "try-lpr-first";
        EXPECT_EQ(flags & 0x1000, c.seed & 0x1000) << "0x1000 follows the seed only";
    }
}

TEST(RegistryConfig, NumbersMaskStreamAndCharacterReachTheirFields) {
    struct Case {
        const char *timeout, *cache, *lock, *pmask, *stream, *map;
        uint16_t want_timeout, want_cache, want_lock, want_pmask;
        uint8_t want_stream;
        char want_map;
    };
    const Case cases[] = {
        {"13000", "300", "15", "1777", "8", "#", 65000, 1500, 75, 01777, 9, '#'},
        {"0", "0", "0", "000", "0", "!", 0, 0, 0, 0, 1, '!'},
        {"30", "15", "7", "775", "4", "~x", 150, 75, 35, 0775, 5, '~'},
    };
    for (const Case& c : cases) {
        machine::TempMachine m;
        SCOPED_TRACE(std::string("timeout ") + c.timeout + " pmask " + c.pmask + " map " + c.map);
        reg_text("timeout", c.timeout);
        reg_text("cache-timeout", c.cache);
        reg_text("lock-timeout", c.lock);
        reg_text("pmask", c.pmask);
        reg_text("stream", c.stream);
        reg_text("map-character", c.map);
        const SK_INFO info = loaded_info({"map-char=%"});  // the registry's character wins
        EXPECT_EQ(info.timeout.get(), c.want_timeout);
        EXPECT_EQ(info.cache_timeout.get(), c.want_cache);
        EXPECT_EQ(info.lock_timeout.get(), c.want_lock);
        EXPECT_EQ(info.pmask.get(), c.want_pmask);
        EXPECT_EQ(info.stream, c.want_stream);
        EXPECT_EQ(info.map_char, static_cast<uint8_t>(c.want_map));
    }
}

TEST(RegistryConfig, InvalidValuesAndNoKeyLeaveTheSeedsAndDefaults) {
    SK_INFO plain{};
    {
        machine::TempMachine m;  // no SkerryConfig key at all
        plain = loaded_info({"flags=0x2405", "map-char=%"});
        EXPECT_EQ(plain.flags.get(), 0x2405);
        EXPECT_EQ(plain.map_char, '%');
    }
    // Each row makes every value invalid in one way.
    struct Row {
        const char *boolean, *timeout, *cache, *lock, *pmask, *stream, *map;
    };
    const Row rows[] = {
        {"yes", "20000", "abc", "16", "77", "9", ""},
        {"2", "-1", "301", "15x", "888", "-1", ""},
        {"", "+", "5.5", "32769", "07777", "abc", ""},
    };
    for (const Row& r : rows) {
        machine::TempMachine m;
        SCOPED_TRACE(std::string("boolean '") + r.boolean + "' timeout '" + r.timeout + "' pmask '" + r.pmask + "'");
        for (const BoolBit& b : kBools) reg_text(b.name, r.boolean);
        reg_text("timeout", r.timeout);
        reg_text("cache-timeout", r.cache);
        reg_text("lock-timeout", r.lock);
        reg_text("pmask", r.pmask);
        reg_text("stream", r.stream);
        reg_text("map-character", r.map);
        const SK_INFO info = loaded_info({"flags=0x2405", "map-char=%"});
        EXPECT_EQ(hex(info.flags.get()), hex(0x2405));
        EXPECT_EQ(info.map_char, '%');
        EXPECT_EQ(info.timeout.get(), plain.timeout.get());
        EXPECT_EQ(info.cache_timeout.get(), plain.cache_timeout.get());
        EXPECT_EQ(info.lock_timeout.get(), plain.lock_timeout.get());
        EXPECT_EQ(info.pmask.get(), plain.pmask.get());
        EXPECT_EQ(info.stream, plain.stream);
    }
    {
        // Values of the right text but another type are not the setup
        // pages' and are left alone too.
        machine::TempMachine m;
        const DWORD one = 1, thirty = 30;
        reg_value("try-lpr-first", REG_DWORD, &one, sizeof one);
        reg_value("timeout", REG_DWORD, &thirty, sizeof thirty);
        const SK_INFO info = loaded_info({"flags=0"});
        EXPECT_EQ(info.flags.get(), 0);
        EXPECT_EQ(info.timeout.get(), plain.timeout.get());
    }
}

TEST(RegistryConfig, SeedingALoadedDriverKeepsTheRegistryBits) {
    machine::TempMachine m;
    reg_text("try-lpr-first", "1");
    reg_text("locking", "0");
    reg_text("map-character", "#");
    driver::TestDriver drv({"flags=0"});
    ASSERT_TRUE(drv.loaded());
    ASSERT_EQ(driver::run_pcdrv({"seed", "flags=0x0401", "map-char=%"}), 0);
    SK_INFO info{};
    ASSERT_TRUE(read_info(info));
    EXPECT_EQ(hex(info.flags.get()), hex(0x0041));  // 0x0040 from the registry, 0x0400 cleared by it
    EXPECT_EQ(info.map_char, '#');
}

TEST(RegistryConfig, NumberRuleOfTheRegistryTexts) {
    struct Case {
        const char* text;
        bool ok;
        long value;
    };
    const Case cases[] = {
        {"1", true, 1},      {"+7", true, 7},    {"-32768", true, -32768}, {"32767", true, 32767},
        {"12 ", true, 12},   {"12\r\n", true, 12}, {" 5", true, 0},        {"- 5", true, 0},
        {"", false, 0},      {"-", false, 0},    {"32768", false, 0},      {"99999999999", false, 0},
        {"1x", false, 0},    {"0x10", false, 0}, {"yes", false, 0},
    };
    for (const Case& c : cases) {
        long v = 99;
        EXPECT_EQ(driver::parse_reg_number(c.text, v), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(v, c.value) << '"' << c.text << '"';
    }
}

}  // namespace

namespace {

// What a new LPR printer entry takes from the print settings.
TEST(RegistryConfig, PrintSettingsShapeNewLprEntries) {
    struct Case {
        std::map<std::string, std::string> values;
        uint32_t want_flags;
        uint16_t want_copies;
        std::vector<std::string> want_ignored;
    };
    const Case cases[] = {
        {{}, MNTP_FORMAT_V | MNTP_BANNER, 1, {}},
        {{{"print-format", "0"}, {"print-banner-page", "0"}, {"send-control-file-first", "1"}, {"number-of-copies", "3"}},
         MNTP_CONTROL_FIRST, 3, {}},
        {{{"print-format", "yes"}, {"number-of-copies", "0"}}, MNTP_FORMAT_V | MNTP_BANNER, 1,
         {"print-format", "number-of-copies"}},
        {{{"number-of-copies", "32767"}, {"print-banner-page", "1"}}, MNTP_FORMAT_V | MNTP_BANNER, 32767, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> ignored;
        const driver::RegistryConfig config = driver::parse_registry_config(
            [&](const char* name) -> std::optional<std::string> {
                auto it = c.values.find(name);
                if (it == c.values.end()) return std::nullopt;
                return it->second;
            },
            &ignored);
        MNT_ENTRY e{};
        config.apply_print(e);
        EXPECT_EQ(e.mnt_print_flags.get(), c.want_flags);
        EXPECT_EQ(e.mnt_copies.get(), c.want_copies);
        EXPECT_EQ(ignored, c.want_ignored);
    }
}

}  // namespace
