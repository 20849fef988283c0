/*
 * Edits, mounts and unmounts the redirector's printer slots from command-line words. Each command
 * first checks that redirection is on and that the argument count fits, then mostly works on the
 * record held in print_run(). Editing loads a slot's record, changes it and stores it back.
 * Mounting counts the free slots, fills the record from a configuration section or from direct
 * arguments, and installs it. Unmounting releases one named printer or walks all slots, and the
 * "all" forms remember a failed printer and go on to the next.
 */
#include "print_commands.h"

#include <cstdio>
#include <string>

#include "ini_file.h"
#include "msg_catalogue.h"
#include "print_run.h"
#include "print_words.h"
#include "printer_config.h"
#include "printer_dump.h"
#include "printer_entry.h"
#include "printer_setters.h"
#include "printer_setup.h"
#include "printer_store.h"

using sk::PRINTER_ENTRY;

namespace {

// The status of a slot that holds no printer. The slot loops treat it as an ordinary empty slot,
// while other non-zero statuses are reported as errors.
constexpr int kNotRedirected = 241;
constexpr size_t kDefaultPrintersMax = 7;

// find_printer with the messages of a printer that is not there.
int find_named_printer(char* name, PRINTER_ENTRY& rec) {
    const int status = find_printer(name, rec);
    if (status == kNotRedirected) {
        // A device name and a printer's own name get different messages, so the user sees which
        // kind of lookup failed.
        msg_print(device_slot(name) != 0 ? 5487 : 5486);
        std::printf("%s\n", name);
        return -1;
    }
    if (status != 0) {
        msg_print(4846);
        std::printf("%d", status);
        return -1;
    }
    return 0;
}

void no_slot_left() {
    msg_print(5191);
    msg_print(5192);
    msg_print(5193);
}

// The slots still free: printer_entries less those that hold a printer.
int free_slots(int& free) {
    // The count starts at the number of entries the redirector reported and drops by one for each
    // occupied slot: 5 entries with 2 printers leave 3.
    free = print_run().printer_entries;
    for (int slot = SLOT_FIRST; slot <= SLOT_LAST; ++slot) {
        PRINTER_ENTRY rec;
        default_printer_entry(rec);
        const int status = get_printer(rec, slot);
        if (status == 0) {
            --free;
        } else if (status != kNotRedirected) {
            msg_print(4846);
            std::printf("%d\n", status);
            return -1;
        }
    }
    return 0;
}

// Blanks, tabs and '=' all separate names, and empty words are skipped, so "a = b" gives a and b.
// Names after the seventh are dropped without a message. The closing null is handled as a
// separator first, so that the last name is stored before the loop ends.
std::vector<std::string> split_names(const char* text) {
    std::vector<std::string> names;
    std::string w;
    for (const char* p = text;; ++p) {
        if (*p == '\0' || *p == ' ' || *p == '\t' || *p == '=') {
            if (!w.empty() && names.size() < kDefaultPrintersMax) names.push_back(w);
            w.clear();
            if (*p == '\0') break;
        } else {
            w += *p;
        }
    }
    return names;
}

int mount_all(int free) {
    char w1[ini_word_size] = "morav", w2[ini_word_size] = "skerry";
    if (!ini_find_section(w1, w2, nullptr, 0)) return -1;
    char value[ini_line_size];
    if (!ini_get("skerry", "default-printers", value, sizeof value)) {
        msg_print(5571);
        return -1;
    }
    PrintRun& run = print_run();
    int result = 0;
    for (const std::string& name : split_names(value)) {
        // Tested before each name, so running out of slots ends the list but leaves the printers
        // mounted so far in place. With one free slot and two names, the first is mounted and the
        // second is reported.
        if (free <= 0) {
            msg_print(5574);
            std::printf("%s", name.c_str());
            msg_print(5575);
            msg_print(5192);
            msg_print(5193);
            return -1;
        }
        // The install runs only if the section was read. A failure takes no slot from the count,
        // so the next name still gets its chance.
        if (read_printer_section(name.c_str(), run.record) != 0 || printer_install(run.record, run.work) != 0) {
            result = -1;
            continue;
        }
        --free;
        msg_print(5379);
        msg_print(5572);
        std::printf("%s", run.record.prn_printer);
        msg_print(5573);
        print_slot_message(run.record.prn_device);
    }
    return result;
}

}  // namespace

