/*
 * Takes a printer from its settings to a stored redirection. printer_install checks that the slot
 * is empty, finds the pcnfsd version, asks for the spool directory and passes the answer to
 * spool_mount. That step runs SKMNT, reads the resulting hidden drive back from the redirector,
 * copies its data into the record and stores the record last. direct_setup only fills the record
 * from command line values and has to run before an install that relies on them.
 */
#include "printer_setup.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "msg_catalogue.h"
#include "print_pcnfsd.h"
#include "pcnfsd_results.h"
#include "printer_config.h"
#include "printer_entry.h"
#include "printer_setters.h"
#include "printer_store.h"
#include "rpc_client.h"
#include "skmnt_start.h"
#include "unmount_helpers.h"

using sk::PRINTER_ENTRY;

namespace {

constexpr uint16_t kNotRedirected = 241;
constexpr size_t kNullCredential = 16;  // AUTH_NONE credential and verifier

// A hidden drive that an earlier set-up left behind is unmounted at its
// server and disconnected, so that SKMNT can mount the slot's drive anew.
int release_stale_spool_drive(int slot) {
    sk::MNT_ENTRY old{};
    // Any status other than 0 is taken as no drive to release, and the set-up goes on.
    if (sk_get_spool_entry(slot, old) != 0) return 0;
    (void)send_umnt(old);
    // The result of the unmount request is ignored, so a server that does not answer cannot block
    // the set-up; only the local disconnect decides.
    const uint16_t status = sk_disconnect_spool(slot);
    if (status == 0) return 0;
    msg_print(3131);
    std::printf("%d", status);
    msg_print(3132);
    return -1;
}

// SKMNT with the catalogue closed, so that it can open the catalogue
// itself; 0, or -1 (its message printed once the catalogue is back).
int run_skmnt(const PRINTER_ENTRY& rec, const PcnfsdWork& work) {
    const std::vector<std::string> args = {"skmnt",
                                           sk::field_text(rec.prn_name),
                                           sk::field_text(rec.prn_host),
                                           sk::field_text(work.spool_dir),
                                           "dme" + std::to_string(rec.prn_device),
                                           "user",
                                           sk::field_text(rec.prn_user)};
    msg_file_close();
    // The result is kept until the catalogue is open again, because message 5234 needs it. If
    // reopening fails the set-up ends with -1, even when SKMNT succeeded.
    const int started = start_skmnt(args);
    if (msg_file_open("skerry.msg") != 0) return -1;
    if (started != 0) {
        msg_print(5234);
        return -1;
    }
    return 0;
}

void copy_spool_drive(PRINTER_ENTRY& rec, const sk::MNT_ENTRY& e) {
    std::memcpy(rec.prn_fhandle, e.mnt_root_fh, sizeof rec.prn_fhandle);
    std::memcpy(&rec.prn_fattr, &e.mnt_root_attr, sizeof rec.prn_fattr);
    std::memcpy(rec.path, e.dos.dir, sizeof rec.path);
    // The copy may fill the whole field, so the end is forced.
    rec.path[sizeof rec.path - 1] = '\0';
    rec.wr_size = e.mnt_write_size;
    rec.nfsport = e.mnt_nfs_port;
    rec.lockport = e.mnt_nlm_port;
    rec.ipaddr = e.mnt_addr;
    // The length is cut to the room in prn_auth first, so that auth_size matches the bytes copied.
    const uint16_t cred = static_cast<uint16_t>(std::min<size_t>(e.mnt_cred_len.get(), sizeof rec.prn_auth));
    rec.auth_size.set(cred);
    std::memcpy(rec.prn_auth, e.mnt_cred, cred);
}

// Needs the server address that copy_spool_drive puts into the record. A failed query gives 0,
// which spool_mount stores without giving up.
uint16_t pcnfsd_port(const PRINTER_ENTRY& rec) {
    static const uint8_t kNone[kNullCredential] = {};
    RPC_CALL call;
    call.program = PCNFSD_PROGRAM;
    call.version = (rec.prn_state & sk::PRNS_PCNFSD_V2) ? 2 : 1;
    std::memcpy(&call.server, rec.ipaddr.b, 4);
    call.cred = kNone;
    call.cred_len = kNullCredential;
    return pmap_getport_udp(call) == 0 ? call.port : 0;
}

}  // namespace

