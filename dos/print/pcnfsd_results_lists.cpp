/*
 * Prints the pcnfsd answers that hold an array or a linked list. Each function casts the untyped
 * result to its record, walks the data in the order the server sent it and ends with the answer's
 * comment. INFO and the printer list have no status in their records and return 0, while the queue
 * and name mapping hand back the server's status. Nothing is freed here; the records stay with the
 * caller.
 */
#include "pcnfsd_results_lists.h"

#include <cstdio>

#include "msg_catalogue.h"
#include "pcnfsd_xdr.h"

using namespace pcn;

namespace {

// Stands in for a text the answer lacks, since printf's %s must not get a null pointer.
const char* text(const char* s) { return s ? s : ""; }

// Compared for equality, not as limits: a cost of 150 is neither and gets the general message
// 5401.
constexpr int kCheap = 100;
constexpr int kCostly = 2000;
constexpr u_int kNamedFacilities = 15;  // NULL to ALERT have a message each

}  // namespace

int info_results(void* result) {
    auto* r = static_cast<v2_info_results*>(result);
    msg_print(5380);
    std::printf("%-60.60s\n", text(r->vers));
    msg_print(5381);
    std::printf("%d\n\n", static_cast<int>(r->facilities.facilities_len));
    for (u_int i = 0; i < r->facilities.facilities_len; ++i) {
        // Index 0 gives 5382 and index 14 gives 5396; from 15 on, facilities share 5397.
        msg_print(i < kNamedFacilities ? 5382 + i : 5397);
        const int cost = r->facilities.facilities_val[i];
        msg_print(cost == -1 ? 5398 : cost == kCheap ? 5399 : cost == kCostly ? 5400 : 5401);
    }
    print_comment(5402, r->cm);
    return 0;
}

int list_results(void* result) {
    auto* r = static_cast<v2_pr_list_results*>(result);
    msg_print(5263);
    for (pr_list_item* p = r->printers; p; p = p->pr_next) {
        // Both layouts put the device in the same column: 20 + 1 + 15 + 1 and 35 + 2 each come to
        // 37 characters before it. A printer without a remote host uses the host's column for a
        // longer name.
        if (text(p->remhost)[0] != '\0')
            std::printf("%-20.20s %-15.15s %-10.10s\n", text(p->pn), text(p->remhost), text(p->device));
        else
            std::printf("%-35.35s  %-10.10s\n", text(p->pn), text(p->device));
        // This comment belongs to the one printer; the one after the loop belongs to the whole
        // answer.
        print_comment(5264, p->cm);
    }
    print_comment(5265, r->cm);
    return 0;
}

// The queue as the server gives it. A server that could not list the queue
// says so in its status, and the command fails with it.
int queue_results(void* result) {
    auto* r = static_cast<v2_pr_queue_results*>(result);
    if (r->stat != PI_RES_OK) {
        if (r->stat == PI_RES_NO_SUCH_PRINTER) {
            msg_print(5585);
        } else if (r->stat == PI_RES_FAIL) {
            msg_print(5586);
        } else {
            // The same message init_results gives for an unlisted status, followed by the value.
            msg_print(5261);
            std::printf("[%d]\n", r->stat);
        }
        print_comment(5346, r->cm);
        return r->stat;
    }
    // Both counts are printed as the server states them; the loop below follows the links and
    // depends on neither.
    msg_print(5337);
    std::printf("%d\n", r->qlen);
    msg_print(5338);
    std::printf("%d\n", r->qshown);
    for (pr_queue_item* j = r->jobs; j; j = j->pr_next) {
        msg_print(5339);
        std::printf("%2d\n", j->position);
        msg_print(5340);
        std::printf("%s\n", text(j->id));
        msg_print(5341);
        std::printf("%s\n", text(j->size));
        msg_print(5342);
        std::printf("%s\n", text(j->status));
        msg_print(5343);
        std::printf("%s\n", text(j->user));
        msg_print(5344);
        std::printf("%s\n", text(j->file));
        msg_print(5345);
        // A job's own comment is a regular line of the listing, so it appears even when the
        // server's comments are switched off.
        std::printf("%s\n", text(j->cm));
    }
    print_comment(5346, r->cm);
    return 0;
}

// The answer's first mapping says how the request went. An answer without
// any mapping answered nothing that was asked: it fails as an unknown one.
int mapid_results(void* result) {
    auto* r = static_cast<v2_mapid_results*>(result);
    // Later mappings in the list are not looked at.
    const mapreq_res_item* m = r->res_list;
    if (!m) {
        msg_print(5375);
        print_comment(5379, r->cm);
        return -1;
    }
    if (m->stat == MAP_RES_OK) {
        if (trace_on()) {
            msg_print(5365);
            std::printf("[%d] MAP_RES_OK\n", m->stat);
        }
        struct Kind {
            unsigned message, trace;
            const char* name;
            bool shows_name;
        };
        // Indexed by the request kind, so the rows must stay in the order of the kinds 0 to 3.
        static constexpr Kind kKinds[] = {{5366, 5367, "MAP_REQ_UID", true},
                                          {5368, 5369, "MAP_REQ_GID", true},
                                          {5370, 5371, "MAP_REQ_UNAME", false},
                                          {5372, 5373, "MAP_REQ_GNAME", false}};
        // req comes from the server and must be checked before it serves as an index.
        if (m->req >= 0 && m->req < 4) {
            const Kind& k = kKinds[m->req];
            msg_print(k.message);
            if (trace_on()) {
                msg_print(k.trace);
                std::printf("[%d] %s\n", m->req, k.name);
            }
            msg_print(5374);
            // The answer is the other half of what was asked: a request by id prints the name
            // found, a request by name prints the id.
            if (k.shows_name) std::printf("%s\n", text(m->name));
            else std::printf("%d\n", m->id);
        }
    } else if (m->stat == MAP_RES_UNKNOWN) {
        msg_print(5375);
        if (trace_on()) {
            msg_print(5376);
            std::printf("[%d] MAP_RES_UNKNOWN\n", m->stat);
        }
    } else if (m->stat == MAP_RES_DENIED) {
        msg_print(5377);
        if (trace_on()) {
            msg_print(5378);
            std::printf("[%d] MAP_RES_DENIED\n", m->stat);
        }
    }
    print_comment(5379, r->cm);
    return m->stat;
}
