// The six pages as a person uses them, through the sheet setup shows for
// the component: leaving a page with a bad number, the spin bars, the
// mask's boxes, Caching's controls, the server list, help, and Apply.
#include "dialog_test_util.h"
#include "modules.h"
#include "message_box.h"
#include "netdi.h"
#include "registry.h"
#include "skerry_config.h"
#include "system_metrics.h"
#include "temp_machine.h"
#include "wm_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using ndi::SKERRY_CONFIG;

// The window paths used by the scripts build on this one: item("IDD_GENERAL", 1068) is the sheet's
// title, then /template=IDD_GENERAL, then /id=1068.
const std::string kSheet = "title=\"Skerryvane 95 Properties\"";
std::string page(const char* tpl) { return kSheet + "/template=" + tpl; }
std::string item(const char* tpl, int id) { return page(tpl) + "/id=" + std::to_string(id); }
std::string tab(const char* title) { return kSheet + "/class=SkSheetTab,title=\"" + title + "\""; }

// Puts a text value into the configuration key, creating the key if needed. It has to run before
// open(), because the record is read when the component is created.
void set_text(const char* name, const std::string& text) {
    HKEY key = 0;
    DWORD disp = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, ndi::kConfigKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disp),
              0);
    ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1)),
              0);
    RegCloseKey(key);
}

// Returns the names with their raw data, terminators included, in the order the registry lists
// them. A key that does not exist gives an empty result.
std::vector<std::pair<std::string, std::string>> values() {
    std::vector<std::pair<std::string, std::string>> out;
    HKEY key = 0;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, ndi::kConfigKey, 0, KEY_READ, &key) != 0) return out;
    for (DWORD i = 0;; ++i) {
        char name[256];
        DWORD name_size = sizeof name, type = 0;
        BYTE data[2048];
        DWORD size = sizeof data;
        // Any result other than 0 ends the loop, so a name or value too large for these buffers
        // would end it as well.
        if (RegEnumValueA(key, i, name, &name_size, nullptr, &type, data, &size) != 0) break;
        out.emplace_back(name, std::string(reinterpret_cast<char*>(data), size));
    }
    RegCloseKey(key);
    return out;
}

std::string value(const char* name) {
    for (const auto& [n, v] : values())
        if (n == name) return v;
    // Lets a test tell a missing value from one that is there but empty.
    return "(none)";
}

// Gives each test its own machine and main window, and closes whatever component is still open
// afterwards. The component is not opened in SetUp, so that a test can write registry values
// first.
struct NdiPages : wmtest::Fixture {
    machine::TempMachine m;
    HNDI h = 0;
    HWND main = 0;
    // Starts at a number that no test here expects, so a sheet that never returned is not mistaken
    // for one closed with OK (1) or Cancel (0).
    INT_PTR result = -2;

    void open() {
        win::msgbox_script_install({});
        h = netdi::open_component("SKNPNDI.DLL", "SKERRYNDIPROC", "Skerryvane 95");
        ASSERT_TRUE(h);
    }
    void SetUp() override {
        wmtest::Fixture::SetUp();
        main = dlgtest::make_main_window();
    }
    void TearDown() override {
        // A test that closes the component itself sets h to 0, which keeps it from being closed a
        // second time here.
        if (h) netdi::close_component(h);
        win::msgbox_script_remove();
        wmtest::Fixture::TearDown();
    }
    // Refers to the component's own record, not to a copy: writing through it changes what the
    // install saves, and it must not be used once the component is closed.
    SKERRY_CONFIG& record() {
        LPVOID data = nullptr;
        EXPECT_EQ(NdiGetPrivateData(h, &data), 0u);
        return *static_cast<SKERRY_CONFIG*>(data);
    }
    // Shows the sheet while the script runs; the script ends it.
    win::UiResult run(const std::string& script) {
        // The script is wrapped between waiting for the sheet to appear and waiting for it to go,
        // so each test's script has to end by closing it, with button 1 or button 2.
        return dlgtest::run_with_script(main, [this] { result = netdi::show_properties(h, main); },
                                        "timeout 3000\nwait-for " + kSheet + "\n" + script + "\nwait-for " + kSheet +
                                            " gone\n");
    }
    // Clicks on the upper and lower arrows of a spin bar (all are of one
    // size: 12 dialog units high).
    std::string up(const char* tpl, int bar) { return "click " + item(tpl, bar) + " 3 2\n"; }
    // Aims 3 pixels above the bottom edge to hit the lower arrow, while up() clicks at a height of
    // 2.
    std::string down(const char* tpl, int bar) {
        return "click " + item(tpl, bar) + " 3 " + std::to_string(bar_height() - 3) + "\n";
    }
    int bar_height() {
        // Measured once and kept for later tests. The size in pixels follows from the dialog's
        // units, so it is taken from a real bar, 1069 on the General template.
        static const int h = [this] {
            // GetModuleHandleA finds only a module that is already loaded, so open() has to come
            // first. The dialog procedure answers FALSE to everything, which lets the template be
            // created without a record behind it.
            HWND d = CreateDialogParamA(GetModuleHandleA("SKNPNDI.DLL"), "IDD_GENERAL", main,
                                        [](HWND, UINT, WPARAM, LPARAM) -> BOOL { return FALSE; }, 0);
            RECT r{};
            GetClientRect(GetDlgItem(d, 1069), &r);
            DestroyWindow(d);
            return static_cast<int>(r.bottom);
        }();
        return h;
    }
};

