/*
 * Turns the menu, accelerator, dialog and file statements of a resource script into entries of a
 * Resources object. read_block splits the first line with tokens_of, checks the name, and hands a
 * body to read_menu, read_accelerators or read_dialog, which pull lines through the caller's next
 * until the closing end. Those three build a local object and store it in res only at that end, so
 * a block that fails leaves no half entry behind. Errors travel as a false return with a message
 * in why; the caller keeps the line number, because its next counts the lines.
 */
#include "rc_blocks.h"

#include "rc_styles.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>

namespace rcgen {
namespace {

// One word or one text of a line. The quoted mark changes how the text is read: quoted "end"
// closes nothing, and quoted "7" is a name and not a number.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line into words (blanks, commas and '|' separate them) and
// quoted texts with the escapes \n \t \r \" \\; '#' outside quotes begins a
// comment. False with `why` for an unterminated text or a bad escape.
bool tokens_of(const std::string& s, std::vector<Token>& out, std::string& why) {
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == ',' || c == '|') {
            ++i;
            continue;
        }
        // This test runs only where a token would begin. Within a word, as in a#b, the word loop
        // below takes '#' as an ordinary character.
        if (c == '#') break;
        if (c == '"') {
            // A quoted text becomes a token even when it is empty, so callers can tell "" from a
            // text that was left out.
            Token t{"", true};
            ++i;
            bool closed = false;
            while (i < s.size()) {
                char d = s[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d != '\\') {
                    t.text += d;
                    continue;
                }
                // A backslash at the very end leaves closed false, so the line is reported as
                // unterminated instead of being read past its end.
                if (i >= s.size()) break;
                char e = s[i++];
                switch (e) {
                case 'n': t.text += '\n'; break;
                case 't': t.text += '\t'; break;
                case 'r': t.text += '\r'; break;
                case '"': t.text += '"'; break;
                case '\\': t.text += '\\'; break;
                default: why = std::string("unknown escape \\") + e; return false;
                }
            }
            if (!closed) {
                why = "unterminated text";
                return false;
            }
            out.push_back(t);
            continue;
        }
        // A word also stops at a quote without using it up, so item"Open" gives the word item and
        // then the text Open. The checks above have ruled out each stop character, so at least one
        // character is taken here and the outer loop moves on.
        Token t;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r' && s[i] != ',' && s[i] != '|' &&
               s[i] != '"')
            t.text += s[i++];
        out.push_back(t);
    }
    return true;
}

// Takes an optional minus and decimal digits, seven characters at most with the sign. That keeps
// the strtol calls made on such words from overflowing, since 9999999 fits even a 32-bit long. A
// lone minus is refused.
bool is_number(const std::string& w) {
    if (w.empty()) return false;
    size_t i = (w[0] == '-') ? 1 : 0;
    if (i >= w.size()) return false;
    for (; i < w.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(w[i]))) return false;
    return w.size() <= 7;
}

// A resource's name: a number becomes "#n", anything else stays as written.
std::optional<std::string> name_of(const Token& t) {
    if (t.text.empty()) return std::nullopt;
    // Going through the number drops leading zeros, so 007 and 7 both give "#7" and count as one
    // resource. Zero, negative numbers and those above 65535 are refused.
    if (!t.quoted && is_number(t.text)) {
        long n = std::strtol(t.text.c_str(), nullptr, 10);
        if (n < 1 || n > 0xFFFF) return std::nullopt;
        return "#" + std::to_string(n);
    }
    if (t.text.size() > 255) return std::nullopt;
    return t.text;
}

// Asks named_value first and reads decimal digits only when that finds nothing. The bounds are
// inclusive and hold for both kinds, which is what lets callers narrow the result to 16 bits
// afterwards.
std::optional<long> number_of(const Token& t, long lo, long hi) {
    if (t.quoted) return std::nullopt;
    auto v = named_value(t.text);
    long n;
    if (v) n = static_cast<long>(*v);
    else if (is_number(t.text)) n = std::strtol(t.text.c_str(), nullptr, 10);
    else return std::nullopt;
    if (n < lo || n > hi) return std::nullopt;
    return n;
}

