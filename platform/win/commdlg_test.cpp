/*
 * Drives the Open, Save, Color, Font and Print dialogs the way a user would and checks what they
 * hand back to the calling program. Each dialog call blocks, so it goes as a lambda to a script
 * runner that waits for the window, types, clicks and waits for it to close. The checks then read
 * the caller's structures, the extended error code and the journal of message boxes. The fixture
 * supplies a main window, a few files on drive C and a filled OPENFILENAMEA that the file tests
 * adjust. The Print part makes several calls on one PRINTDLGA, so their order matters.
 */
#include "commdlg.h"
#include "dialog_test_util.h"
#include "wm_test_util.h"

#include "dos_drives.h"
#include "global_memory.h"
#include "machine.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The boxes shown since `from` boxes had been shown.
std::vector<win::MessageBoxRecord> boxes_since(size_t from) {
    auto all = win::msgbox_journal();
    // The start is held to the journal's size, so a count beyond its end gives an empty list and
    // not an iterator past the end.
    return std::vector<win::MessageBoxRecord>(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
}

struct CommDlgTest : wmtest::Fixture {
    // Counted while the fixture is built, so boxes already in the journal are left out of a test's
    // checks.
    size_t boxes_before = win::msgbox_journal().size();
    // A member, so it exists before SetUp asks for the root of drive C.
    machine::TempMachine m;
    HWND main = 0;
    char file[75] = "";
    OPENFILENAMEA ofn{};
    void SetUp() override {
        wmtest::Fixture::SetUp();
        auto root = machine::drive_root('c');
        std::filesystem::create_directories(root / "sub");
        std::ofstream(root / "report.txt") << "x";
        std::ofstream(root / "notes.doc") << "x";
        std::ofstream(root / "sub" / "inner.txt") << "x";
        main = dlgtest::make_main_window();
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = main;
        // Pairs of label and pattern, each ended by a zero. The literal's own final zero adds the
        // empty string that closes the list.
        ofn.lpstrFilter = "Text Files (*.txt)\0*.txt\0All Files (*.*)\0*.*\0";
        // Filter indexes start at 1, so this picks "*.txt", which the Open test expects to see in
        // the name field.
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
    }
    void TearDown() override {
        DestroyWindow(main);
        wmtest::Fixture::TearDown();
    }
    BOOL run(BOOL (*call)(LPOPENFILENAMEA), const std::string& script) {
        // Neither TRUE nor FALSE: if the call never stores a result, EXPECT_FALSE on it fails.
        BOOL r = 2;
        auto u = dlgtest::run_with_script(main, [&] { r = call(&ofn); }, "timeout 3000\n" + script);
        EXPECT_TRUE(u.ok) << u.error << "\n" << win::journal_text();
        return r;
    }
};

// Two tries in one dialog: "missing.txt" raises a box and must leave the dialog open, then
// "sub\inner.txt" closes it. The answer to a box is scripted ahead of the click that raises it.
TEST_F(CommDlgTest, OpenWantsAFileThatExists) {
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    BOOL r = run(GetOpenFileNameA, R"(
        wait-for title="Open"
        expect title="Open"/id=1152 text "*.txt"
        expect title="Open"/id=1088 text "c:\\"
        expect title="Open"/id=1040 hidden
    )" + dlgtest::shot_line("title=\"Open\"", "open.png") + R"(
        text title="Open"/id=1152 "missing.txt"
        answer OK
        click title="Open"/id=1
        expect title="Open" shown
        text title="Open"/id=1152 "sub\\inner.txt"
        click title="Open"/id=1
        wait-for title="Open" gone
    )");
    EXPECT_TRUE(r);
    EXPECT_STREQ(file, "C:\\sub\\inner.txt");
    // Both offsets count from 0 in "C:\sub\inner.txt": the name starts after the second backslash
    // at 7, and "inner." takes 7 to 12, so the extension starts at 13.
    EXPECT_EQ(ofn.nFileOffset, 7);
    EXPECT_EQ(ofn.nFileExtension, 13);
    // Without OFN_NOCHANGEDIR the DOS directory follows the choice.
    std::string cur;
    // DOS numbers drives from 1 for A, so 3 is C. The directory comes back in upper case without
    // drive or leading backslash.
    EXPECT_EQ(dos::get_current_dir(3, cur), 0);
    EXPECT_EQ(cur, "SUB");
    auto boxes = boxes_since(boxes_before);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "missing.txt\nFile not found.\nPlease verify the correct filename was given.");
}

