// Test support for line-peer (the build's bin folder), a line-oriented TCP
// peer on loopback whose behaviour its options script:
//
//   --greeting TEXT     sent with CR LF as soon as a connection is taken
//   --stall-ms MS       says nothing for MS first (a peer that stalls)
//   --echo              sends every line it receives back
//   --pieces N          sends everything in pieces of N bytes, --gap-ms MS
//                       apart (default 2), so that lines arrive in odd pieces
//   --close-after N     after the N-th line received sends --last TEXT (with
//                       CR LF, --last-delay-ms MS later) and closes
//   --hold-reads        reads nothing until it gets SIGUSR1 (release_reads),
//                       so that the client's writes fill the socket
//   --rcvbuf BYTES      the receive buffer of its sockets (a small window
//                       fills sooner)
//
// It prints "line-peer ready pid=N port=P" once it listens on 127.0.0.1,
// and for each connection that ends
//   "line-peer closed connection=K received=BYTES lines=L fnv=HEX"
// with the FNV-1a 64-bit hash of every byte it received, in order.
//
//   testservers::LinePeer peer;
//   ASSERT_TRUE(peer.start({"--greeting", "200 hello", "--echo"})) << peer.error();
//   ... connect to 127.0.0.1:peer.port() ...
//   testservers::LinePeerReport r;
//   ASSERT_TRUE(peer.next_report(r));
//   EXPECT_EQ(r.fnv, testservers::fnv1a64_hex(sent));
#pragma once

#include "child_process.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace testservers {

std::string line_peer_path();

// The FNV-1a 64-bit hash, to be fed piece by piece.
struct Fnv1a64 {
  std::uint64_t value = 0xcbf29ce484222325ull;
  void add(std::string_view bytes) {
    for (unsigned char c : bytes) {
      value ^= c;
      value *= 0x100000001b3ull;
    }
  }
  std::string hex() const {
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(value));
    return out;
  }
};

inline std::string fnv1a64_hex(std::string_view bytes) {
  Fnv1a64 h;
  h.add(bytes);
  return h.hex();
}

struct LinePeerReport {
  unsigned connection = 0;
  std::uint64_t received = 0;
  std::uint64_t lines = 0;
  std::string fnv;
};

class LinePeer {
 public:
  LinePeer() = default;
  ~LinePeer() { stop(); }
  LinePeer(const LinePeer&) = delete;
  LinePeer& operator=(const LinePeer&) = delete;

  // Starts the peer with `options` and waits for its ready line.
  [[nodiscard]] bool start(const std::vector<std::string>& options, int timeout_ms = 10000);
  std::uint16_t port() const { return port_; }
  pid_t pid() const { return child_.pid(); }
  // Lets a --hold-reads peer read.
  bool release_reads();
  // The report of the next connection that ended, waiting at most timeout_ms.
  [[nodiscard]] bool next_report(LinePeerReport& out, int timeout_ms = 10000);
  void stop() { child_.stop(); }
  const std::string& error() const { return error_; }

 private:
  ChildProcess child_;
  std::uint16_t port_ = 0;
  std::string error_;
};

}  // namespace testservers
