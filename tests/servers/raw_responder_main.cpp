// rpc-raw-responder: answers ONC RPC calls on loopback with hand-made
// replies, to produce the faults that a library server never sends.
//
//   rpc-raw-responder [--mode MODE] [--first N] [--value N] [--low N] [--high N]
//                     [--result HEX] [--register PROG VERS] [--log FILE]
//                     [--no-udp] [--no-tcp]
//
// MODE (default ok, a SUCCESS reply carrying the --result bytes):
//   drop             no answer to the first N requests (N = --first, default 1)
//   stale-xid        a reply with the transaction id less one, then the right one
//   verifier-length  a null verifier whose body is --value bytes long
//   record-mark      TCP: --value as the reply's record mark word
//   prog-mismatch    PROG_MISMATCH with --low and --high (default 1 and 1)
//   denied-auth      MSG_DENIED AUTH_ERROR with auth_stat --value (default 1)
//   denied-rpc       MSG_DENIED RPC_MISMATCH with --low and --high
//   truncate         only the first --value bytes of the reply (default 8)
// Except for drop, the fault applies to the first --first requests, or to
// every request when --first is 0 (the default); later ones get ok.
//
// Prints "rpc-raw-responder ready pid=N udp=PORT tcp=PORT" once listening;
// with --register, PROG VERS is set with rpcbind for both ports and unset on
// SIGTERM/SIGINT. Logs one line per request (call_log.h):
//   PROG VERS PROC TRANSPORT xid=N action=ACTION
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <rpc/rpc.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "call_log.h"
#include "raw_reply.h"

