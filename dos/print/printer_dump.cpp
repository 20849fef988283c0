/*
 * Prints a printer record and its job log as catalogue messages mixed with plain values. The
 * record dump walks the fields, shows the pcnfsd details only when the state bit for version 2 is
 * set, and under trace goes on to the mounted spool directory, which includes the job log. Both
 * entry points accept null and print nothing for it, nor for a record that is not set up. The
 * record is only read; whether to trace comes from the shared run state.
 */
#include "printer_dump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "msg_catalogue.h"
#include "print_run.h"
#include "printer_entry.h"
#include "resolver.h"
#include "status_text.h"

using sk::PRINTER_ENTRY;

namespace {

// Guards both entry points, so code that builds a record must set PRNS_SET_UP before dumping it.
bool shown(const PRINTER_ENTRY* rec) { return rec && (rec->prn_state & sk::PRNS_SET_UP); }

void print_name(const PRINTER_ENTRY& rec) {
    const std::string name = sk::field_text(rec.prn_name);
    if (name.empty()) {
        msg_print(5404);
    } else {
        msg_print(5405);
        std::printf("[%s]\n", name.c_str());
    }
}

// Prints the message for a filled or an empty field, then the text if there is one. The format
// must take exactly one string; the default pads and cuts to 32 characters, so a longer host is
// shown only in part.
template <size_t N>
void print_text(const char (&field)[N], unsigned set, unsigned empty, const char* format = "%-32.32s\n") {
    const std::string text = sk::field_text(field);
    if (text.empty()) {
        msg_print(empty);
    } else {
        msg_print(set);
        std::printf(format, text.c_str());
    }
}

// The line break comes before each group, the first included, and none follows the last, so the
// caller ends the line. With 16 to a line, byte 16 starts the second one.
void print_bytes(const uint8_t* bytes, size_t n, size_t line) {
    for (size_t i = 0; i < n; ++i) {
        if (i % line == 0) std::printf("\n");
        std::printf("%02x ", bytes[i]);
    }
}

// What only a trace shows of a mounted spool directory.
void print_spool_mount(const PRINTER_ENTRY& rec) {
    msg_print(5429);
    print_job_log(&rec);
    std::printf("mount directory file handle:");
    print_bytes(rec.prn_fhandle, sizeof rec.prn_fhandle, 16);
    std::printf("\n\nmount directory attributes\n");
    std::printf("nlink=      %u\n", static_cast<unsigned>(rec.prn_fattr.nlink.get()));
    std::printf("uid=        %lu\n", static_cast<unsigned long>(rec.prn_fattr.uid.get()));
    std::printf("gid=        %lu\n", static_cast<unsigned long>(rec.prn_fattr.gid.get()));
    std::printf("size=       %lu\n", static_cast<unsigned long>(rec.prn_fattr.size.get()));
    std::printf("atime=      %lu\n", static_cast<unsigned long>(rec.prn_fattr.atime.get()));
    std::printf("mtime=      %lu\n", static_cast<unsigned long>(rec.prn_fattr.mtime.get()));
    std::printf("\npath=       %s\n", sk::field_text(rec.path).c_str());
    std::printf("wr_size=    %d\n", rec.wr_size.get());
    std::printf("nfsport=    %d\n", rec.nfsport.get());
    std::printf("lockport=   %d\n", rec.lockport.get());
    std::printf("pcnfsdport= %d\n", rec.pcnfsdport.get());
    uint32_t address = 0;
    // Copies the four address bytes in their stored order, with no swap for the machine's byte
    // order.
    std::memcpy(&address, rec.ipaddr.b, 4);
    std::printf("ipaddr=     %s\n", format_dotted_quad(address));
    // The recorded size is limited to the field, so the hex print cannot run past prn_auth; the
    // line below still shows the size as recorded.
    const size_t auth = std::min<size_t>(rec.auth_size.get(), sizeof rec.prn_auth);
    std::printf("auth_size=  %d\n", rec.auth_size.get());
    std::printf("\nauthentication information:");
    print_bytes(rec.prn_auth, auth, 16);
    msg_print(5429);
}

// Kinds 1 to 8 map to 5513 to 5520. Kinds 9 and 10 need their own cases because 5521 is the
// message for any other kind and 5522 follows the elapsed time in the job log.
unsigned event_message(uint8_t kind) {
    if (kind >= 1 && kind <= 8) return 5512u + kind;
    if (kind == 9) return 5523;
    if (kind == 10) return 5524;
    return 5521;
}

}  // namespace

