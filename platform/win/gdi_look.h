// The look of the stand-in's own frames and controls, in the plain
// Windows 95 manner: three-dimensional edges in the system colours, the
// frame controls (DrawEdge, DrawFrameControl), and painters for what the
// window manager and the standard controls show: the non-client area of a
// window (borders, caption, menu bar, scroll bars), popup menus, buttons,
// check boxes and radio buttons, group boxes, static text, edit fields and
// list boxes. Every painter draws through the GDI on a device context and
// takes a plain record of what to show, so that a picture of a window shows
// what its user would see, and the controls keep their own state.
#pragma once

#include "gdi_types.h"

#include <string>
#include <vector>

// DrawEdge: the edges, sides and flags.
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_MIDDLE = 0x0800;
constexpr UINT BF_SOFT = 0x1000;
constexpr UINT BF_ADJUST = 0x2000;
constexpr UINT BF_FLAT = 0x4000;
constexpr UINT BF_MONO = 0x8000;

// DrawFrameControl: kinds and states.
constexpr UINT DFC_CAPTION = 1;
constexpr UINT DFC_MENU = 2;
constexpr UINT DFC_SCROLL = 3;
constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFCS_CAPTIONCLOSE = 0x0000;
constexpr UINT DFCS_CAPTIONMIN = 0x0001;
constexpr UINT DFCS_CAPTIONMAX = 0x0002;
constexpr UINT DFCS_CAPTIONRESTORE = 0x0003;
constexpr UINT DFCS_MENUARROW = 0x0000;
constexpr UINT DFCS_MENUCHECK = 0x0001;
constexpr UINT DFCS_MENUBULLET = 0x0002;
constexpr UINT DFCS_SCROLLUP = 0x0000;
constexpr UINT DFCS_SCROLLDOWN = 0x0001;
constexpr UINT DFCS_SCROLLLEFT = 0x0002;
constexpr UINT DFCS_SCROLLRIGHT = 0x0003;
constexpr UINT DFCS_BUTTONCHECK = 0x0000;
constexpr UINT DFCS_BUTTONRADIO = 0x0004;
constexpr UINT DFCS_BUTTON3STATE = 0x0008;
constexpr UINT DFCS_BUTTONPUSH = 0x0010;
constexpr UINT DFCS_INACTIVE = 0x0100;
constexpr UINT DFCS_PUSHED = 0x0200;
constexpr UINT DFCS_CHECKED = 0x0400;
constexpr UINT DFCS_FLAT = 0x4000;
constexpr UINT DFCS_MONO = 0x8000;

// Draws the edges of `rect` (BF_ADJUST: then shrinks it past them;
// BF_MIDDLE: fills the inside with the button face).
BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);
// A push button's face, a check box's or radio button's box, a scroll
// arrow, a caption button or a menu mark, filling `rect`.
BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state);

