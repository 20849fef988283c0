// Internal: the EDIT control's state and the operations its files share.
#pragma once

#include "control_edit_text.h"
#include "controls.h"

#include <string>
#include <vector>

namespace win::edit {

// The margin between the client edge and the text, each side.
constexpr int kMargin = 2;

struct Edit {
    std::string text;
    size_t anchor = 0;  // the selection runs from anchor to caret
    size_t caret = 0;
    std::vector<Line> lines;
    Metrics metrics;
    HFONT font = 0;
    int line_h = 13;
    bool fmt = false;  // EM_FMTLINES: texts handed out show soft breaks
    bool focused = false;
    bool tracking = false;
    size_t limit = 0;
    bool modified = false;
    UndoState undo;
    int first_line = 0;
    int left = 0;  // pixels scrolled to the right
    char password = '*';
};

Edit* edit_of(HWND hwnd);

size_t sel_lo(const Edit& e);
size_t sel_hi(const Edit& e);
bool multiline(HWND hwnd);
bool wraps(HWND hwnd);
void relayout(HWND hwnd, Edit& e);
void set_font(HWND hwnd, Edit& e, HFONT font);
void set_selection(HWND hwnd, Edit& e, size_t anchor, size_t caret);
// Puts the caret where it shows and scrolls it into view.
void show_caret(HWND hwnd, Edit& e);
// Replaces the selection: false (and nothing changes) when the limit
// (honoured for typing and EM_REPLACESEL) or the space cap refuses it.
enum class Source { typing, replace, set_text, undo };
bool replace_selection(HWND hwnd, Edit& e, std::string_view with, Source source, bool can_undo);
void undo(HWND hwnd, Edit& e);
// The text as WM_GETTEXT hands it out (soft breaks when asked for).
std::string shown_text(const Edit& e);
void paint(HWND hwnd, Edit& e);
// Keys and mouse (control_edit_input.cpp); true when handled.
bool on_key(HWND hwnd, Edit& e, UINT vk);
bool on_char(HWND hwnd, Edit& e, char c);
void on_mouse(HWND hwnd, Edit& e, UINT msg, POINT pt);
void copy(HWND hwnd, Edit& e);
void paste(HWND hwnd, Edit& e);
void scroll_lines(HWND hwnd, Edit& e, int lines);

}  // namespace win::edit
