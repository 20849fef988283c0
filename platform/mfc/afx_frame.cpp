/*
 * Runs a frame window around a view: creation, layout, menu, status text, title and command
 * routing. LoadFrame leads through Create to OnCreate, where the view is made and laid out; only
 * then are the default menu noted and the accelerators loaded. InitialUpdateFrame afterwards picks
 * the active view and sends the first update. Focus, commands and the title all follow
 * m_pViewActive. A frame must be made with new, because it deletes itself when its window goes or
 * cannot be made.
 */
#include "afx_frame.h"

#include "afx_app.h"
#include "afx_control_bar.h"
#include "afx_doc_template.h"
#include "afx_document.h"
#include "afx_ids.h"
#include "afx_module.h"
#include "afx_strings.h"
#include "afx_view.h"
#include "afx_wnd_internal.h"

#include <cstdio>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

// The two bar commands use the EX form, which passes the id, so one handler serves both bars and
// can return FALSE to let the command go on.
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_WM_ACTIVATE()
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() {
    if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursorA(0, IDC_ARROW),
                                           COLOR_WINDOW + 1, 0);
    return TRUE;
}

LPCSTR CFrameWnd::GetIconWndClass(DWORD style, UINT resource_id) {
    HICON icon = ::LoadIconA(GetResourceModule(), MAKEINTRESOURCEA(static_cast<WORD>(resource_id)));
    // With no icon of that id the class stays null, and PreCreateWindow supplies the default one
    // during creation.
    if (!icon) return nullptr;
    CREATESTRUCT cs{};
    cs.style = static_cast<LONG>(style);
    // Asked ahead of creation to learn which class the frame would use, so an override may run
    // more than once for one frame.
    PreCreateWindow(cs);
    WNDCLASSA wc{};
    if (!cs.lpszClass || !::GetClassInfoA(GetResourceModule(), cs.lpszClass, &wc) || wc.hIcon == icon)
        return cs.lpszClass;
    // The copy differs from the class found only in its icon and in being local to its module, so
    // other windows of the original class keep their look.
    return AfxRegisterWndClass(wc.style & ~CS_GLOBALCLASS, wc.hCursor, wc.hbrBackground, icon);
}

