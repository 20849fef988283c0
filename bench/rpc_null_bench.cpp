// NULL calls per second over loopback UDP against the fake NFS host: the DOS
// library's own RPC client (a fresh kernel descriptor per call, as the
// tools make it) beside libtirpc's clnt_call on one client handle, in the
// same run. The two take turns in short repetitions (random interleaving),
// so that a load that comes and goes on a shared machine weighs on both;
// the ratio is that of the medians.
//
//   bash scripts/own-network build/bench/bench/rpc_null_bench [--benchmark_repetitions=N]
#include <benchmark/benchmark.h>
#include <rpc/rpc.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fake_host.h"
#include "rate_reporter.h"
#include "rpc_client.h"
#include "temp_machine.h"

namespace {

constexpr uint32_t kNfsProgram = 100003;
constexpr uint32_t kNfsVersion = 2;
uint16_t g_port = 0;

bool_t xdr_none(XDR*, void*) { return TRUE; }

void BM_MiniRpcNull(benchmark::State& state) {
    const uint8_t none[16] = {};
    std::array<uint8_t, 64> send{};
    std::array<uint8_t, 256> reply{};
    for (auto _ : state) {
        RPC_CALL c;
        c.program = kNfsProgram;
        c.version = kNfsVersion;
        c.msg_len = 24 + 16;
        c.server = htonl(INADDR_LOOPBACK);
        c.port = g_port;
        c.cred = none;
        c.cred_len = 16;
        if (rpc_call_udp(c, send, reply) != 0) {
            state.SkipWithError("mini RPC call failed");
            break;
        }
    }
    state.counters["calls/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The floor of a fresh descriptor per call: the same NULL call straight on
// a Linux socket made, connected and closed for each call, as the stack
// kernel's stand-in does underneath. What the DOS client costs beyond it is
// the client's and the stand-in's own work.
void BM_FreshSocketNull(benchmark::State& state) {
    uint8_t call[40] = {};
    const uint32_t words[6] = {htonl(1), 0, htonl(2), htonl(kNfsProgram), htonl(kNfsVersion), 0};
    std::memcpy(call, words, sizeof words);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(g_port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    uint32_t xid = 1;
    uint8_t reply[256];
    for (auto _ : state) {
        const uint32_t id = htonl(++xid);
        std::memcpy(call, &id, 4);
        int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 &&
                  ::send(fd, call, sizeof call, 0) == static_cast<ssize_t>(sizeof call);
        pollfd p{fd, POLLIN, 0};
        ok = ok && ::poll(&p, 1, 2000) == 1 && ::recv(fd, reply, sizeof reply, MSG_DONTWAIT) >= 24;
        if (fd >= 0) ::close(fd);
        if (!ok) {
            state.SkipWithError("raw NULL call failed");
            break;
        }
    }
    state.counters["calls/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_TirpcNull(benchmark::State& state) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(g_port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int sock = RPC_ANYSOCK;
    timeval wait{2, 0};
    CLIENT* cl = clntudp_create(&sa, kNfsProgram, kNfsVersion, wait, &sock);
    if (!cl) {
        state.SkipWithError("clntudp_create failed");
        return;
    }
    timeval total{30, 0};
    for (auto _ : state) {
        if (clnt_call(cl, NULLPROC, reinterpret_cast<xdrproc_t>(xdr_none), nullptr,
                      reinterpret_cast<xdrproc_t>(xdr_none), nullptr, total) != RPC_SUCCESS) {
            state.SkipWithError("clnt_call failed");
            break;
        }
    }
    clnt_destroy(cl);
    state.counters["calls/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_MiniRpcNull)->UseRealTime()->MinTime(0.3);
BENCHMARK(BM_TirpcNull)->UseRealTime()->MinTime(0.3);
BENCHMARK(BM_FreshSocketNull)->UseRealTime()->MinTime(0.3);

}  // namespace

int main(int argc, char** argv) {
    machine::TempMachine machine;  // the stack kernel's stand-in machine
    testservers::HostConfig cfg;
    testservers::FakeHost host;
    if (!host.start(cfg)) {
        std::fprintf(stderr, "fake-nfshost: %s\n", host.error().c_str());
        return 1;
    }
    g_port = static_cast<uint16_t>(host.port("nfs", "udp"));
    bench::initialize(argc, argv);
    bench::RateReporter reporter("calls/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    host.stop();
    const double ours = reporter.rate("BM_MiniRpcNull"), theirs = reporter.rate("BM_TirpcNull");
    const double floor = reporter.rate("BM_FreshSocketNull");
    auto cpu_us = [&](const char* name) { return reporter.cpu(name) / 1000; };
    std::printf("mini RPC client: %.0f calls/s, %.1f us CPU a call\n"
                "libtirpc clnt_call: %.0f calls/s, %.1f us CPU a call\n"
                "a fresh Linux socket per call: %.0f calls/s, %.1f us CPU a call\n"
                "ratio (ours / libtirpc, calls/s): %.2f\n"
                "ratio (ours / a fresh Linux socket per call): %.2f\n",
                ours, cpu_us("BM_MiniRpcNull"), theirs, cpu_us("BM_TirpcNull"), floor, cpu_us("BM_FreshSocketNull"),
                theirs > 0 ? ours / theirs : 0.0, floor > 0 ? ours / floor : 0.0);
    return 0;
}
