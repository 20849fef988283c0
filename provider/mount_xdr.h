// XDR filter of the MOUNT protocol's export list (RFC 1094 appendix A,
// program 100005 version 1, procedure EXPORT), with the protocol's limits:
// a directory of at most 1024 characters, group names of at most 255.
//
// The list arrives as a chain of optional records, one per export, each
// with its own chain of group names; a server may send thousands. The
// filter walks both chains in a loop rather than by recursion, so the
// length of a list costs heap, never stack. Works in the three directions
// of libtirpc: decoding allocates every node and string, xdr_free with the
// same filter releases them (also a list that broke off part-way, which is
// always left well formed).
#pragma once

#include <rpc/rpc.h>

namespace mountproto {

inline constexpr rpcprog_t MOUNTPROG = 100005;
inline constexpr rpcvers_t MOUNTVERS = 1;
inline constexpr rpcproc_t MOUNTPROC_EXPORT = 5;
inline constexpr u_int MNTPATHLEN = 1024;
inline constexpr u_int MNTNAMLEN = 255;

struct groupnode {
    char* gr_name;
    groupnode* gr_next;
};

struct exportnode {
    char* ex_dir;
    groupnode* ex_groups;
    exportnode* ex_next;
};

// The EXPORT result: the head of the list (null for none).
bool_t xdr_exports(XDR* xdrs, exportnode** list);

}  // namespace mountproto
