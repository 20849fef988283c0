// The framework's demonstration program, driven as a person would drive
// it: menus, the tool bar, the Window menu, the status bar, boxes, and a
// picture of the frame.
#include "clock.h"
#include "journal.h"
#include "queue.h"
#include "task.h"
#include "temp_machine.h"
#include "timer.h"
#include "ui_driver.h"
#include "window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace {

bool has(const std::string& part) { return !win::journal_find(part).empty(); }

// The texts the status bar showed, in order.
std::vector<std::string> status_texts() {
    // Selects lines by their leading "text " and keeps each from its first quote on, so the
    // entries include the quotes: compare with "\"Ready\"", not "Ready".
    std::vector<std::string> out;
    for (const auto& line : win::journal_lines()) {
        // The status bar is the frame's child with the status bar's id.
        if (line.rfind("text ", 0) != 0) continue;
        auto q = line.find('"');
        if (q == std::string::npos) continue;
        out.push_back(line.substr(q));
    }
    return out;
}

// The states the journal noted for menu items, by menu: (position, state).
std::map<std::string, std::vector<std::pair<int, std::string>>> menu_states() {
    std::map<std::string, std::vector<std::pair<int, std::string>>> out;
    for (const auto& line : win::journal_lines()) {
        // The width 15 leaves room for the terminating null in 16 bytes. A line counts only if all
        // three values are read: "menu 12 item 0 grayed" adds (0, "grayed") under "12". Repeats
        // are kept in the order of the journal.
        char menu[16] = {}, state[16] = {};
        int item = 0;
        if (std::sscanf(line.c_str(), "menu %15s item %d %15s", menu, &item, state) == 3)
            out[menu].emplace_back(item, state);
    }
    return out;
}

// Runs the demo as a task on a temporary machine. A test calls start(), drives the program with
// run(), whose script must end it, and collects the exit code with end(). The ASSERTs in start()
// and run() leave only the helper, so the test itself goes on after a failure there.
struct DemoTest : ::testing::Test {
    machine::TempMachine m;
    HTASK task = 0;
    void start(const char* command_line = "") {
        // The clock is switched and the journal emptied before the task starts, so that a test
        // finds only lines of its own run.
        win::clock_use_virtual();
        win::journal_clear();
        // As with WinExec, a result below 32 is an error.
        ASSERT_GE(win::start_task("mfcdemo", command_line, SW_SHOWNORMAL, &task), 32u);
    }
    void TearDown() override {
        int code = 0;
        // Reached with a live task when a test stopped early; end() has set task to 0 otherwise.
        // Closing the windows lets the program leave its loop before the next test starts.
        if (task && IsTask(task)) {
            // PostMessageA's nonzero result also tells the enumeration to go on to the next
            // window.
            EnumTaskWindows(task, [](HWND h, LPARAM) { return PostMessageA(h, WM_CLOSE, 0, 0); }, 0);
            win::wait_task(task, 10000, &code);
        }
        win::clock_use_real();
    }
    void run(const std::string& script) {
        // The timeout line comes first so that it precedes the steps of the script. A failure
        // prints the whole journal.
        win::UiResult r = win::ui_run("timeout 5000\n" + script);
        ASSERT_TRUE(r.ok) << r.error << "\n" << win::journal_text();
    }
    int end() {
        // The program is only waited for, not closed. Starting from -1 keeps an unset code from
        // looking like the expected 40.
        int code = -1;
        EXPECT_TRUE(win::wait_task(task, 10000, &code));
        task = 0;
        return code;
    }
};

// The frame and its children are found by their titles; a view is its
// frame's child with the framework's pane id (59648).
constexpr const char* kFrame = "title~=\"MFC Demo\"";

