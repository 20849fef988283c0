// The standard controls as framework objects: each wraps a control made
// by Create or one of a dialog's, attached with Attach (the object then
// only speaks to it), SubclassDlgItem or DDX_Control (its messages then
// come to the object first, so that a derived class may answer some, as
// the mail dialogs' recipient edits answer WM_CHAR). The members send the
// controls' messages (controls.h); owner-drawn list and combo boxes reach
// their object's DrawItem, MeasureItem, CompareItem and DeleteItem.
#pragma once

#include "afx_wnd.h"
#include "controls.h"

// Static text, frames and icons. The object adds no state to CWnd's: what the members return is
// read from the window itself.
class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    // 0xFFFF is -1 as a 16-bit id, the customary one for a static that no code looks up. Give a
    // real id to one that must be found with GetDlgItem.
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    // Returns the icon shown before. Neither icon is destroyed here, so freeing them stays with
    // the caller.
    HICON SetIcon(HICON icon) { return static_cast<HICON>(afx::send(m_hWnd, STM_SETICON, icon, 0)); }
    HICON GetIcon() const { return static_cast<HICON>(afx::send(m_hWnd, STM_GETICON, 0, 0)); }
};

// Push buttons, check boxes, radio buttons and group boxes are one window class, told apart by the
// style's low bits.
class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // 0 unchecked, 1 checked, 2 indeterminate (three-state buttons).
    int GetCheck() const { return static_cast<int>(afx::send(m_hWnd, BM_GETCHECK, 0, 0)); }
    void SetCheck(int check) { afx::send(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(check), 0); }
    // More than GetCheck: the check state in the low two bits, plus bits for pushed and focused. A
    // checked box with the focus gives 0x0009 (1 + 8).
    UINT GetState() const { return static_cast<UINT>(afx::send(m_hWnd, BM_GETSTATE, 0, 0)); }
    // Changes just the pushed look; the check state stays, and the parent gets no click.
    void SetState(BOOL highlight) { afx::send(m_hWnd, BM_SETSTATE, static_cast<WPARAM>(highlight), 0); }
    // The button's type sits in the low byte; the mask drops the window styles above it. A style
    // of 0x50010003 gives 3, BS_AUTOCHECKBOX.
    UINT GetButtonStyle() const { return static_cast<UINT>(GetStyle() & 0xFF); }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { afx::send(m_hWnd, BM_SETSTYLE, style, redraw); }
};

