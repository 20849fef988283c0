// Frames, MDI children, documents, views, command routing, menus' and
// bars' command states, on the test's own thread.
#include "afx_app.h"
#include "afx_control_bar.h"
#include "afx_doc_template.h"
#include "afx_handle_map.h"
#include "afx_document.h"
#include "afx_ids.h"
#include "afx_mdi.h"
#include "afx_view.h"

#include "wm_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Handlers append their own name here, and the tests compare the whole vector, so the order of
// calls, a second call and a missing one all show.
std::vector<std::string> g_calls;

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("Frame Test") {}
    afx_msg void OnAppCommand() { g_calls.push_back("app"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(205, OnAppCommand)
END_MESSAGE_MAP()
CTestApp theApp;

// Has no handler for 202, so with an alpha child active it is the view that must answer. The beta
// pair is the reverse: its view has none and its document answers, which tells the two stops on
// the route apart.
class CAlphaDoc : public CDocument {
    DECLARE_DYNCREATE(CAlphaDoc)
};
IMPLEMENT_DYNCREATE(CAlphaDoc, CDocument)

class CBetaDoc : public CDocument {
    DECLARE_DYNCREATE(CBetaDoc)
public:
    afx_msg void OnHello() { g_calls.push_back("beta doc"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CBetaDoc, CDocument)
BEGIN_MESSAGE_MAP(CBetaDoc, CDocument)
    ON_COMMAND(202, OnHello)
END_MESSAGE_MAP()

class CTextView : public CView {
public:
    // Counted before the base runs. A test expects exactly 1 once a document has been opened
    // hidden.
    int updates = 0;
    void OnDraw(CDC* dc) override { dc->TextOut(2, 2, GetDocument()->GetTitle()); }
    void OnUpdate(CView* sender, LPARAM hint, CObject* object) override {
        ++updates;
        CView::OnUpdate(sender, hint, object);
    }
};

class CAlphaView : public CTextView {
    DECLARE_DYNCREATE(CAlphaView)
public:
    afx_msg void OnHello() { g_calls.push_back("alpha view"); }
    DECLARE_MESSAGE_MAP()
};
// CView is named as the base here and in the map, because CTextView declares neither a runtime
// class nor a message map. If CTextView is given a map, the view maps must name it, or its entries
// are passed over.
IMPLEMENT_DYNCREATE(CAlphaView, CView)
BEGIN_MESSAGE_MAP(CAlphaView, CView)
    ON_COMMAND(202, OnHello)
END_MESSAGE_MAP()

class CBetaView : public CTextView {
    DECLARE_DYNCREATE(CBetaView)
};
IMPLEMENT_DYNCREATE(CBetaView, CView)

// A tool bar of the program's own that watches the mouse before the
// framework's handling, as a bar with tips does.
class CTrackingBar : public CToolBar {
public:
    std::vector<int> hits;  // the button under each move
    int cancels = 0;
    int HitTest(CPoint point) override { return CToolBar::HitTest(point); }
    afx_msg void OnMouseMove(UINT flags, CPoint point) {
        // Recorded before the base acts on the move, one entry for each move message that reaches
        // the bar. A separator gives -1, so moves over items 1, 2 and 3 leave {1, -1, 3}.
        hits.push_back(HitTest(point));
        CToolBar::OnMouseMove(flags, point);
    }
    afx_msg void OnCancelMode() {
        ++cancels;
        // The base has to be called: the test expects the held button to come up, and this
        // override only counts.
        CToolBar::OnCancelMode();
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTrackingBar, CToolBar)
    ON_WM_MOUSEMOVE()
    ON_WM_CANCELMODE()
END_MESSAGE_MAP()

// The prompts that reached the frame's own handler.
std::vector<WPARAM> g_prompts;

// The separator takes an index too: 202 is item 3 and 203 is item 4. The tests use these
// positions, so a change of order here must be followed there.
const UINT kButtons[] = {200, 201, ID_SEPARATOR, 202, 203};
// The separator is pane 0, which puts the Caps Lock pane at index 1 and Num Lock at 2, as the key
// test expects.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

class CTestFrame : public CMDIFrameWnd {
public:
    CTrackingBar tools;
    CStatusBar status;
    // Borrowed from the fixture, which sets both before LoadFrame and deletes them after the
    // frame's window has gone.
    CMultiDocTemplate* alpha = nullptr;
    CMultiDocTemplate* beta = nullptr;

    afx_msg int OnCreate(LPCREATESTRUCT cs) {
        // The base handler runs first, then the bars are made as children of this frame. A -1 from
        // any step makes the window's creation fail, and SetUp's assertion on LoadFrame then stops
        // the test.
        if (CMDIFrameWnd::OnCreate(cs) == -1) return -1;
        if (!tools.Create(this) || !tools.LoadBitmap(1) || !tools.SetButtons(kButtons, 5)) return -1;
        if (!status.Create(this) || !status.SetIndicators(kIndicators, 4)) return -1;
        return 0;
    }
    afx_msg void OnNewAlpha() { alpha->OpenDocumentFile(nullptr); }
    afx_msg void OnNewBeta() { beta->OpenDocumentFile(nullptr); }
    afx_msg void OnHello() { g_calls.push_back("frame"); }
    // Sets the check and leaves enabling alone. No command handler exists for 204, so its item
    // ends up both checked and grayed.
    afx_msg void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); }
    // A prompt with a line feed goes to the framework as its first line;
    // anything else goes on as it came.
    afx_msg LRESULT OnSetMessageString(WPARAM wp, LPARAM lp) {
        g_prompts.push_back(wp);
        CString full, first;
        // The message goes on unchanged when the id is 0, when no string has that id, or when the
        // string has no line feed.
        if (!wp || !full.LoadString(static_cast<UINT>(wp)) || full.Find('\n') < 0)
            return CMDIFrameWnd::OnSetMessageString(wp, lp);
        AfxExtractSubString(first, full, 0);
        // With an id of 0 the text travels in lp. It points into the local `first`, so it is valid
        // only until this call returns.
        return CMDIFrameWnd::OnSetMessageString(0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(first)));
    }
    DECLARE_MESSAGE_MAP()
};
// 202 is answered here only when no active view or document takes it. 203 has no entry in any map,
// 204 has just an update handler, and 205 is left to the application.
BEGIN_MESSAGE_MAP(CTestFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(200, OnNewAlpha)
    ON_COMMAND(201, OnNewBeta)
    ON_COMMAND(202, OnHello)
    ON_UPDATE_COMMAND_UI(204, OnUpdateChecked)
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
END_MESSAGE_MAP()

struct FrameTest : wmtest::Fixture {
    CTestFrame* frame = nullptr;
    // Kept apart from `frame` because the frame object deletes itself when its window is
    // destroyed. After that the pointer dangles, and only this handle can tell whether the window
    // still exists.
    HWND hwnd = 0;
    CMultiDocTemplate* alpha = nullptr;
    CMultiDocTemplate* beta = nullptr;

    void SetUp() override {
        wmtest::Fixture::SetUp();
        g_calls.clear();
        g_prompts.clear();
        theApp.InitModule(GetModuleHandleA(nullptr), 0, const_cast<LPSTR>(""), SW_SHOWNORMAL, FALSE);
        alpha = new CMultiDocTemplate(2, RUNTIME_CLASS(CAlphaDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CAlphaView));
        beta = new CMultiDocTemplate(3, RUNTIME_CLASS(CBetaDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CBetaView));
        frame = new CTestFrame;
        frame->alpha = alpha;
        frame->beta = beta;
        // A failure here leaves SetUp with hwnd still 0, so TearDown does not touch the frame,
        // which has already deleted itself.
        ASSERT_TRUE(frame->LoadFrame(1));
        hwnd = frame->m_hWnd;
        theApp.m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOWNORMAL);
        frame->UpdateWindow();
        // Idle work runs the update handlers, so the bars already show their command states when a
        // test begins. The tool-bar test reads button 4 as disabled without an idle of its own.
        idle();
    }
    void TearDown() override {
        // A test may have closed the frame already. The window goes first and the queue is drained
        // before the templates are deleted, since the frame's handlers use them.
        if (IsWindow(hwnd)) frame->DestroyWindow();
        wmtest::pump();
        delete alpha;
        delete beta;
        theApp.m_pMainWnd = nullptr;
        afx::delete_temporaries();
        wmtest::Fixture::TearDown();
    }
    // What the application does when its queue runs dry.
    void idle() {
        wmtest::pump();
        // The count rises from 0 until OnIdle reports that no work is left. The pump before it
        // empties the queue as a real loop would, and the one after delivers whatever the idle
        // work posted.
        for (LONG n = 0; theApp.OnIdle(n); ++n) {
        }
        wmtest::pump();
    }
    CMDIChildWnd* active() { return frame->MDIGetActive(); }
    std::string title(HWND h) { return win::window_text(h); }
    // Opens the menu bar's popup, as a person does, and reads the item.
    bool grayed(int popup, UINT id) {
        HMENU menu = GetSubMenu(GetMenu(hwnd), popup);
        // Sending this message makes the frame run the update handlers for the popup; without it
        // the state read below would be that of an earlier opening. The high word FALSE says it is
        // not the system menu.
        SendMessageA(hwnd, WM_INITMENUPOPUP, menu, MAKELPARAM(static_cast<WORD>(popup), FALSE));
        return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }
    void choose(std::vector<std::string> path) {
        // A failed assertion leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(win::choose_menu_item(hwnd, path, nullptr));
        wmtest::pump();
    }
    // Sent rather than posted, so the handler has finished when this returns. It also bypasses the
    // menu, so a grayed command can still be tried.
    void command(UINT id) { SendMessageA(hwnd, WM_COMMAND, id, 0); }
    // A click of the tool bar's button, as a person makes it.
    void click_button(int index) {
        CRect r;
        frame->tools.GetItemRect(index, &r);
        POINT p = r.CenterPoint();
        // The item's rectangle is in the bar's client coordinates, while injected mouse input
        // takes screen positions.
        ClientToScreen(frame->tools.m_hWnd, &p);
        win::inject_mouse_move(p);
        win::inject_mouse_button(p, win::MouseButton::left, true);
        win::inject_mouse_button(p, win::MouseButton::left, false);
        wmtest::pump();
    }
};

TEST_F(FrameTest, CommandsGoToTheActiveChildsViewThenDocumentThenTheFrameThenTheApplication) {
    command(202);
    command(205);
    frame->alpha->OpenDocumentFile(nullptr);
    command(202);
    frame->beta->OpenDocumentFile(nullptr);
    command(202);
    // The beta child is on top, so the next window below it is the alpha child, and the last 202
    // goes to the alpha view again.
    frame->MDIActivate(frame->MDIGetActive()->GetWindow(GW_HWNDNEXT));
    command(202);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"frame", "app", "alpha view", "beta doc", "alpha view"}));
    // An accelerator of the frame reaches the same route.
    g_calls.clear();
    // Used only in the failure message, to show where the key would have gone.
    HWND focus = GetFocus();
    win::inject_key(VK_F5, true);
    win::inject_key(VK_F5, false);
    // Each message is offered to PreTranslateMessage first, the step in which accelerators are
    // matched. One that it takes must not be dispatched as well, or the key would also reach the
    // focused window.
    for (MSG m; PeekMessageA(&m, 0, 0, 0, PM_REMOVE);)
        if (!theApp.PreTranslateMessage(&m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    EXPECT_EQ(g_calls, (std::vector<std::string>{"alpha view"})) << "focus " << focus;
}

TEST_F(FrameTest, ACommandWithoutAHandlerShowsDisabledAndIsNotCarriedOut) {
    EXPECT_TRUE(grayed(1, 203));
    EXPECT_FALSE(grayed(1, 202));
    EXPECT_FALSE(grayed(1, 205)) << "the application's handler counts";
    // An update handler that says nothing of enabling leaves the
    // command to be disabled for want of a handler.
    EXPECT_TRUE(grayed(1, 204));
    // Reads the state left by the line above, which opened the popup and so ran the update
    // handler.
    EXPECT_TRUE(GetMenuState(GetMenu(hwnd), 204, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(grayed(3, ID_WINDOW_CASCADE)) << "nothing to cascade";
    EXPECT_FALSE(grayed(2, ID_VIEW_TOOLBAR));
    EXPECT_TRUE(GetMenuState(GetMenu(hwnd), ID_VIEW_TOOLBAR, MF_BYCOMMAND) & MF_CHECKED);
    frame->alpha->OpenDocumentFile(nullptr);
    EXPECT_FALSE(grayed(3, ID_WINDOW_CASCADE));
    choose({"Edit", "Orphan"});
    EXPECT_TRUE(g_calls.empty());
    // A command that its handlers disable meanwhile is refused when it comes.
    command(203);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(FrameTest, TheStatusBarShowsAPromptsFirstLineWhileItsItemIsSelectedThenReady) {
    choose({"Edit", "Hello"});
    std::string bar = win::describe_window(frame->status.m_hWnd);
    // The description's part up to the first space identifies the window in the journal. Cutting
    // each entry at its first quote keeps the quotes, which is why the expected texts include
    // them.
    auto lines = win::journal_find("text " + bar.substr(0, bar.find(' ')));
    std::vector<std::string> texts;
    for (const auto& l : lines) texts.push_back(l.substr(l.find('"')));
    // Must be fatal, because the next check indexes the entry before the last.
    ASSERT_GE(texts.size(), 2u) << win::journal_text();
    EXPECT_EQ(texts[texts.size() - 2], "\"Say hello\"") << win::journal_text();
    EXPECT_EQ(texts.back(), "\"Ready\"");
    EXPECT_EQ(title(frame->status.m_hWnd), "Ready");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"frame"}));
    // The id arrived here as 202, although the base was handed text whenever the prompt had a line
    // feed.
    EXPECT_NE(std::find(g_prompts.begin(), g_prompts.end(), 202u), g_prompts.end()) << "the frame's own handler came first";
}

TEST_F(FrameTest, AToolBarOfTheProgramsOwnSeesTheMouseFirstAndItsButtonsStillWork) {
    auto over = [&](int index) {
        CRect r;
        frame->tools.GetItemRect(index, &r);
        POINT p = r.CenterPoint();
        ClientToScreen(frame->tools.m_hWnd, &p);
        win::inject_mouse_move(p);
        wmtest::pump();
    };
    over(1);
    over(2);  // the separator
    over(3);
    EXPECT_EQ(frame->tools.hits, (std::vector<int>{1, -1, 3}));
    click_button(0);
    // The open alpha child matters to the next click: button 3 sends 202, which its view now
    // answers.
    EXPECT_NE(active(), nullptr) << "the derived bar's button still opened a document";
    click_button(3);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"alpha view"}));
    // A press that a cancel interrupts sends nothing and leaves no button down.
    CRect r;
    frame->tools.GetItemRect(3, &r);
    POINT p = r.CenterPoint();
    ClientToScreen(frame->tools.m_hWnd, &p);
    win::inject_mouse_move(p);
    win::inject_mouse_button(p, win::MouseButton::left, true);
    wmtest::pump();
    EXPECT_TRUE(frame->tools.GetButtonStyle(3) & TBBS_PRESSED);
    frame->tools.SendMessage(WM_CANCELMODE);
    // The release comes after the cancel, so it must not count as the end of a click. The single
    // entry in g_calls is from the earlier full click.
    win::inject_mouse_button(p, win::MouseButton::left, false);
    wmtest::pump();
    EXPECT_EQ(frame->tools.cancels, 1);
    EXPECT_EQ(frame->tools.GetButtonStyle(3) & TBBS_PRESSED, 0u);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"alpha view"})) << "the cancelled press sent nothing";
}

