/*
 * Translates the pcnfsd records to and from their XDR form. One filter serves three purposes,
 * chosen by x_op: encoding, decoding and freeing what a decode allocated. The order of the calls
 * in a filter is the order on the wire, so fields may not be rearranged, and the && chain stops at
 * the first field that fails. Small helpers fix the length limit of each kind of text, chain
 * handles linked lists and xdr_array handles arrays.
 */
#include "pcnfsd_xdr.h"

#include <cstdlib>

namespace pcn {

namespace {

// max counts characters without the closing zero, and a longer text makes the filter fail. When
// decoding, a null *s makes xdr_string allocate the text, and freeing releases it. When encoding,
// *s must point to a string, as a null pointer has no XDR form.
bool_t text(XDR* x, char** s, u_int max) { return xdr_string(x, s, max); }
bool_t client(XDR* x, char** s) { return text(x, s, CLIENTLEN); }
bool_t printer(XDR* x, char** s) { return text(x, s, PRINTERNAMELEN); }
bool_t username(XDR* x, char** s) { return text(x, s, USERNAMELEN); }
// Also bounds other texts, such as the version in INFO and a queued job's size and status.
bool_t comment(XDR* x, char** s) { return text(x, s, COMMENTLEN); }
bool_t jobid(XDR* x, char** s) { return text(x, s, PRINTJOBIDLEN); }
bool_t spoolname(XDR* x, char** s) { return text(x, s, SPOOLNAMELEN); }
bool_t options(XDR* x, char** s) { return text(x, s, OPTIONSLEN); }

// A linked list (each item behind a "there is one more" flag, RFC 4506
// 4.19), item after item. On decode every item is linked in as soon as it
// is allocated, so that a list that breaks off part-way can still be freed
// whole; a longer list than max is refused.
template <class T, T* T::*Next>
bool_t chain(XDR* x, T** head, u_int max, bool_t (*item)(XDR*, T*)) {
    // Freeing takes the list off its head first, so a second free of the same record finds an
    // empty list and does nothing.
    if (x->x_op == XDR_FREE) {
        T* p = *head;
        *head = nullptr;
        while (p) {
            // Read before the item is released, because the link lies inside it.
            T* next = p->*Next;
            (void)item(x, p);
            std::free(p);
            p = next;
        }
        return TRUE;
    }
    // Points at the pointer that leads to the current item, first the head and then the last
    // item's link, so the first item needs no special case.
    T** link = head;
    for (u_int count = 0;; ++count) {
        // When encoding, the flag says whether an item follows; when decoding, it starts as false
        // and xdr_bool replaces it with the received one.
        bool_t more = x->x_op == XDR_ENCODE && *link != nullptr;
        if (!xdr_bool(x, &more)) return FALSE;
        if (!more) {
            // Ends the decoded list even if the pointer held something before.
            if (x->x_op == XDR_DECODE) *link = nullptr;
            return TRUE;
        }
        // Checked after the flag, so a list of exactly max items passes: with max 3, items go
        // through at counts 0, 1 and 2, and only another true flag at count 3 is refused.
        if (count == max) return FALSE;
        // The zeroed item has null text pointers, which makes the text filters allocate, and a
        // null link, which ends the list properly if decoding stops here.
        if (x->x_op == XDR_DECODE) {
            *link = static_cast<T*>(std::calloc(1, sizeof(T)));
            if (!*link) return FALSE;
        }
        // The failed item stays linked, so freeing the record later also releases the texts it had
        // already received.
        if (!item(x, *link)) return FALSE;
        link = &((*link)->*Next);
    }
}

// Leaves out pr_next, as do the other item filters: chain sends the link as a flag.
bool_t printer_item(XDR* x, pr_list_item* p) {
    return printer(x, &p->pn) && printer(x, &p->device) && client(x, &p->remhost) && comment(x, &p->cm);
}

// Fields that queue_results does not print, such as system, must still be read here, or the ones
// after them would be taken from the wrong place.
bool_t queue_item(XDR* x, pr_queue_item* p) {
    return xdr_int(x, &p->position) && jobid(x, &p->id) && comment(x, &p->size) && comment(x, &p->status) &&
           client(x, &p->system) && username(x, &p->user) && spoolname(x, &p->file) && comment(x, &p->cm);
}

bool_t map_arg_item(XDR* x, mapreq_arg_item* p) {
    return xdr_int(x, &p->req) && xdr_int(x, &p->id) && username(x, &p->name);
}

// Unlike the request item, it has a status between the request kind and the id.
bool_t map_res_item(XDR* x, mapreq_res_item* p) {
    return xdr_int(x, &p->req) && xdr_int(x, &p->stat) && xdr_int(x, &p->id) && username(x, &p->name);
}

}  // namespace

// For calls without arguments or result: it moves no bytes and always succeeds.
bool_t xdr_nothing(XDR*, void*) { return TRUE; }

bool_t xdr_auth_args(XDR* x, auth_args* p) { return text(x, &p->id, IDENTLEN) && text(x, &p->pw, PASSWORDLEN); }

bool_t xdr_auth_results(XDR* x, auth_results* p) {
    return xdr_int(x, &p->stat) && xdr_u_int(x, &p->uid) && xdr_u_int(x, &p->gid);
}

bool_t xdr_pr_init_args(XDR* x, pr_init_args* p) { return client(x, &p->system) && printer(x, &p->pn); }

bool_t xdr_pr_init_results(XDR* x, pr_init_results* p) {
    return xdr_int(x, &p->stat) && spoolname(x, &p->dir);
}

// The version 2 filter begins with the same five fields and adds the copies and a comment.
bool_t xdr_pr_start_args(XDR* x, pr_start_args* p) {
    return client(x, &p->system) && printer(x, &p->pn) && username(x, &p->user) && spoolname(x, &p->file) &&
           options(x, &p->opts);
}

bool_t xdr_pr_start_results(XDR* x, pr_start_results* p) { return xdr_int(x, &p->stat); }

bool_t xdr_v2_info_args(XDR* x, v2_info_args* p) { return comment(x, &p->vers) && comment(x, &p->cm); }

// xdr_array sends the count before the elements, refuses more than FACILITIESMAX, and allocates
// the array on decode when its pointer is null.
bool_t xdr_v2_info_results(XDR* x, v2_info_results* p) {
    return comment(x, &p->vers) && comment(x, &p->cm) &&
           xdr_array(x, reinterpret_cast<char**>(&p->facilities.facilities_val), &p->facilities.facilities_len,
                     FACILITIESMAX, sizeof(int), reinterpret_cast<xdrproc_t>(xdr_int));
}

bool_t xdr_v2_pr_init_args(XDR* x, v2_pr_init_args* p) {
    return client(x, &p->system) && printer(x, &p->pn) && comment(x, &p->cm);
}

bool_t xdr_v2_pr_init_results(XDR* x, v2_pr_init_results* p) {
    return xdr_int(x, &p->stat) && spoolname(x, &p->dir) && comment(x, &p->cm);
}

bool_t xdr_v2_pr_start_args(XDR* x, v2_pr_start_args* p) {
    return client(x, &p->system) && printer(x, &p->pn) && username(x, &p->user) && spoolname(x, &p->file) &&
           options(x, &p->opts) && xdr_int(x, &p->copies) && comment(x, &p->cm);
}

bool_t xdr_v2_pr_start_results(XDR* x, v2_pr_start_results* p) {
    return xdr_int(x, &p->stat) && jobid(x, &p->id) && comment(x, &p->cm);
}

// The comment of the whole answer comes before the list, although list_results prints it last.
bool_t xdr_v2_pr_list_results(XDR* x, v2_pr_list_results* p) {
    return comment(x, &p->cm) && chain<pr_list_item, &pr_list_item::pr_next>(x, &p->printers, PRLISTMAX, printer_item);
}

bool_t xdr_v2_pr_queue_args(XDR* x, v2_pr_queue_args* p) {
    return printer(x, &p->pn) && client(x, &p->system) && username(x, &p->user) && xdr_bool(x, &p->just_mine) &&
           comment(x, &p->cm);
}

// The two counts travel as plain numbers; the length of the job list follows from chain's flags,
// not from them.
bool_t xdr_v2_pr_queue_results(XDR* x, v2_pr_queue_results* p) {
    return xdr_int(x, &p->stat) && comment(x, &p->cm) && xdr_bool(x, &p->just_yours) && xdr_int(x, &p->qlen) &&
           xdr_int(x, &p->qshown) && chain<pr_queue_item, &pr_queue_item::pr_next>(x, &p->jobs, PRQUEUEMAX, queue_item);
}

bool_t xdr_v2_pr_status_args(XDR* x, v2_pr_status_args* p) { return printer(x, &p->pn) && comment(x, &p->cm); }

// qlen stands between the flags, so grouping the three booleans would break the format.
bool_t xdr_v2_pr_status_results(XDR* x, v2_pr_status_results* p) {
    return xdr_int(x, &p->stat) && xdr_bool(x, &p->avail) && xdr_bool(x, &p->printing) && xdr_int(x, &p->qlen) &&
           xdr_bool(x, &p->needs_operator) && comment(x, &p->status) && comment(x, &p->cm);
}

bool_t xdr_v2_pr_job_args(XDR* x, v2_pr_job_args* p) {
    return printer(x, &p->pn) && client(x, &p->system) && username(x, &p->user) && jobid(x, &p->id) &&
           comment(x, &p->cm);
}

bool_t xdr_v2_pr_job_results(XDR* x, v2_pr_job_results* p) { return xdr_int(x, &p->stat) && comment(x, &p->cm); }

// The order differs from the job arguments, which begin with the printer.
bool_t xdr_v2_pr_admin_args(XDR* x, v2_pr_admin_args* p) {
    return client(x, &p->system) && username(x, &p->user) && printer(x, &p->pn) && comment(x, &p->cm);
}

bool_t xdr_v2_pr_admin_results(XDR* x, v2_pr_admin_results* p) { return xdr_int(x, &p->stat) && comment(x, &p->cm); }

// The job arguments with the queue position inserted before the comment, so the job filter cannot
// stand in for this one.
bool_t xdr_v2_pr_requeue_args(XDR* x, v2_pr_requeue_args* p) {
    return printer(x, &p->pn) && client(x, &p->system) && username(x, &p->user) && jobid(x, &p->id) &&
           xdr_int(x, &p->qpos) && comment(x, &p->cm);
}

bool_t xdr_v2_pr_requeue_results(XDR* x, v2_pr_requeue_results* p) {
    return xdr_int(x, &p->stat) && comment(x, &p->cm);
}

bool_t xdr_v2_mapid_args(XDR* x, v2_mapid_args* p) {
    return comment(x, &p->cm) &&
           chain<mapreq_arg_item, &mapreq_arg_item::mapreq_next>(x, &p->req_list, MAPLISTMAX, map_arg_item);
}

bool_t xdr_v2_mapid_results(XDR* x, v2_mapid_results* p) {
    return comment(x, &p->cm) &&
           chain<mapreq_res_item, &mapreq_res_item::mapreq_next>(x, &p->res_list, MAPLISTMAX, map_res_item);
}

bool_t xdr_v2_auth_args(XDR* x, v2_auth_args* p) {
    return client(x, &p->system) && text(x, &p->id, IDENTLEN) && text(x, &p->pw, PASSWORDLEN) && comment(x, &p->cm);
}

// The group array lies between gid and home and is limited to EXTRAGIDLEN entries; its memory is
// released by the same filter when freeing.
bool_t xdr_v2_auth_results(XDR* x, v2_auth_results* p) {
    return xdr_int(x, &p->stat) && xdr_u_int(x, &p->uid) && xdr_u_int(x, &p->gid) &&
           xdr_array(x, reinterpret_cast<char**>(&p->gids.gids_val), &p->gids.gids_len, EXTRAGIDLEN, sizeof(u_int),
                     reinterpret_cast<xdrproc_t>(xdr_u_int)) &&
           text(x, &p->home, OPTIONSLEN) && xdr_int(x, &p->def_umask) && comment(x, &p->cm);
}

// Ends with the message, limited by MESSAGELEN, and has no comment field, unlike the other version
// 2 arguments.
bool_t xdr_v2_alert_args(XDR* x, v2_alert_args* p) {
    return client(x, &p->system) && printer(x, &p->pn) && username(x, &p->user) && text(x, &p->msg, MESSAGELEN);
}

bool_t xdr_v2_alert_results(XDR* x, v2_alert_results* p) { return xdr_int(x, &p->stat) && comment(x, &p->cm); }

}  // namespace pcn
