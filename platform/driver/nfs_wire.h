// The records the driver stand-in exchanges with NFS servers, written as
// XDR filters for libtirpc: NFS version 2 (RFC 1094 section 2), MOUNT
// version 1 MNT (RFC 1094 appendix A), the port mapper's GETPORT (RFC 1833
// 3.2) and pcnfsd's PR_START (versions 1 and 2, as the published pcnfsd
// protocol defines them). Every filter encodes and decodes; decoding checks
// every length against the protocol's limit before it copies, and the
// decoded records own their bytes (std::string, std::vector), so XDR_FREE
// has nothing to release.
#pragma once

#include <rpc/rpc.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace driver::nfs {

inline constexpr rpcprog_t PMAP_PROGRAM = 100000;
inline constexpr rpcvers_t PMAP_VERSION = 2;
inline constexpr rpcproc_t PMAP_GETPORT = 3;
inline constexpr uint16_t PMAP_PORT = 111;

inline constexpr rpcprog_t NFS_PROGRAM = 100003;
inline constexpr rpcvers_t NFS_VERSION = 2;
inline constexpr uint16_t NFS_DEFAULT_PORT = 2049;
inline constexpr rpcprog_t MOUNT_PROGRAM = 100005;
inline constexpr rpcvers_t MOUNT_VERSION = 1;
inline constexpr rpcproc_t MOUNT_MNT = 1;
inline constexpr rpcprog_t PCNFSD_PROGRAM = 150001;
inline constexpr rpcproc_t PCNFSD_PR_START = 3;  // both versions

enum Proc : rpcproc_t {
    GETATTR = 1,
    SETATTR = 2,
    LOOKUP = 4,
    READ = 6,
    WRITE = 8,
    CREATE = 9,
    REMOVE = 10,
    READDIR = 16,
    STATFS = 17,
};

inline constexpr size_t FH_SIZE = 32;
inline constexpr size_t MAXDATA = 8192;
inline constexpr size_t MAXNAMLEN = 255;
inline constexpr size_t MNTPATHLEN = 1024;
// No reply to a count of at most MAXDATA bytes can hold more entries: each
// takes at least 16 bytes.
inline constexpr size_t READDIR_MAX_ENTRIES = MAXDATA / 16;

// NFS statuses the stand-in tells apart.
inline constexpr uint32_t NFS_OK = 0;
inline constexpr uint32_t NFSERR_PERM = 1;
inline constexpr uint32_t NFSERR_NOENT = 2;
inline constexpr uint32_t NFSERR_IO = 5;
inline constexpr uint32_t NFSERR_ACCES = 13;
inline constexpr uint32_t NFSERR_EXIST = 17;
inline constexpr uint32_t NFSERR_NOTDIR = 20;
inline constexpr uint32_t NFSERR_ISDIR = 21;
inline constexpr uint32_t NFSERR_ROFS = 30;
inline constexpr uint32_t NFSERR_NAMETOOLONG = 63;
inline constexpr uint32_t NFSERR_STALE = 70;

enum FileType : uint32_t { NFNON = 0, NFREG = 1, NFDIR = 2, NFBLK = 3, NFCHR = 4, NFLNK = 5 };

inline constexpr uint32_t UNSET = 0xFFFFFFFFu;  // a sattr field left as it is

using FileHandle = std::array<uint8_t, FH_SIZE>;

struct Time {
    uint32_t seconds = 0;
    uint32_t useconds = 0;
};

struct Fattr {
    uint32_t type = NFNON;
    uint32_t mode = 0;
    uint32_t nlink = 0;
    uint32_t uid = 0;
    uint32_t gid = 0;
    uint32_t size = 0;
    uint32_t blocksize = 0;
    uint32_t rdev = 0;
    uint32_t blocks = 0;
    uint32_t fsid = 0;
    uint32_t fileid = 0;
    Time atime, mtime, ctime;
};

struct Sattr {
    uint32_t mode = UNSET;
    uint32_t uid = UNSET;
    uint32_t gid = UNSET;
    uint32_t size = UNSET;
    Time atime{UNSET, UNSET};
    Time mtime{UNSET, UNSET};
};

