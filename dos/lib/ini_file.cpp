/*
 * Looks up values in an INI-style file without loading it: lines are read from an open DOS handle,
 * and the position in the file is part of the state. One context, g_ctx, keeps the handles of the
 * main and the continuation file, the last section search and the last key read. ini_open must
 * come first, ini_find_section then puts the position just after a matching header, and
 * ini_get_value reads on from there. ini_get and ini_get_named run these steps in one call.
 * Look-ups return 1 or 0 and leave the reason in the context's status, which ini_close discards
 * with it.
 */
#include "ini_file.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos_env.h"
#include "dos_files.h"

namespace {

enum Which { kMain = 0, kCont = 1 };

// An offset means nothing without its file, as the main and the continuation file are read in
// turn. pos -1 stands for no place, and seek_to refuses it.
struct Spot {
    Which file = kMain;
    int32_t pos = -1;
};

struct IniContext {
    int handle[2] = {-1, -1};
    Which reading = kMain;
    // Kept as given to ini_open, since a later open compares it as text without resolving paths:
    // "morav.ini" and "c:\morav.ini" count as two files.
    std::string name;
    bool selected = false;
    // The last section search: its words (absent words as nullopt) and where
    // the section starts (pos -1: not found).
    bool have_section = false;
    // Copies, because the caller's buffers may be gone by the next search. They are taken after a
    // match has filled the "" words, so they hold the words found.
    std::optional<std::string> words[3];
    Spot section;
    // The key line read last and the position just after it.
    bool have_last_key = false;
    std::string last_key;
    Spot after_key;
    int status = ini_ok;
};

std::unique_ptr<IniContext> g_ctx;

// std::tolower is undefined for most negative values, which a plain char above 127 can become;
// hence the cast.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool ieq(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// '=' and ']' end a word as blanks do, so "key=1" yields "key" and "[--> c:\a.ini]" yields a path
// without the bracket.
bool is_delim(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '=' || c == ']'; }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view skip_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// First word of s and the text after it.
std::string_view first_word(std::string_view s, std::string_view* rest = nullptr) {
    size_t b = 0;
    while (b < s.size() && is_delim(s[b])) ++b;
    size_t e = b;
    while (e < s.size() && !is_delim(s[e])) ++e;
    // s is a copy, so rest may point to the very view that was passed as s, as header_matches does
    // for its second word.
    if (rest) *rest = s.substr(e);
    return s.substr(b, e - b);
}

void copy_word(char* dst, std::string_view word) {
    size_t n = word.size() < static_cast<size_t>(ini_word_size - 1) ? word.size() : ini_word_size - 1;
    std::memcpy(dst, word.data(), n);
    dst[n] = '\0';
}

// Both the asked key and the file's keys pass through here, so nfs_port and nfs-port meet as
// nfs-port unless literal is set.
std::string dashes(std::string_view key, bool literal) {
    std::string out(key);
    if (!literal)
        for (char& c : out)
            if (c == '_') c = '-';
    return out;
}

std::optional<std::string> opt(const char* s) {
    return s ? std::optional<std::string>(s) : std::nullopt;
}

// Null and "" mean different searches, so presence must agree before the texts are compared.
bool same_words(const IniContext& c, const char* w1, const char* w2, const char* nm) {
    const char* asked[3] = {w1, w2, nm};
    for (int i = 0; i < 3; ++i) {
        if (c.words[i].has_value() != (asked[i] != nullptr)) return false;
        if (asked[i] && !ieq(*c.words[i], asked[i])) return false;
    }
    return true;
}

int fail(IniContext& c, int status) {
    c.status = status;
    return 0;
}

int32_t tell(IniContext& c) {
    int32_t pos = -1;
    if (dos::seek(c.handle[c.reading], 0, dos::Seek::cur, pos) != 0) return -1;
    return pos;
}

// Switches the file being read as well as the position, so a spot in the main file leads back from
// the continuation file.
bool seek_to(IniContext& c, Spot s) {
    if (s.pos < 0 || c.handle[s.file] < 0) return false;
    int32_t pos = 0;
    c.reading = s.file;
    return dos::seek(c.handle[s.file], s.pos, dos::Seek::set, pos) == 0;
}

// One line of the file being read; false at its end.
bool next_line(IniContext& c, char* line) {
    bool got = false;
    if (dos::read_line(c.handle[c.reading], line, ini_line_size, got) != 0) return false;
    return got;
}

void close_files(IniContext& c) {
    for (int& h : c.handle) {
        if (h >= 0) (void)dos::close(h);
        h = -1;
    }
    c.reading = kMain;
}

void drop_search(IniContext& c) {
    c.have_section = false;
    c.section = Spot{};
    c.have_last_key = false;
    c.after_key = Spot{};
    c.selected = false;
    c.reading = kMain;
}

// Does one asked word match the header's word (absent when empty)?
bool word_matches(char* asked, std::string_view found) {
    if (!asked) return found.empty();
    if (std::strcmp(asked, " ") == 0 || asked[0] == '\0') return true;
    return ieq(asked, found);
}

void copy_back(char* asked, std::string_view found) {
    if (asked && asked[0] == '\0') copy_word(asked, found);
}

// Compares a header's content with the asked words; on a match copies the
// found words into the asked "" words.
bool header_matches(std::string_view content, char* w1, char* w2, char* nm) {
    size_t end = content.find_first_of("]\n");
    if (end != std::string_view::npos) content = content.substr(0, end);
    if (!w2) {
        std::string_view whole = trim(content);
        if (!word_matches(w1, whole)) return false;
        copy_back(w1, whole);
        return true;
    }
    std::string_view rest;
    std::string_view first = first_word(content, &rest);
    std::string_view second = first_word(rest, &rest);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '='))
        rest.remove_prefix(1);
    std::string_view name = trim(rest);
    // All words are compared before any is copied back: a header that fails must leave the ""
    // words empty, or the next one would be compared with text from this one.
    if (!word_matches(w1, first) || !word_matches(w2, second)) return false;
    if (nm) {
        if (!word_matches(nm, name)) return false;
    } else if (!name.empty()) {
        return false;
    }
    copy_back(w1, first);
    copy_back(w2, second);
    copy_back(nm, name);
    return true;
}