// Whether two names are one resource (names are case-blind).
template <class Map>
bool taken(const Map& m, const std::string& name) {
    // Compares each key itself instead of relying on the map's own lookup, so that Main and MAIN
    // collide.
    for (const auto& [k, v] : m)
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return true;
    return false;
}

bool lower_is(const Token& t, const char* word) { return !t.quoted && strcasecmp(t.text.c_str(), word) == 0; }

// Reads style words from `from` on: names and numbers OR'd into `style`,
// "not NAME" taken out, "exstyle" switching to `ex`.
bool read_styles(const std::vector<Token>& ts, size_t from, std::uint32_t& style, std::uint32_t* ex, std::string& why) {
    // The pointer selects which value the next words change, so one control line can fill both:
    // words go to `style` until "exstyle", and a later "style" switches back. With a null `ex`
    // there is no switch, and "exstyle" is looked up like any other word.
    std::uint32_t* into = &style;
    for (size_t i = from; i < ts.size(); ++i) {
        if (lower_is(ts[i], "style")) {
            into = &style;
            continue;
        }
        if (lower_is(ts[i], "exstyle") && ex) {
            into = ex;
            continue;
        }
        bool remove = false;
        if (lower_is(ts[i], "not")) {
            remove = true;
            if (++i >= ts.size()) {
                why = "\"not\" needs a style after it";
                return false;
            }
        }
        auto v = ts[i].quoted ? std::nullopt : named_value(ts[i].text);
        if (!v) {
            why = "unknown style \"" + ts[i].text + "\"";
            return false;
        }
        // Words act in order on what the caller has already put there, so a script can take away a
        // default. A pushbutton begins at 0x50010000; "not" with a value of 0x00010000 leaves
        // 0x50000000.
        if (remove) *into &= ~*v;
        else *into |= *v;
    }
    return true;
}

// These are the values of the Windows MF_ menu flags; they reach the generated table unchanged.
constexpr std::uint16_t kPopup = 0x10, kGrayed = 0x1, kDisabled = 0x2, kChecked = 0x8, kHelp = 0x4000,
                        kMenuBreak = 0x40, kMenuBarBreak = 0x20;

// Adds bits to those `flags` already holds, so the kPopup that read_menu sets first is kept. The
// first quoted or unknown word fails the line.
bool item_flags(const std::vector<Token>& ts, size_t from, std::uint16_t& flags, std::string& why) {
    for (size_t i = from; i < ts.size(); ++i) {
        const std::string& w = ts[i].text;
        if (ts[i].quoted) {
            why = "unexpected text \"" + w + "\"";
            return false;
        }
        if (strcasecmp(w.c_str(), "grayed") == 0) flags |= kGrayed;
        else if (strcasecmp(w.c_str(), "disabled") == 0) flags |= kDisabled;
        else if (strcasecmp(w.c_str(), "checked") == 0) flags |= kChecked;
        else if (strcasecmp(w.c_str(), "help") == 0) flags |= kHelp;
        else if (strcasecmp(w.c_str(), "menubreak") == 0) flags |= kMenuBreak;
        else if (strcasecmp(w.c_str(), "menubarbreak") == 0) flags |= kMenuBarBreak;
        else {
            why = "unknown menu flag \"" + w + "\"";
            return false;
        }
    }
    return true;
}

constexpr size_t kMaxItems = 4096;

