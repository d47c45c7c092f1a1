// Many threads renaming at once, each with its own files: every output is the one a
// sequential run writes, and every line the library prints arrives whole.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/messages.h"
#include "package_builder.h"
#include "capture.h"
#include "files.h"
#include "library.h"

namespace {

using vantrel_test::Bytes;
using vantrel_test::TempFolder;

constexpr int kThreads = 16;
constexpr int kRounds = 200;

struct Job {
  std::string first, second, output;
};

// Thread t renames packages of its own, with names of a length that depends on t.
Job MakeJob(const TempFolder& folder, int t) {
  const std::string name = "Hero" + std::string(static_cast<size_t>(t % 5), 'o') + std::to_string(t);
  const std::string first = folder / (name + ".uasset");
  const std::string second = folder / ("Villain" + std::to_string(t) + ".uasset");
  vantrel_test::WriteFile(first, vantrel_test::BuildPackage({"/Game/" + name, name}).bytes);
  vantrel_test::WriteFile(second, vantrel_test::BuildPackage(
      {"/Game/Villain" + std::to_string(t), "Villain" + std::to_string(t)}, 1024 + 64 * t).bytes);
  return {first, second, folder / ("Out" + std::to_string(t) + ".uasset")};
}

int RenameOnce(const Job& job) {
  std::vector<char> a = vantrel_test::Writable(job.first), b = vantrel_test::Writable(job.second),
                    o = vantrel_test::Writable(job.output);
  return vantrel_test::Library().RenameUasset(a.data(), b.data(), o.data());
}

TEST(Concurrency, ThreadsRenamingTheirOwnFilesAgreeWithASequentialRun) {
  TempFolder folder;
  std::vector<Job> jobs;
  std::vector<Bytes> sequential;
  vantrel_test::Library();
  for (int t = 0; t < kThreads; ++t) {
    jobs.push_back(MakeJob(folder, t));
    vantrel_test::CaptureStdout([&] { ASSERT_EQ(RenameOnce(jobs.back()), 1); });
    sequential.push_back(vantrel_test::ReadFile(jobs.back().output));
  }

  std::vector<int> failures(kThreads, 0);
  std::vector<int> mismatches(kThreads, 0);
  const std::string printed = vantrel_test::CaptureStdout([&] {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int round = 0; round < kRounds; ++round) {
          if (RenameOnce(jobs[t]) != 1) ++failures[t];
          if (vantrel_test::ReadFile(jobs[t].output) != sequential[t]) ++mismatches[t];
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
  });

  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(failures[t], 0) << "thread " << t;
    EXPECT_EQ(mismatches[t], 0) << "thread " << t;
  }
  std::istringstream lines(printed);
  std::string line;
  int wrote = 0;
  while (std::getline(lines, line)) {
    ++wrote;
    bool known = false;
    for (const Job& job : jobs) known = known || line == "VantrelLib.RenameUasset: Wrote " + job.output;
    EXPECT_TRUE(known) << line;
  }
  EXPECT_EQ(wrote, kThreads * kRounds);
}

}  // namespace
