// The package rename, through the library's exports, on packages made by the testkit builder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/messages.h"
#include "package/fixed_positions.h"
#include "package_builder.h"
#include "capture.h"
#include "expected_rename.h"
#include "files.h"
#include "library.h"

#if !defined(_WIN32)
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using vantrel_test::BuildPackage;
using vantrel_test::Bytes;
using vantrel_test::CaptureStdout;
using vantrel_test::Format;
using vantrel_test::Library;
using vantrel_test::Package;
using vantrel_test::TempFolder;
using vantrel_test::Word;

// What one rename call gave back and what it printed. The tests below compare both exactly, so an
// extra or missing line of output fails them as surely as a wrong result does.
struct Outcome {
  int result;
  std::string printed;
};

// Calls the export with writable copies of the paths, which the caller may inspect afterwards.
Outcome Rename(std::vector<char>& first, std::vector<char>& second, std::vector<char>& output) {
  const vantrel_test::Api& api = Library();  // loaded (and its attach line printed) first
  // The result starts at -1, which no test expects, so it cannot pass for the 1 of a written
  // package or the 0 of a refused one.
  Outcome o{-1, ""};
  o.printed = CaptureStdout(
      [&] { o.result = api.RenameUasset(first.data(), second.data(), output.data()); });
  return o;
}

// Works on copies that are dropped on return, so a cut path is not visible to the caller. Even
// when two arguments hold the same text, the library gets separate buffers here; tests that need
// shared or inspected buffers call the vector overload.
Outcome Rename(const std::string& first, const std::string& second, const std::string& output) {
  std::vector<char> a = vantrel_test::Writable(first), b = vantrel_test::Writable(second),
                    c = vantrel_test::Writable(output);
  return Rename(a, b, c);
}

// One row of the table below: the names from which each package is built, the file names that
// decide which name is searched for, and what the output must look like.
struct RenameCase {
  const char* what;
  const char* firstFile;
  std::vector<std::string> firstNames;
  const char* secondFile;
  std::vector<std::string> secondNames;
  // Changes to the second package before it is written, e.g. header words with carries.
  std::function<void(Package&)> tweak;
  // Output size minus the size of the second package. Two strings are replaced, so Hero under the
  // name Villain grows by 3 bytes twice, which is 6.
  int32_t sizeDelta;
  std::string printed;  // besides the final "Wrote" line
  // Checks of the output beyond the comparison with the expected bytes.
  std::function<void(const Bytes& second, const Bytes& out)> check;
};

