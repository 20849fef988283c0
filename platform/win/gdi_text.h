// Text: drawing a line of text, measuring it, and the font's metrics, all
// by the font model (font_model.h). Text is single-byte (code page 1252).
// Text is drawn in the text colour, whatever the binary raster operation;
// in OPAQUE mode its cells are first filled with the background colour.
#pragma once

#include "gdi_types.h"

constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

constexpr BYTE TMPF_FIXED_PITCH = 0x01;  // set for a font that is NOT fixed-pitch
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;

struct TEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
using TEXTMETRIC = TEXTMETRICA;

// The reference point is placed by the text alignment (TA_LEFT, TA_RIGHT,
// TA_CENTER; TA_TOP, TA_BASELINE, TA_BOTTOM; TA_UPDATECP starts at the
// current position and moves it past the text).
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
// ETO_OPAQUE fills `rect` with the background colour first; ETO_CLIPPED
// keeps the text inside it. `dx`, when given, is each character's advance.
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count, const int* dx);
// Tabs stop at the given positions (counted from `origin`), every
// positions[0] pixels when one is given, every 8 average character widths
// when none; beyond the last of several positions a tab goes to the next
// multiple of 8 average widths. The result is the extent: width low, height
// high.
LONG TabbedTextOutA(HDC dc, int x, int y, LPCSTR text, int count, int positions, const int* tabs, int origin);
DWORD GetTabbedTextExtentA(HDC dc, LPCSTR text, int count, int positions, const int* tabs);
#define TextOut TextOutA
#define ExtTextOut ExtTextOutA
#define TabbedTextOut TabbedTextOutA
#define GetTabbedTextExtent GetTabbedTextExtentA

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size);
BOOL GetTextExtentPointA(HDC dc, LPCSTR text, int count, LPSIZE size);
// How many characters fit in `max_extent` (fit), each one's end (dx), and
// the whole extent.
BOOL GetTextExtentExPointA(HDC dc, LPCSTR text, int count, int max_extent, int* fit, int* dx, LPSIZE size);
// 16-bit form: width low, height high.
DWORD GetTextExtent(HDC dc, LPCSTR text, int count);
#define GetTextExtentPoint32 GetTextExtentPoint32A
#define GetTextExtentPoint GetTextExtentPointA
#define GetTextExtentExPoint GetTextExtentExPointA

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
int GetTextFaceA(HDC dc, int size, LPSTR face);
BOOL GetCharWidthA(HDC dc, UINT first, UINT last, int* widths);
#define GetTextMetrics GetTextMetricsA
#define GetTextFace GetTextFaceA
#define GetCharWidth GetCharWidthA
#define GetCharWidth32 GetCharWidthA