// Three names in turn: one in a directory that doesn't exist, "report", which becomes the existing
// report.txt and is answered NO, and "letter", which is free. Only the last may close the dialog.
TEST_F(CommDlgTest, SaveChecksThePathAsksBeforeReplacingAndAddsTheExtension) {
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    ofn.lpstrDefExt = "txt";
    ofn.lpstrTitle = "Select new file name";
    ofn.lpstrInitialDir = "C:\\";
    BOOL r = run(GetSaveFileNameA, R"(
        wait-for title="Select new file name"
        text title="Select new file name"/id=1152 "nodir\\x.txt"
        answer OK
        click title="Select new file name"/id=1
        text title="Select new file name"/id=1152 "report"
        answer NO
        click title="Select new file name"/id=1
        expect title="Select new file name" shown
        text title="Select new file name"/id=1152 "letter"
        click title="Select new file name"/id=1
        wait-for title="Select new file name" gone
    )");
    EXPECT_TRUE(r);
    EXPECT_STREQ(file, "C:\\letter.txt");
    auto boxes = boxes_since(boxes_before);
    // Two boxes for three names: the accepted one must raise none.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "C:\\nodir\\x.txt\nPath does not exist.\nPlease verify the correct path was given.");
    EXPECT_EQ(boxes[1].text, "C:\\report.txt already exists.\nDo you want to replace it?");
}