int printer_install(PRINTER_ENTRY& rec, PcnfsdWork& work) {
    rec.prn_state = static_cast<uint8_t>(rec.prn_state | sk::PRNS_SET_UP);
    PRINTER_ENTRY held;
    default_printer_entry(held);
    const int status = get_printer(held, rec.prn_device);
    if (status == -1) return -1;
    // Status 0 means the slot already holds a printer. Only 241, an empty slot, lets the install
    // continue.
    if (status == 0) {
        msg_print(5558);
        return -1;
    }
    if (status != kNotRedirected) {
        msg_print(4846);
        std::printf("%d\n", status);
        return -1;
    }
    const int version = pcnfsd_connect(rec);
    if (version < 0) return -1;
    // A return of 1 stands for version 2 and any other non-negative value for version 1. The bit
    // is cleared as well as set, so an old value in the record cannot survive.
    if (version == 1) rec.prn_state = static_cast<uint8_t>(rec.prn_state | sk::PRNS_PCNFSD_V2);
    else rec.prn_state = static_cast<uint8_t>(rec.prn_state & ~sk::PRNS_PCNFSD_V2);
    const int type = version == 1 ? RT_INIT : RT_V1_INIT;
    // This fills work with the spool directory that spool_mount hands to SKMNT, so it must come
    // first.
    if (print_results(pcnfsd_call(type, rec), type, rec, work) != 0) return -1;
    return spool_mount(rec, work, type);
}

int direct_setup(PRINTER_ENTRY& rec, const char* host, const char* printer, const char* device) {
    // set_printer returns 0 even for a refused name, so the empty field is what reveals it. The
    // checks stop at the first failure.
    if (set_host(rec, host) != 0 || set_printer(rec, printer) != 0 || rec.prn_printer[0] == '\0' ||
        set_device(rec, device) != 0) {
        msg_print(5505);
        return -1;
    }
    sk::set_field_text(rec.prn_user, get_username("*"));
    if (read_client_name(rec) != 0) {
        msg_print(5455);
        return -1;
    }
    // Slot 2 gives the record name "p2". This and the spool file name need the device that
    // set_device stored above.
    sk::set_field_text(rec.prn_name, "p" + std::to_string(rec.prn_device));
    complete_spool_file(rec);
    return 0;
}

int spool_mount(PRINTER_ENTRY& rec, const PcnfsdWork& work, int type) {
    // Without redirection, for another request type, or with the spool already mounted there is
    // nothing to do, and that counts as success.
    if (!print_run().redirection || (type != RT_INIT && type != RT_V1_INIT) ||
        (rec.prn_state & sk::PRNS_SPOOL_MOUNTED))
        return 0;
    const int slot = rec.prn_device;
    if (!slot_in_range(slot)) {
        msg_print(5189);
        return -1;
    }
    if (release_stale_spool_drive(slot) != 0) return -1;
    if (run_skmnt(rec, work) != 0) return -1;

    sk::MNT_ENTRY e{};
    const uint16_t status = sk_get_spool_entry(slot, e);
    if (status != 0) {
        msg_print(186);
        std::printf("%d\n", status);
        return -1;
    }
    // The hidden drive carries the negated slot as a byte: slot 2 is expected as 254. Anything
    // else is not the drive just asked for.
    if (!(e.mnt_state & sk::MNT_IN_USE) || e.mnt_device != static_cast<uint8_t>(-slot)) return -1;
    // The banner replaces the user only now, after SKMNT was given the real user name.
    if (print_run().banner[0] != '\0') sk::set_field_text(rec.prn_user, print_run().banner);
    copy_spool_drive(rec, e);
    rec.pcnfsdport.set(pcnfsd_port(rec));
    // Set before the store, so that the slot's copy of the record carries the bit too.
    rec.prn_state = static_cast<uint8_t>(rec.prn_state | sk::PRNS_SPOOL_MOUNTED);
    if (printer_store(rec, slot) == 0) return 0;
    // No slot holds the spool drive now: it must not stay mounted.
    (void)release_spool_mount(slot, rec);
    return -1;
}
