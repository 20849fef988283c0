// The tool bar's message interface, shared by the tool-bar library and the
// programs that drive it: the 6-byte button record, its state and style
// bits, the TB_ messages and the codes of the press and release
// notifications. The numbers are those of the published Windows toolbar
// control, so that a caller written against it works unchanged.
#pragma once

#include <cstdint>

namespace sk {

// One button: for a separator, `iBitmap` is its width in pixels.
struct TBBUTTON {
    std::int16_t iBitmap;
    std::uint16_t idCommand;
    std::uint8_t fsState;
    std::uint8_t fsStyle;
};
static_assert(sizeof(TBBUTTON) == 6);

inline constexpr std::uint8_t TBSTATE_CHECKED = 0x01;
inline constexpr std::uint8_t TBSTATE_PRESSED = 0x02;
inline constexpr std::uint8_t TBSTATE_ENABLED = 0x04;
inline constexpr std::uint8_t TBSTATE_HIDDEN = 0x08;
inline constexpr std::uint8_t TBSTATE_INDETERMINATE = 0x10;

inline constexpr std::uint8_t TBSTYLE_BUTTON = 0x00;
inline constexpr std::uint8_t TBSTYLE_SEP = 0x01;
inline constexpr std::uint8_t TBSTYLE_CHECK = 0x02;
inline constexpr std::uint8_t TBSTYLE_GROUP = 0x04;
inline constexpr std::uint8_t TBSTYLE_CHECKGROUP = TBSTYLE_CHECK | TBSTYLE_GROUP;

// Messages: WM_USER (0x0400) + n. The command id in the first parameter
// names a button, except where an index is said.
inline constexpr unsigned TB_ENABLEBUTTON = 0x0400 + 1;
inline constexpr unsigned TB_CHECKBUTTON = 0x0400 + 2;
inline constexpr unsigned TB_PRESSBUTTON = 0x0400 + 3;
inline constexpr unsigned TB_HIDEBUTTON = 0x0400 + 4;
inline constexpr unsigned TB_INDETERMINATE = 0x0400 + 5;
inline constexpr unsigned TB_ISBUTTONENABLED = 0x0400 + 9;
inline constexpr unsigned TB_ISBUTTONCHECKED = 0x0400 + 10;
inline constexpr unsigned TB_ISBUTTONPRESSED = 0x0400 + 11;
inline constexpr unsigned TB_ISBUTTONHIDDEN = 0x0400 + 12;
inline constexpr unsigned TB_ISBUTTONINDETERMINATE = 0x0400 + 13;
inline constexpr unsigned TB_SETSTATE = 0x0400 + 17;
inline constexpr unsigned TB_GETSTATE = 0x0400 + 18;
inline constexpr unsigned TB_ADDBITMAP = 0x0400 + 19;
inline constexpr unsigned TB_ADDBUTTONS = 0x0400 + 20;
inline constexpr unsigned TB_INSERTBUTTON = 0x0400 + 21;
inline constexpr unsigned TB_DELETEBUTTON = 0x0400 + 22;
inline constexpr unsigned TB_GETBUTTON = 0x0400 + 23;
inline constexpr unsigned TB_BUTTONCOUNT = 0x0400 + 24;
inline constexpr unsigned TB_COMMANDTOINDEX = 0x0400 + 25;

// The notification codes that go with the command id in WM_COMMAND (in the
// 16-bit packing: the high word of the second parameter) when a button is
// pressed and when it is released; a completed click is a plain command.
inline constexpr std::uint16_t TBNOTIFY_PRESS = 0x0201;
inline constexpr std::uint16_t TBNOTIFY_RELEASE = 0x0203;

}  // namespace sk
