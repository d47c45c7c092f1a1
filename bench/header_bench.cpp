// The package header reader on headers of 10,000 and 100,000 names and as many exports (cooked
// 4.27), beside reading package files whole: the file of that header with 16 bytes of data per
// export (nearly all header), and with 1 KiB per export (a package that has that many exports).
// Reading the header is linear in its size.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "package/header.h"
#include "io/reader.h"
#include "benchmarks.h"
#include "real_packages.h"

namespace vantrel_bench {

namespace {

// The data grows with the count: 10,000 exports at 16 bytes make 160,000 bytes of data behind the
// header.
std::vector<char> Header(size_t count, size_t dataPerExport = 16) {
  return MakeCookedPackage("Hero_Knight_01", count, count, count * dataPerExport);
}

// The package is built before the loop, so only the reading is timed.
void ReadHeaderBenchmark(benchmark::State& state, size_t count) {
  const std::vector<char> package = Header(count);
  // Once a read fails this stays false and the && skips the reader in the remaining iterations;
  // the error is reported after the loop.
  bool recognised = true;
  for (auto _ : state) {
    // A new header per iteration, so that no run profits from what an earlier one filled in.
    vantrel::PackageHeader header;
    recognised = recognised && vantrel::ReadPackageHeader(
                                   package.data(), static_cast<uint32_t>(package.size()), &header);
    benchmark::DoNotOptimize(header.offsets.data());
  }
  if (!recognised) state.SkipWithError("the header was not recognised");
  // Counts the whole file, export data included, so that the rate compares directly with that of
  // reading the file.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * package.size()));
  state.counters["file_MiB"] = static_cast<double>(package.size()) / (1 << 20);
}

// Writes the package to a file, times reading it whole, then removes it. Allocating and freeing
// the buffer are part of the time.
void ReadFileBenchmark(benchmark::State& state, size_t count, size_t dataPerExport) {
  const std::vector<char> package = Header(count, dataPerExport);
  const char* tmp = getenv("TMPDIR");
  const std::string path = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") +
                           "/vantrel-bench-header-" + std::to_string(getpid()) + ".uasset";
  FILE* file = fopen(path.c_str(), "wb");
  // fclose is checked as well, because buffered bytes may only fail to reach the file there.
  if (file == nullptr || fwrite(package.data(), 1, package.size(), file) != package.size() ||
      fclose(file) != 0) {
    state.SkipWithError("cannot write the package file");
    return;
  }
  bool read = true;
  for (auto _ : state) {
    char* data;
    unsigned int size;
    read = read && vantrel::ReadFileIntoBuffer(path.c_str(), &data, &size);
    // The buffer belongs to the caller after a successful read; after a failed one it is left
    // alone.
    if (read) delete[] data;
  }
  remove(path.c_str());
  if (!read) state.SkipWithError("cannot read the package file");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * package.size()));
  state.counters["file_MiB"] = static_cast<double>(package.size()) / (1 << 20);
}

}  // namespace

void RegisterHeaderBenchmarks() {
  for (size_t count : {size_t{10000}, size_t{100000}}) {
    const std::string k = std::to_string(count / 1000) + "k";
    // The lambda captures by value because it runs after this function has returned and count is
    // gone.
    benchmark::RegisterBenchmark(("header/read/" + k).c_str(), [=](benchmark::State& s) {
      ReadHeaderBenchmark(s, count);
    })->Unit(benchmark::kMillisecond);
    // With 16 bytes per export this file has the same contents as the package in header/read, so
    // the two times can be set side by side. Real time is used because waiting for a file is not
    // CPU time.
    benchmark::RegisterBenchmark(("header/read-file/" + k).c_str(),
                                 [=](benchmark::State& s) { ReadFileBenchmark(s, count, 16); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    // At 1 KiB per export, 100,000 exports carry about 98 MiB of data.
    benchmark::RegisterBenchmark(("header/read-package-file/" + k).c_str(),
                                 [=](benchmark::State& s) { ReadFileBenchmark(s, count, 1024); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
}

}  // namespace vantrel_bench
