/*
 * Binds a document class, a frame class and a view class to one resource id and opens documents
 * with them. Opening runs in a fixed order: the document is created and linked to its template, a
 * frame is loaded with a context naming the document and view class, the document is started empty
 * or read from a path, and only then is the frame given its first update. The multi-document
 * template also keeps a list of its open documents, the count behind untitled names, and a menu
 * and accelerator table that it loads once and destroys with itself.
 */
#include "afx_doc_template.h"

#include "afx_app.h"
#include "afx_document.h"
#include "afx_frame.h"
#include "afx_module.h"
#include "afx_strings.h"
#include "resource.h"

#include <cstdio>

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT id, const CRuntimeClass* doc_class, const CRuntimeClass* frame_class,
                           const CRuntimeClass* view_class, HINSTANCE module)
    : m_nIDResource(id), m_pDocClass(doc_class), m_pFrameClass(frame_class), m_pViewClass(view_class) {
    SetResourceModule(module);
    m_strDocStrings.LoadString(module, id);
}

CDocTemplate::~CDocTemplate() = default;

// The index is the zero-based position of a field in the one string loaded for the template's id,
// whose fields are parted by newlines. The answer is FALSE when the string has no such field.
BOOL CDocTemplate::GetDocString(CString& out, DocStringIndex index) const {
    return AfxExtractSubString(out, m_strDocStrings, static_cast<int>(index));
}

void CDocTemplate::AddDocument(CDocument* doc) { doc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* doc) { doc->m_pDocTemplate = nullptr; }

CDocument* CDocTemplate::CreateNewDocument() {
    CObject* made = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    // A class that makes something other than a document yields null here, and the stray object is
    // deleted. Deleting null, when nothing was made, does no harm.
    auto* doc = dynamic_cast<CDocument*>(made);
    if (!doc) {
        delete made;
        return nullptr;
    }
    // A document class that belongs to no module of its own looks up its resources where the
    // template does.
    if (!afx::module_of(doc->GetRuntimeClass())) doc->SetResourceModule(GetResourceModule());
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other) {
    // The context lives on the stack and is valid only during LoadFrame, so nothing made from it
    // may keep its address.
    CCreateContext context;
    context.m_pCurrentFrame = other;
    context.m_pCurrentDoc = doc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* made = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(made);
    if (!frame) {
        delete made;
        return nullptr;
    }
    // A frame of the framework's own class takes the template's resources.
    if (!afx::module_of(frame->GetRuntimeClass())) frame->SetResourceModule(GetResourceModule());
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL make_visible) {
    frame->InitialUpdateFrame(doc, make_visible);
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    POSITION p = GetFirstDocPosition();
    while (p) {
        // GetNextDoc moves the position on before the document closes, so a close that takes the
        // document out of the list does not invalidate the loop.
        CDocument* doc = GetNextDoc(p);
        doc->OnCloseDocument();
    }
}

CMultiDocTemplate::CMultiDocTemplate(UINT id, const CRuntimeClass* doc_class, const CRuntimeClass* frame_class,
                                     const CRuntimeClass* view_class)
    : CDocTemplate(id, doc_class, frame_class, view_class, afx::resource_module(__builtin_return_address(0))) {
    HINSTANCE module = GetResourceModule();
    LPCSTR name = MAKEINTRESOURCEA(static_cast<WORD>(id));
    if (::FindResourceA(module, name, RT_MENU)) m_hMenuShared = ::LoadMenuA(module, name);
    if (::FindResourceA(module, name, RT_ACCELERATOR)) m_hAccelTable = ::LoadAcceleratorsA(module, name);
}

CMultiDocTemplate::~CMultiDocTemplate() {
    if (m_hMenuShared) ::DestroyMenu(m_hMenuShared);
    if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
}

void CMultiDocTemplate::AddDocument(CDocument* doc) {
    CDocTemplate::AddDocument(doc);
    m_docList.AddTail(doc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* doc) {
    CDocTemplate::RemoveDocument(doc);
    // A document that is not in the list is passed over, so removing one twice is harmless.
    if (POSITION p = m_docList.Find(doc)) m_docList.RemoveAt(p);
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* doc) {
    CString name;
    if (GetDocString(name, docName) && !name.IsEmpty()) {
        char number[16];
        // The number is one above the count of documents started so far: with a count of 0 and the
        // name "Letter" the title is "Letter1". The count rises only after OnNewDocument succeeds,
        // so a failed start uses up no number.
        std::snprintf(number, sizeof number, "%u", m_nUntitledCount + 1);
        name += number;
    } else {
        name = afx::framework_string(GetResourceModule(), afx::IDS_UNTITLED);
    }
    doc->SetTitle(name);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR path, BOOL make_visible) {
    CDocument* doc = CreateNewDocument();
    if (!doc) {
        AfxMessageBox("Failed to create empty document.");
        return nullptr;
    }
    // Nothing must delete the document while its frame is being made.
    BOOL auto_delete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    // Restored before anything below can destroy the frame, so the document's own setting applies
    // from then on. When no frame was made, the document is deleted explicitly instead.
    doc->m_bAutoDelete = auto_delete;
    if (!frame) {
        AfxMessageBox("Failed to create empty document.");
        delete doc;
        return nullptr;
    }
    if (!path) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            frame->DestroyWindow();
            return nullptr;
        }
        ++m_nUntitledCount;
    } else {
        if (!doc->OnOpenDocument(path)) {
            frame->DestroyWindow();
            return nullptr;
        }
        // The path is set only after the file was read, so a failed open never takes it on.
        doc->SetPathName(path);
    }
    // Comes last so that the views first update from a document that already has its content and
    // title.
    InitialUpdateFrame(frame, doc, make_visible);
    return doc;
}
