/*
 * Checks who owns a handle: pens and menus go with the object that made them, while detached
 * handles and those of temporaries outlive the object. Handles are kept in plain variables so that
 * they can be tested after their objects are gone.
 */
#include "afx_gdi.h"
#include "afx_handle_map.h"
#include "afx_menu.h"
#include "afx_wnd.h"

#include "wm_test_util.h"

#include <gtest/gtest.h>

namespace {

using GdiObjects = wmtest::Fixture;

TEST_F(GdiObjects, AnObjectDeletesWhatItMadeAndSelectAnswersTheOldOneAsItsKind) {
    HPEN made = 0;
    HWND w = CreateWindowA("Static", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 80, 0, 0, 0, nullptr);
    {
        CWnd* wnd = CWnd::FromHandle(w);
        CClientDC dc(wnd);
        CPen red(PS_SOLID, 1, RGB(255, 0, 0));
        made = static_cast<HPEN>(red.m_hObject);
        CPen* old = dc.SelectObject(&red);
        ASSERT_NE(old, nullptr);
        EXPECT_TRUE(old->IsKindOf(RUNTIME_CLASS(CPen))) << "a temporary of the right kind";
        dc.MoveTo(5, 5);
        dc.LineTo(30, 5);
        EXPECT_EQ(dc.GetPixel(10, 5), RGB(255, 0, 0));
        // Puts the old pen back, because red is destroyed before dc when the block ends and must
        // not be selected then.
        dc.SelectObject(old);
        CBrush* stock = static_cast<CBrush*>(dc.SelectStockObject(WHITE_BRUSH));
        EXPECT_TRUE(stock->IsKindOf(RUNTIME_CLASS(CBrush)));
        // The permanent map is searched first, so the answer is the object itself and not a
        // temporary.
        EXPECT_EQ(CGdiObject::FromHandle(made), &red) << "the owner is found by its handle";
    }
    EXPECT_EQ(GetObjectType(made), 0u) << "the pen went with its object";
    afx::delete_temporaries();
    DestroyWindow(w);
}

TEST_F(GdiObjects, AMenuObjectOwnsWhatItLoadsOrMakesUntilItLetsGo) {
    HMENU kept = 0;
    {
        CMenu m;
        ASSERT_TRUE(m.CreatePopupMenu());
        m.AppendMenu(MF_STRING, 7, "&Seven");
        EXPECT_EQ(m.GetMenuItemCount(), 1);
        EXPECT_EQ(m.GetMenuItemID(0), 7u);
        EXPECT_EQ(CMenu::FromHandle(m.m_hMenu), &m);
        CMenu other;
        ASSERT_TRUE(other.CreateMenu());
        kept = other.Detach();
    }
    EXPECT_TRUE(IsMenu(kept)) << "a detached menu stays";
    EXPECT_TRUE(DestroyMenu(kept));
    CMenu* temp = CMenu::FromHandle(CreatePopupMenu());
    // Read now, since temp dangles once the temporaries are deleted.
    HMENU h = temp->m_hMenu;
    afx::delete_temporaries();
    EXPECT_TRUE(IsMenu(h)) << "a temporary lets its menu be";
    DestroyMenu(h);
}

}  // namespace
