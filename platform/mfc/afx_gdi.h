// The GDI as framework objects: CGdiObject and its pens, brushes, fonts
// and bitmaps (each deletes the object it made when it goes), and CDC, a
// device context with the drawing calls as members; CPaintDC brackets a
// WM_PAINT with BeginPaint and EndPaint, CClientDC and CWindowDC get and
// release a window's context. SelectObject answers the object that was
// selected before, as a temporary object when the framework does not own
// it (deleted at idle time, afx_handle_map.h).
#pragma once

#include "afx_geometry.h"
#include "afx_object.h"
#include "afx_string.h"
#include "gdi.h"
#include "paint.h"

class CWnd;

// Holds one GDI handle, with 0 meaning empty. An object filled by Attach owns its handle and
// deletes it in the destructor; a temporary from FromHandle has its handle taken away before it is
// deleted.
class CGdiObject : public CObject {
    DECLARE_DYNCREATE(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;
    // Not copyable: two objects with the same handle would both delete it.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // Writing this directly leaves the handle map unaware of the change; use Attach and Detach to
    // pass ownership.
    HGDIOBJ m_hObject = 0;
    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    // The owner of `object`, else a temporary of its kind (CPen for a pen...).
    static CGdiObject* FromHandle(HGDIOBJ object);
    // Takes ownership. Returns FALSE and changes nothing if the handle is null or the object
    // already has one.
    BOOL Attach(HGDIOBJ object);
    // Hands the handle to the caller, who must then delete it; returns 0 if the object was empty.
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int size, LPVOID buffer) const { return ::GetObjectA(m_hObject, size, buffer); }
    BOOL CreateStockObject(int index);
    BOOL UnrealizeObject() { return ::UnrealizeObject(m_hObject); }
};

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    // A constructor cannot report failure: if GDI makes no pen, the handle stays 0, which
    // GetSafeHandle shows.
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    BOOL CreatePen(int style, int width, COLORREF colour) { return Attach(::CreatePen(style, width, colour)); }
    BOOL CreatePenIndirect(const LOGPEN* pen) { return Attach(::CreatePenIndirect(pen)); }
    operator HPEN() const { return m_hObject; }
    // The cast is unchecked, so the handle must really be a pen; the same goes for the brush, font
    // and bitmap versions.
    static CPen* FromHandle(HPEN pen) { return static_cast<CPen*>(CGdiObject::FromHandle(pen)); }
};

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    // Explicit, so that a colour value does not silently turn into a brush where one is expected.
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    BOOL CreateSolidBrush(COLORREF colour) { return Attach(::CreateSolidBrush(colour)); }
    BOOL CreateBrushIndirect(const LOGBRUSH* brush) { return Attach(::CreateBrushIndirect(brush)); }
    BOOL CreatePatternBrush(class CBitmap* bitmap);
    operator HBRUSH() const { return m_hObject; }
    static CBrush* FromHandle(HBRUSH brush) { return static_cast<CBrush*>(CGdiObject::FromHandle(brush)); }
};

// Starts empty; one of the create calls has to succeed before the font can be selected.
class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    BOOL CreateFontIndirect(const LOGFONT* font) { return Attach(::CreateFontIndirectA(font)); }
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strike_out, BYTE char_set, BYTE out_precision, BYTE clip_precision, BYTE quality,
                    BYTE pitch_and_family, LPCSTR face) {
        return Attach(::CreateFontA(height, width, escapement, orientation, weight, italic, underline, strike_out,
                                    char_set, out_precision, clip_precision, quality, pitch_and_family, face));
    }
    operator HFONT() const { return m_hObject; }
    static CFont* FromHandle(HFONT font) { return static_cast<CFont*>(CGdiObject::FromHandle(font)); }
};

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    // From the caller's module (the module whose code calls).
    BOOL LoadBitmap(UINT id);
    // Takes the module from the caller instead of working it out from the return address.
    BOOL LoadBitmap(HINSTANCE module, LPCSTR name) { return Attach(::LoadBitmapA(module, name)); }
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bits, const void* data) {
        return Attach(::CreateBitmap(width, height, planes, bits, data));
    }
    BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
    operator HBITMAP() const { return m_hObject; }
    static CBitmap* FromHandle(HBITMAP bitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(bitmap)); }
};