TEST(RenameUasset, WritesTheSecondPackageUnderTheFirstsNames) {
  // The third string does not contain the package name, so it is not counted as a match and brings
  // no extra message.
  const std::vector<std::string> hero = {"/Game/Chars/Hero", "Hero", "/Script/Engine"};
  const std::vector<RenameCase> cases = {
      {"equal lengths change no header word",
       "Hero.uasset",
       hero,
       "Hulk.uasset",
       {"/Game/Chars/Hulk", "Hulk", "/Script/Engine"},
       nullptr,
       0,
       "",
       [](const Bytes& second, const Bytes& out) {
         // ASSERT_EQ leaves only this lambda, not the test. It keeps the loop from reading words
         // of an output that has the wrong size.
         ASSERT_EQ(out.size(), second.size());
         for (uint32_t at : vantrel::kHeaderPatchOffsets)
           EXPECT_EQ(Word(out, at), Word(second, at));
       }},
      {"entries 3 bytes longer each",
       "Villain.uasset",
       {"/Game/Chars/Villain", "Villain", "/Script/Engine"},
       "Hero.uasset",
       hero,
       nullptr,
       6,
       "",
       nullptr},
      {"entries 2 bytes shorter each, with wrap-around",
       "He.uasset",
       {"/Game/Chars/He", "He", "/Script/Engine"},
       "Hero.uasset",
       hero,
       [](Package& p) {
         // The package shrinks by 4 in total. 0x300 - 4 = 0x2FC borrows from the second byte, and
         // 2 - 4 wraps to 0xFFFFFFFE, so the shift must be plain 32-bit arithmetic with neither
         // clamping nor a refusal.
         vantrel_test::SetWord(p.bytes, 69, 0x300);
         vantrel_test::SetWord(p.bytes, 81, 2);
       },
       -4,
       "",
       [](const Bytes&, const Bytes& out) {
         EXPECT_EQ(Word(out, 69), 0x2FCu);
         EXPECT_EQ(Word(out, 81), 0xFFFFFFFEu);
       }},
      {"odd-aligned word with carries",
       "Villain.uasset",
       {"/Game/Chars/Villain", "Villain", "/Script/Engine"},
       "Hero.uasset",
       hero,
       [](Package& p) { vantrel_test::SetWord(p.bytes, 165, 0x00FFFFFD); },
       6,
       "",
       [](const Bytes&, const Bytes& out) { EXPECT_EQ(Word(out, 165), 0x01000003u); }},
      {"indirect word on a header word is shifted twice",
       "Villain.uasset",
       {"/Game/Chars/Villain", "Villain", "/Script/Engine"},
       "Hero.uasset",
       hero,
       [](Package& p) { vantrel_test::SetWord(p.bytes, 61, 165 - 32); },
       6,
       "",
       [](const Bytes& second, const Bytes& out) {
         // The word at 61 holds 165 - 32 = 133, and the position it leads to is 133 + 32 = 165,
         // which is a header word as well. That word gets the 6 bytes once as a header word and
         // once as the indirect one, hence 12.
         EXPECT_EQ(Word(out, 165), Word(second, 165) + 12);
       }},
      {"a third string is reported, the first two are used",
       "Villain.uasset",
       {"/Game/Chars/Villain", "Villain", "/Script/Engine"},
       "Hero.uasset",
       {"/Game/Chars/Hero", "Hero", "/Game/Chars/HeroMaterial"},
       nullptr,
       6,
       VANTREL_MSG_MORE_THAN_TWO,
       nullptr},
      {"a longer string holding the name stands first",
       "Hero.uasset",
       {"/Game/Chars/HeroMesh", "/Game/Chars/Hero", "Hero"},
       "Hulk.uasset",
       {"/Game/Chars/Hulk", "Hulk", "/Script/Engine"},
       nullptr,
       16,
       VANTREL_MSG_MORE_THAN_TWO,
       nullptr},
  };
  for (const RenameCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const Package first = BuildPackage(c.firstNames);
    Package second = BuildPackage(c.secondNames);
    // The change is made before the file is written and before ExpectedRename is called, so the
    // library and the expected bytes start from the same package.
    if (c.tweak) c.tweak(second);
    vantrel_test::WriteFile(folder / c.firstFile, first.bytes);
    vantrel_test::WriteFile(folder / c.secondFile, second.bytes);
    const std::string output = folder / "Out.uasset";

    const Outcome o = Rename(folder / c.firstFile, folder / c.secondFile, output);
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.printed, c.printed + Format(VANTREL_MSG_WROTE, output));
    const Bytes out = vantrel_test::ReadFile(output);
    // Both sizes are compared as signed 64-bit values because sizeDelta may be negative, as in the
    // row with -4.
    EXPECT_EQ(static_cast<int64_t>(out.size()),
              static_cast<int64_t>(second.bytes.size()) + c.sizeDelta);
    // The pairs 0, 1 choose the first two strings of each package. In the last row these are
    // HeroMesh and the full Hero path: 20 - 16 = 4 bytes more for the first and 16 - 4 = 12 for
    // the second, together the 16 of sizeDelta.
    EXPECT_EQ(out, vantrel_test::ExpectedRename(first, 0, 1, second, 0, 1));
    if (c.check) c.check(second.bytes, out);
    // The three files are the two inputs and the output.
    EXPECT_EQ(folder.Names().size(), 3u) << "no temporary file is left";
  }
}