BOOL CFrameWnd::Create(LPCSTR class_name, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent,
                       LPCSTR menu_name, DWORD ex_style, CCreateContext* context) {
    HMENU menu = 0;
    if (menu_name && !(menu = ::LoadMenuA(GetResourceModule(), menu_name))) {
        // No window exists yet to bring this about. It deletes the frame, so the caller must not
        // use the pointer after FALSE.
        PostNcDestroy();
        return FALSE;
    }
    m_strTitle = title ? title : "";
    afx::CreatePlace at = afx::create_place(rect);
    if (!CreateEx(ex_style, class_name, title, style, at.x, at.y, at.cx, at.cy, parent ? parent->m_hWnd : 0, menu,
                  context)) {
        // The frame has deleted itself; the menu belonged to no window yet.
        if (menu) ::DestroyMenu(menu);
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT resource_id, DWORD style, CWnd* parent, CCreateContext* context) {
    m_nIDHelp = resource_id;
    HINSTANCE module = GetResourceModule();
    CString full;
    full.LoadString(module, resource_id);
    CString title;
    AfxExtractSubString(title, full, 0);
    LPCSTR cls = GetIconWndClass(style, resource_id);
    // A frame without a menu of that id has none.
    LPCSTR menu_name = ::FindResourceA(module, MAKEINTRESOURCEA(static_cast<WORD>(resource_id)), RT_MENU)
                           ? MAKEINTRESOURCEA(static_cast<WORD>(resource_id))
                           : nullptr;
    // After a failure the frame is already deleted, so the members set below must not be touched.
    if (!Create(cls, title, style, rectDefault, parent, menu_name, 0, context)) return FALSE;
    // Remembered as the menu to return to: OnUpdateFrameMenu and OnDestroy put it back when a
    // document's menu has taken its place.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    LoadAccelTable(MAKEINTRESOURCEA(static_cast<WORD>(resource_id)));
    // With a context the first update is left to InitialUpdateFrame, which sends the same message;
    // sending it here too would update the views twice.
    if (!context) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    return TRUE;
}

void CFrameWnd::LoadAccelTable(LPCSTR name) {
    // A table already loaded is kept whatever name is passed, so the one handle the destructor
    // frees is not overwritten.
    if (m_hAccelTable) return;
    HINSTANCE module = GetResourceModule();
    if (::FindResourceA(module, name, RT_ACCELERATOR)) m_hAccelTable = ::LoadAcceleratorsA(module, name);
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
    return OnCreateHelper(cs, static_cast<CCreateContext*>(cs->lpCreateParams));
}

int CFrameWnd::OnCreateHelper(LPCREATESTRUCT cs, CCreateContext* context) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    // Returning -1 makes Windows give up the creation. The view is made before RecalcLayout so
    // that there is a pane to fit into the client area.
    if (!OnCreateClient(cs, context)) return -1;
    RecalcLayout();
    // The status bar starts with the idle message, once it exists.
    ::PostMessageA(m_hWnd, WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
    // A missing context or view class is no failure; the frame then simply opens without a view.
    if (context && context->m_pNewViewClass && !CreateView(context, AFX_IDW_PANE_FIRST)) return FALSE;
    return TRUE;
}

CView* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
    CObject* made = context->m_pNewViewClass->CreateObject();
    if (!made) return nullptr;
    auto* view = dynamic_cast<CView*>(made);
    if (!view) {
        // An object of another class has no window and no owner, so it has to be deleted here.
        delete made;
        return nullptr;
    }
    // A view class without a module of its own takes its resources from the frame's. This has to
    // come before Create, where a form view already looks up its dialog template.
    if (!afx::module_of(view->GetRuntimeClass())) view->SetResourceModule(GetResourceModule());
    // A view that cannot be made has deleted itself.
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, id, context))
        return nullptr;
    return view;
}

void CFrameWnd::PostNcDestroy() { delete this; }

void CFrameWnd::OnDestroy() {
    // The frame's own menu goes with it, not a document's shared one.
    if (m_hMenuDefault && ::GetMenu(m_hWnd) != m_hMenuDefault) ::SetMenu(m_hWnd, m_hMenuDefault);
    // Help is closed only with the main window, so closing another frame leaves it open.
    if (CWinApp* app = afx::current_app(); app && app->m_pMainWnd == this) {
        ::WinHelpA(m_hWnd, app->m_pszHelpFilePath, 0x0002 /* HELP_QUIT */, 0);
    }
    CWnd::OnDestroy();
}

void CFrameWnd::OnClose() {
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this)) return;
    CWinApp* app = afx::current_app();
    if (app && app->m_pMainWnd == this) {
        // The application's documents are asked and closed first; the
        // program ends when its main window goes.
        for (POSITION p = app->GetFirstDocTemplatePosition(); p;) {
            CDocTemplate* t = app->GetNextDocTemplate(p);
            // All documents are asked before one is closed, so a cancel at the last question still
            // leaves every one of them open.
            for (POSITION d = t->GetFirstDocPosition(); d;)
                if (!t->GetNextDoc(d)->SaveModified()) return;
        }
        app->CloseAllDocuments(FALSE);
    }
    DestroyWindow();
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // A minimized frame has no real client area, and a layout now would shrink the view to
    // nothing.
    if (type != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* old) {
    // The frame does not keep the focus for itself while it has an active view with a window, so
    // typing goes to the view.
    if (m_pViewActive && m_pViewActive->m_hWnd) m_pViewActive->SetFocus();
    else CWnd::OnSetFocus(old);
}

void CFrameWnd::OnActivate(UINT state, CWnd* other, BOOL minimized) {
    CWnd::OnActivate(state, other, minimized);
    // The active view is told; it takes the focus back when the frame does.
    if (state != WA_INACTIVE && !minimized && m_pViewActive && m_pViewActive->m_hWnd)
        m_pViewActive->OnActivateView(TRUE, m_pViewActive, m_pViewActive);
}

