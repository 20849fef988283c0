// The settings record through the DLL as setup drives it: created from the
// registry (good, bad and missing values), installed back, and the restart
// it asks for.
#include "message_box.h"
#include "memory_faults.h"
#include "netdi.h"
#include "registry.h"
#include "skerry_config.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using ndi::SKERRY_CONFIG;

// Stores the text as REG_SZ, creating the key when needed. With `with_nul` false the terminator is
// left out of the stored size, which gives the reader a value it has to end itself.
void set_text(const char* name, const std::string& text, bool with_nul = true) {
    HKEY key = 0;
    DWORD disp = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, ndi::kConfigKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disp),
              0);
    const DWORD size = static_cast<DWORD>(text.size() + (with_nul ? 1 : 0));
    ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), size), 0);
    RegCloseKey(key);
}

// `data` holds the exact bytes stored, terminators and padding included, so a comparison also
// checks the size that was written.
struct Value {
    std::string name;
    DWORD type;
    std::string data;
};

// Every value of the key, in the order they were made.
std::vector<Value> values() {
    // A missing key gives an empty list, the same as a key without values; the tests that expect
    // nothing written rely on this.
    std::vector<Value> out;
    HKEY key = 0;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, ndi::kConfigKey, 0, KEY_READ, &key) != 0) return out;
    for (DWORD i = 0;; ++i) {
        char name[256];
        // Both sizes are set afresh on each pass, because RegEnumValueA overwrites them with the
        // lengths it found.
        DWORD name_size = sizeof name, type = 0;
        BYTE data[2048];
        DWORD size = sizeof data;
        if (RegEnumValueA(key, i, name, &name_size, nullptr, &type, data, &size) != 0) break;
        out.push_back({name, type, std::string(reinterpret_cast<char*>(data), size)});
    }
    RegCloseKey(key);
    return out;
}

// Each test gets its own temporary machine and drives the component through its handle `h`. The
// usual path is set_text, open, a look at or a change to record(), then install and a look at
// values() or at the restart request.
struct NdiConfig : ::testing::Test {
    machine::TempMachine m;
    HNDI h = 0;

    // Opens the component as setup does, answering `boxes` message boxes.
    LRESULT open(size_t boxes = 0) {
        win::msgbox_script_install(std::vector<int>(boxes, IDOK));
        LRESULT rc = -1;
        h = netdi::open_component("SKNPNDI.DLL", "SKERRYNDIPROC", "Skerryvane 95", &rc);
        return rc;
    }
    // Returns the component's own record, not a copy: what a test changes here is what the next
    // install writes. The check is an EXPECT because gtest's ASSERT macros need a function that
    // returns void.
    SKERRY_CONFIG& record() {
        LPVOID data = nullptr;
        EXPECT_EQ(NdiGetPrivateData(h, &data), 0u);
        return *static_cast<SKERRY_CONFIG*>(data);
    }
    // Checks caption, style and owner of each box while collecting, so the tests need to compare
    // only the texts.
    std::vector<std::string> box_texts() {
        std::vector<std::string> out;
        for (const auto& b : win::msgbox_journal()) {
            EXPECT_EQ(b.caption, "Skerryvane 95 Properties Error");
            EXPECT_EQ(b.style, static_cast<UINT>(MB_OK | MB_ICONWARNING));
            EXPECT_EQ(b.owner, 0u);
            out.push_back(b.text);
        }
        return out;
    }
    // Closes whatever a test left open. A test that closes the component itself must set `h` to 0
    // or open it again, or it would be closed twice.
    void TearDown() override {
        if (h) netdi::close_component(h);
        win::msgbox_script_remove();
    }
};

