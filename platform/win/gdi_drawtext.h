// DrawText: text laid out in a rectangle, as controls, boxes and menus
// draw their labels.
#pragma once

#include "gdi_types.h"

constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_TABSTOP = 0x0080;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_EXTERNALLEADING = 0x0200;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;

// Lines end at CR, LF or CR LF (unless DT_SINGLELINE); with DT_WORDBREAK a
// line also breaks at the last blank that lets it fit (a word wider than the
// rectangle stays whole on its own line). '&' underlines the character after
// it and "&&" shows one '&', unless DT_NOPREFIX. Tabs expand with
// DT_EXPANDTABS, every 8 average character widths or, with DT_TABSTOP,
// every (format >> 8 & 0xFF) of them. DT_VCENTER and DT_BOTTOM place a
// single line. DT_CALCRECT draws nothing and sets the rectangle's right and
// bottom to what the text needs. A count of -1 reads to the terminating NUL.
// The result is the height of the text (with DT_VCENTER or DT_BOTTOM, from
// the rectangle's top to the text's bottom); 0 on failure.
int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);
#define DrawText DrawTextA
