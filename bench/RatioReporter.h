#pragma once
// The console report of a benchmark program, keeping each benchmark's time per iteration (or its
// mean over repetitions) by name, so that the program can print its ratios against a floor at
// the end.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace quorix::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            if (mean || (run.run_type == Run::RT_Iteration && run.repetitions <= 1))
                times[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace quorix::bench
