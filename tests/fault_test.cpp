// Faults from outside while the rename runs: a full disk, a read-only folder, no memory left,
// the process killed part way. Each leaves the file at the output path as it was (or, once
// the rename is through, as the complete new file) and reports 0 where it fails.
// These need fork, mount and resource limits: Linux only.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/messages.h"
#include "package_builder.h"
#include "capture.h"
#include "expected_rename.h"
#include "files.h"
#include "library.h"

#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

using vantrel_test::BuildPackage;
using vantrel_test::Bytes;
using vantrel_test::Format;
using vantrel_test::Package;
using vantrel_test::TempFolder;

struct ChildRun {
  int result;  // the rename's result, or -1 when the child did not exit normally
  std::string printed;
};

// Runs one rename in a child process, after prepare() (resource limits and the like) has run
// there; what the library prints goes to a file the parent reads.
ChildRun RenameInChild(const std::string& first, const std::string& second,
                       const std::string& output, void (*prepare)()) {
  const vantrel_test::Api& api = vantrel_test::Library();  // loaded before the fork
  char log[] = "/tmp/vantrel-child-XXXXXX";
  const int logFd = mkstemp(log);
  fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    dup2(logFd, 1);
    if (prepare) prepare();
    std::vector<char> a = vantrel_test::Writable(first), b = vantrel_test::Writable(second),
                      o = vantrel_test::Writable(output);
    const int result = api.RenameUasset(a.data(), b.data(), o.data());
    fflush(stdout);
    _exit(result);
  }
  close(logFd);
  int status = 0;
  waitpid(child, &status, 0);
  const Bytes printed = vantrel_test::ReadFile(log);
  unlink(log);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          std::string(printed.begin(), printed.end())};
}

// A small tmpfs of its own, when this process may mount one (root).
class SmallDisk {
 public:
  SmallDisk(const std::string& path, size_t bytes) : path_(path) {
    std::filesystem::create_directory(path);
    const std::string options = "size=" + std::to_string(bytes);
    mounted_ = mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  bool MakeReadOnly() {
    return mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::string path_;
  bool mounted_;
};

class Faults : public ::testing::Test {
 protected:
  void SetUp() override {
    vantrel_test::WriteFile(hero, first.bytes);
    vantrel_test::WriteFile(villain, second.bytes);
  }
  TempFolder folder;
  const Package first = BuildPackage({"/Game/Characters/Hero", "Hero"});
  const Package second = BuildPackage({"/Game/Characters/Villain", "Villain"}, 200 * 1024);
  const std::string hero = folder / "Hero.uasset";
  const std::string villain = folder / "Villain.uasset";
  const Bytes earlier = Bytes(100 * 1024, 'E');
};

TEST_F(Faults, AFullDiskKeepsTheEarlierOutput) {
  SmallDisk disk(folder / "disk", 256 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (the size-limit test covers it)";
  const std::string output = folder / "disk/Hero.uasset";
  vantrel_test::WriteFile(output, earlier);
  const ChildRun run = RenameInChild(hero, villain, output, nullptr);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.printed, Format(VANTREL_MSG_WRITE_FAILED, output));
  EXPECT_EQ(vantrel_test::ReadFile(output), earlier);
  EXPECT_EQ(std::filesystem::directory_entry(folder / "disk").exists(), true);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "disk"), {}), 1);
}

TEST_F(Faults, AReadOnlyFolderIsAnOpenFailure) {
  const std::string output = folder / "disk/Hero.uasset";
  SmallDisk disk(folder / "disk", 1024 * 1024);
  if (disk.mounted()) {
    vantrel_test::WriteFile(output, earlier);
    ASSERT_TRUE(disk.MakeReadOnly());
  } else {
    vantrel_test::WriteFile(output, earlier);
    std::filesystem::permissions(
        folder / "disk", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions and cannot mount here";
  }
  const ChildRun run = RenameInChild(hero, villain, output, nullptr);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.printed, Format(VANTREL_MSG_OPEN_FAILED, output));
  EXPECT_EQ(vantrel_test::ReadFile(output), earlier);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "disk"), {}), 1);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Address space for the process as it is plus 32 MiB: a 64 MiB package cannot be allocated.
