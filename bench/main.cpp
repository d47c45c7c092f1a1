// The benchmark program: Google Benchmark's table, then the summary of the figures that count.
// Takes Google Benchmark's options, e.g. --benchmark_filter=search/.
#include <benchmark/benchmark.h>
#include <string.h>

#include "benchmarks.h"
#include "summary.h"

int main(int argc, char** argv) {
  if (argc > 1 && strcmp(argv[1], vantrel_bench::kPeakChildOption) == 0) {
    return vantrel_bench::RunRenamePeakChild(argc, argv);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  vantrel_bench::RegisterSearchBenchmarks();
  vantrel_bench::RegisterRenameBenchmarks();
  vantrel_bench::RegisterHeaderBenchmarks();
  vantrel_bench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  vantrel_bench::RemoveRenameFiles();
  vantrel_bench::PrintSummary();
  benchmark::Shutdown();
  return 0;
}
