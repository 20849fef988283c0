// Pictures of windows: a small window with a menu bar, a button, an edit
// field and a list, as a person would see it, checked by a few pixels and by
// the display list; the same with a menu open; a message box over its owner
// pictured by PC_SHOTS.
#include "picture_window.h"

#include "gdi.h"
#include "gdi_display_list.h"
#include "gdi_window_dc.h"
#include "picture.h"
#include "scripted_boxes.h"
#include "temp_machine.h"
#include "ui_driver.h"
#include "wm_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace wmtest;

// Expected colours are looked up by system index when a check runs, not written as fixed RGB
// values, so the checks follow whatever system colours are set.
COLORREF sys(int i) { return GetSysColor(i); }

// Children that paint themselves with the stand-in's look, as the
// controls do.
LRESULT CALLBACK button_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_PAINT) return DefWindowProcA(hwnd, msg, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    SelectObject(dc, gdi::look::menu_font());
    gdi::look::Button b;
    b.text = win::window_text(hwnd);
    // The default look adds the dark ring that the picture test expects at the button's pixel 0,
    // 0.
    b.is_default = true;
    gdi::look::push_button(dc, r, b);
    EndPaint(hwnd, &ps);
    return 0;
}

// The text comes from the window's title, so the string given at creation is what shows. The
// sunken edge is not drawn here: it belongs to WS_EX_CLIENTEDGE and lies outside the client
// rectangle painted below.
LRESULT CALLBACK edit_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_PAINT) return DefWindowProcA(hwnd, msg, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    SelectObject(dc, gdi::look::menu_font());
    gdi::look::Edit e;
    e.text = win::window_text(hwnd);
    gdi::look::edit(dc, r, e);
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT CALLBACK list_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_PAINT) return DefWindowProcA(hwnd, msg, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    SelectObject(dc, gdi::look::menu_font());
    gdi::look::List l;
    // The rows are fixed here and don't come from the window. The true marks the second one as
    // highlighted, which the pixel check at y = 13 + 6 relies on.
    l.items = {{"comp.os.ms-windows.misc"}, {"news.announce.newusers", true}, {"rec.arts.books"}};
    gdi::look::list_box(dc, r, l);
    EndPaint(hwnd, &ps);
    return 0;
}

// A 300 x 200 window at 40, 30 with three painted children, shared by the tests below. The sizes
// and positions given in SetUp are the base of the pixel numbers in the tests, so a change there
// moves the expected points too.
class WindowPicture : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        gdi::set_display_bits(8);
        register_logging_class("LogWin", 0, COLOR_BTNFACE + 1);
        WNDCLASSA wc{};
        // By the Windows convention a class brush may be a system colour index plus one, since a
        // zero brush means none.
        wc.hbrBackground = COLOR_BTNFACE + 1;
        // One WNDCLASSA serves the three registrations, with just the name and procedure changed
        // between them. std::pair's deduction turns the string literals into const char*, so the
        // braced list has one element type although the names differ in length.
        for (auto [name, proc] : {std::pair{"PicButton", &button_proc}, std::pair{"PicEdit", &edit_proc},
                                  std::pair{"PicList", &list_proc}}) {
            wc.lpszClassName = name;
            wc.lpfnWndProc = proc;
            RegisterClassA(&wc);
        }
        HMENU bar = CreateMenu();
        HMENU file = CreatePopupMenu();
        AppendMenuA(file, MF_STRING, 10, "&Open...\tCtrl+O");
        AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(file, MF_STRING | MF_GRAYED, 11, "E&xit");
        AppendMenuA(bar, MF_POPUP, file, "&File");
        AppendMenuA(bar, MF_POPUP, CreatePopupMenu(), "&Help");
        // The menu bar is complete before it is handed over here, and the children come after
        // because they need this window as their parent.
        top = CreateWindowA("LogWin", "Picture test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 300, 200, 0, bar, 0,
                            nullptr);
        ASSERT_TRUE(top);
        button = CreateWindowA("PicButton", "OK", WS_CHILD | WS_VISIBLE, 10, 10, 75, 23, top, 0, 0, nullptr);
        edit = CreateWindowExA(WS_EX_CLIENTEDGE, "PicEdit", "news.example.com", WS_CHILD | WS_VISIBLE, 100, 10, 150, 22,
                               top, 0, 0, nullptr);
        list = CreateWindowExA(WS_EX_CLIENTEDGE, "PicList", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 10, 45, 240, 80, top,
                               0, 0, nullptr);
        ASSERT_TRUE(button && edit && list);
        pump();
    }
    void TearDown() override {
        for (const char* c : {"PicButton", "PicEdit", "PicList"}) UnregisterClassA(c, 0);
        Fixture::TearDown();
    }
    // A point of a child's client area in the picture of the top-level window.
    POINT in_picture(HWND child, int x, int y) {
        // Goes through screen coordinates, since the child's client area and the picture share no
        // other origin. With the window at 40, 30, a point at screen 54, 60 becomes pixel 14, 30.
        // This holds as long as the picture starts at the window's own corner; negative x or y
        // reach into the child's border.
        POINT p{x, y};
        ClientToScreen(child, &p);
        RECT t;
        GetWindowRect(top, &t);
        return POINT{p.x - t.left, p.y - t.top};
    }
    COLORREF at(const gdi::Picture& p, HWND child, int x, int y) {
        POINT q = in_picture(child, x, y);
        return p.at(q.x, q.y);
    }

    machine::TempMachine machine;
    HWND top = 0, button = 0, edit = 0, list = 0;
};

