// The console report of a benchmark run that also keeps each benchmark's
// value of one rate counter, so that a benchmark can print the ratio of
// ours to the standard tool's at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class RateReporter : public benchmark::ConsoleReporter {
public:
    explicit RateReporter(std::string counter) : counter_(std::move(counter)) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            auto it = r.counters.find(counter_);
            if (it != r.counters.end()) rates_[r.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The counter's value for a benchmark ("BM_Name/real_time"); 0 when it
    // did not run.
    double rate(const std::string& benchmark) const {
        auto it = rates_.find(benchmark);
        return it == rates_.end() ? 0.0 : it->second;
    }

private:
    std::string counter_;
    std::map<std::string, double> rates_;
};

}  // namespace bench