// Tries to leave with a number above the range, with text that is no number, and with a number
// just past a small range. Button 1 is refused as well, while button 2 closes the sheet although a
// bad number is still in the field.
TEST_F(NdiPages, ABadNumberOnLeavingBeepsKeepsTheFocusAndThePage) {
    open();
    const int beeps = win::beep_count();
    auto r = run(R"(
        click )" + tab("General") + R"(
        text )" + item("IDD_GENERAL", 1068) + R"( "20000"
        click )" + tab("Security") + R"(
        expect )" + page("IDD_GENERAL") + R"( shown
        expect )" + item("IDD_GENERAL", 1068) + R"( focused
        text )" + item("IDD_GENERAL", 1068) + R"( "12x"
        click )" + tab("Tuning") + R"(
        expect )" + page("IDD_GENERAL") + R"( shown
        click )" + kSheet + R"(/id=1
        expect )" + page("IDD_GENERAL") + R"( shown
        text )" + item("IDD_GENERAL", 1068) + R"( "45"
        click )" + tab("Tuning") + R"(
        expect )" + page("IDD_TUNING") + R"( shown
        text )" + item("IDD_TUNING", 1100) + R"( "9"
        click )" + tab("Printing") + R"(
        expect )" + item("IDD_TUNING", 1100) + R"( focused
        click )" + kSheet + R"(/id=2
    )");
    ASSERT_TRUE(r.ok) << r.error << "\n" << win::journal_text();
    EXPECT_EQ(result, 0);
    // One beep for each refusal: 20000 on the way to Security, "12x" on the way to Tuning, "12x"
    // again on button 1, and 9 in field 1100, whose range ends at 8.
    EXPECT_EQ(win::beep_count(), beeps + 4);
    EXPECT_EQ(record().timeout, 30);  // cancelled: the record keeps its value
    EXPECT_EQ(record().stream, 4);
}

