// SKUTIL -t, the redirector's global settings, and -s, its statistics.
#include <cstdio>

#include "msg_catalogue.h"
#include "skutil.h"
#include "status_text.h"

namespace {

// Pads the value on the right to five characters; a longer value is printed whole and moves the
// text after it.
void unsigned_between(unsigned before, unsigned value, unsigned after) {
    msg_print(before);
    std::printf("%-5u", value);
    msg_print(after);
}

void signed_between(unsigned before, int value, unsigned after) {
    msg_print(before);
    std::printf("%-5d", value);
    msg_print(after);
}

// A time in fifths of a second, in seconds, or its own text when it is 0.
void seconds_or_none(unsigned label, uint16_t fifths, unsigned none, unsigned unit) {
    msg_print(label);
    // Whole seconds only: 12 fifths show as 2, and 1 to 4 fifths count as 0 and get the "none"
    // text without a unit.
    const unsigned seconds = fifths / 5u;
    if (seconds == 0) {
        msg_print(none);
        return;
    }
    std::printf("%-5u", seconds);
    msg_print(unit);
}

// Right-aligned in ten columns, to line up with the wider counters that show_statistics prints
// itself.
void counter(unsigned before, uint16_t value, unsigned after) {
    msg_print(before);
    std::printf("%10u", value);
    msg_print(after);
}

// The number is printed before its text, so it can be read whatever print_status_text adds for
// that kind.
void status_line(unsigned label, uint16_t value, int kind) {
    msg_print(label);
    std::printf("%d", value);
    print_status_text(kind, value);
}

}  // namespace

// Only reads the record and returns 0 in every case. The message numbers fix the order and wording
// of the rows, so each value must stay with its own pair.
int show_settings(const sk::SK_INFO& info) {
    const uint16_t flags = info.flags.get();
    msg_print(4560);
    unsigned_between(4602, info.drive_entries.get(), 4603);
    signed_between(4595, info.setting_2c.get_signed(), 4800);
    // This row depends on the one above and is left out when that value is 0; setting_32 follows
    // printer_entries in the same way.
    if (info.setting_2c.get() != 0) signed_between(4802, info.setting_2e.get_signed(), 4803);
    signed_between(4563, info.printer_entries.get(), 4564);
    if (info.printer_entries.get() != 0) unsigned_between(4594, info.setting_32.get(), 4801);
    unsigned_between(4610, info.setting_24.get(), 4611);
    unsigned_between(4615, info.setting_2a.get(), 4616);
    unsigned_between(4596, info.setting_26.get(), 4597);
    unsigned_between(4608, info.setting_20.get(), 4609);
    unsigned_between(4588, info.stream_limit.get(), 4589);
    if (flags & sk::SKF_HELPER_RUNNING) msg_print(4592);
    if (flags & sk::SKF_LPR_FIRST) msg_print(4593);
    if (flags & sk::SKF_LARGE_AUX) msg_print(4600);
    msg_print(4585);
    // The record keeps the stream setting plus 1 in a byte.
    unsigned_between(4565, static_cast<uint16_t>(info.stream - 1), 4566);
    msg_print(4571);
    // Printed in octal, as the drive listing does with its masks: 18 shows as 22.
    std::printf("%o", info.pmask.get());
    msg_print(4572);
    // Unlike the two timeouts below, this one has no text of its own for zero, so a value under 5
    // fifths is shown as 0.
    unsigned_between(4590, info.timeout.get() / 5u, 4591);
    seconds_or_none(4581, info.lock_timeout.get(), 4582, 4583);
    seconds_or_none(4612, info.cache_timeout.get(), 4613, 4614);
    msg_print(4598);
    std::printf("%c", info.map_char);
    msg_print(4599);
    // Pairs each label with its bit in the flags word; the rows are printed in table order, so a
    // further yes/no switch needs only a row here.
    const struct {
        unsigned label;
        uint16_t bit;
    } switches[] = {{4606, sk::SKF_SYMLINKS}, {4604, sk::SKF_HIDE_DOT_FILES}, {4605, sk::SKF_LOCKING}, {4620, sk::SKF_CDROM}};
    for (const auto& s : switches) {
        msg_print(s.label);
        print_yes_no((flags & s.bit) != 0);
    }
    return 0;
}

int show_statistics(const sk::SK_INFO& info) {
    msg_print(4617);
    msg_print(4618);
    // Printed here and not through counter, whose 16-bit parameter would cut a larger value: 65536
    // would show as 0.
    std::printf("%10lu", static_cast<unsigned long>(info.stat_13a.get()));
    msg_print(4619);
    msg_print(4624);
    std::printf("%10lu", static_cast<unsigned long>(info.stat_142.get()));
    msg_print(4625);
    counter(4642, info.stat_140.get(), 4643);
    counter(4622, info.stat_148.get(), 4623);
    msg_print(4669);
    counter(4634, info.stat_14c.get(), 4635);
    counter(4638, info.stat_150.get(), 4639);
    counter(4628, info.stat_14a.get(), 4629);
    counter(4630, info.stat_13e.get(), 4631);
    counter(4636, info.stat_146.get(), 4637);
    msg_print(4648);
    // The slots are shown from the last to the first. Each index belongs to the kind beside it, so
    // the two must be changed together or a number gets the text of another kind.
    status_line(4554, info.stat_status[2].get(), status_kernel);
    status_line(4556, info.stat_status[1].get(), status_nfs);
    status_line(4558, info.stat_status[0].get(), status_small);
    msg_print(4649);
    return 0;
}
