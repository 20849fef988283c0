/*
 * Keeps a profile as a flat list of lines, each with its raw text and the kind and name that
 * classify found in it. Lookups go in two steps, find_section for the header and find_key within
 * the lines up to section_end, and the edits use the same two steps. Changed or added lines pass
 * through classify again, so that kind and name agree with the text. Line numbers found before an
 * insertion or erasure no longer hold after it.
 */
#include "profile_text.h"

#include "ansi_case.h"

namespace win::profile {
namespace {

constexpr size_t npos = std::string::npos;

std::string_view trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

}  // namespace

Text::Line Text::classify(std::string text) {
    Line line;
    std::string_view t = trim(text);
    if (t.empty() || t[0] == ';') {
        // blank or comment
    } else if (t[0] == '[') {
        size_t close = t.find(']');
        line.kind = Kind::section;
        // For "[Mail]" the bracket is at 5, so 4 characters are taken from position 1. Without a
        // ']' the rest of the line is the name; text after a ']' is ignored.
        line.name = std::string(trim(t.substr(1, close == npos ? npos : close - 1)));
    } else {
        size_t eq = t.find('=');
        line.kind = Kind::entry;
        // Without '=' eq is npos and the whole trimmed line becomes the key.
        line.name = std::string(trim(t.substr(0, eq)));
    }
    // Must come last: t is a view into text, and the name has to be copied out before the string
    // is moved away.
    line.text = std::move(text);
    return line;
}

Text Text::parse(std::string_view bytes) {
    Text t;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t nl = bytes.find('\n', pos);
        std::string_view raw = bytes.substr(pos, nl == npos ? npos : nl - pos);
        // Takes off one CR, so files with LF and with CR LF ends give the same lines.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        t.lines_.push_back(classify(std::string(raw)));
        // A last line without a line end is kept. When the bytes do end in a newline, the loop
        // condition stops instead, and no extra empty line appears.
        if (nl == npos) break;
        pos = nl + 1;
    }
    return t;
}

std::string Text::serialize() const {
    std::string out;
    for (const Line& l : lines_) {
        out += l.text;
        out += "\r\n";
    }
    return out;
}

size_t Text::find_section(std::string_view section) const {
    std::string_view want = trim(section);
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::section && ansi_iequal(lines_[i].name, want)) return i;
    return npos;
}

// One past the section's last line: the next header, whatever its name, or the end of the text.
// Blank lines and comments before that header thus belong to this section.
size_t Text::section_end(size_t header) const {
    size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::section) ++i;
    return i;
}

size_t Text::find_key(size_t header, std::string_view key) const {
    std::string_view want = trim(key);
    size_t end = section_end(header);
    for (size_t i = header + 1; i < end; ++i)
        if (lines_[i].kind == Kind::entry && ansi_iequal(lines_[i].name, want)) return i;
    return npos;
}

std::optional<std::string> Text::value(std::string_view section, std::string_view key) const {
    size_t h = find_section(section);
    if (h == npos) return std::nullopt;
    size_t k = find_key(h, key);
    if (k == npos) return std::nullopt;
    std::string_view t = trim(lines_[k].text);
    size_t eq = t.find('=');
    // An empty string, not nullopt: the key is there, so callers do not fall back to their
    // default.
    if (eq == npos) return std::string();
    std::string_view v = trim(t.substr(eq + 1));
    // Blanks were trimmed before this, so those inside the quotes survive. The length check leaves
    // a value of one lone quote as it is.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

std::vector<std::string> Text::keys(std::string_view section) const {
    std::vector<std::string> out;
    size_t h = find_section(section);
    if (h == npos) return out;
    size_t end = section_end(h);
    for (size_t i = h + 1; i < end; ++i)
        if (lines_[i].kind == Kind::entry) out.push_back(lines_[i].name);
    return out;
}

std::vector<std::string> Text::sections() const {
    std::vector<std::string> out;
    for (const Line& l : lines_)
        if (l.kind == Kind::section) out.push_back(l.name);
    return out;
}

bool Text::set(std::string_view section, std::string_view key, std::string_view value) {
    size_t h = find_section(section);
    if (h == npos) {
        // Sets a new section off with a blank line, unless the text is empty or already ends in
        // one.
        if (!lines_.empty() && !trim(lines_.back().text).empty()) lines_.push_back(classify(""));
        lines_.push_back(classify("[" + std::string(trim(section)) + "]"));
        h = lines_.size() - 1;
    }
    size_t k = find_key(h, key);
    if (k != npos) {
        // Keeps the file's spelling of the key. The whole line is compared, not just the value:
        // setting "1" over "MAPI = 1" gives "MAPI=1" and counts as a change.
        std::string text = lines_[k].name + "=" + std::string(value);
        if (text == lines_[k].text) return false;
        lines_[k] = classify(std::move(text));
        return true;
    }
    // After the section's last entry, so that blank lines and comments that
    // close the section stay where they are.
    size_t at = h + 1;
    size_t end = section_end(h);
    for (size_t i = h + 1; i < end; ++i)
        if (lines_[i].kind == Kind::entry) at = i + 1;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                  classify(std::string(trim(key)) + "=" + std::string(value)));
    return true;
}

bool Text::erase_key(std::string_view section, std::string_view key) {
    size_t h = find_section(section);
    if (h == npos) return false;
    size_t k = find_key(h, key);
    if (k == npos) return false;
    // Takes out the first occurrence; a later line with the same key answers from then on.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(k));
    return true;
}

bool Text::erase_section(std::string_view section) {
    size_t h = find_section(section);
    if (h == npos) return false;
    size_t end = section_end(h);
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(h), lines_.begin() + static_cast<std::ptrdiff_t>(end));
    return true;
}

}  // namespace win::profile
