/*
 * Runs a multiple document interface: a frame window, the MDICLIENT window inside it, and the
 * child frames that the client holds. The client knows which child is active, so the frame asks it
 * through MDIGetActive instead of keeping a pointer of its own. Commands and key messages go to
 * the active child first and to the frame afterwards. Children are created by a message to the
 * client, which therefore has to exist beforehand. When activation moves, the child updates the
 * titles and puts its menu, or finally the frame's default one, on the frame.
 */
#include "afx_mdi.h"

#include "afx_app.h"
#include "afx_doc_template.h"
#include "afx_document.h"
#include "afx_module.h"
#include "afx_view.h"
#include "afx_wnd_internal.h"

#include <cstdio>

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

namespace {
// The Window menu's commands, by which the framework finds that menu.
constexpr UINT kWindowFirst = 0xE130;
// The range reaches beyond the last Window command in afx_ids.h, 0xE134; any id within it marks a
// popup as the Window menu.
constexpr UINT kWindowLast = 0xE13F;
}  // namespace

// The five Window commands share one update handler, so they are enabled and disabled together.
BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_COMMAND(ID_WINDOW_ARRANGE, OnWindowArrange)
    ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
    ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTileHorz)
    ON_COMMAND(ID_WINDOW_TILE_VERT, OnWindowTileVert)
    ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateMDIWindowCmd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;

// Supplies a window class only if the caller named none. The + 1 is the Windows convention for a
// system colour as class background, as 0 there means no brush.
BOOL CMDIFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(0, IDC_ARROW), COLOR_APPWORKSPACE + 1, 0);
    return TRUE;
}

BOOL CMDIFrameWnd::LoadFrame(UINT resource_id, DWORD style, CWnd* parent, CCreateContext* context) {
    if (!CFrameWnd::LoadFrame(resource_id, style, parent, context)) return FALSE;
    // Read after the base has made the window with its menu. This is the menu that returns when no
    // child is active.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    return TRUE;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT cs, CCreateContext*) {
    // The Window menu is the one before last on the bar (Help is last),
    // unless a popup holds the Window commands.
    CMenu* window_menu = nullptr;
    if (HMENU bar = ::GetMenu(m_hWnd)) {
        HMENU popup = GetWindowMenuPopup(bar);
        // On a bar of File, Edit, Window and Help the count is 4, and index 2 is Window.
        if (!popup) popup = ::GetSubMenu(bar, ::GetMenuItemCount(bar) - 2);
        window_menu = CMenu::FromHandle(popup);
    }
    return CreateClient(cs, window_menu);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT cs, CMenu* window_menu) {
    // The client appends its children to this menu, numbering them from AFX_IDM_FIRST_MDICHILD
    // upwards; OnCommand relies on the same start value.
    CLIENTCREATESTRUCT ccs{window_menu ? window_menu->m_hMenu : 0, AFX_IDM_FIRST_MDICHILD};
    DWORD style = WS_VISIBLE | WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | MDIS_ALLCHILDSTYLES;
    // Scroll bars asked for on the frame are given to the client, where the children move about.
    if (cs->style & (WS_HSCROLL | WS_VSCROLL)) style |= static_cast<DWORD>(cs->style) & (WS_HSCROLL | WS_VSCROLL);
    m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, "MDIClient", nullptr, style, 0, 0, 0, 0, m_hWnd,
                                        static_cast<HMENU>(AFX_IDW_PANE_FIRST),
                                        GetResourceModule(), &ccs);
    if (!m_hWndMDIClient) return FALSE;
    ::BringWindowToTop(m_hWndMDIClient);
    return TRUE;
}

