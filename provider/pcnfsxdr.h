// XDR filters for the PC-NFS daemon protocol (program 150001, versions 1
// and 2) as the published pcnfsd protocol defines its types, with their
// limits. Each filter works in the three directions of libtirpc (encode,
// decode, free); decoded strings and list items are allocated by the filter
// and released with xdr_free of the same filter.
//
// User names and passwords of the AUTH procedures travel scrambled
// (pcnfsd_scramble); the filters carry whatever text they are given.
#pragma once

#include <rpc/rpc.h>

#include <cstddef>
#include <cstdint>

namespace pcnfsd {

inline constexpr rpcprog_t PCNFSD_PROG = 150001;
inline constexpr rpcvers_t PCNFSD_V1 = 1;
inline constexpr rpcvers_t PCNFSD_V2 = 2;

// Version 1 procedures.
inline constexpr rpcproc_t PCNFSD1_AUTH = 1;
inline constexpr rpcproc_t PCNFSD1_PR_INIT = 2;
inline constexpr rpcproc_t PCNFSD1_PR_START = 3;
// Version 2 procedures.
inline constexpr rpcproc_t PCNFSD2_PR_INIT = 2;
inline constexpr rpcproc_t PCNFSD2_PR_START = 3;
inline constexpr rpcproc_t PCNFSD2_PR_LIST = 4;
inline constexpr rpcproc_t PCNFSD2_PR_QUEUE = 5;
inline constexpr rpcproc_t PCNFSD2_PR_CANCEL = 7;
inline constexpr rpcproc_t PCNFSD2_AUTH = 13;
inline constexpr rpcproc_t PCNFSD2_ALERT = 14;

// String limits of the protocol's types.
inline constexpr u_int IDENTLEN = 32;        // user names of AUTH
inline constexpr u_int PASSWORDLEN = 64;
inline constexpr u_int CLIENTLEN = 64;       // client system names, remote hosts
inline constexpr u_int PRINTERNAMELEN = 64;
inline constexpr u_int USERNAMELEN = 64;
inline constexpr u_int SPOOLNAMELEN = 64;
inline constexpr u_int OPTIONSLEN = 64;
inline constexpr u_int HOMEDIRLEN = 64;      // the home directory of a version 2 AUTH result
inline constexpr u_int SPOOLDIRLEN = 255;
inline constexpr u_int COMMENTLEN = 255;
inline constexpr u_int PRINTJOBIDLEN = 255;
inline constexpr u_int MESSAGELEN = 512;
inline constexpr u_int EXTRAGIDLEN = 16;     // extra group ids of a version 2 AUTH result

// The bounded strings.
bool_t xdr_pcn_ident(XDR* xdrs, char** s);
bool_t xdr_pcn_password(XDR* xdrs, char** s);
bool_t xdr_pcn_client(XDR* xdrs, char** s);
bool_t xdr_pcn_printername(XDR* xdrs, char** s);
bool_t xdr_pcn_username(XDR* xdrs, char** s);
bool_t xdr_pcn_spoolname(XDR* xdrs, char** s);
bool_t xdr_pcn_options(XDR* xdrs, char** s);
bool_t xdr_pcn_homedir(XDR* xdrs, char** s);
bool_t xdr_pcn_spooldir(XDR* xdrs, char** s);
bool_t xdr_pcn_comment(XDR* xdrs, char** s);
bool_t xdr_pcn_printjobid(XDR* xdrs, char** s);
bool_t xdr_pcn_message(XDR* xdrs, char** s);

// The status enumerations, 32-bit on the wire (RFC 4506 4.3) and so in
// memory. A status outside an enumeration is no reply the protocol allows:
// its filter refuses it, and the call fails to decode.
enum arstat : int32_t { AUTH_RES_OK = 0, AUTH_RES_FAKE = 1, AUTH_RES_FAIL = 2 };
enum alrstat : int32_t { ALERT_RES_OK = 0, ALERT_RES_FAIL = 1 };
enum pirstat : int32_t { PI_RES_OK = 0, PI_RES_NO_SUCH_PRINTER = 1, PI_RES_FAIL = 2 };
enum pcrstat : int32_t {
    PC_RES_OK = 0,
    PC_RES_NO_SUCH_PRINTER = 1,
    PC_RES_NO_SUCH_JOB = 2,
    PC_RES_NOT_OWNER = 3,
    PC_RES_FAIL = 4
};
enum psrstat : int32_t { PS_RES_OK = 0, PS_RES_ALREADY = 1, PS_RES_NULL = 2, PS_RES_NO_FILE = 3, PS_RES_FAIL = 4 };
bool_t xdr_arstat(XDR* xdrs, arstat* v);
bool_t xdr_alrstat(XDR* xdrs, alrstat* v);
bool_t xdr_pirstat(XDR* xdrs, pirstat* v);
bool_t xdr_pcrstat(XDR* xdrs, pcrstat* v);
bool_t xdr_psrstat(XDR* xdrs, psrstat* v);

// ---- Version 1 -------------------------------------------------------------

struct auth_args {
    char* id;  // scrambled
    char* pw;  // scrambled
};
struct auth_results {
    arstat stat;
    u_int uid;
    u_int gid;
};
struct pr_init_args {
    char* system;
    char* pn;
};
struct pr_init_results {
    pirstat stat;
    char* dir;
};
struct pr_start_args {
    char* system;
    char* pn;
    char* user;
    char* file;
    char* opts;
};
struct pr_start_results {
    psrstat stat;
};
bool_t xdr_auth_args(XDR* xdrs, auth_args* p);
// uid and gid only when the status is AUTH_RES_OK.
bool_t xdr_auth_results(XDR* xdrs, auth_results* p);
bool_t xdr_pr_init_args(XDR* xdrs, pr_init_args* p);
bool_t xdr_pr_init_results(XDR* xdrs, pr_init_results* p);
bool_t xdr_pr_start_args(XDR* xdrs, pr_start_args* p);
bool_t xdr_pr_start_results(XDR* xdrs, pr_start_results* p);

// ---- Version 2 -------------------------------------------------------------

struct v2_auth_args {
    char* system;
    char* id;  // scrambled
    char* pw;  // scrambled
    char* cm;
};
struct v2_auth_results {
    arstat stat;
    u_int uid;
    u_int gid;
    struct {
        u_int gids_len;
        u_int* gids_val;
    } gids;
    char* home;
    int def_umask;
    char* cm;
};
bool_t xdr_v2_auth_args(XDR* xdrs, v2_auth_args* p);
// Decoding stops after a nonzero status: the rest of the record is only
// present when the status is AUTH_RES_OK.
bool_t xdr_v2_auth_results(XDR* xdrs, v2_auth_results* p);

struct v2_pr_init_args {
    char* system;
    char* pn;
    char* cm;
};
struct v2_pr_init_results {
    pirstat stat;
    char* dir;
    char* cm;
};
bool_t xdr_v2_pr_init_args(XDR* xdrs, v2_pr_init_args* p);
bool_t xdr_v2_pr_init_results(XDR* xdrs, v2_pr_init_results* p);

struct v2_pr_start_args {
    char* system;
    char* pn;
    char* user;
    char* file;
    char* opts;
    int copies;
    char* cm;
};
struct v2_pr_start_results {
    psrstat stat;
    char* id;
    char* cm;
};
bool_t xdr_v2_pr_start_args(XDR* xdrs, v2_pr_start_args* p);
bool_t xdr_v2_pr_start_results(XDR* xdrs, v2_pr_start_results* p);

// PR_LIST: no arguments; a comment and a linked list of printers.
struct pr_list_item {
    char* pn;
    char* device;
    char* remhost;
    char* cm;
    pr_list_item* pr_next;
};
struct v2_pr_list_results {
    char* cm;
    pr_list_item* printers;
};
bool_t xdr_v2_pr_list_results(XDR* xdrs, v2_pr_list_results* p);

struct v2_pr_queue_args {
    char* pn;
    char* system;
    char* user;
    bool_t just_mine;
    char* cm;
};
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
struct v2_pr_queue_results {
    pirstat stat;
    char* cm;
    bool_t just_yours;
    int qlen;
    int qshown;
    pr_queue_item* jobs;
};
bool_t xdr_v2_pr_queue_args(XDR* xdrs, v2_pr_queue_args* p);
bool_t xdr_v2_pr_queue_results(XDR* xdrs, v2_pr_queue_results* p);

struct v2_pr_cancel_args {
    char* pn;
    char* system;
    char* user;
    char* id;
    char* cm;
};
struct v2_pr_cancel_results {
    pcrstat stat;
    char* cm;
};
bool_t xdr_v2_pr_cancel_args(XDR* xdrs, v2_pr_cancel_args* p);
bool_t xdr_v2_pr_cancel_results(XDR* xdrs, v2_pr_cancel_results* p);

struct v2_alert_args {
    char* system;
    char* pn;
    char* user;
    char* msg;
};
struct v2_alert_results {
    alrstat stat;
    char* cm;
};
bool_t xdr_v2_alert_args(XDR* xdrs, v2_alert_args* p);
bool_t xdr_v2_alert_results(XDR* xdrs, v2_alert_results* p);

}  // namespace pcnfsd
