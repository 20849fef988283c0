// What the benchmarks share: repetitions in turn by default, and a console
// report that also keeps each benchmark's median value of one rate counter
// and its CPU time per iteration, so that a benchmark can print the ratio
// of ours to the standard tool's at the end. Loopback round trips on a
// shared machine are noisy; medians of interleaved repetitions are not.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

// benchmark::Initialize with 15 repetitions, randomly interleaved, only
// their aggregates reported, unless the command line names repetitions.
// The argument vector lives as long as the program, as the library may
// keep pointers into it.
inline void initialize(int argc, char** argv, int repetitions = 15) {
    static std::vector<std::string> added;
    static std::vector<char*> args;
    added = {"--benchmark_repetitions=" + std::to_string(repetitions), "--benchmark_enable_random_interleaving=true",
             "--benchmark_report_aggregates_only=true"};
    args.assign(argv, argv + argc);
    bool given = false;
    for (int i = 1; i < argc; ++i) given |= std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    if (!given)
        for (size_t i = 0; i < added.size(); ++i) args.insert(args.begin() + 1 + static_cast<long>(i), added[i].data());
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
}

class RateReporter : public benchmark::ConsoleReporter {
public:
    explicit RateReporter(std::string counter) : counter_(std::move(counter)) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // The median of repetitions, else the single run.
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (!median && r.run_type == Run::RT_Aggregate) continue;
            if (!median && r.repetitions > 1) continue;
            auto it = r.counters.find(counter_);
            if (it != r.counters.end()) rates_[r.run_name.function_name] = it->second.value;
            cpu_[r.run_name.function_name] = r.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The counter's value for a benchmark (by its function name, "BM_Name");
    // 0 when it did not run.
    double rate(const std::string& benchmark) const { return value(rates_, benchmark); }
    // Its CPU time per iteration, in the benchmark's time unit.
    double cpu(const std::string& benchmark) const { return value(cpu_, benchmark); }

private:
    static double value(const std::map<std::string, double>& m, const std::string& key) {
        auto it = m.find(key);
        return it == m.end() ? 0.0 : it->second;
    }
    std::string counter_;
    std::map<std::string, double> rates_, cpu_;
};

}  // namespace bench