// Follows the time-out across 30 in both directions and against both ends, then does the same with
// two Caching numbers that have other steps and limits.
TEST_F(NdiPages, SpinBarsStepByOneBelowThirtyByTheStepAboveAndStopAtTheEnds) {
    open();
    // On a lower bar the click for the down arrow could land in the upper half.
    ASSERT_GE(bar_height(), 10);
    // Makes the script line that expects a given text in an edit field.
    auto is = [&](const char* tpl, int edit, const char* text) {
        return "expect " + item(tpl, edit) + " text \"" + text + "\"\n";
    };
    const char* g = "IDD_GENERAL";
    const char* c = "IDD_CACHING";
    // The time-out goes 28, 29, 30 by ones, then to 40 by its step of 10, and back to 30 and 29.
    // 12995 stops at 13000, and 1 stops at 0. The buffer size falls by 512 to 1536 and then 1024,
    // where the next click leaves it. The cache time-out stays at 300 and then drops by 5 to 295.
    auto r = run("click " + tab("General") + "\n" +                                    //
                 "text " + item(g, 1068) + " \"28\"\n" +                                //
                 up(g, 1069) + is(g, 1068, "29") + up(g, 1069) + is(g, 1068, "30") +   //
                 up(g, 1069) + is(g, 1068, "40") + down(g, 1069) + is(g, 1068, "30") + //
                 down(g, 1069) + is(g, 1068, "29") +                                    //
                 "text " + item(g, 1068) + " \"12995\"\n" + up(g, 1069) + is(g, 1068, "13000") +
                 up(g, 1069) + is(g, 1068, "13000") +                                   //
                 "text " + item(g, 1068) + " \"1\"\n" + down(g, 1069) + is(g, 1068, "0") +
                 down(g, 1069) + is(g, 1068, "0") + up(g, 1069) + up(g, 1069) + is(g, 1068, "2") +
                 "click " + tab("Caching") + "\n" +                                     //
                 down(c, 1135) + is(c, 1134, "1536") + down(c, 1135) + down(c, 1135) + is(c, 1134, "1024") +
                 "text " + item(c, 1125) + " \"300\"\n" + up(c, 1126) + is(c, 1125, "300") +
                 down(c, 1126) + is(c, 1125, "295") +                                   //
                 "click " + kSheet + "/id=1\n");
    ASSERT_TRUE(r.ok) << r.error << "\n" << win::journal_text();
    EXPECT_EQ(result, 1);
    // The sheet was closed with button 1, so the last number shown in each field is the one in the
    // record.
    EXPECT_EQ(record().timeout, 2);
    EXPECT_EQ(record().rw_cache_buffer_size, 1024);
    EXPECT_EQ(record().cache_timeout, 295);
}

// Starts from a stored mask with a bit above the nine, clears two boxes and follows the result
// through the record into the registry.
TEST_F(NdiPages, TheNineBoxesMakeTheMaskAndNothingAboveIt) {
    set_text("pmask", "1777");
    open();
    // 1777: every box checked; the sticky bit has no box and goes.
    auto r = run("click " + tab("Security") + "\n" +
                 "click " + item("IDD_SECURITY", 1044) + "\n" +  // group write off
                 "click " + item("IDD_SECURITY", 1040) + "\n" +  // other execute off
                 "click " + kSheet + "/id=1\n");
    ASSERT_TRUE(r.ok) << r.error << "\n" << win::journal_text();
    EXPECT_EQ(result, 1);
    // Box 1044 is bit 4 (020) and box 1040 is bit 0 (01): 0777 without these two is 0756.
    EXPECT_EQ(record().pmask, 0776 & ~020);
    ASSERT_EQ(netdi::install(h), 0);
    // The length is given because the saved data holds two zero bytes after the digits, and a
    // plain literal would stop at the first of them.
    EXPECT_EQ(value("pmask"), std::string("756\0\0", 5));
}

