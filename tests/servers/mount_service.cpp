// MOUNT version 1 (RFC 1094 appendix A): NULL, MNT, UMNT and EXPORT of the
// configured exports.
#include <sys/stat.h>

#include "file_handle.h"
#include "host_state.h"
#include "mount1.h"

namespace testservers {

namespace {

constexpr char kProg[] = "mount";

// Answers with the handle of the export whose path equals the requested one exactly; "/data/" does
// not match an export "/data".
void* mnt(mnt1_dirpath& path, CallLine& line, ReplyArena& arena) {
  std::string p = path ? path : "";
  line.add("path", p);
  auto* r = arena.make<mnt1_fhstatus>();
  r->fhs_status = 2;  // ENOENT: not exported
  const auto& exports = host().config.exports;
  for (size_t i = 0; i < exports.size(); ++i) {
    if (exports[i].path != p) continue;
    struct stat st{};
    // An export whose local directory can't be read by stat keeps the "not exported" status.
    if (stat(exports[i].local_dir.c_str(), &st) != 0) break;
    r->fhs_status = S_ISDIR(st.st_mode) ? 0 : 20;  // ENOTDIR
    make_file_handle(host().boot_cookie, static_cast<uint32_t>(i), st.st_ino,
                     reinterpret_cast<unsigned char*>(r->mnt1_fhstatus_u.fhs_fhandle));
    break;
  }
  // The configuration sees the computed status and has the last word; its answer is what is both
  // logged and sent.
  r->fhs_status = static_cast<u_int>(host().config.status_for(kProg, 1, "MNT", r->fhs_status));
  line.add("status", r->fhs_status);
  return r;
}

void* umnt(mnt1_dirpath& path, CallLine& line, ReplyArena&) {
  line.add("path", path ? path : "");
  // The reply has no content, but the pointer must stay good after the return, which a static
  // gives.
  static char none;
  return &none;
}

// Builds linked lists in the order of the configuration. `tail` points at the link to fill next:
// first the head itself, then the ex_next of the node just added, so the first node needs no
// special case. The groups of each export are chained the same way.
void* export_list(char&, CallLine&, ReplyArena& arena) {
  auto* head = arena.make<mnt1_exports>();
  mnt1_exports* tail = head;
  for (const auto& e : host().config.exports) {
    auto* node = arena.make<mnt1_exportnode>();
    node->ex_dir = arena.keep(e.path);
    mnt1_groups* gtail = &node->ex_groups;
    for (const auto& g : e.groups) {
      auto* gn = arena.make<mnt1_groupnode>();
      gn->gr_name = arena.keep(g);
      *gtail = gn;
      gtail = &gn->gr_next;
    }
    *tail = node;
    tail = &node->ex_next;
  }
  return head;
}

void* null_proc(char&, CallLine&, ReplyArena&) {
  static char none;
  return &none;
}

}  // namespace

// Ties each procedure number to its handler and to the XDR routines for its argument and result;
// other numbers are answered with "no such procedure".
void mount_dispatch(svc_req* rq, SVCXPRT* xp) {
  switch (rq->rq_proc) {
    case MOUNTPROC_NULL:
      serve_call<char>(rq, xp, kProg, 1, "NULL", (xdrproc_t)xdr_nothing, (xdrproc_t)xdr_nothing,
                       false, null_proc);
      return;
    case MOUNTPROC_MNT:
      serve_call<mnt1_dirpath>(rq, xp, kProg, 1, "MNT", (xdrproc_t)xdr_mnt1_dirpath,
                               (xdrproc_t)xdr_mnt1_fhstatus, false, mnt);
      return;
    case MOUNTPROC_UMNT:
      serve_call<mnt1_dirpath>(rq, xp, kProg, 1, "UMNT", (xdrproc_t)xdr_mnt1_dirpath,
                               (xdrproc_t)xdr_nothing, false, umnt);
      return;
    case MOUNTPROC_EXPORT:
      serve_call<char>(rq, xp, kProg, 1, "EXPORT", (xdrproc_t)xdr_nothing,
                       (xdrproc_t)xdr_mnt1_exports, false, export_list);
      return;
    default:
      svcerr_noproc(xp);
  }
}

}  // namespace testservers
