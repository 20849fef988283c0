/*
 * Turns the text of each setting into a checked field of the printer record. Number and text
 * settings go through two shared helpers, and a refused value is reported by catalogue message
 * while the field keeps its old content. Most setters return 0 even then, so a caller that needs a
 * value must look at the field itself; only the host and the device report failure.
 */
#include "printer_setters.h"

#include <cstring>
#include <string>

#include "dos_helpers.h"
#include "msg_catalogue.h"
#include "printer_entry.h"
#include "rpc_client.h"

using sk::PRINTER_ENTRY;

namespace {

constexpr size_t kShortText = 32;
constexpr size_t kHostText = 80;
constexpr int16_t kTimerMinimum = 5;
constexpr int16_t kCopiesMaximum = 9999;

// A whole decimal number of the text (signed 16-bit): true with the value.
bool decimal(const char* text, int16_t& value) {
    // The second test refuses an empty text even if the parser accepts it.
    return parse_signed_decimal(text, std::strlen(text), &value) == 0 && text[0] != '\0';
}

// Copies text into a field when its length lies in [min, max]; else the two
// messages and false.
template <size_t N>
bool bounded_text(char (&field)[N], const char* text, size_t min, size_t max, unsigned m1, unsigned m2) {
    const size_t n = std::strlen(text);
    // The last test keeps room for the NUL whatever maximum the caller passes, so a field smaller
    // than that maximum sets the real limit.
    if (n < min || n > max || n > N - 1) {
        msg_print(m1);
        msg_print(m2);
        return false;
    }
    sk::set_field_text(field, text);
    return true;
}

std::string lower(const char* text) {
    std::string s(text);
    for (char& c : s) c = to_lower_char(c);
    return s;
}

}  // namespace

// The words switch rules over rather than set them, and are searched for anywhere in the text.
// With only the time-out rule on, "eof,timeout" leaves only the end-of-file rule on. "none" counts
// only as the whole text.
int set_when(PRINTER_ENTRY& rec, const char* text) {
    const std::string words = lower(text);
    if (words == "none") {
        rec.prn_when = 0;
        return 0;
    }
    struct Rule {
        const char* word;
        uint8_t bit;
    };
    static constexpr Rule kRules[] = {
        {"hotkey", sk::PRNW_HOTKEY}, {"eof", sk::PRNW_EOF}, {"exit", sk::PRNW_EXIT}, {"timeout", sk::PRNW_TIMEOUT}};
    const uint8_t before = rec.prn_when;
    for (const Rule& r : kRules) {
        if (words.find(r.word) == std::string::npos) continue;
        rec.prn_when = static_cast<uint8_t>(rec.prn_when ^ r.bit);
        // The countdown is loaded only when the rule has just been switched on, so that it starts
        // from the full timer.
        if (r.bit == sk::PRNW_TIMEOUT && (rec.prn_when & sk::PRNW_TIMEOUT)) rec.prn_countdown = rec.prn_timer;
    }
    // An unchanged mask is how a text without a known word is noticed.
    if (rec.prn_when == before) {
        msg_print(5197);
        msg_print(5198);
    }
    return 0;
}

int set_timer(PRINTER_ENTRY& rec, const char* text) {
    // This is only a notice: the timer is still stored when the time-out rule is off.
    if (!(rec.prn_when & sk::PRNW_TIMEOUT)) msg_print(5224);
    int16_t v = 0;
    if (!decimal(text, v) || v < kTimerMinimum) {
        msg_print(5199);
        return 0;
    }
    rec.prn_timer.set(static_cast<uint16_t>(v));
    return 0;
}

int set_qpos(PRINTER_ENTRY& rec, const char* text) {
    int16_t v = 0;
    if (!decimal(text, v)) {
        msg_print(5201);
        return 0;
    }
    // A negative position is accepted; -1 is stored as 65535, the same value as the default.
    rec.prn_qpos.set(static_cast<uint16_t>(v));
    return 0;
}

int set_number(PRINTER_ENTRY& rec, const char* text) {
    int16_t v = 0;
    if (!decimal(text, v) || v < 1 || v > kCopiesMaximum) {
        msg_print(5202);
        return 0;
    }
    // The field holds the copies beyond the first: "3" is stored as 2, and the accepted 1 to 9999
    // become 0 to 9998.
    rec.prn_copies.set(static_cast<uint16_t>(v - 1));
    return 0;
}

int set_mine(PRINTER_ENTRY& rec, const char* text) {
    const std::string w = lower(text);
    if (w == "y" || w == "yes") rec.prn_mine.set(1);
    else if (w == "n" || w == "no") rec.prn_mine.set(0);
    else msg_print(5203);
    return 0;
}

int set_options(PRINTER_ENTRY& rec, const char* text) {
    (void)bounded_text(rec.prn_options, text, 0, kShortText, 5204, 5205);
    return 0;
}

int set_printer(PRINTER_ENTRY& rec, const char* text) {
    (void)bounded_text(rec.prn_printer, text, 1, kShortText, 5206, 5207);
    return 0;
}

int set_file(PRINTER_ENTRY& rec, const char* text) {
    (void)bounded_text(rec.prn_spool_file, text, 1, kShortText, 5208, 5209);
    return 0;
}

int set_host(PRINTER_ENTRY& rec, const char* text) {
    // Unlike the other text settings this one passes the refusal on, which lets direct_setup stop.
    return bounded_text(rec.prn_host, text, 1, kHostText, 5212, 5213) ? 0 : -1;
}

int set_jobid(PRINTER_ENTRY& rec, const char* text) {
    (void)bounded_text(rec.prn_jobid, text, 1, kShortText, 5214, 5215);
    return 0;
}

int set_comment(PRINTER_ENTRY& rec, const char* text) {
    (void)bounded_text(rec.prn_comment, text, 0, kShortText, 5216, 5217);
    return 0;
}

int set_device(PRINTER_ENTRY& rec, const char* text) {
    // The lookup that leaves the text alone is used, since text is const here.
    const int slot = device_slot(text);
    if (slot == 0) {
        msg_print(5218);
        msg_print(5219);
        return -1;
    }
    rec.prn_device = static_cast<uint8_t>(slot);
    return 0;
}
