// CFormView: a view made of a dialog template's controls (a child
// template of the module that defines the view's class). It joins its
// document like any view, fills its controls from its members at the
// first update (UpdateData(FALSE)), moves the focus between its controls
// with the dialog manager's keys, and gives the focus back to the control
// that had it when its frame is active again.
#pragma once

#include "afx_view.h"

class CFormView : public CView {
    DECLARE_DYNAMIC(CFormView)
public:
    BOOL Create(LPCSTR class_name, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                CCreateContext* context = nullptr) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    void OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view) override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    explicit CFormView(UINT template_id);
    explicit CFormView(LPCSTR template_name);
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
    DECLARE_MESSAGE_MAP()

    LPCSTR m_lpszTemplateName;
    CCreateContext* m_pCreateContext = nullptr;
    HWND m_hWndFocus = 0;  // the control that had the focus last

private:
    BOOL SaveFocusControl();
};