void LimitAddressSpace() {
  FILE* statm = fopen("/proc/self/statm", "r");
  unsigned long pages = 0;
  if (statm == nullptr || fscanf(statm, "%lu", &pages) != 1) _exit(99);
  fclose(statm);
  const rlim_t limit = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (32u << 20);
  const rlimit r = {limit, limit};
  setrlimit(RLIMIT_AS, &r);
}

TEST_F(Faults, AnAllocationThatFailsIsAReadFailure) {
  const std::string big = folder / "Big.uasset";
  vantrel_test::WriteFile(big, {'x'});
  std::filesystem::resize_file(big, 64u << 20);
  const std::string output = folder / "Out.uasset";
  struct Case {
    std::string first, second, named;
  };
  for (const Case& c : {Case{big, villain, big}, Case{hero, big, big}}) {
    const ChildRun run = RenameInChild(c.first, c.second, output, LimitAddressSpace);
    EXPECT_EQ(run.result, 0);
    // The first package is read, cut and searched before the second is read.
    EXPECT_EQ(run.printed, Format(VANTREL_MSG_READ_FAILED, c.named));
    EXPECT_FALSE(vantrel_test::FileExists(output));
  }
}
#endif

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The process killed at random moments while it replaces an existing output with the rename
// of a large package: the output path holds the complete old or the complete new file.
TEST_F(Faults, AKilledRenameLeavesTheOldOrTheNewFile) {
  const Package big = BuildPackage({"/Game/Characters/Villain", "Villain"}, 24u << 20);
  vantrel_test::WriteFile(villain, big.bytes);
  const Bytes fresh = vantrel_test::ExpectedRename(first, 0, 1, big, 0, 1);
  const Bytes old = Bytes(1u << 20, 'O');
  const std::string output = folder / "Out.uasset";

  // How long one rename takes here, so that the kills fall before, inside and after it.
  timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  ASSERT_EQ(RenameInChild(hero, villain, output, nullptr).result, 1);
  clock_gettime(CLOCK_MONOTONIC, &end);
  const long span = (end.tv_sec - start.tv_sec) * 1000000 + (end.tv_nsec - start.tv_nsec) / 1000;
  ASSERT_EQ(vantrel_test::ReadFile(output), fresh);

  const vantrel_test::Api& api = vantrel_test::Library();
  std::mt19937 random(20261222);
  int sawOld = 0, sawNew = 0;
  const int kRounds = 60;
  for (int round = 0; round < kRounds; ++round) {
    vantrel_test::WriteFile(output, old);
    fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      if (freopen("/dev/null", "w", stdout) == nullptr) _exit(3);
      std::vector<char> a = vantrel_test::Writable(hero), b = vantrel_test::Writable(villain),
                        o = vantrel_test::Writable(output);
      _exit(api.RenameUasset(a.data(), b.data(), o.data()));
    }
    usleep(static_cast<useconds_t>(std::uniform_int_distribution<long>(0, span * 3 / 2)(random)));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    const Bytes now = vantrel_test::ReadFile(output);
    if (now == old) {
      ++sawOld;
    } else {
      ASSERT_EQ(now.size(), fresh.size()) << "round " << round;
      ASSERT_TRUE(now == fresh) << "round " << round;
      ++sawNew;
    }
  }
  // A killed rename may leave its temporary behind (it never stands at the output path); each
  // later rename removes those of ended processes, so one more leaves none.
  const auto temporaries = [&] {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      count += entry.path().extension() == ".vtmp";
    }
    return count;
  };
  const int left = temporaries();
  printf(
      "%d kills: %d left the old file, %d the new one, %d temporaries stand (one rename "
      "takes %ld us)\n",
      kRounds, sawOld, sawNew, left, span);
  EXPECT_EQ(sawOld + sawNew, kRounds);
  ASSERT_EQ(RenameInChild(hero, villain, output, nullptr).result, 1);
  EXPECT_EQ(vantrel_test::ReadFile(output), fresh);
  EXPECT_EQ(temporaries(), 0);
}
#endif  // a sanitizer's slowdown only makes this test longer, not more telling

}  // namespace