// The count shows which commands arrived: menu, F5 and the page's button take it from 0 to 3. Bump
// with the notes active must change nothing, so the last Bump, back on the counter, gives 4 and
// not 5.
TEST_F(DemoTest, ViewsOpenCommandsReachTheActiveChildAndTheProgramEnds) {
    start();
    std::string f = kFrame;
    run("wait-for " + f + " shown\n"
        "expect " + f + " text \"MFC Demo\"\n"
        "expect " + f + "/id=59393 text \"Ready\"\n"
        "menu " + f + " File \"New Counter\"\n"
        "expect " + f + " text \"MFC Demo - Counter1\"\n"
        "expect " + f + "/title=Counter1/id=59648/id=1001 text \"0\"\n"
        "menu " + f + " Edit Bump\n"
        "expect " + f + "/title=Counter1/id=59648/id=1001 text \"1\"\n"
        "key F5\n"
        "expect " + f + "/title=Counter1/id=59648/id=1001 text \"2\"\n"
        "click " + f + "/title=Counter1/id=59648/id=310\n"  // the page's own button
        "expect " + f + "/title=Counter1/id=59648/id=1001 text \"3\"\n"
        "menu " + f + " File \"New Notes\"\n"
        "expect " + f + " text \"MFC Demo - Notes1\"\n"
        "expect " + f + "/title=Notes1/id=59648/id=1002 text \"Notes of the day\"\n"
        "menu " + f + " Edit Bump\n"          // no counter is active: disabled
        "menu " + f + " Edit Clear\n"
        "expect " + f + "/title=Notes1/id=59648/id=1002 text \"\"\n"
        "menu " + f + " Window \"1 Counter1\"\n"
        "expect " + f + " text \"MFC Demo - Counter1\"\n"
        "menu " + f + " Edit Bump\n"
        "expect " + f + "/title=Counter1/id=59648/id=1001 text \"4\"\n"
        "menu " + f + " File Exit\n"
        "wait-for " + f + " gone\n");
    // The base class returns 0 here, and the program adds 40.
    EXPECT_EQ(end(), 40) << "ExitInstance's code";
    // The journal names the Edit menu's items by position: Bump, Clear, Orphan.
    auto edit = menu_states();
    // An ASSERT, because the next line takes the first entry of the map.
    ASSERT_EQ(edit.size(), 1u) << "only the Edit menu's items change\n" << win::journal_text();
    const auto& items = edit.begin()->second;
    auto saw = [&](int item, const std::string& state) {
        return std::find(items.begin(), items.end(), std::make_pair(item, state)) != items.end();
    };
    // Both states occur in one run: enabled with Counter1 active, grayed with Notes1 active.
    EXPECT_TRUE(saw(0, "grayed") && saw(0, "enabled")) << "Bump follows whether a counter is active";
    // MFC grays a menu item for which it finds no command handler.
    EXPECT_TRUE(saw(2, "grayed")) << "Orphan has no handler";
    EXPECT_FALSE(saw(2, "enabled")) << "and is never enabled";
    EXPECT_TRUE(saw(1, "grayed")) << "Clear disables itself once the notes are empty";
}

// InitApplication must appear once in the log although two instances start, while InitInstance
// writes a line for each.
TEST_F(DemoTest, OnlyTheFirstInstanceInitialisesTheApplication) {
    start();
    run(std::string("wait-for ") + kFrame + " shown\n");
    HTASK second = 0;
    ASSERT_GE(win::start_task("mfcdemo", "/counter", SW_SHOWNORMAL, &second), 32u);
    // The second instance's frame is the one with a counter.
    run(std::string("wait-for ") + kFrame + "/title=Counter1 shown\n");
    EXPECT_EQ(m.read("debug.log"), "mfcdemo: InitApplication\nmfcdemo: InitInstance\n"
                                   "mfcdemo: InitInstance, another instance runs\n");
    // Only the second task's windows are closed; the first is left for TearDown.
    EnumTaskWindows(second, [](HWND h, LPARAM) { return PostMessageA(h, WM_CLOSE, 0, 0); }, 0);
    int code = -1;
    EXPECT_TRUE(win::wait_task(second, 10000, &code));
    EXPECT_EQ(code, 40);
    EXPECT_TRUE(IsTask(task)) << "the first instance runs on";
}

