// fake-nfshost --config FILE
//
// A test NFS host on loopback: pcnfsd 1 and 2, MOUNT 1, NFS 2 and NLM 3,
// each on its own UDP (and TCP) port, ephemeral unless the configuration's
// `port` line fixes it, registered with the running rpcbind. Prints one
// ready line on standard output once every registration is made:
//
//   fake-nfshost ready pid=N pcnfsd/udp=PORT pcnfsd/tcp=PORT mount/udp=PORT ...
//
// and removes its registrations on SIGTERM or SIGINT (or when its parent
// dies), each only while rpcbind still maps it to this host's port: a newer
// host of the same programs keeps its own. A UDP resend of the call just
// read is served and logged once. Exit status 0 after a clean stop,
// 2 for a bad configuration, 3 when a transport or registration fails.
#include <netconfig.h>
#include <netinet/in.h>
#include <poll.h>
#include <rpc/rpc.h>
#include <rpc/svc_dg.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "host_state.h"

namespace {

using testservers::host;
using testservers::xdr_nothing;

volatile sig_atomic_t g_stop = 0;

void on_signal(int) { g_stop = 1; }

struct Service {
  const char* name;
  rpcprog_t program;
  std::vector<rpcvers_t> versions;
  void (*dispatch)(svc_req*, SVCXPRT*);
  uint16_t port;  // 0: ephemeral
};

// The host serves one call at a time, so a UDP call read right after its
// original (same xid from the same caller, for the same procedure) is the
// client's resend of a call the host has answered already, or leaves
// unanswered on purpose. A loaded machine's slow reply brings such resends;
// like a server's duplicate request cache, the host serves and logs the
// call once, and the client takes the reply to the original.
struct LastCall {
  uint32_t xid = 0;
  rpcprog_t program = 0;
  rpcvers_t version = 0;
  rpcproc_t procedure = 0;
  std::string caller;
};

std::map<int, LastCall>& last_calls() {  // by the transport's descriptor
  static std::map<int, LastCall> calls;
  return calls;
}

bool is_resend(const svc_req* rq, SVCXPRT* xprt) {
  if (std::strcmp(testservers::transport_name(xprt), "udp") != 0) return false;
  const netbuf* from = svc_getrpccaller(xprt);
  LastCall now{*__rpcb_get_dg_xidp(xprt), rq->rq_prog, rq->rq_vers, rq->rq_proc,
               from ? std::string(static_cast<const char*>(from->buf), from->len) : std::string()};
  LastCall& last = last_calls()[xprt->xp_fd];
  const bool same = !now.caller.empty() && now.xid == last.xid && now.program == last.program &&
                    now.version == last.version && now.procedure == last.procedure && now.caller == last.caller;
  last = std::move(now);
  return same;
}

// The services' dispatchers, by program, behind the resend check.
std::map<rpcprog_t, void (*)(svc_req*, SVCXPRT*)>& dispatchers() {
  static std::map<rpcprog_t, void (*)(svc_req*, SVCXPRT*)> d;
  return d;
}

void dispatch_once(svc_req* rq, SVCXPRT* xprt) {
  if (is_resend(rq, xprt)) return;
  auto it = dispatchers().find(rq->rq_prog);
  if (it != dispatchers().end()) it->second(rq, xprt);
  else svcerr_noprog(xprt);
}

struct Registered {
  rpcprog_t program;
  rpcvers_t version;
  std::string netid;
  unsigned port;
};

// Whether something answers NULL of program/version over netid on loopback.
bool answers_null(rpcprog_t program, rpcvers_t version, const char* netid) {
  timeval wait{0, 300000};
  CLIENT* c = clnt_create_timed("127.0.0.1", program, version, netid, &wait);
  if (!c) return false;
  bool ok = clnt_call(c, 0, (xdrproc_t)xdr_nothing, nullptr, (xdrproc_t)xdr_nothing, nullptr, wait) ==
            RPC_SUCCESS;
  clnt_destroy(c);
  return ok;
}

// Registers one program version on a transport. A registration left by a
// server that died without removing it (nothing answers there) is removed;
// a live one is waited for, up to 10 seconds, since another test's host may
// be stopping.
bool register_version(SVCXPRT* xprt, const Service& s, rpcvers_t version, netconfig* nconf) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    dispatchers()[s.program] = s.dispatch;
    if (svc_reg(xprt, s.program, version, dispatch_once, nconf)) return true;
    if (!answers_null(s.program, version, nconf->nc_netid))
      rpcb_unset(s.program, version, nconf);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// A transport on loopback at port, or on an ephemeral one for port 0.
// Null on failure, with errno telling why a fixed port could not be had.
SVCXPRT* make_transport(netconfig* nconf, uint16_t port) {
  sockaddr_in sin{};
  sin.sin_family = AF_INET;
  sin.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sin.sin_port = htons(port);
  if (port == 0) {
    t_bind bind_to{};
    bind_to.addr.buf = &sin;
    bind_to.addr.len = bind_to.addr.maxlen = sizeof sin;
    bind_to.qlen = 16;
    return svc_tli_create(RPC_ANYFD, nconf, &bind_to, 0, 0);
  }
  // A fixed port is bound here so that a TCP port left in TIME_WAIT by an
  // earlier host on the same port can be taken again (SO_REUSEADDR; a port
  // another server listens on still fails).
  const bool stream = nconf->nc_semantics != NC_TPI_CLTS;
  int fd = socket(AF_INET, stream ? SOCK_STREAM : SOCK_DGRAM, 0);
  if (fd < 0) return nullptr;
  int one = 1;
  if ((stream && setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0) ||
      bind(fd, reinterpret_cast<sockaddr*>(&sin), sizeof sin) != 0 ||
      (stream && listen(fd, 16) != 0)) {
    int saved = errno;
    close(fd);
    errno = saved;
    return nullptr;
  }
  SVCXPRT* xprt = svc_tli_create(fd, nconf, nullptr, 0, 0);
  if (!xprt) close(fd);
  return xprt;
}

unsigned port_of(SVCXPRT* xprt) {
  sockaddr_in sin{};
  socklen_t len = sizeof sin;
  if (getsockname(xprt->xp_fd, reinterpret_cast<sockaddr*>(&sin), &len) != 0) return 0;
  return ntohs(sin.sin_port);
}

// The port rpcbind maps program/version/netid to on loopback, 0 for none.
unsigned mapped_port(const Registered& r, const netconfig* nconf) {
  sockaddr_in sin{};
  netbuf addr{sizeof sin, sizeof sin, &sin};
  if (!rpcb_getaddr(r.program, r.version, nconf, &addr, "127.0.0.1")) return 0;
  return sin.sin_family == AF_INET ? ntohs(sin.sin_port) : 0;
}

// Each registration goes only while it is still this host's: another host
// may have taken the programs over (it removes a registration nothing
// answers at), and its own must stay.
void unregister_all(const std::vector<Registered>& done) {
  for (const auto& r : done) {
    netconfig* nconf = getnetconfigent(r.netid.c_str());
    if (!nconf) continue;
    if (mapped_port(r, nconf) == r.port) rpcb_unset(r.program, r.version, nconf);
    freenetconfigent(nconf);
  }
}

int usage() {
  std::cerr << "usage: fake-nfshost --config FILE\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "--config") != 0) return usage();
  // A test that dies must not leave its host registered.
  const pid_t parent = getppid();
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) return 0;

