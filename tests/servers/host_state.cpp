/*
 * Holds the one shared host state and the two steps around a call: begin_call starts a log line
 * with the caller's credential, and finish_call writes it and then waits.
 */
#include "host_state.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace testservers {

HostState& host() {
  static HostState state;
  return state;
}

const char* transport_name(SVCXPRT* xprt) {
  int type = 0;
  socklen_t len = sizeof type;
  // If the query fails, the answer is udp.
  if (getsockopt(xprt->xp_fd, SOL_SOCKET, SO_TYPE, &type, &len) == 0 && type == SOCK_STREAM)
    return "tcp";
  return "udp";
}

CallLine begin_call(const char* program, int version, const char* procedure,
                    svc_req* request, SVCXPRT* xprt) {
  CallLine line(program, version, procedure, transport_name(xprt));
  // The type behind rq_clntcred depends on the credential's flavor, so the cast below is valid
  // only after this test.
  if (request->rq_cred.oa_flavor == AUTH_UNIX && request->rq_clntcred != nullptr) {
    const auto* cred = reinterpret_cast<const authunix_parms*>(request->rq_clntcred);
    std::string gids;
    for (u_int i = 0; i < cred->aup_len; ++i)
      gids += (i ? "," : "") + std::to_string(cred->aup_gids[i]);
    line.add("auth", "unix")
        .add("cred_machine", cred->aup_machname ? cred->aup_machname : "")
        .add("cred_uid", static_cast<long long>(cred->aup_uid))
        .add("cred_gid", static_cast<long long>(cred->aup_gid))
        .add("cred_gids", gids);
  } else if (request->rq_cred.oa_flavor == AUTH_NONE) {
    line.add("auth", "none");
  } else {
    line.add("auth", static_cast<long long>(request->rq_cred.oa_flavor));
  }
  return line;
}

void finish_call(const CallLine& line, const char* program, int version,
                 const char* procedure) {
  HostState& h = host();
  if (h.log) {
    std::fprintf(h.log, "%s\n", line.text().c_str());
    // Flushed before the wait, so the line can already be read in the log while serve_call still
    // holds back the reply.
    std::fflush(h.log);
  }
  long ms = h.config.delay_for(program, version, procedure);
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace testservers
