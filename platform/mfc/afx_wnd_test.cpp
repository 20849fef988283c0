// Window objects: the framework's own window classes and placing a window
// over another.
#include "afx_app.h"
#include "afx_handle_map.h"
#include "afx_wnd.h"
#include "system_metrics.h"

#include "wm_test_util.h"

#include <gtest/gtest.h>

namespace {

CWinApp theApp("Window Test");

// Lies in the range from WM_USER up, which is private to a window class, so the system's default
// handling gives it no meaning.
constexpr UINT WM_PROBE = WM_USER + 5;

// A window of a class of the framework's making: its messages reach the
// object's map.
class CProbeWnd : public CWnd {
public:
    // Adds one so that the answer proves the handler ran: 41 must come back as 42, while the
    // default procedure would return 0.
    afx_msg LRESULT OnProbe(WPARAM wp, LPARAM) { return static_cast<LRESULT>(wp) + 1; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
    ON_MESSAGE(WM_PROBE, OnProbe)
END_MESSAGE_MAP()

struct CWndTest : wmtest::Fixture {
    void SetUp() override {
        wmtest::Fixture::SetUp();
        // The application object has to know its module before the tests register classes and
        // create windows through the framework.
        theApp.InitModule(GetModuleHandleA(nullptr), 0, const_cast<LPSTR>(""), SW_SHOWNORMAL, FALSE);
    }
    void TearDown() override {
        // Drops the temporary objects that CWnd::FromHandle made during the test, before the base
        // fixture is taken down.
        afx::delete_temporaries();
        wmtest::Fixture::TearDown();
    }
};

TEST_F(CWndTest, ARegisteredClassIsNamedByItsValuesAndCarriesThem) {
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 112));
    UINT style = CS_BYTEALIGNCLIENT | CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW;
    LPCSTR name = AfxRegisterWndClass(style, 0, yellow);
    ASSERT_NE(name, nullptr);
    // Compares pointers, not text: a repeated registration must hand back the very same name.
    EXPECT_EQ(AfxRegisterWndClass(style, 0, yellow), name) << "the same values are the same class";
    // Differs from the first class in the brush alone, so the brush must count towards the name.
    LPCSTR other = AfxRegisterWndClass(style, 0, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ASSERT_NE(other, nullptr);
    EXPECT_STRNE(other, name);

    CProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, name, "", WS_POPUP | WS_BORDER, 10, 10, 60, 20, 0, 0));
    // Masked with the requested bits, so further style bits on the class would not fail the test.
    EXPECT_EQ(GetClassLongA(wnd.m_hWnd, GCL_STYLE) & style, style);
    EXPECT_EQ(static_cast<HBRUSH>(GetClassLongA(wnd.m_hWnd, GCL_HBRBACKGROUND)), yellow);
    EXPECT_EQ(GetClassLongA(wnd.m_hWnd, GCL_HCURSOR), 0u) << "no cursor of its own";
    EXPECT_EQ(wnd.SendMessage(WM_PROBE, 41, 0), 42) << "the object's map answers";
    EXPECT_FALSE(wnd.IsWindowVisible()) << "made hidden";
    wnd.DestroyWindow();
    DeleteObject(yellow);
}

// One row of the centring test: an owner, the size of the popup, and where its corner must land.
struct Placing {
    const char* what;
    RECT owner;         // screen coordinates; empty: no owner
    bool owner_shown;
    SIZE size;
    POINT expected;     // the window's top-left corner after centring
};

TEST_F(CWndTest, APopupIsCentredOverItsOwnerAndKeptOnTheScreen) {
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    // In the first row the owner's centre is (300, 250); less half of 200 by 100 that gives (200,
    // 200). At the right edge the centre is cx - 50, so a 300 wide window would end at cx + 100
    // and is pushed back to cx - 300. In the last row centring gives (-250, -250), which is held
    // at (0, 0).
    const Placing cases[] = {
        {"over a shown owner", {100, 100, 500, 400}, true, {200, 100}, {200, 200}},
        {"a hidden owner: over the screen", {100, 100, 500, 400}, false, {200, 100}, {cx / 2 - 100, cy / 2 - 50}},
        {"no owner: over the screen", {0, 0, 0, 0}, false, {120, 60}, {cx / 2 - 60, cy / 2 - 30}},
        {"an owner at the right edge", {cx - 100, 20, cx, 120}, true, {300, 40}, {cx - 300, 50}},
        {"an owner above the top-left corner", {-200, -200, 0, 0}, true, {300, 300}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HWND owner = 0;
        // An empty rectangle leaves the owner handle 0, which makes the popup unowned.
        if (c.owner.right > c.owner.left) {
            owner = CreateWindowA("Static", "owner", WS_POPUP | (c.owner_shown ? WS_VISIBLE : 0), c.owner.left,
                                  c.owner.top, c.owner.right - c.owner.left, c.owner.bottom - c.owner.top, 0, 0, 0,
                                  nullptr);
            ASSERT_NE(owner, 0u);
        }
        CWnd wnd;
        // Starts at (1, 1), a corner no row expects, so a CenterWindow that did nothing would be
        // noticed.
        ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_CAPTION, 1, 1, c.size.cx, c.size.cy,
                                 owner, 0));
        wnd.CenterWindow();
        RECT r{};
        wnd.GetWindowRect(&r);
        EXPECT_EQ(r.left, c.expected.x);
        EXPECT_EQ(r.top, c.expected.y);
        EXPECT_EQ(r.right - r.left, c.size.cx) << "only moved";
        // The popup goes before its owner, since destroying an owner also destroys the windows it
        // owns.
        wnd.DestroyWindow();
        if (owner) DestroyWindow(owner);
    }
}

TEST_F(CWndTest, AChildIsCentredInItsParentOrOverAnotherWindowGiven) {
    HWND parent = CreateWindowA("Static", "parent", WS_POPUP | WS_VISIBLE, 50, 50, 400, 300, 0, 0, 0, nullptr);
    HWND sibling = CreateWindowA("Static", "sibling", WS_CHILD | WS_VISIBLE, 20, 30, 100, 60, parent, 0, 0, nullptr);
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 40, parent,
                               static_cast<HMENU>(7)));
    RECT client{};
    ::GetClientRect(parent, &client);
    child.CenterWindow();
    POINT p{0, 0};
    // Maps the child's client origin into the parent's client coordinates; the child has no
    // border, so this is its top-left corner.
    child.MapWindowPoints(CWnd::FromHandle(parent), &p, 1);
    // Half the parent's client width less half of the child's 80; the height works the same way
    // with 40.
    EXPECT_EQ(p.x, client.right / 2 - 40);
    EXPECT_EQ(p.y, client.bottom / 2 - 20);

    child.CenterWindow(CWnd::FromHandle(sibling));
    p = POINT{0, 0};
    child.MapWindowPoints(CWnd::FromHandle(parent), &p, 1);
    // The sibling's corner plus half its size is (70, 60); less half the child's 80 by 40 that
    // gives (30, 40).
    EXPECT_EQ(p.x, 20 + 50 - 40);
    EXPECT_EQ(p.y, 30 + 30 - 20);

    child.DestroyWindow();
    // Takes the sibling, a child window of it, along.
    DestroyWindow(parent);
}

}  // namespace
