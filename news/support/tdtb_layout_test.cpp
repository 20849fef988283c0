/*
 * Checks the layout and state rules on button records built in memory, without any window. Two
 * small helpers build the records, and each test compares the results with positions or states
 * worked out by hand from the 24-pixel cell and the 23-pixel step. A change to those constants
 * means working the expected numbers out again.
 */
#include "tdtb_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using sk::TBBUTTON;
using namespace tdtb;

TBBUTTON button(WORD command, std::uint8_t state = sk::TBSTATE_ENABLED, std::uint8_t style = 0) {
    return TBBUTTON{0, command, state, style};
}
// The width goes into iBitmap, the field the layout reads as a width when the separator style is
// set.
TBBUTTON separator(std::int16_t width) { return TBBUTTON{width, 0, 0, sk::TBSTYLE_SEP}; }

TEST(ToolbarLayout, ButtonsShareAColumnAndSeparatorsTakeTheirWidth) {
    std::vector<TBBUTTON> b = {button(1), button(2), button(3), separator(8), button(4), separator(5), button(5)};
    // From 8, three buttons add 23 each to reach 77, the separator adds 8 for 85, the next button
    // gives 108, and the second separator's 5 gives 113.
    const int lefts[] = {8, 31, 54, 77, 85, 108, 113};
    for (size_t i = 0; i < b.size(); ++i) EXPECT_EQ(button_left(b, i), lefts[i]) << i;
}

TEST(ToolbarLayout, AHiddenButtonTakesNoRoom) {
    std::vector<TBBUTTON> b = {button(1), button(2, sk::TBSTATE_HIDDEN), button(3)};
    EXPECT_EQ(button_left(b, 2), 31);
    // The third button takes over columns 31 to 54, and the answer is its index in the records, 2,
    // not its place among the shown ones.
    EXPECT_EQ(hit_test(b, 40, 10), 2);
}

TEST(ToolbarLayout, HitTestingTakesRowsTwoToTwentyThreeAndNeverASeparator) {
    std::vector<TBBUTTON> b = {button(1), button(2), separator(8), button(3)};
    // The left edges are 8, 31, 54 and 62. Column 54 is where the separator starts but also the
    // last column of the second cell, so it hits button 1.
    struct Case {
        int x, y, hit;
    } cases[] = {
        {8, 10, 0},   {7, 10, -1},  {30, 10, 0},  {31, 10, 0},  // the shared column is the left button's
        {32, 10, 1},  {54, 10, 1},  {55, 10, -1}, {61, 10, -1}, // the separator, 55 to 62
        {62, 10, 3},  {85, 10, 3},  {86, 10, -1}, {8, 1, -1},
        {8, 2, 0},    {8, 23, 0},   {8, 24, -1},  {-1, 10, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(hit_test(b, c.x, c.y), c.hit) << c.x << "," << c.y;
    RECT r = hit_rect(b, 3);
    EXPECT_EQ(r.left, 62);
    EXPECT_EQ(r.right, 86);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.bottom, 24);
}

TEST(ToolbarLayout, CellsAreCentredInTheClientArea) {
    // The spare 3 rows halve to 1 in integer division, leaving the odd row below.
    EXPECT_EQ(paint_top(25), 1);  // a bordered bar of 27
    EXPECT_EQ(paint_top(22), 0);
    EXPECT_EQ(paint_top(40), 9);
}

TEST(ToolbarLayout, AnIndeterminateButtonIsDrawnWithThatBitAloneUnlessPressedOrDisabled) {
    using namespace sk;
    struct Case {
        std::uint8_t state, drawn;
    } cases[] = {
        {TBSTATE_ENABLED | TBSTATE_INDETERMINATE, TBSTATE_INDETERMINATE},
        {TBSTATE_ENABLED | TBSTATE_CHECKED | TBSTATE_INDETERMINATE, TBSTATE_INDETERMINATE},
        {TBSTATE_ENABLED | TBSTATE_PRESSED | TBSTATE_INDETERMINATE, TBSTATE_ENABLED | TBSTATE_PRESSED},
        {TBSTATE_INDETERMINATE, 0},
        {TBSTATE_CHECKED | TBSTATE_INDETERMINATE, TBSTATE_CHECKED},
        {TBSTATE_ENABLED | TBSTATE_CHECKED, TBSTATE_ENABLED | TBSTATE_CHECKED},
    };
    for (const Case& c : cases) EXPECT_EQ(drawing_state(c.state), c.drawn) << int(c.state);
}

TEST(ToolbarLayout, AGroupIsTheRunOfAdjacentGroupButtons) {
    using namespace sk;
    const std::uint8_t on = TBSTATE_ENABLED | TBSTATE_CHECKED, off = TBSTATE_ENABLED;
    // The runs are indexes 0 to 1 and 3 to 4; index 2 has the check style without the group bit
    // and so parts them.
    std::vector<TBBUTTON> b = {
        button(1, on, TBSTYLE_CHECKGROUP),  button(2, off, TBSTYLE_CHECKGROUP), button(3, on, TBSTYLE_CHECK),
        button(4, off, TBSTYLE_CHECKGROUP), button(5, on, TBSTYLE_CHECKGROUP),
    };
    EXPECT_EQ(checked_group_partner(b, 1), 0);
    EXPECT_EQ(checked_group_partner(b, 0), -1);  // none other checked in its run
    EXPECT_EQ(checked_group_partner(b, 3), 4);   // the plain check button ends the first run
    EXPECT_EQ(checked_group_partner(b, 2), -1);  // not a group button
    EXPECT_EQ(find_command(b, 4), 3);
    EXPECT_EQ(find_command(b, 9), -1);
}

}  // namespace
