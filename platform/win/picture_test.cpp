/*
 * Writes a small canvas to PNG files, reads them back and compares sizes and pixels, then checks
 * that failed writes report false and leave nothing behind.
 */
#include "picture.h"

#include "gdi_test_canvas.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using gdi::test::Canvas;

TEST(Picture, WritesWhatTheBitmapHoldsAndReadsItBack) {
    Canvas c(7, 5);
    SetPixel(c.dc, 0, 0, RGB(255, 0, 0));
    // The last pixel of a 7 x 5 canvas; with the first one it would show a shifted or flipped
    // picture.
    SetPixel(c.dc, 6, 4, RGB(0, 0, 255));
    auto dir = std::filesystem::temp_directory_path() / ("pic-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto file = dir / "canvas.png";
    ASSERT_TRUE(gdi::picture_of_bitmap(c.bitmap, file));
    gdi::Picture p = gdi::picture_read(file);
    ASSERT_EQ(p.width, 7);
    ASSERT_EQ(p.height, 5);
    EXPECT_EQ(p.at(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(p.at(6, 4), RGB(0, 0, 255));
    EXPECT_EQ(p.at(3, 3), RGB(255, 255, 255));
    // x = 7 is one past the last column.
    EXPECT_EQ(p.at(7, 0), CLR_INVALID);
    ASSERT_TRUE(gdi::picture_of_dc(c.dc, dir / "dc.png"));
    EXPECT_EQ(gdi::picture_read(dir / "dc.png").width, 7);
    // Nowhere to write: false, and no file or leftover.
    EXPECT_FALSE(gdi::picture_of_bitmap(c.bitmap, dir / "missing" / "x.png"));
    EXPECT_FALSE(gdi::picture_of_bitmap(0, dir / "none.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "none.png"));
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
    // Just canvas.png and dc.png: a temporary file left over from any write would raise the count.
    EXPECT_EQ(files, 2u);
    EXPECT_EQ(gdi::picture_read(dir / "absent.png").width, 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