// Flattens the menu tree into one list in script order, where a depth takes the place of links. A
// popup "File" holding "Open", then its end, then an item "Help" give the depths 0, 1, 0. An end
// leaves no entry of its own.
bool read_menu(const std::string& name, const std::function<bool(std::string&)>& next, Resources& res, std::string& why) {
    std::vector<MenuItem> items;
    int depth = 0;
    std::string line;
    while (next(line)) {
        std::vector<Token> ts;
        if (!tokens_of(line, ts, why)) return false;
        if (ts.empty()) continue;
        if (items.size() >= kMaxItems) {
            why = "too many menu items";
            return false;
        }
        if (lower_is(ts[0], "end")) {
            if (ts.size() > 1) {
                why = "nothing may follow \"end\"";
                return false;
            }
            // `depth` is the number of open popups, so an end at zero belongs to the menu itself
            // and stores it, even without items. Any other end closes the innermost popup.
            if (depth == 0) {
                res.menus[name] = items;
                return true;
            }
            --depth;
            continue;
        }
        MenuItem it;
        // Taken before a popup raises `depth` below, so a popup has the depth of its siblings and
        // its children have one more.
        it.depth = static_cast<std::uint8_t>(depth);
        if (lower_is(ts[0], "separator") && ts.size() == 1) {
            it.separator = true;
        } else if (lower_is(ts[0], "popup")) {
            if (ts.size() < 2 || !ts[1].quoted) {
                why = "popup needs a quoted text";
                return false;
            }
            it.text = ts[1].text;
            it.flags = kPopup;
            if (!item_flags(ts, 2, it.flags, why)) return false;
            // A popup may stand at depths 0 to 7, so items reach depth 8 at most and the cast to
            // eight bits above loses nothing.
            if (depth >= 8) {
                why = "popups nested too deep";
                return false;
            }
            ++depth;
        } else if (lower_is(ts[0], "item")) {
            if (ts.size() < 3 || !ts[1].quoted) {
                why = "item needs a quoted text and a command number";
                return false;
            }
            // Zero is a valid command, and a name known to named_value serves as well as digits.
            // The range makes the 16-bit cast below lossless.
            auto id = number_of(ts[2], 0, 0xFFFF);
            if (!id) {
                why = "bad command number \"" + ts[2].text + "\"";
                return false;
            }
            it.text = ts[1].text;
            it.id = static_cast<std::uint16_t>(*id);
            if (!item_flags(ts, 3, it.flags, why)) return false;
        } else {
            why = "expected popup, item, separator or end";
            return false;
        }
        items.push_back(it);
    }
    why = "menu without its end";
    return false;
}

// These are the values of the flags in a Windows ACCEL entry.
constexpr std::uint8_t kVirtKey = 0x01, kNoInvert = 0x02, kShift = 0x04, kControl = 0x08, kAlt = 0x10;

// Reads one entry per line: the key, the command number, then flags in any order. The table is
// kept in script order.
bool read_accelerators(const std::string& name, const std::function<bool(std::string&)>& next, Resources& res,
                       std::string& why) {
    std::vector<Accel> table;
    std::string line;
    while (next(line)) {
        std::vector<Token> ts;
        if (!tokens_of(line, ts, why)) return false;
        if (ts.empty()) continue;
        // Only a lone "end" closes the table. With words after it, the line is read as an entry
        // whose key is the word "end".
        if (lower_is(ts[0], "end") && ts.size() == 1) {
            // An empty table is refused here, and write_blocks relies on that: it writes no
            // placeholder row for accelerators as it does for menus.
            if (table.empty()) {
                why = "an accelerator table needs an entry";
                return false;
            }
            res.accelerators[name] = table;
            return true;
        }
        if (ts.size() < 2 || table.size() >= kMaxItems) {
            why = "an accelerator is a key and a command number";
            return false;
        }
        Accel a;
        // Flags stand last on the line but are read first, because the handling of a quoted key
        // below depends on kVirtKey. They apply from left to right, so of "virtkey" and "ascii"
        // the later one wins.
        for (size_t i = 2; i < ts.size(); ++i) {
            const std::string& w = ts[i].text;
            if (ts[i].quoted) {
                why = "unexpected text";
                return false;
            }
            if (strcasecmp(w.c_str(), "virtkey") == 0) a.flags |= kVirtKey;
            else if (strcasecmp(w.c_str(), "ascii") == 0) a.flags &= static_cast<std::uint8_t>(~kVirtKey);
            else if (strcasecmp(w.c_str(), "noinvert") == 0) a.flags |= kNoInvert;
            else if (strcasecmp(w.c_str(), "shift") == 0) a.flags |= kShift;
            else if (strcasecmp(w.c_str(), "control") == 0 || strcasecmp(w.c_str(), "ctrl") == 0) a.flags |= kControl;
            else if (strcasecmp(w.c_str(), "alt") == 0) a.flags |= kAlt;
            else {
                why = "unknown accelerator flag \"" + w + "\"";
                return false;
            }
        }
        if (ts[0].quoted) {
            // "a" is the character; "^A" the control character, as RC reads it.
            const std::string& k = ts[0].text;
            // The size counts bytes, so a character that takes several in UTF-8 is refused. "^C"
            // gives 'C' - 'A' + 1 = 3, and "^c" gives the same through toupper.
            if (k.size() == 1) a.key = static_cast<unsigned char>(k[0]);
            else if (k.size() == 2 && k[0] == '^' && std::isalpha(static_cast<unsigned char>(k[1])))
                a.key = static_cast<std::uint16_t>(std::toupper(static_cast<unsigned char>(k[1])) - 'A' + 1);
            else {
                why = "a key text is one character or ^ and a letter";
                return false;
            }
            // A letter given as a virtual key is its upper-case key.
            if ((a.flags & kVirtKey) && a.key < 0x80 && std::isalpha(a.key)) a.key = static_cast<std::uint16_t>(std::toupper(a.key));
        } else {
            // An unquoted key is a name or a number and gets no upper-case step: with "virtkey"
            // the text "a" turns from 97 into 65, while a key given as a number keeps its value.
            auto k = number_of(ts[0], 0, 0xFFFF);
            if (!k) {
                why = "unknown key \"" + ts[0].text + "\"";
                return false;
            }
            a.key = static_cast<std::uint16_t>(*k);
        }
        auto cmd = number_of(ts[1], 0, 0xFFFF);
        if (!cmd) {
            why = "bad command number \"" + ts[1].text + "\"";
            return false;
        }
        a.cmd = static_cast<std::uint16_t>(*cmd);
        table.push_back(a);
    }
    why = "accelerator table without its end";
    return false;
}

