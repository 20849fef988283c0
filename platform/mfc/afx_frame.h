// CFrameWnd: a frame window with its menu, accelerators, control bars and
// views. LoadFrame builds one from a resource id: the first line of that
// string is the frame's title, and the menu, accelerators and icon of that
// id are its own. The frame lays its control bars along its top and bottom
// and gives the rest of its client area to its view (or the MDI client);
// it routes commands to its active view first, then takes them itself,
// then hands them to the application; it answers the tool-bar and
// status-bar commands, shows a menu item's prompt in its status bar while
// the item is selected and "Ready" after, keeps the key indicators, and
// with FWS_ADDTOTITLE puts the active document's name into its title.
#pragma once

#include "afx_ids.h"
#include "afx_wnd.h"

class CDocument;
class CDocTemplate;
class CView;
class CControlBar;

// What a frame is made with: the view class it creates, the document the
// view shows, the template that made them.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

// Control-bar styles (kept by the bar, not given to its window).
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr DWORD CBRS_NOALIGN = 0x0000;
constexpr DWORD CBRS_ALL = 0xFF00;

// The ids of a frame's control bars.
constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800;
constexpr UINT AFX_IDW_CONTROLBAR_LAST = 0xE8FF;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const CRect rectDefault;  // the window system's default place

    BOOL Create(LPCSTR class_name, LPCSTR title, DWORD style = WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                CWnd* parent = nullptr, LPCSTR menu_name = nullptr, DWORD ex_style = 0,
                CCreateContext* context = nullptr);
    // Made hidden unless `style` has WS_VISIBLE. On failure the frame has
    // deleted itself (PostNcDestroy).
    virtual BOOL LoadFrame(UINT resource_id, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* parent = nullptr, CCreateContext* context = nullptr);

    virtual void ActivateFrame(int show_command = -1);
    void InitialUpdateFrame(CDocument* doc, BOOL make_visible);
    virtual void RecalcLayout(BOOL notify = TRUE);
    virtual void OnUpdateFrameTitle(BOOL add_to_title);
    // The frame's title as LoadFrame read it (its document name follows).
    CString m_strTitle;
    CString GetTitle() const { return m_strTitle; }
    void SetTitle(LPCSTR title) { m_strTitle = title; }

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* view, BOOL notify = TRUE);
    virtual CDocument* GetActiveDocument();
    // The frame that has the user's attention: itself, or for an MDI frame
    // its active child.
    virtual CFrameWnd* GetActiveFrame() { return this; }
    virtual BOOL IsFrameWnd() const { return TRUE; }

    // The status bar, where messages go.
    virtual CWnd* GetMessageBar();
    void SetMessageText(LPCSTR text);
    void SetMessageText(UINT id);
    // A descendant with the control id, or null.
    CWnd* GetDescendantWindow(int id, BOOL only_permanent = FALSE) const;
    CView* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);
    void DelayUpdateFrameTitle() { m_nIdleFlags |= idleTitle; }
    void DelayRecalcLayout() { m_nIdleFlags |= idleLayout; }

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AfxCmdHandlerInfo* info) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;

    HMENU m_hMenuDefault = 0;
    HACCEL m_hAccelTable = 0;
    BOOL m_bAutoMenuEnable = TRUE;  // commands without handlers show disabled
    UINT m_nIDHelp = 0;
    int m_nWindow = -1;  // the frame's number among its document's frames (0: the only one)

protected:
    virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
    int OnCreateHelper(LPCREATESTRUCT cs, CCreateContext* context);
    // A class of the framework's with the resource's icon, or null.
    LPCSTR GetIconWndClass(DWORD style, UINT resource_id);
    void LoadAccelTable(LPCSTR name);
    void UpdateFrameTitleForDocument(LPCSTR doc_name);
    virtual void OnUpdateFrameMenu(HMENU alternate);

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg void OnInitMenuPopup(CMenu* popup, UINT index, BOOL system_menu);
    afx_msg void OnMenuSelect(UINT item, UINT flags, HMENU menu);
    afx_msg LRESULT OnSetMessageString(WPARAM wp, LPARAM lp);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wp, LPARAM lp);
    afx_msg void OnUpdateControlBarMenu(CCmdUI* ui);
    // Shows or hides the bar whose id the command has; FALSE when this
    // frame has no such bar, so that the command goes on along the route.
    afx_msg BOOL OnBarCheck(UINT id);
    afx_msg void OnUpdateKeyIndicator(CCmdUI* ui);
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    DECLARE_MESSAGE_MAP()

    enum { idleMenu = 1, idleTitle = 2, idleLayout = 4 };
    UINT m_nIdleFlags = 0;
    CView* m_pViewActive = nullptr;
    UINT m_nIDTracking = 0;
    UINT m_nIDLastMessage = 0;
    BOOL m_bInRecalcLayout = FALSE;

    friend class CView;
    friend class CDocument;
};
