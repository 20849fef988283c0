// Message boxes as dialogs of the dialog manager, answered by a person's
// keys through the UI driver.
#include "message_box.h"
#include "dialog_test_util.h"
#include "wm_test_util.h"

#include "gdi_draw.h"
#include "gdi_sys_colours.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

struct BoxCase {
    UINT style;
    const char* keys;  // the script's actions after the box is up
    int answer;
};

struct BoxDialogTest : wmtest::Fixture {
    // Shows one box and returns what MessageBoxA gave. The start value -100 is neither a button id
    // nor the failure value 0, so a call that never finished cannot pass for an answer. A box
    // without an owner needs `runner`, as the script still has to run on a real window.
    int run(HWND owner, UINT style, const std::string& actions, HWND runner = 0) {
        int answer = -100;
        auto r = dlgtest::run_with_script(runner ? runner : owner, [&] { answer = MessageBoxA(owner, "Go on?", "Question", style); },
                                          "timeout 3000\nwait-for box\n" + actions + "\nwait-for box gone\n");
        EXPECT_TRUE(r.ok) << r.error << "\n" << win::journal_text();
        return answer;
    }
};

TEST_F(BoxDialogTest, KeysAnswerAsTheButtonSetAndDefaultSay) {
    // The ids follow from style and default: Yes, No, Cancel with MB_DEFBUTTON2 starts on the
    // second button, No, whose id is 7. With Retry and Cancel the focus starts on Retry, so one
    // Tab and Return answer Cancel.
    const BoxCase cases[] = {
        {MB_YESNOCANCEL | MB_DEFBUTTON2, "expect box/id=7 focused\nkey Return", IDNO},
        {MB_YESNOCANCEL, "key Escape", IDCANCEL},
        {MB_ABORTRETRYIGNORE, "key r", IDRETRY},                 // a mnemonic, no Alt needed
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, "key Return", IDIGNORE},
        {MB_YESNO, "key Escape\nexpect box shown\nkey y", IDYES},  // no Cancel: Escape does nothing
        {MB_OK, "key Escape", IDOK},
        {MB_RETRYCANCEL | MB_ICONHAND, "key tab\nkey Return", IDCANCEL},
        {MB_OKCANCEL, "click box/id=2", IDCANCEL},
    };
    HWND main = dlgtest::make_main_window();
    for (const BoxCase& c : cases) EXPECT_EQ(run(main, c.style, c.keys), c.answer) << c.keys;
    DestroyWindow(main);
}

TEST_F(BoxDialogTest, ATaskModalBoxDisablesEveryWindowOfTheTask) {
    HWND main = dlgtest::make_main_window("first");
    HWND other = CreateWindowA("DlgTestMain", "second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 100, 0, 0, 0,
                               nullptr);
    // The owner is 0, so disabling an owner cannot explain the two disabled windows; only
    // MB_TASKMODAL can. Both must be enabled again once the call has returned.
    EXPECT_EQ(run(0, MB_OK | MB_TASKMODAL,
                  "expect title=\"first\" disabled\nexpect title=\"second\" disabled\nkey Return", main),
              IDOK);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_TRUE(IsWindowEnabled(other));
    DestroyWindow(other);
    DestroyWindow(main);
}

// Filled by the timer callback and checked after the box has closed, since its pixels can be read
// only while MessageBoxA is still running.
COLORREF g_icon = 0, g_face = 0;
void CALLBACK sample(HWND hwnd, UINT, UINT_PTR id, DWORD) {
    // Stopped first, so that the box is sampled once.
    KillTimer(hwnd, id);
    HWND box = win::msgbox_current();
    HWND icon = GetDlgItem(box, 0xFFFE);
    HDC dc = GetDC(icon);
    g_icon = GetPixel(dc, 16, 6);  // inside the disc, above the mark
    ReleaseDC(icon, dc);
    dc = GetDC(box);
    g_face = GetPixel(dc, 2, 2);
    ReleaseDC(box, dc);
}

TEST_F(BoxDialogTest, TheBoxShowsItsIconTextAndButtons) {
    auto dir = std::filesystem::temp_directory_path() / ("boxshot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const char* keep = std::getenv("SK_DIALOG_SHOTS");
    // The picture outlives the test only when SK_DIALOG_SHOTS names a directory; the temporary
    // one, kept apart from other processes by the pid, is removed at the end.
    std::string file = (keep && *keep ? std::filesystem::path(keep) : dir).string() + "/box.png";
    HWND main = dlgtest::make_main_window();
    // Black is not the expected yellow, so a timer that never fired fails the icon check.
    g_icon = g_face = 0;
    auto r = dlgtest::run_with_script(main, [&] {
        // Set before the box, because MessageBoxA returns only when the box is gone. Its 10 ms
        // fall within the script's wait of 20, ahead of the Escape that closes the box.
        SetTimer(main, 5, 10, sample);
        MessageBoxA(main, "The file could not be written.\nTry again?", "Save", MB_RETRYCANCEL | MB_ICONEXCLAMATION);
    }, "wait-for box\nwait 20\nshot box " + file + "\nkey Escape\nwait-for box gone\n");
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_GT(std::filesystem::file_size(file), 500u);
    EXPECT_EQ(g_icon, RGB(255, 255, 0));
    EXPECT_EQ(g_face, GetSysColor(COLOR_BTNFACE));
    std::filesystem::remove_all(dir);
    DestroyWindow(main);
}

}  // namespace