TEST_F(DemoTest, TheStatusBarShowsTheSelectedItemsPromptThenReady) {
    start("/counter");
    std::string f = kFrame;
    run("wait-for " + f + "/title=Counter1 shown\n"
        "menu " + f + " Edit Bump\n"
        "expect " + f + "/id=59393 text \"Ready\"\n"
        "menu " + f + " File Exit\n");
    auto texts = status_texts();
    auto prompt = std::find(texts.begin(), texts.end(), "\"Add one to the active counter\"");
    ASSERT_NE(prompt, texts.end()) << win::journal_text();
    // The search starts at the prompt, because a "Ready" from before the menu opened would prove
    // nothing.
    EXPECT_NE(std::find(prompt, texts.end(), "\"Ready\""), texts.end()) << "Ready after the menu closed";
    EXPECT_EQ(end(), 40);
}

// The x values are button centres. New Counter spans 6 to 30 (18), New Notes 30 to 54 (42), then a
// separator to 62, Bump 62 to 86 (74) and Cascade 86 to 110 (98). A change to the order or the
// separators in kButtons moves them.
TEST_F(DemoTest, TheToolBarsButtonsSendTheirCommands) {
    start();
    std::string f = kFrame;
    std::string bar = f + "/id=59392";
    // Buttons are 24 pixels wide from x 6; separators 8.
    run("wait-for " + f + " shown\n"
        "click " + bar + " 18 14\n"                    // New Counter
        "wait-for " + f + "/title=Counter1 shown\n"
        "click " + bar + " 74 14\n"                    // Bump
        "expect " + f + "/title=Counter1/id=59648/id=1001 text \"1\"\n"
        "click " + bar + " 42 14\n"                    // New Notes
        "wait-for " + f + "/title=Notes1 shown\n"
        "click " + bar + " 74 14\n"                    // Bump: disabled now
        "click " + bar + " 98 14\n"                    // Cascade
        "menu " + f + " Window \"1 Counter1\"\n"
        "expect " + f + "/title=Counter1/id=59648/id=1001 text \"1\"\n"
        "menu " + f + " View Toolbar\n"
        "expect " + bar + " hidden\n"
        "menu " + f + " File Exit\n");
    EXPECT_EQ(end(), 40);
}

// A step of 0 is outside 1 to 10, so OK brings up a box, and the dialog stays open with the focus
// on the step. The box's answer is given before the click, as the box appears during it. With 3
// accepted, one Bump takes the count from 0 to 3, and a second opening shows the stored values.
TEST_F(DemoTest, TheSettingsDialogExchangesItsFieldsAndRefusesBadOnes) {
    start("/counter");
    std::string f = kFrame;
    std::string dlg = "template=\"#502\"";
    run("wait-for " + f + "/title=Counter1 shown\n"
        "menu " + f + " Edit Settings...\n"
        "wait-for " + dlg + " shown\n"
        "expect " + dlg + "/id=1003 text \"Count\"\n"
        "expect " + dlg + "/id=1004 text \"1\"\n"
        "text " + dlg + "/id=1003 \"Total\"\n"
        "text " + dlg + "/id=1004 \"0\"\n"
        "answer OK\n"
        "click " + dlg + "/id=1\n"
        "expect " + dlg + "/id=1004 focused\n"
        "text " + dlg + "/id=1004 \"3\"\n"
        "click " + dlg + "/id=1008\n"
        "key Return\n"
        "wait-for " + dlg + " gone\n"
        "expect " + f + "/title=Counter1/id=59648/id=1003 text \"Total:\"\n"
        "menu " + f + " Edit Bump\n"
        "expect " + f + "/title=Counter1/id=59648/id=1001 text \"3\"\n"
        "menu " + f + " Edit Settings...\n"
        "wait-for " + dlg + " shown\n"
        "expect " + dlg + "/id=1003 text \"Total\"\n"
        "expect " + dlg + "/id=1004 text \"3\"\n"
        "key Escape\n"
        "wait-for " + dlg + " gone\n"
        "menu " + f + " File Exit\n");
    EXPECT_TRUE(has("box \"MFC Demo\" \"Please enter an integer between 1 and 10.\"")) << win::journal_text();
    EXPECT_EQ(end(), 40);
}

