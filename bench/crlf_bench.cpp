// The line-end converters on 100 MB texts of short and of long lines,
// beside Debian's dos2unix and unix2dos and beside `tr -d '\r'` (a plain
// stream filter, the floor of what a converter can cost), in the same run.
// Each program runs as a child on files of the stand-in machine's drive C:
// (the converters through the DOS file services, the others on the same
// host files); the repetitions take turns (random interleaving), and the
// ratios are those of the medians.
//
//   build/bench/bench/crlf_bench [--benchmark_repetitions=N]
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "machine.h"
#include "rate_reporter.h"
#include "temp_machine.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr size_t kFileBytes = 100u * 1000 * 1000;

fs::path g_drive;  // the host directory of drive C:

// A text of about kFileBytes: lines of length around `line` (short: 1 to
// 40 characters, long: 1000 to 3000), ended by CR LF (dos) or LF.
void make_text(const fs::path& p, bool long_lines, bool dos) {
    std::mt19937 rng(long_lines ? 2 : 1);
    std::string buf;
    buf.reserve(kFileBytes + 4096);
    while (buf.size() < kFileBytes) {
        const size_t n = long_lines ? 1000 + rng() % 2001 : 1 + rng() % 40;
        for (size_t i = 0; i < n; ++i) buf += static_cast<char>('a' + rng() % 26);
        if (dos) buf += '\r';
        buf += '\n';
    }
    std::ofstream(p, std::ios::binary).write(buf.data(), static_cast<std::streamsize>(buf.size()));
}

// Runs a program with argv; standard input and output from and to files
// when named. Its exit status, or -1.
int run(const std::vector<std::string>& args, const std::string& in = "", const std::string& out = "") {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (!in.empty()) posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
    if (!out.empty()) posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> copy(args);
    std::vector<char*> av;
    for (auto& a : copy) av.push_back(a.data());
    av.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, av[0], &fa, nullptr, av.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int st = 0;
    if (::waitpid(pid, &st, 0) != pid) return -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

enum Tool { ours, debian, tr };

// One conversion a benchmark iteration: cut (DOS text to Unix) or put.
void convert(benchmark::State& state, bool cut, bool long_lines, Tool tool) {
    const std::string kind = std::string(cut ? "dos" : "unix") + (long_lines ? "_long" : "_short");
    const std::string in_name = kind + ".txt", in = (g_drive / in_name).string();
    const std::string out = (g_drive / "out.txt").string();
    std::vector<std::string> args;
    std::string in_redirect, out_redirect;
    switch (tool) {
        case ours:
            args = {std::string(SK_BIN_DIR) + (cut ? "/crlfcut" : "/crlfput"), "c:\\" + in_name, "c:\\out.txt"};
            break;
        case debian:
            args = {cut ? "dos2unix" : "unix2dos", "-q", "-n", in, out};
            break;
        case tr:
            args = {"tr", "-d", "\r"};
            in_redirect = in;
            out_redirect = out;
            break;
    }
    for (auto _ : state) {
        if (run(args, in_redirect, out_redirect) != 0) {
            state.SkipWithError(("failed: " + args[0]).c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(in)));
}

void register_all() {
    for (bool cut : {true, false})
        for (bool long_lines : {false, true})
            for (Tool tool : {ours, debian, tr}) {
                const std::string name = std::string(cut ? "cut" : "put") + (long_lines ? "/long/" : "/short/") +
                                         (tool == ours ? (cut ? "crlfcut" : "crlfput")
                                                       : tool == debian ? (cut ? "dos2unix" : "unix2dos") : "tr");
                benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) { convert(s, cut, long_lines, tool); })
                    ->UseRealTime()
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1);
            }
}

}  // namespace

int main(int argc, char** argv) {
    machine::TempMachine machine;
    g_drive = machine::drive_root('c');
    fs::create_directories(g_drive);
    for (bool dos : {true, false})
        for (bool long_lines : {false, true})
            make_text(g_drive / (std::string(dos ? "dos" : "unix") + (long_lines ? "_long" : "_short") + ".txt"),
                      long_lines, dos);
    register_all();
    bench::initialize(argc, argv, 5);
    bench::RateReporter reporter("bytes_per_second");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto mb_s = [&](const std::string& name) { return reporter.rate(name) / 1e6; };

    std::printf("\n%-12s %-6s %10s %10s %10s %12s %10s\n", "converter", "lines", "ours MB/s", "debian", "tr",
                "x debian", "x tr");
    for (bool cut : {true, false})
        for (bool long_lines : {false, true}) {
            const std::string base = std::string(cut ? "cut" : "put") + (long_lines ? "/long/" : "/short/");
            const double o = mb_s(base + (cut ? "crlfcut" : "crlfput"));
            const double d = mb_s(base + (cut ? "dos2unix" : "unix2dos"));
            const double t = mb_s(base + "tr");
            std::printf("%-12s %-6s %10.0f %10.0f %10.0f %12.2f %10.2f\n", cut ? "crlfcut" : "crlfput",
                        long_lines ? "long" : "short", o, d, t, d > 0 ? o / d : 0.0, t > 0 ? o / t : 0.0);
        }
    return 0;
}