void dump_printer_entry(const PRINTER_ENTRY* rec) {
    if (!shown(rec)) return;
    const PRINTER_ENTRY& r = *rec;
    print_name(r);
    print_text(r.prn_host, 5407, 5406);
    print_text(r.prn_printer, 5409, 5408);
    print_text(r.prn_options, 5411, 5410);
    print_text(r.prn_user, 5413, 5412);
    print_text(r.prn_spool_file, 5415, 5414);
    msg_print(5418);
    print_slot_message(r.prn_device);

    msg_print(5423);
    // Bit n has message 5424 + n, so a value of 0x03 prints 5424 and 5425, and the timeout bit
    // 0x08 prints 5427.
    for (unsigned bit = 0; bit < 5; ++bit)
        if (r.prn_when & (1u << bit)) msg_print(5424 + bit);
    msg_print(r.prn_when ? 5429 : 5430);
    if (r.prn_when & sk::PRNW_TIMEOUT) {
        msg_print(5431);
        std::printf("%d sec\n\n", r.prn_timer.get());
    } else {
        msg_print(5432);
    }

    // Comment, mine, queue position, job id and copies are shown only for a server marked as
    // pcnfsd version 2.
    if (r.prn_state & sk::PRNS_PCNFSD_V2) {
        print_text(r.prn_comment, 5417, 5416, "%-32.32s\n\n");
        msg_print(5433);
        msg_print(r.prn_mine.get() ? 5434 : 5435);
        if (r.prn_qpos.get_signed() == -1) {
            msg_print(5436);
        } else {
            msg_print(5437);
            std::printf("%d\n", r.prn_qpos.get_signed());
        }
        print_text(r.prn_jobid, 5554, 5555, "%s\n");
        msg_print(5438);
        // The record holds one less than the number of copies, so a stored 2 is shown as 3.
        std::printf("%d\n", r.prn_copies.get() + 1);
    }

    msg_print(5439);
    const uint8_t s = r.prn_state;
    if (s & 0x01) msg_print(5440);
    if (s & 0x02) msg_print(5441);
    // Bits 0x04 and 0x08 have a message for either state; the other bits are mentioned only when
    // set.
    msg_print((s & 0x04) ? 5442 : 5443);
    msg_print((s & 0x08) ? 5444 : 5510);
    if (s & 0x20) msg_print(5447);
    if (s & 0x10) msg_print(5445);
    if (s & 0x40) msg_print(5448);
    if (s & 0x80) msg_print(5446);
    msg_print(5429);

    if (print_run().trace && (s & sk::PRNS_SPOOL_MOUNTED)) print_spool_mount(r);
}

// The log is a ring: the walk begins at prn_log_start and wraps round until every entry has been
// visited once.
void print_job_log(const PRINTER_ENTRY* rec) {
    if (!shown(rec)) return;
    const PRINTER_ENTRY& r = *rec;
    print_name(r);
    // The remainder keeps a start value beyond the ring from indexing outside prn_log.
    const size_t start = r.prn_log_start.get() % sk::PRN_LOG_ENTRIES;
    int count = 0;
    for (size_t visit = 0; visit < sk::PRN_LOG_ENTRIES; ++visit) {
        const size_t i = (start + visit) % sk::PRN_LOG_ENTRIES;
        const sk::PRN_LOG_ENTRY& e = r.prn_log[i];
        // An entry with neither status nor kind is unused. It is skipped before count moves on, so
        // the printed numbers have no gaps.
        if (e.status == 0 && e.kind == 0) continue;
        std::printf(count < 10 ? "%d)  " : "%d) ", count);
        ++count;
        msg_print(event_message(e.kind));
        if (e.status != 0) {
            msg_print(5553);
            std::printf("%u", e.status);
            // A printed event with a status below 5 takes its text from the print job table; all
            // other statuses are looked up as NFS ones.
            print_status_text(e.kind == sk::PRNLOG_PRINTED && e.status < 5 ? status_print_job : status_nfs, e.status);
        } else if (visit != 0 && e.kind != sk::PRNLOG_STARTED) {
            // Time is measured from the neighbouring entry in the ring; adding the ring size first
            // keeps the index from going below zero at entry 0. The first entry visited is left
            // out, as its neighbour is the one visited last.
            const sk::PRN_LOG_ENTRY& before = r.prn_log[(i + sk::PRN_LOG_ENTRIES - 1) % sk::PRN_LOG_ENTRIES];
            // The 16-bit cast keeps the difference right when the stamp wraps: from 65530 to 4 is
            // 10, printed as 02 after the division by 5.
            const uint16_t elapsed = static_cast<uint16_t>(e.stamp.get() - before.stamp.get());
            std::printf(" %02u ", static_cast<unsigned>(elapsed / 5));
            msg_print(5522);
        }
        msg_print(5379);
    }
}