namespace {
// The children first, then each child's descendants in turn.
HWND descendant(HWND parent, int id, BOOL only_permanent) {
    // Two separate loops make a direct child win over a deeper window with the same id, even when
    // the deeper one sits under an earlier child.
    for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        if (::GetDlgCtrlID(c) == id && (!only_permanent || CWnd::FromHandlePermanent(c))) return c;
    for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        if (HWND found = descendant(c, id, only_permanent)) return found;
    return 0;
}
}  // namespace

CWnd* CFrameWnd::GetDescendantWindow(int id, BOOL only_permanent) const {
    return FromHandle(descendant(m_hWnd, id, only_permanent));
}

CWnd* CFrameWnd::GetMessageBar() { return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE); }

void CFrameWnd::SetMessageText(LPCSTR text) { ::SendMessageA(m_hWnd, WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text)); }
void CFrameWnd::SetMessageText(UINT id) { ::SendMessageA(m_hWnd, WM_SETMESSAGESTRING, id, 0); }

LRESULT CFrameWnd::OnSetMessageString(WPARAM wp, LPARAM lp) {
    if (CWnd* bar = GetMessageBar()) {
        CString text;
        // Text in lp goes before a string id in wp; with both 0 the text stays empty and the bar
        // is cleared.
        if (lp) {
            text = reinterpret_cast<LPCSTR>(lp);
        } else if (wp) {
            // A prompt holds the status-bar text before its first line
            // feed (the tool tip follows it).
            CString full = afx::framework_string(GetResourceModule(), static_cast<UINT>(wp));
            AfxExtractSubString(text, full, 0);
        }
        ::SetWindowTextA(bar->m_hWnd, text);
    }
    UINT last = m_nIDLastMessage;
    // Recorded even when there is no status bar, since OnMenuSelect compares against it. Text
    // passed directly comes with wp 0 and so is recorded as 0.
    m_nIDLastMessage = static_cast<UINT>(wp);
    m_nIDTracking = static_cast<UINT>(wp);
    return last;
}

void CFrameWnd::OnMenuSelect(UINT item, UINT flags, HMENU menu) {
    // The id whose prompt is to be shown, where 0 blanks the bar. For a popup, Windows passes a
    // position in `item` and not a command id, so it must not be looked up as one.
    UINT track;
    if (flags == 0xFFFF && !menu) track = AFX_IDS_IDLEMESSAGE;  // the menu closed
    else if (item == 0 || (flags & (MF_SEPARATOR | MF_POPUP | MF_MENUBREAK | MF_MENUBARBREAK))) track = 0;
    else if (item >= 0xF000 && item < 0xF1F0) track = 0;  // system commands have no prompts here
    else if (item >= AFX_IDM_FIRST_MDICHILD) track = 0;
    else track = item;
    m_nIDTracking = track;
    // Shown at once: the menu loop here has no idle time of its own.
    if (track != m_nIDLastMessage) ::SendMessageA(m_hWnd, WM_SETMESSAGESTRING, track, 0);
}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL system_menu) {
    if (system_menu || !popup) return;
    CCmdUI state;
    state.m_pMenu = popup;
    state.m_nIndexMax = static_cast<UINT>(popup->GetMenuItemCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = popup->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0) continue;  // a separator
        // Windows gives -1 as the id of an item that opens a submenu.
        if (state.m_nID == static_cast<UINT>(-1)) {
            // A popup is asked about through its first item, and is never
            // disabled for want of a handler.
            state.m_pSubMenu = popup->GetSubMenu(static_cast<int>(state.m_nIndex));
            if (!state.m_pSubMenu) continue;
            state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
            // A submenu that starts with a separator or with another popup has no command to ask
            // by, so its item stays as it is.
            if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1)) continue;
            state.DoUpdate(this, FALSE);
        } else {
            state.m_pSubMenu = nullptr;
            // A command nobody handles is greyed when m_bAutoMenuEnable is set. Ids from 0xF000 up
            // are system commands, which Windows carries out itself, so they are not greyed for
            // lacking a handler.
            state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        }
    }
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    // Each bit is a job put off until idle time, so several requests cost one update. The layout
    // comes last because a changed menu can alter the height of the client area.
    if (m_nIdleFlags & idleMenu) OnUpdateFrameMenu(0);
    if (m_nIdleFlags & idleTitle) OnUpdateFrameTitle(TRUE);
    if (m_nIdleFlags & idleLayout) RecalcLayout();
    m_nIdleFlags = 0;
    return 0;
}

