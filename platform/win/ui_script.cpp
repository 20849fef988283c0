/*
 * Turns script text into a list of checked actions. ui_parse goes line by line: split cuts a line
 * into words, check holds them against kShapes and the rules of their verb, and the first fault
 * stops the parse with its line number. Selectors and key words are parsed here only to reject bad
 * ones and stay text in the action; the driver parses them again when it runs it. The driver
 * indexes the words of an action on the strength of check, so the two must change together.
 */
#include "ui_script.h"

#include "input.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <map>

namespace win {
namespace {

// Lines and words have limits so that a runaway script stops early.
constexpr size_t kMaxLine = 4096;
constexpr size_t kMaxActions = 100000;

// Cuts a line at blanks outside quotes. # starts a comment only where a word would start, so a#b
// stays one word. title="A B" comes out as one word with its quotes kept and quoted false, "count
// 1" without its quotes and with quoted true. Fails with why set on an unknown escape or a quote
// left open.
bool split(const std::string& line, std::vector<UiWord>& out, std::string& why) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        UiWord w;
        // A word may hold quoted parts (a selector's title="A B"); a word
        // that is all one quoted text is a text.
        bool only_quoted = c == '"';
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            if (line[i] != '"') {
                only_quoted = false;
                w.text += line[i++];
                continue;
            }
            ++i;
            bool closed = false;
            std::string part;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d != '\\') {
                    part += d;
                    continue;
                }
                // A backslash as the last character leaves the quote open and is reported as
                // unterminated text.
                if (i >= line.size()) break;
                char e = line[i++];
                switch (e) {
                case 'n': part += '\n'; break;
                case 't': part += '\t'; break;
                case '"': part += '"'; break;
                case '\\': part += '\\'; break;
                default: why = std::string("unknown escape \\") + e; return false;
                }
            }
            if (!closed) {
                why = "unterminated text";
                return false;
            }
            // Inside a selector the quotes stay, so that '/' and ',' in a
            // title do not split it.
            w.text += only_quoted && (i >= line.size() || line[i] == ' ' || line[i] == '\t' || line[i] == '\r')
                          ? part
                          : "\"" + part + "\"";
        }
        w.quoted = only_quoted;
        out.push_back(w);
    }
    return true;
}

struct Shape {
    const char* verb;
    size_t min_args;
    size_t max_args;
};

// The limits count the words after the verb. The lower one is what lets check() and the driver
// read the required words by index.
const Shape kShapes[] = {
    {"click", 1, 3},  {"dblclick", 1, 3}, {"rclick", 1, 3},   {"press", 3, 3},     {"release", 3, 3},
    {"move", 3, 3},   {"drag", 5, 5},     {"key", 1, 64},     {"keydown", 1, 1},   {"keyup", 1, 1},
    {"type", 1, 1},   {"focus", 1, 1},    {"menu", 2, 16},    {"answer", 1, 3},    {"text", 2, 2},
    {"close", 1, 1},  {"wait", 1, 1},     {"wait-ticks", 3, 3}, {"wait-for", 1, 5}, {"expect", 1, 3},
    {"shot", 2, 4},   {"note", 1, 1},     {"timeout", 1, 1}};

// Accepts a whole number from lo to hi, both included. A quoted word is no number, nor is a lone
// minus sign. The limit of nine characters, sign included, keeps the value within a 32-bit long,
// so strtol cannot overflow.
bool is_count(const UiWord& w, long lo, long hi) {
    if (w.quoted || w.text.empty() || w.text.size() > 9) return false;
    size_t i = w.text[0] == '-' ? 1 : 0;
    if (i >= w.text.size()) return false;
    for (; i < w.text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(w.text[i]))) return false;
    long v = std::strtol(w.text.c_str(), nullptr, 10);
    return v >= lo && v <= hi;
}

