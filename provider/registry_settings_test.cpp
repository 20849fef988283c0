/*
 * Checks the registry helpers' return codes, results and messages against values written with the
 * raw registry calls. A TempMachine is constructed first in every test, and a ScriptedBoxes
 * follows where messages are expected, with one IDOK for each box. After the calls, texts()
 * compares the boxes shown with the complete expected list, so an extra message fails a test as
 * surely as a missing one. That is how the quiet failures are told from those that speak.
 */
#include "registry_settings.h"

#include "machine.h"
#include "registry.h"
#include "scripted_boxes.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace sknp32;

namespace {

// The same path as kSkerryConfigKey, spelled out here, so a change to the header's constant does
// not move these tests.
constexpr const char* kKey = "System\\CurrentControlSet\\Services\\HLCNFS\\SkerryConfig";

// Stores exactly `size` bytes under the given type, creating the key if needed. Going past
// SetRegString allows values it would not write, such as a text without its NUL. A failed
// ASSERT_EQ only leaves this function; the calling test runs on.
void put(const char* name, DWORD type, const void* data, DWORD size) {
    HKEY h = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr), 0);
    ASSERT_EQ(RegSetValueExA(h, name, 0, type, static_cast<const BYTE*>(data), size), 0);
    RegCloseKey(h);
}
// The stored size counts the NUL, so "alpha" takes 6 bytes.
void put_sz(const char* name, const char* text) { put(name, REG_SZ, text, static_cast<DWORD>(std::strlen(text) + 1)); }
void put_bin(const char* name, std::vector<BYTE> bytes) {
    put(name, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
}
void put_dword(const char* name, DWORD v) { put(name, REG_DWORD, &v, 4); }

// Returns the box texts in the order shown and checks on the way that each box has the provider's
// caption, no owner window and the warning icon.
std::vector<std::string> texts(const win::ScriptedBoxes& boxes) {
    std::vector<std::string> t;
    for (const auto& b : boxes.journal()) {
        EXPECT_EQ(b.caption, "Skerryvane 95 Error");
        EXPECT_EQ(b.owner, 0u);
        EXPECT_EQ(b.style & MB_ICONMASK, MB_ICONWARNING);
        t.push_back(b.text);
    }
    return t;
}

// A log that does not exist reads as an empty string, since nothing is copied from a stream that
// failed to open.
std::string debug_log() {
    std::ifstream in(machine::path("debug.log"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using Texts = std::vector<std::string>;

TEST(ReadRegValue, GivesMoreDataAndTheSizeWithoutABuffer) {
    machine::TempMachine m;
    put_sz("pcnfsd", "alpha");
    DWORD type = 0, size = 0;
    // The null buffer makes this a size query: five letters and the NUL give 6, and the type is
    // filled in as well.
    EXPECT_EQ(ReadRegValue(kKey, "pcnfsd", &type, nullptr, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(ReadRegValue(kKey, "absent", &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
}

TEST(ReadRegValue, NamesTheKeyThatCannotBeOpened) {
    machine::TempMachine m;
    win::ScriptedBoxes boxes({IDOK, IDOK});
    DWORD type = 0, size = 0;
    EXPECT_EQ(ReadRegValue("Network\\Nowhere", "x", &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // From here on opening this key is refused, which gives the other error code and adds the
    // security remark to the message.
    ASSERT_TRUE(machine::set_setting("registry.deny", "Network\\Logon"));
    EXPECT_EQ(ReadRegValue("Network\\Logon", "PrimaryProvider", &type, nullptr, &size), ERROR_ACCESS_DENIED);
    EXPECT_EQ(texts(boxes), (Texts{"Unable to open registry key Network\\Nowhere\n",
                                   "Unable to open registry key Network\\Logon (possibly due to security reasons)\n"}));
    // Both messages also reach debug.log, in the order shown and with nothing between them.
    EXPECT_EQ(debug_log(), texts(boxes)[0] + texts(boxes)[1]);
}

TEST(ReadRegAlloc, ReadsTheWholeValueAndEndsATextStoredWithoutItsNul) {
    machine::TempMachine m;
    // Size 5 leaves out the NUL. The value's own size must stay 5, while text() still ends
    // properly because of the extra zero byte in the buffer.
    put("Servers", REG_SZ, "ab cd", 5);
    RegData data;
    ASSERT_EQ(ReadRegAlloc(kKey, "Servers", data), ERROR_SUCCESS);
    EXPECT_EQ(data.type, REG_SZ);
    EXPECT_EQ(data.size, 5u);
    EXPECT_STREQ(data.text(), "ab cd");
    // The same RegData is used again on purpose: a failed read must drop the bytes of the earlier
    // one, or a caller could take "ab cd" for the new value.
    EXPECT_EQ(ReadRegAlloc(kKey, "absent", data), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(data.bytes, nullptr);
}

TEST(GetRegString, TooSmallIsQuietAndOtherFailuresNameTheEntry) {
    machine::TempMachine m;
    win::ScriptedBoxes boxes({IDOK});
    put_sz("pcnfsd", "server1");
    // "server1" and its NUL need exactly these 8 bytes, so this is the tightest buffer that still
    // succeeds.
    char buf[8];
    ASSERT_EQ(GetRegString(kKey, "pcnfsd", buf, sizeof buf), ERROR_SUCCESS);
    EXPECT_STREQ(buf, "server1");
    char small[4];
    // The value needs 8 bytes and only 4 are offered. The expected list below names only
    // 'Servers', which proves that this call showed nothing.
    EXPECT_EQ(GetRegString(kKey, "pcnfsd", small, sizeof small), ERROR_MORE_DATA);
    EXPECT_EQ(GetRegString(kKey, "Servers", buf, sizeof buf), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(texts(boxes), (Texts{"Could not retrieve registry entry 'Servers'\n"}));
}

TEST(GetRegString, CutsATextThatFillsTheBufferWithoutItsNul) {
    machine::TempMachine m;
    // Four letters without a NUL fill the 4-byte buffer completely, so the terminator has to take
    // the place of the "d".
    put("pcnfsd", REG_SZ, "abcd", 4);
    char buf[4];
    ASSERT_EQ(GetRegString(kKey, "pcnfsd", buf, sizeof buf), ERROR_SUCCESS);
    EXPECT_STREQ(buf, "abc");
}

// Each case starts from 7, which no successful read can give, so a 7 afterwards means that
// `result` was left alone.
TEST(GetRegBool, TakesOneAndZeroTextsAndBinaryWords) {
    machine::TempMachine m;
    win::ScriptedBoxes boxes({IDOK});
    put_sz("one", "1");
    put_sz("zero", "0");
    put_sz("yes", "yes");
    // The first byte is zero and only the last is set, so this gives 1 only if the whole 32-bit
    // word is tested.
    put_bin("bin_on", {0, 0, 0, 1});
    put_bin("bin_off", {0, 0, 0, 0});
    // Binary data shorter than a 32-bit word is accepted too; the single 5 counts as nonzero.
    put_bin("bin_short", {5});
    put_dword("word", 1);
    struct Case {
        const char* name;
        LONG error;
        int result;  // starting from 7
    } cases[] = {
        {"one", 0, 1},           {"zero", 0, 0},
        {"yes", ERROR_INVALID_DATA, 7}, {"bin_on", 0, 1},
        {"bin_off", 0, 0},       {"bin_short", 0, 1},
        {"word", ERROR_INVALID_DATA, 7}, {"absent", ERROR_FILE_NOT_FOUND, 7},
    };
    for (const auto& c : cases) {
        int result = 7;
        EXPECT_EQ(GetRegBool(kKey, c.name, result), c.error) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
    }
    // "word" fails with the same code as "yes" but shows nothing: a type that cannot be used is
    // quiet, a bad text is not.
    EXPECT_EQ(texts(boxes), (Texts{"The registry entry yes is set to an invalid value.\n"}));
}

TEST(GetRegValue, ReadsTextsBinaryAndWords) {
    machine::TempMachine m;
    win::ScriptedBoxes boxes({IDOK, IDOK});
    put_sz("text", "-60");
    put_sz("bad", "12a");
    // Digits only, yet refused like "12a": a number given as text also has an upper limit.
    put_sz("big", "40000");
    // Lowest byte first: 0x2C is 44 and 0x01 counts 256, together 300.
    put_bin("bin", {0x2C, 0x01, 0, 0});
    // Reads as 0xFFFFFFC4, which is -60 as a signed 32-bit number, so binary data keeps its sign.
    put_bin("minus", {0xC4, 0xFF, 0xFF, 0xFF});
    // A REG_DWORD is valid here, although GetRegBool refuses the same type.
    put_dword("word", 480);
    struct Case {
        const char* name;
        LONG error;
        LONG result;  // starting from 99
    } cases[] = {
        {"text", 0, -60}, {"bad", ERROR_INVALID_DATA, 99}, {"big", ERROR_INVALID_DATA, 99},
        {"bin", 0, 300},  {"minus", 0, -60},               {"word", 0, 480},
        {"absent", ERROR_FILE_NOT_FOUND, 99},
    };
    for (const auto& c : cases) {
        LONG result = 99;
        EXPECT_EQ(GetRegValue(kKey, c.name, result), c.error) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
    }
    EXPECT_EQ(texts(boxes), (Texts{"The registry entry bad is set to an invalid value.\n",
                                   "The registry entry big is set to an invalid value.\n"}));
}

TEST(GetRegNumber, StoresInRangeValuesInTheFieldWidth) {
    machine::TempMachine m;
    win::ScriptedBoxes boxes({IDOK, IDOK});
    put_sz("timeout", "20000");
    put_sz("stream", "4");
    put_sz("bias", "-300");
    put_sz("bad", "x");
    // The 0xAA filling shows which bytes a store has touched. The field is carried from call to
    // call, so the order of the checks below matters.
    uint8_t field[4] = {0xAA, 0xAA, 0xAA, 0xAA};

    // 20000 lies above 13000, so nothing is stored, yet the return is success because the read
    // itself worked. A caller cannot learn from the return code that the field kept its old value.
    EXPECT_EQ(GetRegNumber(kKey, "timeout", 0, 13000, field, 2), ERROR_SUCCESS);  // out of range
    EXPECT_EQ(field[0], 0xAA);
    EXPECT_EQ(GetRegNumber(kKey, "stream", 0, 8, field, 1), ERROR_SUCCESS);
    EXPECT_EQ(field[0], 4);
    EXPECT_EQ(field[1], 0xAA);
    // With both bounds 0 no range is checked. -300 is 0xFFFFFED4, and width 2 keeps the low half,
    // 0xFED4, stored as D4 then FE.
    EXPECT_EQ(GetRegNumber(kKey, "bias", 0, 0, field, 2), ERROR_SUCCESS);  // no bounds
    EXPECT_EQ(field[0] | (field[1] << 8), 0xFED4);
    EXPECT_EQ(field[2], 0xAA);
    // The same -300 now fills all four bytes as D4 FE FF FF, so the sign reaches the top byte.
    EXPECT_EQ(GetRegNumber(kKey, "bias", -720, 720, field, 4), ERROR_SUCCESS);
    EXPECT_EQ(field[3], 0xFF);
    // The failed read stores nothing; 0xD4 is still the low byte of the -300 from before.
    EXPECT_EQ(GetRegNumber(kKey, "bad", 0, 0, field, 4), ERROR_INVALID_DATA);
    EXPECT_EQ(field[0], 0xD4);
    EXPECT_EQ(GetRegNumber(kKey, "absent", 0, 0, field, 4), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(texts(boxes), (Texts{"The value for registry entry timeout is out of range.\n",
                                   "The registry entry bad is set to an invalid value.\n"}));
}

TEST(SetRegFlag, SetsOrClearsOneBitAndKeepsItWhenTheReadFails) {
    machine::TempMachine m;
    win::ScriptedBoxes boxes({IDOK});
    put_sz("on", "1");
    put_sz("off", "0");
    put_sz("bad", "2");
    // As a 4-byte word this is 0x80000001; with width 2 only the first two bytes, 0x0001, are
    // seen.
    uint8_t word[4] = {0x01, 0x00, 0x00, 0x80};
    // Bit 0x0800 lies in the second byte of a little-endian word, hence word[1] becomes 0x08.
    EXPECT_EQ(SetRegFlag(kKey, "on", 0x0800, word, 2), ERROR_SUCCESS);
    EXPECT_EQ(word[1], 0x08);
    EXPECT_EQ(SetRegFlag(kKey, "off", 0x0001, word, 2), ERROR_SUCCESS);
    EXPECT_EQ(word[0], 0x00);
    // The highest bit is in the fourth byte and is reached only with width 4.
    EXPECT_EQ(SetRegFlag(kKey, "off", 0x80000000u, word, 4), ERROR_SUCCESS);
    EXPECT_EQ(word[3], 0x00);
    // A failed read must not be taken for a 0, which would clear the bit. Both failures here leave
    // the 0x08 set above.
    EXPECT_EQ(SetRegFlag(kKey, "bad", 0x0800, word, 2), ERROR_INVALID_DATA);
    EXPECT_EQ(SetRegFlag(kKey, "absent", 0x0800, word, 2), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(word[1], 0x08);
    EXPECT_EQ(texts(boxes), (Texts{"The registry entry bad is set to an invalid value.\n"}));
}

TEST(SetRegString, CreatesTheKeyAndWritesTheText) {
    machine::TempMachine m;
    // The size is 11: ten letters and the NUL.
    ASSERT_EQ(SetRegString("Network\\Logon", "PrimaryProvider", "Skerryvane", 11), ERROR_SUCCESS);
    char buf[32];
    ASSERT_EQ(GetRegString("Network\\Logon", "PrimaryProvider", buf, sizeof buf), ERROR_SUCCESS);
    EXPECT_STREQ(buf, "Skerryvane");
}

TEST(SetRegString, NamesTheKeyItCannotOpen) {
    machine::TempMachine m;
    win::ScriptedBoxes boxes({IDOK});
    ASSERT_TRUE(machine::set_setting("registry.deny", "Network\\Logon"));
    EXPECT_EQ(SetRegString("Network\\Logon", "PrimaryProvider", "Skerryvane", 11), ERROR_ACCESS_DENIED);
    EXPECT_EQ(texts(boxes), (Texts{"Unable to open Network\\Logon Key (possibly due to security reasons)\n"}));
}

}  // namespace
