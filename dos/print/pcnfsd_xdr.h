// SKPRINT's records of the PC-NFS daemon protocol (program 150001,
// versions 1 and 2) as the published pcnfsd protocol defines them, string
// limits included, and their XDR filters (RFC 4506) for libtirpc. Each
// filter works in the three directions: encode, decode and free; what a
// decode allocates (texts, list items, the facilities) is released with
// xdr_free of the same filter, which leaves the pointers null.
//
// Statuses travel as the protocol's enumerations, 32-bit on the wire; they
// are kept as plain numbers, so that an answer with a status the protocol
// does not list is still shown with its number.
//
// The lists of PR_LIST, PR_QUEUE and MAPID are linked lists on the wire (an
// optional next item before each); they are read one item after another,
// never by recursion, and a list longer than the protocol's maximum
// (PRLISTMAX printers, PRQUEUEMAX jobs) is no answer: it fails to decode.
#pragma once

#include <rpc/rpc.h>

namespace pcn {

inline constexpr rpcprog_t PROGRAM = 150001;
inline constexpr rpcvers_t V1 = 1;
inline constexpr rpcvers_t V2 = 2;

// Procedures of version 1.
inline constexpr rpcproc_t V1_NULL = 0, V1_AUTH = 1, V1_PR_INIT = 2, V1_PR_START = 3;
// Procedures of version 2.
inline constexpr rpcproc_t V2_NULL = 0, V2_INFO = 1, V2_PR_INIT = 2, V2_PR_START = 3, V2_PR_LIST = 4,
                           V2_PR_QUEUE = 5, V2_PR_STATUS = 6, V2_PR_CANCEL = 7, V2_PR_ADMIN = 8,
                           V2_PR_REQUEUE = 9, V2_PR_HOLD = 10, V2_PR_RELEASE = 11, V2_MAPID = 12,
                           V2_AUTH = 13, V2_ALERT = 14;

// Limits of the protocol's types. The published definitions declare the
// spool directory of PR_INIT a spoolname and the home directory of AUTH a
// string of OPTIONSLEN, so SPOOLDIRLEN and HOMEDIRLEN bound nothing here.
inline constexpr u_int IDENTLEN = 32;
inline constexpr u_int PASSWORDLEN = 64;
inline constexpr u_int CLIENTLEN = 64;
inline constexpr u_int PRINTERNAMELEN = 64;
inline constexpr u_int USERNAMELEN = 64;
inline constexpr u_int SPOOLNAMELEN = 64;
inline constexpr u_int OPTIONSLEN = 64;
inline constexpr u_int SPOOLDIRLEN = 255;
inline constexpr u_int EXTRAGIDLEN = 16;
inline constexpr u_int HOMEDIRLEN = 255;
inline constexpr u_int COMMENTLEN = 255;
inline constexpr u_int PRINTJOBIDLEN = 255;
inline constexpr u_int PRLISTMAX = 32;
inline constexpr u_int PRQUEUEMAX = 128;
inline constexpr u_int FACILITIESMAX = 32;
inline constexpr u_int MESSAGELEN = 512;
// MAPID's lists have no maximum of their own in the protocol; SKPRINT
// sends one request, and an answer of more than this many is refused.
inline constexpr u_int MAPLISTMAX = 32;

// Status values (the protocol's enumerations).
enum : int { AUTH_RES_OK = 0, AUTH_RES_FAKE = 1, AUTH_RES_FAIL = 2 };
enum : int { ALERT_RES_OK = 0, ALERT_RES_FAIL = 1 };
enum : int { PI_RES_OK = 0, PI_RES_NO_SUCH_PRINTER = 1, PI_RES_FAIL = 2 };
enum : int { PC_RES_OK = 0, PC_RES_NO_SUCH_PRINTER = 1, PC_RES_NO_SUCH_JOB = 2, PC_RES_NOT_OWNER = 3, PC_RES_FAIL = 4 };
enum : int { PS_RES_OK = 0, PS_RES_ALREADY = 1, PS_RES_NULL = 2, PS_RES_NO_FILE = 3, PS_RES_FAIL = 4 };
enum : int { MAP_REQ_UID = 0, MAP_REQ_GID = 1, MAP_REQ_UNAME = 2, MAP_REQ_GNAME = 3 };
enum : int { MAP_RES_OK = 0, MAP_RES_UNKNOWN = 1, MAP_RES_DENIED = 2 };

// Version 1.
struct auth_args { char* id; char* pw; };
struct auth_results { int stat; u_int uid; u_int gid; };
struct pr_init_args { char* system; char* pn; };
struct pr_init_results { int stat; char* dir; };
struct pr_start_args { char* system; char* pn; char* user; char* file; char* opts; };
struct pr_start_results { int stat; };

// Version 2.
struct v2_info_args { char* vers; char* cm; };
struct v2_info_results {
    char* vers;
    char* cm;
    struct { u_int facilities_len; int* facilities_val; } facilities;
};
struct v2_pr_init_args { char* system; char* pn; char* cm; };
struct v2_pr_init_results { int stat; char* dir; char* cm; };
struct v2_pr_start_args { char* system; char* pn; char* user; char* file; char* opts; int copies; char* cm; };
struct v2_pr_start_results { int stat; char* id; char* cm; };

struct pr_list_item { char* pn; char* device; char* remhost; char* cm; pr_list_item* pr_next; };
struct v2_pr_list_results { char* cm; pr_list_item* printers; };

struct v2_pr_queue_args { char* pn; char* system; char* user; bool_t just_mine; char* cm; };
struct pr_queue_item {
    int position;
    char* id;
    char* size;
    char* status;
    char* system;
    char* user;
    char* file;
    char* cm;
    pr_queue_item* pr_next;
};
struct v2_pr_queue_results { int stat; char* cm; bool_t just_yours; int qlen; int qshown; pr_queue_item* jobs; };

struct v2_pr_status_args { char* pn; char* cm; };
struct v2_pr_status_results {
    int stat;
    bool_t avail;
    bool_t printing;
    int qlen;
    bool_t needs_operator;
    char* status;
    char* cm;
};

// CANCEL, HOLD and RELEASE share one argument and one result layout.
struct v2_pr_job_args { char* pn; char* system; char* user; char* id; char* cm; };
struct v2_pr_job_results { int stat; char* cm; };
struct v2_pr_admin_args { char* system; char* user; char* pn; char* cm; };
struct v2_pr_admin_results { int stat; char* cm; };
struct v2_pr_requeue_args { char* pn; char* system; char* user; char* id; int qpos; char* cm; };
struct v2_pr_requeue_results { int stat; char* cm; };

struct mapreq_arg_item { int req; int id; char* name; mapreq_arg_item* mapreq_next; };
struct v2_mapid_args { char* cm; mapreq_arg_item* req_list; };
struct mapreq_res_item { int req; int stat; int id; char* name; mapreq_res_item* mapreq_next; };
struct v2_mapid_results { char* cm; mapreq_res_item* res_list; };

struct v2_auth_args { char* system; char* id; char* pw; char* cm; };
struct v2_auth_results {
    int stat;
    u_int uid;
    u_int gid;
    struct { u_int gids_len; u_int* gids_val; } gids;
    char* home;
    int def_umask;
    char* cm;
};

struct v2_alert_args { char* system; char* pn; char* user; char* msg; };
struct v2_alert_results { int stat; char* cm; };

bool_t xdr_nothing(XDR* xdrs, void* unused);

bool_t xdr_auth_args(XDR* xdrs, auth_args* p);
bool_t xdr_auth_results(XDR* xdrs, auth_results* p);
bool_t xdr_pr_init_args(XDR* xdrs, pr_init_args* p);
bool_t xdr_pr_init_results(XDR* xdrs, pr_init_results* p);
bool_t xdr_pr_start_args(XDR* xdrs, pr_start_args* p);
bool_t xdr_pr_start_results(XDR* xdrs, pr_start_results* p);

bool_t xdr_v2_info_args(XDR* xdrs, v2_info_args* p);
bool_t xdr_v2_info_results(XDR* xdrs, v2_info_results* p);
bool_t xdr_v2_pr_init_args(XDR* xdrs, v2_pr_init_args* p);
bool_t xdr_v2_pr_init_results(XDR* xdrs, v2_pr_init_results* p);
bool_t xdr_v2_pr_start_args(XDR* xdrs, v2_pr_start_args* p);
bool_t xdr_v2_pr_start_results(XDR* xdrs, v2_pr_start_results* p);
bool_t xdr_v2_pr_list_results(XDR* xdrs, v2_pr_list_results* p);
bool_t xdr_v2_pr_queue_args(XDR* xdrs, v2_pr_queue_args* p);
bool_t xdr_v2_pr_queue_results(XDR* xdrs, v2_pr_queue_results* p);
bool_t xdr_v2_pr_status_args(XDR* xdrs, v2_pr_status_args* p);
bool_t xdr_v2_pr_status_results(XDR* xdrs, v2_pr_status_results* p);
bool_t xdr_v2_pr_job_args(XDR* xdrs, v2_pr_job_args* p);
bool_t xdr_v2_pr_job_results(XDR* xdrs, v2_pr_job_results* p);
bool_t xdr_v2_pr_admin_args(XDR* xdrs, v2_pr_admin_args* p);
bool_t xdr_v2_pr_admin_results(XDR* xdrs, v2_pr_admin_results* p);
bool_t xdr_v2_pr_requeue_args(XDR* xdrs, v2_pr_requeue_args* p);
bool_t xdr_v2_pr_requeue_results(XDR* xdrs, v2_pr_requeue_results* p);
bool_t xdr_v2_mapid_args(XDR* xdrs, v2_mapid_args* p);
bool_t xdr_v2_mapid_results(XDR* xdrs, v2_mapid_results* p);
bool_t xdr_v2_auth_args(XDR* xdrs, v2_auth_args* p);
bool_t xdr_v2_auth_results(XDR* xdrs, v2_auth_results* p);
bool_t xdr_v2_alert_args(XDR* xdrs, v2_alert_args* p);
bool_t xdr_v2_alert_results(XDR* xdrs, v2_alert_results* p);

// A filter as libtirpc's calls take it.
template <class T>
xdrproc_t as_xdrproc(bool_t (*filter)(XDR*, T*)) {
    return reinterpret_cast<xdrproc_t>(filter);
}

}  // namespace pcn
