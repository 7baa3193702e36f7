#pragma once
// The reporter every benchmark program keeps its figures with, to hold them to their
// limits once the runs are over.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class TimeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                failed = true;
            } else if (run.run_type == Run::RT_Iteration) {
                times.emplace(run.run_name.str(), run.GetAdjustedRealTime());
                repetitions[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
            } else if (run.aggregate_name == "median") {
                times[run.run_name.str()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Each benchmark's real time in its own unit, the median when repeated.
    std::map<std::string, double> times;
    // Every repetition's time, by the benchmark's function name.
    std::map<std::string, std::vector<double>> repetitions;
    bool failed = false;
};