bool check(const UiAction& a, std::string& why) {
    const Shape* shape = nullptr;
    for (const auto& s : kShapes)
        if (a.verb == s.verb) shape = &s;
    if (!shape) {
        why = "unknown action \"" + a.verb + "\"";
        return false;
    }
    if (a.args.size() < shape->min_args || a.args.size() > shape->max_args) {
        why = a.verb + " takes " + std::to_string(shape->min_args) +
              (shape->max_args != shape->min_args ? " to " + std::to_string(shape->max_args) : std::string()) +
              " words";
        return false;
    }
    auto selector = [&](size_t i) {
        UiSelector s;
        return ui_parse_selector(a.args[i].text, &s, &why);
    };
    // Checks the words from index from up to but not including to, and stops at the last word
    // there is, so that optional numbers may be left out.
    auto counts = [&](size_t from, size_t to, long lo, long hi) {
        for (size_t i = from; i < to && i < a.args.size(); ++i)
            if (!is_count(a.args[i], lo, hi)) {
                why = "\"" + a.args[i].text + "\" is no number from " + std::to_string(lo) + " to " + std::to_string(hi);
                return false;
            }
        return true;
    };
    const std::string& v = a.verb;
    if (v == "click" || v == "dblclick" || v == "rclick") {
        // Two words would be a window and half a point.
        if (a.args.size() == 2) {
            why = v + " takes a window and no point or a whole point";
            return false;
        }
        return selector(0) && counts(1, 3, -32768, 32767);
    }
    // One range serves both forms: press, release and move have numbers in words 1 and 2, drag in
    // words 1 to 4.
    if (v == "press" || v == "release" || v == "move" || v == "drag") return selector(0) && counts(1, 5, -32768, 32767);
    if (v == "key" || v == "keydown" || v == "keyup") {
        for (const auto& w : a.args) {
            std::vector<unsigned> mods;
            unsigned key = 0;
            if (!ui_parse_keys(w.text, &mods, &key)) {
                why = "unknown key \"" + w.text + "\"";
                return false;
            }
        }
        return true;
    }
    if (v == "type" || v == "note") {
        if (!a.args[0].quoted) {
            why = v + " takes one quoted text";
            return false;
        }
        return true;
    }
    if (v == "focus" || v == "close") return selector(0);
    if (v == "menu") {
        for (size_t i = 1; i < a.args.size(); ++i)
            if (a.args[i].text.empty()) {
                why = "an empty menu item";
                return false;
            }
        return selector(0);
    }
    if (v == "text") {
        if (!a.args[1].quoted) {
            why = "text takes a window and a quoted text";
            return false;
        }
        return selector(0);
    }
    if (v == "shot") {
        if (a.args.size() == 3 || (a.args.size() == 4 && a.args[2].text != "menu")) {
            why = "shot takes a window, a file and \"menu ITEM\"";
            return false;
        }
        return selector(0);
    }
    if (v == "answer") {
        // One word or three. The button name itself is not tested here but when the driver runs
        // the action.
        if (a.args.size() == 2 || (a.args.size() == 3 && (a.args[1].text != "after" || !counts(2, 3, 0, 3600000)))) {
            why = "answer takes a button and \"after MS\"";
            return false;
        }
        return true;
    }
    if (v == "wait" || v == "timeout") return counts(0, 1, 0, 3600000);
    if (v == "wait-ticks") return selector(0) && counts(1, 3, 0, 1000000);
    // wait-for, expect: SEL [COND [VALUE]] [timeout MS]
    if (!selector(0)) return false;
    // i marks the first word not yet accounted for. In wait-for class=A text "x" timeout 5 it goes
    // from 1 to 2 at the condition's value and to 3 after it; what is left must then be exactly
    // the word timeout and a number, and only wait-for may have it.
    size_t i = 1;
    static const char* plain[] = {"gone", "shown", "hidden", "enabled", "disabled", "focused"};
    if (i < a.args.size() && a.args[i].text != "timeout") {
        const std::string& c = a.args[i].text;
        bool known = false;
        for (const char* p : plain) known = known || c == p;
        if (c == "text" || c == "contains") {
            if (i + 1 >= a.args.size() || !a.args[i + 1].quoted) {
                why = c + " takes a quoted text";
                return false;
            }
            known = true;
            ++i;
        }
        if (!known) {
            why = "unknown condition \"" + c + "\"";
            return false;
        }
        ++i;
    }
    if (i < a.args.size()) {
        if (v != "wait-for" || a.args[i].text != "timeout" || i + 2 != a.args.size() || !counts(i + 1, i + 2, 0, 3600000)) {
            why = "unexpected words after the condition";
            return false;
        }
    }
    return true;
}

}  // namespace