void expect_defaults(const SKERRY_CONFIG& c) {
    // Six of the nine switches in this word are on: 0x4000, 0x2000, 0x0400, 0x0020, 0x0004 and
    // 0x0001. Off are central-authentication, map-lowercase and keep-create-case.
    EXPECT_EQ(c.flags, 0x6425);
    EXPECT_EQ(c.map_char, '~');
    EXPECT_EQ(c.dir_cache_buffers, 200);
    EXPECT_EQ(c.name_mappings, 2048);
    EXPECT_EQ(c.lookup_cache_buffers, 1024);
    EXPECT_EQ(c.file_lock_entries, 5000);
    EXPECT_EQ(c.rw_cache_buffers, 20);
    EXPECT_EQ(c.rw_cache_buffer_size, 2048);
    EXPECT_EQ(c.read_size, 1024);
    EXPECT_EQ(c.write_size, 1024);
    EXPECT_EQ(c.stream, 4);
    EXPECT_EQ(c.max_read_size, 8192);
    EXPECT_EQ(c.max_write_size, 8192);
    EXPECT_EQ(c.max_stream, 4);
    EXPECT_EQ(c.timeout, 30);
    EXPECT_EQ(c.cache_timeout, 15);
    EXPECT_EQ(c.lock_timeout, 7);
    EXPECT_EQ(c.pmask, 0775);
    EXPECT_STREQ(c.pcnfsd, "");
    EXPECT_STREQ(c.servers, "");
    // 11 is 0x08, 0x02 and 0x01: three of the four print switches, all but
    // send-control-file-first.
    EXPECT_EQ(c.print_flags, 11);
    EXPECT_EQ(c.copies, 1);
}

// Two ways to the same result: without the key read_config returns at once, and with an empty key
// each single read fails and leaves its field alone.
TEST_F(NdiConfig, NoKeyOrAnEmptyKeyGivesTheDefaultsWithoutAWord) {
    ASSERT_EQ(open(), 0);
    ASSERT_TRUE(h);
    expect_defaults(record());
    netdi::close_component(h);
    h = 0;
    HKEY key = 0;
    DWORD disp = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, ndi::kConfigKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disp), 0);
    RegCloseKey(key);
    ASSERT_EQ(open(), 0);
    expect_defaults(record());
    EXPECT_TRUE(win::msgbox_journal().empty());
}

TEST_F(NdiConfig, GoodValuesAreTaken) {
    const std::pair<const char*, const char*> given[] = {
        {"central-authentication", "1"}, {"rw-caching", "0"},        {"symbolic-link", "0"},
        {"keep-create-case", "1"},       {"try-lpr-first", "0"},     {"send-control-file-first", "1"},
        {"map-character", "$x"},         {"timeout", "13000"},       {"cache-timeout", "0"},
        {"lock-timeout", "15"},          {"stream", "8"},            {"read-size", "512"},
        {"name-mappings", "30000"},      {"number-of-copies", "32767"}, {"pmask", "1777"},
        {"pcnfsd", "auth.example"},      {"servers", "alpha beta"},  {"directory-cache-buffers", "30"},
    };
    for (const auto& [name, text] : given) set_text(name, text);
    ASSERT_EQ(open(), 0);
    const SKERRY_CONFIG& c = record();
    // Two switches go on and two go off: 0x6425 with 0x1002 added is 0x7427, and without 0x4001 it
    // is 0x3426. Switches not named in the registry keep their default bits.
    EXPECT_EQ(c.flags, (0x6425 | 0x1000 | 0x0002) & ~(0x4000 | 0x0001));
    // try-lpr-first clears 0x08 and send-control-file-first sets 0x04, so 11 becomes 7.
    EXPECT_EQ(c.print_flags, (11 & ~0x08) | 0x04);
    // Only the first character of "$x" is taken.
    EXPECT_EQ(c.map_char, '$');
    EXPECT_EQ(c.timeout, 13000);
    EXPECT_EQ(c.cache_timeout, 0);
    // 15 is the highest lock timeout accepted; the test of bad values shows 16 refused.
    EXPECT_EQ(c.lock_timeout, 15);
    EXPECT_EQ(c.stream, 8);
    EXPECT_EQ(c.read_size, 512);
    EXPECT_EQ(c.name_mappings, 30000);
    EXPECT_EQ(c.copies, 32767);
    EXPECT_EQ(c.pmask, 01777);
    EXPECT_EQ(c.dir_cache_buffers, 30);
    EXPECT_STREQ(c.pcnfsd, "auth.example");
    EXPECT_STREQ(c.servers, "alpha beta");
    EXPECT_TRUE(win::msgbox_journal().empty());
}

