// The state of one run of SKPRINT: its switches, the working printer
// record that the command fills and the pcnfsd calls read, and the work
// record that carries the texts of MAPID, ALERT and PR_INIT. All of it is
// cleared at the start of a run.
#pragma once

#include <cstdint>

#include "pcnfsd_xdr.h"
#include "printer.h"

// The request types of the pcnfsd calls and of printing (1 to 14 are the
// pcnfsd version 2 procedure numbers).
enum : int {
    RT_INFO = 1,
    RT_INIT = 2,
    RT_START = 3,
    RT_LIST = 4,
    RT_QUEUE = 5,
    RT_STATUS = 6,
    RT_CANCEL = 7,
    RT_ADMIN = 8,
    RT_REQUEUE = 9,
    RT_HOLD = 10,
    RT_RELEASE = 11,
    RT_MAPID = 12,
    RT_AUTH = 13,
    RT_ALERT = 14,
    RT_V1_INIT = 15,
    RT_V1_START = 16,
    RT_FILE = 17,
    RT_COUNT = 18,
};

inline constexpr size_t WORK_TEXT_SIZE = 512;
inline constexpr size_t BANNER_SIZE = 33;  // 32 characters

struct PcnfsdWork {
    int16_t map_kind = 0;
    int16_t map_id = 0;
    char text[WORK_TEXT_SIZE] = {};                // MAPID's name, ALERT's message
    char spool_dir[pcn::SPOOLNAMELEN + 1] = {};  // what PR_INIT answered
};

struct PrintRun {
    bool redirection = false;  // the redirector offers printer slots
    bool trace = false;        // -trace
    bool show_log = false;     // -printlog
    bool comment = false;      // -comment
    bool found = false;        // the working record came from a slot
    int printer_entries = 0;   // the redirector's printer slots (SK_INFO)
    sk::PRINTER_ENTRY record{};
    PcnfsdWork work;
    char banner[BANNER_SIZE] = {};
    long timeout_seconds = 25;
};

PrintRun& print_run();
// Clears the whole state (a new run; tests run many in one process).
void reset_print_run();
