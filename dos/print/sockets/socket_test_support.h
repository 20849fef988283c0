// Test helpers of the socket layer: a fresh machine with the kernel loaded
// and the layer's table empty, socket addresses, a socket's local port as
// the kernel reports it, and entering the kernel until a condition holds.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "kernel_calls.h"
#include "kernel_sockets.h"
#include "net_test_peer.h"
#include "stack_kernel.h"

namespace socktest {

inline ks_sockaddr_in address(const char* dotted, uint16_t port) {
    ks_sockaddr_in a{};
    a.sin_family = KS_AF_INET;
    a.sin_port = swap16(port);
    a.sin_addr = nettest::ip(dotted);
    return a;
}

// The local port of socket s, from the kernel's status block.
inline uint16_t local_port(int s) {
    uint8_t status[stack::kStatusSize] = {};
    if (net_get_status(s, status) != 0) return 0;
    return static_cast<uint16_t>(status[8] | (status[9] << 8));
}

// A bound UDP socket of the layer, or -1.
inline int bound_udp() {
    int s = ks_socket(KS_AF_INET, KS_SOCK_DGRAM, 0);
    ks_sockaddr_in any = address("0.0.0.0", 0);
    if (s < 0 || ks_bind(s, &any, sizeof any) != 0) return -1;
    return s;
}

// Enters the kernel (a version call) until pred holds, for at most 5 s:
// the kernel runs due event handlers when a program enters it.
template <class Pred>
bool until(Pred pred) {
    for (int i = 0; i < 500; ++i) {
        (void)kernel_get_version();
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

inline bool no_descriptor_open() {
    return until([] { return stack::open_descriptors() == 0; });
}

class Layer : public ::testing::Test {
protected:
    Layer() { ks_forget_for_tests(); }
    ~Layer() override { ks_forget_for_tests(); }
    nettest::NetMachine machine;
};

}  // namespace socktest
