// RenameUasset end to end on package files of 1, 64 and 256 MiB, beside the work no rename can
// do without: reading both files whole and writing the output through the same temporary
// file, flush and move. Twice: on packages of the fixed-position builder (whose headers the
// rename does not recognise) and on cooked 4.27 packages (whose headers it reads, moving their
// offsets). And the rename's peak memory, measured in a child process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "io/output_file.h"
#include "io/reader.h"
#include "exports/export_files.h"
#include "benchmarks.h"
#include "packages.h"
#include "real_packages.h"

namespace vantrel_bench {

namespace {

// The first package gives its names to a copy of the second.
const char kFirstName[] = "Hero_Knight_01";
const char kSecondName[] = "Villain_Mage_02";

struct Files {
  std::string folder;
  std::string first;
  std::string second;
  std::string output;
};

// The temporary folder of the package files, made when first needed.
std::string folder;

const std::string& Folder() {
  if (folder.empty()) {
    const char* tmp = getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/vantrel-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      perror("mkdtemp");
      exit(1);
    }
    folder = pattern;
  }
  return folder;
}

// Packages of the fixed-position builder, or cooked 4.27 packages with a header to read.
enum class Kind { kFixed, kHeader };

std::map<std::pair<Kind, size_t>, Files>& AllFiles() {
  static std::map<std::pair<Kind, size_t>, Files> files;
  return files;
}

void WriteWhole(const std::string& path, const std::vector<char>& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      fclose(file) != 0) {
    perror(path.c_str());
    exit(1);
  }
}

// The two packages of this kind and size, written once, when a benchmark first needs them.
const Files& PackageFiles(size_t size, Kind kind = Kind::kFixed) {
  auto it = AllFiles().find({kind, size});
  if (it != AllFiles().end()) return it->second;
  // A folder per kind and size, as the file names must be the base names the packages hold.
  const std::string sizeFolder = Folder() + "/" + std::to_string(size / kMiB) + "MiB" +
                                 (kind == Kind::kHeader ? "-header" : "");
  if (mkdir(sizeFolder.c_str(), 0700) != 0) {
    perror(sizeFolder.c_str());
    exit(1);
  }
  Files files{sizeFolder, sizeFolder + "/" + kFirstName + ".uasset",
              sizeFolder + "/" + kSecondName + ".uasset", sizeFolder + "/output.uasset"};
  if (kind == Kind::kFixed) {
    WriteWhole(files.first, MakePackage(kFirstName, size, Body::kText));
    WriteWhole(files.second, MakePackage(kSecondName, size, Body::kText));
  } else {
    // About size bytes: a small header, three exports' data.
    WriteWhole(files.first, MakeCookedPackage(kFirstName, 64, 3, size - 8192));
    WriteWhole(files.second, MakeCookedPackage(kSecondName, 64, 3, size - 8192));
  }
  return AllFiles()[{kind, size}] = files;
}

// The rename cuts the paths it is given, so every call gets fresh copies.
int Rename(const Files& files) {
  std::vector<char> first(files.first.begin(), files.first.end());
  std::vector<char> second(files.second.begin(), files.second.end());
  std::vector<char> output(files.output.begin(), files.output.end());
  first.push_back(0);
  second.push_back(0);
  output.push_back(0);
  return vantrel::RenamePackages(first.data(), second.data(), output.data(), vantrel::Silent())
      .written;
}

bool ReadAndWriteOnly(const Files& files) {
  char* first;
  char* second;
  unsigned int firstSize;
  unsigned int secondSize;
  if (!vantrel::ReadFileIntoBuffer(files.first.c_str(), &first, &firstSize)) return false;
  if (!vantrel::ReadFileIntoBuffer(files.second.c_str(), &second, &secondSize)) {
    delete[] first;
    return false;
  }
  vantrel::OutputFile out;
  bool ok = vantrel::BeginOutput(files.output.c_str(), &out);
  if (ok && !vantrel::WriteOutput(&out, second, secondSize)) {
    vantrel::AbandonOutput(&out);
    ok = false;
  } else if (ok) {
    ok = vantrel::CommitOutput(&out);
  }
  delete[] first;
  delete[] second;
  return ok;
}

