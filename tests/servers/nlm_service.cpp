// Network Lock Manager version 3: NULL and FREE_ALL, which only log what the
// client asked to free (this host keeps no locks).
#include "host_state.h"
#include "nlm3.h"

namespace testservers {

namespace {

constexpr char kProg[] = "nlm";

void* free_all(nlm3_notify& n, CallLine& line, ReplyArena&) {
  line.add("name", n.name ? n.name : "").add("state", static_cast<long long>(n.state));
  static char none;
  return &none;
}

void* null_proc(char&, CallLine&, ReplyArena&) {
  static char none;
  return &none;
}

}  // namespace

void nlm_dispatch(svc_req* rq, SVCXPRT* xp) {
  switch (rq->rq_proc) {
    case NLM3_NULL:
      serve_call<char>(rq, xp, kProg, 3, "NULL", (xdrproc_t)xdr_nothing, (xdrproc_t)xdr_nothing,
                       false, null_proc);
      return;
    case NLM3_FREE_ALL:
      serve_call<nlm3_notify>(rq, xp, kProg, 3, "FREE_ALL", (xdrproc_t)xdr_nlm3_notify,
                              (xdrproc_t)xdr_nothing, false, free_all);
      return;
    default:
      svcerr_noproc(xp);
  }
}

}  // namespace testservers
