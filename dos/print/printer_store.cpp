/*
 * Writes printer records into the redirector's slots and releases them. A release is an ordinary
 * store of a record whose state and device are both 0; printer_unmount prepares such a record, and
 * printer_store recognises it and removes the slot's spool mount first.
 */
#include "printer_store.h"

#include <cstdio>

#include "msg_catalogue.h"
#include "print_run.h"
#include "printer_dump.h"
#include "printer_entry.h"
#include "printer_slots.h"
#include "unmount_helpers.h"

using sk::PRINTER_ENTRY;

namespace {

constexpr uint16_t kNotRedirected = 241;

// The spool mount of a slot whose record is being released. A slot whose
// hidden drive is already gone has nothing to take down, so it can still be
// released.
int take_spool_mount_down(int slot, const PRINTER_ENTRY& held) {
    sk::MNT_ENTRY entry{};
    const uint16_t status = sk_get_spool_entry(slot, entry);
    if (status == kNotRedirected) return 0;
    if (status != 0) {
        msg_print(186);
        std::printf("%d\n", status);
        return -1;
    }
    return release_spool_mount(slot, held) == 0 ? 0 : -1;
}

}  // namespace

int printer_store(const PRINTER_ENTRY& rec, int slot) {
    if (!slot_in_range(slot)) {
        msg_print(5189);
        return -1;
    }
    if (print_run().trace) dump_printer_entry(&rec);
    PRINTER_ENTRY held;
    default_printer_entry(held);
    // The record still in the slot describes the mount to take down, so it is read before the new
    // one replaces it. If the removal fails, the slot is left unwritten.
    if (sk_get_printer(slot, held) == 0 && rec.prn_state == 0 && rec.prn_device == 0 &&
        take_spool_mount_down(slot, held) != 0)
        return -1;
    const uint16_t status = sk_set_printer(slot, rec);
    if (status == 0) return 0;
    if (status == kNotRedirected) {
        msg_print(5191);
        msg_print(5192);
        msg_print(5193);
    } else {
        msg_print(4852);
        std::printf("%d\n", status);
    }
    return -1;
}

int printer_unmount(PRINTER_ENTRY& rec, const char* name) {
    if (rec.prn_state & sk::PRNS_CAPTURING) {
        msg_print(5567);
        return -1;
    }
    // The slot is saved first, because clearing the device below is part of the release signal.
    const int slot = rec.prn_device;
    rec.prn_state = 0;
    rec.prn_device = 0;
    if (printer_store(rec, slot) != 0) return -1;
    // The message depends on whether the user gave a device or a record name.
    msg_print(device_slot(name) != 0 ? 5559 : 5560);
    std::printf("%s\n", name);
    return 0;
}