// Looks at the bar's direct popups only, and the first one with a Window command wins. An item
// that opens a submenu has the id 0xFFFFFFFF, which lies outside the range and is passed over.
HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU menu_bar) {
    if (!menu_bar) return 0;
    int n = ::GetMenuItemCount(menu_bar);
    for (int i = 0; i < n; ++i) {
        HMENU popup = ::GetSubMenu(menu_bar, i);
        if (!popup) continue;
        int m = ::GetMenuItemCount(popup);
        for (int k = 0; k < m; ++k) {
            UINT id = ::GetMenuItemID(popup, k);
            if (id >= kWindowFirst && id <= kWindowLast) return popup;
        }
    }
    return 0;
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wp, LPARAM lp) {
    // An MDI frame must end in DefFrameProc rather than DefWindowProc, because it handles the
    // child entries of the menu and passes the focus to the client.
    return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wp, lp);
}

void CMDIFrameWnd::MDIActivate(CWnd* child) {
    if (child) ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, child->m_hWnd, 0);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
    // Callers may ask before the client is made; they get null, as when no child is active.
    if (!m_hWndMDIClient) return nullptr;
    auto h = static_cast<HWND>(::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized)));
    // The cast gives null for an active window whose object is not a CMDIChildWnd, so callers need
    // just one null test.
    return dynamic_cast<CMDIChildWnd*>(FromHandlePermanent(h));
}

