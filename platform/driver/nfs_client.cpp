/*
 * Pairs an NFS, MOUNT or pcnfsd procedure with the filter that encodes its arguments and the one
 * that decodes its reply, and passes both to rpc_call. The methods share nothing but the target,
 * so the port in it must already be that of the daemon meant. When a reply breaks off or exceeds a
 * limit, decoding stops midway and r may be left partly filled.
 */
#include "nfs_client.h"

namespace driver::nfs {

clnt_stat NfsClient::getattr(const FileHandle& fh, AttrStat& r) const { return call(GETATTR, xdr_fh_arg, fh, xdr_attrstat, r); }
clnt_stat NfsClient::setattr(const SattrArgs& a, AttrStat& r) const { return call(SETATTR, xdr_sattrargs, a, xdr_attrstat, r); }
clnt_stat NfsClient::lookup(const FileHandle& dir, const std::string& name, DirOpRes& r) const {
    const DirOpArgs a{dir, name};
    return call(LOOKUP, xdr_diropargs, a, xdr_diropres, r);
}
clnt_stat NfsClient::read(const ReadArgs& a, ReadRes& r) const { return call(READ, xdr_readargs, a, xdr_readres, r); }
clnt_stat NfsClient::write(const WriteArgs& a, AttrStat& r) const { return call(WRITE, xdr_writeargs, a, xdr_attrstat, r); }
clnt_stat NfsClient::create(const CreateArgs& a, DirOpRes& r) const { return call(CREATE, xdr_createargs, a, xdr_diropres, r); }
clnt_stat NfsClient::remove(const FileHandle& dir, const std::string& name, StatusRes& r) const {
    const DirOpArgs a{dir, name};
    return call(REMOVE, xdr_diropargs, a, xdr_statusres, r);
}
clnt_stat NfsClient::readdir(const ReaddirArgs& a, ReaddirRes& r) const { return call(READDIR, xdr_readdirargs, a, xdr_readdirres, r); }
clnt_stat NfsClient::statfs(const FileHandle& fh, StatfsRes& r) const { return call(STATFS, xdr_fh_arg, fh, xdr_statfsres, r); }

clnt_stat mount_mnt(const RpcTarget& target, const std::string& path, FhStatus& r) {
    const MountPath a{path};
    return rpc_call(target, MOUNT_PROGRAM, MOUNT_VERSION, MOUNT_MNT, filter(xdr_mountpath), &a, filter(xdr_fhstatus), &r);
}

clnt_stat pcnfsd_pr_start(const RpcTarget& target, const PrStartArgs& a, PrStartRes& r) {
    RpcTarget t = target;
    // Without credential bytes rpc_call leaves libtirpc's default null credential in place; the
    // caller's target keeps its own.
    t.cred.clear();
    // The reply does not carry its version, so xdr_prstartres reads it from here to know whether
    // strings follow the status.
    r.version = a.version;
    return rpc_call(t, PCNFSD_PROGRAM, static_cast<rpcvers_t>(a.version), PCNFSD_PR_START, filter(xdr_prstartargs), &a,
                    filter(xdr_prstartres), &r);
}

}  // namespace driver::nfs
