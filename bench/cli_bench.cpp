// vantrel-rename's batch beside a loop of single RenameUasset calls in one process, on 1,000
// small split packages (4.27 with 12 exports, .uasset + .uexp, a few KB) built by the test kit;
// and the program's companion copy (the system's file copy, flushed to disk) beside cp on a
// 256 MiB .uexp. Prints figures; run by bench/cli_run.
//   vantrel_cli_bench PROGRAM [JOBS]
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "library.h"
#include "real_package.h"
#include "tools/file_copy.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPackages = 1000;
constexpr int kRepeats = 3;

double Seconds(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Name(const char* base, int i) {
  char name[32];
  snprintf(name, sizeof name, "%s%04d", base, i);
  return name;
}

// The best of kRepeats runs of body, in seconds.
template <typename Body>
double Best(Body body) {
  double best = 1e30;
  for (int r = 0; r < kRepeats; ++r) {
    const auto start = std::chrono::steady_clock::now();
    body();
    best = std::min(best, Seconds(start));
  }
  return best;
}

void Silenced(const std::function<void()>& body) {
  fflush(stdout);
  const int saved = dup(1);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  close(null);
  body();
  fflush(stdout);
  dup2(saved, 1);
  close(saved);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: vantrel_cli_bench PROGRAM [JOBS]\n");
    return 2;
  }
  const std::string program = argv[1];
  const unsigned jobs = argc > 2 ? static_cast<unsigned>(atoi(argv[2])) : 4;
  const char* tmp = getenv("TMPDIR");
  const fs::path root =
      fs::path(tmp != nullptr ? tmp : "/tmp") / ("vantrel-cli-bench-" + std::to_string(getpid()));
  fs::create_directories(root / "in");
  fs::create_directories(root / "out");

  // The packages and the list.
  const vantrel_test::Layout& layout = vantrel_test::LayoutNamed("4.27-split");
  std::ofstream list(root / "list.txt");
  uint64_t bytes = 0;
  for (int i = 0; i < kPackages; ++i) {
    const std::string hero = Name("Hero", i), villain = Name("Villain", i);
    const auto a = vantrel_test::BuildRealPackage(
        vantrel_test::StandardPlan(layout, "Chars", hero, 12, 2 * i));
    const auto b = vantrel_test::BuildRealPackage(
        vantrel_test::StandardPlan(layout, "Chars", villain, 12, 2 * i + 1));
    vantrel_test::WriteRealPackage((root / "in").string(), hero, a);
    vantrel_test::WriteRealPackage((root / "in").string(), villain, b);
    bytes += b.uasset.size() + b.uexp.size();
    list << (root / "in" / (hero + ".uasset")).string() << '\t'
         << (root / "in" / (villain + ".uasset")).string() << '\t'
         << (root / "out" / (hero + ".uasset")).string() << '\n';
  }
  list.close();
  printf("%d packages of %.1f KB on average (.uasset + .uexp), in %s\n\n", kPackages,
         bytes / 1024.0 / kPackages, root.c_str());

  // A loop of single renames in one process: the library's export, .uasset only.
  const auto& api = vantrel_test::Library();
  const double loop = Best([&]() {
    Silenced([&]() {
      for (int i = 0; i < kPackages; ++i) {
        std::string a = (root / "in" / (Name("Hero", i) + ".uasset")).string();
        std::string b = (root / "in" / (Name("Villain", i) + ".uasset")).string();
        std::string out = (root / "out" / (Name("Hero", i) + ".uasset")).string();
        if (api.RenameUasset(&a[0], &b[0], &out[0]) != 1) abort();
      }
    });
  });
  printf("%-58s %8.0f packages/s\n", "loop of RenameUasset calls, one process (.uasset only)",
         kPackages / loop);

  struct Run {
    const char* what;
    std::string options;
  };
  const std::string n = std::to_string(jobs);
  const Run runs[] = {
      {"--batch -j 1 --no-companions --no-check (.uasset only)", "-j 1 --no-companions --no-check"},
      {"--batch -j N --no-companions --no-check (.uasset only)",
       "-j " + n + " --no-companions --no-check"},
      {"--batch -j 1 --no-check (+ .uexp)", "-j 1 --no-check"},
      {"--batch -j N --no-check (+ .uexp)", "-j " + n + " --no-check"},
      {"--batch -j 1 (+ .uexp, check)", "-j 1"},
      {"--batch -j N (+ .uexp, check)", "-j " + n},
  };
  for (const Run& run : runs) {
    const std::string command = "'" + program + "' --batch '" + (root / "list.txt").string() +
                                "' " + run.options + " >/dev/null";
    const double t = Best([&]() {
      if (system(command.c_str()) != 0) {
        fprintf(stderr, "failed: %s\n", command.c_str());
        exit(1);
      }
    });
    std::string what = run.what;
    const size_t at = what.find("-j N");
    if (at != std::string::npos) what.replace(at, 4, "-j " + n);
    printf("%-58s %8.0f packages/s\n", what.c_str(), kPackages / t);
  }

  // The companion copy on a 256 MiB .uexp.
  const fs::path big = root / "Big.uexp", copy = root / "Copy.uexp";
  {
    std::vector<char> block(1 << 20);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
    std::ofstream out(big, std::ios::binary);
    for (int i = 0; i < 256; ++i)
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  const double mib = 256.0;
  std::string reason;
  const double system = Best([&]() {
    fs::remove(copy);
    if (!vantrel_cli::CopyToNew(big.string(), copy.string(), &reason)) {
      fprintf(stderr, "copy failed: %s\n", reason.c_str());
      exit(1);
    }
  });
  const std::string cp = "cp '" + big.string() + "' '" + copy.string() + "'";
  const double plain = Best([&]() {
    fs::remove(copy);
    if (::system(cp.c_str()) != 0) exit(1);
  });
  const std::string cpSync = cp + " && sync '" + copy.string() + "'";
  const double synced = Best([&]() {
    fs::remove(copy);
    if (::system(cpSync.c_str()) != 0) exit(1);
  });
  printf("\n256 MiB .uexp, best of %d:\n", kRepeats);
  printf("  %-52s %6.3f s  %7.0f MiB/s\n", "program's copy (copy_file_range, then fsync)", system,
         mib / system);
  printf("  %-52s %6.3f s  %7.0f MiB/s\n", "cp", plain, mib / plain);
  printf("  %-52s %6.3f s  %7.0f MiB/s\n", "cp, then sync of the copy", synced, mib / synced);

  fs::remove_all(root);
  return 0;
}