// Arguments.
struct SattrArgs {
    FileHandle file{};
    Sattr attributes;
};
struct DirOpArgs {
    FileHandle dir{};
    std::string name;
};
struct ReadArgs {
    FileHandle file{};
    uint32_t offset = 0;
    uint32_t count = 0;
};
struct WriteArgs {
    FileHandle file{};
    uint32_t offset = 0;
    const uint8_t* data = nullptr;  // at most MAXDATA bytes
    uint32_t length = 0;
};
struct CreateArgs {
    DirOpArgs where;
    Sattr attributes;
};
struct ReaddirArgs {
    FileHandle dir{};
    uint32_t cookie = 0;  // the opaque 4 bytes, read big-endian
    uint32_t count = 0;
};

// Results: status first; the rest only when it is NFS_OK.
struct AttrStat {
    uint32_t status = NFSERR_IO;
    Fattr attributes;
};
struct DirOpRes {
    uint32_t status = NFSERR_IO;
    FileHandle file{};
    Fattr attributes;
};
struct ReadRes {
    uint32_t status = NFSERR_IO;
    Fattr attributes;
    std::vector<uint8_t> data;
};
struct StatusRes {
    uint32_t status = NFSERR_IO;
};
struct DirEntry {
    uint32_t fileid = 0;
    std::string name;
    uint32_t cookie = 0;
};
struct ReaddirRes {
    uint32_t status = NFSERR_IO;
    std::vector<DirEntry> entries;
    bool eof = false;
};
struct StatfsRes {
    uint32_t status = NFSERR_IO;
    uint32_t tsize = 0, bsize = 0, blocks = 0, bfree = 0, bavail = 0;
};

// MOUNT MNT: the path in, the status and root handle out.
struct MountPath {
    std::string path;  // at most MNTPATHLEN
};
struct FhStatus {
    uint32_t status = 0xFFFFFFFFu;
    FileHandle fh{};
};

// Port mapper GETPORT.
struct PmapArgs {
    uint32_t prog = 0, vers = 0, prot = 0, port = 0;
};
struct PortRes {
    uint32_t port = 0;
};

// pcnfsd PR_START; version 1 sends neither copies nor comment.
struct PrStartArgs {
    int version = 2;
    std::string system, printer, user, file, options, comment;
    int32_t copies = 1;
};
struct PrStartRes {
    int version = 2;
    uint32_t status = 4;  // PS_RES_FAIL until answered
    std::string id, comment;
};

// The filters, each for both directions of its record.
bool_t xdr_fh(XDR* x, FileHandle* fh);
bool_t xdr_fattr(XDR* x, Fattr* a);
bool_t xdr_fh_arg(XDR* x, FileHandle* fh);
bool_t xdr_sattrargs(XDR* x, SattrArgs* a);
bool_t xdr_diropargs(XDR* x, DirOpArgs* a);
bool_t xdr_readargs(XDR* x, ReadArgs* a);
bool_t xdr_writeargs(XDR* x, WriteArgs* a);
bool_t xdr_createargs(XDR* x, CreateArgs* a);
bool_t xdr_readdirargs(XDR* x, ReaddirArgs* a);
bool_t xdr_attrstat(XDR* x, AttrStat* r);
bool_t xdr_diropres(XDR* x, DirOpRes* r);
bool_t xdr_readres(XDR* x, ReadRes* r);
bool_t xdr_statusres(XDR* x, StatusRes* r);
bool_t xdr_readdirres(XDR* x, ReaddirRes* r);
bool_t xdr_statfsres(XDR* x, StatfsRes* r);
bool_t xdr_mountpath(XDR* x, MountPath* a);
bool_t xdr_fhstatus(XDR* x, FhStatus* r);
bool_t xdr_pmapargs(XDR* x, PmapArgs* a);
bool_t xdr_portres(XDR* x, PortRes* r);
bool_t xdr_prstartargs(XDR* x, PrStartArgs* a);
bool_t xdr_prstartres(XDR* x, PrStartRes* r);

// libtirpc takes filters of one shape.
template <class T>
xdrproc_t filter(bool_t (*f)(XDR*, T*)) {
    return reinterpret_cast<xdrproc_t>(f);
}

}  // namespace driver::nfs
