// The benchmark families, registered by main in the order they run.
#ifndef VANTREL_BENCH_BENCHMARKS_H
#define VANTREL_BENCH_BENCHMARKS_H

#include <string>
#include <vector>

namespace vantrel_bench {

void RegisterSearchBenchmarks();
// The names of the search's hard cases ("near-misses", ...), in the order they run.
std::vector<std::string> SearchHardCases();
void RegisterRenameBenchmarks();
void RegisterHeaderBenchmarks();
// Removes the package files the rename benchmarks wrote.
void RemoveRenameFiles();

// The program runs as the child of the peak memory benchmark when its first argument is this
// option, followed by the rename's three paths; it prints "peak-kib BEFORE PEAK".
constexpr const char* kPeakChildOption = "--rename-peak-child";
int RunRenamePeakChild(int argc, char** argv);

}  // namespace vantrel_bench

#endif
