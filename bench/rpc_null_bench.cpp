// NULL calls per second over loopback UDP against the fake NFS host: the DOS
// library's own RPC client beside libtirpc's clnt_call, in the same run.
//
//   build/<dir>/bench/rpc_null_bench [--benchmark_min_time=2s]
#include <benchmark/benchmark.h>
#include <rpc/rpc.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>

#include "fake_host.h"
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

BENCHMARK(BM_MiniRpcNull)->UseRealTime();
BENCHMARK(BM_TirpcNull)->UseRealTime();

// Keeps each benchmark's rate for the ratio at the end.
class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            auto it = r.counters.find("calls/s");
            if (it != r.counters.end()) rates[r.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> rates;
};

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
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    host.stop();
    double ours = reporter.rates["BM_MiniRpcNull/real_time"];
    double theirs = reporter.rates["BM_TirpcNull/real_time"];
    std::printf("mini RPC client: %.0f calls/s\nlibtirpc clnt_call: %.0f calls/s\nratio (ours / libtirpc): %.2f\n",
                ours, theirs, theirs > 0 ? ours / theirs : 0.0);
    return 0;
}