// The answer precedes the menu command because the box is modal and holds up the program until it
// is answered.
TEST_F(DemoTest, TheAboutBoxHasTheApplicationsTitle) {
    start();
    std::string f = kFrame;
    run("wait-for " + f + " shown\n"
        "answer OK\n"
        "menu " + f + " Help \"About MFC Demo...\"\n"
        "menu " + f + " File Exit\n");
    EXPECT_TRUE(has("box \"MFC Demo\" \"MFC Demo 1.0: the application framework at work.\"")) << win::journal_text();
    EXPECT_EQ(end(), 40);
}

TEST_F(DemoTest, HelpOnHelpAsksForTheProgramsHelpFileAndTheEndLetsItGo) {
    start();
    std::string f = kFrame;
    run("wait-for " + f + " shown\n"
        "menu " + f + " Help \"How to use help\"\n"
        "menu " + f + " File Exit\n"
        "wait-for " + f + " gone\n");
    EXPECT_EQ(end(), 40);
    // The order matters: command 4 is HELP_HELPONHELP, sent by the menu item, and command 2 is
    // HELP_QUIT, sent as the main window goes.
    auto calls = win::journal_find("help \"");
    ASSERT_EQ(calls.size(), 2u) << win::journal_text();
    EXPECT_NE(calls[0].find("MFCDEMO.HLP\" command=0x4 "), std::string::npos) << calls[0];
    EXPECT_NE(calls[1].find("MFCDEMO.HLP\" command=0x2 "), std::string::npos) << "the main window's end: " << calls[1];
}

TEST_F(DemoTest, APictureOfTheFrameWithItsBarsAndChildren) {
    start("/counter");
    std::string f = kFrame;
    // The folder must exist and SK_UI_SHOTS must name it before the script takes its first
    // picture.
    auto shots = m.dir() / "shots";
    std::filesystem::create_directories(shots);
    ::setenv("SK_UI_SHOTS", shots.c_str(), 1);
    run("wait-for " + f + "/title=Counter1 shown\n"
        "menu " + f + " File \"New Notes\"\n"
        "menu " + f + " Window Tile\n"
        "shot " + f + " frame.png\n"
        "shot " + f + " edit-menu.png menu Edit\n"
        "menu " + f + " Edit Settings...\n"
        "wait-for template=\"#502\" shown\n"
        "shot template=\"#502\" settings.png\n"
        "key Escape\n"
        "menu " + f + " File Exit\n");
    ::unsetenv("SK_UI_SHOTS");
    // The size is a coarse check that a picture was really written. A missing file makes file_size
    // throw, which also fails the test.
    EXPECT_GT(std::filesystem::file_size(shots / "frame.png"), 1000u);
    EXPECT_GT(std::filesystem::file_size(shots / "edit-menu.png"), 1000u);
    // For a person to look at: the build keeps the last pictures.
    std::error_code ec;
    // The copies report through ec, which is not checked, so a build folder that cannot be written
    // does not fail the test. Pictures of an earlier run are overwritten.
    std::filesystem::create_directories(SK_BIN_DIR "/../shots", ec);
    std::filesystem::copy_file(shots / "frame.png", SK_BIN_DIR "/../shots/mfcdemo-frame.png",
                               std::filesystem::copy_options::overwrite_existing, ec);
    std::filesystem::copy_file(shots / "edit-menu.png", SK_BIN_DIR "/../shots/mfcdemo-edit-menu.png",
                               std::filesystem::copy_options::overwrite_existing, ec);
    std::filesystem::copy_file(shots / "settings.png", SK_BIN_DIR "/../shots/mfcdemo-settings.png",
                               std::filesystem::copy_options::overwrite_existing, ec);
    EXPECT_EQ(end(), 40);
}

}  // namespace
