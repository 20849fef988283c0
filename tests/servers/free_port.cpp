#include "free_port.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>

namespace testservers {

namespace {

constexpr int kAttempts = 200;

// Binds a socket of type at 127.0.0.1:port and closes it; true when the
// bind worked. No SO_REUSEADDR, so a TCP port in TIME_WAIT counts as taken.
bool can_bind(int type, uint16_t port) {
  int fd = socket(AF_INET, type, 0);
  if (fd < 0) return false;
  sockaddr_in sin{};
  sin.sin_family = AF_INET;
  sin.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sin.sin_port = htons(port);
  bool ok = bind(fd, reinterpret_cast<sockaddr*>(&sin), sizeof sin) == 0;
  close(fd);
  return ok;
}

}  // namespace

bool port_is_free(uint16_t port) {
  return port != 0 && can_bind(SOCK_DGRAM, port) && can_bind(SOCK_STREAM, port);
}

uint16_t pick_free_port() {
  std::mt19937 gen(std::random_device{}());
  std::uniform_int_distribution<int> pick(kFreePortLowest, kFreePortHighest);
  for (int i = 0; i < kAttempts; ++i) {
    uint16_t port = static_cast<uint16_t>(pick(gen));
    if (port_is_free(port)) return port;
  }
  return 0;
}

}  // namespace testservers
