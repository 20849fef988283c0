// Taking network drives down, for one drive, for every drive and for the
// spool mounts behind the printer redirections. Each unmount has two
// halves: the server's (the lock manager's FREE_ALL and the mount daemon's
// UMNT, so that it forgets this client's locks and mount) and the
// redirector's (request 4, which removes the entry). A server that does not
// take its half never keeps a drive: the entry goes all the same, after
// the RPC client's time-out, and the tool says which server it was.
// SKUMNT and SKUTIL share these; the print tool releases single spool
// mounts with the helpers of unmount_helpers.h they build on.
#pragma once

#include <cstdint>

#include "mount.h"

// Request 5 for drive letter 'a'..'z' into entry (its drive part and its
// credential). A status other than 0 and 241 (no redirector drive) prints
// 425, the status, 426. The status.
uint16_t get_drive_entry(char letter, sk::MNT_ENTRY& entry);

// Unmounts the drive of a letter: its entry (get_drive_entry's status when
// that fails, nothing printed for 241), 427, the mount name, 428, the
// letter, 429, FREE_ALL, UMNT, then request 4. Request 4's status.
uint16_t unmount_drive(char letter);

// Every redirector drive A: to Z:; when files are open on any of them the
// user is asked first (250, 252, a key, 402). 0; -1 when the user said no;
// else the status of the last drive that failed (each failure is printed:
// 422, the status, 423, the letter, 424). Every letter is tried.
int unmount_all_drives();

// Ends the printer redirections whose spool directory is mounted: UMNT of
// the directory, request 4 for its hidden drive, and the slot emptied
// (request 10), each reported by the slot's name. A job being captured on
// any slot stops it before anything changes (5567): -1. Else 0.
int cancel_printer_redirections();
