// CDialog: a dialog from a template of the module that defines the dialog's
// class. DoModal runs it modally over its parent's top-level window (the
// application's main window when it has none) and answers what EndDialog
// was given, -1 when the dialog could not be made. OnInitDialog fills the
// controls from the members (UpdateData(FALSE)); OK reads and checks them
// back (UpdateData(TRUE)) and ends with IDOK only when that passes, so a
// failed check keeps the dialog open with the focus on the control at
// fault; Cancel ends with IDCANCEL and reads nothing. Dialogs of an
// application that set SetDialogBkColor paint in those colours.
#pragma once

#include "afx_wnd.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    explicit CDialog(UINT template_id, CWnd* parent = nullptr);
    explicit CDialog(LPCSTR template_name, CWnd* parent = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    // A modeless dialog: made now, shown when its template says visible.
    BOOL Create(UINT template_id, CWnd* parent = nullptr);
    BOOL Create(LPCSTR template_name, CWnd* parent = nullptr);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // Ends a modal dialog; DoModal answers `result`, whatever it is.
    void EndDialog(INT_PTR result);

    // The focus to a control, as the dialog manager moves it (an edit's
    // text selected, the default button following).
    void GotoDlgCtrl(CWnd* control);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT rect) const { ::MapDialogRect(m_hWnd, rect); }

    BOOL PreTranslateMessage(MSG* msg) override;

    CWnd* m_pParentWnd;
    UINT m_nIDHelp = 0;

protected:
    CDialog();
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
    DECLARE_MESSAGE_MAP()

    LPCSTR m_lpszTemplateName = nullptr;
    UINT m_nIDTemplate = 0;

private:
    HWND owner_window() const;
};

// The dialog procedure of the framework's dialogs: WM_INITDIALOG reaches
// the dialog's OnInitDialog; everything else the object has seen already.
BOOL CALLBACK AfxDlgProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp);
