// CView: a window that shows a document inside a frame. It joins its
// document when it is made (the frame's creation context names both),
// leaves it when it goes, and is told of changes through OnUpdate; the
// first update (OnInitialUpdate) comes when the frame is first shown.
// A click into a view makes it its frame's active view, which gets the
// commands first.
#pragma once

#include "afx_frame.h"

class CDocument;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    ~CView() override;
    CDocument* GetDocument() const { return m_pDocument; }

    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hint_object);
    virtual void OnDraw(CDC* dc) = 0;
    virtual void OnPrepareDC(CDC* dc);
    virtual void OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view);

    BOOL OnCmdMsg(UINT id, int code, void* extra, AfxCmdHandlerInfo* info) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;

protected:
    CView();
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg int OnMouseActivate(CWnd* top, UINT hit, UINT message);
    afx_msg LRESULT OnInitialUpdateMessage(WPARAM wp, LPARAM lp);
    DECLARE_MESSAGE_MAP()

    CDocument* m_pDocument = nullptr;
    friend class CDocument;
};
