// Filling and blitting: the raster operations on rectangles, and single
// pixels.
#pragma once

#include "gdi_types.h"

// Raster operation codes (the truth table in bits 16 to 23).
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Any of the 256 ternary operations: the low word of `rop` is not read.
// A negative width or height extends the rectangle the other way.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// The source is read in its own logical units; the source context's clip
// region does not apply. An operation that reads no source takes src 0.
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC src, int src_x, int src_y, DWORD rop);

// Brushes may be system colours (COLOR_x + 1).
int FillRect(HDC dc, LPCRECT r, HBRUSH brush);
int FrameRect(HDC dc, LPCRECT r, HBRUSH brush);
BOOL InvertRect(HDC dc, LPCRECT r);
// A dotted frame drawn by inverting every other pixel, so that drawing it
// again takes it away.
BOOL DrawFocusRect(HDC dc, LPCRECT r);

BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
BOOL PaintRgn(HDC dc, HRGN rgn);
BOOL InvertRgn(HDC dc, HRGN rgn);

// CLR_INVALID when the pixel lies outside what the context may draw on.
COLORREF GetPixel(HDC dc, int x, int y);
// The colour actually set (the nearest the surface holds), or CLR_INVALID.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF colour);
