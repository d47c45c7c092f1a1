// The UTF-8 C API (vantrel.h) as a host calls it, through the built library (libvantrel.so,
// vantrel.dll under Wine), on packages the test kit's builder writes: what a rename writes and
// reports, each status with its word and message, NULL options and results, the plan, the check,
// and renames from many threads at once.
#include <gtest/gtest.h>

#include <string.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "files.h"
#include "io/replace_set.h"
#include "io/stem_lock.h"
#include "io/temp_file.h"
#include "real_package.h"
#include "vantrel.h"

namespace {

namespace fs = std::filesystem;
using vantrel_test::Bytes;
using vantrel_test::PackagePlan;
using vantrel_test::TempFolder;

// Fixes the folder and the number of exports, so that two plans differ in layout, base name and
// seed alone. With the base Hero the package path is /Game/Characters/Hero; the seed decides the
// export data, by which a test tells one package's content from another's.
PackagePlan Plan(const std::string& layout, const std::string& base, uint32_t seed) {
  return vantrel_test::StandardPlan(vantrel_test::LayoutNamed(layout), "Characters", base, 3, seed);
}

// Paths are UTF-8 (the folders of some cases are not ASCII): the files are written and read
// through std::filesystem's UTF-8 paths, wide on Windows.
fs::path Utf8Path(const std::string& path) { return fs::u8path(path); }

// Missing parent folders are made on the way, so a test can write out/Keep.uasset into a fresh
// folder. An existing file is truncated first, which the damaged-package cases rely on when they
// write a shortened copy back.
void Write(const std::string& path, const Bytes& bytes) {
  fs::create_directories(Utf8Path(path).parent_path());
  std::ofstream out(Utf8Path(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty vector, the same as an empty file, and nothing is
// thrown.
Bytes Read(const std::string& path) {
  std::ifstream in(Utf8Path(path), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  // directory_iterator throws for a folder that does not exist; an empty list can be compared like
  // any other.
  if (!fs::exists(Utf8Path(folder))) return names;
  for (const auto& entry : fs::directory_iterator(Utf8Path(folder))) {
    names.push_back(entry.path().filename().u8string());
  }
  // The order in which a directory is listed is unspecified. After sorting by bytes, Hero.uasset
  // comes before Hero.uasset.bak, then Hero.ubulk, then Hero.uexp, and the expected lists in the
  // tests have to be written in that order.
  std::sort(names.begin(), names.end());
  return names;
}

// Writes <folder>/<file>.uasset (and its .uexp); returns the .uasset's path.
std::string Put(const std::string& folder, const std::string& file, const PackagePlan& plan) {
  // The builder fills uexp for split layouts only. With "4.27-split" two files are written, with
  // "4.27" just the .uasset, and the absence of a .uexp is then part of the test's set-up.
  const vantrel_test::RealPackage package = vantrel_test::BuildRealPackage(plan);
  Write(folder + "/" + file + ".uasset", package.uasset);
  if (!package.uexp.empty()) Write(folder + "/" + file + ".uexp", package.uexp);
  return folder + "/" + file + ".uasset";
}

// Copies the C array into strings, so that the comparison goes by text and not by pointer, and the
// list stays valid after the result is freed. A null array with a count of 0 gives an empty list.
std::vector<std::string> List(const char* const* items, size_t count) {
  return std::vector<std::string>(items, items + count);
}

// The ABI: every status keeps its value and its word.
TEST(Api, StatusesKeepTheirValuesAndWords) {
  struct Case {
    vantrel_status status;
    int value;
    const char* word;
  };
  // The numbers are spelled out and not taken from the enum, so inserting or reordering a status
  // fails here. Hosts compiled against the old numbers would otherwise misread what they get back.
  const Case cases[] = {
      {VANTREL_OK, 0, "ok"},
      {VANTREL_INVALID_ARGUMENT, 1, "invalid-argument"},
      {VANTREL_CANNOT_READ, 2, "cannot-read"},
      {VANTREL_NOT_A_PACKAGE, 3, "not-a-package"},
      {VANTREL_DAMAGED, 4, "damaged"},
      {VANTREL_COMPANION_MISSING, 5, "companion-missing"},
      {VANTREL_COMPANION_BAD, 6, "companion-bad"},
      {VANTREL_OUTPUT_NAME, 7, "output-name"},
      {VANTREL_OTHER_VERSION, 8, "other-version"},
      {VANTREL_REFUSED, 9, "refused"},
      {VANTREL_CANNOT_WRITE, 10, "cannot-write"},
      {VANTREL_BUSY, 11, "busy"},
      {VANTREL_CHECK_FAILED, 12, "check-failed"},
      {VANTREL_UNFINISHED, 13, "unfinished-set"},
      {VANTREL_OUT_OF_MEMORY, 14, "out-of-memory"},
      {VANTREL_INTERNAL_ERROR, 15, "internal-error"},
      {VANTREL_SET_FILE_BAD, 16, "set-file-bad"},
      {VANTREL_PARTLY_REPLACED, 17, "partly-replaced"},
      {VANTREL_DISK_FULL, 18, "disk-full"},
      {VANTREL_PERMISSION_DENIED, 19, "permission-denied"},
      {VANTREL_FILE_BUSY, 20, "file-busy"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(c.status), c.value) << c.word;
    EXPECT_STREQ(vantrel_status_name(c.status), c.word);
  }
  // 21 is the first number behind the last status and -1 the one below the first. Adding a status
  // with the value 21 means moving this check up by one.
  EXPECT_STREQ(vantrel_status_name(static_cast<vantrel_status>(21)), "unknown");
  EXPECT_STREQ(vantrel_status_name(static_cast<vantrel_status>(-1)), "unknown");
  EXPECT_STREQ(vantrel_version(), VANTREL_TEST_VERSION);
}

// A split pair with the defaults (NULL options): the renamed .uasset with the content's .uexp,
// and a result that says so. A folder with dots and letters beyond ASCII in its name changes
// nothing.
TEST(Api, RenamesASplitPairAndSaysWhatItWrote) {
  for (const std::string sub : {"plain", "john.doe/Ünïcødé ✓ Ω"}) {
    TempFolder root;
    const std::string folder = root.path() + "/" + sub;
    const PackagePlan hero = Plan("4.27-split", "Hero", 1),
                      villain = Plan("4.27-split", "Villain", 2);
    const std::string first = Put(folder, "Hero", hero);
    const std::string second = Put(folder, "Villain", villain);
    const std::string output = folder + "/out/Hero.uasset";
    vantrel_result* result = nullptr;
    ASSERT_EQ(vantrel_rename(first.c_str(), second.c_str(), output.c_str(), nullptr, &result),
              VANTREL_OK)
        << (result != nullptr ? result->message : "no result");
    ASSERT_NE(result, nullptr);
    // The expected file is built directly from a plan, the Villain's content under the Hero's
    // identity, and not by a rename. "Villain" is three letters longer than "Hero", so the package
    // path entry and the object name entry each shrink by 3 bytes, and the offsets of what follows
    // them have to move for the bytes to match.
    const vantrel_test::RealPackage expected =
        vantrel_test::BuildRealPackage(vantrel_test::RenamedStandardPlan(hero, villain));
    EXPECT_EQ(Read(output), expected.uasset) << sub;
    EXPECT_EQ(Read(folder + "/out/Hero.uexp"), Read(folder + "/Villain.uexp")) << sub;
    EXPECT_EQ(Names(folder + "/out"), (std::vector<std::string>{"Hero.uasset", "Hero.uexp"}));

    EXPECT_EQ(result->status, VANTREL_OK);
    EXPECT_STREQ(result->message, "");
    EXPECT_STREQ(result->output, output.c_str());
    // The order counts here: the package file comes first, then its companion. The .uexp is listed
    // again under copied because its bytes are the Villain's, unchanged.
    EXPECT_EQ(List(result->written, result->written_count),
              (std::vector<std::string>{output, folder + "/out/Hero.uexp"}));
    EXPECT_EQ(List(result->copied, result->copied_count),
              std::vector<std::string>{folder + "/out/Hero.uexp"});
    // The output folder did not exist before, so there was nothing to remove; an empty list is
    // reported as a null array.
    EXPECT_EQ(result->removed_count, 0u);
    EXPECT_EQ(result->removed, nullptr);
    // Two entries of the name map have to change, the package path and the object name. The loop
    // looks for the path wherever it stands, so the test does not depend on the order of the
    // changes.
    ASSERT_GE(result->change_count, 2u);
    bool pathChanged = false;
    for (size_t i = 0; i < result->change_count; ++i) {
      const vantrel_name_change& change = result->changes[i];
      if (strcmp(change.before, "/Game/Characters/Villain") == 0) {
        pathChanged = true;
        EXPECT_STREQ(change.after, "/Game/Characters/Hero");
        EXPECT_GE(change.entry, 0);
      }
    }
    EXPECT_TRUE(pathChanged);
    vantrel_result_free(result);

    // Again with no result asked for: the same files.
    fs::remove_all(Utf8Path(folder + "/out"));
    EXPECT_EQ(vantrel_rename(first.c_str(), second.c_str(), output.c_str(), nullptr, nullptr),
              VANTREL_OK);
    EXPECT_EQ(Read(output), expected.uasset);
  }
}

// A set left unfinished by a writer whose last step failed: the package file was moved, and the
// record still names the move of Hero.uptnl, which cannot be done while that is a folder with a
// file in it.
void LeaveUnfinishedSet(const std::string& folder) {
  // In this function uexp holds the path of Hero.uptnl, the second file of the set.
  vantrel::NativePath package, uexp;
  ASSERT_TRUE(vantrel::NativeFromUtf8(folder + "/Hero.uasset", &package) &&
              vantrel::NativeFromUtf8(folder + "/Hero.uptnl", &uexp));
  // Writing x makes Hero.uptnl a folder that is not empty, and a file cannot be moved over such a
  // folder. That is what makes the set's second move fail after the first has been done. A test
  // that wants to finish the set has to remove this folder first.
  Write(folder + "/Hero.uptnl/x", {'x'});
  vantrel::TempFile files[2];
  std::string reason;
  for (vantrel::TempFile& file : files) {
    // The address tells the two passes apart: files[0] is created for Hero.uasset and files[1] for
    // Hero.uptnl. Both hold the three bytes "new", which a test can look for once the set is
    // finished.
    ASSERT_TRUE(file.Create(&file == files ? package : uexp, &reason) &&
                file.Write("new", 3, &reason) && file.Flush(&reason))
        << reason;
  }
  const vantrel::SetReplacement set{
      vantrel::FolderOf(package), vantrel::StemOf(package), {&files[0], &files[1]}, {}, false, {}};
  const vantrel::ReplaceResult result = vantrel::ReplaceSet(set, 0);
  // It has to be a step that failed, with part of the set already in place. A failure before the
  // first move would leave nothing to finish, and the tests that build on this state would check
  // something else.
  EXPECT_EQ(result.failure, vantrel::ReplaceFailure::kStep) << result.reason;
  EXPECT_TRUE(result.partly);
  // The ASSERT macros return from the function they stand in, so this helper has to return void,
  // and a failure here is recorded but does not stop the calling test.
  ASSERT_TRUE(vantrel::HasUnfinishedSet(set.folder, set.stem));
}

// Each refusal and failure of a rename: its status, a message, the path concerned, and nothing
// written. In every case folder holds Hero and Villain (split 4.27) and out/Keep.uasset.
TEST(Api, EachRefusalHasItsStatusAndLeavesTheFilesAlone) {
  struct Case {
    const char* name;
    // prepare is a plain function pointer, so its lambdas can capture nothing. They work through
    // the folder and the two input paths, which they may point at other files, and return the
    // output path to ask for.
    vantrel_status status;
    // Changes the inputs and names the output; pathIsOutput: the result's path is the output's.
    std::string (*prepare)(const std::string& folder, std::string* first, std::string* second);
    const char* pathEnds;  // how the result's path ends ("" when it is empty)
  };
  const Case cases[] = {
      {"a missing first package", VANTREL_CANNOT_READ,
       [](const std::string& folder, std::string* first, std::string*) {
         *first = folder + "/Nobody.uasset";
         return folder + "/out/Hero.uasset";
       },
       "Nobody.uasset"},
      {"a file of no known layout", VANTREL_NOT_A_PACKAGE,
       [](const std::string& folder, std::string*, std::string* second) {
         *second = folder + "/Notes.uasset";
         // The file can be opened and read but holds 600 equal bytes, which separates
         // not-a-package from cannot-read.
         Write(*second, Bytes(600, 'n'));
         return folder + "/out/Hero.uasset";
       },
       "Notes.uasset"},
      {"a damaged second package", VANTREL_DAMAGED,
       [](const std::string& folder, std::string*, std::string* second) {
         Bytes uasset = Read(*second);
         // The first three quarters stay as they were, so the file is still recognised as a
         // package and is reported as damaged, not as a file of no known layout.
         uasset.resize(uasset.size() * 3 / 4);
         Write(*second, uasset);
         return folder + "/out/Hero.uasset";
       },
       "Villain.uasset"},
      {"the second's .uexp missing", VANTREL_COMPANION_MISSING,
       [](const std::string& folder, std::string*, std::string*) {
         fs::remove(Utf8Path(folder + "/Villain.uexp"));
         return folder + "/out/Hero.uasset";
       },
       "Villain.uexp"},
      {"the second's .uexp a folder", VANTREL_COMPANION_BAD,
       [](const std::string& folder, std::string*, std::string*) {
         fs::remove(Utf8Path(folder + "/Villain.uexp"));
         // Something by the companion's name exists but is no file, which has to be told from a
         // companion that is missing.
         fs::create_directories(Utf8Path(folder + "/Villain.uexp"));
         return folder + "/out/Hero.uasset";
       },
       "Villain.uexp"},
      {"an output that is no package file", VANTREL_OUTPUT_NAME,
       [](const std::string& folder, std::string*, std::string*) {
         return folder + "/out/Hero.txt";
       },
       "Hero.txt"},
      {"packages of two engine layouts", VANTREL_OTHER_VERSION,
       [](const std::string& folder, std::string* first, std::string*) {
         *first = Put(folder, "Old", Plan("4.14", "Old", 5));
         return folder + "/out/Old.uasset";
       },
       ""},
      {"an object name that ends in a number", VANTREL_REFUSED,
       [](const std::string& folder, std::string*, std::string* second) {
         *second = Put(folder, "Villain_2", Plan("4.27-split", "Villain_2", 2));
         return folder + "/out/Hero.uasset";
       },
       ""},
      {"an output in a folder that is a file", VANTREL_CANNOT_WRITE,
       [](const std::string& folder, std::string*, std::string*) {
         // Keep.uasset is a file, so no folder can be made or opened at that path and the output
         // has nowhere to go.
         return folder + "/out/Keep.uasset/Hero.uasset";
       },
       ""},
      {"an output set another writer holds", VANTREL_BUSY,
       [](const std::string& folder, std::string*, std::string*) {
         // The lock on this set is taken in the loop below, because it has to outlive this
         // function.
         return folder + "/out/Held.uasset";
       },
       ""},
      {"an output set left unfinished", VANTREL_UNFINISHED,
       [](const std::string& folder, std::string*, std::string*) {
         LeaveUnfinishedSet(folder + "/out");
         return folder + "/out/Hero.uasset";
       },
       ""},
  };
  for (const Case& c : cases) {
    // Each case runs a second time without a result, since a failure must be returned just the
    // same when there is nowhere to put its message. Both passes start from a fresh folder because
    // prepare changes the files.
    for (const bool asked : {true, false}) {
      TempFolder folder;
      Write(folder / "out/Keep.uasset", Bytes(10, 'k'));
      std::string first = Put(folder.path(), "Hero", Plan("4.27-split", "Hero", 1));
      std::string second = Put(folder.path(), "Villain", Plan("4.27-split", "Villain", 2));
      const std::string output = c.prepare(folder.path(), &first, &second);
      // Declared outside the if so that the lock lives until the rename has returned. It is taken
      // for the output's folder and stem, out and Held, which makes the test itself the other
      // writer.
      vantrel::StemLock held;
      if (c.status == VANTREL_BUSY) {
        bool busy = false;
        std::string reason;
        vantrel::NativePath out;
        ASSERT_TRUE(vantrel::NativeFromUtf8(output, &out));
        ASSERT_TRUE(held.Acquire(vantrel::FolderOf(out), vantrel::StemOf(out), 0, &busy, &reason))
            << reason;
      }
      // Listed after prepare and after the lock is taken, so that whatever those two put into the
      // folders is not counted as a change made by the rename.
      const std::vector<std::string> inputs = folder.Names(), outputs = Names(folder / "out");
      vantrel_options options{};
      options.size = sizeof options;
      // Keeps the busy case short: the lock is not released while the rename waits, so a longer
      // wait would change nothing.
      options.wait_milliseconds = 1;
      vantrel_result* result = nullptr;
      const vantrel_status status = vantrel_rename(first.c_str(), second.c_str(), output.c_str(),
                                                   &options, asked ? &result : nullptr);
      EXPECT_EQ(status, c.status) << c.name << ": " << (result != nullptr ? result->message : "");
      EXPECT_EQ(folder.Names(), inputs) << c.name;
      EXPECT_EQ(Names(folder / "out"), outputs) << c.name;
      if (!asked) continue;
      ASSERT_NE(result, nullptr) << c.name;
      EXPECT_EQ(result->status, c.status) << c.name;
      // The wording is left open; the length just rules out an empty or one-word message.
      EXPECT_GT(strlen(result->message), 10u) << c.name;
      const std::string path = result->path;
      const std::string ends = c.pathEnds;
      // An empty pathEnds leaves the path unchecked. Otherwise the end is compared alone, since
      // the temporary folder in front of it differs from run to run.
      if (!ends.empty()) {
        EXPECT_TRUE(path.size() >= ends.size() &&
                    path.compare(path.size() - ends.size(), ends.size(), ends) == 0)
            << c.name << ": " << path;
      }
      EXPECT_EQ(result->written_count, 0u) << c.name;
      vantrel_result_free(result);
    }
  }
}

// The arguments a host can get wrong: each is refused with VANTREL_INVALID_ARGUMENT and a message
// that names it, and nothing is read or written.
// vantrel_finish: a set left partly replaced cannot be finished while the obstacle is there
// (VANTREL_UNFINISHED, nothing changed); once it is gone a dry run names the set and changes
// nothing, finishing makes it the new set, and finishing again finds nothing to do. A NULL path
// is an invalid argument.
TEST(Api, FinishCompletesWhatACutShortRenameLeft) {
  TempFolder folder;
  const std::string out = folder / "out";
  // A single-file layout, so that the package is the one file in the folder before the unfinished
  // set is laid over it.
  Put(out, "Hero", Plan("4.27", "Hero", 3));
  LeaveUnfinishedSet(out);
  const std::vector<std::string> left = Names(out);
  vantrel_result* result = nullptr;
  // The set is named here by its package file and further down by its folder; vantrel_finish takes
  // both.
  EXPECT_EQ(vantrel_finish((out + "/Hero.uasset").c_str(), nullptr, &result), VANTREL_UNFINISHED);
  ASSERT_NE(result, nullptr);
  EXPECT_GT(strlen(result->message), 10u);
  vantrel_result_free(result);
  EXPECT_EQ(Names(out), left);

  fs::remove_all(Utf8Path(out + "/Hero.uptnl"));
  // Listed again because removing the obstacle was itself a change. The dry run is measured
  // against this state, not against left.
  const std::vector<std::string> mended = Names(out);
  vantrel_options options{};
  options.size = sizeof options;
  options.dry_run = 1;
  ASSERT_EQ(vantrel_finish(out.c_str(), &options, &result), VANTREL_OK);
  ASSERT_EQ(result->written_count, 1u);
  // A set is named by folder and stem, without an extension, because it covers several files.
  EXPECT_EQ(std::string(result->written[0]), out + "/Hero");
  vantrel_result_free(result);
  EXPECT_EQ(Names(out), mended);

  ASSERT_EQ(vantrel_finish(out.c_str(), nullptr, &result), VANTREL_OK);
  EXPECT_EQ(result->written_count, 1u);
  vantrel_result_free(result);
  // The comparison covers the whole folder, so the record and the files that waited to be moved
  // must be gone as well. Hero.uptnl is now a file with the bytes written by LeaveUnfinishedSet.
  EXPECT_EQ(Names(out), (std::vector<std::string>{"Hero.uasset", "Hero.uptnl"}));
  EXPECT_EQ(Read(out + "/Hero.uptnl"), (std::vector<char>{'n', 'e', 'w'}));
  ASSERT_EQ(vantrel_finish((out + "/Hero.uasset").c_str(), nullptr, &result), VANTREL_OK);
  // Nothing to finish counts as success, so a host can call vantrel_finish without asking first
  // whether a set was cut short.
  EXPECT_EQ(result->written_count, 0u);
  vantrel_result_free(result);
  EXPECT_EQ(vantrel_finish(nullptr, nullptr, nullptr), VANTREL_INVALID_ARGUMENT);
}

// Runs a table of bad arguments through vantrel_rename and vantrel_plan. The inputs on disk are
// sound packages, so a refusal can come from the argument alone, and the output folder, which does
// not exist at the start, must still be missing at the end.
TEST(Api, RefusesArgumentsItCannotTake) {
  TempFolder folder;
  const std::string first = Put(folder.path(), "Hero", Plan("4.27-split", "Hero", 1));
  const std::string second = Put(folder.path(), "Villain", Plan("4.27-split", "Villain", 2));
  const std::string output = folder / "out/Hero.uasset";
  // Stands for the options of a host compiled against a longer header: the known fields, then 8
  // bytes this library knows nothing of. The size field is how the library learns that they are
  // there.
  struct Options {
    vantrel_options options;
    unsigned char newer[8];  // fields of a newer header
  };
  struct Case {
    const char* name;
    const char *first, *second, *output;
    size_t size;          // 0: NULL options
    unsigned char newer;  // the first byte a newer header would have added
    const char* message;  // part of the message
  };
  // Three sizes are tried. 1 is too small for the struct. 2^40 is far more than the object really
  // holds, so it has to be refused before that much is read. sizeof(Options) is true, but the byte
  // set to 1 asks for something this library cannot do. The path case is for Windows, where UTF-8
  // is converted to wide characters and the byte 0xFF never occurs in UTF-8.
  const Case cases[] = {
    {"names_from NULL", nullptr, second.c_str(), output.c_str(), 0, 0, "names_from is NULL"},
    {"content_from NULL", first.c_str(), nullptr, output.c_str(), 0, 0, "content_from is NULL"},
    {"output NULL", first.c_str(), second.c_str(), nullptr, 0, 0, "output is NULL"},
    {"output empty", first.c_str(), second.c_str(), "", 0, 0, "output is empty"},
    {"options of no size", first.c_str(), second.c_str(), output.c_str(), 1, 0, "options->size"},
    {"options of a size no version has", first.c_str(), second.c_str(), output.c_str(),
     size_t{1} << 40, 0, "options->size"},
    {"options with a field this library lacks", first.c_str(), second.c_str(), output.c_str(),
     sizeof(Options), 1, "does not have"},
#if defined(_WIN32)
    {"a path that is not UTF-8", first.c_str(), "\xff\xfe.uasset", output.c_str(), 0, 0,
     "not a UTF-8 path"},
#endif
  };
  for (const Case& c : cases) {
    Options options{};
    options.options.size = c.size;
    options.newer[0] = c.newer;
    // A size of 0 in the table means that no options are passed at all, not options whose size is
    // 0.
    const vantrel_options* given = c.size == 0 ? nullptr : &options.options;
    vantrel_result* result = nullptr;
    EXPECT_EQ(vantrel_rename(c.first, c.second, c.output, given, &result), VANTREL_INVALID_ARGUMENT)
        << c.name;
    ASSERT_NE(result, nullptr) << c.name;
    EXPECT_NE(strstr(result->message, c.message), nullptr) << c.name << ": " << result->message;
    vantrel_result_free(result);
    EXPECT_EQ(vantrel_plan(c.first, c.second, c.output, given, nullptr), VANTREL_INVALID_ARGUMENT)
        << c.name;
  }
  // A newer host's options left at their defaults are taken.
  Options newer{};
  // The same larger size as in the table, but with the extra bytes zero: the host asks for nothing
  // unknown, so the call goes through. It is a plan and not a rename so that the check for the
  // missing output folder still holds.
  newer.options.size = sizeof newer;
  EXPECT_EQ(vantrel_plan(first.c_str(), second.c_str(), output.c_str(), &newer.options, nullptr),
            VANTREL_OK);
  EXPECT_FALSE(fs::exists(Utf8Path(folder / "out")));
  vantrel_result_free(nullptr);
  vantrel_report_free(nullptr);
}

// What each option changes. The output folder holds an older Hero with a .ubulk that the new set
// lacks.
TEST(Api, OptionsDoWhatTheySay) {
  // files is the whole output folder after the call, in sorted order. written and removed are what
  // the result reports, which for a dry run or a plan is what a rename would do, so there the
  // counts are 2 and 1 while the folder stays as it was.
  struct Case {
    const char* name;
    int dryRun, noCompanions, backup;
    bool plan;  // vantrel_plan instead of vantrel_rename
    std::vector<std::string> files;
    size_t written, removed;
    std::vector<std::string> backups;  // the result's, in the output's folder
  };
  // In the order the result gives them, not sorted: the files that get replaced, then the one that
  // gets removed.
  const std::vector<std::string> baks = {"Hero.uasset.bak", "Hero.uexp.bak", "Hero.ubulk.bak"};
  // The Villain has no .ubulk, so the old one is removed by default, and with backup it lives on
  // as Hero.ubulk.bak while still counting as removed. Without companions the .uasset alone is
  // written; .uexp and .ubulk stay, and one backup is enough.
  const Case cases[] = {
      {"defaults", 0, 0, 0, false, {"Hero.uasset", "Hero.uexp"}, 2, 1, {}},
      {"dry run", 1, 0, 0, false, {"Hero.uasset", "Hero.ubulk", "Hero.uexp"}, 2, 1, {}},
      {"plan", 0, 0, 0, true, {"Hero.uasset", "Hero.ubulk", "Hero.uexp"}, 2, 1, {}},
      {"no companions", 0, 1, 0, false, {"Hero.uasset", "Hero.ubulk", "Hero.uexp"}, 1, 0, {}},
      {"backup",
       0,
       0,
       1,
       false,
       {"Hero.uasset", "Hero.uasset.bak", "Hero.ubulk.bak", "Hero.uexp", "Hero.uexp.bak"},
       2,
       1,
       baks},
      {"plan with backup", 0, 0, 1, true, {"Hero.uasset", "Hero.ubulk", "Hero.uexp"}, 2, 1, baks},
      {"no companions with backup",
       0,
       1,
       1,
       false,
       {"Hero.uasset", "Hero.uasset.bak", "Hero.ubulk", "Hero.uexp"},
       1,
       0,
       {"Hero.uasset.bak"}},
  };
  for (const Case& c : cases) {
    // Inputs and output lie in separate folders, so that out.Names() shows the output set and
    // nothing else.
    TempFolder in, out;
    const std::string first = Put(in.path(), "Hero", Plan("4.27-split", "Hero", 1));
    const std::string second = Put(in.path(), "Villain", Plan("4.27-split", "Villain", 2));
    const std::string output = Put(out.path(), "Hero", Plan("4.27-split", "Hero", 3));
    Write(out / "Hero.ubulk", Bytes(100, 'b'));
    const Bytes old = Read(output);
    vantrel_options options{};
    options.size = sizeof options;
    options.dry_run = c.dryRun;
    options.no_companions = c.noCompanions;
    options.backup = c.backup;
    vantrel_result* result = nullptr;
    // The two functions have the same signature, so one call serves both and the arguments cannot
    // drift apart.
    const vantrel_status status = (c.plan ? vantrel_plan : vantrel_rename)(
        first.c_str(), second.c_str(), output.c_str(), &options, &result);
    ASSERT_EQ(status, VANTREL_OK) << c.name << ": " << result->message;
    EXPECT_EQ(out.Names(), c.files) << c.name;
    EXPECT_EQ(result->written_count, c.written) << c.name;
    EXPECT_EQ(result->removed_count, c.removed) << c.name;
    std::vector<std::string> backups;
    for (size_t i = 0; i < result->backup_count; ++i) backups.push_back(result->backups[i]);
    // Shown beside the output as given: its stem, then the kept file's extension and ".bak".
    const std::string stem = output.substr(0, output.size() - strlen(".uasset"));
    std::vector<std::string> expected;
    // Cuts "Hero" off the table's name and puts the rest behind the stem: Hero.uexp.bak becomes
    // .uexp.bak, and the expected path is the output's folder, then Hero.uexp.bak.
    for (const std::string& name : c.backups)
      expected.push_back(stem + name.substr(strlen("Hero")));
    EXPECT_EQ(backups, expected) << c.name;
    EXPECT_GT(result->change_count, 0u) << c.name;
    // The old Hero was built from seed 3 and the new content comes from seed 2, so the .uasset
    // must differ after a real rename and be the same, byte for byte, after a dry run or a plan.
    EXPECT_EQ(Read(output) == old, c.dryRun != 0 || c.plan) << c.name;
    vantrel_result_free(result);
  }

  // Another engine layout only when allowed.
  TempFolder folder;
  const std::string old = Put(folder.path(), "Old", Plan("4.14", "Old", 5));
  const std::string villain = Put(folder.path(), "Villain", Plan("4.27", "Villain", 2));
  vantrel_options allow{};
  allow.size = sizeof allow;
  allow.allow_other_version = 1;
  const std::string output = folder / "out/Old.uasset";
  vantrel_result* refused = nullptr;
  EXPECT_EQ(vantrel_rename(old.c_str(), villain.c_str(), output.c_str(), nullptr, &refused),
            VANTREL_OTHER_VERSION);
  // The refusal says how a host allows it, not the program's option.
  EXPECT_NE(strstr(refused->message, "allow_other_version"), nullptr) << refused->message;
  vantrel_result_free(refused);
  EXPECT_EQ(vantrel_rename(old.c_str(), villain.c_str(), output.c_str(), &allow, nullptr),
            VANTREL_OK);

  // Without companions an output's .uexp that does not fit is refused in a host's words too.
  TempFolder in, out;
  const std::string hero = Put(in.path(), "Hero", Plan("4.27-split", "Hero", 1));
  const std::string content = Put(in.path(), "Villain", Plan("4.27-split", "Villain", 2));
  const std::string target = Put(out.path(), "Hero", Plan("4.27-split", "Hero", 3));
  // Three bytes cannot hold the export data that the Villain's header describes. With
  // no_companions this file would stay beside the new .uasset, and the two would not belong
  // together.
  Write(out / "Hero.uexp", Bytes(3, 'x'));
  vantrel_options alone{};
  alone.size = sizeof alone;
  alone.no_companions = 1;
  vantrel_result* misfit = nullptr;
  EXPECT_EQ(vantrel_rename(hero.c_str(), content.c_str(), target.c_str(), &alone, &misfit),
            VANTREL_COMPANION_BAD);
  EXPECT_EQ(misfit->path, target.substr(0, target.size() - strlen(".uasset")) + ".uexp");
  EXPECT_NE(strstr(misfit->message, "no_companions"), nullptr) << misfit->message;
  // Two dashes would mark an option of the command-line program, which means nothing to a host
  // that fills in a struct.
  EXPECT_EQ(strstr(misfit->message, "--"), nullptr) << misfit->message;
  vantrel_result_free(misfit);
}

// A swap through two calls: each package's content under the other's identity, written into an
// output folder (the file is named after the identity's object).
TEST(Api, SwapsThroughTwoCalls) {
  TempFolder folder;
  const PackagePlan hero = Plan("4.27-split", "Hero", 1),
                    villain = Plan("4.27-split", "Villain", 2);
  const std::string first = Put(folder.path(), "Hero", hero);
  const std::string second = Put(folder.path(), "Villain", villain);
  // The slash at the end is what marks the output as a folder: nothing exists there yet that could
  // tell.
  const std::string out = folder / "swapped/";
  vantrel_result* result = nullptr;
  ASSERT_EQ(vantrel_rename(first.c_str(), second.c_str(), out.c_str(), nullptr, &result),
            VANTREL_OK);
  EXPECT_EQ(std::string(result->output), folder / "swapped/Hero.uasset");
  vantrel_result_free(result);
  // Both calls read the original files, because the first one wrote into swapped/ and left the
  // inputs alone. Writing over Hero.uasset instead would have destroyed the content this call
  // needs.
  ASSERT_EQ(vantrel_rename(second.c_str(), first.c_str(), out.c_str(), nullptr, nullptr),
            VANTREL_OK);
  EXPECT_EQ(
      Read(folder / "swapped/Hero.uasset"),
      vantrel_test::BuildRealPackage(vantrel_test::RenamedStandardPlan(hero, villain)).uasset);
  EXPECT_EQ(
      Read(folder / "swapped/Villain.uasset"),
      vantrel_test::BuildRealPackage(vantrel_test::RenamedStandardPlan(villain, hero)).uasset);
  EXPECT_EQ(Read(folder / "swapped/Hero.uexp"), Read(folder / "Villain.uexp"));
  EXPECT_EQ(Read(folder / "swapped/Villain.uexp"), Read(folder / "Hero.uexp"));
}

// Renames from many threads at once: pairs of their own, and all of them into one output set,
// which ends up whole (one writer's set, never a mix).
TEST(Api, RenamesFromManyThreadsAtOnce) {
  TempFolder folder;
  const int kThreads = 8;
  std::vector<PackagePlan> heroes, villains;
  for (int i = 0; i < kThreads; ++i) {
    // The seeds run from 10 to 17 for the heroes and from 50 to 57 for the villains, so no two
    // packages share their export data. The count at the end of the test depends on that.
    heroes.push_back(Plan("4.27-split", "Hero" + std::to_string(i), 10 + i));
    villains.push_back(Plan("4.27-split", "Villain" + std::to_string(i), 50 + i));
    Put(folder.path(), "Hero" + std::to_string(i), heroes.back());
    Put(folder.path(), "Villain" + std::to_string(i), villains.back());
  }
  // Sized before the threads start. Each thread writes its own element and nothing is resized
  // meanwhile, so no lock is needed.
  std::vector<vantrel_status> own(kThreads), shared(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // i is captured by value because the loop goes on changing it. The rest is captured by
    // reference, which holds because the threads are joined before any of it goes out of scope.
    threads.emplace_back([&, i] {
      const std::string n = std::to_string(i);
      const std::string hero = folder / ("Hero" + n + ".uasset");
      const std::string villain = folder / ("Villain" + n + ".uasset");
      own[i] = vantrel_rename(hero.c_str(), villain.c_str(),
                              (folder / ("own/Hero" + n + ".uasset")).c_str(), nullptr, nullptr);
      const std::string hero0 = folder / "Hero0.uasset";
      // All threads take the identity of Hero0 and write the same output, each with another
      // Villain's content. No options are given, so the default wait has to last until the other
      // writers are done; a busy status would fail the test.
      shared[i] = vantrel_rename(hero0.c_str(), villain.c_str(),
                                 (folder / "shared/Hero0.uasset").c_str(), nullptr, nullptr);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(own[i], VANTREL_OK) << i;
    EXPECT_EQ(shared[i], VANTREL_OK) << i;
    EXPECT_EQ(
        Read(folder / ("own/Hero" + std::to_string(i) + ".uasset")),
        vantrel_test::BuildRealPackage(vantrel_test::RenamedStandardPlan(heroes[i], villains[i]))
            .uasset)
        << i;
  }
  // The shared set is one writer's: its .uasset and .uexp come from the same Villain.
  const Bytes uasset = Read(folder / "shared/Hero0.uasset"),
              uexp = Read(folder / "shared/Hero0.uexp");
  int whole = 0;
  for (int i = 0; i < kThreads; ++i) {
    const Bytes expected =
        vantrel_test::BuildRealPackage(vantrel_test::RenamedStandardPlan(heroes[0], villains[i]))
            .uasset;
    // Both files are compared with the same Villain. The .uexp contents differ by seed, so at most
    // one i can match, and a count of 0 would mean that no single writer accounts for the pair.
    if (uasset == expected && uexp == Read(folder / ("Villain" + std::to_string(i) + ".uexp")))
      ++whole;
  }
  EXPECT_EQ(whole, 1);
  // Nothing but the set may remain, neither temporary files nor anything the writers used to keep
  // out of each other's way.
  EXPECT_EQ(Names(folder / "shared"), (std::vector<std::string>{"Hero0.uasset", "Hero0.uexp"}));
}

// The check: a sound package's identity and set, and each kind of problem with its status.
TEST(Api, ChecksAPackageAndItsSet) {
  TempFolder folder;
  const std::string hero = Put(folder.path(), "Hero", Plan("4.27-split", "Hero", 1));
  vantrel_report* report = nullptr;
  ASSERT_EQ(vantrel_check(hero.c_str(), &report), VANTREL_OK) << report->message;
  EXPECT_STREQ(report->message, "");
  EXPECT_STREQ(report->path, "");
  EXPECT_STREQ(report->own_path, "/Game/Characters/Hero");
  EXPECT_STREQ(report->object_name, "Hero");
  EXPECT_STREQ(report->identity_problem, "");
  const std::vector<std::string> own = List(report->own_names, report->own_name_count);
  // Looks for the one name that matters here; what else the list holds is up to the plan.
  EXPECT_NE(std::find(own.begin(), own.end(), "Hero"), own.end());
  EXPECT_EQ(List(report->companions, report->companion_count),
            std::vector<std::string>{folder.path() + "/Hero.uexp"});
  EXPECT_EQ(report->cooked, 1);
  EXPECT_EQ(report->split, 1);
  EXPECT_NE(std::string(report->releases).find("4.27"), std::string::npos) << report->releases;
  vantrel_report_free(report);
  EXPECT_EQ(vantrel_check(hero.c_str(), nullptr), VANTREL_OK);

  struct Case {
    const char* name;
    vantrel_status status;
    // The cases share one folder, unlike those of the rename's refusals, so each uses a file name
    // of its own. An empty string stands for a NULL path.
    std::string (*prepare)(const std::string& folder);  // returns the path to check
  };
  const Case cases[] = {
      {"missing", VANTREL_CANNOT_READ, [](const std::string& f) { return f + "/Nobody.uasset"; }},
      {"no package", VANTREL_NOT_A_PACKAGE,
       [](const std::string& f) {
         Write(f + "/Notes.uasset", Bytes(600, 'n'));
         return f + "/Notes.uasset";
       }},
      {"damaged", VANTREL_DAMAGED,
       [](const std::string& f) {
         const std::string path = Put(f, "Cut", Plan("4.27-split", "Cut", 3));
         Bytes bytes = Read(path);
         // Half the file is left, with its start intact, so it is still taken for a package.
         bytes.resize(bytes.size() / 2);
         Write(path, bytes);
         return path;
       }},
      {".uexp missing", VANTREL_COMPANION_MISSING,
       [](const std::string& f) {
         const std::string path = Put(f, "Alone", Plan("4.27-split", "Alone", 3));
         fs::remove(Utf8Path(f + "/Alone.uexp"));
         return path;
       }},
      {".uexp a folder", VANTREL_COMPANION_BAD,
       [](const std::string& f) {
         const std::string path = Put(f, "Odd", Plan("4.27-split", "Odd", 3));
         fs::remove(Utf8Path(f + "/Odd.uexp"));
         fs::create_directories(Utf8Path(f + "/Odd.uexp"));
         return path;
       }},
      {"unfinished set", VANTREL_UNFINISHED,
       [](const std::string& f) {
         // LeaveUnfinishedSet works on a set named Hero, and the folder above already has one,
         // hence a folder of its own.
         const std::string out = f + "/unfinished";
         const std::string path = Put(out, "Hero", Plan("4.27", "Hero", 3));
         LeaveUnfinishedSet(out);
         return path;
       }},
      {"NULL", VANTREL_INVALID_ARGUMENT, [](const std::string&) { return std::string(); }},
  };
  for (const Case& c : cases) {
    const std::string path = c.prepare(folder.path());
    const char* given = path.empty() ? nullptr : path.c_str();
    // The pointer still holds the report freed before; cleared, it shows whether this call filled
    // it in.
    report = nullptr;
    EXPECT_EQ(vantrel_check(given, &report), c.status) << c.name;
    ASSERT_NE(report, nullptr) << c.name;
    EXPECT_EQ(report->status, c.status) << c.name;
    EXPECT_GT(strlen(report->message), 5u) << c.name;
    // With a NULL argument there is no path to report.
    if (given != nullptr) {
      EXPECT_GT(strlen(report->path), 0u) << c.name;
    }
    vantrel_report_free(report);
    EXPECT_EQ(vantrel_check(given, nullptr), c.status) << c.name;
  }

  // A package whose identity a rename cannot take is sound, and says why.
  const std::string numbered = Put(folder.path(), "Villain_2", Plan("4.27-split", "Villain_2", 2));
  // The same kind of package that a rename refuses for its name. The check is about the file, so
  // it answers VANTREL_OK and gives the obstacle in identity_problem, which a host should read
  // before offering the package for a rename.
  ASSERT_EQ(vantrel_check(numbered.c_str(), &report), VANTREL_OK);
  EXPECT_NE(strstr(report->identity_problem, "_"), nullptr) << report->identity_problem;
  vantrel_report_free(report);
}

}  // namespace
