// What the DOS tools share to take a mount down: the mount daemon's UMNT
// for a mount entry, and the hidden spool drives of the printer slots
// (read and disconnected by minus the slot number instead of a drive
// letter). The print tool releases a slot's spool mount with them; the
// unmount tools do the same for every drive and slot.
#pragma once

#include <cstdint>
#include <string>

#include "mount.h"
#include "printer.h"

// The path an entry's mount name was mounted with: the text of //host/path
// from the '/' that follows the host, which is the MNT argument as it was
// sent. A name written //host//path (two slashes after the host, as older
// tools wrote an absolute path) gives /path too. "" when there is no '/'
// after the host.
std::string mounted_path(const char* mnt_dir, size_t size);

// MOUNT version 1 UMNT (RFC 1094 A.5.3) over UDP to the entry's server, its
// port from the server's port mapper, with the entry's credential and the
// entry's mounted path (at most 80 characters). The answer is not looked at:
// a server that cannot be reached only costs the client's time-out.
// Returns 0; *status, when given, gets 0 when the server answered, else the
// client's status (253: no answer; with the port look-up's status when
// that failed, 244: no mount daemon registered).
int send_umnt(const sk::MNT_ENTRY& entry, uint16_t* status = nullptr);

// Request 5 for the hidden spool drive of printer slot 1..7 into the
// entry's drive part and credential. The redirector's status.
uint16_t sk_get_spool_entry(int slot, sk::MNT_ENTRY& entry);
// Request 4 for the hidden spool drive of a printer slot. The status.
uint16_t sk_disconnect_spool(int slot);

// The spool drive's NFS data that a printer record keeps (server, mount
// name, port, credential), as a mount entry for send_umnt.
void spool_entry_from_printer(const sk::PRINTER_ENTRY& rec, sk::MNT_ENTRY& entry);

// Takes the spool mount of a printer slot down: UMNT of the spool directory
// with the record's credential, then request 4 for the slot's hidden drive.
// Returns request 4's status.
uint16_t release_spool_mount(int slot, const sk::PRINTER_ENTRY& rec);