// Reads headers from the current position of the file being read until one
// matches the asked words.
int scan_sections(IniContext& c, char* w1, char* w2, char* nm) {
    char line[ini_line_size];
    while (next_line(c, line)) {
        // line converts up to its first NUL, so bytes after a NUL in a line are not seen.
        std::string_view text = skip_blanks(line);
        if (text.empty() || text.front() != '[') continue;
        std::string_view content = text.substr(1);
        std::string_view rest;
        std::string_view first = first_word(content, &rest);
        if (first == "-->" || ieq(first, "continuation-file")) {
            if (c.reading == kCont) continue;  // one continuation file per context
            // A header naming a file that cannot be read is ignored on every
            // scan, also once another header's file is open; else a second
            // search would switch files at a header the first one passed.
            std::string path(first_word(rest));
            if (path.empty() || dos::access_read(path) != 0) continue;
            if (c.handle[kCont] >= 0) {
                Spot start{kCont, 0};
                if (!seek_to(c, start)) return fail(c, ini_err_open);
                continue;
            }
            int h = -1;
            if (dos::open(path, dos::open_read | dos::open_text | dos::open_deny_write, h) != 0)
                return fail(c, ini_err_open);
            c.handle[kCont] = h;
            // From here next_line reads the new file, and nothing in this scan goes back to the
            // rest of the main file.
            c.reading = kCont;
            continue;
        }
        if (!header_matches(content, w1, w2, nm)) continue;
        c.have_section = true;
        c.words[0] = opt(w1);
        c.words[1] = opt(w2);
        c.words[2] = opt(nm);
        // The position just after the header line: seeking there reads the section's first line,
        // and a search for the next header does not meet this one again.
        c.section = Spot{c.reading, tell(c)};
        c.status = ini_ok;
        return 1;
    }
    // A failed search is remembered too, so that asking for the same words again is answered
    // without reading the file.
    c.have_section = true;
    c.words[0] = opt(w1);
    c.words[1] = opt(w2);
    c.words[2] = opt(nm);
    c.section = Spot{};
    return fail(c, ini_err_no_section);
}

IniContext& context() {
    if (!g_ctx) g_ctx = std::make_unique<IniContext>();
    return *g_ctx;
}

}  // namespace

