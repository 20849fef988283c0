// MDI frames: CMDIFrameWnd, the main window whose client area is an MDI
// client holding document frames, and CMDIChildWnd, such a document frame.
// The MDI frame routes commands to its active child first (which offers
// them to its view, document and template), answers the Window menu's
// Cascade, Tile and Arrange Icons (disabled with no child), and shows the
// active child's menu (its template's, else its own default) and document
// name. Children are made hidden and shown, activated, by their first
// InitialUpdateFrame.
#pragma once

#include "afx_frame.h"
#include "mdi.h"

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd();

    BOOL LoadFrame(UINT resource_id, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr) override;
    // The MDI client, with `window_menu` (null: none) as its Window menu.
    virtual BOOL CreateClient(LPCREATESTRUCT cs, CMenu* window_menu);
    // The popup of `menu_bar` that holds the Window commands, else null.
    HMENU GetWindowMenuPopup(HMENU menu_bar);

    void MDIActivate(CWnd* child);
    CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
    void MDIIconArrange();
    void MDIMaximize(CWnd* child);
    void MDINext();
    void MDIRestore(CWnd* child);
    CMenu* MDISetMenu(CMenu* frame_menu, CMenu* window_menu);
    void MDITile();
    void MDITile(int how);
    void MDICascade();

    CFrameWnd* GetActiveFrame() override;
    CDocument* GetActiveDocument() override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AfxCmdHandlerInfo* info) override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    void OnUpdateFrameTitle(BOOL add_to_title) override;
    void OnUpdateFrameMenu(HMENU alternate) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    HWND m_hWndMDIClient = 0;

protected:
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
    afx_msg void OnWindowArrange();
    afx_msg void OnWindowCascade();
    afx_msg void OnWindowTileHorz();
    afx_msg void OnWindowTileVert();
    afx_msg void OnWindowNew();
    afx_msg void OnUpdateMDIWindowCmd(CCmdUI* ui);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wp, LPARAM lp);
    DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd();

    // Made through the MDI frame's client (`parent`: the application's
    // main window when null), hidden unless `style` says WS_VISIBLE.
    virtual BOOL Create(LPCSTR class_name, LPCSTR title, DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CMDIFrameWnd* parent = nullptr,
                        CCreateContext* context = nullptr);
    BOOL LoadFrame(UINT resource_id, DWORD style = WS_CHILD | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
    BOOL DestroyWindow() override;
    void ActivateFrame(int show_command = -1) override;

    CMDIFrameWnd* GetMDIFrame() const;
    void MDIDestroy();
    void MDIActivate();
    void MDIMaximize();
    void MDIRestore();

    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    void OnUpdateFrameTitle(BOOL add_to_title) override;
    virtual void OnUpdateFrameMenu(BOOL activate, CWnd* activate_wnd, HMENU alternate);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    HMENU m_hMenuShared = 0;  // the template's menu, shown while this child is active

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnMDIActivate(BOOL activate, CWnd* activate_wnd, CWnd* deactivate_wnd);
    DECLARE_MESSAGE_MAP()
};
