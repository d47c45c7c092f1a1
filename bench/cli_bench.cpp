// vantrel-rename's batch beside a loop over the library's core in one process (the same rename
// of a package set, companions and all), on 1,000 small split packages (4.27 with 12 exports,
// .uasset + .uexp, a few KB) built by the test kit; and the companion copy (into a temporary,
// flushed, moved over its target) beside cp on a 256 MiB .uexp. Prints figures; run by
// bench/cli_run.
//   vantrel_cli_bench PROGRAM [JOBS]
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "io/native_path.h"
#include "io/temp_file.h"
#include "real_package.h"
#include "sets/rename_set.h"

namespace fs = std::filesystem;

namespace {

// One rename per index, so a run makes 1,000 renames from 2,000 input packages, a hero and a
// villain for each.
constexpr int kPackages = 1000;
constexpr int kRepeats = 3;

// The steady clock does not jump when the system time is set, so a run cannot come out negative or
// stretched.
double Seconds(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Four padded digits keep the names equally long for indexes up to 9999, so Name("Hero", 7) is
// Hero0007. The loops below rely on getting the same name again for the same index.
std::string Name(const char* base, int i) {
  char name[32];
  snprintf(name, sizeof name, "%s%04d", base, i);
  return name;
}

// The best of kRepeats runs of body, in seconds.
template <typename Body>
double Best(Body body) {
  // Larger than a run can take, so the first run replaces it.
  double best = 1e30;
  for (int r = 0; r < kRepeats; ++r) {
    const auto start = std::chrono::steady_clock::now();
    body();
    best = std::min(best, Seconds(start));
  }
  return best;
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
  // The process id keeps two runs of this program at the same time out of each other's files.
  const fs::path root =
      fs::path(tmp != nullptr ? tmp : "/tmp") / ("vantrel-cli-bench-" + std::to_string(getpid()));
  // Outputs go to a folder of their own, so the inputs stay as built and later repeats rename the
  // same bytes, writing over the outputs of the repeat before.
  fs::create_directories(root / "in");
  fs::create_directories(root / "out");

  // The packages and the list.
  const vantrel_test::Layout& layout = vantrel_test::LayoutNamed("4.27-split");
  std::ofstream list(root / "list.txt");
  uint64_t bytes = 0;
  for (int i = 0; i < kPackages; ++i) {
    const std::string hero = Name("Hero", i), villain = Name("Villain", i);
    // The last argument is 2i for the hero and 2i + 1 for the villain, so no two packages are
    // built with the same value.
    const auto a = vantrel_test::BuildRealPackage(
        vantrel_test::StandardPlan(layout, "Chars", hero, 12, 2 * i));
    const auto b = vantrel_test::BuildRealPackage(
        vantrel_test::StandardPlan(layout, "Chars", villain, 12, 2 * i + 1));
    vantrel_test::WriteRealPackage((root / "in").string(), hero, a);
    vantrel_test::WriteRealPackage((root / "in").string(), villain, b);
    // Only the second package counts towards the average, as the output is a copy of that one with
    // the first one's names.
    bytes += b.uasset.size() + b.uexp.size();
    // One rename per line: first package, second package and output, separated by tabs.
    list << (root / "in" / (hero + ".uasset")).string() << '\t'
         << (root / "in" / (villain + ".uasset")).string() << '\t'
         << (root / "out" / (hero + ".uasset")).string() << '\n';
  }
  // Closing writes out what the stream still buffers; the program reads this list from disk later.
  list.close();
  printf("%d packages of %.1f KB on average (.uasset + .uexp), in %s\n\n", kPackages,
         bytes / 1024.0 / kPackages, root.c_str());

  // A loop over the core in one process: each rename as the program does it, but unchecked.
  const auto coreLoop = [&](bool companions) {
    vantrel::SetRenameOptions options;
    options.companions = companions;
    for (int i = 0; i < kPackages; ++i) {
      const std::string a = (root / "in" / (Name("Hero", i) + ".uasset")).string();
      const std::string b = (root / "in" / (Name("Villain", i) + ".uasset")).string();
      const std::string out = (root / "out" / (Name("Hero", i) + ".uasset")).string();
      // A failed rename ends the program, since a loop that skipped work would give too good a
      // figure.
      if (vantrel::RenameSetAt(a, b, out, options).status != vantrel::SetStatus::kOk) abort();
    }
  };
  const double loopAlone = Best([&]() { coreLoop(false); });
  const double loop = Best([&]() { coreLoop(true); });
  printf("%-58s %8.0f packages/s\n", "loop over the core, one process (.uasset only)",
         kPackages / loopAlone);
  printf("%-58s %8.0f packages/s\n", "loop over the core, one process (+ .uexp)", kPackages / loop);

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
    // The quotes keep a path with spaces in one piece for the shell. The time includes starting
    // the shell and the program, once per batch and so spread over 1,000 packages.
    const std::string command = "'" + program + "' --batch '" + (root / "list.txt").string() +
                                "' " + run.options + " >/dev/null 2>&1";
    const double t = Best([&]() {
      if (system(command.c_str()) != 0) {
        fprintf(stderr, "failed: %s\n", command.c_str());
        exit(1);
      }
    });
    std::string what = run.what;
    // Puts the real job count into the label: with 8 jobs, "-j N" becomes "-j 8". Labels with "-j
    // 1" stay as they are.
    const size_t at = what.find("-j N");
    if (at != std::string::npos) what.replace(at, 4, "-j " + n);
    printf("%-58s %8.0f packages/s\n", what.c_str(), kPackages / t);
  }

  // The companion copy on a 256 MiB .uexp.
  const fs::path big = root / "Big.uexp", copy = root / "Copy.uexp";
  {
    // The 1 MiB block is written 256 times. The enclosing scope closes the stream, so the whole
    // file is written out before the first copy reads it.
    std::vector<char> block(1 << 20);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
    std::ofstream out(big, std::ios::binary);
    for (int i = 0; i < 256; ++i)
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  const double mib = 256.0;
  std::string reason;
  vantrel::NativePath from, to;
  vantrel::NativeFromUtf8(big.string(), &from);
  vantrel::NativeFromUtf8(copy.string(), &to);
  // From here on this variable hides the C function of the same name, which is why the calls below
  // are written ::system.
  const double system = Best([&]() {
    // Removing the last copy makes each run create its target anew. The removal is inside the
    // timed body in all three measurements, so they stay comparable.
    fs::remove(copy);
    vantrel::TempFile temp;
    if (!temp.Create(to, &reason) || !temp.CopyFrom(from, &reason) || !temp.Flush(&reason) ||
        !temp.MoveOverTarget(&reason)) {
      fprintf(stderr, "copy failed: %s\n", reason.c_str());
      exit(1);
    }
  });
  // cp returns without waiting for the disk, so this figure shows the cost of copying without the
  // flush.
  const std::string cp = "cp '" + big.string() + "' '" + copy.string() + "'";
  const double plain = Best([&]() {
    fs::remove(copy);
    if (::system(cp.c_str()) != 0) exit(1);
  });
  // The sync of the one file makes this the like-for-like rival of the companion copy, which
  // flushes too.
  const std::string cpSync = cp + " && sync '" + copy.string() + "'";
  const double synced = Best([&]() {
    fs::remove(copy);
    if (::system(cpSync.c_str()) != 0) exit(1);
  });
  printf("\n256 MiB .uexp, best of %d:\n", kRepeats);
  printf("  %-52s %6.3f s  %7.0f MiB/s\n", "the companion copy (temporary, fsync, move)", system,
         mib / system);
  printf("  %-52s %6.3f s  %7.0f MiB/s\n", "cp", plain, mib / plain);
  printf("  %-52s %6.3f s  %7.0f MiB/s\n", "cp, then sync of the copy", synced, mib / synced);

  fs::remove_all(root);
  return 0;
}
