#include "mfcdemo.h"

#include <cstdio>

IMPLEMENT_DYNCREATE(CCounterDoc, CDocument)
IMPLEMENT_DYNCREATE(CCounterView, CView)
IMPLEMENT_DYNCREATE(CNotesDoc, CDocument)
IMPLEMENT_DYNCREATE(CNotesView, CView)

BEGIN_MESSAGE_MAP(CCounterDoc, CDocument)
    ON_COMMAND(ID_BUMP, OnBump)
END_MESSAGE_MAP()

void CCounterDoc::OnBump() {
    ++count;
    UpdateAllViews(nullptr);
}

void CCounterView::OnDraw(CDC* dc) {
    CString text;
    GetWindowText(text);
    dc->SetBkMode(TRANSPARENT);
    dc->TextOut(8, 8, text);
}

// The view's text is what it shows, so that a test reads it as a person
// reads the window.
void CCounterView::OnUpdate(CView* sender, LPARAM hint, CObject* object) {
    char text[32];
    std::snprintf(text, sizeof text, "Count: %d", static_cast<CCounterDoc*>(GetDocument())->count);
    SetWindowText(text);
    CView::OnUpdate(sender, hint, object);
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

void CNotesDoc::OnUpdateClear(CCmdUI* ui) { ui->Enable(!text.IsEmpty()); }

void CNotesView::OnDraw(CDC* dc) {
    CString text;
    GetWindowText(text);
    dc->SetBkMode(TRANSPARENT);
    dc->TextOut(8, 8, text);
}

void CNotesView::OnUpdate(CView* sender, LPARAM hint, CObject* object) {
    CString text = static_cast<CNotesDoc*>(GetDocument())->text;
    SetWindowText(text.IsEmpty() ? "(empty)" : static_cast<LPCSTR>(text));
    CView::OnUpdate(sender, hint, object);
}
