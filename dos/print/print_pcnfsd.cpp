/*
 * Sends pcnfsd requests for a printer record and hands back the stubs' answers.
 * build_call_arguments points the argument records at the texts of the printer and work records;
 * pcnfsd_call then picks the stub by request type and runs it on the record that pcnfsd_arguments
 * has just brought up to date. The argument records are shared by the whole process, so
 * build_call_arguments must come first and its two records must outlive the calls. An answer goes
 * back to pcnfsd_free_results under the same request type.
 */
#include "print_pcnfsd.h"

#include <cstdio>
#include <iterator>
#include <type_traits>

#include "ks_rpc.h"
#include "msg_catalogue.h"
#include "pcnfsd_stubs.h"
#include "printer_dump.h"

using namespace pcn;

namespace {

// Each stub behind one function type, without calling it through another.
template <class Args, class Res>
Args* argument_of(Res* (*)(Args*, CLIENT*));
// F is a template argument, so each stub gets a thunk with exactly the PcnfsdStub signature.
// argument_of is named inside decltype alone, to deduce the argument type, and therefore needs no
// body.
template <auto F>
void* thunk(void* args, CLIENT* clnt) {
    using Args = std::remove_pointer_t<decltype(argument_of(F))>;
    return F(static_cast<Args*>(args), clnt);
}

struct Entry {
    PcnfsdStub stub;
    xdrproc_t results;
};

// The stub has lost its types by now, so the compiler cannot check that the filter fits its
// result. The pairs in the table must be kept right by hand.
template <class T>
Entry entry(PcnfsdStub s, bool_t (*filter)(XDR*, T*)) {
    return Entry{s, as_xdrproc(filter)};
}

// The rows stand in the order of the RT_ values, because type is the index: RT_CANCEL is 7 and row
// 7 holds the cancel stub. A new type needs its row at the same place. Types outside the table get
// an empty row, so callers can read it without a range check.
const Entry& table(int type) {
    static const Entry kTable[RT_COUNT] = {
        {},
        entry(thunk<pcnfsd2_info_2>, xdr_v2_info_results),
        entry(thunk<pcnfsd2_pr_init_2>, xdr_v2_pr_init_results),
        entry(thunk<pcnfsd2_pr_start_2>, xdr_v2_pr_start_results),
        entry(thunk<pcnfsd2_pr_list_2>, xdr_v2_pr_list_results),
        entry(thunk<pcnfsd2_pr_queue_2>, xdr_v2_pr_queue_results),
        entry(thunk<pcnfsd2_pr_status_2>, xdr_v2_pr_status_results),
        entry(thunk<pcnfsd2_pr_cancel_2>, xdr_v2_pr_job_results),
        entry(thunk<pcnfsd2_pr_admin_2>, xdr_v2_pr_admin_results),
        entry(thunk<pcnfsd2_pr_requeue_2>, xdr_v2_pr_requeue_results),
        entry(thunk<pcnfsd2_pr_hold_2>, xdr_v2_pr_job_results),
        entry(thunk<pcnfsd2_pr_release_2>, xdr_v2_pr_job_results),
        entry(thunk<pcnfsd2_mapid_2>, xdr_v2_mapid_results),
        {},
        entry(thunk<pcnfsd2_alert_2>, xdr_v2_alert_results),
        entry(thunk<pcnfsd_pr_init_1>, xdr_pr_init_results),
        entry(thunk<pcnfsd_pr_start_1>, xdr_pr_start_results),
        {},
    };
    static const Entry kNone{};
    return type >= 0 && type < RT_COUNT ? kTable[type] : kNone;
}

// The argument records, built once; their texts point into the records.
struct Arguments {
    v2_info_args info{};
    v2_pr_init_args init{};
    v2_pr_start_args start{};
    v2_pr_queue_args queue{};
    v2_pr_status_args status{};
    v2_pr_job_args job{};  // CANCEL, HOLD and RELEASE
    v2_pr_admin_args admin{};
    v2_pr_requeue_args requeue{};
    mapreq_arg_item mapping{};
    v2_mapid_args mapid{};
    v2_alert_args alert{};
    pr_init_args init1{};
    pr_start_args start1{};
    // Null until build_call_arguments has run; pcnfsd_arguments tests this.
    const sk::PRINTER_ENTRY* rec = nullptr;
    const PcnfsdWork* work = nullptr;
};
Arguments g_args;

}  // namespace

