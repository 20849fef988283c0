// Device contexts: the memory contexts that draw into bitmaps, the screen's
// context, and what every context keeps (selected objects, colours, modes,
// origins, the current position and the clip region). Window contexts come
// from the window manager (GetDC, BeginPaint), which makes them through
// gdi_window_dc.h. The mapping mode is MM_TEXT: one logical unit is one
// pixel, x to the right and y down; device = logical - window origin +
// viewport origin.
#pragma once

#include "gdi_types.h"

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT GDI_ERROR = 0xFFFFFFFFu;

constexpr int MM_TEXT = 1;
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// A memory context compatible with `dc` (0: the screen), holding the 1 x 1
// monochrome stock bitmap until a bitmap is selected.
HDC CreateCompatibleDC(HDC dc);
// "DISPLAY" gives a context of the whole screen; other drivers are refused.
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init);
#define CreateDC CreateDCA
// Deletes a context made by CreateCompatibleDC or CreateDC (window contexts
// go back through ReleaseDC or EndPaint).
BOOL DeleteDC(HDC dc);

// The level of the saved state (1 the first), 0 on failure.
int SaveDC(HDC dc);
// Negative: that many levels back from the newest.
BOOL RestoreDC(HDC dc, int level);

// A pen, brush, font or bitmap (memory contexts; a bitmap is in one context
// at most) returns the object it replaces, 0 on failure; a region becomes
// the clip region and returns its complexity.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
// Only MM_TEXT is kept; another mode is refused (0).
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetWindowOrgEx(HDC dc, LPPOINT org);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT old);
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetViewportOrgEx(HDC dc, LPPOINT org);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old);
// The 16-bit forms: the old origin packed as x in the low word, y high.
DWORD SetWindowOrg(HDC dc, int x, int y);
DWORD GetWindowOrg(HDC dc);
DWORD SetViewportOrg(HDC dc, int x, int y);
DWORD GetViewportOrg(HDC dc);

// Brush origins are in device units; a pattern's (0, 0) sits there.
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old);
DWORD SetBrushOrg(HDC dc, int x, int y);
BOOL UnrealizeObject(HGDIOBJ object);

BOOL DPtoLP(HDC dc, LPPOINT points, int count);
BOOL LPtoDP(HDC dc, LPPOINT points, int count);

BOOL GetCurrentPositionEx(HDC dc, LPPOINT pos);
DWORD GetCurrentPosition(HDC dc);

// The clip region is in device units; a null region removes it. Results
// are the clip region's complexity (ERROR on failure).
int SelectClipRgn(HDC dc, HRGN rgn);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
// The smallest rectangle around what can be drawn, in logical units.
int GetClipBox(HDC dc, LPRECT box);
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, LPCRECT r);