TEST(RenameUasset, SwapFilesIsTheSameOperation) {
  TempFolder folder;
  const std::vector<std::string> a = {"/Game/Hero", "Hero"}, b = {"/Game/Villain", "Villain"};
  vantrel_test::WriteFile(folder / "Hero.uasset", BuildPackage(a).bytes);
  vantrel_test::WriteFile(folder / "Villain.uasset", BuildPackage(b).bytes);
  std::vector<char> p1 = vantrel_test::Writable(folder / "Hero.uasset"),
                    p2 = vantrel_test::Writable(folder / "Villain.uasset"),
                    out = vantrel_test::Writable(folder / "Out.uasset");
  // Fetched outside the capture, since loading the library prints a line that would otherwise end
  // up in the compared text.
  const vantrel_test::Api& api = Library();
  int result = -1;
  const std::string printed =
      CaptureStdout([&] { result = api.SwapFiles(p1.data(), p2.data(), out.data()); });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(printed, Format(VANTREL_MSG_WROTE, folder / "Out.uasset"));
  EXPECT_EQ(vantrel_test::ReadFile(folder / "Out.uasset"),
            vantrel_test::ExpectedRename(BuildPackage(a), 0, 1, BuildPackage(b), 0, 1));
  // The alias also cuts the caller's buffer in place, just as RenameUasset does.
  EXPECT_STREQ(p1.data(), (folder / "Hero").c_str());
}

// Paths: the cut at the first '.', which strings are cut when, and where the output goes.
class RenamePaths : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so a test may overwrite or replace these two packages
  // without affecting the next one.
  void SetUp() override {
    vantrel_test::WriteFile(folder / "Hero.uasset", BuildPackage({"/Game/Hero", "Hero"}).bytes);
    vantrel_test::WriteFile(folder / "Villain.uasset",
                            BuildPackage({"/Game/Villain", "Villain"}).bytes);
  }
  // The tests rely on this folder's own path holding no '.', because the cut is made at the first
  // '.' of the whole path, not of the file name.
  TempFolder folder;
};

TEST_F(RenamePaths, CutsEachInputPathOnceItsFileWasRead) {
  struct Case {
    const char* what;
    std::string first, second;
    const char* printed;  // format with the path concerned
    std::string printedPath;
    std::string firstAfter, secondAfter;
  };
  const std::string hero = folder / "Hero.uasset", villain = folder / "Villain.uasset";
  const std::string missing = folder / "Missing.uasset", out = folder / "Out.uasset";
  const std::string nobody = folder / "Nobody.uasset";  // holds no string with its own name
  // The copy still contains only the strings of Hero, so a search for Nobody finds no match
  // although the file itself can be read.
  std::filesystem::copy_file(hero, nobody);
  // The rows fix the order of the steps: read the first file, cut its path, look for its name, and
  // only then turn to the second. That is why a missing second file leaves the first path cut,
  // while a first package without its name leaves the second path whole.
  const Case cases[] = {
      {"both read", hero, villain, VANTREL_MSG_WROTE, out, folder / "Hero", folder / "Villain"},
      {"first missing", missing, villain, VANTREL_MSG_READ_FAILED, missing, missing, villain},
      {"second missing", hero, missing, VANTREL_MSG_READ_FAILED, missing, folder / "Hero", missing},
      {"first lacks its name", nobody, hero, VANTREL_MSG_NOT_TWO, "", folder / "Nobody", hero},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<char> a = vantrel_test::Writable(c.first), b = vantrel_test::Writable(c.second),
                      o = vantrel_test::Writable(out);
    // Clears what an earlier row wrote. remove just returns false when there is no such file.
    std::filesystem::remove(out);
    const Outcome r = Rename(a, b, o);
    // The std::string makes this a comparison of text rather than of two pointers. Only the row
    // that ends in the "Wrote" message expects 1.
    EXPECT_EQ(r.result, c.printed == std::string(VANTREL_MSG_WROTE) ? 1 : 0);
    EXPECT_EQ(r.printed, Format(c.printed, c.printedPath));
    EXPECT_STREQ(a.data(), c.firstAfter.c_str());
    EXPECT_STREQ(b.data(), c.secondAfter.c_str());
    // The output path keeps its extension in each row, whether the call succeeds or not.
    EXPECT_STREQ(o.data(), out.c_str());
  }
}