class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
    BOOL CreateRectRgnIndirect(LPCRECT r) { return Attach(::CreateRectRgnIndirect(r)); }
    operator HRGN() const { return m_hObject; }
};

// Wraps a device context that is borrowed unless CreateCompatibleDC made it. The drawing members
// pass straight to GDI with m_hDC, so their results and failures are GDI's own.
class CDC : public CObject {
    DECLARE_DYNCREATE(CDC)
public:
    CDC() = default;
    ~CDC() override;  // deletes a context it created (CreateCompatibleDC)
    // Not copyable, since two objects could otherwise both delete or release one context.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = 0;
    // Attach sets it to the same handle as m_hDC and Detach clears both; the calls of this class,
    // queries included, use m_hDC.
    HDC m_hAttribDC = 0;
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }

    static CDC* FromHandle(HDC dc);
    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* dc);
    // Deletes the context whether or not this object made it, so a context from GetDC or
    // BeginPaint must not be ended this way.
    BOOL DeleteDC();

    int SaveDC() { return ::SaveDC(m_hDC); }
    // Takes a level that SaveDC returned, or -1 for the latest saved state.
    BOOL RestoreDC(int level) { return ::RestoreDC(m_hDC, level); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

    // Select the answered object back before the new one is destroyed: a GDI object should not be
    // deleted while a context still has it selected. The old object may be a temporary, so keep
    // the pointer no longer than the current message.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    CGdiObject* SelectStockObject(int index);

    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
    UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
    CPoint SetWindowOrg(int x, int y);
    CPoint SetViewportOrg(int x, int y);
    CPoint SetBrushOrg(int x, int y);

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
    BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
    // A null brush is passed on as handle 0. As usual for GDI rectangles, the right column and
    // bottom row are not filled.
    void FillRect(LPCRECT r, CBrush* brush) { ::FillRect(m_hDC, r, brush ? brush->m_hObject : 0); }
    void FrameRect(LPCRECT r, CBrush* brush) { ::FrameRect(m_hDC, r, brush ? brush->m_hObject : 0); }
    void InvertRect(LPCRECT r) { ::InvertRect(m_hDC, r); }
    void DrawFocusRect(LPCRECT r) { ::DrawFocusRect(m_hDC, r); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
    // The source may be null for raster operations that read no source, such as BLACKNESS.
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
        return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : 0, sx, sy, rop);
    }

    BOOL TextOut(int x, int y, LPCSTR text, int count) { return ::TextOutA(m_hDC, x, y, text, count); }
    BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
    // Without dx the characters are set at the font's own spacing; with it, dx gives the distance
    // between neighbouring character cells.
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT r, LPCSTR text, UINT count, const int* dx = nullptr) {
        return ::ExtTextOutA(m_hDC, x, y, options, r, text, count, dx);
    }
    // A count of -1 stands for a null-terminated text. With DT_CALCRECT the rectangle is written
    // to and nothing is drawn.
    int DrawText(LPCSTR text, int count, LPRECT r, UINT format) { return ::DrawTextA(m_hDC, text, count, r, format); }
    CSize GetTextExtent(LPCSTR text, int count) const;
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
    BOOL GetTextMetrics(TEXTMETRICA* metrics) const { return ::GetTextMetricsA(m_hDC, metrics); }

protected:
    // Tells ~CDC to delete the context rather than just let go of it; DeleteDC resets it.
    BOOL m_bOwned = FALSE;  // CreateCompatibleDC made it

private:
    HGDIOBJ select(HGDIOBJ object);
};

// Create it only while handling WM_PAINT, and once per message: BeginPaint validates the update
// region, so a second one would find nothing left to paint.
class CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    // Filled by BeginPaint and needed unchanged by EndPaint; rcPaint holds the area to redraw.
    PAINTSTRUCT m_ps{};

protected:
    // Kept as a handle so that EndPaint does not depend on the CWnd object still being there.
    HWND m_hWnd;
};

// Covers the client area, with the origin at its top left corner. The context is held for the
// object's lifetime, so keep it a short-lived local.
class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* wnd);  // null: the screen
    ~CClientDC() override;

protected:
    // ReleaseDC must get the same window that GetDC got, including 0 for the screen.
    HWND m_hWnd;
};

// Covers the whole window, caption and borders included, with the origin at the window's top left
// corner.
class CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};
