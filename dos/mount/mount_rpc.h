// The calls a mount makes with the entry's credential: MOUNT version 1 MNT
// and UMNT (RFC 1094 A.5), NFS version 2 STATFS and GETATTR (RFC 1094 2.2),
// and the lock manager's port.
#pragma once

#include <array>
#include <cstdint>

#include "mount.h"
#include "rpc_client.h"

using ReplyBuffer = std::array<uint8_t, net_limits::kRpcSmallReply>;

// MOUNT procedure 1 (MNT) or 3 (UMNT) of path over UDP; call.port in and
// out (0: the port mapper is asked). The client's result.
enum : uint16_t { MOUNT_MNT = 1, MOUNT_UMNT = 3 };
int mount_call(const sk::MNT_ENTRY& entry, uint16_t procedure, const char* path, RPC_CALL& call,
               ReplyBuffer& reply);

// NFS procedure 17 (STATFS) or 1 (GETATTR) of the root handle at the
// entry's NFS port over UDP or TCP. The client's result.
enum : uint16_t { NFS_GETATTR = 1, NFS_STATFS = 17 };
int nfs_call(const sk::MNT_ENTRY& entry, uint16_t procedure, bool tcp, RPC_CALL& call,
             ReplyBuffer& reply);

// The lock manager's UDP port from the server's port mapper, 0 when none.
uint16_t nlm_port(const sk::MNT_ENTRY& entry);

// Result records, read through a bounded cursor; false when short.
struct StatfsResult {
    uint32_t status = 0;
    uint32_t tsize = 0;
};
bool read_statfs(const RPC_CALL& call, StatfsResult& out);

struct AttrResult {
    uint32_t status = 0;
    uint32_t type = 0, mode = 0, nlink = 0, uid = 0, gid = 0, size = 0;
    uint32_t atime = 0, mtime = 0;
};
bool read_attributes(const RPC_CALL& call, AttrResult& out);

struct FhResult {
    uint32_t status = 0;
    uint8_t fh[sk::MNT_FH_SIZE] = {};
};
bool read_fhstatus(const RPC_CALL& call, FhResult& out);
