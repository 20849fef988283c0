/*
 * Takes down redirected drives and the spool mounts behind printer slots, telling the server first
 * and the redirector afterwards. A drive's entry is read into a local record that supplies the
 * address and credential for the server calls, and the letter alone is then enough to disconnect
 * it. The two bulk operations each make a first pass that changes nothing, so a refusal leaves the
 * mounts as they were, and a second pass that does the work. Failures of single items are printed
 * and the loop goes on.
 */
#include "unmount_drives.h"

#include <cstdio>
#include <cstring>

#include "dos_helpers.h"
#include "dos_records.h"
#include "key_question.h"
#include "msg_catalogue.h"
#include "printer_slots.h"
#include "resolver.h"
#include "rpc_client.h"
#include "shown_text.h"
#include "sk_request.h"
#include "unmount_helpers.h"

namespace {

constexpr char kFirstLetter = 'a';
constexpr char kLastLetter = 'z';

// The server's half of an unmount failed: the drive goes all the same, and
// the user learns which server may still think it is mounted.
void say_server_did_not_answer(const sk::MNT_ENTRY& entry) {
    uint32_t addr = 0;
    std::memcpy(&addr, entry.mnt_addr.b, 4);
    msg_print(437);
    std::printf("%s", format_dotted_quad(addr));
    msg_print(438);
}

uint16_t disconnect_drive(char letter) {
    SK_DOS_REQUEST b = sk_block();
    // The letter goes out as a positive word, 'a' as 97, while sk_disconnect_spool puts minus the
    // slot number in the same word.
    b.word[0].set(static_cast<uint8_t>(letter));
    return sk_send(b, sk::API32_DISCONNECT);
}

}  // namespace

uint16_t get_drive_entry(char letter, sk::MNT_ENTRY& entry) {
    const uint16_t status = sk_read_drive(letter, entry);
    // An unused letter stays silent because unmount_all_drives asks for all 26 letters, in both of
    // its passes.
    if (status != 0 && status != sk::SK_NOT_REDIRECTED) {
        msg_print(425);
        std::printf("%u", status);
        msg_print(426);
    }
    return status;
}

uint16_t unmount_drive(char letter) {
    sk::MNT_ENTRY entry{};
    if (const uint16_t status = get_drive_entry(letter, entry); status != 0) return status;
    msg_print(427);
    std::printf("%s", machine::shown_text(sk::field_text(entry.mnt_user)).c_str());
    msg_print(428);
    std::printf("%c", to_upper_char(letter));
    msg_print(429);
    uint16_t locks = 0, mount = 0;
    (void)nlm_free_all(entry, &locks);
    (void)send_umnt(entry, &mount);
    // Both statuses start at 0, and either one being set gives a single message. The server's
    // failure is only printed; the return value is the redirector's alone.
    if (locks != 0 || mount != 0) say_server_did_not_answer(entry);
    return disconnect_drive(letter);
}

int unmount_all_drives() {
    int open_files = 0;
    for (char letter = kFirstLetter; letter <= kLastLetter; ++letter) {
        sk::MNT_ENTRY entry{};
        // Only entries that were read add to the sum; other letters count as having no open files.
        if (get_drive_entry(letter, entry) == 0) open_files += entry.mnt_open_files.get_signed();
    }
    // The question comes between the two passes, so a "no" returns before any drive is touched.
    if (open_files != 0 && !ask_key_yes_no({250, 252}, 402)) return -1;
    int result = 0;
    for (char letter = kFirstLetter; letter <= kLastLetter; ++letter) {
        const uint16_t status = unmount_drive(letter);
        if (status == sk::SK_NOT_REDIRECTED) continue;
        const char upper = to_upper_char(letter);
        if (status == 0) {
            msg_print(430);
            std::printf("%c", upper);
            msg_print(431);
            continue;
        }
        msg_print(422);
        std::printf("%d", status);
        msg_print(423);
        std::printf("%c", upper);
        msg_print(424);
        // A later success does not clear this: if D: fails with 5 and F: then goes well, the
        // result is still 5.
        result = status;
    }
    return result;
}

int cancel_printer_redirections() {
    sk::PRINTER_ENTRY rec{};
    for (int slot = 1; slot <= sk::PRINTER_SLOTS; ++slot) {
        const uint8_t busy = sk::PRNS_SPOOL_MOUNTED | sk::PRNS_CAPTURING;
        // Both bits must be set to stop the run, so a capture on a slot without a spool mount does
        // not. A slot that cannot be read is passed over here and reported by the second pass.
        if (sk_get_printer(slot, rec) == 0 && (rec.prn_state & busy) == busy) {
            msg_print(5567);
            return -1;
        }
    }
    for (int slot = 1; slot <= sk::PRINTER_SLOTS; ++slot) {
        // Slots count from 1 and the name table from 0.
        const char* name = sk::PRINTER_SLOT_NAMES[slot - 1];
        uint16_t status = sk_get_printer(slot, rec);
        if (status == sk::SK_NOT_REDIRECTED) continue;
        if (status != 0) {
            msg_print(432);
            std::printf("%d\n", status);
            continue;
        }
        if (!(rec.prn_state & sk::PRNS_SPOOL_MOUNTED)) continue;
        // The hidden spool drive must be readable; one that is already gone
        // leaves nothing for request 4, but the server still has the mount
        // the record describes and the slot can still be emptied.
        sk::MNT_ENTRY spool{};
        status = sk_get_spool_entry(rec.prn_device, spool);
        if (status != 0 && status != sk::SK_NOT_REDIRECTED) {
            msg_print(186);
            std::printf("%d\n", status);
            continue;
        }
        // Kept apart because status is used again for the slot's own request below.
        const bool hidden_drive = status == 0;
        msg_print(439);
        std::printf("%s", name);
        msg_print(440);
        sk::MNT_ENTRY entry{};
        // The server call is built from the printer record, not from spool, which has no data to
        // offer when the hidden drive is already gone.
        spool_entry_from_printer(rec, entry);
        uint16_t mount = 0;
        (void)send_umnt(entry, &mount);
        if (mount != 0) say_server_did_not_answer(entry);
        // The spool drive goes with the redirection: left behind, it would
        // keep the redirector from unloading.
        if (hidden_drive) (void)sk_disconnect_spool(rec.prn_device);
        // Cleared only after prn_device has named the hidden drive to disconnect; the rest of the
        // record goes back as it was read.
        rec.prn_state = 0;
        rec.prn_device = 0;
        status = sk_set_printer(slot, rec);
        if (status != 0) {
            msg_print(433);
            std::printf("%d\n", status);
            continue;
        }
        msg_print(441);
        std::printf("%s", name);
        msg_print(442);
    }
    // Slots that failed have been printed but do not change the result.
    return 0;
}
