/*
 * Turns a pcnfsd answer into messages for the user and a result for the command. print_results is
 * the way in: it points g_shown at the printer's record, lets print_answer pick the function for
 * the request type, and frees the answer's texts and lists at the end. Answers that come down to a
 * status go through status_rows, which looks the status up in a table of message numbers.
 * print_comment, which the list answers use too, reads g_shown, so it prints nothing unless
 * print_results is running.
 */
#include "pcnfsd_results.h"

#include <cstdio>
#include <initializer_list>

#include "msg_catalogue.h"
#include "print_pcnfsd.h"
#include "pcnfsd_results_lists.h"
#include "printer_store.h"

using namespace pcn;

namespace {

// Whole size of the field; start_results passes one less as the limit, so that a byte is left for
// the closing zero.
constexpr size_t kJobIdField = sizeof(sk::PRINTER_ENTRY::prn_jobid);

bool tracing() { return print_run().trace; }

// The record whose answer is being printed: its prn_state says whether the
// server's comments are shown.
const sk::PRINTER_ENTRY* g_shown = nullptr;

// One status of a result table: its message and, when tracing, a second
// message and "[status] NAME".
struct Row {
    int status;
    // 0: no message, for a status whose text the caller has printed itself
    unsigned message;
    unsigned trace;  // 0: no trace line
    const char* name;
};

// Prints the row of status, or the other message (and "[status]" when
// other_value) for a status the table does not list. Returns the status.
int status_rows(int status, std::initializer_list<Row> rows, unsigned other, bool other_value = true) {
    for (const Row& r : rows) {
        if (r.status != status) continue;
        if (r.message) msg_print(r.message);
        if (r.trace && tracing()) {
            msg_print(r.trace);
            std::printf("[%d] %s\n", status, r.name);
        }
        return status;
    }
    // Reached only when no row matched. The number is printed even without tracing, since the
    // message alone could not tell which status came.
    msg_print(other);
    if (other_value) std::printf("[%d]\n", status);
    return status;
}

// Serves both protocol versions, whose records differ in layout: type decides the cast, so it must
// be the type of the call that gave result. The fields are taken out first and the rest works on
// the copies; cm stays null for version 1.
int init_results(void* result, int type, PcnfsdWork& work) {
    const bool v1 = type == RT_V1_INIT;
    int stat = 0;
    const char* dir = nullptr;
    const char* cm = nullptr;
    if (v1) {
        auto* r = static_cast<pr_init_results*>(result);
        stat = r->stat;
        dir = r->dir;
    } else {
        auto* r = static_cast<v2_pr_init_results*>(result);
        stat = r->stat;
        dir = r->dir;
        cm = r->cm;
    }
    if (stat == PI_RES_OK) {
        msg_print(v1 ? 5237 : 5255);
        std::printf("%s\n", dir ? dir : "");
        // Stored now because dir belongs to the answer, which print_results frees once this
        // function has returned. A missing directory is stored as empty text.
        sk::set_field_text(work.spool_dir, dir ? dir : "");
    }
    const int o = v1 ? -18 : 0;  // version 1 texts stand 18 numbers lower
    // With version 1 and PI_RES_FAIL the message is 5259 - 18 = 5241 and the trace text 5242; an
    // unlisted status gives 5243. PI_RES_OK has message 0 because the directory lines above have
    // already reported success.
    status_rows(stat,
                {{PI_RES_OK, 0, static_cast<unsigned>(5256 + o), "PI_RES_OK"},
                 {PI_RES_NO_SUCH_PRINTER, static_cast<unsigned>(5257 + o), static_cast<unsigned>(5258 + o),
                  "PI_RES_NO_SUCH_PRINTER"},
                 {PI_RES_FAIL, static_cast<unsigned>(5259 + o), static_cast<unsigned>(5260 + o), "PI_RES_FAIL"}},
                static_cast<unsigned>(5261 + o));
    if (!v1) print_comment(5262, cm);
    return stat;
}

// A version 1 answer is only a status, so that branch returns at once and leaves rec alone.
// Version 2 also brings a job id and a comment; the id is stored only for PS_RES_OK, so a refused
// start keeps the id of an earlier job in the record.
int start_results(void* result, int type, sk::PRINTER_ENTRY& rec) {
    if (type == RT_V1_START) {
        return status_rows(static_cast<pr_start_results*>(result)->stat,
                           {{PS_RES_OK, 5244, 5245, "PS_RES_OK"},
                            {PS_RES_ALREADY, 5248, 5249, "PS_RES_ALREADY"},
                            {PS_RES_NULL, 5250, 5251, "PS_RES_NULL"},
                            {PS_RES_NO_FILE, 5246, 5247, "PS_RES_NO_FILE"},
                            {PS_RES_FAIL, 5252, 5253, "PS_RES_FAIL"}},
                           5254);
    }
    auto* r = static_cast<v2_pr_start_results*>(result);
    // The server's job id, cut to the record's field.
    if (r->stat == PS_RES_OK) sk::set_field_text(rec.prn_jobid, r->id ? r->id : "", kJobIdField - 1);
    status_rows(r->stat,
                {{PS_RES_OK, 5290, 5291, "PS_RES_OK"},
                 {PS_RES_ALREADY, 5294, 5295, "PS_RES_ALREADY"},
                 {PS_RES_NULL, 5296, 5297, "PS_RES_NULL"},
                 {PS_RES_NO_FILE, 5292, 5293, "PS_RES_NO_FILE"},
                 {PS_RES_FAIL, 5298, 5299, "PS_RES_FAIL"}},
                5300);
    print_comment(5301, r->cm);
    return r->stat;
}

int status_results(void* result) {
    auto* r = static_cast<v2_pr_status_results*>(result);
    if (r->stat == 0) {
        // One of the two availability messages always appears, while the printing and operator
        // lines appear only when their flags are set.
        msg_print(r->avail ? 5266 : 5267);
        msg_print(5268);
        std::printf("%d\n", r->qlen);
        if (r->printing) msg_print(5269);
        if (r->needs_operator) msg_print(5270);
        if (tracing()) {
            msg_print(5271);
            std::printf("[%d] PS_RES_OK\n", r->stat);
        }
    } else {
        // The table has no row for success, which the branch above has dealt with.
        status_rows(r->stat,
                    {{PS_RES_ALREADY, 5272, 5273, "PS_RES_ALREADY"},
                     {PS_RES_NULL, 5274, 5275, "PS_RES_NULL"},
                     {PS_RES_NO_FILE, 5276, 5277, "PS_RES_NO_FILE"},
                     {PS_RES_FAIL, 5278, 5279, "PS_RES_FAIL"}},
                    5280);
    }
    print_comment(5281, r->cm);
    return r->stat;
}

// CANCEL, REQUEUE, HOLD and RELEASE: the job statuses, from a first
// message on (each row's message and trace text follow each other).
int job_results(int stat, const char* cm, unsigned first, unsigned comment, bool other_value = true) {
    // CANCEL passes first = 5302: PC_RES_OK is 5302 with trace 5303, PC_RES_NOT_OWNER 5308 with
    // 5309, PC_RES_FAIL 5310 with 5311, and an unlisted status 5302 + 10 = 5312. The catalogue
    // numbers must stay consecutive for this to hold.
    status_rows(stat,
                {{PC_RES_OK, first, first + 1, "PC_RES_OK"},
                 {PC_RES_NO_SUCH_PRINTER, first + 2, first + 3, "PC_RES_NO_SUCH_PRINTER"},
                 {PC_RES_NO_SUCH_JOB, first + 4, first + 5, "PC_RES_NO_SUCH_JOB"},
                 {PC_RES_NOT_OWNER, first + 6, first + 7, "PC_RES_NOT_OWNER"},
                 {PC_RES_FAIL, first + 8, first + 9, "PC_RES_FAIL"}},
                first + 10, other_value);
    print_comment(comment, cm);
    return stat;
}

// Has its own table because PC_RES_FAIL has no trace text here, which shifts the numbers after it.
// The unlisted status is 5323; job_results starting at 5314 would give 5324, which is the message
// of HOLD's comment.
int hold_results(void* result) {
    auto* r = static_cast<v2_pr_job_results*>(result);
    status_rows(r->stat,
                {{PC_RES_OK, 5314, 5315, "PC_RES_OK"},
                 {PC_RES_NO_SUCH_PRINTER, 5316, 5317, "PC_RES_NO_SUCH_PRINTER"},
                 {PC_RES_NO_SUCH_JOB, 5318, 5319, "PC_RES_NO_SUCH_JOB"},
                 {PC_RES_NOT_OWNER, 5320, 5321, "PC_RES_NOT_OWNER"},
                 {PC_RES_FAIL, 5322, 0, ""}},
                5323, false);
    print_comment(5324, r->cm);
    return r->stat;
}

// Uses the PI_RES statuses of the printer calls, not the PC_RES ones of the job calls.
int admin_results(void* result) {
    auto* r = static_cast<v2_pr_admin_results*>(result);
    status_rows(r->stat,
                {{PI_RES_OK, 5282, 5283, "PI_RES_OK"},
                 {PI_RES_NO_SUCH_PRINTER, 5284, 5285, "PI_RES_NO_SUCH_PRINTER"},
                 {PI_RES_FAIL, 5286, 5287, "PI_RES_FAIL"}},
                5288);
    print_comment(5289, r->cm);
    return r->stat;
}

int alert_results(void* result) {
    auto* r = static_cast<v2_alert_results*>(result);
    status_rows(r->stat, {{ALERT_RES_OK, 5359, 5360, "ALERT_RES_OK"}, {ALERT_RES_FAIL, 5361, 5362, "ALERT_RES_FAIL"}},
                5363);
    print_comment(5364, r->cm);
    return r->stat;
}

// -comment: the server's comment texts are shown from now on, or no longer.
// A printer set up in a slot keeps the choice; one from the command line or
// the configuration has no slot of its own to keep it in, so it holds for
// this command only.
int toggle_comments(sk::PRINTER_ENTRY& rec) {
    // Flips the one bit and leaves the other state bits as they are.
    rec.prn_state = static_cast<uint8_t>(rec.prn_state ^ sk::PRNS_COMMENTS);
    msg_print((rec.prn_state & sk::PRNS_COMMENTS) ? 5100 : 5528);
    if (!print_run().found) return 0;
    // A result other than 0 makes print_results fail the command.
    return printer_store(rec, rec.prn_device);
}

// Chooses by type alone; result carries no mark of its own, so a wrong type would read the record
// through the wrong layout.
int print_answer(void* result, int type, sk::PRINTER_ENTRY& rec, PcnfsdWork& work) {
    switch (type) {
        case RT_INFO: return info_results(result);
        case RT_INIT:
        case RT_V1_INIT: return init_results(result, type, work);
        case RT_START:
        case RT_V1_START: return start_results(result, type, rec);
        case RT_LIST: return list_results(result);
        case RT_QUEUE: return queue_results(result);
        case RT_STATUS: return status_results(result);
        case RT_CANCEL: {
            auto* r = static_cast<v2_pr_job_results*>(result);
            // CANCEL and RELEASE read the same record type and differ only in their message
            // numbers and in whether an unlisted status shows its value.
            return job_results(r->stat, r->cm, 5302, 5313);
        }
        case RT_ADMIN: return admin_results(result);
        case RT_REQUEUE: {
            auto* r = static_cast<v2_pr_requeue_results*>(result);
            return job_results(r->stat, r->cm, 5347, 5358);
        }
        case RT_HOLD: return hold_results(result);
        case RT_RELEASE: {
            auto* r = static_cast<v2_pr_job_results*>(result);
            return job_results(r->stat, r->cm, 5325, 5336, false);
        }
        case RT_MAPID: return mapid_results(result);
        case RT_ALERT: return alert_results(result);
        default: msg_print(5403); return -1;
    }
}

}  // namespace

