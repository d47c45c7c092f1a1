// The figures the benchmarks are run for, printed after the usual table: how much faster the
// library's search is than the plain scan, how far the rename is from reading and writing
// alone, its peak memory beside its inputs, the worst cases beside the typical one.
#ifndef VANTREL_BENCH_SUMMARY_H
#define VANTREL_BENCH_SUMMARY_H

#include <benchmark/benchmark.h>

#include <vector>

namespace vantrel_bench {

// The console table, also keeping every result for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
};

void PrintSummary();

}  // namespace vantrel_bench

#endif