TEST_F(WindowPicture, ShowsTheFrameAndEveryChild) {
    auto path = machine.dir() / "window.png";
    ASSERT_TRUE(gdi::picture_of_window(top, path));
    gdi::Picture p = gdi::picture_read(path);
    // Asserted before any pixel is read, because the points below make sense only in a picture of
    // this size.
    ASSERT_EQ(p.width, 300);
    ASSERT_EQ(p.height, 200);
    EXPECT_EQ(p.at(150, 10), sys(COLOR_ACTIVECAPTION));
    // 4 + 19 is the top of the menu bar, as bar_y in the next test, and 9 more lands inside it. At
    // x = 250 the point is well right of the two items, so it shows the bar's bare face.
    EXPECT_EQ(p.at(250, 4 + 19 + 9), sys(COLOR_MENU));
    // The button: its dark ring (default), its face; the edit's sunken edge
    // and white inside; the list's highlighted second row and scroll bar.
    EXPECT_EQ(at(p, button, 0, 0), sys(COLOR_WINDOWFRAME));
    EXPECT_EQ(at(p, button, 60, 4), sys(COLOR_BTNFACE));
    RECT ec;
    GetClientRect(edit, &ec);
    // -2, -2 in client terms is the outer line of the two-pixel sunken edge, just outside the
    // client area.
    EXPECT_EQ(at(p, edit, -2, -2), sys(COLOR_3DSHADOW));
    // Near the lower right corner the point stays clear of the text.
    EXPECT_EQ(at(p, edit, ec.right - 3, ec.bottom - 3), sys(COLOR_WINDOW));
    // Rows are 13 pixels high: y = 19 falls in the second row (13 to 25) and y = 6 in the first. x
    // = 200 is meant to lie past the end of the text, on the row's background.
    EXPECT_EQ(at(p, list, 200, 13 + 6), sys(COLOR_HIGHLIGHT));
    EXPECT_EQ(at(p, list, 200, 6), sys(COLOR_WINDOW));
    RECT lc;
    GetClientRect(list, &lc);
    // The scroll bar is outside the client area, so its pixels begin at lc.right.
    EXPECT_EQ(at(p, list, lc.right + 8, 8), sys(COLOR_BTNTEXT));  // the up arrow's tip
    // Text was drawn where the display lists say, in the children's terms.
    auto bl = gdi::display_list(button);
    bool label = false;
    // The rectangle must be the button's full 75 x 23 client area from its own origin; coordinates
    // of the top-level window would not match. One matching entry is enough.
    for (const auto& r : bl) label |= r.op == "DrawText" && r.text == "OK" && r.rect.right == 75 && r.rect.bottom == 23;
    EXPECT_TRUE(label) << gdi::display_list_text(button);
    auto ll = gdi::display_list(list);
    int rows = 0;
    for (const auto& r : ll)
        if (r.op == "TabbedTextOut") {
            // The rows are expected in drawing order at y = 0, 13 and 26; entries for other
            // drawing calls are skipped and don't advance the count.
            EXPECT_EQ(r.points[0].y, 13 * rows) << r.text;
            ++rows;
        }
    EXPECT_EQ(rows, 3) << gdi::display_list_text(list);
    if (const char* keep = std::getenv("SK_KEEP_PICTURES"))
        (void)gdi::picture_of_window(top, std::filesystem::path(keep) / "picture_test.png");
}

