// How a failed write or replacement of a rename's output comes out: a full disk, a denied
// permission and a busy file each as a status of its own (in the library and in the C API),
// any other failure as cannot-write, and the line as it always read. The system's errors are
// made by io's error hook (io/error_hook.h), which this program alone compiles in with io's
// system part; a denied permission is also shown for real, with a read-only folder.
#include <gtest/gtest.h>

#include <errno.h>

#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "api/status.h"
#include "files.h"
#include "io/error_hook.h"
#include "io/failure.h"
#include "real_package.h"
#include "sets/finish_set.h"
#include "sets/rename_set.h"
#include "sets/set_status.h"

namespace {

using vantrel::IoFailureKind;
using vantrel::SetRenameOptions;
using vantrel::SetRenameResult;
using vantrel::SetStatus;
using vantrel::error_hook::Point;
using vantrel_test::TempFolder;

#if defined(_WIN32)
constexpr long kDiskFull = ERROR_DISK_FULL, kDenied = ERROR_ACCESS_DENIED,
               kBusy = ERROR_LOCK_VIOLATION, kOther = ERROR_CRC;
#else
constexpr long kDiskFull = ENOSPC, kDenied = EACCES, kBusy = EBUSY, kOther = EIO;
#endif

// Every error point off again when a case ends, whatever it asserted.
struct HookOff {
  ~HookOff() { vantrel::error_hook::Clear(); }
};

// A split pair in folder, Hero's identity and Villain's content.
void PutPair(const TempFolder& folder, std::string* first, std::string* second) {
  const vantrel_test::Layout& layout = vantrel_test::LayoutNamed("4.27-split");
  *first = vantrel_test::WriteRealPackage(folder.path(), "Hero",
                                          vantrel_test::BuildRealPackage(vantrel_test::StandardPlan(
                                              layout, "Characters", "Hero", 3, 1)));
  *second =
      vantrel_test::WriteRealPackage(folder.path(), "Villain",
                                     vantrel_test::BuildRealPackage(vantrel_test::StandardPlan(
                                         layout, "Characters", "Villain", 3, 2)));
}

TEST(IoFailure, TheSystemsCodeSaysItsKind) {
  struct Case {
    long code;
    IoFailureKind kind;
  };
  const Case cases[] = {
#if defined(_WIN32)
    {ERROR_DISK_FULL, IoFailureKind::kDiskFull},
    {ERROR_HANDLE_DISK_FULL, IoFailureKind::kDiskFull},
    {ERROR_ACCESS_DENIED, IoFailureKind::kPermissionDenied},
    {ERROR_SHARING_VIOLATION, IoFailureKind::kBusy},
    {ERROR_LOCK_VIOLATION, IoFailureKind::kBusy},
    {ERROR_FILE_NOT_FOUND, IoFailureKind::kOther},
#else
    {ENOSPC, IoFailureKind::kDiskFull},
    {EDQUOT, IoFailureKind::kDiskFull},
    {EACCES, IoFailureKind::kPermissionDenied},
    {EPERM, IoFailureKind::kPermissionDenied},
    {EBUSY, IoFailureKind::kBusy},
    {ETXTBSY, IoFailureKind::kBusy},
    {ENOENT, IoFailureKind::kOther},
#endif
    {0, IoFailureKind::kOther},
  };
  for (const Case& c : cases) EXPECT_EQ(vantrel::KindOfSystemError(c.code), c.kind) << c.code;
  vantrel::IoFailure failure;
  failure.why = "a folder";
  EXPECT_EQ(vantrel::Describe(failure), "a folder");
  failure.path = vantrel::NativePath(1, 'x');
  EXPECT_EQ(vantrel::Describe(failure), "x: a folder");
}

// Each error at each point of a rename's writing: its status, the C API's, the line's start, and
// that nothing of the output is left (no temporary, no target, no lock or record).
TEST(IoFailure, AFailedWriteOrReplacementSaysWhatTheSystemSaid) {
  struct Case {
    const char* what;
    Point point;
    long code;
    bool targetThere;  // the output exists before the rename
    SetStatus status;
    vantrel_status api;
    const char* starts;  // the line, after the quoted file
  };
  const Case cases[] = {
      {"a full disk while writing", Point::kWrite, kDiskFull, false, SetStatus::kDiskFull,
       VANTREL_DISK_FULL, "cannot write "},
      {"a denied write", Point::kWrite, kDenied, false, SetStatus::kPermissionDenied,
       VANTREL_PERMISSION_DENIED, "cannot write "},
      {"a busy file while writing", Point::kWrite, kBusy, false, SetStatus::kFileBusy,
       VANTREL_FILE_BUSY, "cannot write "},
      {"another error while writing", Point::kWrite, kOther, false, SetStatus::kCannotWrite,
       VANTREL_CANNOT_WRITE, "cannot write "},
      {"a full disk at the flush", Point::kFlush, kDiskFull, false, SetStatus::kDiskFull,
       VANTREL_DISK_FULL, "cannot write "},
      {"a full disk at the moves", Point::kMove, kDiskFull, false, SetStatus::kDiskFull,
       VANTREL_DISK_FULL, "cannot replace "},
      {"another error at the moves", Point::kMove, kOther, false, SetStatus::kCannotWrite,
       VANTREL_CANNOT_WRITE, "cannot replace "},
      {"a target that denies writing", Point::kProbe, kDenied, true, SetStatus::kPermissionDenied,
       VANTREL_PERMISSION_DENIED, "cannot write "},
      {"a target another program holds", Point::kProbe, kBusy, true, SetStatus::kFileBusy,
       VANTREL_FILE_BUSY, "cannot write "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    std::string first, second;
    PutPair(folder, &first, &second);
    const std::string output = folder / "Out.uasset";
    if (c.targetThere) vantrel_test::WriteFile(output, {'o', 'l', 'd'});
    SetRenameResult result;
    {
      HookOff off;
      vantrel::error_hook::FailAt(c.point, c.code);
      result = vantrel::RenameSetAt(first, second, output, SetRenameOptions());
    }
    EXPECT_EQ(result.status, c.status) << result.message;
    EXPECT_EQ(vantrel::ApiStatusOf(result.status), c.api);
    EXPECT_EQ(result.message.rfind(c.starts, 0), 0u) << result.message;
    const std::vector<std::string> names = vantrel_test::FolderNames(folder.path());
    std::vector<std::string> expected = {"Hero.uasset", "Hero.uexp", "Villain.uasset",
                                         "Villain.uexp"};
    if (c.targetThere) expected.insert(expected.begin() + 2, "Out.uasset");
    EXPECT_EQ(names, expected);
    if (c.targetThere) {
      EXPECT_EQ(vantrel_test::ReadFile(output), (std::vector<char>{'o', 'l', 'd'}));
    }
  }
}

#if !defined(_WIN32)
// A folder the user may not write to, for real: the system's own EACCES, as root never gets it.
TEST(IoFailure, AReadOnlyFolderIsAPermissionDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  TempFolder folder;
  std::string first, second;
  PutPair(folder, &first, &second);
  const std::string locked = folder / "locked";
  ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
  const SetRenameResult result =
      vantrel::RenameSetAt(first, second, locked + "/Out.uasset", SetRenameOptions());
  chmod(locked.c_str(), 0755);
  EXPECT_EQ(result.status, SetStatus::kPermissionDenied) << result.message;
  EXPECT_EQ(vantrel::ApiStatusOf(result.status), VANTREL_PERMISSION_DENIED);
  EXPECT_NE(result.message.find(": Permission denied; nothing replaced"), std::string::npos)
      << result.message;
  EXPECT_TRUE(vantrel_test::FolderNames(locked).empty());
}

// A cut-short set in a folder the user may not write to: finishing it cannot take its lock, and
// says so as the rename would.
TEST(IoFailure, FinishingInAReadOnlyFolderIsAPermissionDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  TempFolder folder;
  const std::string locked = folder / "locked";
  ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
  vantrel_test::WriteFile(locked + "/Hero.uasset", {'o', 'l', 'd'});
  vantrel_test::WriteFile(locked + "/Hero.vset", {'c', 'u', 't'});
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  const vantrel::SetFinishResult result = vantrel::FinishSetsAt(locked + "/Hero.uasset", false, 0);
  chmod(locked.c_str(), 0755);
  EXPECT_EQ(result.status, SetStatus::kPermissionDenied) << result.message;
  EXPECT_EQ(result.message.rfind("cannot take the lock of ", 0), 0u) << result.message;
  EXPECT_EQ(vantrel_test::FolderNames(locked),
            (std::vector<std::string>{"Hero.uasset", "Hero.vset"}));
}
#endif

}  // namespace