TEST_F(FrameTest, TheToolBarsButtonsSendTheirCommandsAndFollowTheirState) {
    EXPECT_TRUE(frame->tools.GetButtonStyle(4) & TBBS_DISABLED) << "203 has no handler";
    EXPECT_FALSE(frame->tools.GetButtonStyle(0) & TBBS_DISABLED);
    click_button(0);
    ASSERT_NE(active(), nullptr) << "the New Alpha button opened a document";
    click_button(3);
    click_button(4);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"alpha view"})) << "the disabled button sent nothing";
    EXPECT_EQ(frame->tools.GetButtonStyle(0) & TBBS_PRESSED, 0u);
    // The bar's command hides the bar and the layout follows.
    CRect before;
    GetWindowRect(frame->m_hWndMDIClient, &before);
    command(ID_VIEW_TOOLBAR);
    EXPECT_FALSE(frame->tools.IsWindowVisible());
    CRect after;
    GetWindowRect(frame->m_hWndMDIClient, &after);
    // The tool bar lies above the MDI client, so hiding it moves the client's top edge up, to a
    // smaller screen coordinate.
    EXPECT_LT(after.top, before.top);
}

TEST_F(FrameTest, KeyIndicatorsShowWhileTheirKeysAreOn) {
    int caps = frame->status.CommandToIndex(ID_INDICATOR_CAPS);
    ASSERT_EQ(caps, 1);
    EXPECT_TRUE(frame->status.GetPaneStyle(caps) & SBPS_DISABLED);
    win::inject_key(0x14, true);  // Caps Lock
    win::inject_key(0x14, false);
    // The pane follows the key only when idle work runs the indicator's update handler.
    idle();
    EXPECT_FALSE(frame->status.GetPaneStyle(caps) & SBPS_DISABLED);
    EXPECT_TRUE(frame->status.GetPaneStyle(2) & SBPS_DISABLED) << "Num Lock is still off";
    win::inject_key(0x14, true);
    win::inject_key(0x14, false);
    idle();
    EXPECT_TRUE(frame->status.GetPaneStyle(caps) & SBPS_DISABLED);
    CString text;
    frame->status.GetPaneText(caps, text);
    // The text stays "CAP" with the key off; the pane's disabled style alone carries the state.
    EXPECT_STREQ(text, "CAP");
}

