#include "print_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "dos_files.h"
#include "dos_timer.h"
#include "ini_file.h"
#include "msg_catalogue.h"
#include "print_pcnfsd.h"
#include "pcnfsd_results.h"
#include "print_direct_args.h"
#include "printer_entry.h"
#include "printer_setup.h"
#include "printer_store.h"
#include "rpc_client.h"

using sk::PRINTER_ENTRY;

namespace {

constexpr uint16_t kNotRedirected = 241;
constexpr size_t kCopyBlock = 512;
constexpr uint16_t kCaptureEndSeconds = 3;
// How long the capture of a job may take to end once its time-out is
// short: the three seconds, the spool file's last writes and the PR_START
// at the server, with room to spare for a slow server.
constexpr unsigned kCaptureWaitMs = 60000;
constexpr unsigned kCapturePollMs = 100;

constexpr const char* kDevices[] = {"lpt1", "lpt2", "lpt3", "com1", "com2", "com3", "com4"};

bool same_printer(const PRINTER_ENTRY& a, const PRINTER_ENTRY& b) {
    return sk::field_text(a.prn_name) == sk::field_text(b.prn_name) &&
           sk::field_text(a.prn_host) == sk::field_text(b.prn_host) &&
           sk::field_text(a.prn_printer) == sk::field_text(b.prn_printer);
}

// A printer named on the command line gets what a direct set-up gives it,
// so that its slot can be set up as one.
int printer_from_arguments(const std::vector<char*>& args, PRINTER_ENTRY& rec, PcnfsdWork& work) {
    if (parse_direct_arguments(RT_FILE, args, rec, work) != 0) return -1;
    sk::set_field_text(rec.prn_user, get_username("*"));
    if (slot_in_range(rec.prn_device)) sk::set_field_text(rec.prn_name, "p" + std::to_string(rec.prn_device));
    complete_spool_file(rec);
    return 0;
}

// The slot holds this printer, or is set up for it now.
int slot_ready(PRINTER_ENTRY& rec, PcnfsdWork& work) {
    PRINTER_ENTRY held;
    default_printer_entry(held);
    const int status = get_printer(held, rec.prn_device);
    if (status == kNotRedirected) {
        const int type = (rec.prn_state & sk::PRNS_PCNFSD_V2) ? RT_INIT : RT_V1_INIT;
        if (print_results(pcnfsd_call(type, rec), type, rec, work) != 0) return -1;
        return spool_mount(rec, work, type);
    }
    if (status == 0) {
        if (same_printer(held, rec)) return 0;
        msg_print(5558);
        return -1;
    }
    msg_print(4846);
    std::printf("%d", status);
    return -1;
}

int copy_to_device(int from, int to) {
    char block[kCopyBlock];
    for (;;) {
        size_t got = 0;
        if (dos::read(from, block, sizeof block, got) != 0) return -1;
        if (got == 0) return 0;
        size_t put = 0;
        if (dos::write(to, block, got, put) != 0 || put != got) return -1;
    }
}

}  // namespace

int print_file(const std::vector<char*>& args, PRINTER_ENTRY& rec, PcnfsdWork& work) {
    if (!print_run().redirection) {
        msg_print(5497);
        return -1;
    }
    if (!(rec.prn_state & sk::PRNS_SET_UP) && printer_from_arguments(args, rec, work) != 0) {
        msg_print(5498);
        return -1;
    }
    const int slot = rec.prn_device;
    if (!slot_in_range(slot)) {
        msg_print(5500);
        return -1;
    }
    if (slot_ready(rec, work) != 0) return -1;

    // The port opens once its slot captures, so only now.
    const char* device = kDevices[slot - 1];
    int out = -1;
    if (dos::open(device, dos::open_write | dos::open_text, out) != 0) {
        msg_print(5587);
        std::printf("%s\n", device);
        return -1;
    }
    int in = -1;
    if (dos::open(args[1], dos::open_read | dos::open_text, in) != 0) {
        (void)dos::close(out);
        msg_print(5499);
        return -1;
    }
    PRINTER_ENTRY held;
    default_printer_entry(held);
    int rc = get_printer(held, slot) == 0 ? 0 : -1;
    if (rc == 0) {
        held.prn_when = static_cast<uint8_t>(held.prn_when | sk::PRNW_FILE_JOB);
        rc = printer_store(held, slot);
    }
    if (rc == 0) {
        msg_print(slot <= 3 ? 5501 : 5568);
        std::printf("%d...\n", slot <= 3 ? slot : slot - 3);
        ini_close();
        if (copy_to_device(in, out) != 0) {
            msg_print(5588);
            rc = -1;
        }
    }
    (void)dos::close(in);
    if (dos::close(out) != 0 && rc == 0) {
        msg_print(5588);
        rc = -1;
    }
    return rc;
}

int start_captured_job(PRINTER_ENTRY& rec) {
    const int slot = rec.prn_device;
    PRINTER_ENTRY scratch = rec;
    if (get_printer(rec, slot) != 0) return -1;
    scratch.prn_when = sk::PRNW_TIMEOUT;
    scratch.prn_timer.set(kCaptureEndSeconds);
    scratch.prn_countdown.set(kCaptureEndSeconds);
    if (printer_store(scratch, slot) != 0) return -1;
    // The redirector ends the job once it has had no data for the short
    // time-out; a capture that never ends is reported, not waited for
    // without end.
    bool ended = false;
    for (unsigned waited = 0; waited <= kCaptureWaitMs; waited += kCapturePollMs) {
        if (get_printer(scratch, slot) != 0) return -1;
        if (!(scratch.prn_state & sk::PRNS_CAPTURING)) {
            ended = true;
            break;
        }
        dos::bios_wait(kCapturePollMs * 1000);
    }
    if (!ended) {
        (void)printer_store(rec, slot);  // the printer's own job rule again
        msg_print(5584);
        return -1;
    }
    rec.prn_state = static_cast<uint8_t>(rec.prn_state & scratch.prn_state);
    rec.prn_log_start = scratch.prn_log_start;
    static_assert(sizeof rec.prn_log == 64);
    std::memcpy(rec.prn_log, scratch.prn_log, sizeof rec.prn_log);
    return printer_store(rec, slot);
}
