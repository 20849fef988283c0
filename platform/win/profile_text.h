// The text of a profile (ini) file as Windows reads and writes it, apart
// from any file: "[section]" lines, "key=value" entries, ';' comments.
// Section and key names are matched without regard to case (the whole
// ANSI set) and trimmed of blanks; a value is trimmed too, and one pair of
// matching quotes around it is dropped. A line in a section without '=' is
// a key without a value. Lines before the first section belong to none.
// Where a name occurs twice, the first occurrence answers and is changed.
//
// Changes keep every other line as it was; the text is written back with
// CR LF line ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win::profile {

class Text {
public:
    static Text parse(std::string_view bytes);
    std::string serialize() const;

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Names as the file spells them, in file order; empty for a missing section.
    std::vector<std::string> keys(std::string_view section) const;
    std::vector<std::string> sections() const;

    // Each returns whether the text changed.
    bool set(std::string_view section, std::string_view key, std::string_view value);
    bool erase_key(std::string_view section, std::string_view key);
    bool erase_section(std::string_view section);

private:
    enum class Kind { other, section, entry };
    struct Line {
        std::string text;
        Kind kind = Kind::other;
        std::string name;  // section name or key, trimmed
    };
    // Index of the first header of `section`, or npos.
    size_t find_section(std::string_view section) const;
    // Index of `key` in the section whose header is at `header`, or npos.
    size_t find_key(size_t header, std::string_view key) const;
    size_t section_end(size_t header) const;
    static Line classify(std::string text);

    std::vector<Line> lines_;
};

}  // namespace win::profile