// The values are stored in a mixed order on purpose of the check: the boxes must follow
// read_config, switches first, then numbers, then the mask. "2" is a number but neither 0 nor 1,
// "-40" is negative and "888" has no octal digit.
TEST_F(NdiConfig, BadValuesAreToldInReadingOrderAndKeepTheirDefaults) {
    set_text("timeout", "20000");
    set_text("locking", "yes");
    set_text("keep-create-case", "2");
    set_text("number-of-copies", "0");
    set_text("directory-cache-buffers", "-40");
    set_text("lock-timeout", "16");
    set_text("pmask", "888");
    // One OK for each of the seven bad values.
    ASSERT_EQ(open(7), 0);
    const std::string head = "The registry entry for ";
    const std::string mid = " in the Skerryvane Configuration is set to an invalid value (";
    EXPECT_EQ(box_texts(), (std::vector<std::string>{
                               head + "locking" + mid + "yes).  The default setting (on) will be used instead.",
                               head + "keep-create-case" + mid + "2).  The default setting (off) will be used instead.",
                               head + "directory-cache-buffers" + mid + "-40).  The default value (200) will be used instead.",
                               head + "timeout" + mid + "20000).  The default value (30) will be used instead.",
                               head + "lock-timeout" + mid + "16).  The default value (7) will be used instead.",
                               head + "number-of-copies" + mid + "0).  The default value (1) will be used instead.",
                               head + "pmask" + mid + "888).  The default value (775) will be used instead.",
                           }));
    expect_defaults(record());
}

// Tells apart two kinds of failure. "77" is read but refused by parse_pmask, which brings up the
// one box; the other values already fail in read_text or have no character to take, and those
// paths report nothing.
TEST_F(NdiConfig, AShortMaskAndValuesThatCannotBeReadKeepTheirDefaultsQuietly) {
    set_text("pmask", "77");
    set_text("pcnfsd", std::string(33, 'p'));       // 34 bytes with the NUL: more than the field
    set_text("servers", std::string(1100, 's'));     // more than the list takes
    set_text("map-character", "");                   // no character to take
    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, ndi::kConfigKey, 0, KEY_ALL_ACCESS, &key), 0);
    // Four bytes would fit the buffer, so it is the type check in read_text that turns this value
    // away.
    const DWORD four = 4;
    ASSERT_EQ(RegSetValueExA(key, "timeout", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&four), 4), 0);
    RegCloseKey(key);
    ASSERT_EQ(open(1), 0);
    EXPECT_EQ(box_texts().size(), 1u);  // the mask's
    expect_defaults(record());
}

TEST_F(NdiConfig, TextsAtTheirFieldsSizesAreCutToFit) {
    // With its NUL this is 33 bytes, exactly the field; one character more is refused whole, not
    // cut.
    set_text("pcnfsd", std::string(32, 'p'));
    // 1023 characters and the NUL make 1024 bytes, the most that read_config accepts for the list.
    set_text("servers", std::string(1023, 's'));
    set_text("timeout", "45", false);  // no NUL of its own
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(std::string(record().pcnfsd), std::string(32, 'p'));
    EXPECT_EQ(std::string(record().servers), std::string(1023, 's'));
    EXPECT_EQ(record().timeout, 45);
}

// Appends the NUL as a counted character, to match the stored bytes in Value::data.
std::string z(const char* text) { return std::string(text) + '\0'; }

