// The command-line host, run as a separate program the way a user runs it: its exit code, the
// lines on its stdout and the file it writes.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "files.h"
#include "real_package.h"

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

namespace {

using vantrel_test::TempFolder;

struct HostRun {
  // -1 when the pipe could not be opened or, outside Windows, when the program did not exit
  // normally, such as when a signal ended it.
  int exitCode;
  std::string out;
};

// Runs the program through the shell from the current directory, so the tests must start in the
// folder that holds it. Only stdout is captured; stderr is not redirected.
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
  // Drops a '\r' only when a '\n' follows, so "a\r\n" becomes "a\n" and a lone '\r' stays. One
  // expected text then serves every platform.
  for (size_t i = 0; i < run.out.size(); ++i) {
    if (run.out[i] != '\r' || i + 1 >= run.out.size() || run.out[i + 1] != '\n')
      lines += run.out[i];
  }
  run.out = lines;
#if defined(_WIN32)
  run.exitCode = _pclose(pipe);
#else
  // pclose gives a wait status, not the exit code itself, so the code has to be taken out with
  // WEXITSTATUS, which has meaning only after WIFEXITED.
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  return run;
}

// Keeps a path with spaces one shell argument. The program prints its paths in the same quotes, so
// the expected lines use this too. A quote inside the path is not escaped.
std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

class Host : public ::testing::Test {
 protected:
  // Members are initialised in the order declared: the folder and the plans must stay above the
  // packages written from them.
  TempFolder folder;
  const vantrel_test::PackagePlan heroPlan = Plan("Hero", 1), villainPlan = Plan("Villain", 2);
  const std::string hero = vantrel_test::WriteRealPackage(folder.path(), "Hero",
                                                          vantrel_test::BuildRealPackage(heroPlan));
  const std::string villain = vantrel_test::WriteRealPackage(
      folder.path(), "Villain", vantrel_test::BuildRealPackage(villainPlan));
  const std::string output = folder / "Out.uasset";

  // Static, as the member initialisers call it before the fixture is fully built.
  static vantrel_test::PackagePlan Plan(const std::string& base, uint32_t seed) {
    return vantrel_test::StandardPlan(vantrel_test::LayoutNamed("4.27"), "Characters", base, 3,
                                      seed);
  }
};

TEST_F(Host, RenamesAndExitsWithZero) {
  const HostRun run = RunHost(Quoted(hero) + " " + Quoted(villain) + " " + Quoted(output));
  EXPECT_EQ(run.exitCode, 0);
  // One line of the program's own: what it wrote from what; none of the library's.
  EXPECT_EQ(run.out, Quoted(output) + " \u2190 " + Quoted(villain) + ": 2 names changed\n");
  EXPECT_EQ(vantrel_test::ReadFile(output),
            vantrel_test::BuildRealPackage(vantrel_test::RenamedStandardPlan(heroPlan, villainPlan))
                .uasset);
}

TEST_F(Host, SummaryListsTheNamesChanged) {
  const HostRun run =
      RunHost("--summary " + Quoted(hero) + " " + Quoted(villain) + " " + Quoted(output));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("/Game/Characters/Villain \u2192 /Game/Characters/Hero\n"),
            std::string::npos)
      << run.out;
}

TEST_F(Host, FailuresExitWithOneAndWriteNothing) {
  struct Case {
    const char* what;
    std::string arguments;
    int exitCode;
  };
  const std::string missing = folder / "Missing.uasset";
  // Exit code 1 stands for a rename that failed, 2 for a command line the program cannot use.
  const Case cases[] = {
      {"missing input", Quoted(missing) + " " + Quoted(villain) + " " + Quoted(output), 1},
      {"too few arguments", Quoted(hero) + " " + Quoted(villain), 2},
  };
  for (const Case& c : cases) {
    const HostRun run = RunHost(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
    EXPECT_EQ(run.out, "") << c.what;  // the reasons go to stderr
  }
  EXPECT_FALSE(vantrel_test::FileExists(output));
}

TEST_F(Host, HelpExplainsTheCall) {
  const HostRun run = RunHost("--help");
  EXPECT_EQ(run.exitCode, 0);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // check.
  EXPECT_EQ(run.out.rfind("Usage: vantrel-rename", 0), 0u) << run.out;
}

}  // namespace