int edit_command(const std::vector<char*>& args) {
    PrintRun& run = print_run();
    if (!run.redirection) {
        msg_print(5562);
        return -1;
    }
    if (args.size() < 4) {
        msg_print(5561);
        return -1;
    }
    const std::string keyword = table_word(kEditWords, args[1]);
    if (keyword.empty()) {
        msg_print(5478);
        msg_print(5480);
        msg_print(5481);
        return -1;
    }
    PRINTER_ENTRY& rec = run.record;
    if (find_named_printer(args.back(), rec) != 0) return -1;
    const bool v2 = (rec.prn_state & sk::PRNS_PCNFSD_V2) != 0;
    const char* value = args[2];
    // Only the first letter of the table's word is tested, so edit words that start alike would
    // share a case.
    switch (keyword[0]) {
        case 'c':
        case 'j':
        case 'm':
        case 'n':
        case 'q':
            // These five fields belong to printers of a version 2 server; for others message 5504
            // takes the place of the change.
            if (!v2) {
                msg_print(5504);
                break;
            }
            if (keyword[0] == 'c') (void)set_comment(rec, value);
            else if (keyword[0] == 'j') (void)set_jobid(rec, value);
            else if (keyword[0] == 'm') (void)set_mine(rec, value);
            else if (keyword[0] == 'n') (void)set_number(rec, value);
            else (void)set_qpos(rec, value);
            break;
        case 'f': (void)set_file(rec, value); break;
        case 'o': (void)set_options(rec, value); break;
        case 'p': (void)set_printer(rec, value); break;
        case 't': (void)set_timer(rec, value); break;
        case 'w':
            // The words between the keyword and the printer name go to set_when one by one. With
            // five arguments i takes the values 2 and 3, and the last one is left out because it
            // names the printer.
            for (size_t i = 2; i + 1 < args.size(); ++i) (void)set_when(rec, args[i]);
            break;
        default: break;
    }
    // The record goes back to the slot it names itself, so a printer found by its name needs no
    // slot from the command line.
    if (printer_store(rec, rec.prn_device) != 0) return -1;
    dump_printer_entry(&rec);
    return 0;
}

int mount_command(const std::vector<char*>& args) {
    PrintRun& run = print_run();
    if (!run.redirection) {
        msg_print(5472);
        return -1;
    }
    if (args.size() != 2 && args.size() != 4) {
        msg_print(5473);
        return -1;
    }
    int free = 0;
    // Counting comes before any set-up, so a full table ends the command before the printer's
    // section is read or anything is installed.
    if (free_slots(free) != 0) return -1;
    if (free <= 0) {
        no_slot_left();
        return -1;
    }
    // The word for all printers counts only when it stands alone; among four arguments it is an
    // ordinary first value for direct_setup.
    if (args.size() == 2 && !table_word(kAllWord, args[1]).empty()) return mount_all(free);
    if (args.size() == 2) {
        if (read_printer_section(args[1], run.record) != 0 || printer_install(run.record, run.work) != 0) return -1;
    } else {
        if (direct_setup(run.record, args[1], args[2], args[3]) != 0 || printer_install(run.record, run.work) != 0)
            return -1;
    }
    dump_printer_entry(&run.record);
    return 0;
}

int unmount_command(const std::vector<char*>& args) {
    PrintRun& run = print_run();
    if (!run.redirection) {
        msg_print(5485);
        return -1;
    }
    if (args.size() != 2) {
        msg_print(5484);
        return -1;
    }
    if (table_word(kAllWord, args[1]).empty()) {
        if (find_named_printer(args[1], run.record) != 0) return -1;
        return printer_unmount(run.record, args[1]);
    }
    int result = 0;
    // Tells "there was nothing to unmount" apart from a walk that handled at least one printer.
    bool any = false;
    for (int slot = SLOT_FIRST; slot <= SLOT_LAST; ++slot) {
        PRINTER_ENTRY rec;
        default_printer_entry(rec);
        const int status = get_printer(rec, slot);
        if (status == kNotRedirected) continue;
        if (status != 0) {
            msg_print(4846);
            std::printf("%d\n", status);
            result = -1;
            continue;
        }
        any = true;
        // Slots are numbered one higher than their place in the name table, so slot 1 takes entry
        // 0.
        if (printer_unmount(rec, sk::PRINTER_SLOT_NAMES[slot - 1]) != 0) result = -1;
    }
    if (!any) {
        msg_print(5583);
        return -1;
    }
    return result;
}
