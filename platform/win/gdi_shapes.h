// Lines and shapes with the selected pen and brush, through the context's
// binary raster operation (SetROP2). A line from A to B lights A but not B,
// so that joined lines light each joint once. One-pixel pens may be styled
// (dashes of 18 on and 6 off pixels, dots of 3 and 3, dash-dot 9, 6, 3, 6,
// dash-dot-dot 9, 3, 3, 3, 3, 3; the gaps take the background colour in
// OPAQUE mode); wider pens are solid with round ends and joins.
#pragma once

#include "gdi_types.h"

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old);
// 16-bit form: the old position, x in the low word.
DWORD MoveTo(HDC dc, int x, int y);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
// Closed and filled with the brush (ALTERNATE or WINDING), outlined with the pen.
BOOL Polygon(HDC dc, const POINT* points, int count);
// The outline takes the pixels from left to right - 1 and top to bottom - 1;
// the brush fills inside it. With the null pen the filled area is one pixel
// narrower and lower than the rectangle. A pen wider than one pixel draws
// its whole width inside the rectangle.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