// Compares name, type and bytes of all 33 values by position, so moving a name in one of the
// writing lists fails here. The mask is expected as five bytes, "007" and two NULs, because its
// whole buffer is stored.
TEST_F(NdiConfig, InstallWritesEveryValueInOrderAsText) {
    ASSERT_EQ(open(), 0);
    record().pmask = 07;  // written with three digits, so that it reads back
    std::strcpy(record().pcnfsd, "auth");
    ASSERT_EQ(netdi::install(h), 0);
    const std::vector<std::pair<std::string, std::string>> want = {
        {"central-authentication", z("0")}, {"rw-caching", z("1")},       {"lookup-caching", z("1")},
        {"autotune", z("1")},               {"locking", z("1")},          {"hide-dotfiles", z("1")},
        {"map-lowercase", z("0")},          {"symbolic-link", z("1")},    {"keep-create-case", z("0")},
        {"try-lpr-first", z("1")},          {"print-format", z("1")},     {"print-banner-page", z("1")},
        {"send-control-file-first", z("0")}, {"map-character", z("~")},
        {"directory-cache-buffers", z("200")}, {"name-mappings", z("2048")}, {"lookup-cache-buffers", z("1024")},
        {"file-lock-entries", z("5000")},   {"cache-timeout", z("15")},   {"rw-cache-buffers", z("20")},
        {"rw-cache-buffer-size", z("2048")}, {"max-read-size", z("8192")}, {"max-write-size", z("8192")},
        {"max-stream", z("4")},             {"read-size", z("1024")},     {"write-size", z("1024")},
        {"stream", z("4")},                 {"timeout", z("30")},         {"lock-timeout", z("7")},
        {"number-of-copies", z("1")},       {"pmask", std::string("007\0\0", 5)}, {"pcnfsd", z("auth")},
        {"servers", z("")},
    };
    const std::vector<Value> got = values();
    // Must stop the test on a mismatch, since the loop below indexes `got` by the length of
    // `want`.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].name, want[i].first) << i;
        EXPECT_EQ(got[i].type, REG_SZ) << want[i].first;
        EXPECT_EQ(got[i].data, want[i].second) << want[i].first;
    }
    // What was written reads back as it was.
    netdi::close_component(h);
    // Opening again reads the values just installed. "007" is accepted where "77" is not, which is
    // why the mask is written with leading zeros.
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(record().pmask, 07);
    EXPECT_STREQ(record().pcnfsd, "auth");
    EXPECT_TRUE(win::msgbox_journal().empty());
}

// Installs three times on one component: with nothing changed, with a new server list, then with a
// new timeout. Only the last asks for a restart.
TEST_F(NdiConfig, OnlyAChangeBesidesTheServerListAsksForARestart) {
    set_text("servers", "alpha");
    ASSERT_EQ(open(), 0);
    ASSERT_EQ(netdi::install(h), 0);
    EXPECT_EQ(netdi::restart_requested(h), 0u);  // nothing changed
    std::strcpy(record().servers, "alpha beta gamma");
    ASSERT_EQ(netdi::install(h), 0);
    EXPECT_EQ(netdi::restart_requested(h), 0u);  // the list alone
    record().timeout = 60;
    ASSERT_EQ(netdi::install(h), 0);
    EXPECT_EQ(netdi::restart_requested(h), kNdiRestartSystem);
    // The list must have reached the registry even though its change asked for no restart.
    for (const Value& v : values()) {
        if (v.name == "servers") {
            EXPECT_EQ(v.data, z("alpha beta gamma"));
        }
    }

    // One entry for each kind of field that needs a restart. The lambdas capture nothing, so they
    // convert to plain function pointers.
    struct Change {
        const char* what;
        void (*change)(SKERRY_CONFIG&);
    } changes[] = {
        {"flags", [](SKERRY_CONFIG& c) { c.flags ^= 0x0004; }},
        {"print flags", [](SKERRY_CONFIG& c) { c.print_flags ^= 0x02; }},
        {"mapping character", [](SKERRY_CONFIG& c) { c.map_char = '$'; }},
        {"mask", [](SKERRY_CONFIG& c) { c.pmask = 0755; }},
        {"pcnfsd", [](SKERRY_CONFIG& c) { std::strcpy(c.pcnfsd, "auth"); }},
        {"copies", [](SKERRY_CONFIG& c) { c.copies = 2; }},
        {"stream", [](SKERRY_CONFIG& c) { c.stream = 1; }},
    };
    // Each pass opens the component anew, so the record starts from what the pass before installed
    // and the entry's change is the sole difference. Changes add up over the passes, so an entry
    // must not set a value that is already there.
    for (const Change& ch : changes) {
        netdi::close_component(h);
        ASSERT_EQ(open(), 0);
        ch.change(record());
        ASSERT_EQ(netdi::install(h), 0);
        EXPECT_EQ(netdi::restart_requested(h), kNdiRestartSystem) << ch.what;
    }
}

