// The running fake NFS host: its configuration, the state its procedures
// change (print queues, file-handle cookie) and the call log. One instance
// per process; the server is single-threaded, so no locking.
#pragma once

#include <rpc/rpc.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "call_log.h"
#include "host_config.h"

namespace testservers {

// A file or directory below an export that NFS has given a handle for.
struct HostNode {
  uint32_t export_index = 0;
  std::string rel;  // path below the export's directory, '/' separated
};

struct HostState {
  HostConfig config;
  std::FILE* log = nullptr;
  uint32_t boot_cookie = 0;     // in every file handle; differs between runs
  unsigned long next_job_id = 1;
  // Handles given out, by node number (0 stands for every export's root and
  // is never used here); a handle naming a node not in this list is stale.
  std::vector<HostNode> nodes{HostNode{}};
};

HostState& host();

// The XDR filter of an empty argument or result (xdr_void has no prototype
// that casts cleanly to xdrproc_t).
inline bool_t xdr_nothing(XDR*, void*) { return TRUE; }

// Keeps the strings that a reply points into until the reply is sent.
class ReplyArena {
 public:
  char* keep(const std::string& s) {
    strings_.push_back(s);
    return strings_.back().data();
  }
  // A value-initialised (all zero) record that lives as long as the arena.
  template <class T>
  T* make() {
    auto block = std::make_shared<T>();
    blocks_.push_back(block);
    return block.get();
  }

 private:
  std::deque<std::string> strings_;
  std::vector<std::shared_ptr<void>> blocks_;
};

// "udp" or "tcp", from the transport's socket.
const char* transport_name(SVCXPRT* xprt);

// A log line for a call, with the call's credential already added:
// auth=none, or auth=unix cred_machine= cred_uid= cred_gid= cred_gids=.
CallLine begin_call(const char* program, int version, const char* procedure,
                    svc_req* request, SVCXPRT* xprt);

// Writes the line and waits the configured delay for the procedure.
void finish_call(const CallLine& line, const char* program, int version,
                 const char* procedure);

// Decodes args, runs handle(args, line), logs, waits, replies unless silent,
// and frees the arguments. A request whose arguments do not decode is logged
// with garbage=yes and answered GARBAGE_ARGS (what did decode is freed). A
// procedure the configuration refuses is logged with refused=yes and
// answered PROC_UNAVAIL.
template <class Args, class Handler>
void serve_call(svc_req* rq, SVCXPRT* xp, const char* program, int version,
                const char* procedure, xdrproc_t xargs, xdrproc_t xres, bool silent,
                Handler handle) {
  Args args{};
  CallLine line = begin_call(program, version, procedure, rq, xp);
  if (host().config.refuses(program, version, procedure)) {
    line.add("refused", "yes");
    finish_call(line, program, version, procedure);
    svcerr_noproc(xp);
    return;
  }
  if (!svc_getargs(xp, xargs, reinterpret_cast<char*>(&args))) {
    // What decoded before the fault (the first strings) is released too.
    svc_freeargs(xp, xargs, reinterpret_cast<char*>(&args));
    line.add("garbage", "yes");
    finish_call(line, program, version, procedure);
    svcerr_decode(xp);
    return;
  }
  ReplyArena arena;
  void* result = handle(args, line, arena);
  finish_call(line, program, version, procedure);
  if (!silent) svc_sendreply(xp, xres, reinterpret_cast<char*>(result));
  svc_freeargs(xp, xargs, reinterpret_cast<char*>(&args));
}

void pcnfsd_dispatch(svc_req* rq, SVCXPRT* xp);
void mount_dispatch(svc_req* rq, SVCXPRT* xp);
void nfs_dispatch(svc_req* rq, SVCXPRT* xp);
void nlm_dispatch(svc_req* rq, SVCXPRT* xp);

}  // namespace testservers