TEST_F(FrameTest, ChildrenAreMadeHiddenAndTitledWithTheirDocuments) {
    CDocument* doc = frame->alpha->OpenDocumentFile(nullptr, FALSE);
    ASSERT_NE(doc, nullptr);
    EXPECT_STREQ(doc->GetTitle(), "Alpha1");
    POSITION p = doc->GetFirstViewPosition();
    CView* view = doc->GetNextView(p);
    ASSERT_NE(view, nullptr);
    // GetNextView moves the position on, so null after one call proves that the document has a
    // single view.
    EXPECT_EQ(p, nullptr);
    CFrameWnd* child = view->GetParentFrame();
    EXPECT_FALSE(child->IsWindowVisible()) << "not shown until asked";
    EXPECT_EQ(static_cast<CTextView*>(view)->updates, 1) << "the first update came with the frame";
    child->ActivateFrame();
    EXPECT_TRUE(child->IsWindowVisible());
    EXPECT_EQ(active(), child);
    EXPECT_EQ(title(child->m_hWnd), "Alpha1");
    // The child's own title was right at once, but the main frame's is read after idle work, where
    // delayed title updates are carried out.
    idle();
    EXPECT_EQ(title(hwnd), "Test Frame - Alpha1");
    frame->alpha->OpenDocumentFile(nullptr);
    idle();
    EXPECT_EQ(title(hwnd), "Test Frame - Alpha2");
    // A second window on the same document numbers both.
    frame->MDIActivate(child);
    command(ID_WINDOW_NEW);
    idle();
    EXPECT_EQ(title(active()->m_hWnd), "Alpha1:2");
    EXPECT_EQ(title(child->m_hWnd), "Alpha1:1");
    int views = 0;
    for (POSITION v = doc->GetFirstViewPosition(); v; doc->GetNextView(v)) ++views;
    EXPECT_EQ(views, 2);
    // The Window menu lists the children.
    std::string menu = win::describe_menu(GetSubMenu(GetMenu(hwnd), 3));
    // The new window is the third child, after Alpha1 and Alpha2, hence the 3.
    EXPECT_NE(menu.find("&3 Alpha1:2"), std::string::npos) << menu;
}