// No box is clicked here: applying the page is enough to rebuild the mask from its nine boxes.
TEST_F(NdiPages, AMaskOfStickyAndAllIsShownAndAppliedAsItsNineBits) {
    set_text("pmask", "1777");
    open();
    auto r = run("click " + tab("Security") + "\n" + "click " + kSheet + "/id=1\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(record().pmask, 0777);
}

// Switches each caching separately and checks that only its own controls follow, including the
// ones between the edit fields and the bars.
TEST_F(NdiPages, CachingNumbersAreUsableOnlyWhileTheirCachingIsOn) {
    open();
    const char* c = "IDD_CACHING";
    // Joins one expectation per control, so a whole group can be checked at each step.
    auto state = [&](std::initializer_list<int> ids, const char* how) {
        std::string out;
        for (int id : ids) out += "expect " + item(c, id) + " " + how + "\n";
        return out;
    };
    auto r = run("click " + tab("Caching") + "\n" + state({1124, 1125, 1126, 1130, 1131, 1132, 1133, 1134, 1135}, "enabled") +
                 "click " + item(c, 1122) + "\n" + state({1124, 1125, 1126}, "disabled") +
                 state({1130, 1131, 1132, 1133, 1134, 1135}, "enabled") +
                 "click " + item(c, 1128) + "\n" + state({1130, 1131, 1132, 1133, 1134, 1135}, "disabled") +
                 "click " + item(c, 1123) + "\n" + state({1124, 1125, 1126}, "enabled") +
                 state({1130, 1135}, "disabled") + "click " + kSheet + "/id=1\n");
    ASSERT_TRUE(r.ok) << r.error << "\n" << win::journal_text();
    // The last clicks leave lookup caching on and read-write caching off, so of these two bits
    // only 0x2000 remains.
    EXPECT_EQ(record().flags & 0x6000, 0x2000);
}

// The controls have to be right from the first fill, before anything is clicked. Read-write
// caching is left alone, and its field 1131 must stay enabled.
TEST_F(NdiPages, CachingStartsWithItsControlsOffWhenTheRegistrySaysSo) {
    set_text("lookup-caching", "0");
    open();
    const char* c = "IDD_CACHING";
    auto r = run("click " + tab("Caching") + "\n" + "expect " + item(c, 1122) + " shown\n" +
                 "expect " + item(c, 1125) + " disabled\nexpect " + item(c, 1126) + " disabled\n" +
                 "expect " + item(c, 1131) + " enabled\n" + "click " + kSheet + "/id=2\n");
    ASSERT_TRUE(r.ok) << r.error << "\n" << win::journal_text();
}

TEST_F(NdiPages, HostsAreAddedAndRemovedAndANameWithABlankIsRefused) {
    // The two blanks are deliberate: the empty piece between them must not become a host.
    set_text("servers", "alpha  beta");
    open();
    const char* s = "IDD_SERVER_GROUP";
    const int beeps = win::beep_count();
    // Walks through a refused name, an accepted one and a removal, checking the buttons and the
    // focus after each. Button 12321 applies the list, and button 2 then closes the sheet without
    // taking that back.
    auto r = run("expect " + item(s, 1003) + " disabled\nexpect " + item(s, 1006) + " disabled\n" +
                 "click " + item(s, 1002) + "\ntype \"two words\"\n" + "expect " + item(s, 1003) + " enabled\n" +
                 "click " + item(s, 1003) + "\n" +  // refused: stays in the field
                 "expect " + item(s, 1002) + " text \"two words\"\n" + "expect " + item(s, 1002) + " focused\n" +
                 "text " + item(s, 1002) + " \"gamma\"\n" + "click " + item(s, 1003) + "\n" +
                 "expect " + item(s, 1002) + " text \"\"\n" + "expect " + item(s, 1003) + " disabled\n" +
                 "expect " + item(s, 1002) + " focused\n" +
                 "click " + item(s, 1005) + " 10 4\n" +  // the first name
                 "expect " + item(s, 1006) + " enabled\n" + "click " + item(s, 1006) + "\n" +
                 "expect " + item(s, 1006) + " disabled\n" + "expect " + item(s, 1005) + " focused\n" +
                 "click " + kSheet + "/id=12321\n" +  // Apply
                 "click " + kSheet + "/id=2\n");
    ASSERT_TRUE(r.ok) << r.error << "\n" << win::journal_text();
    // Only the name with the blank beeps.
    EXPECT_EQ(win::beep_count(), beeps + 1);
    // alpha was the first row and was removed; gamma went in after beta, and the text is joined
    // with single blanks.
    EXPECT_STREQ(record().servers, "beta gamma");
}

TEST_F(NdiPages, RemovingEveryHostEmptiesTheList) {
    set_text("servers", "alpha beta");
    open();
    const char* s = "IDD_SERVER_GROUP";
    std::string script;
    // The same spot is clicked twice: once alpha is gone, beta has moved up into the first row.
    for (int k = 0; k < 2; ++k) script += "click " + item(s, 1005) + " 10 4\nclick " + item(s, 1006) + "\n";
    auto r = run(script + "click " + kSheet + "/id=1\n");
    ASSERT_TRUE(r.ok) << r.error << "\n" << win::journal_text();
    EXPECT_STREQ(record().servers, "");
}

// The character comes from the registry and is not among those the page offers, so fill has to add
// it. Otherwise the box would show nothing selected.
TEST_F(NdiPages, AMappingCharacterTheListLacksJoinsItAndIsKept) {
    set_text("map-character", "z");
    open();
    auto r = run("click " + tab("General") + "\n" + "expect " + item("IDD_GENERAL", 1073) + " text \"z\"\n" +
                 "click " + kSheet + "/id=1\n");
    ASSERT_TRUE(r.ok) << r.error << "\n" << win::journal_text();
    EXPECT_EQ(record().map_char, 'z');
    ASSERT_EQ(netdi::install(h), 0);
    // Here the saved data is the character and one zero byte, 2 bytes in all.
    EXPECT_EQ(value("map-character"), std::string("z\0", 2));
}

// F1 on a focused field and a right click on a check box reach help by different messages, so both
// ways are tried.
TEST_F(NdiPages, HelpComesFromThePagesTables) {
    open();
    // Clears what was recorded before, so that the count below covers this sheet alone.
    win::help_calls_reset();
    auto r = run("click " + tab("General") + "\n" + "focus " + item("IDD_GENERAL", 1068) + "\nkey F1\n" +
                 "rclick " + item("IDD_GENERAL", 1062) + "\n" + "click " + kSheet + "/id=2\n");
    ASSERT_TRUE(r.ok) << r.error << "\n" << win::journal_text();
    const auto calls = win::help_calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].file, "SKERRY95.HLP");
    EXPECT_EQ(calls[0].command, HELP_WM_HELP);
    EXPECT_EQ(calls[1].command, HELP_CONTEXTMENU);
    EXPECT_EQ(calls[1].file, "SKERRY95.HLP");
    // The table: pairs ending with 0, 0; 1068 and its spin bar share 340.
    std::vector<std::pair<DWORD, DWORD>> pairs;
    // Walks the table two entries at a time until a control id of 0. The component is still open,
    // so the library's table can still be read.
    for (auto* p = reinterpret_cast<const DWORD*>(calls[0].data); p[0]; p += 2) pairs.emplace_back(p[0], p[1]);
    EXPECT_EQ(pairs, (std::vector<std::pair<DWORD, DWORD>>{
                         {1061, 300}, {1062, 310}, {1063, 320}, {1064, 330}, {1068, 340}, {1069, 340}, {1073, 350}}));
    // Both calls must pass the very same table, not just equal contents.
    EXPECT_EQ(calls[1].data, calls[0].data);
}

