/*
 * Tests the parts of the display that need no X server: the keysym table and the choice made from
 * the environment. start() is never called here.
 */
#include "display.h"

#include <gtest/gtest.h>

#include <cstdlib>

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/keysymdef.h>

namespace {

TEST(Display, KeysymsBecomeTheVirtualKeysOfAUsKeyboard) {
    struct Case {
        std::uint32_t sym;
        UINT vk;
    };
    // A shifted symbol gives the key it is printed on: ampersand lies on the 7 key, question on
    // the slash key 0xBF. eacute has no key on a US keyboard and gives 0.
    for (Case c : {Case{XK_a, 'A'}, Case{XK_Z, 'Z'}, Case{XK_7, '7'}, Case{XK_ampersand, '7'}, Case{XK_Return, 0x0D},
                   Case{XK_KP_Enter, 0x0D}, Case{XK_Escape, 0x1B}, Case{XK_F1, 0x70}, Case{XK_F10, 0x79},
                   Case{XK_Left, 0x25}, Case{XK_Next, 0x22}, Case{XK_Shift_R, 0x10}, Case{XK_Control_L, 0x11},
                   Case{XK_Alt_L, 0x12}, Case{XK_Caps_Lock, 0x14}, Case{XK_Num_Lock, 0x90}, Case{XK_comma, 0xBC},
                   Case{XK_question, 0xBF}, Case{XK_space, 0x20}, Case{XK_Delete, 0x2E}, Case{XK_eacute, 0}})
        EXPECT_EQ(display::vk_of_keysym(c.sym), c.vk) << std::hex << c.sym;
}

TEST(Display, WantedByTheEnvironment) {
    ::setenv("PC_DISPLAY", "x11", 1);
    EXPECT_TRUE(display::wanted());
    ::setenv("PC_DISPLAY", "none", 1);
    ::setenv("DISPLAY", ":0", 1);
    // PC_DISPLAY wins: none keeps the display off although DISPLAY is set.
    EXPECT_FALSE(display::wanted());
    ::unsetenv("PC_DISPLAY");
    // A test's standard input is no terminal: a set DISPLAY alone is not enough.
    EXPECT_FALSE(display::wanted());
    ::unsetenv("DISPLAY");
    EXPECT_FALSE(display::wanted());
}

}  // namespace
