/*
 * Orders strings by weights worked out for code page 1252 instead of by byte values. A table built
 * on first use gives each byte its weights; keys_of turns a string into parallel key lists, and
 * compare goes through them in rounds: letters, accents, case, then passed-over characters. A
 * later round counts only when the earlier ones tie. The copying and length functions at the end
 * are independent of the table and accept null pointers.
 */
#include "collation.h"

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// The order is significant: accents compare by these values, so a plain letter sorts before its
// grave form, and grave before acute.
enum Accent : unsigned char { none, grave, acute, circumflex, tilde, diaeresis, ring, cedilla, stroke, caron, hook, raised };

// One character's weights: its primary weight (0: passed over until the
// last round), a second letter for the characters that sort as two, its
// accent and its case.
struct Weight {
    unsigned short primary = 0;
    unsigned short second = 0;
    unsigned char accent = none;
    bool upper = false;
};

// Filled in completely by the constructor. Entries it does not touch keep primary 0 and so count
// as passed over.
struct Table {
    std::array<Weight, 256> w{};
    Table();
};

// Letters of code page 1252 above 0x7F: base letter, accent, second letter.
struct HighLetter {
    unsigned char code;
    char base;
    Accent accent;
    char second;
};
constexpr HighLetter kHighLetters[] = {
    {0x83, 'f', hook, 0},       {0x8A, 'S', caron, 0},      {0x8C, 'O', none, 'E'},     {0x8E, 'Z', caron, 0},
    {0x9A, 's', caron, 0},      {0x9C, 'o', none, 'e'},     {0x9E, 'z', caron, 0},      {0x9F, 'Y', diaeresis, 0},
    {0xAA, 'a', raised, 0},     {0xBA, 'o', raised, 0},     {0xC0, 'A', grave, 0},      {0xC1, 'A', acute, 0},
    {0xC2, 'A', circumflex, 0}, {0xC3, 'A', tilde, 0},      {0xC4, 'A', diaeresis, 0},  {0xC5, 'A', ring, 0},
    {0xC6, 'A', none, 'E'},     {0xC7, 'C', cedilla, 0},    {0xC8, 'E', grave, 0},      {0xC9, 'E', acute, 0},
    {0xCA, 'E', circumflex, 0}, {0xCB, 'E', diaeresis, 0},  {0xCC, 'I', grave, 0},      {0xCD, 'I', acute, 0},
    {0xCE, 'I', circumflex, 0}, {0xCF, 'I', diaeresis, 0},  {0xD0, 'D', stroke, 0},     {0xD1, 'N', tilde, 0},
    {0xD2, 'O', grave, 0},      {0xD3, 'O', acute, 0},      {0xD4, 'O', circumflex, 0}, {0xD5, 'O', tilde, 0},
    {0xD6, 'O', diaeresis, 0},  {0xD8, 'O', stroke, 0},     {0xD9, 'U', grave, 0},      {0xDA, 'U', acute, 0},
    {0xDB, 'U', circumflex, 0}, {0xDC, 'U', diaeresis, 0},  {0xDD, 'Y', acute, 0},      {0xDF, 's', none, 's'},
    {0xFF, 'y', diaeresis, 0},
};

// Sort order is the order in this string, so moving a character changes how texts compare.
constexpr std::string_view kPunctuation = "!\"#$%&()*,./:;?@[\\]^_`{|}~";
constexpr std::string_view kMath = "+<=>";
constexpr unsigned char kHighMath[] = {0xAC, 0xB1, 0xD7, 0xF7};  // not, plus-minus, times, divide

Table::Table() {
    unsigned short next = 1;
    auto give = [&](unsigned char c) {
        // Gives out the next free weight once per character. A second call for the same one, such
        // as 0xA0 in the high-half loop, changes nothing.
        if (w[c].primary == 0) w[c].primary = next++;
    };
    // Control characters, then white space.
    for (unsigned c = 1; c < 0x20; ++c)
        if (c < 0x09 || c > 0x0D) give(static_cast<unsigned char>(c));
    give(0x7F);
    for (unsigned char c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0xA0}) give(c);
    for (char c : kPunctuation) give(static_cast<unsigned char>(c));
    // The letters, digits and weightless characters are set aside first, so
    // that the rest of the high half takes symbol weights in code order.
    std::array<bool, 256> taken{};
    for (const HighLetter& l : kHighLetters) taken[l.code] = true;
    // These bytes get their weights further down, except the soft hyphen 0xAD, which must stay at
    // 0. Without this list they would use up symbol weights.
    for (unsigned char c : {0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE,
                            0xEF, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE,
                            0xDE, 0xB5, 0xB2, 0xB3, 0xB9, 0xAD})
        taken[c] = true;
    for (unsigned char c : kHighMath) taken[c] = true;
    for (unsigned c = 0x80; c < 0x100; ++c)
        if (!taken[c]) give(static_cast<unsigned char>(c));
    for (char c : kMath) give(static_cast<unsigned char>(c));
    for (unsigned char c : kHighMath) give(c);
    // The digits take ten consecutive weights, so the superscripts can be placed by adding their
    // value.
    unsigned short digit0 = next;
    for (char c = '0'; c <= '9'; ++c) give(static_cast<unsigned char>(c));
    next = static_cast<unsigned short>(digit0 + 10);
    // A superscript shares its digit's primary weight and differs only in accent, so it sorts
    // directly after the plain digit when the rest is equal.
    w[0xB9] = Weight{static_cast<unsigned short>(digit0 + 1), 0, raised, false};
    w[0xB2] = Weight{static_cast<unsigned short>(digit0 + 2), 0, raised, false};
    w[0xB3] = Weight{static_cast<unsigned short>(digit0 + 3), 0, raised, false};
    unsigned short a = next;
    for (char c = 'a'; c <= 'z'; ++c) {
        // Both cases get the same primary weight, so case cannot outweigh a difference in letters.
        w[static_cast<unsigned char>(c)] = Weight{static_cast<unsigned short>(a + (c - 'a')), 0, none, false};
        w[static_cast<unsigned char>(c - 32)] = Weight{static_cast<unsigned short>(a + (c - 'a')), 0, none, true};
    }
    // Setting bit 0x20 folds a capital to lower case, so 'E' and 'e' both give a + 4.
    auto letter = [&](char c) { return static_cast<unsigned short>(a + ((c | 0x20) - 'a')); };
    for (const HighLetter& l : kHighLetters) {
        bool up = l.base >= 'A' && l.base <= 'Z';
        // 0x8C, with base O and second E, gets the weights of both letters and so sorts among
        // words spelled with "OE".
        w[l.code] = Weight{letter(l.base), l.second ? letter(l.second) : static_cast<unsigned short>(0), l.accent, up};
        // The lower-case partner of each upper-case letter of 0xC0-0xDE.
        if (l.code >= 0xC0 && l.code <= 0xDE && l.code != 0xDF) {
            Weight lw = w[l.code];
            lw.upper = false;
            // For example 0xC9 fills in 0xE9 with the same letter and accent. This is why
            // kHighLetters lists few lower-case letters.
            w[l.code + 0x20] = lw;
        }
    }
    // The micro sign and then thorn follow z, outside the 26 letter weights.
    unsigned short after_z = static_cast<unsigned short>(a + 26);
    w[0xB5] = Weight{after_z, 0, none, false};                              // micro sign
    w[0xDE] = Weight{static_cast<unsigned short>(after_z + 1), 0, none, true};  // thorn
    w[0xFE] = Weight{static_cast<unsigned short>(after_z + 1), 0, none, false};
    // Hyphen, apostrophe and soft hyphen keep primary 0: the last round.
}