// A control statement's class and default style, by its keyword.
struct ControlKind {
    const char* word;
    const char* class_name;
    // Holds only what sets this kind apart; read_control adds kChildVisible to it.
    std::uint32_t style;
    // False for kinds whose statement goes straight from the keyword to the id.
    bool has_text;
};

// Window style bits that hold for every class: kChildVisible joins WS_CHILD and WS_VISIBLE.
constexpr std::uint32_t kChildVisible = 0x50000000, kTab = 0x00010000, kGroup = 0x00020000, kBorder = 0x00800000;

// The low bits belong to the class, so one value differs in meaning between rows: 0x1 is centred
// text for STATIC but the default button for BUTTON. With kChildVisible added, a defpushbutton
// comes to 0x50010001.
const ControlKind kKinds[] = {
    {"ltext", "STATIC", kGroup | 0x0, true},          {"rtext", "STATIC", kGroup | 0x2, true},
    {"ctext", "STATIC", kGroup | 0x1, true},          {"icon", "STATIC", 0x3, true},
    {"pushbutton", "BUTTON", kTab | 0x0, true},       {"defpushbutton", "BUTTON", kTab | 0x1, true},
    {"checkbox", "BUTTON", kTab | 0x2, true},         {"autocheckbox", "BUTTON", kTab | 0x3, true},
    {"radiobutton", "BUTTON", 0x4, true},             {"state3", "BUTTON", kTab | 0x5, true},
    {"auto3state", "BUTTON", kTab | 0x6, true},       {"groupbox", "BUTTON", 0x7, true},
    {"autoradiobutton", "BUTTON", 0x9, true},         {"edittext", "EDIT", kTab | kBorder, false},
    {"listbox", "LISTBOX", kBorder | 0x1, false},     {"combobox", "COMBOBOX", kTab | 0x1, false},
    {"scrollbar", "SCROLLBAR", 0x0, false},
};

