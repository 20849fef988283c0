/*
 * Fills a printer record either from a redirector slot or from its section in morav.ini. The slots
 * are tried first when the run has redirection, and only status 241 lets the search go on to the
 * file. A section is laid over the default record, with most values going through the setter of
 * their key. The order of the keys counts, since a setter may use what an earlier one left in the
 * record.
 */
#include "printer_config.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "ini_file.h"
#include "msg_catalogue.h"
#include "print_run.h"
#include "printer_dump.h"
#include "printer_entry.h"
#include "printer_setters.h"
#include "rpc_client.h"

using sk::PRINTER_ENTRY;

namespace {

constexpr int kShortValue = 32;
constexpr int kHostValue = 80;
// Longer names are stored cut, so "quarterly-reports" becomes "quarterly-r" in the record.
constexpr size_t kNameMax = 11;

void copy_word(char (&w)[ini_word_size], const char* text) {
    std::snprintf(w, sizeof w, "%s", text ? text : "");
}

// Positions the reader after the header [morav second name] (no name: a
// header without one).
bool find_section(const char* second, const char* name) {
    // The file is opened on first need and stays open for the next look-up; a changed MORAV takes
    // effect only after ini_close.
    if (!ini_is_open() && !ini_open(nullptr)) return false;
    char w1[ini_word_size], w2[ini_word_size], n[ini_word_size];
    copy_word(w1, "morav");
    copy_word(w2, second);
    copy_word(n, name);
    return ini_find_section(w1, w2, name ? n : nullptr, 0) != 0;
}

// The first value of key in the section, found again first, cut to size.
bool section_key(const char* second, const char* name, const char* key, char* out, int size) {
    // The buffer is left empty on each failing path, so no value of an earlier key remains in it.
    out[0] = '\0';
    if (!find_section(second, name)) return false;
    char k[ini_word_size];
    copy_word(k, key);
    if (ini_get_value(k, 0, out, size, 0)) return true;
    out[0] = '\0';
    return false;
}

}  // namespace

int read_client_name(PRINTER_ENTRY& rec) {
    char value[kHostValue];
    if (!section_key("general", nullptr, "host-name", value, sizeof value)) return -1;
    sk::set_field_text(rec.prn_client, value);
    return 0;
}

int read_printer_section(const char* name, PRINTER_ENTRY& rec) {
    default_printer_entry(rec);
    if (!find_section("skprint", name)) {
        msg_print(5220);
        std::printf("[morav skprint %s]", name);
        msg_print(5221);
        return -1;
    }
    bool error = false;
    if (read_client_name(rec) != 0) {
        msg_print(5222);
        error = true;
    }
    char v[kHostValue];
    auto key = [&](const char* k, int size) { return section_key("skprint", name, k, v, size); };

    if (key("when", kShortValue)) {
        // set_when toggles bits, so the default 0x08 has to go first: "timeout" would otherwise
        // switch the timeout off, and "hotkey eof" would give 0x0B instead of 0x03.
        rec.prn_when = 0;
        (void)set_when(rec, v);
    }
    // Read after "when", whose setter has by then copied the default timer of 30 into the
    // countdown; a section's own timer does not change that.
    if (key("timer", kShortValue)) (void)set_timer(rec, v);
    if (key("qpos", kShortValue)) (void)set_qpos(rec, v);
    if (key("number", kShortValue)) (void)set_number(rec, v);
    if (key("mine", kShortValue)) (void)set_mine(rec, v);
    if (key("options", kShortValue)) (void)set_options(rec, v);
    if (key("printer", kShortValue)) {
        (void)set_printer(rec, v);
    } else {
        msg_print(5226);
        error = true;
    }
    if (key("file", kShortValue)) (void)set_file(rec, v);
    const bool user = key("user", kShortValue);
    sk::set_field_text(rec.prn_user, get_username(user ? v : "*"));
    if (key("host", kHostValue)) {
        if (set_host(rec, v) != 0) error = true;
    } else {
        msg_print(5229);
        error = true;
    }
    if (key("jobid", kShortValue)) (void)set_jobid(rec, v);
    if (key("comment", kShortValue)) (void)set_comment(rec, v);
    if (key("device", kShortValue)) {
        if (set_device(rec, v) != 0) error = true;
    } else {
        msg_print(5230);
        error = true;
    }
    // The banner belongs to the run and not to the record.
    if (key("banner", kShortValue)) sk::set_field_text(print_run().banner, v);

    // Needs the device set above: "default" on com2, slot 5, becomes "default5".
    complete_spool_file(rec);
    sk::set_field_text(rec.prn_name, name, kNameMax);
    // Must come before the dump, which prints nothing for a record without this bit.
    rec.prn_state = static_cast<uint8_t>(rec.prn_state | sk::PRNS_SET_UP);
    if (print_run().trace) dump_printer_entry(&rec);
    return error ? -1 : 0;
}

int find_printer(char* name, PRINTER_ENTRY& rec) {
    if (std::strlen(name) > kNameMax) {
        msg_print(200);
        name[kNameMax] = '\0';
        std::printf("%s", name);
        msg_print(201);
    }
    auto read = [&](int slot) {
        // Each read starts from a default record, so nothing of the slot read before shows
        // through.
        default_printer_entry(rec);
        int status = get_printer(rec, slot);
        if (status != 0 && status != 241) {
            msg_print(4846);
            std::printf("%d\n", status);
            return -1;
        }
        return status;
    };
    // A recognised device name is also rewritten in place, "LPT2:" to "lpt2", so name must be a
    // writable buffer.
    if (const int slot = device_index(name); slot != 0) return read(slot);
    for (int slot = SLOT_FIRST; slot <= SLOT_LAST; ++slot) {
        const int status = read(slot);
        if (status == -1) return -1;
        if (status == 0 && sk::field_text(rec.prn_name) == name) return 0;
    }
    // Drops what the last slot left, so that a caller does not take it for the printer asked for.
    default_printer_entry(rec);
    return 241;
}

int find_or_read_printer(char* name, PRINTER_ENTRY& rec) {
    PrintRun& run = print_run();
    if (run.redirection) {
        const int status = find_printer(name, rec);
        if (status == 0) run.found = true;
        if (status != 241) return status;
    }
    if (device_slot(name) != 0) {
        msg_print(5487);
        std::printf("%s\n", name);
        return 241;
    }
    return read_printer_section(name, rec);
}
