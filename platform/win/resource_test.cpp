/*
 * Follows resources from script to use: menus, accelerators, dialogs and a bitmap compiled into
 * the test program are loaded through the public calls, and the reader is run directly on
 * malformed scripts. The menu and accelerator tests also drive a window, injecting choices or
 * keys, emptying the message queue and then comparing what arrived. Expected values mirror the
 * test script, so a change to that script has to be matched here.
 */
#include "rc_compile.h"
#include "wm_test_util.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace wmtest;
using ResourceTest = Fixture;

TEST_F(ResourceTest, MenusLoadByNameWithoutRegardToCase) {
    HMENU m = LoadMenuA(0, "TESTMENU");
    ASSERT_TRUE(m);
    EXPECT_EQ(win::describe_menu(m),
              "\"&File\" popup\n"
              "  \"&Open...\\tCtrl+O\" 10\n"
              "  \"&Save\" 11 grayed\n"
              "  separator\n"
              "  \"&Recent\" popup\n"
              "    \"one\" 20 checked\n"
              "  \"E&xit\" 12\n"
              "\"&Help\" 13\n");
    // Item 11 sits inside the File popup, so the lookup by command has to search submenus too.
    EXPECT_EQ(GetMenuState(m, 11, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    // Positions count the separator and the popup: Open 0, Save 1, separator 2, Recent 3, Exit 4.
    EXPECT_EQ(GetMenuItemID(GetSubMenu(m, 0), 4), 12u);
    EXPECT_EQ(LoadMenuA(0, "NoSuchMenu"), 0u);
    DestroyMenu(m);
}

TEST_F(ResourceTest, ChoosingAnItemSendsTheMenuMessagesThenTheCommand) {
    register_logging_class();
    HWND w = CreateWindowA("LogWin", "w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, 0,
                           LoadMenuA(0, "testmenu"), 0, nullptr);
    pump();
    // Drops the messages of the window's creation, so that the log compared below holds those of
    // the choice alone.
    log().clear();
    std::string why;
    // The path names items without their & marks.
    ASSERT_TRUE(win::choose_menu_item(w, {"File", "Recent", "one"}, &why)) << why;
    pump();
    // Each of the two popups on the path gives a MENUSELECT and then an INITMENUPOPUP; "one" gives
    // a MENUSELECT, and another follows before the loop ends. The command comes last, after
    // EXITMENULOOP, so a handler runs with the menu already closed.
    EXPECT_EQ(log().text(),
              "w:ENTERMENULOOP\nw:INITMENU\nw:MENUSELECT\nw:INITMENUPOPUP\nw:MENUSELECT\nw:INITMENUPOPUP\n"
              "w:MENUSELECT\nw:MENUSELECT\nw:EXITMENULOOP\nw:COMMAND\n");
    log().clear();
    // A grayed item opens its menu but gives no command.
    ASSERT_TRUE(win::choose_menu_item(w, {"file", "save"}, &why));
    pump();
    EXPECT_EQ(log().text().find("COMMAND"), std::string::npos);
    EXPECT_FALSE(win::journal_find("(not enabled: no command)").empty());
    // A missing item is an error with a reason, unlike the grayed one above, for which the call
    // still succeeds.
    EXPECT_FALSE(win::choose_menu_item(w, {"File", "Print"}, &why));
    EXPECT_EQ(why, "no menu item \"Print\" under File");
    // "#13" picks an item by its command number instead of its text.
    EXPECT_TRUE(win::choose_menu_item(w, {"#13"}, &why));
}

TEST_F(ResourceTest, AcceleratorsBecomeCommandsUnlessTheirItemIsGrayed) {
    register_logging_class();
    HWND w = CreateWindowA("LogWin", "w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, 0,
                           LoadMenuA(0, "testmenu"), 0, nullptr);
    HACCEL keys = LoadAcceleratorsA(0, "TestKeys");
    ASSERT_TRUE(keys);
    // Loading the table again, in another case, gives the same handle rather than a second one.
    EXPECT_EQ(LoadAcceleratorsA(0, "testkeys"), keys);
    pump();
    // Static because the window procedure below must be a lambda without captures to convert to a
    // WNDPROC; cleared since a static outlives one run of the test.
    static std::vector<WPARAM> commands;
    commands.clear();
    answers()[{w, WM_COMMAND}] = 0;
    SetWindowLongPtrA(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(static_cast<WNDPROC>([](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_COMMAND) commands.push_back(wp);
        return DefWindowProcA(h, m, wp, lp);
    })));
    auto run = [&] {
        MSG m;
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
            // A message used up by an accelerator must be neither translated nor dispatched, or
            // the window would get the key as well as the command.
            if (TranslateAcceleratorA(w, keys, &m)) continue;
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    };
    // The modifiers go down before the key and up after it, and everything is injected before
    // run() reads the first message. Ctrl is therefore already released when ^O is looked up, so
    // the match has to use the key state belonging to the message.
    auto press = [&](std::initializer_list<UINT> held, UINT key) {
        for (UINT k : held) win::inject_key(k, true);
        win::inject_key(key, true);
        win::inject_key(key, false);
        for (UINT k : held) win::inject_key(k, false);
        run();
    };
    press({}, VK_F1);
    press({VK_CONTROL}, 'O');          // the character ^O
    press({VK_CONTROL}, 'S');          // its item is grayed
    press({VK_MENU}, VK_BACK);
    press({VK_SHIFT}, VK_F1);          // shift was not asked for
    // Five presses give three commands: F1 gives 13, ^O gives 10 and Alt+Backspace gives 14. The
    // high word 1 marks a command from an accelerator. 14 is no item of this menu and is still
    // sent, so only an item that exists and is grayed holds a command back.
    EXPECT_EQ(commands, (std::vector<WPARAM>{MAKEWPARAM(13, 1), MAKEWPARAM(10, 1), MAKEWPARAM(14, 1)}));
    EXPECT_FALSE(win::journal_find("accelerator 11 (not enabled)").empty());
}

TEST_F(ResourceTest, DialogTemplatesKeepTheirControls) {
    const SkDialogTemplate* d = win::find_dialog_template(0, MAKEINTRESOURCEA(2800));
    ASSERT_TRUE(d);
    EXPECT_STREQ(d->caption, "LPR Printing I/O Status");
    // Styles are compared whole rather than by single bits, so a default the compiler adds or
    // forgets fails the test as well.
    EXPECT_EQ(d->style, WS_POPUP | WS_CAPTION | 0x80u | 0x40u);  // DS_MODALFRAME, DS_SETFONT
    EXPECT_EQ(d->font_size, 8);
    EXPECT_STREQ(d->font, "MS Sans Serif");
    EXPECT_EQ(d->x, 10);
    EXPECT_EQ(d->cy, 80);
    // Stops the test here on a mismatch, because the lines below index items 0 to 4.
    ASSERT_EQ(d->count, 5u);
    EXPECT_STREQ(d->items[0].class_name, "STATIC");
    EXPECT_EQ(d->items[0].style, WS_CHILD | WS_VISIBLE | WS_GROUP);
    EXPECT_EQ(d->items[1].style, WS_CHILD | WS_VISIBLE | WS_GROUP | 2u);  // SS_RIGHT
    EXPECT_EQ(d->items[2].style, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    EXPECT_EQ(d->items[2].id, 2615);
    EXPECT_STREQ(d->items[3].class_name, "EDIT");
    EXPECT_EQ(d->items[3].style, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_DISABLED);
    EXPECT_STREQ(d->items[4].class_name, "TIDALTB");
    // A control of a private class has WS_CHILD but not WS_VISIBLE, which the standard controls
    // above do have.
    EXPECT_EQ(d->items[4].style, WS_CHILD);
    EXPECT_EQ(d->items[4].ex_style, WS_EX_CLIENTEDGE);
    const SkDialogTemplate* plain = win::find_dialog_template(0, "tidalcomm");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->style, WS_POPUP | WS_BORDER | WS_SYSMENU);
    EXPECT_EQ(plain->items[0].style, WS_CHILD | WS_VISIBLE | WS_TABSTOP | 1u);  // BS_DEFPUSHBUTTON
    // A number with no dialog gives null, not a neighbour such as 2800.
    EXPECT_EQ(win::find_dialog_template(0, "#2801"), nullptr);
}

TEST_F(ResourceTest, BitmapsKeepTheBitmapWithoutItsFileHeader) {
    HRSRC r = FindResourceA(0, MAKEINTRESOURCEA(2), RT_BITMAP);
    ASSERT_TRUE(r);
    HGLOBAL g = LoadResource(0, r);
    auto* bytes = static_cast<const BYTE*>(LockResource(g));
    ASSERT_TRUE(bytes);
    // Had the file header been kept, this byte would be the "B" of its "BM" mark.
    EXPECT_EQ(bytes[0], 40);  // the BITMAPINFOHEADER's size
    EXPECT_EQ(bytes[4], 8);   // its width
    // The header, 16 palette entries of 4 bytes, and 8 rows of 8 pixels at 4 bits, which is 4
    // bytes a row: 40 + 64 + 32 = 136.
    EXPECT_EQ(SizeofResource(0, r), 40u + 16 * 4 + 8 * 4);
    EXPECT_EQ(FindResourceA(0, MAKEINTRESOURCEA(3), RT_BITMAP), 0u);
}

TEST(ResourceCompiler, MalformedBlocksNameTheirLine) {
    struct Case {
        const char* text;
        int line;
        const char* why;
    };
    const Case cases[] = {
        {"menu M\n  item \"a\" 1\n", 3 - 1, "menu without its end"},
        {"menu M\n  item \"a\" x\nend\n", 2, "bad command number \"x\""},
        {"menu M\n  popup \"p\"\n    item \"a\" 1 blinking\n  end\nend\n", 3, "unknown menu flag \"blinking\""},
        {"accelerators A\n  \"ab\" 1\nend\n", 2, "a key text is one character or ^ and a letter"},
        {"accelerators A\nend\n", 2, "an accelerator table needs an entry"},
        {"dialog 1 0 0 10\nend\n", 1, "a dialog needs x, y, width and height"},
        {"dialog 1 0 0 10 10\n  pushbutton \"OK\" 1 0 0 10\nend\n", 2, "a control needs x, y, width and height"},
        {"dialog 1 0 0 10 10\n  ltext \"a\" 1 0 0 1 1 WS_SHINY\nend\n", 2, "unknown style \"WS_SHINY\""},
        {"dialog 1 0 0 10 10\n  wobble 1\nend\n", 2, "unknown statement \"wobble\""},
        {"menu M\nitem \"a\" 1\nend\nmenu m\nend\n", 4, "menu m given twice"},
        {"bitmap 2 halves.bmp\n", 1, "bitmap needs a name and a quoted file"},
    };
    // Each case gets a fresh Resources, since the names M, A and 1 recur and would otherwise be
    // refused as given twice.
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        rcgen::Resources res;
        rcgen::Fault fault;
        EXPECT_FALSE(rcgen::read_resources(in, res, fault)) << c.text;
        EXPECT_EQ(fault.line, c.line) << c.text;
        EXPECT_EQ(fault.why, c.why) << c.text;
    }
}

}  // namespace