// Reads keyword, text, id, class, x, y, width, height and styles in that order, with `i` as the
// position of the next token. The text is there only for kinds that have one, the class only for
// "control". The caller must pass at least one token. The control joins `d` only after the whole
// line has been accepted.
bool read_control(const std::vector<Token>& ts, Dialog& d, std::string& why) {
    DialogItem item;
    size_t i = 1;
    const ControlKind* kind = nullptr;
    for (const auto& k : kKinds)
        if (lower_is(ts[0], k.word)) kind = &k;
    bool generic = lower_is(ts[0], "control");
    if (!kind && !generic) {
        why = "unknown statement \"" + ts[0].text + "\"";
        return false;
    }
    if (generic || kind->has_text) {
        if (i >= ts.size() || !ts[i].quoted) {
            why = ts[0].text + " needs a quoted text";
            return false;
        }
        item.text = ts[i++].text;
    }
    if (i >= ts.size()) {
        why = "a control needs an id";
        return false;
    }
    // -1 is let in for controls that need no id of their own; the cast below stores it as 0xFFFF.
    auto id = number_of(ts[i++], -1, 0xFFFF);
    if (!id) {
        why = "bad control id \"" + ts[i - 1].text + "\"";
        return false;
    }
    item.id = static_cast<std::uint16_t>(*id);
    // A "control" line names its class itself and starts without default bits, while the other
    // keywords take both from kKinds.
    if (generic) {
        if (i >= ts.size() || ts[i].text.empty() || ts[i].text.size() > 64) {
            why = "control needs a class";
            return false;
        }
        item.class_name = ts[i++].text;
    } else {
        item.class_name = kind->class_name;
        item.style = kind->style;
    }
    long box[4];
    for (long& v : box) {
        auto n = i < ts.size() ? number_of(ts[i], -32768, 32767) : std::nullopt;
        if (!n) {
            why = "a control needs x, y, width and height";
            return false;
        }
        v = *n;
        ++i;
    }
    item.x = static_cast<std::int16_t>(box[0]);
    item.y = static_cast<std::int16_t>(box[1]);
    item.cx = static_cast<std::int16_t>(box[2]);
    item.cy = static_cast<std::int16_t>(box[3]);
    // Set before the style words are read, so that "not" can take visibility away again. In the
    // other order these bits would come back.
    item.style |= kChildVisible;
    if (!read_styles(ts, i, item.style, &item.ex_style, why)) return false;
    if (d.items.size() >= 1024) {
        why = "too many controls";
        return false;
    }
    d.items.push_back(item);
    return true;
}

// Takes position and size from the first line, then reads property lines and controls in any order
// until "end". A line that opens with none of the property words goes to read_control.
bool read_dialog(const std::string& name, const std::vector<Token>& head, const std::function<bool(std::string&)>& next,
                 Resources& res, std::string& why) {
    Dialog d;
    long box[4];
    // The keyword and the name are tokens 0 and 1, so the four numbers sit at 2 to 5 and a
    // complete line has six tokens.
    for (size_t k = 0; k < 4; ++k) {
        auto n = k + 2 < head.size() ? number_of(head[k + 2], -32768, 32767) : std::nullopt;
        if (!n) {
            why = "a dialog needs x, y, width and height";
            return false;
        }
        box[k] = *n;
    }
    if (head.size() > 6) {
        why = "unexpected words after the dialog's size";
        return false;
    }
    d.x = static_cast<std::int16_t>(box[0]);
    d.y = static_cast<std::int16_t>(box[1]);
    d.cx = static_cast<std::int16_t>(box[2]);
    d.cy = static_cast<std::int16_t>(box[3]);
    // A dialog without a style line: a popup with a border and a system
    // menu, as the resource compiler of Windows makes it.
    bool styled = false;
    std::uint32_t style = 0;
    std::string line;
    while (next(line)) {
        std::vector<Token> ts;
        if (!tokens_of(line, ts, why)) return false;
        if (ts.empty()) continue;
        if (lower_is(ts[0], "end") && ts.size() == 1) {
            // The caption and font bits are added only here, so it doesn't matter whether their
            // lines come before or after the style line, and "not" can't remove them. Without a
            // style line, a dialog with both gets 0x80880000 | 0x00C00000 | 0x40 = 0x80C80040.
            d.style = styled ? style : 0x80880000u;
            if (!d.caption.empty()) d.style |= 0x00C00000u;
            if (!d.font.empty()) d.style |= 0x40;  // DS_SETFONT
            res.dialogs[name] = d;
            return true;
        }
        // A style line replaces the default style as a whole. Several of them add up, since each
        // works on the same value.
        if (lower_is(ts[0], "style")) {
            styled = true;
            if (!read_styles(ts, 1, style, nullptr, why)) return false;
        } else if (lower_is(ts[0], "exstyle")) {
            if (!read_styles(ts, 1, d.ex_style, nullptr, why)) return false;
        } else if (lower_is(ts[0], "caption")) {
            if (ts.size() != 2 || !ts[1].quoted) {
                why = "caption needs one quoted text";
                return false;
            }
            d.caption = ts[1].text;
        } else if (lower_is(ts[0], "font")) {
            auto size = ts.size() == 3 ? number_of(ts[1], 1, 72) : std::nullopt;
            if (!size || !ts[2].quoted) {
                why = "font needs a point size and a quoted face";
                return false;
            }
            d.font_size = static_cast<std::uint16_t>(*size);
            d.font = ts[2].text;
        } else if (lower_is(ts[0], "class")) {
            if (ts.size() != 2) {
                why = "class needs one name";
                return false;
            }
            d.class_name = ts[1].text;
        } else if (lower_is(ts[0], "menu")) {
            // Goes through name_of like the name of a menu statement, so that 7 becomes "#7" in
            // both places and the two can be matched.
            auto n = ts.size() == 2 ? name_of(ts[1]) : std::nullopt;
            if (!n) {
                why = "menu needs one name";
                return false;
            }
            d.menu = *n;
        } else if (!read_control(ts, d, why)) {
            return false;
        }
    }
    why = "dialog without its end";
    return false;
}

}  // namespace