// The first '.' lies in the folder name, so the path is cut to one ending in "mods" and that is
// the name searched for. The package holds only Hero strings, so the call is refused even though
// the file was read.
TEST_F(RenamePaths, ADottedFolderNamesThePackageAfterTheFolder) {
  std::filesystem::create_directory(folder / "mods.new");
  const std::string hero = folder / "mods.new/Hero.uasset";
  // copy_file does not create folders, so mods.new has to exist by now.
  std::filesystem::copy_file(folder / "Hero.uasset", hero);
  const Outcome o = Rename(hero, folder / "Villain.uasset", folder / "Out.uasset");
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.printed, VANTREL_MSG_NOT_TWO);
  EXPECT_FALSE(vantrel_test::FileExists(folder / "Out.uasset"));
}

// The '.' is the first character, so the cut leaves an empty path and with it an empty name. This
// must end in the ordinary refusal, not in a match with every string.
TEST_F(RenamePaths, ARelativePathStartingWithADotSearchesTheEmptyName) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  const Outcome o = Rename("./Hero.uasset", "Villain.uasset", "Out.uasset");
  // The working directory belongs to the whole process, so it is put back at once for the checks
  // and the tests that follow.
  std::filesystem::current_path(before);
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.printed, VANTREL_MSG_NOT_TWO);
  EXPECT_FALSE(vantrel_test::FileExists(folder / "Out.uasset"));
}

// Reading the first file cuts the buffer that both arguments share, so the second read looks for
// "Hero" without its extension, which does not exist. The message therefore names the cut path.
TEST_F(RenamePaths, OneStringAsBothInputsReadsTheCutPathSecond) {
  std::vector<char> both = vantrel_test::Writable(folder / "Hero.uasset");
  std::vector<char> out = vantrel_test::Writable(folder / "Out.uasset");
  const Outcome o = Rename(both, both, out);
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.printed, Format(VANTREL_MSG_READ_FAILED, folder / "Hero"));
}

// The output argument shares the buffer of the first input, which has been cut by the time the
// output is opened. The package goes to "Hero" without extension, and Hero.uasset keeps its bytes.
TEST_F(RenamePaths, OneStringAsInputAndOutputWritesToTheCutPath) {
  std::vector<char> first = vantrel_test::Writable(folder / "Hero.uasset");
  std::vector<char> second = vantrel_test::Writable(folder / "Villain.uasset");
  const Outcome o = Rename(first, second, first);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.printed, Format(VANTREL_MSG_WROTE, folder / "Hero"));
  EXPECT_TRUE(vantrel_test::FileExists(folder / "Hero"));
  EXPECT_EQ(vantrel_test::ReadFile(folder / "Hero.uasset"),
            BuildPackage({"/Game/Hero", "Hero"}).bytes);
}

TEST_F(RenamePaths, AnOutputPathNamingAnInputReplacesIt) {
  // The string overload copies each argument, so cutting the second input path does not touch the
  // output path of the same text.
  const Outcome o =
      Rename(folder / "Hero.uasset", folder / "Villain.uasset", folder / "Villain.uasset");
  EXPECT_EQ(o.result, 1);
  const std::vector<std::string> a = {"/Game/Hero", "Hero"}, b = {"/Game/Villain", "Villain"};
  // The expected bytes come from freshly built packages, because the Villain file on disk has just
  // been replaced.
  EXPECT_EQ(vantrel_test::ReadFile(folder / "Villain.uasset"),
            vantrel_test::ExpectedRename(BuildPackage(a), 0, 1, BuildPackage(b), 0, 1));
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Hero.uasset", "Villain.uasset"}));
}

TEST_F(RenamePaths, APercentSignIsPrintedAsItStands) {
  // If the path were ever used as a format string, %s would read an argument that was not passed,
  // %n would write through one, and %% would shrink to a single sign.
  const std::string odd = folder / "100%s%n%%";
  std::filesystem::create_directory(odd);
  const std::string out = odd + "/Out.uasset";
  const Outcome o = Rename(folder / "Hero.uasset", folder / "Villain.uasset", out);
  EXPECT_EQ(o.result, 1);
  // The message is spelled out here, so the check depends neither on Format nor on the macro and
  // also pins the wording.
  EXPECT_EQ(o.printed, std::string("VantrelLib.RenameUasset: Wrote ") + out + "\n");
}

