// line-peer: a line-oriented TCP peer on loopback for the tests of the
// suite's line clients; what it does is scripted by its options
// (line_peer.h). Each connection is served on a thread of its own.
#include "line_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Filled by parse() before the first thread starts and only read after that, so the serving
// threads use it without a lock.
struct Script {
  std::string greeting;
  bool has_greeting = false;
  int stall_ms = 0;
  bool echo = false;
  size_t pieces = 0;  // 0: all at once
  int gap_ms = 2;
  unsigned long close_after = 0;
  std::string last;
  bool has_last = false;
  int last_delay_ms = 0;
  bool hold_reads = false;
  int rcvbuf = 0;
  unsigned port = 0;
};

Script g_script;
// Never set back: one SIGUSR1 releases the connections that wait now and those that come later.
std::atomic<bool> g_released{false};
std::mutex g_out;

void on_release(int) { g_released = true; }

void pause_ms(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The lock keeps lines from different threads whole. The flush is needed because stdout into a
// pipe is block-buffered, and the test would wait for a line that still sits here.
void say(const std::string& line) {
  std::lock_guard lock(g_out);
  std::printf("line-peer %s\n", line.c_str());
  std::fflush(stdout);
}

// Sends all of `text`, in the script's pieces; false when the client went.
bool send_text(int fd, const std::string& text) {
  // With pieces of 3, "hello\r\n" (7 bytes) goes out as 3, 3 and 1 bytes with two gaps between;
  // there is none after the last piece.
  size_t step = g_script.pieces ? g_script.pieces : text.size();
  for (size_t at = 0; at < text.size();) {
    size_t n = std::min(step, text.size() - at);
    // send may take fewer than n bytes, so the position moves by what it really took.
    ssize_t sent = ::send(fd, text.data() + at, n, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    at += static_cast<size_t>(sent);
    if (g_script.pieces && at < text.size()) pause_ms(g_script.gap_ms);
  }
  return true;
}

// Ends a connection so that the client reads everything sent before its
// end of file: the peer's own side first, then whatever still comes in.
void close_gracefully(int fd) {
  ::shutdown(fd, SHUT_WR);
  // Limits each wait of the drain below to two seconds, so a client that keeps its side open in
  // silence can't hold the thread. Draining matters because closing a socket with unread input
  // resets the connection, which can cost the client data it has not read yet.
  timeval t{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
  char drain[4096];
  while (::recv(fd, drain, sizeof drain, 0) > 0) {
  }
  ::close(fd);
}

void serve(int fd, unsigned id) {
  testservers::Fnv1a64 hash;
  unsigned long long received = 0, lines = 0;
  bool open = true;
  // The order is stall, greeting, hold: a peer that holds its reads has still greeted its client.
  pause_ms(g_script.stall_ms);
  if (g_script.has_greeting) open = send_text(fd, g_script.greeting + "\r\n");
  while (open && g_script.hold_reads && !g_released) pause_ms(5);
  std::string line;
  char buf[65536];
  while (open) {
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    // Bytes are counted and hashed before lines are cut, so a last part without LF shows in
    // received but not in lines.
    hash.add(std::string_view(buf, static_cast<size_t>(n)));
    received += static_cast<unsigned long long>(n);
    // `line` outlives a single recv: "ab" followed by "c\n" makes the one line "abc\n", echoed
    // with its line end.
    for (ssize_t i = 0; i < n && open; ++i) {
      line += buf[i];
      if (buf[i] != '\n') continue;
      ++lines;
      if (g_script.echo) open = send_text(fd, line);
      line.clear();
      // 0 means no limit. The echo of the N-th line has already gone out by now, and input behind
      // that line in the buffer is no longer split.
      if (g_script.close_after && lines == g_script.close_after) {
        pause_ms(g_script.last_delay_ms);
        if (g_script.has_last) send_text(fd, g_script.last + "\r\n");
        open = false;
      }
    }
  }
  close_gracefully(fd);
  // Said after the close, so a test that has this report knows the peer is done with the
  // connection.
  say("closed connection=" + std::to_string(id) + " received=" + std::to_string(received) +
      " lines=" + std::to_string(lines) + " fnv=" + hash.hex());
}

[[noreturn]] void usage(const char* why) {
  std::fprintf(stderr, "line-peer: %s\n", why);
  std::exit(2);
}

void parse(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves i onto the value, so the loop's own step goes on to the next option.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage(("no value for " + a).c_str());
      return argv[++i];
    };
    // The whole text must be a number: for "12x" the end pointer stops at 'x' and the program
    // exits with 2.
    auto number = [&]() -> unsigned long {
      std::string v = value();
      char* end = nullptr;
      unsigned long n = std::strtoul(v.c_str(), &end, 10);
      if (v.empty() || *end) usage(("not a number for " + a + ": " + v).c_str());
      return n;
    };
    if (a == "--greeting") g_script.greeting = value(), g_script.has_greeting = true;
    else if (a == "--stall-ms") g_script.stall_ms = static_cast<int>(number());
    else if (a == "--echo") g_script.echo = true;
    else if (a == "--pieces") g_script.pieces = number();
    else if (a == "--gap-ms") g_script.gap_ms = static_cast<int>(number());
    else if (a == "--close-after") g_script.close_after = number();
    else if (a == "--last") g_script.last = value(), g_script.has_last = true;
    else if (a == "--last-delay-ms") g_script.last_delay_ms = static_cast<int>(number());
    else if (a == "--hold-reads") g_script.hold_reads = true;
    else if (a == "--rcvbuf") g_script.rcvbuf = static_cast<int>(number());
    else if (a == "--port") g_script.port = static_cast<unsigned>(number());
    else usage(("unknown option " + a).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  parse(argc, argv);
  // The peer goes with the test that started it.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  ::signal(SIGUSR1, on_release);
  ::signal(SIGPIPE, SIG_IGN);
  int l = ::socket(AF_INET, SOCK_STREAM, 0);
  int on = 1;
  ::setsockopt(l, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // Set before listen because accepted sockets inherit the size, and the window is negotiated
  // while the connection is set up.
  if (g_script.rcvbuf) ::setsockopt(l, SOL_SOCKET, SO_RCVBUF, &g_script.rcvbuf, sizeof g_script.rcvbuf);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // Port 0 lets the kernel choose; getsockname below writes the chosen port back into `a` for the
  // ready line.
  a.sin_port = htons(static_cast<uint16_t>(g_script.port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (l < 0 || ::bind(l, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(l, 16) != 0 ||
      ::getsockname(l, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    std::perror("line-peer: listen");
    return 3;
  }
  // Printed only once the socket listens, so a client may connect as soon as it reads the port.
  say("ready pid=" + std::to_string(::getpid()) + " port=" + std::to_string(ntohs(a.sin_port)));
  for (unsigned id = 1;; ++id) {
    int fd = ::accept(l, nullptr, nullptr);
    if (fd < 0) {
      if (errno == EINTR) {
        // Cancels the loop's ++id, so an interrupted accept leaves no gap in the connection
        // numbers.
        --id;
        continue;
      }
      std::perror("line-peer: accept");
      return 3;
    }
    std::thread(serve, fd, id).detach();
  }
}