// The rename prints a line per call; stdout goes to /dev/null meanwhile.
class QuietStdout {
 public:
  QuietStdout() {
    fflush(stdout);
    saved_ = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~QuietStdout() {
    fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }

 private:
  int saved_;
};

void RenameBenchmark(benchmark::State& state, size_t size, Kind kind) {
  const Files& files = PackageFiles(size, kind);
  int failed = 0;
  {
    QuietStdout quiet;
    for (auto _ : state) failed += Rename(files) == 1 ? 0 : 1;
  }
  if (failed != 0) state.SkipWithError("the rename failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BaselineBenchmark(benchmark::State& state, size_t size, Kind kind) {
  const Files& files = PackageFiles(size, kind);
  int failed = 0;
  for (auto _ : state) failed += ReadAndWriteOnly(files) ? 0 : 1;
  if (failed != 0) state.SkipWithError("reading or writing failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

// A line of /proc/self/status, in KiB.
long StatusKiB(const char* field) {
  FILE* status = fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  long value = -1;
  const size_t length = strlen(field);
  while (fgets(line, sizeof line, status) != nullptr) {
    if (strncmp(line, field, length) == 0 && line[length] == ':') {
      value = strtol(line + length + 1, nullptr, 10);
      break;
    }
  }
  fclose(status);
  return value;
}

// Runs this program anew as the child that renames (see RunRenamePeakChild), so that the
// rename's buffers are new memory there and not memory the benchmarks freed before. Gets the
// child's resident size before the rename and its high-water mark after, in KiB.
bool PeakOfRenameInChild(const Files& files, long* before, long* peak) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  fflush(stdout);
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    close(pipeFds[0]);
    dup2(pipeFds[1], 1);
    close(pipeFds[1]);
    const char* args[] = {"vantrel_bench",      kPeakChildOption,     files.first.c_str(),
                          files.second.c_str(), files.output.c_str(), nullptr};
    execv("/proc/self/exe", const_cast<char**>(args));
    _exit(127);
  }
  close(pipeFds[1]);
  std::string output;
  char chunk[256];
  ssize_t got;
  while ((got = read(pipeFds[0], chunk, sizeof chunk)) > 0) output.append(chunk, got);
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  const size_t at = output.find("peak-kib ");
  if (at == std::string::npos ||
      sscanf(output.c_str() + at, "peak-kib %ld %ld", before, peak) != 2) {
    return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void PeakMemoryBenchmark(benchmark::State& state, size_t size, Kind kind) {
  const Files& files = PackageFiles(size, kind);
  long before = 0;
  long peak = 0;
  bool ok = true;
  for (auto _ : state) ok = ok && PeakOfRenameInChild(files, &before, &peak);
  if (!ok) {
    state.SkipWithError("the rename in the child process failed");
    return;
  }
  state.counters["peak_MiB"] = static_cast<double>(peak - before) / 1024.0;
  state.counters["inputs_MiB"] = 2.0 * static_cast<double>(size) / static_cast<double>(kMiB);
}

void Register(const char* what, void (*run)(benchmark::State&, size_t, Kind), size_t size,
              int iterations, Kind kind = Kind::kFixed) {
  const std::string name = std::string("rename/") + what +
                           (kind == Kind::kHeader ? "-header/" : "/") +
                           std::to_string(size / kMiB) + "MiB";
  benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(
      name.c_str(), [=](benchmark::State& state) { run(state, size, kind); });
  b->Unit(benchmark::kMillisecond)->UseRealTime();
  if (iterations > 0) b->Iterations(iterations);
}

}  // namespace

void RegisterRenameBenchmarks() {
  // Each pair runs one after the other, on the same files, with the page cache alike.
  const size_t sizes[] = {1 * kMiB, 64 * kMiB, 256 * kMiB};
  const int iterations[] = {0, 8, 4};
  for (Kind kind : {Kind::kFixed, Kind::kHeader}) {
    for (int i = 0; i < 3; ++i) {
      Register("library", RenameBenchmark, sizes[i], iterations[i], kind);
      Register("read-write-only", BaselineBenchmark, sizes[i], iterations[i], kind);
    }
  }
  for (size_t size : sizes) Register("peak-memory", PeakMemoryBenchmark, size, 1);
  for (size_t size : sizes) Register("peak-memory", PeakMemoryBenchmark, size, 1, Kind::kHeader);
}

int RunRenamePeakChild(int argc, char** argv) {
  if (argc != 5) return 2;
  Files files{"", argv[2], argv[3], argv[4]};
  const long before = StatusKiB("VmRSS");
  const int result = Rename(files);
  const long peak = StatusKiB("VmHWM");
  printf("\npeak-kib %ld %ld\n", before, peak);
  return result == 1 && before >= 0 && peak >= 0 ? 0 : 1;
}

void RemoveRenameFiles() {
  for (const auto& [key, files] : AllFiles()) {
    remove(files.first.c_str());
    remove(files.second.c_str());
    remove(files.output.c_str());
    rmdir(files.folder.c_str());
  }
  if (!folder.empty()) rmdir(folder.c_str());
}

}  // namespace vantrel_bench
