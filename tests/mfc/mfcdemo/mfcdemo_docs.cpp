/*
 * Counter and notes documents hold the data, and their form views show it. A command changes the
 * document and calls UpdateAllViews; each view's OnUpdate copies the data into its members, and
 * UpdateData(FALSE) moves them to the controls through DoDataExchange. Typing in the notes goes
 * the other way.
 */
#include "mfcdemo.h"

IMPLEMENT_DYNCREATE(CCounterDoc, CDocument)
IMPLEMENT_DYNCREATE(CCounterView, CFormView)
IMPLEMENT_DYNCREATE(CNotesDoc, CDocument)
IMPLEMENT_DYNCREATE(CNotesView, CFormView)

BEGIN_MESSAGE_MAP(CCounterDoc, CDocument)
    ON_COMMAND(ID_BUMP, OnBump)
END_MESSAGE_MAP()

void CCounterDoc::OnBump() {
    // The step is read at each bump: with a step of 3, a count of 0 becomes 3.
    count += settings().step;
    if (settings().beep) ::MessageBeep(0);
    UpdateAllViews(nullptr);
}

void CCounterView::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_LABEL, m_label);
    DDX_Text(dx, IDC_COUNT, m_count);
}

void CCounterView::OnUpdate(CView*, LPARAM, CObject*) {
    m_count = static_cast<CCounterDoc*>(GetDocument())->count;
    m_label = settings().label + ":";
    UpdateData(FALSE);
}

BEGIN_MESSAGE_MAP(CNotesDoc, CDocument)
    ON_COMMAND(ID_CLEAR, OnClear)
    ON_UPDATE_COMMAND_UI(ID_CLEAR, OnUpdateClear)
END_MESSAGE_MAP()

BOOL CNotesDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return FALSE;
    text = "Notes of the day";
    return TRUE;
}

void CNotesDoc::OnClear() {
    text.Empty();
    UpdateAllViews(nullptr);
}

// MFC asks before the item is shown, so the state follows the current text.
void CNotesDoc::OnUpdateClear(CCmdUI* ui) { ui->Enable(!text.IsEmpty()); }

BEGIN_MESSAGE_MAP(CNotesView, CFormView)
    ON_EN_CHANGE(IDC_NOTES, OnNotesChange)
END_MESSAGE_MAP()

void CNotesView::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, IDC_NOTES, m_text); }

void CNotesView::OnUpdate(CView*, LPARAM, CObject*) {
    m_text = static_cast<CNotesDoc*>(GetDocument())->text;
    UpdateData(FALSE);
}

// What the user types is the document's text at once, so that Clear
// knows whether there is anything to clear.
void CNotesView::OnNotesChange() {
    UpdateData(TRUE);
    auto* doc = static_cast<CNotesDoc*>(GetDocument());
    doc->text = m_text;
    // An unmodified document closes without a question about saving.
    doc->SetModifiedFlag(FALSE);
}

DemoSettings& settings() {
    // Built at the first call and returned by reference, so an assignment through it reaches later
    // callers.
    static DemoSettings s;
    return s;
}

BOOL CSettingsDlg::OnInitDialog() {
    BOOL r = CDialog::OnInitDialog();
    CenterWindow();
    return r;
}

void CSettingsDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_LABEL, values.label);
    // A DDV check must directly follow the DDX call of its field, since a refusal puts the focus
    // on the control exchanged last.
    DDV_MaxChars(dx, values.label, 12);
    DDX_Text(dx, IDC_STEP, values.step);
    DDV_MinMaxInt(dx, values.step, 1, 10);
    DDX_Check(dx, IDC_BEEP, values.beep);
    DDX_Radio(dx, IDC_SMALL, values.size);
}
