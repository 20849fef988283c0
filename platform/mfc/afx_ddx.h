// Dialog data exchange: DoDataExchange names, control by control, which
// member each control shows and what the member must satisfy.
//
//   void CNameDlg::DoDataExchange(CDataExchange* dx) {
//       DDX_Text(dx, 15300, m_name);
//       DDV_MaxChars(dx, m_name, 80);
//       DDX_Radio(dx, 15334, m_findIn);
//   }
//
// Filling the controls (UpdateData(FALSE)) sets their texts and checks
// (and an edit's text limit from DDV_MaxChars); reading them back
// (UpdateData(TRUE)) parses and checks each in turn. The first text that
// is no number or breaks its rule is told to the user in a box (the
// framework's texts: "Please enter an integer.", "Enter no more than %1
// characters.", ...), the focus goes to its control (an edit's text
// selected), and that exchange has failed: every DDX_ and DDV_ call after
// it does nothing, and UpdateData answers FALSE.
#pragma once

#include "afx_string.h"
#include "afx_wnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL save_and_validate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    // Set once a check failed; the exchange is over.
    BOOL m_bFailed = FALSE;

    // The control with the id, remembered as the one a failure points at
    // (null, and the exchange failed, when the dialog has none).
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Ends the exchange as failed, the focus on the last control prepared.
    void Fail();

    HWND m_hWndLastControl = 0;
    BOOL m_bEditLastControl = FALSE;
};

void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
// UINT and DWORD are one type here: both take unsigned 32-bit numbers.
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, short& value);
void DDX_Text(CDataExchange* dx, int id, BYTE& value);
// A check box: 0 clear, 1 checked, 2 indeterminate.
void DDX_Check(CDataExchange* dx, int id, int& value);
// A group of radio buttons from `id` (the first, WS_GROUP) to the next
// group: the index of the checked one, -1 for none.
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_LBString(CDataExchange* dx, int id, CString& value);
void DDX_LBStringExact(CDataExchange* dx, int id, CString& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
void DDX_CBStringExact(CDataExchange* dx, int id, CString& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
// Attaches a control object to the dialog's control, once.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

void DDV_MaxChars(CDataExchange* dx, const CString& value, int max_chars);
void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT min, UINT max);
void DDV_MinMaxLong(CDataExchange* dx, long value, long min, long max);
void DDV_MinMaxDWord(CDataExchange* dx, DWORD value, DWORD min, DWORD max);
void DDV_MinMaxByte(CDataExchange* dx, BYTE value, BYTE min, BYTE max);
