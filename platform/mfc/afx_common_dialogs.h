// The common dialogs as framework objects: the file open and save dialog
// and the colour dialog, run modally over the parent's top-level window
// (the application's main window when none is given). DoModal answers IDOK
// when the user chose, IDCANCEL otherwise.
#pragma once

#include "afx_string.h"
#include "afx_wnd.h"
#include "commdlg.h"

class CFileDialog : public CWnd {
    DECLARE_DYNAMIC(CFileDialog)
public:
    // `filter` holds description and pattern pairs, each ended by '|', the
    // list by a second one: "All Files(*.*)|*.*|Text Files(*.txt)|*.txt||".
    explicit CFileDialog(BOOL open, LPCSTR default_ext = nullptr, LPCSTR file_name = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                         CWnd* parent = nullptr);
    virtual INT_PTR DoModal();

    CString GetPathName() const { return CString(m_szFileName); }
    // The name and extension ("NOTE.TXT"), as Windows calls a file's title.
    CString GetFileName() const { return CString(m_szFileTitle); }
    CString GetFileTitle() const { return CString(m_szFileTitle); }
    // The extension without its dot; empty when the name has none.
    CString GetFileExt() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }

    OPENFILENAMEA m_ofn{};

protected:
    BOOL m_bOpenFileDialog;
    CWnd* m_pParentWnd;
    char m_szFileName[260] = {0};
    char m_szFileTitle[64] = {0};
    CString m_strFilter;
    CString m_strDefExt;
};

class CColorDialog : public CWnd {
    DECLARE_DYNAMIC(CColorDialog)
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    virtual INT_PTR DoModal();
    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF colour);

    CHOOSECOLORA m_cc{};
    // The sixteen custom colours, kept from one dialog to the next.
    static COLORREF clrSavedCustom[16];

protected:
    CWnd* m_pParentWnd;
};
