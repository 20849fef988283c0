// Control bars: the frame's tool bar and status bar. A bar is a child of
// its frame with an id in AFX_IDW_CONTROLBAR_FIRST..LAST, laid along the
// frame's top (CBRS_TOP) or bottom (CBRS_BOTTOM) by the frame's
// RecalcLayout; at idle time it asks its frame's command route about each
// of its items (CCmdUI), so that its buttons and indicators follow the
// commands' state.
#pragma once

#include "afx_frame.h"
#include "afx_gdi.h"

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    // The bar's height (or width) for the room it is laid out in.
    virtual CSize CalcFixedLayout(BOOL stretch, BOOL horizontal);
    virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disable_if_no_handler) = 0;
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD style) { m_dwStyle = style; }
    int GetCount() const { return m_nCount; }

protected:
    CControlBar() = default;
    // Creates the bar's window: `style`'s CBRS_ bits stay with the bar.
    BOOL CreateBar(CWnd* parent, DWORD style, UINT id);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;
    // Fills the bar's background and its border lines.
    void DrawBorders(CDC* dc, CRect& rect);

    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wp, LPARAM lp);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

    DWORD m_dwStyle = 0;
    int m_nCount = 0;
    int m_cyTopBorder = 2;
    int m_cyBottomBorder = 2;
    int m_cxLeftBorder = 6;
};

// Tool-bar button styles and states.
constexpr UINT TBBS_BUTTON = 0x0000;
constexpr UINT TBBS_SEPARATOR = 0x0001;
constexpr UINT TBBS_CHECKBOX = 0x0002;
constexpr UINT TBBS_PRESSED = 0x0100;      // shown pushed while the mouse holds it
constexpr UINT TBBS_DISABLED = 0x0400;
constexpr UINT TBBS_CHECKED = 0x0800;
constexpr UINT TBBS_INDETERMINATE = 0x1000;

// A row of bitmap buttons, each sending its command to the frame when
// clicked (pressed and released over it); separators leave gaps.
class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    virtual BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
    // Sizes of a button and of its image (24 x 22 and 16 x 15 unless set).
    void SetSizes(SIZE button, SIZE image);
    void SetHeight(int cy);
    // The images, side by side in one bitmap of the caller's module.
    BOOL LoadBitmap(UINT id);
    BOOL LoadBitmap(LPCSTR name);
    // The buttons: ID_SEPARATOR makes a gap; the others take the images in
    // order. Null ids give that many empty buttons to set one by one.
    BOOL SetButtons(const UINT* ids, int count);

    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    virtual void GetItemRect(int index, LPRECT rect) const;
    UINT GetButtonStyle(int index) const;
    void SetButtonStyle(int index, UINT style);
    void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
    void SetButtonInfo(int index, UINT id, UINT style, int image);

    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disable_if_no_handler) override;

protected:
    // The button under `point` (client coordinates), or -1.
    virtual int HitTest(CPoint point);
    void InvalidateButton(int index);
    virtual void DrawButton(CDC* dc, int index, const CRect& rect);

    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnSysColorChange();
    DECLARE_MESSAGE_MAP()

    struct Button {
        UINT id;
        UINT style;
        int image;
    };
    Button* m_pButtons = nullptr;
    CSize m_sizeButton{24, 22};
    CSize m_sizeImage{16, 15};
    int m_cxSeparator = 8;
    HBITMAP m_hbmImages = 0;
    int m_iButtonCapture = -1;  // the button the mouse went down on
};

// Status-bar pane styles.
constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_POPOUT = 0x0200;
constexpr UINT SBPS_DISABLED = 0x0400;  // the indicator's text is not shown
constexpr UINT SBPS_STRETCH = 0x0800;   // the pane takes the room the others leave

// A row of panes along the frame's bottom: the first (ID_SEPARATOR) shows
// the frame's messages and is the bar's window text; the others are
// indicators, each as wide as its string and showing it while its command
// is enabled (CAP, NUM and SCRL while those keys are toggled on).
class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar();
    ~CStatusBar() override;

    virtual BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                        UINT id = AFX_IDW_STATUS_BAR);
    BOOL SetIndicators(const UINT* ids, int count);

    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    void GetItemRect(int index, LPRECT rect) const;
    void GetPaneText(int index, CString& text) const;
    BOOL SetPaneText(int index, LPCSTR text, BOOL update = TRUE);
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    UINT GetPaneStyle(int index) const;
    void SetPaneStyle(int index, UINT style);

    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disable_if_no_handler) override;

protected:
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnSetText(WPARAM wp, LPARAM lp);
    DECLARE_MESSAGE_MAP()

    struct Pane {
        UINT id;
        UINT style;
        int width;  // of its text room, without the borders
        CString text;
    };
    Pane* m_pPanes = nullptr;
    int m_cyHeight = 0;
};
