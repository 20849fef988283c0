// CDocument: the data a template's views show. A document knows its
// views, its title (the template's document name with a number, for a new
// one) and whether it changed; it closes when its last view goes (unless
// m_bAutoDelete was cleared), and asks to save only when it was marked
// modified.
#pragma once

#include "afx_cmd_target.h"
#include "afx_ptr_list.h"
#include "afx_string.h"

class CDocTemplate;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCSTR title);
    const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(LPCSTR path);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
    CView* GetNextView(POSITION& pos) const { return static_cast<CView*>(m_viewList.GetNext(pos)); }
    // Every view but `sender` gets OnUpdate with the hint.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hint_object = nullptr);

    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCSTR path);
    virtual BOOL OnSaveDocument(LPCSTR path);
    // Closes every frame of the document's views, then the document.
    virtual void OnCloseDocument();
    virtual void DeleteContents();
    // Whether `frame` may close: only the document's last frame asks to save.
    virtual BOOL CanCloseFrame(CFrameWnd* frame);
    // "Save changes to %1?" when modified; FALSE when the user cancels.
    virtual BOOL SaveModified();
    virtual void OnChangedViewList();
    // Numbers the document's frames (":1", ":2" in their titles when there
    // are several) and retitles them.
    virtual void UpdateFrameCounts();
    virtual HMENU GetDefaultMenu() { return 0; }
    virtual HACCEL GetDefaultAccel() { return 0; }

    BOOL OnCmdMsg(UINT id, int code, void* extra, AfxCmdHandlerInfo* info) override;

    BOOL m_bAutoDelete = TRUE;

protected:
    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    CPtrList m_viewList;
    BOOL m_bModified = FALSE;

    friend class CDocTemplate;
};