// Splits a selector at / into steps and a step at commas into conditions, both only outside
// quotes. out is written only on success and may be null; why is written on failure and must not
// be null.
bool ui_parse_selector(const std::string& word, UiSelector* out, std::string* why) {
    UiSelector s;
    std::vector<std::string> steps;
    std::string cur;
    bool quoted = false;
    for (char c : word) {
        // The quotes stay in the step, because the split at commas below needs them too.
        if (c == '"') quoted = !quoted;
        if (c == '/' && !quoted) {
            steps.push_back(cur);
            cur.clear();
            continue;
        }
        cur += c;
    }
    // Pushed even when empty, so that an empty selector or one that ends in / is refused.
    steps.push_back(cur);
    for (size_t k = 0; k < steps.size(); ++k) {
        const std::string& step = steps[k];
        if (step.empty()) {
            *why = "an empty step in \"" + word + "\"";
            return false;
        }
        // A special word counts only as the first step and is not added to steps, so steps then
        // holds just what is searched for below that window.
        if (k == 0 && (step == "focus" || step == "active" || step == "box")) {
            s.special = step;
            continue;
        }
        std::vector<UiCondition> conds;
        std::string part;
        std::vector<std::string> parts;
        quoted = false;
        for (char c : step) {
            if (c == '"') quoted = !quoted;
            if (c == ',' && !quoted) {
                parts.push_back(part);
                part.clear();
                continue;
            }
            part += c;
        }
        parts.push_back(part);
        for (const std::string& p : parts) {
            size_t eq = p.find('=');
            if (eq == std::string::npos || eq == 0) {
                *why = "\"" + p + "\" is no condition (key=value)";
                return false;
            }
            UiCondition c;
            c.key = p.substr(0, eq);
            // title~=abc asks for a part of the title: the ~ is taken off and contains is set.
            if (!c.key.empty() && c.key.back() == '~') {
                c.contains = true;
                c.key.pop_back();
            }
            c.value = p.substr(eq + 1);
            if (c.value.size() >= 2 && c.value.front() == '"' && c.value.back() == '"')
                c.value = c.value.substr(1, c.value.size() - 2);
            // matches() in the driver passes over a key it does not know, so a misspelt key has to
            // be stopped here.
            static const char* keys[] = {"class", "title", "text", "id", "template", "visible"};
            bool known = false;
            for (const char* kk : keys) known = known || c.key == kk;
            if (!known) {
                *why = "unknown key \"" + c.key + "\"";
                return false;
            }
            if (c.key == "id") {
                char* end = nullptr;
                long n = std::strtol(c.value.c_str(), &end, 10);
                // The whole value must be a number. -1 is let in beside 0 to 65535 and equals
                // 65535 once the driver cuts ids to 16 bits.
                if (c.value.empty() || *end || n < -1 || n > 0xFFFF) {
                    *why = "id=" + c.value + " is no control id";
                    return false;
                }
            }
            conds.push_back(c);
        }
        s.steps.push_back(conds);
    }
    if (out) *out = s;
    return true;
}

