// The framework's demonstration program: an MDI frame with a tool bar and
// a status bar, and two kinds of document window (a counter and a notes
// page). The tests drive it through the UI driver as a person would.
#pragma once

#include "afx_app.h"
#include "afx_control_bar.h"
#include "afx_doc_template.h"
#include "afx_ddx.h"
#include "afx_dialog.h"
#include "afx_document.h"
#include "afx_form_view.h"
#include "afx_mdi.h"

// Resource and command ids (mfcdemo.rc).
constexpr UINT IDR_MAINFRAME = 2;
constexpr UINT IDR_COUNTER = 3;
constexpr UINT IDR_NOTES = 4;
constexpr UINT ID_NEW_COUNTER = 300;
constexpr UINT ID_NEW_NOTES = 301;
constexpr UINT ID_BUMP = 310;
constexpr UINT ID_CLEAR = 311;
constexpr UINT ID_ORPHAN = 312;  // nobody handles it: it shows disabled
constexpr UINT ID_SETTINGS = 320;
constexpr UINT IDS_ABOUT = 400;
constexpr UINT IDD_COUNTER = 500;   // the two form views' templates
constexpr UINT IDD_NOTES = 501;
constexpr UINT IDD_SETTINGS = 502;  // the modal dialog
constexpr UINT IDC_COUNT = 1001;
constexpr UINT IDC_NOTES = 1002;
constexpr UINT IDC_LABEL = 1003;
constexpr UINT IDC_STEP = 1004;
constexpr UINT IDC_BEEP = 1005;
constexpr UINT IDC_SMALL = 1006;  // the first of three radio buttons

// What the settings dialog sets for the whole program.
struct DemoSettings {
    CString label = "Count";
    int step = 1;
    int beep = 0;
    int size = 1;  // 0 small, 1 medium, 2 large steps
};
DemoSettings& settings();

class CSettingsDlg : public CDialog {
public:
    explicit CSettingsDlg(CWnd* parent) : CDialog(IDD_SETTINGS, parent) {}
    DemoSettings values;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
};

class CDemoApp : public CWinApp {
public:
    BOOL InitApplication() override;
    BOOL InitInstance() override;
    int ExitInstance() override;
    CMultiDocTemplate* counters = nullptr;
    CMultiDocTemplate* notes = nullptr;

protected:
    afx_msg void OnAppAbout();
    afx_msg void OnSettings();
    afx_msg void OnNewCounter();
    afx_msg void OnNewNotes();
    DECLARE_MESSAGE_MAP()
};

class CMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CToolBar tools;
    CStatusBar status;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    DECLARE_MESSAGE_MAP()
};

class CCounterDoc : public CDocument {
    DECLARE_DYNCREATE(CCounterDoc)
public:
    int count = 0;

protected:
    afx_msg void OnBump();
    DECLARE_MESSAGE_MAP()
};

class CCounterView : public CFormView {
    DECLARE_DYNCREATE(CCounterView)
public:
    CCounterView() : CFormView(IDD_COUNTER) {}
    void OnUpdate(CView* sender, LPARAM hint, CObject* object) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    int m_count = 0;
    CString m_label;
};

class CNotesDoc : public CDocument {
    DECLARE_DYNCREATE(CNotesDoc)
public:
    CString text;
    BOOL OnNewDocument() override;

protected:
    afx_msg void OnClear();
    afx_msg void OnUpdateClear(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()
};

class CNotesView : public CFormView {
    DECLARE_DYNCREATE(CNotesView)
public:
    CNotesView() : CFormView(IDD_NOTES) {}
    void OnUpdate(CView* sender, LPARAM hint, CObject* object) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnNotesChange();
    DECLARE_MESSAGE_MAP()
    CString m_text;
};