namespace {

using testservers::Bytes;

volatile sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

struct Options {
  std::string mode = "ok";
  unsigned long first = 0;
  bool first_given = false;
  long value = -1;
  uint32_t low = 1, high = 1;
  Bytes result;
  uint32_t reg_program = 0, reg_version = 0;
  std::string log_path;
  bool udp = true, tcp = true;
};

Options g_opt;
unsigned long g_requests = 0;
std::FILE* g_log = nullptr;

constexpr size_t kMaxRecord = 1 << 20;  // a call larger than this is dropped with its connection

void log_call(const testservers::RawCall& c, const char* transport, const std::string& action) {
  if (!g_log) return;
  testservers::CallLine line(std::to_string(c.program), static_cast<int>(c.version),
                             std::to_string(c.procedure), transport);
  line.add("xid", static_cast<long long>(c.xid)).add("action", action);
  std::fprintf(g_log, "%s\n", line.text().c_str());
  std::fflush(g_log);
}

// The replies to one call, in order, and the action logged. An empty list
// drops the call.
std::vector<Bytes> replies_for(const testservers::RawCall& c, std::string& action) {
  ++g_requests;
  const std::string& m = g_opt.mode;
  unsigned long first = g_opt.first;
  if (m == "drop" && !g_opt.first_given) first = 1;
  bool fault = m == "drop" ? g_requests <= first : (first == 0 || g_requests <= first);
  Bytes ok = testservers::accepted_success(c.xid, 0, g_opt.result);
  if (!fault || m == "ok") { action = "ok"; return {ok}; }
  action = m;
  if (m == "drop") return {};
  if (m == "stale-xid") return {testservers::accepted_success(c.xid - 1, 0, g_opt.result), ok};
  if (m == "verifier-length")
    return {testservers::accepted_success(c.xid, static_cast<uint32_t>(std::max(g_opt.value, 0L)), g_opt.result)};
  if (m == "prog-mismatch") return {testservers::accepted_prog_mismatch(c.xid, g_opt.low, g_opt.high)};
  if (m == "denied-auth") return {testservers::denied_auth(c.xid, g_opt.value < 0 ? 1 : g_opt.value)};
  if (m == "denied-rpc") return {testservers::denied_rpc_mismatch(c.xid, g_opt.low, g_opt.high)};
  return {ok};  // record-mark and truncate change how ok is sent
}

bool fault_now(const char* mode) {
  return g_opt.mode == mode && (g_opt.first == 0 || g_requests <= g_opt.first);
}

void handle_udp(int fd) {
  uint8_t buf[65536];
  sockaddr_in from{};
  socklen_t len = sizeof from;
  ssize_t n = recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
  if (n <= 0) return;
  auto call = testservers::parse_raw_call(Bytes(buf, buf + n));
  if (!call) return;
  std::string action;
  auto replies = replies_for(*call, action);
  log_call(*call, "udp", action);
  for (auto& r : replies) {
    size_t count = r.size();
    if (fault_now("truncate")) count = std::min<size_t>(count, g_opt.value < 0 ? 8 : g_opt.value);
    sendto(fd, r.data(), count, 0, reinterpret_cast<sockaddr*>(&from), len);
  }
}

bool send_all(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t w = send(fd, p, n, MSG_NOSIGNAL);
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

struct Connection {
  Bytes in;      // bytes not yet parsed
  Bytes record;  // fragments of the record being assembled
};

// Handles every complete record in c; false when the connection must close.
bool serve_records(int fd, Connection& c) {
  for (;;) {
    if (c.in.size() < 4) return true;
    uint32_t mark = uint32_t(c.in[0]) << 24 | uint32_t(c.in[1]) << 16 | uint32_t(c.in[2]) << 8 | c.in[3];
    size_t length = mark & 0x7fffffff;
    if (length > kMaxRecord || c.record.size() + length > kMaxRecord) return false;
    if (c.in.size() < 4 + length) return true;
    c.record.insert(c.record.end(), c.in.begin() + 4, c.in.begin() + 4 + length);
    c.in.erase(c.in.begin(), c.in.begin() + 4 + length);
    if (!(mark & 0x80000000u)) continue;
    Bytes message;
    message.swap(c.record);
    auto call = testservers::parse_raw_call(message);
    if (!call) return false;
    std::string action;
    auto replies = replies_for(*call, action);
    log_call(*call, "tcp", action);
    for (auto& r : replies) {
      uint32_t out_mark = 0x80000000u | static_cast<uint32_t>(r.size());
      if (fault_now("record-mark")) out_mark = static_cast<uint32_t>(g_opt.value);
      uint8_t m[4] = {uint8_t(out_mark >> 24), uint8_t(out_mark >> 16), uint8_t(out_mark >> 8),
                      uint8_t(out_mark)};
      size_t count = r.size();
      bool cut = fault_now("truncate");
      if (cut) count = std::min<size_t>(count, g_opt.value < 0 ? 8 : g_opt.value);
      if (!send_all(fd, m, 4) || !send_all(fd, r.data(), count)) return false;
      if (cut) return false;  // the rest never comes
    }
  }
}

int open_socket(int type, unsigned& port) {
  int fd = socket(AF_INET, type, 0);
  if (fd < 0) return -1;
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in sin{};
  sin.sin_family = AF_INET;
  sin.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof sin;
  if (bind(fd, reinterpret_cast<sockaddr*>(&sin), sizeof sin) != 0 ||
      (type == SOCK_STREAM && listen(fd, 16) != 0) ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&sin), &len) != 0) {
    close(fd);
    return -1;
  }
  port = ntohs(sin.sin_port);
  return fd;
}

bool number(const char* s, unsigned long& out) {
  char* end = nullptr;
  out = std::strtoul(s, &end, 0);
  return *s && *end == '\0';
}