int ini_open(const char* name) {
    std::string wanted;
    if (name) wanted = name;
    else if (auto env = dos::get_env("MORAV"); env && !env->empty()) wanted = *env;
    else wanted = "morav.ini";
    IniContext& c = context();
    // After a failed open the name is set but the handle is -1, so the same name is tried afresh.
    if (c.handle[kMain] >= 0 && ieq(c.name, wanted)) {
        drop_search(c);
        c.status = ini_ok;
        return 1;
    }
    close_files(c);
    drop_search(c);
    c.name = wanted;
    int h = -1;
    if (dos::open(wanted, dos::open_read | dos::open_text | dos::open_deny_write, h) != 0)
        return fail(c, ini_err_open);
    c.handle[kMain] = h;
    c.status = ini_ok;
    return 1;
}

void ini_close() {
    if (!g_ctx) return;
    close_files(*g_ctx);
    g_ctx.reset();
}

int ini_find_section(char* word1, char* word2, char* name, int flags) {
    if (!g_ctx) {
        context().status = ini_err_no_file;
        return 0;
    }
    IniContext& c = *g_ctx;
    if (!word1) return fail(c, ini_err_argument);
    if (c.handle[kMain] < 0) return fail(c, ini_err_no_file);

    if (!(flags & ini_section_rescan) && c.have_section) {
        if (flags & ini_section_restart) {
            if (c.section.pos < 0) return fail(c, ini_err_no_section);
            if (!seek_to(c, c.section)) return fail(c, ini_err_no_section);
            c.status = ini_ok;
            return 1;
        }
        // If the last search found nothing there is no place to go on from, and the search starts
        // at the top of the main file.
        if (flags & ini_section_next) {
            if (c.section.pos >= 0 && seek_to(c, c.section)) return scan_sections(c, word1, word2, name);
        } else if (same_words(c, word1, word2, name)) {
            if (c.section.pos < 0) return fail(c, ini_err_no_section);
            if (!seek_to(c, c.section)) return fail(c, ini_err_no_section);
            c.status = ini_ok;
            return 1;
        }
    }
    for (int which : {kMain, kCont}) {
        if (c.handle[which] < 0) continue;
        int32_t pos = 0;
        if (dos::seek(c.handle[which], 0, dos::Seek::set, pos) != 0) return fail(c, ini_err_open);
    }
    c.reading = kMain;
    c.selected = true;
    return scan_sections(c, word1, word2, name);
}

