/*
 * Makes the standard controls' windows and holds the members that take more than one message or a
 * buffer of their own. Each Create hands its window class name to CWnd::Create; those without a
 * text parameter pass nullptr and start without text. Owner drawing for list and combo boxes
 * shares one path: OnChildNotify tests the window's style, owner_notify turns the message into a
 * call of DrawItem, MeasureItem, CompareItem or DeleteItem, and the versions here do nothing until
 * a derived class overrides them.
 */
#include "afx_controls.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("STATIC", text, style, rect, parent, id);
}

BOOL CButton::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("BUTTON", text, style, rect, parent, id);
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("EDIT", nullptr, style, rect, parent, id);
}

// The offsets come back through the two pointers at full width, then are packed as start in the
// low word and end in the high word. Each keeps 16 bits, so an offset of 70000 comes out as 4464;
// the overload with two ints keeps it whole.
DWORD CEdit::GetSel() const {
    DWORD start = 0, end = 0;
    afx::send(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end)));
}

void CEdit::GetSel(int& start, int& end) const {
    DWORD s = 0, e = 0;
    afx::send(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}

void CEdit::SetSel(int start, int end, BOOL no_scroll) {
    afx::send(m_hWnd, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
    if (!no_scroll) afx::send(m_hWnd, EM_SCROLLCARET, 0, 0);
}

int CEdit::GetLine(int index, LPSTR buffer, int max_length) const {
    // The room is written into the buffer as a two-byte WORD, so a smaller buffer is refused
    // before that write. The result is the number of characters copied.
    if (max_length < 2) return 0;
    // EM_GETLINE reads the room from the buffer's first word.
    *reinterpret_cast<WORD*>(buffer) = static_cast<WORD>(max_length);
    return static_cast<int>(afx::send(m_hWnd, EM_GETLINE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("LISTBOX", nullptr, style, rect, parent, id);
}

void CListBox::GetText(int index, CString& text) const {
    int n = GetTextLen(index);
    // A bad index gives LB_ERR (-1), which must not reach GetBuffer as a length; the caller gets
    // an empty string.
    if (n < 0) {
        text.Empty();
        return;
    }
    GetText(index, text.GetBuffer(n));
    text.ReleaseBuffer();
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// Equal for every pair: a sorted owner-drawn box has no order of its own until a derived class
// overrides this.
int CListBox::CompareItem(COMPAREITEMSTRUCT*) { return 0; }
void CListBox::DeleteItem(DELETEITEMSTRUCT*) {}

namespace {
// Owner-drawn list and combo boxes: what their parent was told about them
// goes to their own object, when it draws them.
template <class Box>
BOOL owner_notify(Box* box, UINT message, LPARAM lp, LRESULT* result, bool owner_drawn) {
    // FALSE reports the message as not handled and leaves *result untouched.
    if (!owner_drawn) return FALSE;
    switch (message) {
        case WM_DRAWITEM: box->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lp)); *result = TRUE; return TRUE;
        case WM_MEASUREITEM: box->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lp)); *result = TRUE; return TRUE;
        // Here *result carries the comparison itself, where the other three just report TRUE.
        case WM_COMPAREITEM: *result = box->CompareItem(reinterpret_cast<COMPAREITEMSTRUCT*>(lp)); return TRUE;
        case WM_DELETEITEM: box->DeleteItem(reinterpret_cast<DELETEITEMSTRUCT*>(lp)); *result = TRUE; return TRUE;
        default: return FALSE;
    }
}
}  // namespace

BOOL CListBox::OnChildNotify(UINT message, WPARAM, LPARAM lp, LRESULT* result) {
    return owner_notify(this, message, lp, result, (GetStyle() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0);
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("COMBOBOX", nullptr, style, rect, parent, id);
}

void CComboBox::GetLBText(int index, CString& text) const {
    int n = GetLBTextLen(index);
    // As in the list box, CB_ERR for a bad index ends in an empty string.
    if (n < 0) {
        text.Empty();
        return;
    }
    GetLBText(index, text.GetBuffer(n));
    text.ReleaseBuffer();
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CComboBox::CompareItem(COMPAREITEMSTRUCT*) { return 0; }
void CComboBox::DeleteItem(DELETEITEMSTRUCT*) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM, LPARAM lp, LRESULT* result) {
    return owner_notify(this, message, lp, result, (GetStyle() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0);
}

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("SCROLLBAR", nullptr, style, rect, parent, id);
}
