// Many threads renaming at once, each with its own files: every output is the one a
// sequential run writes, and every line the library prints arrives whole. Threads renaming into
// one output all succeed: none's look at the existing output stops another's move over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/messages.h"
#include "package_builder.h"
#include "real_package.h"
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

// Thread t renames packages of its own, with names of a length that depends on t: packages of
// the fixed-position builder, and for every other thread cooked 4.27 packages, whose headers
// the rename reads.
Job MakeJob(const TempFolder& folder, int t) {
  const std::string name =
      "Hero" + std::string(static_cast<size_t>(t % 5), 'o') + std::to_string(t);
  const std::string villain = "Villain" + std::to_string(t);
  const std::string first = folder / (name + ".uasset");
  const std::string second = folder / (villain + ".uasset");
  if (t % 2 == 0) {
    vantrel_test::WriteFile(first, vantrel_test::BuildPackage({"/Game/" + name, name}).bytes);
    vantrel_test::WriteFile(
        second, vantrel_test::BuildPackage({"/Game/" + villain, villain}, 1024 + 64 * t).bytes);
  } else {
    const vantrel_test::Layout& layout = vantrel_test::LayoutNamed("4.27");
    const auto real = [&](const std::string& base, int exports) {
      return vantrel_test::BuildRealPackage(vantrel_test::StandardPlan(layout, "Chars", base,
                                                                       exports,
                                                                       static_cast<uint32_t>(t)))
          .uasset;
    };
    vantrel_test::WriteFile(first, real(name, 1));
    vantrel_test::WriteFile(second, real(villain, 1 + t % 4));
  }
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
    for (const Job& job : jobs)
      known = known || line == "VantrelLib.RenameUasset: Wrote " + job.output;
    EXPECT_TRUE(known) << line;
  }
  EXPECT_EQ(wrote, kThreads * kRounds);
}

// Threads renaming packages of their own into one output path: every call writes (result 1),
// and the output is at the end the complete file of one of them, with no temporary beside it.
TEST(Concurrency, ThreadsRenamingIntoOneOutputAllSucceed) {
  constexpr int kSharers = 8;
  constexpr int kSharedRounds = 40;
  TempFolder folder;
  std::vector<Job> jobs;
  std::vector<Bytes> written;
  vantrel_test::Library();
  for (int t = 0; t < kSharers; ++t) {
    jobs.push_back(MakeJob(folder, t));
    vantrel_test::CaptureStdout([&] { ASSERT_EQ(RenameOnce(jobs.back()), 1); });
    written.push_back(vantrel_test::ReadFile(jobs.back().output));
    std::filesystem::remove(jobs.back().output);
    jobs.back().output = folder / "Shared.uasset";
  }
  std::vector<int> failures(kSharers, 0);
  const std::string printed = vantrel_test::CaptureStdout([&] {
    std::vector<std::thread> threads;
    for (int t = 0; t < kSharers; ++t) {
      threads.emplace_back([&, t] {
        for (int round = 0; round < kSharedRounds; ++round) {
          if (RenameOnce(jobs[t]) != 1) ++failures[t];
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
  });
  for (int t = 0; t < kSharers; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
  const Bytes output = vantrel_test::ReadFile(folder / "Shared.uasset");
  EXPECT_NE(std::find(written.begin(), written.end(), output), written.end());
  for (const std::string& name : folder.Names()) {
    EXPECT_EQ(name.find(".vtmp"), std::string::npos) << name;
  }
  std::istringstream lines(printed);
  std::string line;
  int wrote = 0;
  while (std::getline(lines, line)) {
    wrote += line == "VantrelLib.RenameUasset: Wrote " + (folder / "Shared.uasset");
  }
  EXPECT_EQ(wrote, kSharers * kSharedRounds) << printed.substr(0, 2000);
}

}  // namespace