// Each page counted as handed over; the third refused.
BOOL CALLBACK refuse_third(LPCPROPSHEETPAGEA page, LPARAM param, BOOL first) {
    // The caller's vector travels in param. Each entry is the title, the word "first" if that flag
    // was set, then dwSize and dwFlags.
    auto* seen = reinterpret_cast<std::vector<std::string>*>(param);
    seen->push_back(std::string(page->pszTitle) + (first ? " first" : "") + " " + std::to_string(page->dwSize) + " " +
                    std::to_string(page->dwFlags));
    // The page is recorded before the count is tested, so the third call sees a size of 3 and
    // answers FALSE.
    return seen->size() < 3;
}
// Uses refuse_third for its recording only and ignores its answer.
BOOL CALLBACK take_all(LPCPROPSHEETPAGEA page, LPARAM param, BOOL first) {
    refuse_third(page, param, first);
    return TRUE;
}

// Sends the message directly, without a sheet, to see what is handed over and in which order.
TEST_F(NdiPages, SixPagesAreHandedOverInOrderAndARefusalGives1200) {
    open();
    std::vector<std::string> seen;
    NDIADDPROPPAGES all{take_all, reinterpret_cast<LPARAM>(&seen)};
    EXPECT_EQ(netdi::send(h, NDI_ADDPROPPAGES, 0, reinterpret_cast<LPARAM>(&all)), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"Servers Group first 38 72", "General 38 72", "Security 38 72",
                                              "Caching 38 72", "Tuning 38 72", "Printing 38 72"}));
    seen.clear();
    NDIADDPROPPAGES refusing{refuse_third, reinterpret_cast<LPARAM>(&seen)};
    EXPECT_EQ(netdi::send(h, NDI_ADDPROPPAGES, 0, reinterpret_cast<LPARAM>(&refusing)), 1200);
    // The refused page is the last one offered: the remaining three are not tried.
    EXPECT_EQ(seen.size(), 3u);
}

