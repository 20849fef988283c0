/*
 * Ties GDI handles to framework objects through two handle maps that belong to the calling thread,
 * one for GDI objects and one for device contexts. Attach enters an object as the owner of its
 * handle, Detach takes it out, and FromHandle answers the owner or makes a temporary. The Create
 * and Load calls pass their new handle to Attach, so a null handle comes back as FALSE. Selecting
 * an object sends the previously selected handle through FromHandle. The window contexts are
 * attached in their constructors and must be detached before or as they are given back.
 */
#include "afx_gdi.h"

#include "afx_handle_map.h"
#include "afx_module.h"
#include "afx_wnd.h"

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace {

afx::HandleMap<CGdiObject, HGDIOBJ>& objects() {
    // The map runs this before it deletes a temporary: with the handle zeroed, the destructor
    // finds nothing to delete and the GDI object lives on.
    thread_local afx::HandleMap<CGdiObject, HGDIOBJ> m([](CGdiObject* t) { t->m_hObject = 0; });
    return m;
}

afx::HandleMap<CDC, HDC>& contexts() {
    thread_local afx::HandleMap<CDC, HDC> m([](CDC* t) { t->m_hDC = t->m_hAttribDC = 0; });
    return m;
}

CGdiObject* make_for(HGDIOBJ h) {
    CGdiObject* t;
    // Handles below 32 given as brushes are system colours (COLOR_x + 1).
    DWORD kind = h < 32 ? OBJ_BRUSH : ::GetObjectType(h);
    // The class must fit the kind, because the typed SelectObject and FromHandle calls cast the
    // result without a check.
    switch (kind) {
        case OBJ_PEN: t = new CPen; break;
        case OBJ_BRUSH: t = new CBrush; break;
        case OBJ_FONT: t = new CFont; break;
        case OBJ_BITMAP: t = new CBitmap; break;
        case OBJ_REGION: t = new CRgn; break;
        default: t = new CGdiObject; break;
    }
    // Set directly, not through Attach: a temporary must not enter the permanent map as an owner.
    t->m_hObject = h;
    return t;
}

}  // namespace

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) { return objects().from_handle(object, make_for); }

BOOL CGdiObject::Attach(HGDIOBJ object) {
    // An object holds one handle at a time; a second is refused until Detach or DeleteObject has
    // emptied it.
    if (!object || m_hObject) return FALSE;
    m_hObject = object;
    objects().add_permanent(object, this);
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    if (h) objects().remove_permanent(h, this);
    m_hObject = 0;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    // Detach runs first, as the argument, so the map has dropped the handle before GDI can give
    // the same value to a new object. The object is empty afterwards even if the deletion fails.
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int index) {
    // A stock object is never deleted; it is only borrowed.
    HGDIOBJ h = ::GetStockObject(index);
    if (!h || m_hObject) return FALSE;
    // Bypasses Attach, so this object is not entered as the owner and several objects may hold the
    // same stock handle.
    m_hObject = h;
    return TRUE;
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
    return Attach(::CreatePatternBrush(bitmap ? static_cast<HBITMAP>(bitmap->m_hObject) : 0));
}

BOOL CBitmap::LoadBitmap(UINT id) {
    // The return address has to be taken here, in the function the program calls; one call deeper
    // it would point into this function. The id is cut to 16 bits, so 0x10005 loads resource 5.
    return Attach(::LoadBitmapA(afx::resource_module(__builtin_return_address(0)),
                                MAKEINTRESOURCEA(static_cast<WORD>(id))));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : 0, width, height));
}

CDC::~CDC() {
    // Contexts from GetDC or BeginPaint arrive here already detached by the derived destructor,
    // which leaves nothing to do.
    if (m_bOwned) DeleteDC();
    else Detach();
}

CDC* CDC::FromHandle(HDC dc) {
    return contexts().from_handle(dc, [](HDC h) {
        auto* t = new CDC;
        t->m_hDC = t->m_hAttribDC = h;
        return t;
    });
}

BOOL CDC::Attach(HDC dc) {
    if (!dc || m_hDC) return FALSE;
    m_hDC = m_hAttribDC = dc;
    contexts().add_permanent(dc, this);
    return TRUE;
}

HDC CDC::Detach() {
    HDC h = m_hDC;
    if (h) contexts().remove_permanent(h, this);
    m_hDC = m_hAttribDC = 0;
    return h;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
    if (!Attach(::CreateCompatibleDC(dc ? dc->m_hDC : 0))) return FALSE;
    m_bOwned = TRUE;
    return TRUE;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    // Clears the flag so that a borrowed context attached to this object later is not deleted by
    // the destructor.
    m_bOwned = FALSE;
    return ::DeleteDC(Detach());
}

// A null object selects nothing and yields 0, which FromHandle turns into a null pointer.
HGDIOBJ CDC::select(HGDIOBJ object) { return object ? ::SelectObject(m_hDC, object) : 0; }

CPen* CDC::SelectObject(CPen* pen) {
    return static_cast<CPen*>(CGdiObject::FromHandle(select(pen ? pen->m_hObject : 0)));
}
CBrush* CDC::SelectObject(CBrush* brush) {
    return static_cast<CBrush*>(CGdiObject::FromHandle(select(brush ? brush->m_hObject : 0)));
}
CFont* CDC::SelectObject(CFont* font) {
    return static_cast<CFont*>(CGdiObject::FromHandle(select(font ? font->m_hObject : 0)));
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    return static_cast<CBitmap*>(CGdiObject::FromHandle(select(bitmap ? bitmap->m_hObject : 0)));
}
CGdiObject* CDC::SelectStockObject(int index) { return CGdiObject::FromHandle(select(::GetStockObject(index))); }

CPoint CDC::SetWindowOrg(int x, int y) {
    // Stays (0, 0) if the call fails, so a failure looks like an old origin of zero.
    POINT old{0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return old;
}
CPoint CDC::SetViewportOrg(int x, int y) {
    POINT old{0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return old;
}
CPoint CDC::SetBrushOrg(int x, int y) {
    POINT old{0, 0};
    ::SetBrushOrgEx(m_hDC, x, y, &old);
    return old;
}
CPoint CDC::MoveTo(int x, int y) {
    POINT old{0, 0};
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
}

CSize CDC::GetTextExtent(LPCSTR text, int count) const {
    SIZE s{0, 0};
    ::GetTextExtentPointA(m_hDC, text, count, &s);
    return s;
}

// The window must not be null here, unlike for the two classes below.
CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd) { Attach(::BeginPaint(m_hWnd, &m_ps)); }
CPaintDC::~CPaintDC() {
    // Empties the object first, so that ~CDC has no handle left when EndPaint gives the context
    // back.
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : 0) { Attach(::GetDC(m_hWnd)); }
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : 0) { Attach(::GetWindowDC(m_hWnd)); }
CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