TEST_F(NdiConfig, InstallWithoutTheRecordSaysSoAndWritesNothing) {
    ASSERT_EQ(open(1), 0);
    LPVOID data = nullptr;
    ASSERT_EQ(NdiGetPrivateData(h, &data), 0u);
    // Takes the record away from the component while `data` keeps the pointer, so that it can be
    // put back below.
    ASSERT_EQ(NdiSetPrivateData(h, nullptr), 0u);
    EXPECT_EQ(netdi::install(h), static_cast<LRESULT>(kNdiNoPrivateData));
    EXPECT_EQ(box_texts(), (std::vector<std::string>{
                               "Could not get properties for Skerryvane, cannot save settings to the registry."}));
    EXPECT_TRUE(values().empty());
    // With the record back in place, the next install writes nothing because of its flag and not
    // because the record is missing.
    ASSERT_EQ(NdiSetPrivateData(h, data), 0u);
    // Flags bit 0: nothing to do.
    EXPECT_EQ(netdi::send(h, NDI_INSTALL, 1, 0), 0);
    EXPECT_TRUE(values().empty());
}

// The denial is added after opening, so the component is created normally and install is the step
// that meets it. The error from creating the key must come back as the install's result, with no
// restart requested.
TEST_F(NdiConfig, AKeyThatCannotBeMadeFailsTheInstall) {
    ASSERT_EQ(open(), 0);
    {
        // Appended, so the machine's other settings stay; closing the file before the install
        // makes sure the line is on disk.
        std::FILE* f = std::fopen((m.dir() / "machine.ini").c_str(), "a");
        ASSERT_TRUE(f);
        std::fprintf(f, "registry.deny = System\\CurrentControlSet\\Services\\HLCNFS\n");
        std::fclose(f);
    }
    EXPECT_EQ(netdi::install(h), static_cast<LRESULT>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(netdi::restart_requested(h), 0u);
}

TEST_F(NdiConfig, NoMemoryForTheRecordFailsTheCreation) {
    win::fail_allocation(1);
    LRESULT rc = open();
    // Turned off before the checks, so the failure is confined to opening. With `h` still 0,
    // TearDown has nothing to close.
    win::fail_allocation(0);
    EXPECT_EQ(rc, 1204);
    EXPECT_EQ(h, 0u);
}

TEST_F(NdiConfig, OtherMessagesGoToSetupsDefaultProcessing) {
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(netdi::send(h, NDI_HASPROPPAGES), TRUE);
    EXPECT_EQ(netdi::send(h, NDI_VALIDATE), 0);
    EXPECT_EQ(netdi::send(h, NDI_REMOVE), 0);
    EXPECT_EQ(netdi::send(h, NDI_QUERY_BIND), 0);
    EXPECT_EQ(netdi::send(h, NDI_SYSTEMCHANGE), 0);
    EXPECT_EQ(netdi::send(h, NDI_INSTALL, 1), 0);
    // Lists what was passed on, in the order sent. NDI_HASPROPPAGES is absent because the
    // component answers it itself, while an install with flag bit 0 set is handed on like the
    // rest.
    EXPECT_EQ(netdi::defaulted(h), (std::vector<UINT>{NDI_VALIDATE, NDI_REMOVE, NDI_QUERY_BIND, NDI_SYSTEMCHANGE,
                                                     NDI_INSTALL}));
}

}  // namespace
