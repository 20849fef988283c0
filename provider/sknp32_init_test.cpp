/*
 * Runs the provider's start-up and shutdown on a temporary machine with its own registry, mostly
 * with a test driver loaded, and checks the driver's record, the process-wide state, the boxes
 * shown and the helper's log. A case builds the machine and driver first, then seeds the registry,
 * installs or plants a helper, scripts the answers to the boxes and calls SKNP32Init. The start-up
 * result stays in provider_state, so a case that starts several times in a loop resets that state
 * before each round; otherwise the later starts would just return the first result.
 */
#include "sknp32_init.h"

#include "driver_client.h"
#include "provider_state.h"
#include "registry_settings.h"
#include "rpc_library.h"
#include "scripted_boxes.h"
#include "sknp32_test_support.h"
#include "start_helper.h"
#include "temp_machine.h"
#include "test_driver.h"
#include "winsock_startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace sknp32;
using namespace sknp32_test;

namespace {

using Texts = std::vector<std::string>;

// Gives the box texts in the order shown, so a comparison checks order and number too. Caption and
// icon are checked on the way with EXPECT, which reports a mismatch and still collects the
// remaining texts.
Texts texts(const win::ScriptedBoxes& boxes) {
    Texts t;
    for (const auto& b : boxes.journal()) {
        EXPECT_EQ(b.caption, "Skerryvane 95 Error");
        // The mask leaves only the icon bits, so the choice of buttons does not matter here.
        EXPECT_EQ(b.style & MB_ICONMASK, MB_ICONWARNING);
        t.push_back(b.text);
    }
    return t;
}

// The driver's record as it is now, through a client of our own.
sk::SK_INFO driver_info() {
    sk::SK_INFO info{};
    // Called both before a start and after one. A device that was closed is closed again, so the
    // start-up still has to open it itself; one the provider holds open stays open for the checks
    // that follow.
    const bool was_open = sk::sk_driver_is_open();
    EXPECT_EQ(sk::sk_driver_open(), 0u);
    EXPECT_EQ(sk::sk_get_sk_info(info), 0u);
    if (!was_open) sk::sk_driver_close();
    return info;
}

void set_addr(sk::be32& field, const char* dotted) {
    uint32_t a = winsock::inet_addr(dotted);
    std::memcpy(field.b, &a, 4);
}

// Uses gethostname as a probe: WinSock refuses the call until the library has been started and
// again after its last clean-up.
bool socket_library_started() {
    char name[64];
    return winsock::gethostname(name, sizeof name) == 0;
}

// A machine whose registry holds every value the start-up reads.
void seed_registry() {
    // Present but empty: the start-up fills in an existing value, and leaves a missing one
    // missing.
    reg_sz(kLogonKey, "PrimaryProvider", "");
    // Two servers for the record's three slots, so the cases can see what becomes of the third.
    reg_sz(kMstcpKey, "NameServer", "10.1.2.3,10.1.2.4");
    // Loses to the host name set below, which brings a domain of its own. It counts only when the
    // host name has no dot.
    reg_sz(kMstcpKey, "Domain", "ignored.org");
    reg_bin32(kTimeZoneKey, "Bias", 300);
    reg_bin32(kTimeZoneKey, "DaylightBias", -60);
    // Switches the use of "pcnfsd" on; without it the address in the next value is not taken over.
    reg_sz(kSkerryConfigKey, "central-authentication", "1");
    reg_sz(kSkerryConfigKey, "pcnfsd", "192.168.7.9");
    // ASSERT in a helper function only leaves that function; the calling test records the failure
    // but runs on.
    ASSERT_TRUE(machine::set_setting("winsock.hostname", "alpha.example.com"));
}

// Every process-wide item back to before the start-up: each case of a
// table below is a fresh load of the provider.
void fresh_provider() { provider_state() = ProviderState{}; }

TEST(SKNP32Init, FillsSkInfoFromTheRegistryAndTheHostAndStartsTheHelper) {
    machine::TempMachine m;
    driver::TestDriver drv({"flags=0x0003"});
    ASSERT_TRUE(drv.loaded());
    seed_registry();
    install_fake_helper();
    const sk::SK_INFO before = driver_info();

    win::ScriptedBoxes boxes;  // no box at all
    ASSERT_EQ(SKNP32Init(), 1);
    EXPECT_EQ(provider_state().startup_result, 1);
    EXPECT_EQ(provider_state().rpc_timeout, 15u);
    EXPECT_NE(provider_state().enum_semaphore, 0u);
    EXPECT_EQ(provider_state().enum_head, nullptr);
    EXPECT_TRUE(sk::sk_driver_is_open());

    // Starts from the record as the driver had it and changes only the fields the start-up may
    // write, so the byte comparison below also catches a change to any other field.
    sk::SK_INFO expected = before;
    // The host name alpha.example.com is split at its first dot, and the domain part keeps that
    // dot.
    sk::set_local_name(expected, "alpha");
    sk::set_domain_name(expected, ".example.com");
    set_addr(expected.dns_server[0], "10.1.2.3");
    set_addr(expected.dns_server[1], "10.1.2.4");
    // The registry list has only two entries; the slot left over is cleared, not kept.
    set_addr(expected.dns_server[2], "0.0.0.0");
    expected.tmoffset.set(300);
    // The driver's own bits must survive beside the daylight bit: 0x0003 becomes 0x0803, as the
    // dump below shows.
    expected.flags.set(0x0003 | sk::SKF_DAYLIGHT);
    set_addr(expected.pcnfsd_addr, "192.168.7.9");
    const sk::SK_INFO after = driver_info();
    EXPECT_EQ(std::memcmp(&after, &expected, sizeof after), 0);

    // A second look at the record through a separate program, which shows that the values reached
    // the driver and not just this process.
    const std::string dump = pcdrv_dump();
    EXPECT_NE(dump.find("flags           0x0803\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("tmoffset        300\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("local name      alpha.example.com\n"), std::string::npos) << dump;
    // One unbroken piece of text, so it also shows that the empty third slot prints no line
    // between the servers and pcnfsd.
    EXPECT_NE(dump.find("dns server      10.1.2.3\n  dns server      10.1.2.4\n  pcnfsd          192.168.7.9\n"),
              std::string::npos)
        << dump;

    std::string primary;
    ASSERT_TRUE(reg_text(kLogonKey, "PrimaryProvider", primary));
    EXPECT_EQ(primary, "Skerryvane");
    EXPECT_EQ(wait_helper_log(), "ran detached\n");
    EXPECT_EQ(read_file(machine::root() / "debug.log"), "");

    EXPECT_EQ(SKNP32Init(), 1);  // once per process
    EXPECT_EQ(SKNP32Cleanup(), 0);
    EXPECT_FALSE(sk::sk_driver_is_open());
    EXPECT_FALSE(socket_library_started());
    EXPECT_EQ(provider_state().enum_semaphore, 0u);
}

TEST(SKNP32Init, WithoutNameServersFromWindowsTheDriversSlotsAndNoRegistryDomainStay) {
    machine::TempMachine m;
    driver::TestDriver drv({"flags=0"});
    ASSERT_TRUE(drv.loaded());
    seed_registry();
    // A host name without a dot supplies no domain, so the registry's Domain is used and gets a
    // leading dot: "corp.org" becomes ".corp.org".
    ASSERT_TRUE(machine::set_setting("winsock.hostname", "alpha"));
    reg_sz(kMstcpKey, "Domain", "corp.org");
    install_fake_helper();
    win::ScriptedBoxes boxes;
    ASSERT_EQ(SKNP32Init(), 1);
    const sk::SK_INFO after = driver_info();
    EXPECT_EQ(sk::field_text(after.local_name), "alpha");
    EXPECT_EQ(sk::field_text(after.domain_name), ".corp.org");
    for (const auto& s : after.dns_server) EXPECT_EQ(s.get(), 0u);
    SKNP32Cleanup();
}

TEST(SKNP32Init, AMissingDriverEndsTheStartWithItsBox) {
    machine::TempMachine m;
    seed_registry();
    install_fake_helper();
    // One answer for two calls of SKNP32Init, since the second must return the stored -1 without
    // showing a box.
    win::ScriptedBoxes boxes({IDOK});
    EXPECT_EQ(SKNP32Init(), -1);
    EXPECT_EQ(SKNP32Init(), -1);  // shown once, not retried
    EXPECT_EQ(texts(boxes), (Texts{"Skerryvane has not been loaded\n"}));
    EXPECT_EQ(read_file(machine::root() / "debug.log"), "Skerryvane has not been loaded\n");
    EXPECT_FALSE(socket_library_started());
    std::string primary;
    ASSERT_TRUE(reg_text(kLogonKey, "PrimaryProvider", primary));
    EXPECT_EQ(primary, "");
    // The helper would run as a separate process, so its log could appear a little after the call
    // returns. Checking at once could miss a wrongly started helper.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(helper_log()));
}

// One way for the start-up to fail, with the boxes expected for it in order. The step is a plain
// function pointer, so its lambda cannot capture anything.
struct FailCase {
    const char* what;
    std::vector<std::string> seeds;  // pcdrv seed
    void (*arrange)();
    Texts boxes;
};

TEST(SKNP32Init, AFailedStartLeavesNothingRunningAndTheRecordUnwritten) {
    const FailCase cases[] = {
        {"socket library", {}, [] { winsock::set_startup_failure(10091); },
         {"WSAStartup() failed, last error = 10091\n"}},
        {"RPC library", {}, [] { rpc_set_init_result(0); }, {"RPCInit() failed, last error = 0\n"}},
        {"driver of another version", {"signature=22024"}, [] {},
         {"Skerryvane version mismatch\n",
          "Could not get Skerryvane information.\nSkerryvane NP will not be loaded.\n"}},
        {"host name", {}, [] { ASSERT_TRUE(machine::set_setting("winsock.hostname", std::string(40, 'h'))); },
         {"Could not get local hostname\n", "Could not set local host information.\n"}},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.what);
        machine::TempMachine m;
        driver::TestDriver drv(c.seeds);
        ASSERT_TRUE(drv.loaded());
        seed_registry();
        install_fake_helper();
        // Taken before the start and compared afterwards: a failed start must leave the driver's
        // record as it was, even when the failure comes after the driver was opened.
        const std::string dump_before = pcdrv_dump();
        // Has to follow seed_registry, which would otherwise put the good host name back over the
        // long one.
        c.arrange();
        fresh_provider();
        {
            win::ScriptedBoxes boxes(std::vector<int>(c.boxes.size(), IDOK));
            EXPECT_EQ(SKNP32Init(), -1);
            EXPECT_EQ(texts(boxes), c.boxes);
        }
        // Undone in every round, whichever row set them, so that an arranged failure does not
        // carry over into the next row.
        winsock::set_startup_failure(0);
        rpc_set_init_result(1);
        EXPECT_EQ(provider_state().startup_result, -1);
        EXPECT_FALSE(sk::sk_driver_is_open());
        EXPECT_EQ(provider_state().enum_semaphore, 0u);
        EXPECT_FALSE(provider_state().winsock_started || provider_state().rpc_started);
        EXPECT_FALSE(socket_library_started());
        EXPECT_EQ(pcdrv_dump(), dump_before);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(std::filesystem::exists(helper_log()));
        SKNP32Cleanup();  // the detach after a failed start has nothing left to undo
    }
}

TEST(SKNP32Init, BadRegistryValuesKeepTheDriversSettingsAndNameTheValue) {
    machine::TempMachine m;
    driver::TestDriver drv({"flags=0x0002"});
    ASSERT_TRUE(drv.loaded());
    seed_registry();
    // The seed holds Bias as four binary bytes; this replaces it with text that starts like a
    // number but is not one.
    reg_sz(kTimeZoneKey, "Bias", "12a");
    reg_sz(kTimeZoneKey, "DaylightBias", "on");
    reg_sz(kSkerryConfigKey, "central-authentication", "yes");
    install_fake_helper();
    const sk::SK_INFO before = driver_info();
    win::ScriptedBoxes boxes({IDOK, IDOK, IDOK, IDOK});
    ASSERT_EQ(SKNP32Init(), 1);
    // Each bad time value is named in its own box, then one joint box covers the pair;
    // central-authentication adds the fourth. None of them stops the start.
    EXPECT_EQ(texts(boxes),
              (Texts{"The registry entry Bias is set to an invalid value.\n",
                     "The registry entry DaylightBias is set to an invalid value.\n",
                     "Could not get Time Zone Offset and Daylight Savings Time setting from the Registry.\n"
                     "NFS files may not show the correct time.\n",
                     "The registry entry central-authentication is set to an invalid value.\n"}));
    const sk::SK_INFO after = driver_info();
    EXPECT_EQ(after.tmoffset.get(), before.tmoffset.get());
    EXPECT_EQ(after.flags.get(), before.flags.get());
    // The seeded pcnfsd address is valid, but an invalid central-authentication does not switch it
    // on, so the driver's address stays.
    EXPECT_EQ(after.pcnfsd_addr.get(), before.pcnfsd_addr.get());
    SKNP32Cleanup();
}

TEST(SKNP32Init, MissingValuesKeepTheirSettingsSilentlyButTheTimeZoneIsReported) {
    struct Case {
        const char* missing;
        const char* key;
        Texts boxes;
    } cases[] = {
        {"PrimaryProvider", kLogonKey, {}},
        {"NameServer", kMstcpKey, {}},
        {"pcnfsd", kSkerryConfigKey, {}},
        {"central-authentication", kSkerryConfigKey, {}},
        {"DaylightBias", kTimeZoneKey,
         {"Could not get Daylight Savings Time setting from the Registry.\nNFS files may not show the correct time.\n"}},
        {"Bias", kTimeZoneKey,
         {"Could not get Time Zone Offset from the Registry.\nNFS files may not show the correct time.\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        machine::TempMachine m;
        // The daylight bit is set beforehand, so the flag check at the end of the round also holds
        // when DaylightBias is missing and the driver's setting is kept.
        driver::TestDriver drv({"flags=0x0802"});
        ASSERT_TRUE(drv.loaded());
        seed_registry();
        HKEY h = 0;
        ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, c.key, 0, KEY_ALL_ACCESS, &h), 0);
        ASSERT_EQ(RegDeleteValueA(h, c.missing), 0);
        RegCloseKey(h);
        install_fake_helper();
        sk::SK_INFO before = driver_info();
        // Marks the driver's record with values the registry does not hold, so that a kept field
        // can be told from one the start-up wrote.
        for (auto& s : before.dns_server) s.set(0x01020304);
        set_addr(before.pcnfsd_addr, "10.9.9.9");
        before.tmoffset.set(60);
        ASSERT_EQ(sk::sk_driver_open(), 0u);
        ASSERT_EQ(sk::sk_set_sk_info(before), 0u);
        // Closed again so that the start-up opens the device itself.
        sk::sk_driver_close();
        fresh_provider();
        {
            win::ScriptedBoxes boxes(std::vector<int>(c.boxes.size(), IDOK));
            ASSERT_EQ(SKNP32Init(), 1);
            EXPECT_EQ(texts(boxes), c.boxes);
        }
        const sk::SK_INFO after = driver_info();
        std::string primary;
        const bool has_primary = reg_text(kLogonKey, "PrimaryProvider", primary);
        const std::string name = c.missing;
        EXPECT_EQ(has_primary, name != "PrimaryProvider");
        EXPECT_EQ(after.dns_server[0].get(), name == "NameServer" ? 0x01020304u : 0x0A010203u);
        EXPECT_EQ(after.dns_server[2].get(), name == "NameServer" ? 0x01020304u : 0u);
        EXPECT_EQ(after.pcnfsd_addr.get(), name == "pcnfsd" || name == "central-authentication" ? 0x0A090909u
                                                                                                 : 0xC0A80709u);
        EXPECT_EQ(after.tmoffset.get(), name == "Bias" ? 60u : 300u);
        EXPECT_TRUE(after.flags.get() & sk::SKF_DAYLIGHT);
        SKNP32Cleanup();
    }
}

TEST(SKNP32Init, AnUnresolvableCentralServerLeavesTheDriversAddress) {
    machine::TempMachine m;
    driver::TestDriver drv;
    ASSERT_TRUE(drv.loaded());
    seed_registry();
    reg_sz(kSkerryConfigKey, "pcnfsd", "sk-no-such-host-x.invalid");  // never asks a name server
    install_fake_helper();
    win::ScriptedBoxes boxes;
    // A name that cannot be resolved is no reason to fail, and no answer is scripted because no
    // box is expected.
    ASSERT_EQ(SKNP32Init(), 1);
    EXPECT_EQ(driver_info().pcnfsd_addr.get(), 0u);
    SKNP32Cleanup();
}

// The setup pages keep the driver's own settings under SkerryConfig; the
// provider reads only "central-authentication" and "pcnfsd" of them, so
// no other SkerryConfig boolean moves an SK_INFO bit, whatever their
// numbers in either record.
TEST(SKNP32Init, SkerryConfigBooleansOtherThanCentralAuthenticationLeaveTheFlags) {
    const char* booleans[] = {"symbolic-link", "keep-create-case", "hide-dotfiles", "autotune",
                              "locking",       "lookup-caching",   "rw-caching",    "map-lowercase",
                              "try-lpr-first", "print-format",     "print-banner-page",
                              "send-control-file-first"};
    // One start value has no bits set and the other has many, and each is tried with "0" and "1",
    // so a boolean that wrongly set or cleared a bit would show. Neither contains the daylight
    // bit.
    for (uint16_t driver_flags : {uint16_t{0x0000}, uint16_t{0xF4E5}}) {
        for (const char* value : {"0", "1"}) {
            SCOPED_TRACE(std::string(value) + " over flags " + std::to_string(driver_flags));
            machine::TempMachine m;
            // The seed is written in decimal here: 0xF4E5 is passed as 62693.
            driver::TestDriver drv({"flags=" + std::to_string(driver_flags)});
            ASSERT_TRUE(drv.loaded());
            seed_registry();
            for (const char* b : booleans) reg_sz(kSkerryConfigKey, b, value);
            install_fake_helper();
            fresh_provider();
            win::ScriptedBoxes boxes;
            ASSERT_EQ(SKNP32Init(), 1);
            // Only the daylight bit from the time zone is added: 0x0000 becomes 0x0800 and 0xF4E5
            // becomes 0xFCE5.
            EXPECT_EQ(driver_info().flags.get(), driver_flags | sk::SKF_DAYLIGHT);
            SKNP32Cleanup();
        }
    }
}

TEST(StartHelper, AMissingHelperShowsText1012AndTheStartGoesOn) {
    machine::TempMachine m;
    driver::TestDriver drv;
    ASSERT_TRUE(drv.loaded());
    seed_registry();
    const std::filesystem::path empty = machine::root() / "no-programs";
    std::filesystem::create_directories(empty);
    ::setenv("SK_BIN_PATH", empty.c_str(), 1);
    win::ScriptedBoxes boxes({IDOK});
    EXPECT_EQ(SKNP32Init(), 1);
    ::unsetenv("SK_BIN_PATH");
    // ASSERT, because the lines below index the first entry and an empty journal must end the test
    // here.
    ASSERT_EQ(boxes.journal().size(), 1u);
    EXPECT_EQ(boxes.journal()[0].text,
              "Could not find SKHELPER.EXE.  Skerryvane 95 printing will not work without this component.  "
              "Skerryvane 95 may have been installed using an outdated version of the NETHLC.INF information "
              "file.\n\nTo correct this problem, use the Network icon in Control Panel to remove the Halcyra "
              "NFS Client.  Then, copy the newer version of NETHLC.INF from the Halcyra NFS Client disk, and "
              "reinstall the Halcyra NFS Client.\n\nFor complete details, refer to the Skerryvane 95 "
              "installation documentation.");
    EXPECT_EQ(boxes.journal()[0].caption, "Skerryvane 95 Error");
    SKNP32Cleanup();
}

}  // namespace

