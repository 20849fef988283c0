/*
 * Breaks a string into lines by a table of byte widths and maps between offsets and pixels within
 * them. layout makes the Line list that with_soft_breaks and line_of take, and offset_at works on
 * one entry of it. The lines hold offsets rather than text, so they fit only the string they came
 * from and must be laid out again when the text, the metrics or the width changes.
 */
#include "control_edit_text.h"

#include <algorithm>

namespace win::edit {
namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

int advance(char c, const Metrics& m, int x) {
    if (c == '\t') {
        int tab = m.tab > 0 ? m.tab : 1;
        // With stops every 32, a tab at x 40 advances 24 to reach 64. A tab exactly on a stop goes
        // on to the next one, so it is never zero wide.
        return (x / tab + 1) * tab - x;
    }
    // Where char is signed, bytes above 127 would index before the table without this cast.
    return m.widths[static_cast<unsigned char>(c)];
}

}  // namespace

int run_width(std::string_view text, const Metrics& m, int x0) {
    int x = x0;
    for (char c : text) x += advance(c, m, x);
    return x - x0;
}

size_t fitting(std::string_view text, const Metrics& m, int width) {
    int x = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        x += advance(text[i], m, x);
        if (x > width) return i;
    }
    return text.size();
}

std::vector<Line> layout(std::string_view text, const Metrics& m, int width, bool wrap) {
    std::vector<Line> lines;
    size_t at = 0;
    while (true) {
        size_t hard = text.find("\r\n", at);
        size_t para_end = hard == std::string_view::npos ? text.size() : hard;
        size_t start = at;
        while (wrap) {
            std::string_view rest = text.substr(start, para_end - start);
            size_t fit = fitting(rest, m, width);
            if (fit >= rest.size()) break;
            size_t end;
            if (blank(rest[fit])) {
                // The blanks where the line overflows stay on it.
                end = fit;
                while (end < rest.size() && blank(rest[end])) ++end;
                // Blanks that run to the end of the paragraph make no soft break, or an empty line
                // would follow them.
                if (end >= rest.size()) break;
            } else {
                // If five characters of "ab cdef" fit, the last blank is at 2, so the line is "ab
                // " and "cdef" starts the next.
                size_t b = rest.find_last_of(" \t", fit);
                // Taking at least one character keeps the loop moving when even the first is wider
                // than the line.
                end = (b == std::string_view::npos) ? std::max<size_t>(fit, 1) : b + 1;
            }
            lines.push_back(Line{start, start + end, true});
            start += end;
        }
        // This runs for empty paragraphs too, so empty text gives one line and text ending in CR
        // LF gets an empty last line.
        lines.push_back(Line{start, para_end, false});
        if (hard == std::string_view::npos) break;
        at = hard + 2;
    }
    return lines;
}

std::string with_soft_breaks(std::string_view text, const std::vector<Line>& lines) {
    std::string out;
    out.reserve(text.size() + lines.size() * 3);
    size_t at = 0;
    for (const Line& l : lines) {
        // Leaving `at` alone here lets the next append copy this line together with its CR LF.
        if (!l.soft) continue;
        out.append(text.substr(at, l.end - at));
        out.append("\r\r\n");
        at = l.end;
    }
    out.append(text.substr(at));
    return out;
}

size_t line_of(const std::vector<Line>& lines, size_t pos) {
    // The last line that starts at or before it: a hard break's CR LF
    // belongs to the line it ends, a soft break's offset starts the next.
    auto it = std::upper_bound(lines.begin(), lines.end(), pos, [](size_t p, const Line& l) { return p < l.start; });
    return it == lines.begin() ? 0 : static_cast<size_t>(it - lines.begin()) - 1;
}

size_t offset_at(std::string_view text, const Line& line, const Metrics& m, int x) {
    int at = 0;
    for (size_t i = line.start; i < line.end; ++i) {
        int w = advance(text[i], m, at);
        // The middle of a character divides it: one 7 pixels wide at 0 takes x up to 3, and from 4
        // the offset after it is nearer.
        if (x < at + (w + 1) / 2) return i;
        at += w;
    }
    return line.end;
}

void word_around(std::string_view text, size_t pos, size_t* start, size_t* end) {
    pos = std::min(pos, text.size());
    auto kind = [&](size_t i) {
        char c = text[i];
        return c == '\r' || c == '\n' ? 2 : blank(c) ? 1 : 0;
    };
    size_t s = pos, e = pos;
    if (pos < text.size()) {
        // In "ab  cd", position 1 gives 0 to 4, the word and its blanks, while position 2 gives
        // only the blanks, 2 to 4.
        int k = kind(pos);
        while (s > 0 && kind(s - 1) == k) --s;
        while (e < text.size() && kind(e) == k) ++e;
        // A word takes the blanks after it, as a double click selects.
        if (k == 0)
            while (e < text.size() && kind(e) == 1) ++e;
    } else {
        while (s > 0 && kind(s - 1) == 0) --s;
    }
    *start = s;
    *end = e;
}

}  // namespace win::edit