// Single- and multi-line edits. Offsets count characters from the start of the whole text, lines
// count from 0, and several members take one where a caller may expect the other.
class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL CanUndo() const { return static_cast<BOOL>(afx::send(m_hWnd, EM_CANUNDO, 0, 0)); }
    BOOL Undo() { return static_cast<BOOL>(afx::send(m_hWnd, EM_UNDO, 0, 0)); }
    void EmptyUndoBuffer() { afx::send(m_hWnd, EM_EMPTYUNDOBUFFER, 0, 0); }
    int GetLineCount() const { return static_cast<int>(afx::send(m_hWnd, EM_GETLINECOUNT, 0, 0)); }
    // The flag is set by the user's edits and cleared when the text is set as a whole, so code
    // that fills the edit need not reset it.
    BOOL GetModify() const { return static_cast<BOOL>(afx::send(m_hWnd, EM_GETMODIFY, 0, 0)); }
    void SetModify(BOOL modified = TRUE) { afx::send(m_hWnd, EM_SETMODIFY, static_cast<WPARAM>(modified), 0); }
    // The selection's start and end (character offsets).
    DWORD GetSel() const;
    // Both offsets at full width; with no selection they are equal and give the caret's place.
    void GetSel(int& start, int& end) const;
    // (0, -1) selects the whole text, and a start of -1 drops the selection. Unless `no_scroll`,
    // the caret is then scrolled into view.
    void SetSel(int start, int end, BOOL no_scroll = FALSE);
    // Takes what the packed GetSel returns: MAKELONG(3, 7) selects 3 to 7. A high word of 0xFFFF
    // is turned back into -1, since as 65535 it would be an ordinary offset instead of "to the
    // end".
    void SetSel(DWORD selection, BOOL no_scroll = FALSE) {
        SetSel(LOWORD(selection), HIWORD(selection) == 0xFFFF ? -1 : HIWORD(selection), no_scroll);
    }
    // Without a selection the text goes in at the caret. The 0 in wParam means that the
    // replacement can't be undone.
    void ReplaceSel(LPCSTR text) { afx::send(m_hWnd, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text)); }
    // Line `index`'s text into `buffer` (its first word the room), without a NUL.
    int GetLine(int index, LPSTR buffer, int max_length) const;
    // The offset of a line's first character, -1 if there is no such line; `line` -1 stands for
    // the caret's line.
    int LineIndex(int line = -1) const { return static_cast<int>(afx::send(m_hWnd, EM_LINEINDEX, static_cast<WPARAM>(line), 0)); }
    int LineLength(int index = -1) const {
        return static_cast<int>(afx::send(m_hWnd, EM_LINELENGTH, static_cast<WPARAM>(index), 0));
    }
    // The way back from LineIndex: the line that holds the character at `index`, or for -1 the
    // line where the selection starts.
    int LineFromChar(int index = -1) const {
        return static_cast<int>(afx::send(m_hWnd, EM_LINEFROMCHAR, static_cast<WPARAM>(index), 0));
    }
    // The message wants the columns in wParam and the lines in lParam, the reverse of the
    // parameters' order here.
    void LineScroll(int lines, int chars = 0) {
        afx::send(m_hWnd, EM_LINESCROLL, static_cast<WPARAM>(chars), static_cast<LPARAM>(lines));
    }
    int GetFirstVisibleLine() const { return static_cast<int>(afx::send(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0)); }
    // Limits what the user can enter, not what SetWindowText puts in. 0 asks for the largest limit
    // the control has.
    void LimitText(int chars = 0) { afx::send(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(chars), 0); }
    // Decides whether the text read back holds the marks (CR CR LF) of lines broken by word wrap;
    // the display doesn't change.
    BOOL FmtLines(BOOL add_eol) { return static_cast<BOOL>(afx::send(m_hWnd, EM_FMTLINES, static_cast<WPARAM>(add_eol), 0)); }
    BOOL SetReadOnly(BOOL read_only = TRUE) {
        return static_cast<BOOL>(afx::send(m_hWnd, EM_SETREADONLY, static_cast<WPARAM>(read_only), 0));
    }
    // The cast to BYTE keeps a character above 127 from being sign-extended: 0xB7 is sent as 0xB7,
    // not as a huge value. 0 shows the text as typed.
    void SetPasswordChar(char c) { afx::send(m_hWnd, EM_SETPASSWORDCHAR, static_cast<BYTE>(c), 0); }
    // Stops are in dialog units, not pixels. A count of 0 restores the default stops, and a count
    // of 1 repeats that one distance.
    BOOL SetTabStops(int count, const int* stops) {
        return static_cast<BOOL>(afx::send(m_hWnd, EM_SETTABSTOPS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(stops)));
    }
    void Clear() { afx::send(m_hWnd, WM_CLEAR, 0, 0); }
    void Copy() { afx::send(m_hWnd, WM_COPY, 0, 0); }
    void Cut() { afx::send(m_hWnd, WM_CUT, 0, 0); }
    void Paste() { afx::send(m_hWnd, WM_PASTE, 0, 0); }
};

