/*
 * Fills the Windows structures for the file and colour dialogs in the constructors, runs the
 * dialog in DoModal, and leaves the answer where the getters read it: in the structure or in the
 * buffers it points to. Those pointers lead to the object's own members, so the object must live
 * as long as the structure is used. The owner window is looked up at each DoModal, not at
 * construction.
 */
#include "afx_common_dialogs.h"

#include "afx_app.h"
#include "afx_module.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CFileDialog, CWnd)
IMPLEMENT_DYNAMIC(CColorDialog, CWnd)

namespace {
// The top-level window a common dialog is modal over.
HWND owner_of(CWnd* parent) {
    HWND owner = parent ? parent->m_hWnd : 0;
    // A parent without a window counts as none. If the main window is missing too, the result is 0
    // and the dialog has no owner.
    if (!owner) {
        CWinApp* app = afx::current_app();
        if (app && app->m_pMainWnd) owner = app->m_pMainWnd->m_hWnd;
    }
    while (owner && (::GetWindowLongA(owner, GWL_STYLE) & WS_CHILD)) owner = ::GetParent(owner);
    return owner;
}
}  // namespace

CFileDialog::CFileDialog(BOOL open, LPCSTR default_ext, LPCSTR file_name, DWORD flags, LPCSTR filter,
                         CWnd* parent)
    : m_bOpenFileDialog(open), m_pParentWnd(parent) {
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
    m_ofn.Flags = flags;
    if (default_ext) {
        m_strDefExt = default_ext;
        m_ofn.lpstrDefExt = m_strDefExt;
    }
    if (file_name) {
        // At most 259 characters are copied; strncpy writes no NUL when it cuts a name, hence the
        // next line.
        std::strncpy(m_szFileName, file_name, sizeof m_szFileName - 1);
        m_szFileName[sizeof m_szFileName - 1] = 0;
    }
    if (filter) {
        // The dialog takes its pairs ended by NULs.
        m_strFilter = filter;
        int n = m_strFilter.GetLength();
        LPSTR p = m_strFilter.GetBuffer(n);
        for (int i = 0; i < n; ++i)
            if (p[i] == '|') p[i] = 0;
        // The length must be given, since the text now holds NULs and would otherwise be measured
        // up to the first. "A|*.a||" keeps its 7 characters and ends with two NULs.
        m_strFilter.ReleaseBuffer(n);
        m_ofn.lpstrFilter = m_strFilter;
    }
}

INT_PTR CFileDialog::DoModal() {
    m_ofn.hwndOwner = owner_of(m_pParentWnd);
    BOOL chosen = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    return chosen ? IDOK : IDCANCEL;
}

CString CFileDialog::GetFileExt() const {
    CString title(m_szFileTitle);
    // The last dot counts, so "a.b.txt" gives "txt"; a name ending in a dot gives an empty
    // extension.
    int dot = title.ReverseFind('.');
    return dot < 0 ? CString() : title.Mid(dot + 1);
}

COLORREF CColorDialog::clrSavedCustom[16] = {
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) : m_pParentWnd(parent) {
    m_cc.lStructSize = sizeof m_cc;
    m_cc.lpCustColors = clrSavedCustom;
    m_cc.Flags = flags;
    SetCurrentColor(initial);
}

void CColorDialog::SetCurrentColor(COLORREF colour) {
    m_cc.rgbResult = colour;
    // Zero is black, where the dialog starts anyway without the flag. A flag set earlier stays
    // when the colour later becomes black.
    if (colour != 0) m_cc.Flags |= CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal() {
    m_cc.hwndOwner = owner_of(m_pParentWnd);
    return ::ChooseColorA(&m_cc) ? IDOK : IDCANCEL;
}