int usage(const std::string& why) {
  std::cerr << "rpc-raw-responder: " << why << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  static const char* kModes[] = {"ok", "drop", "stale-xid", "verifier-length", "record-mark",
                                 "prog-mismatch", "denied-auth", "denied-rpc", "truncate"};
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    unsigned long v = 0, v2 = 0;
    auto need = [&](int count) { return i + count < argc; };
    if (a == "--mode" && need(1)) {
      g_opt.mode = argv[++i];
      bool known = false;
      for (const char* m : kModes) known = known || g_opt.mode == m;
      if (!known) return usage("unknown mode " + g_opt.mode);
    } else if (a == "--first" && need(1) && number(argv[i + 1], v)) {
      g_opt.first = v; g_opt.first_given = true; ++i;
    } else if (a == "--value" && need(1) && number(argv[i + 1], v)) {
      g_opt.value = static_cast<long>(v & 0xFFFFFFFFul); ++i;
    } else if (a == "--low" && need(1) && number(argv[i + 1], v)) {
      g_opt.low = static_cast<uint32_t>(v); ++i;
    } else if (a == "--high" && need(1) && number(argv[i + 1], v)) {
      g_opt.high = static_cast<uint32_t>(v); ++i;
    } else if (a == "--result" && need(1) && testservers::parse_hex(argv[i + 1], g_opt.result)) {
      ++i;
    } else if (a == "--register" && need(2) && number(argv[i + 1], v) && number(argv[i + 2], v2)) {
      g_opt.reg_program = static_cast<uint32_t>(v); g_opt.reg_version = static_cast<uint32_t>(v2); i += 2;
    } else if (a == "--log" && need(1)) {
      g_opt.log_path = argv[++i];
    } else if (a == "--no-udp") {
      g_opt.udp = false;
    } else if (a == "--no-tcp") {
      g_opt.tcp = false;
    } else {
      return usage("bad argument " + a);
    }
  }
  const pid_t parent = getppid();
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) return 0;
  if (!g_opt.log_path.empty() && !(g_log = std::fopen(g_opt.log_path.c_str(), "a")))
    return usage("cannot open log " + g_opt.log_path);

  struct sigaction sa{};
  sa.sa_handler = on_signal;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);

  unsigned udp_port = 0, tcp_port = 0;
  int udp = g_opt.udp ? open_socket(SOCK_DGRAM, udp_port) : -1;
  int tcp = g_opt.tcp ? open_socket(SOCK_STREAM, tcp_port) : -1;
  if ((g_opt.udp && udp < 0) || (g_opt.tcp && tcp < 0)) return usage("cannot listen");
  if (g_opt.reg_program) {
    bool ok = true;
    if (udp >= 0) ok = pmap_set(g_opt.reg_program, g_opt.reg_version, IPPROTO_UDP, udp_port) && ok;
    if (tcp >= 0) ok = pmap_set(g_opt.reg_program, g_opt.reg_version, IPPROTO_TCP, tcp_port) && ok;
    if (!ok) {
      pmap_unset(g_opt.reg_program, g_opt.reg_version);
      std::cerr << "rpc-raw-responder: cannot register with rpcbind\n";
      return 3;
    }
  }
  std::cout << "rpc-raw-responder ready pid=" << getpid() << " udp=" << udp_port
            << " tcp=" << tcp_port << std::endl;

  std::map<int, Connection> connections;
  while (!g_stop) {
    std::vector<pollfd> fds;
    if (udp >= 0) fds.push_back({udp, POLLIN, 0});
    if (tcp >= 0) fds.push_back({tcp, POLLIN, 0});
    for (auto& [fd, c] : connections) fds.push_back({fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), 200) <= 0) continue;
    for (const auto& p : fds) {
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      if (p.fd == udp) {
        handle_udp(udp);
      } else if (p.fd == tcp) {
        int c = accept(tcp, nullptr, nullptr);
        if (c >= 0 && connections.size() < 64) connections[c];
        else if (c >= 0) close(c);
      } else {
        uint8_t buf[8192];
        ssize_t n = recv(p.fd, buf, sizeof buf, 0);
        Connection& c = connections[p.fd];
        bool keep = n > 0;
        if (keep) {
          c.in.insert(c.in.end(), buf, buf + n);
          keep = serve_records(p.fd, c);
        }
        if (!keep) {
          close(p.fd);
          connections.erase(p.fd);
        }
      }
    }
  }
  if (g_opt.reg_program) pmap_unset(g_opt.reg_program, g_opt.reg_version);
  for (auto& [fd, c] : connections) close(fd);
  if (g_log) std::fclose(g_log);
  return 0;
}