// Matches lower case only, unlike the words inside a block. read_resources takes a line with a
// capital first letter for a version line, so "MENU" doesn't begin a menu.
bool is_block_word(const std::string& word) {
    for (const char* w : {"menu", "accelerators", "dialog", "bitmap", "icon", "cursor"})
        if (word == w) return true;
    return false;
}

// Expects a line for which is_block_word held: whatever is not a menu, accelerator table or dialog
// is handled as a file statement at the end.
bool read_block(const std::string& line, const std::function<bool(std::string&)>& next, Resources& res,
                std::string& why) {
    std::vector<Token> head;
    if (!tokens_of(line, head, why)) return false;
    if (head.size() < 2) {
        why = head.empty() ? "empty statement" : head[0].text + " needs a name";
        return false;
    }
    auto name = name_of(head[1]);
    if (!name) {
        why = "bad resource name \"" + head[1].text + "\"";
        return false;
    }
    const std::string& word = head[0].text;
    if (word == "menu") {
        if (head.size() != 2) {
            why = "unexpected words after the menu's name";
            return false;
        }
        // Tested before the body is read, so the error falls on the line of the statement and not
        // on its end.
        if (taken(res.menus, *name)) {
            why = "menu " + *name + " given twice";
            return false;
        }
        return read_menu(*name, next, res, why);
    }
    if (word == "accelerators") {
        if (head.size() != 2) {
            why = "unexpected words after the table's name";
            return false;
        }
        if (taken(res.accelerators, *name)) {
            why = "accelerators " + *name + " given twice";
            return false;
        }
        return read_accelerators(*name, next, res, why);
    }
    if (word == "dialog") {
        if (taken(res.dialogs, *name)) {
            why = "dialog " + *name + " given twice";
            return false;
        }
        return read_dialog(*name, head, next, res, why);
    }
    // bitmap, icon, cursor: NAME "file"
    if (head.size() != 3 || !head[2].quoted || head[2].text.empty()) {
        why = word + " needs a name and a quoted file";
        return false;
    }
    FileResource f;
    // Type 2 is the one load_files treats apart, by cutting off the bitmap's file header.
    f.type = word == "bitmap" ? 2 : word == "icon" ? 14 : 12;
    // Only the path is kept here; load_files reads the bytes later.
    f.path = head[2].text;
    // All three kinds share one map, so the word goes in front of the name: "icon:#1" and
    // "cursor:#1" can exist side by side. write_blocks cuts the prefix off again.
    std::string key = word + ":" + *name;
    if (taken(res.files, key)) {
        why = word + " " + *name + " given twice";
        return false;
    }
    res.files[key] = f;
    return true;
}

}  // namespace rcgen
