// The framework's demonstration program: an MDI frame with a tool bar and
// a status bar, and two kinds of document window (a counter and a notes
// page). The tests drive it through the UI driver as a person would.
#pragma once

#include "afx_app.h"
#include "afx_control_bar.h"
#include "afx_doc_template.h"
#include "afx_document.h"
#include "afx_mdi.h"
#include "afx_view.h"

// Resource and command ids (mfcdemo.rc).
constexpr UINT IDR_MAINFRAME = 2;
constexpr UINT IDR_COUNTER = 3;
constexpr UINT IDR_NOTES = 4;
constexpr UINT ID_NEW_COUNTER = 300;
constexpr UINT ID_NEW_NOTES = 301;
constexpr UINT ID_BUMP = 310;
constexpr UINT ID_CLEAR = 311;
constexpr UINT ID_ORPHAN = 312;  // nobody handles it: it shows disabled
constexpr UINT IDS_ABOUT = 400;

class CDemoApp : public CWinApp {
public:
    BOOL InitInstance() override;
    int ExitInstance() override;
    CMultiDocTemplate* counters = nullptr;
    CMultiDocTemplate* notes = nullptr;

protected:
    afx_msg void OnAppAbout();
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

class CCounterView : public CView {
    DECLARE_DYNCREATE(CCounterView)
public:
    void OnDraw(CDC* dc) override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* object) override;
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

class CNotesView : public CView {
    DECLARE_DYNCREATE(CNotesView)
public:
    void OnDraw(CDC* dc) override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* object) override;
};
