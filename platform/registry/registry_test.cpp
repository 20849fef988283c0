/*
 * Exercises the registry calls from outside, on a TempMachine made anew in each test. Values are
 * set through one handle and read back by query or enumeration, checking the returned sizes and
 * error numbers as well as the data. Two tests look at the file beneath: one plants a damaged file
 * and expects its text unchanged, the other has two processes write to one key at the same time.
 */
#include "registry.h"

#include "machine.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr const char* kConfig = "System\\CurrentControlSet\\Services\\HLCNFS\\SkerryConfig";

// The size counts the closing NUL, so "alpha beta" is stored as 11 bytes.
LONG set_text(HKEY h, const char* name, const char* text) {
    return RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          static_cast<DWORD>(std::strlen(text) + 1));
}

// EXPECT_EQ does not stop the test, so after a failed create the caller goes on with whatever
// handle is in h, 0 if none was set.
HKEY create(const char* path) {
    HKEY h = 0;
    DWORD disposition = 0;
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &h, &disposition),
              0);
    return h;
}

TEST(Registry, NamesMatchWithoutRegardToCase) {
    machine::TempMachine m;
    HKEY w = create(kConfig);
    EXPECT_EQ(set_text(w, "servers", "alpha beta"), 0);
    EXPECT_EQ(RegCloseKey(w), 0);

    HKEY r = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\currentcontrolset\\SERVICES\\hlcnfs\\skerryconfig", 0,
                            KEY_READ, &r),
              0);
    char buf[32];
    DWORD type = 0, size = sizeof buf;
    EXPECT_EQ(RegQueryValueExA(r, "Servers", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), 0);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 11u);
    EXPECT_STREQ(buf, "alpha beta");
    RegCloseKey(r);
}