void CMDIFrameWnd::MDIIconArrange() { ::SendMessageA(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }
// The child must not be null here or in MDIRestore, unlike in MDIActivate.
void CMDIFrameWnd::MDIMaximize(CWnd* child) { ::SendMessageA(m_hWndMDIClient, WM_MDIMAXIMIZE, child->m_hWnd, 0); }
void CMDIFrameWnd::MDINext() { ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
void CMDIFrameWnd::MDIRestore(CWnd* child) { ::SendMessageA(m_hWndMDIClient, WM_MDIRESTORE, child->m_hWnd, 0); }
// A null menu is sent as 0, which leaves that menu as it is. The answer stands for the frame menu
// that was replaced. The bar is not redrawn by this message; call DrawMenuBar afterwards.
CMenu* CMDIFrameWnd::MDISetMenu(CMenu* frame_menu, CMenu* window_menu) {
    auto old = static_cast<HMENU>(::SendMessageA(m_hWndMDIClient, WM_MDISETMENU, frame_menu ? frame_menu->m_hMenu : 0,
                                                 window_menu ? window_menu->m_hMenu : 0));
    return CMenu::FromHandle(old);
}
void CMDIFrameWnd::MDITile() { ::SendMessageA(m_hWndMDIClient, WM_MDITILE, 0, 0); }
void CMDIFrameWnd::MDITile(int how) { ::SendMessageA(m_hWndMDIClient, WM_MDITILE, static_cast<WPARAM>(how), 0); }
void CMDIFrameWnd::MDICascade() { ::SendMessageA(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }

void CMDIFrameWnd::OnWindowArrange() { MDIIconArrange(); }
void CMDIFrameWnd::OnWindowCascade() { MDICascade(); }
void CMDIFrameWnd::OnWindowTileHorz() { MDITile(MDITILE_HORIZONTAL); }
void CMDIFrameWnd::OnWindowTileVert() { MDITile(MDITILE_VERTICAL); }

// Opens another frame on the active child's document, with the active child passed along to the
// template. Without a child, a document or a template nothing happens.
void CMDIFrameWnd::OnWindowNew() {
    CMDIChildWnd* active = MDIGetActive();
    CDocument* doc = active ? active->GetActiveDocument() : nullptr;
    CDocTemplate* t = doc ? doc->GetDocTemplate() : nullptr;
    if (!t) return;
    // The initial update needs the finished frame, so it is skipped when creation failed.
    if (CFrameWnd* frame = t->CreateNewFrame(doc, active)) t->InitialUpdateFrame(frame, doc);
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* ui) { ui->Enable(MDIGetActive() != nullptr); }

// Answers the frame itself when no child is active, so callers get a usable frame in either case.
CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
    CMDIChildWnd* active = MDIGetActive();
    return active ? static_cast<CFrameWnd*>(active) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
    CMDIChildWnd* active = MDIGetActive();
    return active ? active->GetActiveDocument() : CFrameWnd::GetActiveDocument();
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AfxCmdHandlerInfo* info) {
    // The child goes first, so its handler for a command hides the frame's handler for the same
    // id.
    if (CMDIChildWnd* active = MDIGetActive(); active && active->OnCmdMsg(id, code, extra, info)) return TRUE;
    return CFrameWnd::OnCmdMsg(id, code, extra, info);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wp, LPARAM lp) {
    // The active child sees a command first, as its own WM_COMMAND (its
    // OnCommand may answer it itself).
    if (CMDIChildWnd* active = MDIGetActive()) {
        HWND child = active->m_hWnd;
        // Goes through the child's window procedure, so a nonzero result means that the child
        // dealt with the command and the frame must not repeat it.
        if (afx::call_window_proc(active, child, WM_COMMAND, wp, lp) != 0) return TRUE;
    }
    if (CFrameWnd::OnCommand(wp, lp)) return TRUE;
    // The Window menu's entries for the children are the client's.
    if (lp == 0 && LOWORD(wp) >= AFX_IDM_FIRST_MDICHILD) {
        // A zero lp means a menu or accelerator, since a control sends its window handle there.
        // DefFrameProc then activates the child: 0xFF00 is the first entry, 0xFF01 the second.
        DefWindowProc(WM_COMMAND, wp, lp);
        return TRUE;
    }
    return FALSE;
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* msg) {
    // The order decides which table wins for a key: the active child's, then the frame's, and last
    // the system keys of MDI such as Ctrl+F4 and Ctrl+F6.
    if (CMDIChildWnd* active = MDIGetActive(); active && active->PreTranslateMessage(msg)) return TRUE;
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_hAccelTable &&
        ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, msg))
        return TRUE;
    if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && ::TranslateMDISysAccel(m_hWndMDIClient, msg))
        return TRUE;
    return FALSE;
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL add_to_title) {
    // Without this style the title is left alone; CMDIChildWnd::DestroyWindow clears it for a
    // while to hold the title still.
    if (!(GetStyle() & FWS_ADDTOTITLE)) return;
    // A maximised child's title is added to the frame's caption by the window system itself, so
    // the document's name is given only for a child that is not maximised. Otherwise it would
    // appear twice.
    CMDIChildWnd* active = MDIGetActive();
    CDocument* doc = active ? active->GetActiveDocument() : nullptr;
    if (add_to_title && active && !(active->GetStyle() & WS_MAXIMIZE) && doc)
        UpdateFrameTitleForDocument(doc->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU alternate) {
    // An active child chooses the menu, as its document or template may bring one; the frame's
    // default serves only when there is no child.
    if (CMDIChildWnd* active = MDIGetActive()) {
        active->OnUpdateFrameMenu(TRUE, active, alternate);
        return;
    }
    HMENU menu = alternate ? alternate : m_hMenuDefault;
    ::SendMessageA(m_hWndMDIClient, WM_MDISETMENU, menu, 0);
}

LRESULT CMDIFrameWnd::OnIdleUpdateCmdUI(WPARAM wp, LPARAM lp) {
    if (m_nIdleFlags & idleMenu) {
        OnUpdateFrameMenu(0);
        // Cleared once the menu is set, so a request is carried out a single time. This comes
        // before the base call, which then works with the new menu.
        m_nIdleFlags &= ~static_cast<UINT>(idleMenu);
    }
    return CFrameWnd::OnIdleUpdateCmdUI(wp, lp);
}

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() = default;

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursorA(0, IDC_ARROW),
                                           COLOR_WINDOW + 1, 0);
    // The client can only hold child windows, whatever style the caller gave.
    cs.style |= WS_CHILD;
    return TRUE;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    // The child's parent is the client and the client's parent is the frame, hence two steps up.
    HWND client = ::GetParent(m_hWnd);
    return dynamic_cast<CMDIFrameWnd*>(FromHandlePermanent(::GetParent(client)));
}