TEST_F(FrameTest, ClosingADocumentsLastFrameDeletesItAndAsksOnlyWhenModified) {
    CDocument* doc = frame->alpha->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    win::msgbox_script_install({});
    SendMessageA(active()->m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(active(), nullptr);
    // The document is deleted by now, so `doc` must not be used until it is assigned again below.
    EXPECT_EQ(frame->alpha->GetFirstDocPosition(), nullptr) << "the document went with its last view";
    EXPECT_TRUE(win::msgbox_journal().empty()) << win::msgbox_journal_text();
    idle();
    EXPECT_EQ(title(hwnd), "Test Frame");

    doc = frame->alpha->OpenDocumentFile(nullptr);
    doc->SetModifiedFlag();
    win::msgbox_script_install({IDCANCEL});
    HWND child = active()->m_hWnd;
    SendMessageA(child, WM_CLOSE, 0, 0);
    ASSERT_EQ(win::msgbox_journal().size(), 1u);
    // The name is Alpha2 although Alpha1 is closed: the template's numbering goes on and does not
    // reuse a freed number.
    EXPECT_EQ(win::msgbox_journal()[0].text, "Save changes to Alpha2?");
    EXPECT_TRUE(IsWindow(child)) << "Cancel keeps it open";
    // Answering No closes the child without saving, so the document may go although it is still
    // marked modified.
    win::msgbox_script_install({IDNO});
    SendMessageA(child, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(child));
    win::msgbox_script_remove();
}

TEST_F(FrameTest, TheFrameClosesItsChildrenAndEndsTheLoop) {
    frame->alpha->OpenDocumentFile(nullptr);
    frame->beta->OpenDocumentFile(nullptr);
    command(ID_APP_EXIT);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    // Checked through the fixture's own pointers, because `frame` was deleted with its window and
    // frame->alpha can no longer be read.
    EXPECT_EQ(alpha->GetFirstDocPosition(), nullptr);
    EXPECT_EQ(beta->GetFirstDocPosition(), nullptr);
    MSG m{};
    // PeekMessageA returns TRUE for WM_QUIT as for other messages, so the loop runs until the
    // queue is empty and the flag remembers whether one went by.
    bool quit = false;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) quit |= m.message == WM_QUIT;
    EXPECT_TRUE(quit) << "the main window's end posts WM_QUIT";
}

}  // namespace
