// Internal: the text of an edit control laid out in lines, apart from any
// window, so that its rules are tested alone.
//
// Lines end at the hard breaks of the text (CR LF). A word-wrapping edit
// also breaks a line where it would pass the formatting width: after the
// last blank or tab that fits (the blanks stay at the end of the line, and
// a run of blanks where the line overflows stays whole on it), or, for a
// word longer than the line, before the first character that does not fit
// (at least one character a line). Tabs stand at every `tab` pixels from
// the line's start. EM_FMTLINES shows each soft break as CR CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace win::edit {

struct Metrics {
    int widths[256] = {};  // advance of each byte in pixels
    int tab = 32;          // distance of the tab stops in pixels
};

struct Line {
    size_t start = 0;
    size_t end = 0;     // the line's text is [start, end); a hard break's CR LF follows
    bool soft = false;  // ends at a soft break (the next line starts at `end`)
};

// The pixel width of a run of a line that starts at pixel `x0` of it.
int run_width(std::string_view line_text, const Metrics& m, int x0 = 0);
// How many characters of `text` from the line's start fit in `width`.
size_t fitting(std::string_view text, const Metrics& m, int width);
std::vector<Line> layout(std::string_view text, const Metrics& m, int width, bool wrap);
// The text with CR CR LF at each soft break.
std::string with_soft_breaks(std::string_view text, const std::vector<Line>& lines);
// The line that holds a character offset (a break belongs to its line).
size_t line_of(const std::vector<Line>& lines, size_t pos);
// The offset in a line nearest to pixel x (from the line's start).
size_t offset_at(std::string_view text, const Line& line, const Metrics& m, int x);
// Word boundaries for a double click: the word (or blank run) around pos.
void word_around(std::string_view text, size_t pos, size_t* start, size_t* end);

// One level of undo: the text and selection before the last change. A run
// of typed characters is one change.
struct UndoState {
    bool can = false;
    std::string text;
    size_t sel_start = 0;
    size_t sel_end = 0;
    size_t typing_end = std::string::npos;  // where the run of typing stands
};

}  // namespace win::edit