// Single- and multiple-selection lists. Indices count from 0, and the members that return an int
// pass on LB_ERR (-1) for a bad index or a message that doesn't suit the box's style, so test for
// a negative result before using it.
class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCount() const { return static_cast<int>(afx::send(m_hWnd, LB_GETCOUNT, 0, 0)); }
    // For single-selection boxes, -1 when nothing is selected; a multiple-selection box is read
    // with GetSelCount and GetSelItems.
    int GetCurSel() const { return static_cast<int>(afx::send(m_hWnd, LB_GETCURSEL, 0, 0)); }
    // -1 clears the selection, and LB_ERR comes back even though that worked.
    int SetCurSel(int index) { return static_cast<int>(afx::send(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0)); }
    int GetSel(int index) const { return static_cast<int>(afx::send(m_hWnd, LB_GETSEL, static_cast<WPARAM>(index), 0)); }
    // index -1: every item.
    int SetSel(int index, BOOL select = TRUE) {
        return static_cast<int>(afx::send(m_hWnd, LB_SETSEL, static_cast<WPARAM>(select), static_cast<LPARAM>(index)));
    }
    int GetSelCount() const { return static_cast<int>(afx::send(m_hWnd, LB_GETSELCOUNT, 0, 0)); }
    // `items` must have room for `max_items` ints; the result is how many were filled in.
    int GetSelItems(int max_items, int* items) const {
        return static_cast<int>(afx::send(m_hWnd, LB_GETSELITEMS, static_cast<WPARAM>(max_items), reinterpret_cast<LPARAM>(items)));
    }
    int GetTopIndex() const { return static_cast<int>(afx::send(m_hWnd, LB_GETTOPINDEX, 0, 0)); }
    int SetTopIndex(int index) { return static_cast<int>(afx::send(m_hWnd, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0)); }
    int GetCaretIndex() const { return static_cast<int>(afx::send(m_hWnd, LB_GETCARETINDEX, 0, 0)); }
    int SetCaretIndex(int index, BOOL scroll = TRUE) {
        return static_cast<int>(afx::send(m_hWnd, LB_SETCARETINDEX, static_cast<WPARAM>(index), scroll));
    }
    // An error arrives as 0xFFFFFFFF and can't be told from an item whose data is that value.
    DWORD GetItemData(int index) const {
        return static_cast<DWORD>(afx::send(m_hWnd, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    }
    int SetItemData(int index, DWORD data) {
        return static_cast<int>(afx::send(m_hWnd, LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
    }
    int GetItemRect(int index, LPRECT rect) const {
        return static_cast<int>(afx::send(m_hWnd, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
    }
    // `buffer` must hold GetTextLen(index) + 1 characters, as nothing here passes its size; the
    // CString overload takes care of the room.
    int GetText(int index, LPSTR buffer) const {
        return static_cast<int>(afx::send(m_hWnd, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
    }
    void GetText(int index, CString& text) const;
    int GetTextLen(int index) const {
        return static_cast<int>(afx::send(m_hWnd, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0));
    }
    // Tab stops work in a box created with LBS_USETABSTOPS. No stops restores the default spacing;
    // a single one is repeated across the line.
    void SetTabStops() { afx::send(m_hWnd, LB_SETTABSTOPS, 0, 0); }
    BOOL SetTabStops(const int& stop) { return SetTabStops(1, &stop); }
    BOOL SetTabStops(int count, const int* stops) {
        return static_cast<BOOL>(afx::send(m_hWnd, LB_SETTABSTOPS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(stops)));
    }
    // Except in an LBS_OWNERDRAWVARIABLE box, the height holds for all items and `index` must be
    // 0.
    int SetItemHeight(int index, UINT height) {
        return static_cast<int>(afx::send(m_hWnd, LB_SETITEMHEIGHT, static_cast<WPARAM>(index), static_cast<LPARAM>(height)));
    }
    // Returns the new item's index, which in a sorted box depends on its text; use that index for
    // SetItemData.
    int AddString(LPCSTR item) { return static_cast<int>(afx::send(m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item))); }
    // Returns the number of items left. Later items move down by one, so a loop that deletes
    // several should run from the highest index.
    int DeleteString(UINT index) { return static_cast<int>(afx::send(m_hWnd, LB_DELETESTRING, index, 0)); }
    // Puts the item exactly at `index`, even in a sorted box; -1 appends it.
    int InsertString(int index, LPCSTR item) {
        return static_cast<int>(afx::send(m_hWnd, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
    }
    void ResetContent() { afx::send(m_hWnd, LB_RESETCONTENT, 0, 0); }
    int Dir(UINT attributes, LPCSTR wildcard) {
        return static_cast<int>(afx::send(m_hWnd, LB_DIR, attributes, reinterpret_cast<LPARAM>(wildcard)));
    }
    // Searches after `start` (-1: from the top), a prefix without regard to case.
    int FindString(int start, LPCSTR item) const {
        return static_cast<int>(afx::send(m_hWnd, LB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(item)));
    }
    // The whole string must match, still without regard to case. The search wraps round to the
    // top, so an item at or before `start` can be found too.
    int FindStringExact(int start, LPCSTR item) const {
        return static_cast<int>(afx::send(m_hWnd, LB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(item)));
    }
    // Finds by prefix as FindString does and selects the match; without one the selection stays as
    // it was.
    int SelectString(int start, LPCSTR item) {
        return static_cast<int>(afx::send(m_hWnd, LB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(item)));
    }
    // Both ends are included, and both travel in 16 bits of lParam, so indices above 65535 can't
    // be given.
    int SelItemRange(BOOL select, int first, int last) {
        return static_cast<int>(afx::send(m_hWnd, LB_SELITEMRANGE, static_cast<WPARAM>(select), MAKELPARAM(static_cast<WORD>(first), static_cast<WORD>(last))));
    }

    // Owner-drawn list boxes: the framework hands their parent's messages here.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item);
    // Negative, zero or positive as the first item sorts before, with or after the second.
    virtual int CompareItem(COMPAREITEMSTRUCT* item);
    virtual void DeleteItem(DELETEITEMSTRUCT* item);
    // Runs for messages that Windows sent to the parent; TRUE means that one of the four members
    // above took the message and *result is set.
    BOOL OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) override;
};

// An edit or static field with a list. List members follow CListBox's rules with CB_ERR (-1) for
// errors, and the edit members need a style that has an edit.
class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCount() const { return static_cast<int>(afx::send(m_hWnd, CB_GETCOUNT, 0, 0)); }
    int GetCurSel() const { return static_cast<int>(afx::send(m_hWnd, CB_GETCURSEL, 0, 0)); }
    int SetCurSel(int index) { return static_cast<int>(afx::send(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0)); }
    // Start in the low word, end in the high word.
    DWORD GetEditSel() const { return static_cast<DWORD>(afx::send(m_hWnd, CB_GETEDITSEL, 0, 0)); }
    BOOL LimitText(int chars) { return static_cast<BOOL>(afx::send(m_hWnd, CB_LIMITTEXT, static_cast<WPARAM>(chars), 0)); }
    // The ends are packed into 16 bits each; an end of -1 becomes 0xFFFF, which the control takes
    // as "to the end of the text".
    BOOL SetEditSel(int start, int end) {
        return static_cast<BOOL>(afx::send(m_hWnd, CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end))));
    }
    DWORD GetItemData(int index) const {
        return static_cast<DWORD>(afx::send(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    }
    int SetItemData(int index, DWORD data) {
        return static_cast<int>(afx::send(m_hWnd, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
    }
    // The caller provides GetLBTextLen(index) + 1 characters.
    int GetLBText(int index, LPSTR buffer) const {
        return static_cast<int>(afx::send(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
    }
    void GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const {
        return static_cast<int>(afx::send(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0));
    }
    void ShowDropDown(BOOL show = TRUE) { afx::send(m_hWnd, CB_SHOWDROPDOWN, static_cast<WPARAM>(show), 0); }
    BOOL GetDroppedState() const { return static_cast<BOOL>(afx::send(m_hWnd, CB_GETDROPPEDSTATE, 0, 0)); }
    int AddString(LPCSTR item) { return static_cast<int>(afx::send(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item))); }
    int DeleteString(UINT index) { return static_cast<int>(afx::send(m_hWnd, CB_DELETESTRING, index, 0)); }
    // -1 appends; no sorting takes place, unlike AddString in a CBS_SORT box.
    int InsertString(int index, LPCSTR item) {
        return static_cast<int>(afx::send(m_hWnd, CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
    }
    void ResetContent() { afx::send(m_hWnd, CB_RESETCONTENT, 0, 0); }
    int Dir(UINT attributes, LPCSTR wildcard) {
        return static_cast<int>(afx::send(m_hWnd, CB_DIR, attributes, reinterpret_cast<LPARAM>(wildcard)));
    }
    int FindString(int start, LPCSTR item) const {
        return static_cast<int>(afx::send(m_hWnd, CB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(item)));
    }
    int FindStringExact(int start, LPCSTR item) const {
        return static_cast<int>(afx::send(m_hWnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(item)));
    }
    int SelectString(int start, LPCSTR item) {
        return static_cast<int>(afx::send(m_hWnd, CB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(item)));
    }
    // The clipboard messages act on the combo box's edit, so they do nothing in a drop-down list,
    // which has none.
    void Clear() { afx::send(m_hWnd, WM_CLEAR, 0, 0); }
    void Copy() { afx::send(m_hWnd, WM_COPY, 0, 0); }
    void Cut() { afx::send(m_hWnd, WM_CUT, 0, 0); }
    void Paste() { afx::send(m_hWnd, WM_PASTE, 0, 0); }

    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item);
    virtual int CompareItem(COMPAREITEMSTRUCT* item);
    virtual void DeleteItem(DELETEITEMSTRUCT* item);
    BOOL OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) override;
};

// A scroll bar that is a window of its own. Its members call the Windows functions with SB_CTL,
// which picks the control itself and not a bar on a window's edge.
class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The leading :: is needed: the member's name hides the function's, and without it the call
    // would look for a member.
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    // Returns the position before. The new one is held within the range, so set the range first;
    // no scroll message goes to the parent.
    int SetScrollPos(int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw); }
    void GetScrollRange(int* min, int* max) const { ::GetScrollRange(m_hWnd, SB_CTL, min, max); }
    void SetScrollRange(int min, int max, BOOL redraw = TRUE) { ::SetScrollRange(m_hWnd, SB_CTL, min, max, redraw); }
    void ShowScrollBar(BOOL show = TRUE) { ::ShowScrollBar(m_hWnd, SB_CTL, show); }
    // `arrows` says which arrows to disable, so the default enables both.
    BOOL EnableScrollBar(UINT arrows = ESB_ENABLE_BOTH) { return ::EnableScrollBar(m_hWnd, SB_CTL, arrows); }
};
