/*
 * Tests the driver in three ways. The fixture starts the demo program in this process on a virtual
 * clock, and its tests send scripts through ui_run and compare the result and the journal with
 * what the program should have done. The parser test needs no program and calls ui_parse and
 * ui_parse_selector directly. The launcher tests fork and run the win16 binary with its script
 * named in the environment, because a failed or unfinished script ends the whole process there;
 * they look at the exit status, the journal file and standard error.
 */
#include "ui_driver.h"
#include "wm_test_util.h"

#include "machine.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

bool has(const std::string& part) { return !win::journal_find(part).empty(); }

struct UiDriverTest : ::testing::Test {
    machine::TempMachine m;
    HTASK task = 0;
    void SetUp() override {
        // Clock and journal are set before the program starts, so that its timers and first
        // journal entries belong to this test.
        win::clock_use_virtual();
        win::journal_clear();
        ASSERT_GE(win::start_task("uidemo", "", SW_SHOWNORMAL, &task), 32u);
    }
    void TearDown() override {
        int code = 0;
        // A test may have let the program exit already; if not, it is closed here. The clock goes
        // back to the real one only after the task has been waited for.
        if (IsTask(task)) {
            PostMessageA(FindWindowA("UiDemo", nullptr), WM_CLOSE, 0, 0);
            win::wait_task(task, 10000, &code);
        }
        win::clock_use_real();
    }
};

// The steps build on each other: the menu makes the count 1, F5 makes it 2, and the second look at
// 2 shows that F9 was dropped. The answer is queued before File > Open brings up the box that
// takes it. wait-ticks wants three more firings of timer 1.
TEST_F(UiDriverTest, AScriptedSessionChoosesTypesDragsAndAnswersABox) {
    win::UiResult r = win::ui_run(R"(
        timeout 3000
        menu class=UiDemo Edit Count
        expect class=UiDemo text "count 1"
        key F5                              # the accelerator of Edit > Count
        expect class=UiDemo text "count 2"
        key F9 a shift+b                    # the program's hook drops F9
        expect class=UiDemo/id=5 text "aB"
        expect class=UiDemo text "count 2"  # F9 never came
        drag class=UiDemo 10 10 50 40
        expect class=UiDemo contains "drag 10,10-50,40"
        answer CANCEL after 500
        menu class=UiDemo File Open...
        expect class=UiDemo text "open CANCEL"
        wait-ticks class=UiDemo 1 3
        menu class=UiDemo File Exit
        wait-for class=UiDemo gone
    )");
    EXPECT_TRUE(r.ok) << r.error << "\n" << win::journal_text();
    int code = 0;
    ASSERT_TRUE(win::wait_task(task, 10000, &code));
    EXPECT_EQ(code, 3);
    // What the journal says the program did.
    EXPECT_TRUE(has("create 0x")) << win::journal_text();
    EXPECT_TRUE(has("menu choose ")) << win::journal_text();
    EXPECT_TRUE(has("UiDemo \"UiDemo\" Edit > Count"));
    EXPECT_TRUE(has("accelerator 20"));
    EXPECT_TRUE(has("text 0x"));
    EXPECT_TRUE(has("box \"UiDemo\" \"Open what?\""));
    EXPECT_TRUE(has("box answer CANCEL"));
    // Six key presses reached the hook (F9, a, shift, b and the F5 and
    // its release do not count: key-ups are left out).
    EXPECT_TRUE(has("\"drag 10,10-50,40 keys 5\"")) << win::journal_text();
    EXPECT_TRUE(has("destroy 0x"));
}

// Opening the box completes the menu action, so the script succeeds with the box still up. The end
// of the script is what makes the box give up; a second script is needed to read what the program
// then shows.
TEST_F(UiDriverTest, ABoxStillUpWhenTheScriptEndsEndsUnanswered) {
    win::UiResult r = win::ui_run("menu class=UiDemo File Open...\n");
    EXPECT_TRUE(r.ok) << r.error;
    // The program goes on once the box gave up.
    r = win::ui_run("expect class=UiDemo text \"open none\"\n");
    EXPECT_TRUE(r.ok) << r.error << "\n" << win::journal_text();
    EXPECT_TRUE(has("box answer UNSCRIPTED"));
}