void CFrameWnd::OnUpdateFrameMenu(HMENU alternate) {
    HMENU menu = alternate ? alternate : m_hMenuDefault;
    // SetMenu redraws the menu bar, so it is called only when the menu really changes.
    if (menu && ::GetMenu(m_hWnd) != menu) ::SetMenu(m_hWnd, menu);
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* ui) {
    // A bar's window id equals the command id of its menu item, so the id alone finds the bar.
    CWnd* bar = GetDescendantWindow(static_cast<int>(ui->m_nID));
    if (!bar) {
        ui->ContinueRouting();
        return;
    }
    // The bar's own style bit is read and not whether it is on screen, so the check mark is right
    // even while the frame is hidden.
    ui->SetCheck((bar->GetStyle() & WS_VISIBLE) != 0);
}

BOOL CFrameWnd::OnBarCheck(UINT id) {
    CWnd* bar = GetDescendantWindow(static_cast<int>(id));
    // Without such a bar the command stays unhandled and can reach other handlers.
    if (!bar) return FALSE;
    bar->ShowWindow((bar->GetStyle() & WS_VISIBLE) ? SW_HIDE : SW_SHOWNORMAL);
    // The view has to grow into the room of a hidden bar, or make room for one shown again.
    RecalcLayout();
    return TRUE;
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* ui) {
    int key;
    switch (ui->m_nID) {
        case ID_INDICATOR_CAPS: key = 0x14; break;  // VK_CAPITAL
        case ID_INDICATOR_NUM: key = 0x90; break;   // VK_NUMLOCK
        case ID_INDICATOR_SCRL: key = 0x91; break;  // VK_SCROLL
        default: ui->ContinueRouting(); return;
    }
    // The lowest bit of GetKeyState tells whether the key is toggled on; being held down is
    // reported in the high bit.
    ui->Enable((::GetKeyState(key) & 1) != 0);
}