// Reads a word such as ctrl+shift+f5 into modifiers, in the order written, and one key. The
// outputs may be null and are written only on success.
bool ui_parse_keys(const std::string& word, std::vector<unsigned>* modifiers, unsigned* key) {
    static const std::map<std::string, unsigned> names = {
        {"return", VK_RETURN}, {"enter", VK_RETURN}, {"tab", VK_TAB}, {"escape", VK_ESCAPE}, {"esc", VK_ESCAPE},
        {"space", VK_SPACE}, {"backspace", VK_BACK}, {"back", VK_BACK}, {"delete", VK_DELETE}, {"del", VK_DELETE},
        {"insert", VK_INSERT}, {"ins", VK_INSERT}, {"home", VK_HOME}, {"end", VK_END}, {"pageup", VK_PRIOR},
        {"pagedown", VK_NEXT}, {"left", VK_LEFT}, {"right", VK_RIGHT}, {"up", VK_UP}, {"down", VK_DOWN},
        {"capslock", VK_CAPITAL}, {"numlock", VK_NUMLOCK}, {"scrolllock", VK_SCROLL}, {"shift", VK_SHIFT},
        {"ctrl", VK_CONTROL}, {"control", VK_CONTROL}, {"alt", VK_MENU}, {"pause", VK_PAUSE}};
    std::vector<std::string> parts;
    std::string cur;
    for (char c : word) {
        // A + separates only after some text. ctrl++ is therefore ctrl with the + key, while ctrl+
        // has no key left and fails below.
        if (c == '+' && !cur.empty()) {
            parts.push_back(cur);
            cur.clear();
            continue;
        }
        // Case is dropped, so A is the same key as a; a capital needs shift+a.
        cur += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (cur.empty() || parts.size() > 3) return false;
    parts.push_back(cur);
    std::vector<unsigned> mods;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::string& m = parts[i];
        if (m == "ctrl" || m == "control") mods.push_back(VK_CONTROL);
        else if (m == "shift") mods.push_back(VK_SHIFT);
        else if (m == "alt") mods.push_back(VK_MENU);
        else return false;
    }
    const std::string& k = parts.back();
    unsigned vk = 0;
    if (auto it = names.find(k); it != names.end()) vk = it->second;
    else if (k.size() >= 2 && k[0] == 'f' && std::isdigit(static_cast<unsigned char>(k[1]))) {
        char* end = nullptr;
        long n = std::strtol(k.c_str() + 1, &end, 10);
        if (*end || n < 1 || n > 24) return false;
        // f5 becomes VK_F1 + 4, which relies on the codes of F1 to F24 being consecutive.
        vk = VK_F1 + static_cast<unsigned>(n - 1);
    } else if (k.size() == 1) {
        UINT v = 0;
        bool shift = false;
        if (!char_to_key(k[0], &v, &shift)) return false;
        vk = v;
        if (shift) mods.push_back(VK_SHIFT);
    } else {
        return false;
    }
    if (modifiers) *modifiers = mods;
    if (key) *key = vk;
    return true;
}

// All or nothing: out is written only when all lines have passed, so a fault on the last line also
// keeps the first action from running.
bool ui_parse(const std::string& text, std::vector<UiAction>* out, UiFault* fault) {
    std::vector<UiAction> actions;
    size_t pos = 0;
    int number = 0;
    // pos may equal the size, which lets an empty text or the end after a final newline be read as
    // one more empty line.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++number;
        auto failed = [&](const std::string& why) {
            if (fault) *fault = UiFault{number, why};
            return false;
        };
        if (line.size() > kMaxLine) return failed("line longer than 4096 characters");
        std::vector<UiWord> words;
        std::string why;
        if (!split(line, words, why)) return failed(why);
        if (words.empty()) {
            if (nl == text.size()) break;
            continue;
        }
        if (actions.size() >= kMaxActions) return failed("more than 100000 actions");
        UiAction a;
        a.line = number;
        a.source = line;
        a.verb = words[0].text;
        a.args.assign(words.begin() + 1, words.end());
        if (!check(a, why)) return failed(why);
        actions.push_back(a);
        if (nl == text.size()) break;
    }
    if (out) *out = std::move(actions);
    return true;
}

}  // namespace win