TEST_F(WindowPicture, AnOpenMenuShowsItsPopupBelowItsItem) {
    auto path = machine.dir() / "menu.png";
    ASSERT_TRUE(gdi::picture_of_window(top, path, gdi::ShotOptions{"file"}));
    gdi::Picture p = gdi::picture_read(path);
    // The popup fits within the window's width, so opening it must not widen the picture.
    ASSERT_EQ(p.width, 300);
    int bar_y = 4 + 19;
    EXPECT_EQ(p.at(4, bar_y + 2), sys(COLOR_3DSHADOW));  // "File" pressed in
    // The popup lies over the button, below the bar: its edge and its face.
    EXPECT_EQ(p.at(4, bar_y + 19), sys(COLOR_3DLIGHT));
    // 25 pixels below the popup's top edge and 4 inside its left one, which is y = 67.
    EXPECT_EQ(p.at(8, bar_y + 19 + 25), sys(COLOR_MENU));
    // An unknown item name must fail instead of giving a picture with the menu closed.
    EXPECT_FALSE(gdi::picture_of_window(top, path, gdi::ShotOptions{"nonesuch"}));
    // The window itself kept its closed menu.
    ASSERT_TRUE(gdi::picture_of_window(top, path));
    // The pixel that was the pressed item's shadow is plain menu face again, so the open state did
    // not outlast the picture.
    EXPECT_EQ(gdi::picture_read(path).at(4, bar_y + 2), sys(COLOR_MENU));
    if (const char* keep = std::getenv("SK_KEEP_PICTURES"))
        (void)gdi::picture_of_window(top, std::filesystem::path(keep) / "picture_menu.png", gdi::ShotOptions{"File"});
}

TEST_F(WindowPicture, TheDriversShotWithAMenuOpen) {
    auto dir = machine.dir();
    // The paths are quoted because a temporary folder's name may contain blanks. The second line
    // picks the button by class below the titled window.
    std::string script = "shot title=\"Picture test\" \"" + (dir / "driven.png").string() + "\" menu File\n" +
                         "shot title=\"Picture test\"/class=PicButton \"" + (dir / "button.png").string() + "\"\n";
    win::UiResult r = win::ui_run(script);
    ASSERT_TRUE(r.ok) << r.error;
    gdi::Picture p = gdi::picture_read(dir / "driven.png");
    ASSERT_EQ(p.width, 300);
    EXPECT_EQ(p.at(8, 4 + 19 + 19 + 25), sys(COLOR_MENU));  // the popup
    gdi::Picture b = gdi::picture_read(dir / "button.png");
    // A child's picture is cut to the child itself, so the ring is at 0, 0 with no translation
    // through in_picture.
    EXPECT_EQ(b.width, 75);
    EXPECT_EQ(b.height, 23);
    EXPECT_EQ(b.at(0, 0), sys(COLOR_WINDOWFRAME));
    EXPECT_FALSE(win::ui_run("shot title=\"Picture test\" x.png menu Nonesuch\n").ok);
}

TEST_F(WindowPicture, ShotsOfModalBoxes) {
    auto dir = machine.dir() / "shots";
    ::setenv("PC_SHOTS", dir.c_str(), 1);
    // The scripted answer must be in place before MessageBoxA, which returns only when the box has
    // been answered.
    win::ScriptedBoxes boxes({IDOK});
    EXPECT_EQ(MessageBoxA(top, "The password is incorrect.  Try again.", "Skerryvane Networking", MB_OK), IDOK);
    ::unsetenv("PC_SHOTS");
    // The number 001 expects this to be the first shot counted.
    auto shot = dir / "001-Skerryvane Networking.png";
    ASSERT_TRUE(std::filesystem::exists(shot));
    gdi::Picture p = gdi::picture_read(shot);
    // The owner (300 x 200 at 40, 30) beneath, the box at the screen's centre.
    ASSERT_GE(p.width, 300);
    // The same caption pixel is active in the first test; here the box has taken the activation
    // from its owner.
    EXPECT_EQ(p.at(150, 10), sys(COLOR_INACTIVECAPTION));
    // The centre of a 640 x 480 screen less the owner's corner: 280, 210. The pixel checked is 20
    // rows higher, at 280, 190.
    int cx = 320 - 40, cy = 240 - 30;
    EXPECT_EQ(p.at(cx, cy - 20), sys(COLOR_BTNFACE));
    if (const char* keep = std::getenv("SK_KEEP_PICTURES"))
        std::filesystem::copy_file(shot, std::filesystem::path(keep) / "picture_box.png",
                                   std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
