// The password dialog answered from a script: in-process, from a file that
// child processes share, and cancelled with neither script nor terminal.
#include "auth_dialog.h"

#include "np_records.h"
#include "temp_machine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The record points into this object's own arrays, so a copy would still point at the original's
// buffers.
struct Dialog {
    char user[8] = "old";
    char password[8] = "";
    AUTHDLGSTRUCTA r{};
    Dialog() {
        r.cbStructure = AUTHDLG_RECORD_SIZE;
        r.lpUsername = user;
        r.cbUsername = sizeof user;
        r.lpPassword = password;
        r.cbPassword = sizeof password;
        r.lpExplainText = "Type it.";
        r.dwFlags = AUTHDLG_LOGON;
    }
};

TEST(AuthDialog, TheScriptAnswersInOrderWithinTheBuffers) {
    // Two answers for three calls: the third finds the script exhausted.
    router::authdlg_script_install({router::authdlg_answer("averylongname", "pw"), router::authdlg_cancel()});
    Dialog d;
    EXPECT_EQ(NPSAuthenticationDialogA(&d.r), WN_SUCCESS);
    EXPECT_STREQ(d.user, "averylo");  // cut to the 8-byte buffer
    EXPECT_STREQ(d.password, "pw");
    EXPECT_EQ(NPSAuthenticationDialogA(&d.r), WN_CANCEL);
    // A cancelled dialog does not touch the buffers, so the first answer is still there.
    EXPECT_STREQ(d.user, "averylo");
    EXPECT_EQ(NPSAuthenticationDialogA(&d.r), WN_CANCEL);  // exhausted
    const auto j = router::authdlg_journal();
    ASSERT_EQ(j.size(), 3u);
    EXPECT_EQ(j[0].user_before, "old");
    EXPECT_EQ(j[0].explain, "Type it.");
    EXPECT_EQ(j[0].flags, AUTHDLG_LOGON);
    // A scripted cancel counts as answered; `answered` is false just for the call that found no
    // answer left.
    EXPECT_TRUE(j[1].answered);
    EXPECT_FALSE(j[2].answered);
    router::authdlg_script_remove();
}

TEST(AuthDialog, ABadRecordIsRefused) {
    router::authdlg_script_install({router::authdlg_answer("u", "p")});
    Dialog d;
    EXPECT_EQ(NPSAuthenticationDialogA(nullptr), ERROR_INVALID_PARAMETER);
    // 40 is below the required 52, so the record is refused although its buffers are good.
    d.r.cbStructure = 40;
    EXPECT_EQ(NPSAuthenticationDialogA(&d.r), ERROR_INVALID_PARAMETER);
    // Neither refused call may use up the answer.
    EXPECT_EQ(router::authdlg_script_left(), 1u);
    router::authdlg_script_remove();
}

TEST(AuthDialog, TheScriptFileIsTakenFromTheTop) {
    machine::TempMachine m;
    const std::string file = std::string(std::getenv("PC_ROOT")) + "/authdlg.txt";
    // The comment line is passed over, leaving one answer and one cancel for the three calls
    // below.
    std::ofstream(file) << "# answers\nbob hunter 2\ncancel\n";
    setenv("SK_AUTHDLG_SCRIPT", file.c_str(), 1);
    Dialog d;
    EXPECT_EQ(NPSAuthenticationDialogA(&d.r), WN_SUCCESS);
    EXPECT_STREQ(d.user, "bob");
    EXPECT_STREQ(d.password, "hunter ");  // "hunter 2" cut to the buffer
    EXPECT_EQ(NPSAuthenticationDialogA(&d.r), WN_CANCEL);
    EXPECT_EQ(NPSAuthenticationDialogA(&d.r), WN_CANCEL);  // exhausted
    // The variable belongs to the whole process and would otherwise send later tests to this file.
    unsetenv("SK_AUTHDLG_SCRIPT");
}

TEST(AuthDialog, WithoutScriptOrTerminalItCancels) {
    // At a terminal the dialog would prompt and wait for someone to type.
    if (isatty(STDIN_FILENO)) GTEST_SKIP() << "standard input is a terminal";
    Dialog d;
    EXPECT_EQ(NPSAuthenticationDialogA(&d.r), WN_CANCEL);
    EXPECT_STREQ(d.user, "old");
}

}  // namespace