TEST_F(RenamePaths, AMissingOutputFolderIsAnOpenFailure) {
  const std::string out = folder / "no-such-folder/Out.uasset";
  const Outcome o = Rename(folder / "Hero.uasset", folder / "Villain.uasset", out);
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.printed, Format(VANTREL_MSG_OPEN_FAILED, out));
  // The failed call must not create the missing folder as a side effect.
  EXPECT_FALSE(vantrel_test::FileExists(folder / "no-such-folder"));
}

TEST_F(RenamePaths, AnOutputPathThatIsAFolderIsAnOpenFailure) {
  std::filesystem::create_directory(folder / "Out.uasset");
  const Outcome o =
      Rename(folder / "Hero.uasset", folder / "Villain.uasset", folder / "Out.uasset");
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.printed, Format(VANTREL_MSG_OPEN_FAILED, folder / "Out.uasset"));
  // The two inputs and the folder named Out.uasset; no temporary file may remain beside them.
  EXPECT_EQ(folder.Names().size(), 3u);
}

// Packages whose entries, lengths or header words do not fit: refused before anything is
// patched or written.
TEST(RenameUasset, RefusesPackagesWhoseLayoutDoesNotFit) {
  using namespace std::string_literals;
  const std::vector<std::string> heroNames = {"/Game/Hero", "Hero"};
  const std::vector<std::string> villainNames = {"/Game/Villain", "Villain"};
  // Each row makes one of the packages unfit and keeps the other good. blameFirst tells which path
  // the message must name.
  struct Case {
    const char* what;
    std::function<Bytes()> first;
    std::function<Bytes()> second;
    bool blameFirst;
  };
  const auto hero = [&] { return BuildPackage(heroNames).bytes; };
  const auto villain = [&] { return BuildPackage(villainNames).bytes; };
  // A package with names whose word at at(p) is set to value(p).
  const auto withWord = [](const std::vector<std::string>& names,
                           std::function<uint32_t(const Package&)> at,
                           std::function<uint32_t(const Package&)> value) {
    // Captures by copy, because the returned function is called after withWord has returned and
    // its parameters are gone.
    return [=] {
      Package p = BuildPackage(names);
      // Both functions see the package before the word is changed, since the arguments are
      // evaluated before SetWord runs.
      vantrel_test::SetWord(p.bytes, at(p), value(p));
      return p.bytes;
    };
  };
  // The position of entry i, where its four-byte length stands. Overwriting that word changes how
  // far the entry claims to reach.
  const auto entry = [](size_t i) { return [i](const Package& p) { return p.entries[i]; }; };
  const auto fixed = [](uint32_t v) { return [v](const Package&) { return v; }; };
  // A length equal to the whole file size runs past the end from whatever position the entry
  // starts at.
  const auto pastEnd = [](const Package& p) { return static_cast<uint32_t>(p.bytes.size()); };
  // An entry is a 4-byte length, the string and 4 more bytes, so it ends at its start + 8 +
  // length. With this length it ends one byte inside the next entry. In the layout of the last row
  // the entries start at 4 and 26, giving 26 - 4 - 7 = 15 where 14 would fit.
  const auto overlap = [](const Package& p) { return p.entries[1] - p.entries[0] - 7; };
  // The smallest overrun: adding 32 gives size - 3, where only three of the word's four bytes are
  // left. The row with 0xFFFFFFF0 covers the other end, as adding 32 in 32 bits would wrap to
  // 0x10, a position inside the file.
  const auto tableAtEnd = [](const Package& p) {
    return static_cast<uint32_t>(p.bytes.size()) - 35;
  };
  const Case cases[] = {
      {"first entry runs past the end", withWord(heroNames, entry(0), pastEnd), villain, true},
      {"second entry of the first package runs past the end",
       withWord(heroNames, entry(1), fixed(0x00FFFFFF)), villain, true},
      {"first entry string at position 2",
       [] {
         return Bytes(std::begin("a\0/Game/Hero\0\0Hero\0xxxx"),
                      std::end("a\0/Game/Hero\0\0Hero\0xxxx") - 1);
       },
       villain, true},
      {"entry of the second package runs past the end", hero,
       withWord(villainNames, entry(1), pastEnd), false},
      {"entries of the second package overlap", hero, withWord(villainNames, entry(0), overlap),
       false},
      {"indirect word past the end", hero, withWord(villainNames, fixed(61), tableAtEnd), false},
      {"indirect word position wraps around", hero,
       withWord(villainNames, fixed(61), fixed(0xFFFFFFF0u)), false},
      {"second package shorter than its header", hero,
       [] {
         // The s suffix keeps the embedded zero bytes. Both entries are well formed, with lengths
         // 14 and 8 that count the closing zero, but the whole is 4 + 22 + 16 = 42 bytes and so
         // ends before the header word at 61.
         const std::string s = "abcd\x0e\0\0\0/Game/Villain\0hash\x08\0\0\0Villain\0hash"s;
         return Bytes(s.begin(), s.end());
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    vantrel_test::WriteFile(folder / "Hero.uasset", c.first());
    vantrel_test::WriteFile(folder / "Villain.uasset", c.second());
    const Outcome o =
        Rename(folder / "Hero.uasset", folder / "Villain.uasset", folder / "Out.uasset");
    EXPECT_EQ(o.result, 0);
    // The message carries the path after its cut, so the extension is missing here.
    EXPECT_EQ(o.printed,
              Format(VANTREL_MSG_BAD_LAYOUT, folder / (c.blameFirst ? "Hero" : "Villain")));
    // Neither an output nor a temporary file may appear after a refusal.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Hero.uasset", "Villain.uasset"}));
  }
}

#if !defined(_WIN32)
// A write that fails part way (here a file size limit, as a full disk would) leaves the file
// that was at the output path as it was, and no temporary file.
TEST_F(RenamePaths, AFailedWriteKeepsTheEarlierOutputAndLeavesNoTemporary) {
  // Built well above the 64 KiB limit set below, so the write is sure to hit it part way.
  const Bytes big = BuildPackage({"/Game/Villain", "Villain"}, 256 * 1024).bytes;
  vantrel_test::WriteFile(folder / "Villain.uasset", big);
  const Bytes earlier(1000, 'E');
  vantrel_test::WriteFile(folder / "Out.uasset", earlier);
  const std::string log = folder / "stdout.txt";
  Library();  // loaded before the fork
  // Text still in the buffer would be copied into the child by fork and could be printed twice.
  fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    // The child prints to a file that the parent can read afterwards. It leaves through _exit, so
    // no destructors or exit handlers inherited from the test program run a second time.
    if (freopen(log.c_str(), "w", stdout) == nullptr) _exit(3);
    // By default this signal ends the process at the size limit. Ignored, it lets the write fail
    // with an error that the library can report.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {64 * 1024, 64 * 1024};
    // Set only in the child, so the parent can still write files of any size. The log stays far
    // below the limit.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::vector<char> a = vantrel_test::Writable(folder / "Hero.uasset"),
                      b = vantrel_test::Writable(folder / "Villain.uasset"),
                      o = vantrel_test::Writable(folder / "Out.uasset");
    const int result = Library().RenameUasset(a.data(), b.data(), o.data());
    // _exit does not flush stdio buffers; without this the message would be missing from the log.
    fflush(stdout);
    // The status is inverted: 0 stands for the expected result 0, 1 for a rename that claims
    // success.
    _exit(result == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // The exit status has a meaning only if the child ended by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "result 0";
  const Bytes printed = vantrel_test::ReadFile(log);
  EXPECT_EQ(std::string(printed.begin(), printed.end()),
            Format(VANTREL_MSG_WRITE_FAILED, folder / "Out.uasset"));
  EXPECT_EQ(vantrel_test::ReadFile(folder / "Out.uasset"), earlier);
  // The log is the one extra file. It comes last because lower-case letters sort after capitals.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Hero.uasset", "Out.uasset", "Villain.uasset",
                                                      "stdout.txt"}));
}
#endif

}  // namespace
