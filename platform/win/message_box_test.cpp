/*
 * Checks where a box's answer comes from when no person or UI driver is there: the in-process
 * script, the script file, or the default button. Each test sets up one source, calls MessageBoxA
 * and compares the returned id with the journal or the standard error text. Script and environment
 * belong to the whole process, so the tests clear what they set.
 */
#include "message_box.h"

#include "scripted_boxes.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

TEST(MessageBox, ScriptAnswersAndJournalRecords) {
    win::ScriptedBoxes boxes({IDRETRY, IDCANCEL});
    EXPECT_EQ(MessageBoxA(7, "first", "Cap", MB_RETRYCANCEL | MB_ICONWARNING), IDRETRY);
    // A null caption is journalled as "Error", as the last check expects.
    EXPECT_EQ(MessageBoxA(0, "second", nullptr, MB_RETRYCANCEL), IDCANCEL);
    auto j = boxes.journal();
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0].owner, 7u);
    EXPECT_EQ(j[0].text, "first");
    EXPECT_EQ(j[0].caption, "Cap");
    EXPECT_EQ(j[0].style, MB_RETRYCANCEL | MB_ICONWARNING);
    EXPECT_EQ(j[1].caption, "Error");
}

TEST(MessageBox, ExhaustedScriptFailsTheBoxInsteadOfHanging) {
    // An empty script still counts as installed, so the box fails with 0 and does not fall back to
    // its default button.
    win::msgbox_script_install({});
    EXPECT_EQ(MessageBoxA(0, "nobody answers", "Cap", MB_OK), 0);
    EXPECT_EQ(win::msgbox_unscripted(), 1u);
    EXPECT_NE(win::msgbox_journal_text().find("answer=UNSCRIPTED caption=\"Cap\" text=\"nobody answers\""),
              std::string::npos);
    win::msgbox_script_remove();
}

TEST(MessageBox, UnscriptedBoxTakesItsDefaultButton) {
    struct Case { UINT style; int answer; };
    // The last case asks for a third button where there are two, and gets the first: IDOK.
    for (auto c : {Case{MB_OK, IDOK}, Case{MB_YESNO, IDYES}, Case{MB_YESNO | MB_DEFBUTTON2, IDNO},
                   Case{MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE}, Case{MB_RETRYCANCEL, IDRETRY},
                   Case{MB_OKCANCEL | MB_DEFBUTTON3, IDOK}}) {
        EXPECT_EQ(win::msgbox_default_answer(c.style), c.answer) << c.style;
    }
    ::unsetenv("SK_MSGBOX_SCRIPT");
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(0, "shown", "Cap", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("shown"), std::string::npos);
}

// The file holds "retry", a blank line and "7". The first box takes IDRETRY, the second skips the
// blank line and takes 7, which is IDNO, and the third finds nothing left and returns 0.
TEST(MessageBox, ScriptFileIsSharedAndJournalFileAppended) {
    machine::TempMachine m;
    auto script = m.dir() / "script";
    auto journal = m.dir() / "journal";
    { std::ofstream(script) << "retry\n\n7\n"; }
    ::setenv("SK_MSGBOX_SCRIPT", script.c_str(), 1);
    ::setenv("SK_MSGBOX_JOURNAL", journal.c_str(), 1);
    EXPECT_EQ(MessageBoxA(0, "one", "C", MB_RETRYCANCEL), IDRETRY);
    EXPECT_EQ(MessageBoxA(0, "two", "C", MB_YESNO), IDNO);
    // Keeps the expected report of the unanswered box out of the test output.
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(0, "three", "C", MB_OK), 0);
    testing::internal::GetCapturedStderr();
    ::unsetenv("SK_MSGBOX_SCRIPT");
    ::unsetenv("SK_MSGBOX_JOURNAL");
    std::ifstream in(journal);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(),
              "owner=0 style=0x5 answer=RETRY caption=\"C\" text=\"one\"\n"
              "owner=0 style=0x4 answer=NO caption=\"C\" text=\"two\"\n"
              "owner=0 style=0x0 answer=UNSCRIPTED caption=\"C\" text=\"three\"\n");
}

}  // namespace
