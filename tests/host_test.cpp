// The command-line host, run as a separate program the way a user runs it: its exit code, the
// lines on its stdout (the library's own among them) and the file it writes.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "base/messages.h"
#include "expected_rename.h"
#include "files.h"

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

namespace {

using vantrel_test::BuildPackage;
using vantrel_test::TempFolder;

struct HostRun {
  int exitCode;
  std::string out;
};

HostRun RunHost(const std::string& arguments) {
#if defined(_WIN32)
  const std::string command = "vantrel-rename.exe " + arguments;
  FILE* pipe = _popen(command.c_str(), "rb");
#else
  const std::string command = "./vantrel-rename " + arguments;
  FILE* pipe = popen(command.c_str(), "r");
#endif
  HostRun run{-1, ""};
  if (pipe == nullptr) return run;
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) run.out.append(chunk, got);
  std::string lines;
  for (size_t i = 0; i < run.out.size(); ++i) {
    if (run.out[i] != '\r' || i + 1 >= run.out.size() || run.out[i + 1] != '\n')
      lines += run.out[i];
  }
  run.out = lines;
#if defined(_WIN32)
  run.exitCode = _pclose(pipe);
#else
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  return run;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

class Host : public ::testing::Test {
 protected:
  void SetUp() override {
    vantrel_test::WriteFile(hero, first.bytes);
    vantrel_test::WriteFile(villain, second.bytes);
  }
  TempFolder folder;
  const vantrel_test::Package first = BuildPackage({"/Game/Characters/Hero", "Hero", "None"});
  const vantrel_test::Package second =
      BuildPackage({"/Game/Characters/Villain", "Villain", "None"});
  const std::string hero = folder / "Hero.uasset";
  const std::string villain = folder / "Villain.uasset";
  const std::string output = folder / "Out.uasset";
};

TEST_F(Host, RenamesAndExitsWithZero) {
  const HostRun run = RunHost(Quoted(hero) + " " + Quoted(villain) + " " + Quoted(output));
  EXPECT_EQ(run.exitCode, 0);
  // The library's lines come first (the program links the library's core: no attach line);
  // the program's check of the output follows them.
  const std::string libraryLines = "VantrelLib.RenameUasset: Wrote " + output + "\n";
  EXPECT_EQ(run.out.substr(0, libraryLines.size()), libraryLines);
  EXPECT_EQ(run.out.substr(libraryLines.size()).rfind("Check of the output:\n", 0), 0u) << run.out;
  EXPECT_EQ(vantrel_test::ReadFile(output),
            vantrel_test::ExpectedRename(first, 0, 1, second, 0, 1));
}

TEST_F(Host, SummarySaysWhatChanged) {
  const HostRun run =
      RunHost("--summary " + Quoted(hero) + " " + Quoted(villain) + " " + Quoted(output));
  EXPECT_EQ(run.exitCode, 0);
  const std::string sizes = villain + ": " + std::to_string(second.bytes.size()) + " bytes\n" +
                            output + ": " + std::to_string(second.bytes.size() - 6) +
                            " bytes (-6)\n";
  EXPECT_NE(run.out.find(sizes), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("(package summary)"), std::string::npos) << run.out;
}

TEST_F(Host, FailuresExitWithOne) {
  struct Case {
    const char* what;
    std::string arguments;
    int exitCode;
    std::string out;
  };
  const std::string missing = folder / "Missing.uasset";
  const Case cases[] = {
      {"missing input", Quoted(missing) + " " + Quoted(villain) + " " + Quoted(output), 1,
       "VantrelLib.RenameUasset Error: Failed to read " + missing + "\n"},
      {"too few arguments", Quoted(hero) + " " + Quoted(villain), 1, ""},
  };
  for (const Case& c : cases) {
    const HostRun run = RunHost(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
    EXPECT_EQ(run.out, c.out) << c.what;
  }
  EXPECT_FALSE(vantrel_test::FileExists(output));
}

TEST_F(Host, HelpExplainsTheCall) {
  const HostRun run = RunHost("--help");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out.rfind("Usage: vantrel-rename", 0), 0u) << run.out;
}

}  // namespace
