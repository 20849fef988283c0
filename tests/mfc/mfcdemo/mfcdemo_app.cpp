/*
 * An MDI program with two document templates, counters and notes, under one main frame.
 * InitInstance registers the templates, then loads the frame, whose OnCreate builds the tool bar
 * and status bar; after that, commands arrive through the message maps and open documents or the
 * settings dialog.
 */
#include "mfcdemo.h"

#include "afx_ids.h"
#include "debug.h"
#include "module_bits.h"

SK_MODULE_BITS(16)

BEGIN_MESSAGE_MAP(CDemoApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_NEW_COUNTER, OnNewCounter)
    ON_COMMAND(ID_NEW_NOTES, OnNewNotes)
    ON_COMMAND(ID_HELP_USING, CWinApp::OnHelpUsing)
    ON_COMMAND(ID_SETTINGS, OnSettings)
END_MESSAGE_MAP()

CDemoApp theApp;

// The debug log tells a test which instance ran what.
BOOL CDemoApp::InitApplication() {
    OutputDebugStringA("mfcdemo: InitApplication\n");
    return CWinApp::InitApplication();
}

BOOL CDemoApp::InitInstance() {
    // On 16-bit Windows m_hPrevInstance is nonzero while an earlier instance runs.
    OutputDebugStringA(m_hPrevInstance ? "mfcdemo: InitInstance, another instance runs\n" : "mfcdemo: InitInstance\n");
    SetDialogBkColor();
    counters = new CMultiDocTemplate(IDR_COUNTER, RUNTIME_CLASS(CCounterDoc), RUNTIME_CLASS(CMDIChildWnd),
                                     RUNTIME_CLASS(CCounterView));
    AddDocTemplate(counters);
    notes = new CMultiDocTemplate(IDR_NOTES, RUNTIME_CLASS(CNotesDoc), RUNTIME_CLASS(CMDIChildWnd),
                                  RUNTIME_CLASS(CNotesView));
    AddDocTemplate(notes);
    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(IDR_MAINFRAME)) return FALSE;
    // MFC takes a new MDI child's parent from m_pMainWnd, so it must be set before a document is
    // opened.
    m_pMainWnd = frame;
    frame->ShowWindow(m_nCmdShow);
    frame->UpdateWindow();
    // "/counter" on the command line opens a counter at once.
    if (CString(m_lpCmdLine).Find("/counter") >= 0) OnNewCounter();
    return TRUE;
}

int CDemoApp::ExitInstance() {
    delete counters;
    delete notes;
    counters = notes = nullptr;
    // The exit code tells a test that the loop ended through here.
    return CWinApp::ExitInstance() + 40;
}

void CDemoApp::OnAppAbout() { AfxMessageBox(IDS_ABOUT, MB_OK | MB_ICONINFORMATION); }
void CDemoApp::OnSettings() {
    CSettingsDlg dlg(m_pMainWnd);
    // The dialog edits a copy, so Cancel leaves the shared settings as they were.
    dlg.values = settings();
    if (dlg.DoModal() != IDOK) return;
    settings() = dlg.values;
    // Every counter shows the new label.
    for (POSITION p = counters->GetFirstDocPosition(); p;) counters->GetNextDoc(p)->UpdateAllViews(nullptr);
}

void CDemoApp::OnNewCounter() { counters->OpenDocumentFile(nullptr); }
void CDemoApp::OnNewNotes() { notes->OpenDocumentFile(nullptr); }

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {
// Each entry but the separators takes the next image of the bitmap, so ID_BUMP gets image 2; a new
// button needs its image at the same place.
const UINT kButtons[] = {ID_NEW_COUNTER, ID_NEW_NOTES, ID_SEPARATOR, ID_BUMP, ID_WINDOW_CASCADE, ID_SEPARATOR,
                         ID_ORPHAN};
// The leading separator is the pane for prompts and "Ready".
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
}  // namespace

int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
    if (CMDIFrameWnd::OnCreate(cs) == -1) return -1;
    // The buttons need the window first. A -1 from here fails the frame's creation, so LoadFrame
    // and then InitInstance return FALSE.
    if (!tools.Create(this) || !tools.LoadBitmap(IDR_MAINFRAME) ||
        !tools.SetButtons(kButtons, static_cast<int>(sizeof kButtons / sizeof kButtons[0])))
        return -1;
    if (!status.Create(this) ||
        !status.SetIndicators(kIndicators, static_cast<int>(sizeof kIndicators / sizeof kIndicators[0])))
        return -1;
    return 0;
}