  std::ifstream in(argv[2]);
  if (!in) {
    std::cerr << "fake-nfshost: cannot read " << argv[2] << "\n";
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  testservers::HostState& h = host();
  if (!testservers::parse_host_config(text.str(), h.config, error)) {
    std::cerr << "fake-nfshost: " << argv[2] << ": " << error << "\n";
    return 2;
  }
  for (const auto& e : h.config.exports) {
    struct stat st{};
    if (stat(e.local_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      std::cerr << "fake-nfshost: export " << e.path << ": " << e.local_dir
                << " is not a directory\n";
      return 2;
    }
  }
  for (const auto& j : h.config.jobs) {
    unsigned long id = std::strtoul(j.id.c_str(), nullptr, 10);
    if (id >= h.next_job_id) h.next_job_id = id + 1;
  }
  if (!h.config.log_path.empty()) {
    h.log = std::fopen(h.config.log_path.c_str(), "a");
    if (!h.log) {
      std::cerr << "fake-nfshost: cannot open log " << h.config.log_path << "\n";
      return 2;
    }
  }
  h.boot_cookie = std::random_device{}();

  struct sigaction sa{};
  sa.sa_handler = on_signal;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::vector<Service> services;
  if (h.config.serve_pcnfsd) {
    Service s{"pcnfsd", 150001, {}, testservers::pcnfsd_dispatch, h.config.pcnfsd_port};
    if (h.config.pcnfsd_v1) s.versions.push_back(1);
    if (h.config.pcnfsd_v2) s.versions.push_back(2);
    services.push_back(s);
  }
  if (h.config.serve_mount) services.push_back({"mount", 100005, {1}, testservers::mount_dispatch, h.config.mount_port});
  if (h.config.serve_nfs) services.push_back({"nfs", 100003, {2}, testservers::nfs_dispatch, h.config.nfs_port});
  if (h.config.serve_nlm) services.push_back({"nlm", 100021, {3}, testservers::nlm_dispatch, h.config.nlm_port});

  std::vector<const char*> netids = {"udp"};
  if (h.config.tcp) netids.push_back("tcp");

  std::vector<Registered> done;
  std::string ready = "fake-nfshost ready pid=" + std::to_string(getpid());
  for (const auto& s : services) {
    if (s.versions.empty()) continue;
    for (const char* netid : netids) {
      netconfig* nconf = getnetconfigent(netid);
      errno = 0;
      SVCXPRT* xprt = nconf ? make_transport(nconf, s.port) : nullptr;
      if (!xprt) {
        std::cerr << "fake-nfshost: cannot create " << netid << " transport for " << s.name;
        if (s.port) std::cerr << " at port " << s.port << ": " << std::strerror(errno);
        std::cerr << "\n";
        if (nconf) freenetconfigent(nconf);
        unregister_all(done);
        return 3;
      }
      for (rpcvers_t v : s.versions) {
        if (!register_version(xprt, s, v, nconf)) {
          std::cerr << "fake-nfshost: cannot register " << s.name << " " << v << " " << netid
                    << " with rpcbind\n";
          freenetconfigent(nconf);
          unregister_all(done);
          return 3;
        }
        done.push_back({s.program, v, netid, port_of(xprt)});
      }
      ready += std::string(" ") + s.name + "/" + netid + "=" + std::to_string(port_of(xprt));
      freenetconfigent(nconf);
    }
  }
  std::cout << ready << std::endl;

  while (!g_stop) {
    std::vector<pollfd> fds(svc_pollfd, svc_pollfd + svc_max_pollfd);
    int n = poll(fds.data(), fds.size(), 200);
    if (n > 0) svc_getreq_poll(fds.data(), n);
  }
  unregister_all(done);
  if (h.log) std::fclose(h.log);
  return 0;
}
