// Request 3 of a Windows disk connection mounts as the Windows driver does:
// the server's port mapper for MOUNT and NFS, MOUNT MNT of the path with the
// new entry's credential, then STATFS and GETATTR of the root. The entry
// then holds the root handle and the sizes as the DOS mount tool fills them.
#include "driver_core.h"

#include "driver_status.h"
#include "nfs_client.h"

#include <algorithm>
#include <chrono>

namespace driver {

namespace {

// MOUNT statuses are Unix error numbers (RFC 1094 appendix A).
constexpr uint32_t MNT_EPERM = 1, MNT_EACCES = 13;

uint16_t connect_status(clnt_stat rpc) {
    return rpc == RPC_AUTHERROR ? ST_ACCESS_DENIED : ST_BAD_NET_PATH;
}

}  // namespace

uint16_t nfs_mount(const WinMount& ask, WinMountResult& out) {
    nfs::RpcTarget t;
    t.addr = ask.addr;
    t.cred = ask.cred;
    t.timeout_ms = ask.timeout_ms;
    clnt_stat rpc = RPC_SUCCESS;
    out.mount_port = nfs::pmap_getport(t, nfs::MOUNT_PROGRAM, nfs::MOUNT_VERSION, false, &rpc);
    if (out.mount_port == 0) return rpc == RPC_SUCCESS ? ST_BAD_NET_NAME : ST_BAD_NET_PATH;
    out.nfs_port = nfs::pmap_getport(t, nfs::NFS_PROGRAM, nfs::NFS_VERSION, false, &rpc);
    if (out.nfs_port == 0) out.nfs_port = nfs::NFS_DEFAULT_PORT;  // not registered: the well-known port

    t.port = out.mount_port;
    nfs::FhStatus fhs;
    rpc = nfs::mount_mnt(t, ask.path, fhs);
    if (rpc != RPC_SUCCESS) return connect_status(rpc);
    if (fhs.status == MNT_EPERM || fhs.status == MNT_EACCES) return ST_ACCESS_DENIED;
    if (fhs.status != 0) return ST_BAD_NET_NAME;  // not exported, not a directory
    out.root = fhs.fh;

    t.port = out.nfs_port;
    const nfs::NfsClient nfs(t);
    nfs::StatfsRes fs;
    const auto before = std::chrono::steady_clock::now();
    rpc = nfs.statfs(out.root, fs);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before).count();
    if (rpc != RPC_SUCCESS) return connect_status(rpc);
    if (fs.status != nfs::NFS_OK) return ST_BAD_NET_NAME;
    out.tsize = fs.tsize;
    out.rtt_twentieths = static_cast<uint16_t>(std::max<long long>(1, ms * 20 / 1000));
    nfs::AttrStat a;
    rpc = nfs.getattr(out.root, a);
    if (rpc != RPC_SUCCESS) return connect_status(rpc);
    if (a.status != nfs::NFS_OK || a.attributes.type != nfs::NFDIR) return ST_BAD_NET_NAME;
    out.root_attr = a.attributes;
    return sk::SK_OK;
}

}  // namespace driver
