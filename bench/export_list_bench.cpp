// 5,000 exports of one host listed three ways in the same run, against the
// same fake NFS host and the rpcbind of the network it runs in:
//   BM_ProviderBrowse  the router stand-in browsing \\127.0.0.1 through
//                      SKNP32.DLL in this process (type disk);
//   BM_PcnetView       `pcnet view \\127.0.0.1` as a program (it loads the
//                      provider and also asks for the host's printers);
//   BM_Showmount       `showmount -e 127.0.0.1` (Debian's nfs-common).
// Each run reads every line or record and checks the count.
//
//   bash scripts/own-network build/bench/bench/export_list_bench
// (nine repetitions in turn; the ratios are of their medians)
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "browse.h"
#include "fake_host.h"
#include "rate_reporter.h"
#include "machine.h"
#include "np_records.h"
#include "provider.h"
#include "registry.h"
#include "temp_machine.h"
#include "test_driver.h"

extern char** environ;

namespace {

constexpr int kExports = 5000;
router::Provider g_provider;

// Runs a program with its output on a pipe; the number of lines it wrote,
// or -1 when it failed.
long lines_of(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::vector<std::string> copy(args);
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    long lines = 0;
    char buf[65536];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        for (ssize_t i = 0; i < n; ++i) lines += buf[i] == '\n';
    close(fds[0]);
    if (rc != 0) return -1;
    int st = 0;
    if (waitpid(pid, &st, 0) != pid || !WIFEXITED(st) || WEXITSTATUS(st) != 0) return -1;
    return lines;
}

void count_exports(benchmark::State& state) {
    state.counters["exports/s"] = benchmark::Counter(double(state.iterations()) * kExports,
                                                     benchmark::Counter::kIsRate);
}

void BM_ProviderBrowse(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<router::BrowseItem> items;
        if (router::browse(g_provider, RESOURCE_GLOBALNET, RESOURCETYPE_DISK, 0, "\\\\127.0.0.1", items) != 0 ||
            items.size() != kExports) {
            state.SkipWithError("browsing through the provider failed");
            break;
        }
    }
    count_exports(state);
}

void BM_PcnetView(benchmark::State& state) {
    const std::string pcnet = std::string(SK_BIN_DIR) + "/pcnet";
    for (auto _ : state) {
        // A heading line and one line per export.
        if (lines_of({pcnet, "view", "\\\\127.0.0.1"}) != kExports + 1) {
            state.SkipWithError("pcnet view failed");
            break;
        }
    }
    count_exports(state);
}

void BM_Showmount(benchmark::State& state) {
    for (auto _ : state) {
        if (lines_of({"/usr/sbin/showmount", "-e", "127.0.0.1"}) != kExports + 1) {
            state.SkipWithError("showmount -e failed");
            break;
        }
    }
    count_exports(state);
}

BENCHMARK(BM_ProviderBrowse)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PcnetView)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_Showmount)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

bool reg_sz(const char* key, const char* name, const char* text) {
    HKEY h = 0;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) != 0) return false;
    const bool ok = RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                   static_cast<DWORD>(std::strlen(text) + 1)) == 0;
    RegCloseKey(h);
    return ok;
}

// The settings network setup would have written, the helper's stand-in,
// and 127.0.0.1 among the servers the provider has used.
bool seed_machine() {
    const char* config = "System\\CurrentControlSet\\Services\\HLCNFS\\SkerryConfig";
    std::error_code ec;
    std::filesystem::copy_file(SK_FAKE_HELPER, machine::system_dir() / "skhelper",
                               std::filesystem::copy_options::overwrite_existing, ec);
    return !ec && reg_sz("Network\\Logon", "PrimaryProvider", "Skerryvane") &&
           reg_sz("System\\CurrentControlSet\\Services\\VxD\\MSTCP", "Domain", "") &&
           reg_sz("System\\CurrentControlSet\\control\\TimeZoneInformation", "Bias", "0") &&
           reg_sz("System\\CurrentControlSet\\control\\TimeZoneInformation", "DaylightBias", "0") &&
           reg_sz(config, "central-authentication", "0") && reg_sz(config, "Servers", "127.0.0.1") &&
           machine::set_setting("winsock.hostname", "pc1");
}

}  // namespace

int main(int argc, char** argv) {
    machine::TempMachine machine;
    driver::TestDriver drv({"drive-entries=4", "printer-entries=2"});
    if (!drv.loaded() || !seed_machine()) {
        std::fprintf(stderr, "export_list_bench: cannot set up the stand-in PC\n");
        return 1;
    }
    const std::filesystem::path dir = machine.dir() / "export";
    std::filesystem::create_directories(dir);
    testservers::HostConfig cfg;
    for (int i = 0; i < kExports; ++i)
        cfg.exports.push_back({"/export/dir" + std::to_string(i), dir.string(), {"staff"}});
    testservers::FakeHost host;
    if (!host.start(cfg)) {
        std::fprintf(stderr, "fake-nfshost: %s\n", host.error().c_str());
        return 1;
    }
    if (router::load_provider("SKNP32.DLL", g_provider) != 0) {
        std::fprintf(stderr, "export_list_bench: cannot load SKNP32.DLL\n");
        return 1;
    }
    bench::initialize(argc, argv, 9);
    bench::RateReporter reporter("exports/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    router::unload_provider(g_provider);
    host.stop();
    const double provider = reporter.rate("BM_ProviderBrowse");
    const double pcnet = reporter.rate("BM_PcnetView");
    const double showmount = reporter.rate("BM_Showmount");
    std::printf("provider (in process): %.0f exports/s\npcnet view: %.0f exports/s\nshowmount -e: %.0f exports/s\n",
                provider, pcnet, showmount);
    std::printf("ratio (provider / showmount -e): %.2f\nratio (pcnet view / showmount -e): %.2f\n",
                showmount > 0 ? provider / showmount : 0.0, showmount > 0 ? pcnet / showmount : 0.0);
    return 0;
}
