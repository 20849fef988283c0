// Document templates: what makes a document with its frame and view. A
// template has a resource id whose string holds its document strings
// (each after a line feed: window title, document name, new-file name,
// filter, extension, ...) and whose menu and accelerators its frames take;
// CMultiDocTemplate makes a new MDI child frame for each document it
// opens. A template belongs to whoever made it (an application that
// registers it with AddDocTemplate closes its documents at exit).
#pragma once

#include "afx_cmd_target.h"
#include "afx_ptr_list.h"
#include "afx_string.h"

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex {
        windowTitle = 0,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };
    ~CDocTemplate() override;

    virtual BOOL GetDocString(CString& out, DocStringIndex index) const;

    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& pos) const = 0;
    virtual void AddDocument(CDocument* doc);
    virtual void RemoveDocument(CDocument* doc);
    // A new document of the template's class, added to the template.
    virtual CDocument* CreateNewDocument();
    // A frame of the template's class for `doc`, made from the template's
    // resource id, or null (the frame deleted itself).
    virtual CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other);
    virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL make_visible = TRUE);
    // Opens a document (a new one for a null path) in a new frame.
    virtual CDocument* OpenDocumentFile(LPCSTR path, BOOL make_visible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* doc) = 0;
    virtual void CloseAllDocuments(BOOL ending);

    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;

protected:
    CDocTemplate(UINT id, const CRuntimeClass* doc_class, const CRuntimeClass* frame_class,
                 const CRuntimeClass* view_class, HINSTANCE module);
};

class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    // The resources come from the module whose code makes the template.
    CMultiDocTemplate(UINT id, const CRuntimeClass* doc_class, const CRuntimeClass* frame_class,
                      const CRuntimeClass* view_class);
    ~CMultiDocTemplate() override;

    POSITION GetFirstDocPosition() const override { return m_docList.GetHeadPosition(); }
    CDocument* GetNextDoc(POSITION& pos) const override { return static_cast<CDocument*>(m_docList.GetNext(pos)); }
    void AddDocument(CDocument* doc) override;
    void RemoveDocument(CDocument* doc) override;
    CDocument* OpenDocumentFile(LPCSTR path, BOOL make_visible = TRUE) override;
    // The document name and the template's count of new documents plus
    // one ("ARP1"), else "Untitled".
    void SetDefaultTitle(CDocument* doc) override;

    HMENU m_hMenuShared = 0;   // the menu bar while one of its frames is active (0: the frame's)
    HACCEL m_hAccelTable = 0;
    CPtrList m_docList;
    UINT m_nUntitledCount = 0;
};