// The three scripts share one running program, which is why the last finds the count that the
// first one left at 1. The short timeout keeps the search for the missing window brief.
TEST_F(UiDriverTest, AFailingActionNamesItsLine) {
    win::UiResult r = win::ui_run("timeout 100\nmenu class=UiDemo Edit Count\nclick class=NoSuchWindow\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 3);
    EXPECT_EQ(r.error, "line 3: no window class=NoSuchWindow");
    r = win::ui_run("menu class=UiDemo Edit Paste\n");
    EXPECT_EQ(r.error, "line 1: no menu item \"Paste\" under Edit");
    r = win::ui_run("expect class=UiDemo text \"count 9\"\n");
    EXPECT_EQ(r.error, "line 1: class=UiDemo is not text: its text is \"count 1\"");
}

TEST(UiScript, FaultsNameTheirLine) {
    struct Case {
        const char* text;
        int line;
        const char* why;
    };
    const Case cases[] = {
        {"wobble x", 1, "unknown action \"wobble\""},
        {"# fine\nclick", 2, "click takes 1 to 3 words"},
        {"click class=A 10", 1, "click takes a window and no point or a whole point"},
        {"click colour=red", 1, "unknown key \"colour\""},
        {"click class=A//id=2", 1, "an empty step in \"class=A//id=2\""},
        {"click id=x", 1, "id=x is no control id"},
        {"key ctrl+", 1, "unknown key \"ctrl+\""},
        {"key hyper+a", 1, "unknown key \"hyper+a\""},
        {"type abc", 1, "type takes one quoted text"},
        {"note \"open", 1, "unterminated text"},
        {"wait soon", 1, "\"soon\" is no number from 0 to 3600000"},
        {"answer OK later 5", 1, "answer takes a button and \"after MS\""},
        {"expect class=A purple", 1, "unknown condition \"purple\""},
        {"expect class=A gone timeout 5", 1, "expect takes 1 to 3 words"},
        {"wait-for class=A gone soon 5", 1, "unexpected words after the condition"},
    };
    for (const auto& c : cases) {
        std::vector<win::UiAction> actions;
        win::UiFault fault;
        EXPECT_FALSE(win::ui_parse(c.text, &actions, &fault)) << c.text;
        EXPECT_EQ(fault.line, c.line) << c.text;
        EXPECT_EQ(fault.why, c.why) << c.text;
    }
    std::vector<win::UiAction> actions;
    win::UiFault fault;
    // The quotes keep the slash and the comma inside the title, so the selector has two steps and
    // not more; 3 4 is the point.
    ASSERT_TRUE(win::ui_parse("click title=\"A / B, C\"/id=2 3 4\nwait-for box timeout 10\n", &actions, &fault))
        << fault.why;
    ASSERT_EQ(actions.size(), 2u);
    win::UiSelector s;
    std::string why;
    ASSERT_TRUE(win::ui_parse_selector(actions[0].args[0].text, &s, &why));
    ASSERT_EQ(s.steps.size(), 2u);
    EXPECT_EQ(s.steps[0][0].value, "A / B, C");
    EXPECT_EQ(s.steps[1][0].key, "id");
}

// The launcher runs the program with a script from the environment; the
// journal file holds the session and the exit status is the program's.
int run_launcher(const std::string& script, const std::filesystem::path& dir, std::string* err) {
    auto script_path = dir / "script.txt";
    { std::ofstream(script_path) << script; }
    auto err_path = dir / "stderr.txt";
    pid_t pid = fork();
    if (pid == 0) {
        setenv("SK_UI_SCRIPT", script_path.c_str(), 1);
        setenv("SK_UI_JOURNAL", (dir / "journal.txt").c_str(), 1);
        setenv("SK_CLOCK", "virtual", 1);
        setenv("SK_UI_LINGER", "2000", 1);
        FILE* e = std::freopen(err_path.c_str(), "w", stderr);
        (void)e;
        execl(SK_BIN_DIR "/win16", "win16", "uidemo", static_cast<char*>(nullptr));
        // Reached only if the exec fails. _exit leaves without running the test process's exit
        // handlers in the child, and 127 differs from the codes the tests expect.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(err_path);
    std::stringstream s;
    s << in.rdbuf();
    *err = s.str();
    // A child killed by a signal gives 128 plus its number, so signal 9 reads as 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(Launcher, RunsAProgramUnderAScriptAndEndsWithIt) {
    machine::TempMachine m;
    std::string err;
    EXPECT_EQ(run_launcher("menu class=UiDemo Edit Count\nmenu class=UiDemo File Exit\n", m.dir(), &err), 3) << err;
    std::ifstream in(m.dir() / "journal.txt");
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_NE(s.str().find("task start uidemo"), std::string::npos) << s.str();
    EXPECT_NE(s.str().find("text 0x"), std::string::npos);
    EXPECT_NE(s.str().find("\"count 1\""), std::string::npos);
    EXPECT_NE(s.str().find("task end uidemo code=3"), std::string::npos);
}

TEST(Launcher, AFailedScriptEndsTheSessionWithItsJournal) {
    machine::TempMachine m;
    std::string err;
    EXPECT_EQ(run_launcher("timeout 200\nclick class=Nothing\n", m.dir(), &err), 70);
    EXPECT_NE(err.find("ui script: line 2: no window class=Nothing"), std::string::npos) << err;
    EXPECT_NE(err.find("user interface journal:"), std::string::npos);
    // A script that leaves the program running ends it too.
    EXPECT_EQ(run_launcher("menu class=UiDemo Edit Count\n", m.dir(), &err), 71);
    EXPECT_NE(err.find("still runs"), std::string::npos) << err;
    // An empty script succeeds at once and leaves the program running, so it too ends in 71.
    EXPECT_EQ(run_launcher("", m.dir(), &err), 71);
    char usage[] = "win16";
    (void)usage;
}

}  // namespace
