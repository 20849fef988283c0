/*
 * Runs the file and colour dialogs with a scripted user and checks what the dialog objects answer
 * afterwards. The fixture puts a small file on drive C of a temporary machine and makes a main
 * window to own the dialogs. Its run method starts DoModal together with a script that waits for
 * the dialog by title, works its controls by number and waits until it is gone.
 */
#include "afx_app.h"
#include "afx_common_dialogs.h"
#include "afx_handle_map.h"

#include "dialog_test_util.h"
#include "machine.h"
#include "temp_machine.h"
#include "wm_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

CWinApp theApp("Common Dialog Test");

struct CommonDialogTest : wmtest::Fixture {
    machine::TempMachine m;
    HWND main = 0;
    CWnd* frame = nullptr;
    void SetUp() override {
        wmtest::Fixture::SetUp();
        std::filesystem::create_directories(machine::drive_root('c') / "mail");
        std::ofstream(machine::drive_root('c') / "mail" / "letter.txt") << "x";
        main = dlgtest::make_main_window();
        frame = CWnd::FromHandle(main);
    }
    void TearDown() override {
        // Wrappers that FromHandle made, such as the one in frame, are deleted while the window
        // still exists.
        afx::delete_temporaries();
        DestroyWindow(main);
        wmtest::Fixture::TearDown();
    }
    template <class Dlg>
    INT_PTR run(Dlg& dlg, const std::string& script) {
        // This is neither IDOK nor IDCANCEL, so a DoModal that did not return cannot pass for an
        // answer.
        INT_PTR r = -2;
        auto u = dlgtest::run_with_script(main, [&] { r = dlg.DoModal(); }, "timeout 3000\n" + script);
        EXPECT_TRUE(u.ok) << u.error << "\n" << win::journal_text();
        return r;
    }
};

TEST_F(CommonDialogTest, TheFileDialogTakesTheFrameworksFilterAndAnswersTheNameItsParts) {
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                    "All Files(*.*)|*.*|Text Files(*.txt)|*.txt||", frame);
    // The explicit lengths matter: a std::string built from the pointer alone would stop at the
    // first NUL and compare just "All Files(*.*)". With sizeof, both closing NULs are compared as
    // well.
    static const char want[] = "All Files(*.*)\0*.*\0Text Files(*.txt)\0*.txt\0";  // and the array's own NUL
    EXPECT_EQ(std::string(dlg.m_ofn.lpstrFilter, sizeof want), std::string(want, sizeof want))
        << "the pairs end with NULs, the list with a second one";
    INT_PTR r = run(dlg, R"(
        wait-for title="Open"
        expect title="Open"/id=1040 hidden
        text title="Open"/id=1152 "mail\\letter.txt"
        click title="Open"/id=1
        wait-for title="Open" gone
    )");
    EXPECT_EQ(r, IDOK);
    // The script typed a relative name, and the answer is the full path.
    EXPECT_STREQ(dlg.GetPathName(), "C:\\mail\\letter.txt");
    EXPECT_STREQ(dlg.GetFileName(), "letter.txt");
    EXPECT_STREQ(dlg.GetFileExt(), "txt");
    CFileDialog cancelled(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, nullptr, frame);
    // Control 2 is the Cancel button, as control 1 above is the one that accepts.
    r = run(cancelled, "wait-for title=\"Open\"\nclick title=\"Open\"/id=2\nwait-for title=\"Open\" gone\n");
    EXPECT_EQ(r, IDCANCEL);
}

TEST_F(CommonDialogTest, TheColourDialogStartsFromTheColourAndAnswersTheChoice) {
    CColorDialog dlg(RGB(10, 20, 30), 0, frame);
    INT_PTR r = run(dlg, R"(
        wait-for title="Color"
        expect title="Color"/id=707 text "20"
        text title="Color"/id=708 "200"
        key Return
        wait-for title="Color" gone
    )");
    EXPECT_EQ(r, IDOK);
    // The script changes blue alone, from 30 to 200. Red 10 and green 20 coming back show that the
    // dialog started from the given colour.
    EXPECT_EQ(dlg.GetColor(), RGB(10, 20, 200));
    // The addresses are compared: the dialog works directly on the static array, so its changes
    // are there for the next one.
    EXPECT_EQ(dlg.m_cc.lpCustColors, CColorDialog::clrSavedCustom) << "custom colours are kept between dialogs";
}

}  // namespace
