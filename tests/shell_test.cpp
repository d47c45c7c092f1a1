// The library as a loaded module: its attach line, its export table, its release entry.
// This program loads and unloads the library itself, so no other test shares its process.
#include <gtest/gtest.h>

#include <thread>

#include "base/messages.h"
#include "exports/dllmain.h"
#include "capture.h"
#include "library.h"

using vantrel_test::CaptureStdout;

namespace {

TEST(Loading, PrintsTheAttachLineOncePerLoadAndNothingElse) {
  void* module = nullptr;
  EXPECT_EQ(CaptureStdout([&] { module = vantrel_test::LoadLibraryModule(); }),
            VANTREL_MSG_ATTACHED);
  ASSERT_NE(module, nullptr);

  // A thread starts and ends while the module is loaded, which on Windows calls the entry with the
  // thread reasons. The join keeps both inside the capture.
  EXPECT_EQ(CaptureStdout([] { std::thread([] {}).join(); }), "");
  void* again = nullptr;
  EXPECT_EQ(CaptureStdout([&] { again = vantrel_test::LoadLibraryModule(); }), "")
      << "a second load of a loaded module does not attach again";
  EXPECT_EQ(again, module);
  // Gives back the second load alone; the module stays loaded until the unload below.
  vantrel_test::UnloadLibraryModule(again);

  EXPECT_EQ(CaptureStdout([&] { vantrel_test::UnloadLibraryModule(module); }), "");
  // The attach line appears again, which shows that the unload before it really released the
  // module.
  EXPECT_EQ(CaptureStdout([&] { module = vantrel_test::LoadLibraryModule(); }),
            VANTREL_MSG_ATTACHED);
  ASSERT_NE(module, nullptr);
  vantrel_test::UnloadLibraryModule(module);
}

TEST(Exports, EachIsFoundByNameAndByItsOrdinalAtTheSameAddress) {
  void* module = nullptr;
  // Captured and dropped, to keep the attach line out of the test's own output.
  CaptureStdout([&] { module = vantrel_test::LoadLibraryModule(); });
  ASSERT_NE(module, nullptr);
  for (unsigned int ordinal = 1; ordinal <= 7; ++ordinal) {
    // Ordinals start at 1 and the array at 0, so ordinal 7 is the name at index 6.
    const char* name = vantrel_test::kExportNames[ordinal - 1];
    void* byName = vantrel_test::FindExport(module, name);
    EXPECT_NE(byName, nullptr) << name;
#if defined(_WIN32)
    EXPECT_EQ(vantrel_test::FindExportByOrdinal(module, ordinal), byName) << name;
#endif
  }
  EXPECT_EQ(vantrel_test::FindExport(module, "DllMain"), nullptr);
#if defined(_WIN32)
  // 8 is one past the last ordinal, so an export added without a change to this test is noticed.
  EXPECT_EQ(vantrel_test::FindExportByOrdinal(module, 8), nullptr);
#endif
  CaptureStdout([&] { vantrel_test::UnloadLibraryModule(module); });
}

TEST(Exports, UnmanagedDeleteOfNullDoesNothing) {
  void* module = nullptr;
  CaptureStdout([&] { module = vantrel_test::LoadLibraryModule(); });
  // The lookup gives an untyped address; the cast supplies the signature, which has to match that
  // of the export.
  auto release =
      reinterpret_cast<void (*)(void*)>(vantrel_test::FindExport(module, "unmanaged_delete"));
  ASSERT_NE(release, nullptr);
  EXPECT_EQ(CaptureStdout([&] { release(nullptr); }), "");
  CaptureStdout([&] { vantrel_test::UnloadLibraryModule(module); });
}

// Calls the DllMain linked into this program, since the module does not export its own. No load is
// involved, so each reason can be passed on purpose.
TEST(EntryCallback, ReturnsTrueForEveryReasonAndPrintsOnlyOnProcessAttach) {
  struct Case {
    DWORD reason;
    const char* printed;
  };
  const Case cases[] = {{DLL_PROCESS_ATTACH, VANTREL_MSG_ATTACHED},
                        {DLL_THREAD_ATTACH, ""},
                        {DLL_THREAD_DETACH, ""},
                        {DLL_PROCESS_DETACH, ""}};
  for (const Case& c : cases) {
    // Starts as FALSE, so that the TRUE expected below can come only from the call.
    BOOL result = FALSE;
    EXPECT_EQ(CaptureStdout([&] { result = DllMain(nullptr, c.reason, nullptr); }), c.printed);
    EXPECT_EQ(result, TRUE) << "reason " << c.reason;
  }
}

}  // namespace
