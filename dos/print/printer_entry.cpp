/*
 * Builds the default printer record, translates device names to slots 1 to 7 and reads a slot from
 * the redirector. The two lookups share one matcher and differ only in whether they rewrite the
 * caller's text. The device and message tables run in slot order and are indexed by slot minus
 * one, so they must stay in step.
 */
#include "printer_entry.h"

#include <cctype>
#include <cstring>
#include <string>

#include "msg_catalogue.h"
#include "print_run.h"
#include "printer_dump.h"
#include "printer_slots.h"

using sk::PRINTER_ENTRY;

namespace {

constexpr const char* kDevices[] = {"lpt1", "lpt2", "lpt3", "com1", "com2", "com3", "com4"};
constexpr unsigned kSlotMessages[] = {5419, 5420, 5421, 5563, 5564, 5565, 5566};
constexpr uint16_t kDefaultTimer = 30;

// Accepts exactly four characters, or five when the last is a colon: "LPT2:" gives 2, "lpt22"
// gives 0.
int slot_of(const char* text, size_t n) {
    if (n == 5 && text[4] == ':') n = 4;
    if (n != 4) return 0;
    for (int i = 0; i < SLOT_LAST; ++i) {
        bool same = true;
        for (size_t k = 0; k < 4 && same; ++k)
            same = std::tolower(static_cast<unsigned char>(text[k])) == kDevices[i][k];
        if (same) return i + 1;
    }
    return 0;
}

}  // namespace

void default_printer_entry(PRINTER_ENTRY& rec) {
    rec = PRINTER_ENTRY{};
    rec.prn_header.set(sk::PRN_HEADER);
    sk::set_field_text(rec.prn_spool_file, "default");
    rec.prn_timer.set(kDefaultTimer);
    rec.prn_when = sk::PRNW_TIMEOUT;
    rec.prn_mine.set(1);
    // Stored unsigned, the -1 becomes 65535.
    rec.prn_qpos.set(static_cast<uint16_t>(-1));
}

int device_slot(const char* text) { return text ? slot_of(text, std::strlen(text)) : 0; }

int device_index(char* text) {
    const int slot = device_slot(text);
    if (slot != 0) {
        // A match means at least four characters, so this index is the colon or the existing NUL.
        text[4] = '\0';
        for (int k = 0; k < 4; ++k) text[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[k])));
    }
    return slot;
}

void print_slot_message(int slot) { msg_print(slot_in_range(slot) ? kSlotMessages[slot - 1] : 5422); }

int get_printer(PRINTER_ENTRY& rec, int slot) {
    if (!slot_in_range(slot)) {
        msg_print(5189);
        return -1;
    }
    // The 16-bit status cannot be negative, so it never collides with the -1 above.
    const uint16_t status = sk_get_printer(slot, rec);
    if (print_run().trace) dump_printer_entry(&rec);
    return status;
}

void complete_spool_file(PRINTER_ENTRY& rec) {
    // With device 2 "default" becomes "default2"; a second call then finds no match and changes
    // nothing.
    if (sk::field_text(rec.prn_spool_file) == "default" && slot_in_range(rec.prn_device))
        sk::set_field_text(rec.prn_spool_file, "default" + std::to_string(rec.prn_device));
}
