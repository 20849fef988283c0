/*
 * Ties a document to its views and to the frames around them. Adding or removing a view goes
 * through OnChangedViewList, which either closes the document, when its list has emptied and
 * m_bAutoDelete is set, or renumbers and retitles the frames. Closing works the other way round:
 * it destroys the frames, whose views then leave the list. Commands the document does not handle
 * go on to its template.
 */
#include "afx_document.h"

#include "afx_app.h"
#include "afx_doc_template.h"
#include "afx_frame.h"
#include "afx_view.h"

#include <vector>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::CDocument() = default;

CDocument::~CDocument() {
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR title) {
    m_strTitle = title;
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCSTR path) {
    m_strPathName = path;
    CString p(path);
    int cut = p.ReverseFind('\\');
    int colon = p.ReverseFind(':');
    SetTitle(p.Mid((cut > colon ? cut : colon) + 1));
}

void CDocument::AddView(CView* view) {
    m_viewList.AddTail(view);
    view->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
    POSITION p = m_viewList.Find(view);
    // A view that is not listed is left alone, so removing it twice does not run OnChangedViewList
    // again.
    if (!p) return;
    m_viewList.RemoveAt(p);
    view->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hint_object) {
    for (POSITION p = GetFirstViewPosition(); p;) {
        CView* v = GetNextView(p);
        if (v != sender) v->OnUpdate(sender, hint, hint_object);
    }
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR) {
    // Documents keep nothing in files of their own unless a derived class
    // reads one here.
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR) {
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::DeleteContents() {}

void CDocument::OnCloseDocument() {
    // The last frame's going would delete the document while it closes them.
    BOOL auto_delete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    // The head is fetched afresh each time, since destroying one frame may take several views off
    // the list.
    while (!m_viewList.IsEmpty()) {
        auto* view = static_cast<CView*>(m_viewList.GetHead());
        CFrameWnd* frame = view->GetParentFrame();
        if (frame) frame->DestroyWindow();
        else view->DestroyWindow();
        // A view that is somehow still here leaves the list regardless.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == view) RemoveView(view);
    }
    // Restored before the test below, so a document whose flag was cleared is emptied but not
    // deleted.
    m_bAutoDelete = auto_delete;
    DeleteContents();
    if (m_bAutoDelete) delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd* frame) {
    for (POSITION p = GetFirstViewPosition(); p;) {
        CFrameWnd* other = GetNextView(p)->GetParentFrame();
        if (other && other != frame) return TRUE;  // another frame stays open
    }
    return SaveModified();
}

BOOL CDocument::SaveModified() {
    if (!IsModified()) return TRUE;
    CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    CString prompt;
    LPCSTR args[] = {name};
    AfxFormatStrings(prompt, "Save changes to %1?", args, 1);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, 0)) {
        case IDCANCEL: return FALSE;
        // A save that fails counts like a cancel: the caller gets FALSE and keeps the document
        // open.
        case IDYES: return OnSaveDocument(m_strPathName);
        default: return TRUE;
    }
}

void CDocument::OnChangedViewList() {
    if (m_viewList.IsEmpty() && m_bAutoDelete) {
        OnCloseDocument();
        // OnCloseDocument may have deleted this object, so no member may be touched after it.
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts() {
    std::vector<CFrameWnd*> frames;
    for (POSITION p = GetFirstViewPosition(); p;) {
        CView* v = GetNextView(p);
        if (!v->m_hWnd) continue;
        CFrameWnd* f = v->GetParentFrame();
        if (!f) continue;
        bool seen = false;
        // A frame holding two views of the document must count once, or it would be numbered as
        // two windows.
        for (CFrameWnd* k : frames) seen |= k == f;
        if (!seen) frames.push_back(f);
    }
    int n = static_cast<int>(frames.size());
    for (int i = 0; i < n; ++i) {
        // A sole frame gets 0, which shows no number; two frames get 1 and 2.
        frames[static_cast<size_t>(i)]->m_nWindow = n == 1 ? 0 : i + 1;
        frames[static_cast<size_t>(i)]->OnUpdateFrameTitle(TRUE);
    }
}

BOOL CDocument::OnCmdMsg(UINT id, int code, void* extra, AfxCmdHandlerInfo* info) {
    if (CCmdTarget::OnCmdMsg(id, code, extra, info)) return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(id, code, extra, info);
}