TEST(Registry, ErrorNumbers) {
    machine::TempMachine m;
    HKEY h = 0;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Network\\Logon", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
    HKEY w = create("Network\\Logon");
    // With no output pointers at all, the call still tells whether the value exists.
    EXPECT_EQ(RegQueryValueExA(w, "PrimaryProvider", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(set_text(w, "PrimaryProvider", "Skerryvane"), 0);
    // No buffer: the size only. A short buffer: more data and the size needed.
    DWORD size = 0, type = 0;
    EXPECT_EQ(RegQueryValueExA(w, "PrimaryProvider", nullptr, &type, nullptr, &size), 0);
    EXPECT_EQ(size, 11u);
    BYTE small[4];
    // The size is read and written by the call: it goes in as the room in the buffer, 4, and comes
    // back as the 11 bytes needed.
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExA(w, "PrimaryProvider", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 11u);
    RegCloseKey(w);
    // A change through a key opened for reading only is refused.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Network\\Logon", 0, KEY_READ, &h), 0);
    // The refusal comes from the access asked for when this handle was opened; the same change
    // through w succeeded above.
    EXPECT_EQ(set_text(h, "PrimaryProvider", ""), ERROR_ACCESS_DENIED);
    RegCloseKey(h);
    // The machine may refuse a key altogether.
    ASSERT_TRUE(machine::set_setting("registry.deny", "Network\\Logon"));
    // The setting spells the key with capitals and the open does not, so the refusal too must
    // disregard case.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "network\\logon", 0, KEY_READ, &h), ERROR_ACCESS_DENIED);
    // Both keys opened above are closed by now, so this number stands for no open key.
    EXPECT_EQ(RegCloseKey(0x104), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "x", 0, KEY_READ, &h), ERROR_INVALID_HANDLE);
}

TEST(Registry, NumbersBinaryEnumerationAndDeletion) {
    machine::TempMachine m;
    HKEY h = create("System\\CurrentControlSet\\control\\TimeZoneInformation");
    DWORD bias = 300;
    EXPECT_EQ(RegSetValueExA(h, "Bias", 0, REG_DWORD, reinterpret_cast<BYTE*>(&bias), 4), 0);
    const BYTE daylight[4] = {0xC4, 0xFF, 0xFF, 0xFF};  // -60
    EXPECT_EQ(RegSetValueExA(h, "DaylightBias", 0, REG_BINARY, daylight, 4), 0);
    // A REG_DWORD must be four bytes. The refused value must leave nothing behind, which the
    // enumeration below confirms by ending at index 2.
    EXPECT_EQ(RegSetValueExA(h, "Bad", 0, REG_DWORD, daylight, 3), ERROR_INVALID_PARAMETER);
    char name[16];
    BYTE data[8];
    DWORD got[2] = {};
    const char* names[2] = {"Bias", "DaylightBias"};
    for (DWORD i = 0; i < 2; ++i) {
        DWORD name_size = sizeof name, size = sizeof data, type = 0;
        ASSERT_EQ(RegEnumValueA(h, i, name, &name_size, nullptr, &type, data, &size), 0);
        EXPECT_STREQ(name, names[i]);
        // On return the length leaves out the NUL: 4 for "Bias", although the size passed in was
        // that of the whole buffer.
        EXPECT_EQ(name_size, std::strlen(names[i]));
        EXPECT_EQ(type, i == 0 ? REG_DWORD : REG_BINARY);
        std::memcpy(&got[i], data, 4);
    }
    EXPECT_EQ(got[0], 300u);
    // The bytes C4 FF FF FF are 0xFFFFFFC4 in little-endian order, which is -60 as a signed
    // number.
    EXPECT_EQ(static_cast<LONG>(got[1]), -60);
    // "DaylightBias" needs 13 bytes with its NUL, so a name size of 4 is too short even though the
    // data would fit.
    DWORD name_size = 4, size = sizeof data;
    EXPECT_EQ(RegEnumValueA(h, 1, name, &name_size, nullptr, nullptr, data, &size), ERROR_MORE_DATA);
    name_size = sizeof name;
    EXPECT_EQ(RegEnumValueA(h, 2, name, &name_size, nullptr, nullptr, data, &size), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegDeleteValueA(h, "BIAS"), 0);
    EXPECT_EQ(RegDeleteValueA(h, "bias"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(h);
}

TEST(Registry, DamagedFileIsReportedAndNotOverwritten) {
    machine::TempMachine m;
    { std::ofstream(machine::path("registry")) << "skerryvane-registry 1\nK Network\nV name\tX\t00\n"; }
    HKEY h = 0;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Network", 0, KEY_READ, &h), ERROR_BADDB);
    // Creating a key would normally save the store, so this is the call that could replace the
    // damaged file with a nearly empty one.
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
              ERROR_BADDB);
    std::ifstream in(machine::path("registry"));
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "skerryvane-registry 1\nK Network\nV name\tX\t00\n");
}

// A save writes the whole file, so if the two processes' changes overlapped, the later one would
// drop the value the other had just added.
TEST(Registry, TwoProcessesLoseNoUpdate) {
    machine::TempMachine m;
    HKEY h = create("Counters");
    RegCloseKey(h);
    constexpr int kEach = 40;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    const char* prefix = child == 0 ? "child" : "parent";
    for (int i = 0; i < kEach; ++i) {
        HKEY k = 0;
        // A failure ends the loop instead of asserting, since an assertion failing in the child
        // would not reach the parent's results; it shows up as a count that is too low.
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "counters", 0, KEY_ALL_ACCESS, &k) != 0) break;
        std::string name = std::string(prefix) + std::to_string(i);
        DWORD v = static_cast<DWORD>(i);
        if (RegSetValueExA(k, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4) != 0) break;
        RegCloseKey(k);
    }
    // _exit() skips destructors, so the child does not run the cleanup of the TempMachine that the
    // parent still uses, nor go on to other tests.
    if (child == 0) ::_exit(0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Counters", 0, KEY_READ, &h), 0);
    DWORD count = 0;
    char name[32];
    while (true) {
        DWORD name_size = sizeof name;
        if (RegEnumValueA(h, count, name, &name_size, nullptr, nullptr, nullptr, nullptr) != 0) break;
        ++count;
    }
    // The prefixes keep the names apart, so 40 from each process must make 80.
    EXPECT_EQ(count, 2u * kEach);
    RegCloseKey(h);
}

}  // namespace