BOOL CMDIChildWnd::Create(LPCSTR class_name, LPCSTR title, DWORD style, const RECT& rect, CMDIFrameWnd* parent,
                          CCreateContext* context) {
    if (!parent) parent = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    // No client, no child. PostNcDestroy is called by hand because there is no window whose end
    // would bring it about; where it deletes the object, the caller must not touch the object
    // after FALSE.
    if (!parent || !parent->m_hWndMDIClient) {
        PostNcDestroy();
        return FALSE;
    }
    // Exists to let PreCreateWindow see and change the values. They are copied into the MDI record
    // only after it returns, so its changes count.
    CREATESTRUCT cs{};
    cs.lpszClass = class_name;
    cs.lpszName = title;
    cs.style = static_cast<LONG>(style);
    afx::CreatePlace at = afx::create_place(rect);
    cs.x = at.x;
    cs.y = at.y;
    cs.cx = at.cx;
    cs.cy = at.cy;
    cs.hwndParent = parent->m_hWnd;
    cs.hInstance = GetResourceModule();
    cs.lpCreateParams = context;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    if (!title) m_strTitle.Empty();
    else m_strTitle = title;
    MDICREATESTRUCTA mcs{};
    mcs.szClass = cs.lpszClass;
    mcs.szTitle = cs.lpszName;
    mcs.hOwner = cs.hInstance;
    mcs.x = cs.x;
    mcs.y = cs.y;
    mcs.cx = cs.cx;
    mcs.cy = cs.cy;
    // Always made hidden: showing it is activating it, below.
    mcs.style = static_cast<DWORD>(cs.style) & ~(WS_MAXIMIZE | WS_VISIBLE);
    mcs.lParam = reinterpret_cast<LPARAM>(cs.lpCreateParams);
    // The hook must enclose the send: the client creates the window during WM_MDICREATE, and its
    // first messages already have to reach this object.
    afx::hook_creation(this);
    auto hwnd = static_cast<HWND>(
        ::SendMessageA(parent->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    bool never_attached = afx::unhook_creation(this);
    if (!hwnd) {
        // Done only if no window was ever attached; for one that was, the cleanup could otherwise
        // run twice.
        if (never_attached) PostNcDestroy();
        return FALSE;
    }
    // Tests the caller's style, since the copy in mcs has lost WS_VISIBLE and WS_MAXIMIZE. If both
    // minimised and maximised are asked for, minimised wins.
    if (cs.style & WS_VISIBLE) {
        ::BringWindowToTop(hwnd);
        ShowWindow((cs.style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                   : (cs.style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                              : SW_SHOWNORMAL);
        parent->MDIActivate(this);
        ::SendMessageA(parent->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    }
    return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT resource_id, DWORD style, CWnd* parent, CCreateContext* context) {
    m_nIDHelp = resource_id;
    CString full, title;
    full.LoadString(GetResourceModule(), resource_id);
    // The resource string holds several parts separated by newlines; the first is the window
    // title.
    AfxExtractSubString(title, full, 0);
    // Must precede Create, because activating the new child during it already calls
    // OnUpdateFrameMenu, which reads m_hMenuShared.
    if (context && context->m_pNewDocTemplate) {
        // The template keeps its menu and accelerators; the child shows them.
        if (auto* t = dynamic_cast<CMultiDocTemplate*>(context->m_pNewDocTemplate)) m_hMenuShared = t->m_hMenuShared;
    }
    return Create(GetIconWndClass(style, resource_id), title, style, rectDefault,
                  dynamic_cast<CMDIFrameWnd*>(parent), context);
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT cs) {
    // For an MDI child the create parameter is the client's MDICREATESTRUCT, not the context
    // itself. Create put the context into its lParam, and it is taken out again here.
    auto* mcs = static_cast<MDICREATESTRUCTA*>(cs->lpCreateParams);
    return OnCreateHelper(cs, mcs ? reinterpret_cast<CCreateContext*>(mcs->lParam) : nullptr);
}

BOOL CMDIChildWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    // The frame's title stays as it is while the child goes, then follows
    // the child that is active next.
    CMDIFrameWnd* frame = GetMDIFrame();
    // Saved in locals because the object may be gone after MDIDestroy; nothing below that call may
    // use a member.
    HWND frame_hwnd = frame ? frame->m_hWnd : 0;
    LONG style = frame_hwnd ? ::GetWindowLongA(frame_hwnd, GWL_STYLE) : 0;
    if (frame_hwnd) ::SetWindowLongA(frame_hwnd, GWL_STYLE, style & ~static_cast<LONG>(FWS_ADDTOTITLE));
    MDIDestroy();  // may delete this object
    // The frame may have been destroyed meanwhile, so both the handle and its object are looked up
    // afresh.
    if (frame_hwnd && ::IsWindow(frame_hwnd)) {
        ::SetWindowLongA(frame_hwnd, GWL_STYLE, style);
        // Follows the restoring of the style, without which OnUpdateFrameTitle would return at
        // once.
        if (auto* f = dynamic_cast<CMDIFrameWnd*>(FromHandlePermanent(frame_hwnd))) f->OnUpdateFrameTitle(TRUE);
    }
    return TRUE;
}

// Asks the client to destroy the window, so that it can activate another child and drop the menu
// entry.
void CMDIChildWnd::MDIDestroy() { ::SendMessageA(::GetParent(m_hWnd), WM_MDIDESTROY, m_hWnd, 0); }
void CMDIChildWnd::MDIActivate() { ::SendMessageA(::GetParent(m_hWnd), WM_MDIACTIVATE, m_hWnd, 0); }
void CMDIChildWnd::MDIMaximize() { ::SendMessageA(::GetParent(m_hWnd), WM_MDIMAXIMIZE, m_hWnd, 0); }
void CMDIChildWnd::MDIRestore() { ::SendMessageA(::GetParent(m_hWnd), WM_MDIRESTORE, m_hWnd, 0); }

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wp, LPARAM lp) {
    // DefMDIChildProc takes care of maximising, system menu keys and activation within the client,
    // which DefWindowProc would not.
    return ::DefMDIChildProcA(m_hWnd, message, wp, lp);
}

void CMDIChildWnd::ActivateFrame(int show_command) {
    // Must be read before the base call shows the window, since it decides below whether the child
    // still needs activating.
    bool visible_before = IsWindowVisible();
    CMDIFrameWnd* frame = GetMDIFrame();
    // -1 leaves the choice open: if the active child is maximised, this one is shown maximised
    // too. If no state applies, -1 goes on to the base.
    if (show_command == -1) {
        BOOL maximized = FALSE;
        if (frame) frame->MDIGetActive(&maximized);
        DWORD style = GetStyle();
        if (maximized || (style & WS_MAXIMIZE)) show_command = SW_SHOWMAXIMIZED;
        else if (style & WS_MINIMIZE) show_command = SW_SHOWMINIMIZED;
    }
    CFrameWnd::ActivateFrame(show_command);
    if (!frame) return;
    // Showing a child is activating it.
    if (!visible_before || frame->MDIGetActive() != this) MDIActivate();
    ::SendMessageA(frame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* msg) {
    // A child's accelerators work in its MDI frame, which has the menu.
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
    // The document's table goes before the child's own, and the template's is used only if neither
    // exists.
    HACCEL accel = m_hAccelTable;
    if (CDocument* doc = GetActiveDocument(); doc && doc->GetDefaultAccel()) accel = doc->GetDefaultAccel();
    if (!accel) {
        if (CDocument* doc = GetActiveDocument())
            if (auto* t = dynamic_cast<CMultiDocTemplate*>(doc->GetDocTemplate())) accel = t->m_hAccelTable;
    }
    CMDIFrameWnd* frame = GetMDIFrame();
    // The commands are sent to the frame, whose OnCommand offers them to the active child first.
    return accel && frame && ::TranslateAcceleratorA(frame->m_hWnd, accel, msg);
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL add_to_title) {
    // Comes before the style test, so the frame's title is brought up to date even if the child's
    // own title is fixed.
    if (CMDIFrameWnd* frame = GetMDIFrame()) frame->OnUpdateFrameTitle(add_to_title);
    if (!(GetStyle() & FWS_ADDTOTITLE)) return;
    CDocument* doc = GetActiveDocument();
    if (!add_to_title || !doc) return;
    CString text = doc->GetTitle();
    // Tells several windows on one document apart: with a title of Report, window 2 shows
    // Report:2. The longest number needs 12 bytes with colon and end mark, so the buffer suffices.
    if (m_nWindow > 0) {
        char number[16];
        std::snprintf(number, sizeof number, ":%d", m_nWindow);
        text += number;
    }
    CString old;
    GetWindowText(old);
    // Sets the text only if it differs, which spares a needless redraw of the caption.
    if (old != text) SetWindowText(text);
}

// Runs for the child that loses activation and for the one that gains it. For the loser, activate
// is FALSE and activate_wnd is the child that follows, or null if there is none.
void CMDIChildWnd::OnMDIActivate(BOOL activate, CWnd* activate_wnd, CWnd*) {
    if (CMDIFrameWnd* frame = GetMDIFrame()) frame->OnUpdateFrameTitle(TRUE);
    CView* view = GetActiveView();
    // The view is told it is no longer active before titles and menu change.
    if (!activate && view) view->OnActivateView(FALSE, view, view);
    OnUpdateFrameTitle(activate || activate_wnd != nullptr);
    if (activate && view) {
        CMDIFrameWnd* frame = GetMDIFrame();
        // The view becomes active only if the frame is the active window; a switch between
        // children in the background must not activate it.
        if (frame && ::GetActiveWindow() == frame->m_hWnd) view->OnActivateView(TRUE, view, view);
    }
    OnUpdateFrameMenu(activate, activate_wnd, 0);
    // Needed because WM_MDISETMENU changes the menu without redrawing the bar.
    if (CMDIFrameWnd* frame = GetMDIFrame()) frame->DrawMenuBar();
}

void CMDIChildWnd::OnUpdateFrameMenu(BOOL activate, CWnd* activate_wnd, HMENU alternate) {
    CMDIFrameWnd* frame = GetMDIFrame();
    if (!frame) return;
    // When activation moves from A to B, A only refreshes the Window menu and B installs its own
    // menu, so the frame's default does not flash up in between. When the last child goes,
    // activate is FALSE and activate_wnd null, and the default returns. A menu passed in comes
    // before the document's, and the document's before the shared one; a child with none leaves
    // the bar as it is.
    if (!alternate && activate) {
        if (CDocument* doc = GetActiveDocument()) alternate = doc->GetDefaultMenu();
    }
    if (!alternate) alternate = m_hMenuShared;
    if (alternate && activate) {
        ::SendMessageA(frame->m_hWndMDIClient, WM_MDISETMENU, alternate, frame->GetWindowMenuPopup(alternate));
    } else if (!activate && !activate_wnd) {
        // The last child went: the frame's own menu comes back.
        ::SendMessageA(frame->m_hWndMDIClient, WM_MDISETMENU, frame->m_hMenuDefault,
                       frame->GetWindowMenuPopup(frame->m_hMenuDefault));
    } else {
        ::SendMessageA(frame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    }
}