const Table& table() {
    // Built on the first call; C++ makes that initialisation safe when several threads arrive
    // together.
    static const Table t;
    return t;
}

// The first three lists run in step, one entry for each primary weight. passed holds two entries
// for each passed-over character.
struct Keys {
    std::vector<unsigned short> primary;
    std::vector<unsigned char> accent;
    std::vector<unsigned char> casing;
    std::vector<unsigned short> passed;  // position and character of each passed-over one
};

// "co-op" gives four primary weights, for c, o, o and p, and passed holds 2 and '-'. Without
// with_case all casing entries are 0, so that round ties.
Keys keys_of(std::string_view s, bool with_case) {
    const Table& t = table();
    Keys k;
    for (size_t i = 0; i < s.size(); ++i) {
        const Weight& w = t.w[static_cast<unsigned char>(s[i])];
        if (w.primary == 0) {
            k.passed.push_back(static_cast<unsigned short>(i));
            k.passed.push_back(static_cast<unsigned char>(s[i]));
            continue;
        }
        // A two-letter character adds two entries with the same accent and case, so 0xDF gives the
        // same keys as "ss".
        for (unsigned short p : {w.primary, w.second}) {
            if (!p) continue;
            k.primary.push_back(p);
            k.accent.push_back(w.accent);
            k.casing.push_back(with_case && w.upper ? 1 : 0);
        }
    }
    return k;
}

template <class V>
int compare_seq(const V& a, const V& b) {
    // If one list is the start of the other, the shorter one sorts first.
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return 0;
}

int compare(LPCSTR a, LPCSTR b, bool with_case) {
    // A null pointer compares as an empty string.
    std::string_view sa = a ? a : "", sb = b ? b : "";
    Keys ka = keys_of(sa, with_case), kb = keys_of(sb, with_case);
    // Letters decide first: "A" sorts before "b" whatever the case. "a" and "A" tie until the
    // casing round, where lower case (0) comes first. "coop" and "co-op" tie until the last list,
    // where the empty one comes first.
    if (int r = compare_seq(ka.primary, kb.primary)) return r;
    if (int r = compare_seq(ka.accent, kb.accent)) return r;
    if (int r = compare_seq(ka.casing, kb.casing)) return r;
    if (int r = compare_seq(ka.passed, kb.passed)) return r;
    if (!with_case) return 0;
    // Makes lstrcmp return 0 only for identical bytes. "ss" and the sharp s tie in all four
    // rounds, and here "ss" comes first because 0x73 is below 0xDF.
    int r = sa.compare(sb);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

}  // namespace

int lstrcmp(LPCSTR a, LPCSTR b) { return compare(a, b, true); }
int lstrcmpi(LPCSTR a, LPCSTR b) { return compare(a, b, false); }

int lstrlen(LPCSTR s) { return s ? static_cast<int>(std::strlen(s)) : 0; }

LPSTR lstrcpy(LPSTR to, LPCSTR from) {
    if (!to || !from) return nullptr;
    // The buffer must have room for the text and its NUL, and the two must not overlap.
    return std::strcpy(to, from);
}

LPSTR lstrcpyn(LPSTR to, LPCSTR from, int size) {
    if (!to || !from || size <= 0) return nullptr;
    int i = 0;
    // size includes the NUL: with size 4, "hello" is cut to "hel", and with size 1 the result is
    // empty.
    for (; i < size - 1 && from[i]; ++i) to[i] = from[i];
    to[i] = '\0';
    return to;
}

LPSTR lstrcat(LPSTR to, LPCSTR from) {
    if (!to || !from) return nullptr;
    // to must already hold a terminated string, with room after it for from and the NUL.
    return std::strcat(to, from);
}
