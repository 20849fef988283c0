// The tool-bar demonstration as a person uses it: clicks on each kind of
// button reach the program, and its pictures show the faces in the
// system's colours, before and after they change.
#include "gdi.h"
#include "picture.h"
#include "temp_machine.h"
#include "ui_driver.h"
#include "winsys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

struct TbDemoTest : ::testing::Test {
    machine::TempMachine m;
    HTASK task = 0;
    void SetUp() override {
        win::clock_use_virtual();
        win::journal_clear();
        ::setenv("SK_UI_SHOTS", m.dir().c_str(), 1);
        ASSERT_GE(win::start_task("tbdemo", "", SW_SHOWNORMAL, &task), 32u);
    }
    void TearDown() override {
        int code = 0;
        if (IsTask(task)) {
            PostMessageA(FindWindowA("TbDemo", nullptr), WM_CLOSE, 0, 0);
            win::wait_task(task, 10000, &code);
        }
        ::unsetenv("SK_UI_SHOTS");
        gdi::reset_sys_colours();
        win::clock_use_real();
    }
    // A picture the script took, copied for a person when SK_KEEP_PICTURES
    // names a folder.
    gdi::Picture picture(const std::string& name) {
        fs::path p = m.dir() / name;
        if (const char* keep = std::getenv("SK_KEEP_PICTURES")) {
            std::error_code ec;
            fs::copy_file(p, fs::path(keep) / name, fs::copy_options::overwrite_existing, ec);
        }
        return gdi::picture_read(p);
    }
};

// Where the bar's client area lies in a picture of the frame.
POINT bar_origin() {
    HWND frame = FindWindowA("TbDemo", nullptr);
    HWND bar = GetWindow(frame, GW_CHILD);  // the bar is its one child
    RECT w;
    GetWindowRect(frame, &w);
    POINT p{0, 0};
    ClientToScreen(bar, &p);
    return POINT{p.x - w.left, p.y - w.top};
}

TEST_F(TbDemoTest, EachKindOfButtonAnswersAClick) {
    // Buttons from x = 8: New 8, Open 31, Save 54, separator, Print 85,
    // separator, Bold 116, Italic 139, Underline 162, separator, Left 193,
    // Centre 216, Right 239, separator, Colours 270, Help 293.
    win::UiResult r = win::ui_run(R"script(
        timeout 3000
        wait-for class=TbDemo shown
        click class=TbDemo/class=TIDALTB 18 12
        expect class=TbDemo text "Tool bar demo - New"
        click class=TbDemo/class=TIDALTB 150 12
        expect class=TbDemo text "Tool bar demo - Italic (checked)"
        click class=TbDemo/class=TIDALTB 227 12
        expect class=TbDemo text "Tool bar demo - Centre (checked)"
        click class=TbDemo/class=TIDALTB 65 12     # Save is disabled: no click
        click class=TbDemo/class=TIDALTB 172 12    # nor Underline
        expect class=TbDemo text "Tool bar demo - Centre (checked)"
        click class=TbDemo/class=TIDALTB 227 12    # the group's choice already
        expect class=TbDemo text "Tool bar demo - Centre (checked)"
        click class=TbDemo/class=TIDALTB 300 12
        expect class=TbDemo text "Tool bar demo - Help"
        shot class=TbDemo clicked.png
        close class=TbDemo
        wait-for class=TbDemo gone
    )script");
    ASSERT_TRUE(r.ok) << r.error << "\n" << win::journal_text();
    int code = -1;
    ASSERT_TRUE(win::wait_task(task, 10000, &code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(picture("clicked.png").width, 440);
}

TEST_F(TbDemoTest, ThePicturesShowTheFacesInTheSystemColours) {
    win::UiResult r = win::ui_run(R"script(
        timeout 3000
        wait-for class=TbDemo shown
        shot class=TbDemo standard.png
        menu class=TbDemo View "Other Colours"
        shot class=TbDemo teal.png
    )script");
    ASSERT_TRUE(r.ok) << r.error << "\n" << win::journal_text();
    POINT o = bar_origin();
    gdi::Picture standard = picture("standard.png"), teal = picture("teal.png");
    ASSERT_GT(standard.width, 0);
    ASSERT_GT(teal.width, 0);
    // New (at 8, 1): its image at (11, 4) has the page's white at (16, 8)
    // and the face outside the page at (11, 4).
    struct Probe {
        int x, y;
        COLORREF standard, teal;
    } probes[] = {
        {11, 4, RGB(192, 192, 192), RGB(0, 128, 128)},  // face
        {16, 8, RGB(255, 255, 255), RGB(0, 255, 255)},  // the image's white: the highlight
        {14, 8, RGB(0, 0, 0), RGB(255, 255, 255)},      // its black outline: the button text
        {9, 2, RGB(255, 255, 255), RGB(0, 255, 255)},   // the raised edge's highlight
        {9, 21, RGB(128, 128, 128), RGB(0, 0, 128)},    // and its shadow
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(standard.at(o.x + p.x, o.y + p.y), p.standard) << p.x << "," << p.y;
        EXPECT_EQ(teal.at(o.x + p.x, o.y + p.y), p.teal) << p.x << "," << p.y;
    }
}

}  // namespace