int ini_get_value(char* key, int index, char* out, int size, int flags) {
    if (!g_ctx || g_ctx->handle[kMain] < 0) {
        context().status = ini_err_no_file;
        return 0;
    }
    IniContext& c = *g_ctx;
    if (!key || !out || size <= 0 || index < -1) return fail(c, ini_err_argument);
    if (!c.selected) return fail(c, ini_err_no_section_selected);
    if (c.section.pos < 0) return fail(c, ini_err_no_key);  // the last search found nothing
    const bool literal = (flags & ini_literal_underscore) != 0;
    std::string asked = dashes(key, literal);
    const bool any_key = asked.empty() || asked == " ";

    // If anything has moved the position since the last value, such as a section search, the last
    // key no longer describes the line above and is dropped.
    Spot here{c.reading, tell(c)};
    if (c.have_last_key && (here.file != c.after_key.file || here.pos != c.after_key.pos))
        c.have_last_key = false;
    // Index -1 reads on only for the same key or any key; another key starts again at the
    // section's first line. So after gid has been read, a key that stands above it can still be
    // found.
    bool go_on = index == -1 && (!c.have_last_key || any_key || ieq(c.last_key, asked));
    if (!go_on && !seek_to(c, c.section)) return fail(c, ini_err_no_key);
    const Spot began{c.reading, tell(c)};

    const bool saved_have = c.have_last_key;
    const std::string saved_key = c.last_key;
    const Spot saved_after = c.after_key;
    int matches = 0;
    char line[ini_line_size];
    while (next_line(c, line)) {
        std::string_view text = skip_blanks(line);
        if (!text.empty() && text.front() == ';') continue;
        // The header line is already consumed here, but the miss path below seeks back, so the
        // next search is not left inside another section.
        if (!text.empty() && text.front() == '[') break;
        std::string_view value;
        bool matched = false;
        if (!text.empty() && text.front() == '=') {
            if (!c.have_last_key) continue;
            matched = asked.empty() || ieq(c.last_key, asked);
            value = text.substr(1);
        } else {
            // Only the first '=' splits, so "a = b=c" gives "b=c". A line without one, such as
            // "flag", is a key with an empty value.
            size_t eq = text.find('=');
            std::string_view before = text.substr(0, eq);
            std::string_view k = (flags & ini_whole_key) ? trim(before) : first_word(before);
            // Blank lines leave last_key alone, so an '=' line after them still belongs to the key
            // above.
            if (k.empty()) continue;
            c.last_key = dashes(k, literal);
            c.have_last_key = true;
            matched = any_key || ieq(c.last_key, asked);
            value = eq == std::string_view::npos ? std::string_view() : text.substr(eq + 1);
        }
        if (!matched) continue;
        // For index 1 and the values a, b, c: a is match 0 and passed, b is match 1 and returned.
        if (index >= 0 && matches++ != index) continue;

        if (asked.empty()) copy_word(key, c.last_key);
        if (!(flags & ini_keep_leading)) value = skip_blanks(value);
        if (!value.empty() && value.back() == '\n') value.remove_suffix(1);
        if (!(flags & ini_keep_trailing))
            while (!value.empty() && is_space(value.back())) value.remove_suffix(1);
        // Runs after trimming, so blanks kept by the flags hide the quotes. Each end is tested by
        // itself: a lone quote leaves an empty value, which the second test must allow for.
        if (flags & ini_strip_quotes) {
            if (!value.empty() && value.front() == '"') value.remove_prefix(1);
            if (!value.empty() && value.back() == '"') value.remove_suffix(1);
        }
        size_t room = static_cast<size_t>(size - 1);
        size_t n = value.size() < room ? value.size() : room;
        // A line without '=' has a value whose data() is null, which memcpy must not get.
        if (n > 0) std::memcpy(out, value.data(), n);
        out[n] = '\0';
        c.after_key = Spot{c.reading, tell(c)};
        c.status = value.size() > room ? ini_err_cut : ini_ok;
        return 1;
    }
    // Not found: back to just after the key line read last, or, when no key
    // was read yet, to where this search began, so that a missing key does
    // not leave the position at the section's end and hide the keys asked
    // after it.
    c.have_last_key = saved_have;
    c.last_key = saved_key;
    c.after_key = saved_after;
    seek_to(c, saved_have ? saved_after : began);
    return fail(c, ini_err_no_key);
}

int ini_status() { return g_ctx ? g_ctx->status : 0; }

int ini_is_open() { return g_ctx && g_ctx->handle[kMain] >= 0 ? 1 : 0; }

int ini_get(const char* section, const char* key, char* out, int size) {
    if (!section || !key || !out || size <= 0) {
        context().status = ini_err_argument;
        return 0;
    }
    if (!ini_is_open() && !ini_open(nullptr)) return 0;
    char w1[ini_word_size] = "morav";
    char w2[ini_word_size];
    copy_word(w2, section);
    if (!ini_find_section(w1, w2, nullptr, 0)) return 0;
    char k[ini_word_size];
    copy_word(k, key);
    // Index 0 starts at the section's first line, wherever an earlier read stopped.
    return ini_get_value(k, 0, out, size, 0);
}

int ini_get_named(const char* file, const char* word1, const char* word2, const char* name,
                  const char* key, const char* def, char* out, int size) {
    if (!out || size <= 0 || !key) {
        context().status = ini_err_argument;
        return 0;
    }
    std::string_view d = def ? def : "";
    size_t n = d.size() < static_cast<size_t>(size - 1) ? d.size() : static_cast<size_t>(size - 1);
    // The default goes in first, so each later failure can simply return 0.
    std::memcpy(out, d.data(), n);
    out[n] = '\0';
    // With the file already open, ini_open is not called, because it would drop the cached section
    // search.
    bool have_it = ini_is_open() && file && ieq(g_ctx->name, file);
    if (!have_it && !ini_open(file)) return 0;
    char w[3][ini_word_size];
    const char* given[3] = {word1, word2, name};
    char* words[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i) {
        if (given[i]) {
            copy_word(w[i], given[i]);
            words[i] = w[i];
        }
    }
    if (!ini_find_section(words[0], words[1], words[2], 0)) return 0;
    char k[ini_word_size];
    copy_word(k, key);
    std::string value(static_cast<size_t>(size), '\0');
    if (!ini_get_value(k, 0, value.data(), size, 0)) return 0;
    std::memcpy(out, value.data(), static_cast<size_t>(size));
    return 1;
}
