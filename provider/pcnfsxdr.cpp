/*
 * Carries the protocol's records between memory and the wire by chaining small filters with &&, in
 * wire order, so one expression serves encoding, decoding and freeing. The first link that fails
 * ends the chain. Decoding counts on a record zeroed beforehand: a null pointer makes the library
 * allocate, and fields not reached before a failure stay null, so freeing with the same filter
 * finds just what was allocated. The bounded strings and statuses are the leaves, the records
 * chain them, and the printer and job lists go through one shared list walker.
 */
#include "pcnfsxdr.h"

#include <cstdlib>

namespace pcnfsd {

// ---- Bounded strings -------------------------------------------------------

bool_t xdr_pcn_ident(XDR* x, char** s) { return xdr_string(x, s, IDENTLEN); }
// The limit counts characters without the closing NUL: 64 pass and 65 are refused, on encoding and
// decoding alike. With a null *s, decoding allocates the text; a non-null *s would be taken as the
// buffer to write into.
bool_t xdr_pcn_password(XDR* x, char** s) { return xdr_string(x, s, PASSWORDLEN); }
bool_t xdr_pcn_client(XDR* x, char** s) { return xdr_string(x, s, CLIENTLEN); }
bool_t xdr_pcn_printername(XDR* x, char** s) { return xdr_string(x, s, PRINTERNAMELEN); }
bool_t xdr_pcn_username(XDR* x, char** s) { return xdr_string(x, s, USERNAMELEN); }
bool_t xdr_pcn_spoolname(XDR* x, char** s) { return xdr_string(x, s, SPOOLNAMELEN); }
bool_t xdr_pcn_options(XDR* x, char** s) { return xdr_string(x, s, OPTIONSLEN); }
bool_t xdr_pcn_homedir(XDR* x, char** s) { return xdr_string(x, s, HOMEDIRLEN); }
bool_t xdr_pcn_spooldir(XDR* x, char** s) { return xdr_string(x, s, SPOOLDIRLEN); }
bool_t xdr_pcn_comment(XDR* x, char** s) { return xdr_string(x, s, COMMENTLEN); }
bool_t xdr_pcn_printjobid(XDR* x, char** s) { return xdr_string(x, s, PRINTJOBIDLEN); }
bool_t xdr_pcn_message(XDR* x, char** s) { return xdr_string(x, s, MESSAGELEN); }

// ---- Enumerations (RFC 4506 4.3: a signed 32-bit integer) -------------------

namespace {
// Last: the enumeration's highest value; every one from 0 to it is named.
template <typename E, E Last>
bool_t xdr_status(XDR* x, E* v) {
    // Returning before the range check also keeps a record's chain going on a free, whatever its
    // status holds, so the strings behind it are reached.
    if (x->x_op == XDR_FREE) return TRUE;  // nothing allocated
    // Goes through a local enum_t, so that *v is assigned only after the word has passed the range
    // check; a refused word leaves *v as it was.
    enum_t e = static_cast<enum_t>(*v);
    if (!xdr_enum(x, &e)) return FALSE;
    // The comparison is signed: a wire word of 0xFFFFFFFF arrives as -1 and fails the first half.
    if (e < 0 || e > static_cast<enum_t>(Last)) return FALSE;
    *v = static_cast<E>(e);
    return TRUE;
}
}  // namespace

// The second template argument has to be the enumeration's highest value; a status added at the
// end of the enumeration is refused until this argument follows it.
bool_t xdr_arstat(XDR* x, arstat* v) { return xdr_status<arstat, AUTH_RES_FAIL>(x, v); }
bool_t xdr_alrstat(XDR* x, alrstat* v) { return xdr_status<alrstat, ALERT_RES_FAIL>(x, v); }
bool_t xdr_pirstat(XDR* x, pirstat* v) { return xdr_status<pirstat, PI_RES_FAIL>(x, v); }
bool_t xdr_pcrstat(XDR* x, pcrstat* v) { return xdr_status<pcrstat, PC_RES_FAIL>(x, v); }
bool_t xdr_psrstat(XDR* x, psrstat* v) { return xdr_status<psrstat, PS_RES_FAIL>(x, v); }

// ---- Version 1 -------------------------------------------------------------

bool_t xdr_auth_args(XDR* x, auth_args* p) { return xdr_pcn_ident(x, &p->id) && xdr_pcn_password(x, &p->pw); }

bool_t xdr_auth_results(XDR* x, auth_results* p) {
    if (!xdr_arstat(x, &p->stat)) return FALSE;
    // A free may stop here as well, because this record owns no memory.
    if (p->stat != AUTH_RES_OK) return TRUE;
    return xdr_u_int(x, &p->uid) && xdr_u_int(x, &p->gid);
}

bool_t xdr_pr_init_args(XDR* x, pr_init_args* p) {
    return xdr_pcn_client(x, &p->system) && xdr_pcn_printername(x, &p->pn);
}
// Unlike the AUTH results, the directory is read whatever the status says, so a failure reply must
// still carry at least an empty string.
bool_t xdr_pr_init_results(XDR* x, pr_init_results* p) {
    return xdr_pirstat(x, &p->stat) && xdr_pcn_spooldir(x, &p->dir);
}
bool_t xdr_pr_start_args(XDR* x, pr_start_args* p) {
    return xdr_pcn_client(x, &p->system) && xdr_pcn_printername(x, &p->pn) && xdr_pcn_username(x, &p->user) &&
           xdr_pcn_spoolname(x, &p->file) && xdr_pcn_options(x, &p->opts);
}
bool_t xdr_pr_start_results(XDR* x, pr_start_results* p) { return xdr_psrstat(x, &p->stat); }

// ---- Version 2 -------------------------------------------------------------

bool_t xdr_v2_auth_args(XDR* x, v2_auth_args* p) {
    return xdr_pcn_client(x, &p->system) && xdr_pcn_ident(x, &p->id) && xdr_pcn_password(x, &p->pw) &&
           xdr_pcn_comment(x, &p->cm);
}

bool_t xdr_v2_auth_results(XDR* x, v2_auth_results* p) {
    if (!xdr_arstat(x, &p->stat)) return FALSE;
    // Only encoding and decoding end at a nonzero status. A free must go on to the array and
    // strings, since it has to release them whatever the status; after a short reply they are
    // still null and nothing happens.
    if (p->stat != AUTH_RES_OK && x->x_op != XDR_FREE) return TRUE;
    char* gids = reinterpret_cast<char*>(p->gids.gids_val);
    // A group count above EXTRAGIDLEN fails inside xdr_array before it allocates anything.
    const bool_t ok = xdr_u_int(x, &p->uid) && xdr_u_int(x, &p->gid) &&
                      xdr_array(x, &gids, &p->gids.gids_len, EXTRAGIDLEN, sizeof(u_int),
                                reinterpret_cast<xdrproc_t>(xdr_u_int)) &&
                      xdr_pcn_homedir(x, &p->home) && xdr_int(x, &p->def_umask) && xdr_pcn_comment(x, &p->cm);
    // Stored even when the chain failed: if the array was decoded but the home directory was not,
    // the record must hold the new array or a later free would miss it. After a free it stores the
    // null that xdr_array left.
    p->gids.gids_val = reinterpret_cast<u_int*>(gids);
    return ok;
}

bool_t xdr_v2_pr_init_args(XDR* x, v2_pr_init_args* p) {
    return xdr_pcn_client(x, &p->system) && xdr_pcn_printername(x, &p->pn) && xdr_pcn_comment(x, &p->cm);
}
bool_t xdr_v2_pr_init_results(XDR* x, v2_pr_init_results* p) {
    return xdr_pirstat(x, &p->stat) && xdr_pcn_spooldir(x, &p->dir) && xdr_pcn_comment(x, &p->cm);
}

bool_t xdr_v2_pr_start_args(XDR* x, v2_pr_start_args* p) {
    return xdr_pcn_client(x, &p->system) && xdr_pcn_printername(x, &p->pn) && xdr_pcn_username(x, &p->user) &&
           xdr_pcn_spoolname(x, &p->file) && xdr_pcn_options(x, &p->opts) && xdr_int(x, &p->copies) &&
           xdr_pcn_comment(x, &p->cm);
}
bool_t xdr_v2_pr_start_results(XDR* x, v2_pr_start_results* p) {
    return xdr_psrstat(x, &p->stat) && xdr_pcn_printjobid(x, &p->id) && xdr_pcn_comment(x, &p->cm);
}

namespace {

// A linked list as XDR optional-data (RFC 4506 4.19): before each item a
// boolean "one more", then FALSE. Walked in a loop rather than by
// recursion, so that a long list cannot exhaust the stack. A list decoded
// in part stays linked, and xdr_free of the result releases it.
template <typename Item, typename Fields>
bool_t xdr_linked_list(XDR* x, Item** head, Fields fields) {
    // The next pointer is read before the item is freed, and the head is cleared at the end, so a
    // second free finds an empty list.
    if (x->x_op == XDR_FREE) {
        Item* it = *head;
        while (it) {
            Item* next = it->pr_next;
            fields(x, it);
            std::free(it);
            it = next;
        }
        *head = nullptr;
        return TRUE;
    }
    // Points at the pointer to fill next, first the head and then each item's pr_next, so an empty
    // list needs no case of its own. Two items travel as 1, item, 1, item, 0.
    Item** link = head;
    for (;;) {
        bool_t more = (x->x_op == XDR_ENCODE) ? (*link != nullptr) : FALSE;
        if (!xdr_bool(x, &more)) return FALSE;
        if (!more) {
            if (x->x_op == XDR_DECODE) *link = nullptr;
            return TRUE;
        }
        if (x->x_op == XDR_DECODE) {
            *link = static_cast<Item*>(std::calloc(1, sizeof(Item)));
            // The zeroed item is already linked here, before its fields are decoded. If they fail
            // half-way, a free reaches it and finds null for the strings and the next item not yet
            // read.
            if (!*link) return FALSE;
        }
        if (!fields(x, *link)) return FALSE;
        link = &(*link)->pr_next;
    }
}

bool_t printer_fields(XDR* x, pr_list_item* p) {
    return xdr_pcn_printername(x, &p->pn) && xdr_pcn_printername(x, &p->device) &&
           xdr_pcn_client(x, &p->remhost) && xdr_pcn_comment(x, &p->cm);
}

// The size and status columns are text with the comment limit of 255, not numbers or enumerations.
bool_t job_fields(XDR* x, pr_queue_item* p) {
    return xdr_int(x, &p->position) && xdr_pcn_printjobid(x, &p->id) && xdr_pcn_comment(x, &p->size) &&
           xdr_pcn_comment(x, &p->status) && xdr_pcn_client(x, &p->system) && xdr_pcn_username(x, &p->user) &&
           xdr_pcn_spoolname(x, &p->file) && xdr_pcn_comment(x, &p->cm);
}

}  // namespace

bool_t xdr_v2_pr_list_results(XDR* x, v2_pr_list_results* p) {
    return xdr_pcn_comment(x, &p->cm) && xdr_linked_list(x, &p->printers, printer_fields);
}

// The printer comes before the client system here and in the cancel arguments, the reverse of the
// init and start arguments.
bool_t xdr_v2_pr_queue_args(XDR* x, v2_pr_queue_args* p) {
    return xdr_pcn_printername(x, &p->pn) && xdr_pcn_client(x, &p->system) && xdr_pcn_username(x, &p->user) &&
           xdr_bool(x, &p->just_mine) && xdr_pcn_comment(x, &p->cm);
}
// The job list ends at its own FALSE, not after qlen or qshown items.
bool_t xdr_v2_pr_queue_results(XDR* x, v2_pr_queue_results* p) {
    return xdr_pirstat(x, &p->stat) && xdr_pcn_comment(x, &p->cm) && xdr_bool(x, &p->just_yours) &&
           xdr_int(x, &p->qlen) && xdr_int(x, &p->qshown) && xdr_linked_list(x, &p->jobs, job_fields);
}

bool_t xdr_v2_pr_cancel_args(XDR* x, v2_pr_cancel_args* p) {
    return xdr_pcn_printername(x, &p->pn) && xdr_pcn_client(x, &p->system) && xdr_pcn_username(x, &p->user) &&
           xdr_pcn_printjobid(x, &p->id) && xdr_pcn_comment(x, &p->cm);
}
bool_t xdr_v2_pr_cancel_results(XDR* x, v2_pr_cancel_results* p) {
    return xdr_pcrstat(x, &p->stat) && xdr_pcn_comment(x, &p->cm);
}

bool_t xdr_v2_alert_args(XDR* x, v2_alert_args* p) {
    return xdr_pcn_client(x, &p->system) && xdr_pcn_printername(x, &p->pn) && xdr_pcn_username(x, &p->user) &&
           xdr_pcn_message(x, &p->msg);
}
bool_t xdr_v2_alert_results(XDR* x, v2_alert_results* p) {
    return xdr_alrstat(x, &p->stat) && xdr_pcn_comment(x, &p->cm);
}

}  // namespace pcnfsd
