// Printing a 100 MB file to LPRng's lpd on loopback: through LPR_Print of
// skpplpr.so (loaded by name, as the helper process has it) and through
// LPRng's own lpr, in turn, in one run. Reports the median MB/s of each,
// the ratio of ours to lpr's, and the CPU time each spent per job (ours:
// the whole process, its WinSock notifier included; lpr: the child), so
// that a wait which spins would show. Run as root on a network of its own:
//
//   bash scripts/own-network build/bench/bench/lpr_print_bench [MB] [rounds]
#include "lpr_args.h"
#include "lprng_daemon.h"
#include "modules.h"
#include "scripted_lpd.h"
#include "temp_machine.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    double seconds;
    double cpu;
};

double cpu_of(const rusage& r) {
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

double self_cpu() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return cpu_of(r);
}

// Waits (bounded) until the queue has printed and dropped every job, and
// the disk has written it, so that each timed job starts on a quiet disk.
bool wait_for_empty(const testservers::LprngDaemon& lpd) {
    for (int i = 0; i < 600; ++i) {
        bool any = false;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(lpd.spool("q1"), ec))
            any = any || e.path().filename().string().rfind("df", 0) == 0;
        if (!any) {
            ::sync();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool run_lpr(const std::string& file, Sample& out) {
    const char* argv[] = {"/usr/bin/lpr", "-P", "q1@127.0.0.1", file.c_str(), nullptr};
    pid_t pid = 0;
    const auto t0 = Clock::now();
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
    int status = 0;
    rusage r{};
    if (wait4(pid, &status, 0, &r) != pid) return false;
    out.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    out.cpu = cpu_of(r);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const long mb = argc > 1 ? std::atol(argv[1]) : 100;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    if (!testservers::enter_own_network()) {
        std::fprintf(stderr, "lpr_print_bench: needs root and a network of its own (scripts/own-network)\n");
        return 2;
    }
    testservers::LprngDaemon lpd;
    if (!lpd.start({"q1"}, false)) {
        std::fprintf(stderr, "lpr_print_bench: %s\n", lpd.error().c_str());
        return 2;
    }
    machine::TempMachine pc;
    std::filesystem::create_directories(pc.dir() / "drives" / "c");
    const auto host_file = pc.dir() / "drives" / "c" / "big.dat";
    {
        std::ofstream out(host_file, std::ios::binary);
        std::string block(1 << 20, '\0');
        for (long i = 0; i < mb; ++i) {
            for (size_t j = 0; j < block.size(); ++j) block[j] = static_cast<char>((i * 131 + j * 7) & 0xFF);
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    ::sync();
    HMODULE library = LoadLibraryA("SKPPLPR.DLL");
    auto print = reinterpret_cast<decltype(&LPR_Print)>(GetProcAddress(library, "LPR_Print"));
    if (library < HINSTANCE_ERROR || !print) {
        std::fprintf(stderr, "lpr_print_bench: SKPPLPR.DLL or its LPR_Print cannot be had\n");
        return 2;
    }
    const std::string dos_path = "C:\\big.dat";
    std::vector<double> ours_rate, lpr_rate, ours_cpu, lpr_cpu;
    for (int round = 0; round < rounds; ++round) {
        sk::jobarg job{dos_path.c_str(), "127.0.0.1", "q1", 1, 'f', nullptr, nullptr, 1, 0, 0};
        sk::commonarg common{"root", "localhost", 0, 60000, 60, 0, 0};
        const double cpu0 = self_cpu();
        const auto t0 = Clock::now();
        const auto result = print(&job, &common);
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        const double cpu = self_cpu() - cpu0;
        if (result != 0) {
            std::fprintf(stderr, "lpr_print_bench: LPR_Print gave %u (errorcode %d)\n", result, common.errorcode);
            return 1;
        }
        ours_rate.push_back(static_cast<double>(mb) / seconds);
        ours_cpu.push_back(cpu);
        if (!wait_for_empty(lpd)) {
            std::fprintf(stderr, "lpr_print_bench: the queue kept our job\n");
            return 1;
        }
        Sample s{};
        if (!run_lpr(host_file.string(), s)) {
            std::fprintf(stderr, "lpr_print_bench: lpr failed\n");
            return 1;
        }
        lpr_rate.push_back(static_cast<double>(mb) / s.seconds);
        lpr_cpu.push_back(s.cpu);
        if (!wait_for_empty(lpd)) {
            std::fprintf(stderr, "lpr_print_bench: the queue kept lpr's job\n");
            return 1;
        }
    }
    FreeLibrary(library);
    const double ours = median(ours_rate), theirs = median(lpr_rate);
    std::printf("%ld MB to LPRng's lpd on loopback, median of %d rounds\n", mb, rounds);
    std::printf("  LPR_Print      %8.1f MB/s   CPU %6.3f s per job\n", ours, median(ours_cpu));
    std::printf("  LPRng lpr      %8.1f MB/s   CPU %6.3f s per job\n", theirs, median(lpr_cpu));
    std::printf("  ratio (ours / lpr) %.2f\n", theirs > 0 ? ours / theirs : 0.0);
    return 0;
}