namespace gdi::look {

// The fonts the stand-in draws its own texts in: the caption's bold
// 8-point MS Sans Serif and the menus' and controls' plain one.
HFONT caption_font();
HFONT menu_font();

// A menu item as the painters take it: its text ("&File", "&Open...\tCtrl+O"),
// and what it is.
struct MenuItem {
    std::string text;
    bool separator = false;
    bool grayed = false;
    bool checked = false;
    bool popup = false;  // opens a submenu (an arrow in a popup menu)
    bool bitmap_or_owner_draw = false;  // drawn as an empty item
};

// Where each item of a menu bar lies, laid out in `bar` (window
// coordinates) from the left, wrapping to further rows as Windows does
// when the bar is too narrow (the bar then needs more height than it has).
std::vector<RECT> menu_bar_layout(HDC dc, const RECT& bar, const std::vector<MenuItem>& items);
// Paints the bar; `open` is the index of the item whose menu is open (-1 none).
void menu_bar(HDC dc, const RECT& bar, const std::vector<MenuItem>& items, int open);

// A popup menu's size, and the item rectangles inside it (its own
// coordinates, 0, 0 the top-left corner).
SIZE popup_menu_size(HDC dc, const std::vector<MenuItem>& items);
std::vector<RECT> popup_menu_layout(HDC dc, const std::vector<MenuItem>& items);
// Paints the popup at (0, 0) of `dc`; `hot` is the highlighted item (-1 none).
void popup_menu(HDC dc, const std::vector<MenuItem>& items, int hot);

// A scroll bar's state (the SetScrollInfo values).
struct ScrollBar {
    int min = 0;
    int max = 100;
    int page = 0;
    int pos = 0;
    bool enabled = true;
    int pressed = 0;  // 0 none, 1 the first arrow, 2 the second arrow, 3 the thumb
};
// Where the thumb lies along a bar of `length` pixels (arrows included):
// its first pixel and its size; a size of 0 when there is no room or no range.
struct Thumb {
    int start = 0;
    int size = 0;
};
Thumb scroll_thumb(int length, int thickness, const ScrollBar& bar);
void scroll_bar(HDC dc, const RECT& rect, bool vertical, const ScrollBar& bar);

// A window's non-client area, painted on its window context (0, 0 the
// window's top-left corner), laid out as the window manager reserves it:
// the border (1 pixel for WS_BORDER, 3 for a dialog frame, 4 for a sizing
// frame), the caption (19 pixels: the title bar and a line below it), the
// menu bar (19 pixels a row), the client edge (2) and the scroll bars (16).
struct Frame {
    SIZE size{0, 0};
    DWORD style = 0;
    DWORD ex_style = 0;
    bool active = true;
    bool child = false;
    std::string title;
    bool menu_bar = false;  // a row is kept for it even when it has no items
    std::vector<MenuItem> menu;
    int menu_open = -1;
    ScrollBar vscroll;
    ScrollBar hscroll;
    // The client area as the window manager placed it (window
    // coordinates), when known; else it follows from the rest.
    bool client_known = false;
    RECT client{0, 0, 0, 0};
};
void frame(HDC window_dc, const Frame& f);
// The client area that the frame leaves, in window coordinates.
RECT frame_client(const Frame& f);
// Where the menu bar lies (empty when the window has none).
RECT frame_menu_bar(const Frame& f);

// Buttons of the BUTTON class: push buttons, check boxes, radio buttons
// and group boxes, each in its rectangle with its text.
struct Button {
    std::string text;
    bool pushed = false;
    bool is_default = false;
    bool focused = false;
    bool disabled = false;
    int checked = 0;          // check boxes: 0, 1, or 2 (indeterminate)
    bool text_left = false;   // BS_LEFTTEXT
};
void push_button(HDC dc, const RECT& r, const Button& b);
void check_box(HDC dc, const RECT& r, const Button& b, bool radio);
void group_box(HDC dc, const RECT& r, const Button& b);

// Static text: left, centred or right, wrapped unless it is a simple one.
void static_text(HDC dc, const RECT& r, const std::string& text, UINT draw_text_format, bool disabled);

// An edit field's client area: its lines from `first_line`, scrolled by
// `left_pixels`, the selection (character offsets into `text`) shown when
// focused, on the window colour (the button face when read-only or
// disabled).
struct Edit {
    std::string text;
    bool multiline = false;
    bool password = false;
    bool read_only = false;
    bool disabled = false;
    bool focused = false;
    int first_line = 0;
    int left_pixels = 0;
    size_t sel_start = 0;
    size_t sel_end = 0;
};
void edit(HDC dc, const RECT& client, const Edit& e);

// A list box's client area: items from `top`, each one font line high, the
// selected ones highlighted, the caret item framed when focused, texts
// drawn with the tab stops (pixels).
struct ListItem {
    std::string text;
    bool selected = false;
};
struct List {
    std::vector<ListItem> items;
    int top = 0;
    int caret = -1;
    bool focused = false;
    bool disabled = false;
    std::vector<int> tabs;
};
int list_item_height(HDC dc);
void list_box(HDC dc, const RECT& client, const List& l);

}  // namespace gdi::look
