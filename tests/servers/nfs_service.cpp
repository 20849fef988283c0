// NFS version 2 (RFC 1094): NULL, and GETATTR and STATFS of the exported
// roots, with the values that stat and statvfs give for their directories.
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>

#include "file_handle.h"
#include "host_state.h"
#include "nfs2.h"

namespace testservers {

namespace {

constexpr char kProg[] = "nfs";

// The local directory of a handle, or nullptr when the handle is stale.
const HostExport* export_of(const nfs2_fh& fh) {
  uint32_t index = 0;
  if (!read_file_handle(reinterpret_cast<const unsigned char*>(fh.data), host().boot_cookie, index))
    return nullptr;
  const auto& exports = host().config.exports;
  return index < exports.size() ? &exports[index] : nullptr;
}

std::string hex(const nfs2_fh& fh) {
  static const char kHex[] = "0123456789abcdef";
  std::string s;
  for (unsigned i = 0; i < NFS_FHSIZE; ++i) {
    unsigned char c = static_cast<unsigned char>(fh.data[i]);
    s += kHex[c >> 4];
    s += kHex[c & 15];
  }
  return s;
}

nfs2_ftype type_of(mode_t mode) {
  if (S_ISREG(mode)) return NFREG;
  if (S_ISDIR(mode)) return NFDIR;
  if (S_ISBLK(mode)) return NFBLK;
  if (S_ISCHR(mode)) return NFCHR;
  if (S_ISLNK(mode)) return NFLNK;
  return NFNON;
}

void* getattr(nfs2_fh& fh, CallLine& line, ReplyArena& arena) {
  line.add("fh", hex(fh));
  auto* r = arena.make<nfs2_attrstat>();
  const HostExport* e = export_of(fh);
  struct stat st{};
  if (!e) {
    r->status = NFSERR_STALE;
  } else if (stat(e->local_dir.c_str(), &st) != 0) {
    r->status = NFSERR_IO;
  } else {
    r->status = NFS_OK;
    nfs2_fattr& a = r->nfs2_attrstat_u.attributes;
    a.type = type_of(st.st_mode);
    a.mode = st.st_mode;
    a.nlink = static_cast<u_int>(st.st_nlink);
    a.uid = st.st_uid;
    a.gid = st.st_gid;
    a.size = static_cast<u_int>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
    a.blocksize = static_cast<u_int>(st.st_blksize);
    a.rdev = static_cast<u_int>(st.st_rdev);
    a.blocks = static_cast<u_int>(st.st_blocks * 512 / std::max<blksize_t>(st.st_blksize, 1));
    a.fsid = static_cast<u_int>(st.st_dev);
    a.fileid = static_cast<u_int>(st.st_ino);
    a.atime = {static_cast<u_int>(st.st_atim.tv_sec), static_cast<u_int>(st.st_atim.tv_nsec / 1000)};
    a.mtime = {static_cast<u_int>(st.st_mtim.tv_sec), static_cast<u_int>(st.st_mtim.tv_nsec / 1000)};
    a.ctime = {static_cast<u_int>(st.st_ctim.tv_sec), static_cast<u_int>(st.st_ctim.tv_nsec / 1000)};
  }
  r->status = static_cast<nfs2_stat>(host().config.status_for(kProg, 2, "GETATTR", r->status));
  line.add("status", r->status);
  return r;
}

void* statfs(nfs2_fh& fh, CallLine& line, ReplyArena& arena) {
  line.add("fh", hex(fh));
  auto* r = arena.make<nfs2_statfsres>();
  const HostExport* e = export_of(fh);
  struct statvfs vfs{};
  if (!e) {
    r->status = NFSERR_STALE;
  } else if (statvfs(e->local_dir.c_str(), &vfs) != 0) {
    r->status = NFSERR_IO;
  } else {
    r->status = NFS_OK;
    // Counts are 32-bit on the wire: grow the block size until they fit.
    unsigned long long bsize = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    unsigned long long blocks = vfs.f_blocks, bfree = vfs.f_bfree, bavail = vfs.f_bavail;
    while (blocks > 0xFFFFFFFFull && bsize < 0x80000000ull) {
      bsize *= 2;
      blocks /= 2;
      bfree /= 2;
      bavail /= 2;
    }
    nfs2_statfsok& s = r->nfs2_statfsres_u.info;
    s.tsize = host().config.tsize;
    s.bsize = static_cast<u_int>(bsize);
    s.blocks = static_cast<u_int>(std::min(blocks, 0xFFFFFFFFull));
    s.bfree = static_cast<u_int>(std::min(bfree, 0xFFFFFFFFull));
    s.bavail = static_cast<u_int>(std::min(bavail, 0xFFFFFFFFull));
  }
  r->status = static_cast<nfs2_stat>(host().config.status_for(kProg, 2, "STATFS", r->status));
  line.add("status", r->status);
  return r;
}

void* null_proc(char&, CallLine&, ReplyArena&) {
  static char none;
  return &none;
}

}  // namespace

void nfs_dispatch(svc_req* rq, SVCXPRT* xp) {
  switch (rq->rq_proc) {
    case NFSPROC_NULL:
      serve_call<char>(rq, xp, kProg, 2, "NULL", (xdrproc_t)xdr_nothing, (xdrproc_t)xdr_nothing,
                       false, null_proc);
      return;
    case NFSPROC_GETATTR:
      serve_call<nfs2_fh>(rq, xp, kProg, 2, "GETATTR", (xdrproc_t)xdr_nfs2_fh,
                          (xdrproc_t)xdr_nfs2_attrstat, false, getattr);
      return;
    case NFSPROC_STATFS:
      serve_call<nfs2_fh>(rq, xp, kProg, 2, "STATFS", (xdrproc_t)xdr_nfs2_fh,
                          (xdrproc_t)xdr_nfs2_statfsres, false, statfs);
      return;
    default:
      svcerr_noproc(xp);
  }
}

}  // namespace testservers
