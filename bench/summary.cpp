/*
 * Keeps the time per iteration and the counters of each successful benchmark run while the console
 * table is printed, then prints speeds and ratios worked out from those results. ReportRuns fills
 * one map keyed by benchmark name and PrintSummary reads it through Find, so it has figures to
 * print only after the benchmarks have run. The names built here have to match the registered ones
 * letter for letter. A missing result drops its row or line, or leaves a dash for the plain scan
 * of a hard case.
 */
#include "summary.h"

#include <stdio.h>

#include <map>
#include <string>

#include "benchmarks.h"
#include "packages.h"

namespace vantrel_bench {

namespace {

struct Result {
  double seconds;  // per iteration
  std::map<std::string, double> counters;
};

// By registered name, e.g. "search/library/text/64MiB".
std::map<std::string, Result>& Results() {
  static std::map<std::string, Result> results;
  return results;
}

// Null when no such result was kept. The pointer stays good while more results are added, since a
// std::map does not move its entries.
const Result* Find(const std::string& name) {
  const auto it = Results().find(name);
  return it == Results().end() ? nullptr : &it->second;
}

std::string SizeName(size_t size) { return std::to_string(size / kMiB) + "MiB"; }

// Decimal gigabytes: 64 MiB in 10 ms is 67108864 / 0.01 / 1e9, about 6.71 GB/s.
double GBPerSecond(const Result& r, size_t size) {
  return static_cast<double>(size) / r.seconds / 1e9;
}

const size_t kSizes[] = {1 * kMiB, 64 * kMiB, 256 * kMiB};

void PrintSearch() {
  printf("Search (FindTwoStringPositions, package-like text), GB/s\n");
  printf("  %-8s %10s %10s %8s   library ms/MiB\n", "size", "library", "plain", "ratio");
  for (size_t size : kSizes) {
    const Result* library = Find("search/library/text/" + SizeName(size));
    const Result* plain = Find("search/plain/text/" + SizeName(size));
    if (library == nullptr || plain == nullptr) continue;
    printf("  %-8s %10.2f %10.3f %7.0fx   %.4f\n", SizeName(size).c_str(),
           GBPerSecond(*library, size), GBPerSecond(*plain, size),
           plain->seconds / library->seconds,
           library->seconds * 1e3 / static_cast<double>(size / kMiB));
  }
  const Result* library = Find("search/library/text/256MiB");
  const Result* memchrScan = Find("search/memchr/text/256MiB");
  if (library != nullptr && memchrScan != nullptr) {
    // Both read the same bytes, so the share of the speed is memchr's time over the library's: 20
    // ms against 25 ms is 80%.
    printf("  256MiB: memchr (reading memory) %.2f GB/s; the library at %.0f%% of it\n",
           GBPerSecond(*memchrScan, 256 * kMiB), 100.0 * memchrScan->seconds / library->seconds);
  }
  printf("Hard cases, 64MiB: the library beside its typical text, GB/s\n");
  printf("  %-30s %10s %10s %12s\n", "case", "library", "plain", "x typical");
  const size_t size = 64 * kMiB;
  const Result* typical = Find("search/library/text/" + SizeName(size));
  for (const std::string& c : SearchHardCases()) {
    const Result* hard = Find("search/library/" + c + "/" + SizeName(size));
    const Result* plain = Find("search/plain/" + c + "/" + SizeName(size));
    if (typical == nullptr || hard == nullptr) continue;
    // The dash stays for a case the plain scan was not timed on; the row itself needs only the
    // library's two results.
    char plainSpeed[16] = "-";
    if (plain != nullptr) {
      snprintf(plainSpeed, sizeof plainSpeed, "%.3f", GBPerSecond(*plain, size));
    }
    printf("  %-30s %10.2f %10s %11.2fx\n", c.c_str(), GBPerSecond(*hard, size), plainSpeed,
           hard->seconds / typical->seconds);
  }
}

void PrintRename() {
  // The suffix becomes part of the benchmark name: "-header" at 64 MiB looks up
  // "rename/library-header/64MiB".
  for (const char* kind : {"", "-header"}) {
    printf("Rename (RenameUasset) beside reading both files and writing the output only, %s\n",
           kind[0] == 0 ? "fixed positions (header not recognised)"
                        : "cooked 4.27 packages (offsets moved by the header)");
    printf("  %-8s %10s %10s %8s   rename ms/MiB\n", "size", "rename ms", "read+write", "ratio");
    for (size_t size : kSizes) {
      const Result* rename = Find(std::string("rename/library") + kind + "/" + SizeName(size));
      const Result* baseline =
          Find(std::string("rename/read-write-only") + kind + "/" + SizeName(size));
      if (rename == nullptr || baseline == nullptr) continue;
      printf("  %-8s %10.1f %10.1f %7.2fx   %.3f\n", SizeName(size).c_str(), rename->seconds * 1e3,
             baseline->seconds * 1e3, rename->seconds / baseline->seconds,
             rename->seconds * 1e3 / static_cast<double>(size / kMiB));
    }
  }
  printf("Rename peak memory, MiB\n");
  printf("  %-8s %-8s %10s %10s %8s\n", "size", "packages", "peak", "inputs", "over");
  for (const char* kind : {"", "-header"}) {
    for (size_t size : kSizes) {
      const Result* memory = Find(std::string("rename/peak-memory") + kind + "/" + SizeName(size));
      if (memory == nullptr) continue;
      // at() throws when a counter is absent, so the peak-memory benchmark has to set both under
      // these names.
      const double peak = memory->counters.at("peak_MiB");
      const double inputs = memory->counters.at("inputs_MiB");
      printf("  %-8s %-8s %10.2f %10.2f %8.2f\n", SizeName(size).c_str(),
             kind[0] == 0 ? "fixed" : "4.27", peak, inputs, peak - inputs);
    }
  }
}

void PrintHeader() {
  printf("Header reader (cooked 4.27, as many exports as names) beside reading files whole\n");
  printf("  %-6s %10s %12s %10s %8s %14s %8s\n", "names", "header ms", "ns per name", "file ms",
         "ratio", "package ms", "ratio");
  const Result* ten = Find("header/read/10k");
  for (const char* k : {"10k", "100k"}) {
    const Result* header = Find(std::string("header/read/") + k);
    const Result* file = Find(std::string("header/read-file/") + k);
    const Result* package = Find(std::string("header/read-package-file/") + k);
    if (header == nullptr || file == nullptr || package == nullptr) continue;
    // Has to agree with the label, as the time per name is divided by it: 10 ms for 100k names is
    // 100 ns each.
    const double count = std::string(k) == "100k" ? 100000.0 : 10000.0;
    printf("  %-6s %10.2f %12.1f %10.2f %7.2fx %14.2f %7.2fx\n", k, header->seconds * 1e3,
           header->seconds * 1e9 / count, file->seconds * 1e3, header->seconds / file->seconds,
           package->seconds * 1e3, header->seconds / package->seconds);
  }
  const Result* hundred = Find("header/read/100k");
  if (ten != nullptr && hundred != nullptr) {
    printf(
        "  file: the header's own file (%.1f MiB, 16 bytes of data per export); package: with\n"
        "  1 KiB per export. 100k against 10k: %.1fx the time for 10x the names and exports.\n",
        hundred->counters.at("file_MiB"), hundred->seconds / ten->seconds);
  }
}

}  // namespace

void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    // Aggregates such as the mean over repetitions, runs ended by SkipWithError and runs without
    // iterations are left out; the last would divide by zero below.
    if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
    Result result;
    // The accumulated time covers the whole run: 1.2 s over 2 iterations is kept as 0.6 s.
    result.seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
    for (const auto& [name, counter] : run.counters) result.counters[name] = counter.value;
    // function_name leaves out the suffixes the benchmark library adds for settings such as real
    // time or a fixed iteration count, so Find can use the name as registered. A repeated run
    // replaces the earlier one.
    Results()[run.run_name.function_name] = result;
  }
}

void PrintSummary() {
  printf("\n");
  PrintSearch();
  PrintRename();
  PrintHeader();
  fflush(stdout);
}

}  // namespace vantrel_bench
