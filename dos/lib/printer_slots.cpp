/*
 * Moves one printer slot's record between the caller and the redirector through sk_send. Word 0 of
 * the request carries the record size, word 1 the slot number, and the record itself travels as
 * the buffer. A record that was read has its text fields ended before the caller sees it, whatever
 * the status.
 */
#include "printer_slots.h"

#include "sk_request.h"

namespace {

template <size_t N>
void terminate(char (&field)[N]) {
    // N is deduced from the array, so a field that is completely full gives up its last character.
    field[N - 1] = '\0';
}

}  // namespace

uint16_t sk_get_printer(int slot, sk::PRINTER_ENTRY& rec) {
    SK_DOS_REQUEST b = sk_block();
    b.word[0].set(sk::PRINTER_ENTRY_SIZE);
    b.word[1].set(static_cast<uint16_t>(slot));
    const uint16_t status = sk_send(b, sk::API_GETPRN, {&rec, sizeof rec});
    terminate_printer_texts(rec);
    return status;
}

uint16_t sk_set_printer(int slot, const sk::PRINTER_ENTRY& rec) {
    SK_DOS_REQUEST b = sk_block();
    b.word[0].set(sk::PRINTER_ENTRY_SIZE);
    b.word[1].set(static_cast<uint16_t>(slot));
    sk::PRINTER_ENTRY copy = rec;  // the redirector may write the buffer back
    return sk_send(b, sk::API_SETPRN, {&copy, sizeof copy});
}

void terminate_printer_texts(sk::PRINTER_ENTRY& rec) {
    terminate(rec.prn_name);
    terminate(rec.prn_host);
    terminate(rec.prn_client);
    terminate(rec.prn_spool_file);
    terminate(rec.prn_printer);
    terminate(rec.prn_user);
    terminate(rec.prn_options);
    terminate(rec.prn_comment);
    terminate(rec.prn_jobid);
    terminate(rec.path);
}