// The text is padded or cut to 60 characters: a comment of 80 loses its last 20, and a null one
// prints as 60 blanks between the quotes.
void print_comment(unsigned message, const char* cm) {
    if (!g_shown || !(g_shown->prn_state & sk::PRNS_COMMENTS)) return;
    msg_print(message);
    std::printf("'%-60.60s'\n", cm ? cm : "");
}

bool trace_on() { return tracing(); }

int print_results(void* result, int type, sk::PRINTER_ENTRY& rec, PcnfsdWork& work) {
    // Without an answer there is nothing to free, and the comment switch is not toggled either.
    if (!result) {
        msg_print(5236);
        return -1;
    }
    // Must be set before print_answer, or the server's comments would be left out.
    g_shown = &rec;
    int status = 0;
    // The toggle comes first, so the new choice already applies to this answer. If storing it
    // fails, the answer is not printed but is still freed below.
    if (print_run().comment && toggle_comments(rec) != 0) {
        status = -1;
    } else {
        status = print_answer(result, type, rec, work);
    }
    // Only after printing, which reads the answer's texts and lists; the status was copied out and
    // stays valid.
    pcnfsd_free_results(type, result);
    // rec belongs to the caller, so the pointer to it must not outlast this call.
    g_shown = nullptr;
    return status;
}