namespace {

// A program named skhelper that only says it ran, in `dir`.
void plant_decoy(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    const auto p = dir / "skhelper";
    std::ofstream(p) << "#!/bin/sh\necho decoy >> \"$PC_ROOT/skhelper.ran\"\n";
    std::filesystem::permissions(p, std::filesystem::perms::owner_all);
}

// Found as: the helper was started as "skhelper.exe" from the search path,
// so the first program of that name in the current directory or on PATH
// ran in its place. It now starts from the suite's program directory, or
// the one the registry names.
TEST(StartHelper, StartsFromTheSuitesProgramDirectoryNotTheSearchPath) {
    machine::TempMachine m;
    driver::TestDriver drv;
    ASSERT_TRUE(drv.loaded());
    seed_registry();
    install_fake_helper();  // C:\WINDOWS\SYSTEM, where setup puts the suite's programs
    const auto decoys = machine::root() / "decoys";
    plant_decoy(decoys);
    // Copied into a string before PATH is changed, since getenv's pointer need not stay good after
    // setenv.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (decoys.string() + ":" + path).c_str(), 1);
    const auto cwd = std::filesystem::current_path();
    // The decoy now lies both in the current directory and first on PATH, the two places a search
    // by bare name could find it.
    std::filesystem::current_path(decoys);
    EXPECT_EQ(HelperPath(), "C:\\WINDOWS\\SYSTEM\\skhelper.exe");
    win::ScriptedBoxes boxes;
    EXPECT_EQ(SKNP32Init(), 1);
    SKNP32Cleanup();
    std::filesystem::current_path(cwd);
    ::setenv("PATH", path.c_str(), 1);
    // Were the decoy started instead, this would read "decoy".
    EXPECT_EQ(wait_helper_log(), "ran detached\n");
    EXPECT_TRUE(boxes.journal().empty());
}

TEST(StartHelper, TheRegistryNamesAnotherDirectory) {
    machine::TempMachine m;
    driver::TestDriver drv;
    ASSERT_TRUE(drv.loaded());
    seed_registry();
    install_fake_helper();
    // Created in capitals while the registry value is in small letters: the machine's paths match
    // without regard to case.
    const auto other = machine::drive_root('c') / "SKERRY";
    plant_decoy(other);
    // Ends in a backslash on purpose; HelperPath must not add a second one.
    reg_sz(kSkerryConfigKey, kHelperDirectoryValue, "C:\\skerry\\");
    EXPECT_EQ(HelperPath(), "C:\\skerry\\skhelper.exe");
    win::ScriptedBoxes boxes;
    EXPECT_EQ(SKNP32Init(), 1);
    SKNP32Cleanup();
    EXPECT_EQ(wait_helper_log(), "decoy\n");
}

}  // namespace