void build_call_arguments(sk::PRINTER_ENTRY& r, PcnfsdWork& work) {
    Arguments& a = g_args;
    a = Arguments{};
    a.rec = &r;
    a.work = &work;
    char* client = r.prn_client;
    char* printer = r.prn_printer;
    char* user = r.prn_user;
    char* comment = r.prn_comment;
    a.info = {client, comment};
    a.init = {client, printer, comment};
    // The 0 for the copies, like TRUE and -1 below, is a placeholder that pcnfsd_arguments
    // overwrites.
    a.start = {client, printer, user, r.prn_spool_file, r.prn_options, 0, comment};
    a.queue = {printer, client, user, TRUE, comment};
    a.status = {printer, comment};
    a.job = {printer, client, user, r.prn_jobid, comment};
    a.admin = {client, user, printer, comment};
    a.requeue = {printer, client, user, r.prn_jobid, -1, comment};
    // A list of one item: the null is its end. mapid keeps the address of this item, which stays
    // valid because g_args is static.
    a.mapping = {0, 0, work.text, nullptr};
    a.mapid = {comment, &a.mapping};
    a.alert = {client, printer, user, work.text};
    a.init1 = {client, printer};
    a.start1 = {client, printer, user, r.prn_spool_file, r.prn_options};
}

PcnfsdStub pcnfsd_stub(int type) { return table(type).stub; }

void* pcnfsd_arguments(int type) {
    Arguments& a = g_args;
    if (!a.rec) return nullptr;
    // The numbers are taken when the call is made. The record keeps the
    // copies minus one; the server is sent the count.
    a.start.copies = a.rec->prn_copies.get() + 1;
    a.queue.just_mine = a.rec->prn_mine.get() != 0 ? TRUE : FALSE;
    // Read as signed, so that an unset position goes out as -1 and not as a large number.
    a.requeue.qpos = a.rec->prn_qpos.get_signed();
    a.mapping.req = a.work->map_kind;
    a.mapping.id = a.work->map_id;
    // RT_LIST takes no arguments, so its null is a regular answer and pcnfsd_call passes it on to
    // the stub.
    switch (type) {
        case RT_INFO: return &a.info;
        case RT_INIT: return &a.init;
        case RT_START: return &a.start;
        case RT_LIST: return nullptr;
        case RT_QUEUE: return &a.queue;
        case RT_STATUS: return &a.status;
        case RT_CANCEL:
        case RT_HOLD:
        case RT_RELEASE: return &a.job;
        case RT_ADMIN: return &a.admin;
        case RT_REQUEUE: return &a.requeue;
        case RT_MAPID: return &a.mapid;
        case RT_ALERT: return &a.alert;
        case RT_V1_INIT: return &a.init1;
        case RT_V1_START: return &a.start1;
        default: return nullptr;
    }
}

void pcnfsd_free_results(int type, void* results) {
    const xdrproc_t filter = table(type).results;
    // xdr_free releases what the answer points to, not the answer structure itself.
    if (results && filter) xdr_free(filter, static_cast<char*>(results));
}

int pcnfsd_connect(const sk::PRINTER_ENTRY& rec) {
    if (print_run().trace) {
        msg_print(5187);
        std::printf("[%s]\n", rec.prn_host);
    }
    int version = 0;
    if (CLIENT* c = ks_clnt_create(rec.prn_host, PROGRAM, V2, "udp")) {
        // A client alone does not prove that version 2 is there, so the NULL call decides. If it
        // fails, the result is 0 without a version 1 client being tried.
        version = pcnfsd2_null_2(nullptr, c) ? 1 : 0;
        clnt_destroy(c);
    } else if (CLIENT* c1 = ks_clnt_create(rec.prn_host, PROGRAM, V1, "udp")) {
        clnt_destroy(c1);
    } else {
        msg_print(5582);
        return -1;
    }
    return version;
}

void* pcnfsd_call(int type, sk::PRINTER_ENTRY& rec) {
    if (print_run().trace) dump_printer_entry(&rec);
    const PcnfsdStub s = pcnfsd_stub(type);
    if (!s) return nullptr;
    // The version follows the record and not the type, so a caller must pair RT_V1_INIT and
    // RT_V1_START with a record whose version 2 bit is clear.
    const rpcvers_t version = (rec.prn_state & sk::PRNS_PCNFSD_V2) ? V2 : V1;
    CLIENT* c = ks_clnt_create(rec.prn_host, PROGRAM, version, "udp");
    if (!c) {
        // The library writes its text to stderr; flushing stdout first keeps the two in order.
        std::fflush(stdout);
        clnt_pcreateerror("clnt_create");
        msg_print(5580);
        return nullptr;
    }
    void* result = s(pcnfsd_arguments(type), c);
    // The error details go with the client, so null is all a caller learns of a failed call.
    clnt_destroy(c);
    return result;
}

const char* pcnfsd_procedure_name(int type) {
    static constexpr const char* kNames[] = {"NULL", "INFO", "INIT", "START", "LIST", "QUEUE", "STATUS", "CANCEL",
                                             "ADMIN", "REQUEUE", "HOLD", "RELEASE", "MAPID", "AUTH", "ALERT"};
    // The index is the procedure number, so 8 gives ADMIN, while RT_V1_INIT (15) already gives the
    // empty text.
    return type >= 0 && type < static_cast<int>(std::size(kNames)) ? kNames[type] : "";
}
