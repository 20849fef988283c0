/*
 * Shows usage, help and the redirected printers or their job logs on standard output. Texts come
 * from the message catalogue by number, while the printer display reads the slots one after
 * another and needs redirection to be on. Long output stops at console_pause, which does nothing
 * when output goes elsewhere.
 */
#include "print_display.h"

#include <cstdio>
#include <initializer_list>
#include <string>

#include "dos_console.h"
#include "msg_catalogue.h"
#include "print_run.h"
#include "print_words.h"
#include "printer_dump.h"
#include "printer_entry.h"

namespace {

// A sequence of messages; 0 stands for the console pause.
void messages(std::initializer_list<unsigned> numbers) {
    for (unsigned n : numbers) {
        if (n == 0) console_pause();
        else msg_print(n);
    }
}

// Both ends are included, so range(5000, 5003) prints four messages.
void range(unsigned first, unsigned last) {
    for (unsigned n = first; n <= last; ++n) msg_print(n);
}

}  // namespace

void console_pause() {
    // Output sent to a file or pipe gets neither the prompt nor the wait for a key.
    if (!dos::stdout_is_console()) return;
    msg_print(5126);
    // Buffered text would otherwise stay unseen while the program waits for the key.
    std::fflush(stdout);
    dos::RawKeys keys;
    (void)keys.read_key();
    std::printf("\n");
}

void print_usage() { range(5000, 5003); }

void print_help(const char* topic) {
    if (!topic) {
        messages({5024, 5025, 5026, 5027, 5030, 5142, 0, 5530, 5531, 5532, 5533});
        return;
    }
    const std::string word = table_word(kHelpTopics, topic);
    // An unknown topic becomes the null character and reaches the default texts; known ones are
    // told apart by first letter alone.
    switch (word.empty() ? '\0' : word[0]) {
        case 'e':
            messages({5113, 5116, 5117});
            range(5120, 5125);
            range(5127, 5130);
            console_pause();
            range(5131, 5136);
            return;
        case 'f': messages({5176, 5177}); return;
        case 'j':
            range(5143, 5151);
            console_pause();
            range(5152, 5155);
            msg_print(5157);
            return;
        case 'm': msg_print(5112); return;
        case 'o': messages({5158, 5159, 5160, 5161, 5526, 5162, 5163, 5164}); return;
        case 'p':
            range(5165, 5170);
            messages({5173, 5174});
            return;
        case 's': messages({5103, 5104, 5105, 5106, 5107, 5171, 5172, 5108, 5109}); return;
        case 'u': messages({5110, 5111}); return;
        default: range(5179, 5182); return;
    }
}

int print_printer_display(bool job_logs) {
    if (!print_run().redirection) {
        msg_print(5186);
        return -1;
    }
    msg_print(job_logs ? 5511 : 5183);
    bool any = false;
    for (int slot = SLOT_FIRST; slot <= SLOT_LAST; ++slot) {
        sk::PRINTER_ENTRY rec;
        // Each slot starts from a fresh default record, so nothing carries over from the slot
        // before.
        default_printer_entry(rec);
        const int status = get_printer(rec, slot);
        if (status == 241) continue;
        if (status != 0) {
            msg_print(5184);
            return -1;
        }
        if (rec.prn_device == 0) continue;
        // The first log entry decides: if its status and kind are both zero, the printer counts as
        // having no log.
        const bool logged = rec.prn_log[0].status != 0 || rec.prn_log[0].kind != 0;
        if (job_logs && !logged) continue;
        // Pauses between printers only, not before the first or after the last. Skipped slots
        // cause no pause.
        if (any) console_pause();
        any = true;
        if (job_logs) print_job_log(&rec);
        else dump_printer_entry(&rec);
    }
    if (!any) msg_print(job_logs ? 5527 : 5185);
    return 0;
}
