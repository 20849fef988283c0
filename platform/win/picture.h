// Pictures: PNG files of what a bitmap, a device context or a window shows,
// for tests to read back and for people to look at. A picture is written to
// a temporary file beside its name and then renamed, so that a reader never
// meets half a picture.
#pragma once

#include "gdi_types.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace gdi {

class Surface;

[[nodiscard]] bool picture_write(const Surface& surface, const RECT& area, const std::filesystem::path& path);
[[nodiscard]] bool picture_of_bitmap(HBITMAP bitmap, const std::filesystem::path& path);
// The context's device area (a bitmap's whole size, a window's client area).
[[nodiscard]] bool picture_of_dc(HDC dc, const std::filesystem::path& path);

// A picture read back: width x height pixels 0x00RRGGBB, row by row; empty
// when the file cannot be read as a PNG.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    COLORREF at(int x, int y) const;
};
Picture picture_read(const std::filesystem::path& path);

}  // namespace gdi
