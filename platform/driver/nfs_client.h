// The NFS version 2 procedures the driver stand-in calls, on one server
// target (address, NFS port, transport, credential, time-out). Each returns
// the call's outcome: rpc is RPC_SUCCESS when the server answered, and then
// the result's status field is the NFS status.
#pragma once

#include "nfs_rpc.h"
#include "nfs_wire.h"

#include <string>

namespace driver::nfs {

class NfsClient {
public:
    explicit NfsClient(RpcTarget target) : t_(std::move(target)) {}

    clnt_stat getattr(const FileHandle& fh, AttrStat& r) const;
    clnt_stat setattr(const SattrArgs& a, AttrStat& r) const;
    clnt_stat lookup(const FileHandle& dir, const std::string& name, DirOpRes& r) const;
    clnt_stat read(const ReadArgs& a, ReadRes& r) const;
    clnt_stat write(const WriteArgs& a, AttrStat& r) const;
    clnt_stat create(const CreateArgs& a, DirOpRes& r) const;
    clnt_stat remove(const FileHandle& dir, const std::string& name, StatusRes& r) const;
    clnt_stat readdir(const ReaddirArgs& a, ReaddirRes& r) const;
    clnt_stat statfs(const FileHandle& fh, StatfsRes& r) const;

    const RpcTarget& target() const { return t_; }

private:
    template <class A, class R>
    clnt_stat call(Proc p, bool_t (*xa)(XDR*, A*), const A& a, bool_t (*xr)(XDR*, R*), R& r) const {
        return rpc_call(t_, NFS_PROGRAM, NFS_VERSION, p, filter(xa), &a, filter(xr), &r);
    }
    RpcTarget t_;
};

// MOUNT MNT of a path at the server's mount daemon (target.port).
clnt_stat mount_mnt(const RpcTarget& target, const std::string& path, FhStatus& r);

// pcnfsd PR_START at target.port (version as a.version); AUTH_NONE.
clnt_stat pcnfsd_pr_start(const RpcTarget& target, const PrStartArgs& a, PrStartRes& r);

}  // namespace driver::nfs
