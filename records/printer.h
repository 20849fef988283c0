// PRINTER_ENTRY: the record of one of the redirector's seven printer slots
// (LPT1-LPT3, COM1-COM4), read with request 9 and written with request 10.
// The DOS print tool builds it, the redirector keeps it and captures print
// output by it, the unmount tools release what it holds. 788 bytes,
// little-endian unless marked; strings NUL-terminated within their field.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mount.h"
#include "wire.h"

namespace sk {

inline constexpr uint16_t PRN_HEADER = 0x4001;  // in every record the print tool builds

// prn_when: when the redirector ends a captured job.
inline constexpr uint8_t PRNW_HOTKEY = 0x01;
inline constexpr uint8_t PRNW_EOF = 0x02;      // the device is closed
inline constexpr uint8_t PRNW_EXIT = 0x04;     // the program ends
inline constexpr uint8_t PRNW_TIMEOUT = 0x08;  // prn_timer seconds after the last write
inline constexpr uint8_t PRNW_FILE_JOB = 0x10;  // a job of the print tool's file command

// prn_state.
inline constexpr uint8_t PRNS_SET_UP = 0x01;
inline constexpr uint8_t PRNS_COMMENTS = 0x02;
inline constexpr uint8_t PRNS_PCNFSD_V2 = 0x04;
inline constexpr uint8_t PRNS_SPOOL_MOUNTED = 0x08;
inline constexpr uint8_t PRNS_CAPTURING = 0x10;  // the redirector's own bit

inline constexpr size_t PRN_LOG_ENTRIES = 16;

// One job-log entry; an entry whose first 16-bit word is 0 is empty.
struct PRN_LOG_ENTRY {
    uint8_t status;  // 0 = no error
    uint8_t kind;    // event kind 1..10 (PRNLOG_*)
    le16 stamp;      // the redirector's clock, fifths of a second
};
static_assert(sizeof(PRN_LOG_ENTRY) == 4);

// Event kinds the redirector writes.
inline constexpr uint8_t PRNLOG_STARTED = 1;    // capture began
inline constexpr uint8_t PRNLOG_PRINTED = 2;    // PR_START sent; status: pcnfsd's answer
inline constexpr uint8_t PRNLOG_CREATE_FAILED = 3;  // status: the NFS status
inline constexpr uint8_t PRNLOG_WRITE_FAILED = 4;   // status: the NFS status
inline constexpr uint8_t PRNLOG_END_EOF = 5;    // the job ended at close
inline constexpr uint8_t PRNLOG_END_EXIT = 6;   // the job ended with the program
inline constexpr uint8_t PRNLOG_END_TIMEOUT = 7;  // the job ended after the time-out
inline constexpr uint8_t PRNLOG_CANCELLED = 8;  // the slot was released while capturing

struct PRINTER_ENTRY {
    le16 prn_header;          // 0
    char prn_name[12];        // 2
    uint8_t bytes_14[37];     // 14
    char prn_host[81];        // 51 the pcnfsd server that owns the printer
    char prn_client[81];      // 132 this machine's name
    char prn_spool_file[33];  // 213
    char prn_printer[33];     // 246 the printer on the server
    char prn_user[33];        // 279
    char prn_options[33];     // 312
    char prn_comment[33];     // 345
    uint8_t prn_device;       // 378 slot 1..7, 0 = none
    le16 prn_copies;          // 379 copies minus one
    char prn_jobid[33];       // 381
    le16 prn_mine;            // 414
    le16 prn_qpos;            // 416 signed, -1 = not given
    uint8_t prn_fhandle[MNT_FH_SIZE];  // 418 the mounted spool directory
    MNT_ROOT_ATTR prn_fattr;  // 450 its attributes
    char path[80];            // 478 //host/directory as mounted
    le16 pcnfsdport;          // 558 UDP port of pcnfsd, 0 = unknown
    le16 wr_size;             // 560 NFS write size of the spool mount
    le16 nfsport;             // 562
    le16 lockport;            // 564
    be32 ipaddr;              // 566 the spool directory's server
    le16 auth_size;           // 570 bytes of prn_auth in use
    uint8_t prn_auth[MNT_CRED_SIZE];  // 572 AUTH_UNIX credential and null verifier
    uint8_t prn_when;         // 704 PRNW_* bits
    uint8_t prn_state;        // 705 PRNS_* bits
    le16 prn_timer;           // 706 seconds of the time-out rule
    le16 prn_countdown;       // 708 running copy of the time-out
    uint8_t bytes_710[7];     // 710
    le16 prn_log_start;       // 717 index of the entry shown first
    PRN_LOG_ENTRY prn_log[PRN_LOG_ENTRIES];  // 719
    uint8_t bytes_783[5];     // 783
};
static_assert(sizeof(PRINTER_ENTRY) == PRINTER_ENTRY_SIZE);
static_assert(sizeof(PRINTER_ENTRY) == 788);
static_assert(offsetof(PRINTER_ENTRY, prn_header) == 0);
static_assert(offsetof(PRINTER_ENTRY, prn_name) == 2);
static_assert(offsetof(PRINTER_ENTRY, bytes_14) == 14);
static_assert(offsetof(PRINTER_ENTRY, prn_host) == 51);
static_assert(offsetof(PRINTER_ENTRY, prn_client) == 132);
static_assert(offsetof(PRINTER_ENTRY, prn_spool_file) == 213);
static_assert(offsetof(PRINTER_ENTRY, prn_printer) == 246);
static_assert(offsetof(PRINTER_ENTRY, prn_user) == 279);
static_assert(offsetof(PRINTER_ENTRY, prn_options) == 312);
static_assert(offsetof(PRINTER_ENTRY, prn_comment) == 345);
static_assert(offsetof(PRINTER_ENTRY, prn_device) == 378);
static_assert(offsetof(PRINTER_ENTRY, prn_copies) == 379);
static_assert(offsetof(PRINTER_ENTRY, prn_jobid) == 381);
static_assert(offsetof(PRINTER_ENTRY, prn_mine) == 414);
static_assert(offsetof(PRINTER_ENTRY, prn_qpos) == 416);
static_assert(offsetof(PRINTER_ENTRY, prn_fhandle) == 418);
static_assert(offsetof(PRINTER_ENTRY, prn_fattr) == 450);
static_assert(offsetof(PRINTER_ENTRY, path) == 478);
static_assert(offsetof(PRINTER_ENTRY, pcnfsdport) == 558);
static_assert(offsetof(PRINTER_ENTRY, wr_size) == 560);
static_assert(offsetof(PRINTER_ENTRY, nfsport) == 562);
static_assert(offsetof(PRINTER_ENTRY, lockport) == 564);
static_assert(offsetof(PRINTER_ENTRY, ipaddr) == 566);
static_assert(offsetof(PRINTER_ENTRY, auth_size) == 570);
static_assert(offsetof(PRINTER_ENTRY, prn_auth) == 572);
static_assert(offsetof(PRINTER_ENTRY, prn_when) == 704);
static_assert(offsetof(PRINTER_ENTRY, prn_state) == 705);
static_assert(offsetof(PRINTER_ENTRY, prn_timer) == 706);
static_assert(offsetof(PRINTER_ENTRY, prn_countdown) == 708);
static_assert(offsetof(PRINTER_ENTRY, bytes_710) == 710);
static_assert(offsetof(PRINTER_ENTRY, prn_log_start) == 717);
static_assert(offsetof(PRINTER_ENTRY, prn_log) == 719);
static_assert(offsetof(PRINTER_ENTRY, bytes_783) == 783);

// The slots' device names, slot 1 to 7.
inline constexpr const char* PRINTER_SLOT_NAMES[PRINTER_SLOTS] = {"LPT1", "LPT2", "LPT3", "COM1",
                                                                  "COM2", "COM3", "COM4"};

}  // namespace sk