// Makes the same changes twice, once by clicks and once in the record, and expects the registry to
// end up the same. The clicks are divided between Apply and button 1, so both ways of saving take
// part.
TEST_F(NdiPages, ApplyThenOkSavesWhatTheDirectInstallSaves) {
    set_text("servers", "alpha");
    open();
    auto r = run("click " + item("IDD_SERVER_GROUP", 1002) + "\ntype \"gamma\"\nclick " +
                 item("IDD_SERVER_GROUP", 1003) + "\n" +
                 "click " + tab("General") + "\nclick " + item("IDD_GENERAL", 1062) + "\n" +
                 "text " + item("IDD_GENERAL", 1068) + " \"45\"\n" +
                 "click " + tab("Security") + "\nclick " + item("IDD_SECURITY", 1050) + "\n" +
                 "text " + item("IDD_SECURITY", 1053) + " \"auth.example\"\n" +
                 "click " + tab("Tuning") + "\nclick " + item("IDD_TUNING", 1081) + "\n" +
                 "text " + item("IDD_TUNING", 1100) + " \"2\"\n" +
                 "expect " + kSheet + "/id=12321 enabled\n" + "click " + kSheet + "/id=12321\n" +
                 "expect " + kSheet + "/id=12321 disabled\n" + "click " + tab("Printing") + "\nclick " + item("IDD_PRINTING", 1143) + "\n" +
                 "click " + item("IDD_PRINTING", 1147) + "\n" + "click " + kSheet + "/id=1\n");
    ASSERT_TRUE(r.ok) << r.error << "\n" << win::journal_text();
    EXPECT_EQ(result, 1);
    ASSERT_EQ(netdi::install(h), 0);
    // More than the server list was changed, so the install has to ask for a restart.
    EXPECT_EQ(netdi::restart_requested(h), kNdiRestartSystem);
    const auto through_pages = values();
    netdi::close_component(h);
    // open() sets h again below; until then TearDown must not see the closed component.
    h = 0;

    // The same changes made to the record directly, on the same registry
    // taken back to where it started.
    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, ndi::kConfigKey, 0, KEY_ALL_ACCESS, &key), 0);
    // Everything the first pass saved is removed, so a value the second install fails to write
    // would show up as missing.
    for (const auto& [name, data] : through_pages) RegDeleteValueA(key, name.c_str());
    RegCloseKey(key);
    set_text("servers", "alpha");
    open();
    SKERRY_CONFIG& c = record();
    std::strcpy(c.servers, "alpha gamma");
    // The clicks toggled these boxes: hiding dot files and automatic tuning were on and go off,
    // while central authentication was off and comes on.
    c.flags = static_cast<uint16_t>((c.flags & ~(ndi::kHideDotfiles | ndi::kAutotune)) | ndi::kCentralAuthentication);
    c.timeout = 45;
    std::strcpy(c.pcnfsd, "auth.example");
    c.stream = 2;
    // Choosing button 1143 clears the LPD-first bit, and clicking box 1147 sets the control-file
    // bit.
    c.print_flags = static_cast<uint16_t>((c.print_flags & ~ndi::kTryLprFirst) | ndi::kSendControlFileFirst);
    ASSERT_EQ(netdi::install(h), 0);
    // Compares names, raw bytes and listing order together.
    EXPECT_EQ(values(), through_pages);
}

// Both names are short and without blanks, so adding them to the list box succeeds; the limit is
// met only when apply joins the text.
TEST_F(NdiPages, AHostThatWouldPassTheListsLengthIsLeftOutWithABeep) {
    const std::string full = std::string(1020, 'a') + " bb";  // 1023 characters: the most the list holds
    set_text("servers", full);
    open();
    const char* s = "IDD_SERVER_GROUP";
    const int beeps = win::beep_count();
    auto r = run("text " + item(s, 1002) + " \"cc\"\nclick " + item(s, 1003) + "\n" +
                 "text " + item(s, 1002) + " \"dd\"\nclick " + item(s, 1003) + "\n" + "click " + kSheet + "/id=1\n");
    ASSERT_TRUE(r.ok) << r.error << "\n" << win::journal_text();
    EXPECT_EQ(win::beep_count(), beeps + 1);  // the rebuild ends at the first that does not fit
    // The list was already at 1023 characters, so neither new name reaches the record, and what
    // was there before stays whole.
    EXPECT_EQ(std::string(record().servers), full);
}

// The name is typed key by key because EM_LIMITTEXT restrains typing, not text set by a program.
// Of the 40 characters sent, the last 8 are dropped.
TEST_F(NdiPages, TheAuthenticationServerTakesAtMost32Characters) {
    open();
    auto r = run("click " + tab("Security") + "\nclick " + item("IDD_SECURITY", 1053) + "\ntype \"" +
                 std::string(40, 'x') + "\"\nclick " + kSheet + "/id=1\n");
    ASSERT_TRUE(r.ok) << r.error << "\n" << win::journal_text();
    EXPECT_EQ(std::string(record().pcnfsd), std::string(32, 'x'));
}

}  // namespace