TEST_F(CommDlgTest, CancelAndASmallBufferFailTellingWhy) {
    EXPECT_FALSE(run(GetOpenFileNameA, "wait-for title=\"Open\"\nkey Escape\nwait-for title=\"Open\" gone"));
    // Error 0 is what sets a cancel apart from the failures below.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // "C:\report.txt" needs 13 characters and a zero, 14 bytes, so 5 is too few although the file
    // exists.
    ofn.nMaxFile = 5;
    EXPECT_FALSE(run(GetOpenFileNameA, "wait-for title=\"Open\"\ntext title=\"Open\"/id=1152 \"report.txt\"\n"
                                       "key Return\nwait-for title=\"Open\" gone"));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    ofn.lStructSize = 0;
    // Called without a script because the size is refused before any dialog appears.
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

TEST_F(CommDlgTest, ColourFontAndPrinterComeFromTheirFields) {
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = main;
    cc.rgbResult = RGB(1, 2, 3);
    cc.Flags = CC_RGBINIT;
    BOOL r = FALSE;
    auto u = dlgtest::run_with_script(main, [&] { r = ChooseColorA(&cc); }, R"(
        wait-for title="Color"
        expect title="Color"/id=707 text "2"
        text title="Color"/id=706 "10"
        text title="Color"/id=708 "30"
        key Return
        wait-for title="Color" gone
    )");
    EXPECT_TRUE(u.ok) << u.error;
    EXPECT_TRUE(r);
    // Only the first and third fields were typed into, so the middle 2 shows that the CC_RGBINIT
    // colour was kept.
    EXPECT_EQ(cc.rgbResult, RGB(10, 2, 30));

    LOGFONTA lf{};
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = main;
    cf.lpLogFont = &lf;
    // CF_LIMITSIZE puts the 8 to 24 limits in force: the script's 30 raises a box and the dialog
    // stays open for the 12.
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_LIMITSIZE;
    cf.nSizeMin = 8;
    cf.nSizeMax = 24;
    u = dlgtest::run_with_script(main, [&] { r = ChooseFontA(&cf); }, R"(
        wait-for title="Font"
    )" + dlgtest::shot_line("title=\"Font\"", "font.png") + R"(
        text title="Font"/id=1136 "Courier New"
        text title="Font"/id=1137 "Bold"
        text title="Font"/id=1138 "30"
        answer OK
        click title="Font"/id=1
        text title="Font"/id=1138 "12"
        click title="Font"/id=1041
        click title="Font"/id=1
        wait-for title="Font" gone
    )");
    EXPECT_TRUE(u.ok) << u.error;
    EXPECT_TRUE(r);
    EXPECT_STREQ(lf.lfFaceName, "Courier New");
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels; the minus sign marks a character
    // height, not a cell height.
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_TRUE(lf.lfUnderline);
    // Counted in tenths of a point, so 120 is 12 points.
    EXPECT_EQ(cf.iPointSize, 120);
    // An ASSERT, since the next line reads the first entry. The count covers the Color dialog as
    // well, which must have raised no box.
    ASSERT_EQ(boxes_since(boxes_before).size(), 1u);
    EXPECT_EQ(boxes_since(boxes_before)[0].text, "Size must be between 8 and 24 points.");

    PRINTDLGA pd{};
    pd.lStructSize = 52;  // the size a 16-bit program gives
    pd.hwndOwner = main;
    pd.Flags = PD_RETURNDC | PD_USEDEVMODECOPIES;
    pd.nMinPage = 1;
    pd.nMaxPage = 10;
    pd.nFromPage = pd.nToPage = 1;
    pd.nCopies = 1;
    u = dlgtest::run_with_script(main, [&] { r = PrintDlgA(&pd); }, R"(
        wait-for title="Print"
    )" + dlgtest::shot_line("title=\"Print\"", "print.png") + R"(
        click title="Print"/id=1058
        text title="Print"/id=1152 "2"
        text title="Print"/id=1153 "3"
        text title="Print"/id=1154 "2"
        click title="Print"/id=1
        wait-for title="Print" gone
    )");
    EXPECT_TRUE(u.ok) << u.error;
    EXPECT_TRUE(r);
    EXPECT_TRUE(pd.Flags & PD_PAGENUMS);
    EXPECT_EQ(pd.nFromPage, 2);
    EXPECT_EQ(pd.nToPage, 3);
    // With PD_USEDEVMODECOPIES the 2 typed as copies goes to dmCopies, checked below, and nCopies
    // is set to 1.
    EXPECT_EQ(pd.nCopies, 1);
    EXPECT_TRUE(pd.hDC);
    auto* mode = static_cast<DEVMODEA*>(GlobalLock(pd.hDevMode));
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->dmCopies, 2);
    EXPECT_STREQ(mode->dmDeviceName, win::kPrinterName);
    GlobalUnlock(pd.hDevMode);
    // The setup dialog changes the kept device mode; the default asks nothing.
    HGLOBAL kept = pd.hDevMode;
    // Replaces all the earlier flags, so this call neither returns a context nor shows the Print
    // dialog. hDevMode still holds the block from the first call.
    pd.Flags = PD_PRINTSETUP;
    u = dlgtest::run_with_script(main, [&] { r = PrintDlgA(&pd); }, R"(
        wait-for title="Print Setup"
        click title="Print Setup"/id=1057
        key Return
        wait-for title="Print Setup" gone
    )");
    EXPECT_TRUE(r);
    // The same handle must come back: a block is allocated only when the caller has none.
    EXPECT_EQ(pd.hDevMode, kept);
    mode = static_cast<DEVMODEA*>(GlobalLock(pd.hDevMode));
    EXPECT_EQ(mode->dmOrientation, DMORIENT_LANDSCAPE);
    GlobalUnlock(pd.hDevMode);
    pd.Flags = PD_RETURNDEFAULT;
    // Needs no script, because PD_RETURNDEFAULT returns without opening a window.
    EXPECT_TRUE(PrintDlgA(&pd));
}

}  // namespace