void CFrameWnd::RecalcLayout(BOOL) {
    // Moving the children can ask for another layout before this one is done, and the flag keeps
    // that from recursing.
    if (m_bInRecalcLayout || !m_hWnd) return;
    m_bInRecalcLayout = TRUE;
    CRect room;
    GetClientRect(&room);
    HWND pane = 0;
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        UINT id = static_cast<UINT>(::GetDlgCtrlID(c));
        if (id == AFX_IDW_PANE_FIRST) {
            // Held back until the bars have taken their share, since the view gets what remains.
            pane = c;
            continue;
        }
        if (id < AFX_IDW_CONTROLBAR_FIRST || id > AFX_IDW_CONTROLBAR_LAST || !::IsWindowVisible(c)) continue;
        auto* bar = dynamic_cast<CControlBar*>(FromHandlePermanent(c));
        if (!bar) continue;
        CSize size = bar->CalcFixedLayout(TRUE, TRUE);
        // Each bar is cut from the room left by those before it. In a client area 400 wide and 300
        // high, a top bar of 28 and a bottom bar of 20 leave the view from 28 to 280, a height of
        // 252. A bar aligned to neither edge takes nothing.
        if (bar->GetBarStyle() & CBRS_ALIGN_BOTTOM) {
            ::SetWindowPos(c, 0, room.left, room.bottom - size.cy, room.Width(), size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
            room.bottom -= size.cy;
        } else if (bar->GetBarStyle() & CBRS_ALIGN_TOP) {
            ::SetWindowPos(c, 0, room.left, room.top, room.Width(), size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
            room.top += size.cy;
        }
    }
    if (pane) {
        // Bars taller than the client area would give the view a negative height; it gets 0
        // instead.
        if (room.bottom < room.top) room.bottom = room.top;
        ::SetWindowPos(pane, 0, room.left, room.top, room.Width(), room.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::ActivateFrame(int show_command) {
    // The value -1 asks for the least change: a hidden frame is shown, a minimized one restored,
    // and any other left as it is.
    if (show_command == -1) {
        if (!IsWindowVisible()) show_command = SW_SHOWNORMAL;
        else if (IsIconic()) show_command = SW_RESTORE;
    }
    if (show_command != -1) {
        ShowWindow(show_command);
        // A child frame is not raised here, nor is one hidden, minimized or shown in a way that
        // should not activate it.
        if (!(GetStyle() & WS_CHILD) && show_command != SW_HIDE && show_command != SW_MINIMIZE &&
            show_command != SW_SHOWMINNOACTIVE && show_command != SW_SHOWNA && show_command != SW_SHOWNOACTIVATE)
            ::BringWindowToTop(m_hWnd);
    }
}

void CFrameWnd::InitialUpdateFrame(CDocument* doc, BOOL make_visible) {
    CView* view = nullptr;
    if (!GetActiveView()) {
        view = dynamic_cast<CView*>(GetDescendantWindow(static_cast<int>(AFX_IDW_PANE_FIRST), TRUE));
        // Set without notice because the view has not had its first update yet; it is told below,
        // once the frame has been shown.
        if (view) SetActiveView(view, FALSE);
    }
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    if (make_visible) {
        ActivateFrame();
        if (view) view->OnActivateView(TRUE, view, view);
    }
    // This reaches only frames that hold a view of the document, so the frame's own title is set
    // separately afterwards.
    if (doc) doc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
    CView* old = m_pViewActive;
    if (view == old) return;
    // While the old view is told, no view counts as active, so code it runs does not find a view
    // on its way out. The new one is recorded before it is told, so it already finds itself
    // active.
    m_pViewActive = nullptr;
    if (notify && old && old->m_hWnd) old->OnActivateView(FALSE, view, old);
    m_pViewActive = view;
    if (notify && view && view->m_hWnd) view->OnActivateView(TRUE, view, old);
}

CDocument* CFrameWnd::GetActiveDocument() {
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AfxCmdHandlerInfo* info) {
    // The active view is asked first, then the frame, then the application, and the first to
    // handle the command ends the search. A view can thus answer a command differently from the
    // rest of the program.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(id, code, extra, info)) return TRUE;
    if (CWnd::OnCmdMsg(id, code, extra, info)) return TRUE;
    CWinApp* app = afx::current_app();
    return app && app->OnCmdMsg(id, code, extra, info);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
    // The command goes to this frame even when the key was typed in a child window, and from there
    // it takes the usual route.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_hAccelTable &&
        ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, msg))
        return TRUE;
    return FALSE;
}

void CFrameWnd::OnUpdateFrameTitle(BOOL add_to_title) {
    // A frame without this style keeps the title it was created with.
    if (!(GetStyle() & FWS_ADDTOTITLE)) return;
    CDocument* doc = GetActiveDocument();
    if (add_to_title && doc) UpdateFrameTitleForDocument(doc->GetTitle());
    else UpdateFrameTitleForDocument(nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCSTR doc_name) {
    CString text = m_strTitle;
    if (doc_name) {
        text += " - ";
        text += doc_name;
        // With the title Mail, the document ARP1 and window number 2 the text becomes "Mail -
        // ARP1:2"; number 0 stands for a sole frame and adds nothing.
        if (m_nWindow > 0) {
            char number[16];
            std::snprintf(number, sizeof number, ":%d", m_nWindow);
            text += number;
        }
    }
    CString old;
    GetWindowText(old);
    // An unchanged title is not set again, which spares the caption a redraw on repeated updates.
    if (old != text) SetWindowText(text);
}
