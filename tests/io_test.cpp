// lib/io's file primitives: native paths and file keys, what a path is and reading it without
// blocking, locked temporaries and their sweep, the set lock. The tests with other processes
// run the probe (tests/io_probe.cpp): forked, in a pid namespace of its own, and the Windows
// build's probe under Wine (WineCross, which also runs from the Windows build as io_wine_cross).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "files.h"
#include "io/file_ops.h"
#include "io/intent_record.h"
#include "io/native_path.h"
#include "io/stem_lock.h"
#include "io/temp_file.h"

#if !defined(_WIN32)
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using vantrel::FileKind;
using vantrel::NativePath;
using vantrel_test::TempFolder;

NativePath N(const std::string& utf8) {
  NativePath path;
  EXPECT_TRUE(vantrel::NativeFromUtf8(utf8, &path)) << utf8;
  return path;
}

NativePath Name(const char* ascii) { return vantrel::Append(NativePath(), ascii); }

// The folder with its trailing separator, as the set's functions take it.
NativePath FolderPath(const TempFolder& folder) {
#if defined(_WIN32)
  return N(folder.path() + "\\");
#else
  return N(folder.path() + "/");
#endif
}

std::vector<std::string> Temporaries(const TempFolder& folder) {
  std::vector<std::string> names;
  for (const std::string& name : folder.Names()) {
    if (vantrel::IsTemporaryName(N(name), nullptr)) names.push_back(name);
  }
  return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A file with a temporary's name that no writer holds: what a dead writer leaves.
void LeaveStaleTemporary(const TempFolder& folder, const std::string& name) {
  vantrel_test::WriteFile(folder / name, {'o', 'l', 'd'});
}

// ---- Paths ----

TEST(NativePath, PartsOfAName) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* stem;
    const char* extension;
    const char* withBak;  // WithExtension(path, ".bak")
  };
  const Case cases[] = {
      {"a/b/Hero.uasset", "a/b/", "Hero.uasset", "Hero", ".uasset", "a/b/Hero.bak"},
      {"Hero", "", "Hero", "Hero", "", "Hero.bak"},
      {"a.d/Hero", "a.d/", "Hero", "Hero", "", "a.d/Hero.bak"},
      {"a/.x", "a/", ".x", ".x", "", "a/.x.bak"},
      {"a/Hero.uasset.bak", "a/", "Hero.uasset.bak", "Hero.uasset", ".bak", "a/Hero.uasset.bak"},
      {"/Hero.", "/", "Hero.", "Hero", ".", "/Hero.bak"},
      {"a/", "a/", "", "", "", "a/.bak"},
  };
  for (const Case& c : cases) {
    const NativePath path = Name(c.path);
    EXPECT_EQ(vantrel::FolderOf(path), Name(c.folder)) << c.path;
    EXPECT_EQ(vantrel::NameOf(path), Name(c.name)) << c.path;
    EXPECT_EQ(vantrel::StemOf(path), Name(c.stem)) << c.path;
    EXPECT_EQ(vantrel::ExtensionOf(path), Name(c.extension)) << c.path;
    EXPECT_EQ(vantrel::WithExtension(path, ".bak"), Name(c.withBak)) << c.path;
  }
}

TEST(NativePath, RefusesWhatIsNoPath) {
  NativePath path;
  EXPECT_FALSE(vantrel::NativeFromUtf8("", &path));
  EXPECT_FALSE(vantrel::NativeFromUtf8(std::string("a\0b", 3), &path));
#if defined(_WIN32)
  EXPECT_FALSE(vantrel::NativeFromUtf8("caf\xe9.uasset", &path));  // Latin-1, not UTF-8
  ASSERT_TRUE(vantrel::NativeFromUtf8("C:\\x\\caf\xc3\xa9.uasset", &path));
  EXPECT_EQ(vantrel::Utf8FromNative(path), "C:\\x\\caf\xc3\xa9.uasset");
  // Made absolute, and in the "\\?\" form once a temporary's name beside it would be too long.
  const std::string deep = "C:\\" + std::string(300, 'd') + "\\Hero.uasset";
  ASSERT_TRUE(vantrel::NativeFromUtf8(deep, &path));
  EXPECT_EQ(path.compare(0, 4, L"\\\\?\\"), 0);
  EXPECT_EQ(vantrel::Utf8FromNative(path), deep);
  ASSERT_TRUE(vantrel::NativeFromUtf8("relative.uasset", &path));
  EXPECT_EQ(path[1], L':');
#endif
}

// Two spellings of one file have one key; another file has another.
TEST(FileKey, EqualForEverySpellingOfOneFile) {
  TempFolder folder;
  vantrel_test::MakeFolder(folder / "real");
  vantrel_test::MakeFolder(folder / "other");
  vantrel_test::WriteFile(folder / "real/Hero.uasset", {'x'});
  const std::string real = folder / "real";
  std::vector<std::string> spellings = {
      real + "/Hero.uasset",
      folder / "other/../real/Hero.uasset",
      real + "/./Hero.uasset",
  };
#if defined(_WIN32)
  spellings.push_back(folder / "REAL\\hero.UASSET");
  spellings.push_back(folder / "real/HERO.uasset");
#else
  std::error_code error;
  std::filesystem::create_directory_symlink(real, folder / "link", error);
  ASSERT_FALSE(error) << error.message();
  spellings.push_back(folder / "link/Hero.uasset");
  spellings.push_back(folder / "link/../real/Hero.uasset");
  std::filesystem::create_symlink(real + "/Hero.uasset", folder / "file-link", error);
  ASSERT_FALSE(error) << error.message();
  spellings.push_back(folder / "file-link");
#endif
  const NativePath key = vantrel::FileKey(N(spellings[0]));
  ASSERT_FALSE(key.empty());
  for (const std::string& spelling : spellings) {
    EXPECT_EQ(vantrel::FileKey(N(spelling)), key) << spelling;
  }
  EXPECT_NE(vantrel::FileKey(N(folder / "other/Hero.uasset")), key);
  EXPECT_NE(vantrel::FileKey(N(real + "/Hero.uexp")), key);
}

// A file that is not there yet has the key it will have, through its folder's links.
TEST(FileKey, MissingFileKeyedThroughItsFolder) {
  TempFolder folder;
  vantrel_test::MakeFolder(folder / "real");
  const std::string made = folder / "real/New.uasset";
  const NativePath missing = vantrel::FileKey(N(made));
  ASSERT_FALSE(missing.empty());
#if !defined(_WIN32)
  std::error_code error;
  std::filesystem::create_directory_symlink(folder / "real", folder / "link", error);
  ASSERT_FALSE(error) << error.message();
  EXPECT_EQ(vantrel::FileKey(N(folder / "link/New.uasset")), missing);
  EXPECT_EQ(vantrel::FileKey(N(folder / "link/gone/../New.uasset")), missing);
#else
  EXPECT_EQ(vantrel::FileKey(N(folder / "REAL/new.uasset")), missing);
#endif
  vantrel_test::WriteFile(made, {'x'});
  EXPECT_EQ(vantrel::FileKey(N(made)), missing);
}

TEST(SameFileName, ComparesAsTheFileSystem) {
  EXPECT_TRUE(vantrel::SameFileName(Name("Hero.uasset"), Name("Hero.uasset")));
  EXPECT_FALSE(vantrel::SameFileName(Name("Hero.uasset"), Name("Hero.uexp")));
#if defined(_WIN32)
  EXPECT_TRUE(vantrel::SameFileName(Name("Hero.uasset"), Name("HERO.UASSET")));
#else
  EXPECT_FALSE(vantrel::SameFileName(Name("Hero.uasset"), Name("HERO.UASSET")));
#endif
}

// ---- What a path is, and reading it ----

// Every path that is not a regular file is told apart and refused at once: a FIFO no process
// writes to would block an open without O_NONBLOCK, /dev/zero would be read for ever.
TEST(ReadRegularFile, RefusesWhatIsNotARegularFileAtOnce) {
  TempFolder folder;
  vantrel_test::MakeFolder(folder / "folder.uasset");
  struct Case {
    std::string path;
    FileKind kind;
    const char* reason;  // in KindOf's reason, when it has one
  };
  std::vector<Case> cases = {
      {folder / "missing.uasset", FileKind::kMissing, ""},
      {folder / "no/such.uasset", FileKind::kMissing, ""},
      {folder / "folder.uasset", FileKind::kFolder, ""},
  };
#if defined(_WIN32)
  cases.push_back({"NUL", FileKind::kOther, "a device"});
#else
  ASSERT_EQ(mkfifo((folder / "fifo.uasset").c_str(), 0600), 0);
  cases.push_back({folder / "fifo.uasset", FileKind::kOther, "a FIFO"});
  cases.push_back({"/dev/zero", FileKind::kOther, "a device"});
  cases.push_back({"/dev/null", FileKind::kOther, "a device"});
  ASSERT_EQ(symlink((folder / "nowhere").c_str(), (folder / "dangling.uasset").c_str()), 0);
  cases.push_back({folder / "dangling.uasset", FileKind::kOther, "a link that leads nowhere"});
#endif
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(vantrel::KindOf(N(c.path), nullptr, &why), c.kind) << c.path;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.path << ": " << why;
    std::vector<char> bytes = {'k', 'e', 'p', 't'};
    std::string reason;
    EXPECT_FALSE(vantrel::ReadRegularFile(N(c.path), 1u << 20, &bytes, &reason)) << c.path;
    EXPECT_FALSE(reason.empty()) << c.path;
    EXPECT_FALSE(vantrel::ReadFileRange(N(c.path), 0, 16, &bytes, &reason)) << c.path;
  }
}

TEST(ReadRegularFile, ReadsUpToItsLimit) {
  TempFolder folder;
  const std::vector<char> content = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
  vantrel_test::WriteFile(folder / "ten.bin", content);
  uint64_t size = 0;
  EXPECT_EQ(vantrel::KindOf(N(folder / "ten.bin"), &size), FileKind::kRegular);
  EXPECT_EQ(size, 10u);
  std::vector<char> bytes;
  std::string reason;
  EXPECT_TRUE(vantrel::ReadRegularFile(N(folder / "ten.bin"), 10, &bytes, &reason)) << reason;
  EXPECT_EQ(bytes, content);
  EXPECT_FALSE(vantrel::ReadRegularFile(N(folder / "ten.bin"), 9, &bytes, &reason));
  EXPECT_NE(reason.find("larger"), std::string::npos) << reason;

  struct Range {
    uint64_t offset;
    size_t count;
    std::string expected;
  };
  const Range ranges[] = {{0, 3, "012"}, {8, 5, "89"}, {10, 4, ""}, {200, 1, ""}, {4, 0, ""}};
  for (const Range& r : ranges) {
    ASSERT_TRUE(vantrel::ReadFileRange(N(folder / "ten.bin"), r.offset, r.count, &bytes, &reason));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), r.expected) << r.offset;
  }
}

TEST(FileOps, MovesRemovesAndCreatesFolders) {
  TempFolder folder;
  vantrel_test::WriteFile(folder / "from", {'n', 'e', 'w'});
  vantrel_test::WriteFile(folder / "to", {'o', 'l', 'd'});
  std::string reason;
  ASSERT_TRUE(vantrel::MoveReplacing(N(folder / "from"), N(folder / "to"), &reason)) << reason;
  EXPECT_EQ(vantrel_test::ReadFile(folder / "to"), std::vector<char>({'n', 'e', 'w'}));
  EXPECT_FALSE(vantrel_test::FileExists(folder / "from"));
  EXPECT_FALSE(vantrel::MoveReplacing(N(folder / "from"), N(folder / "to"), &reason));
  EXPECT_FALSE(reason.empty());

  EXPECT_TRUE(vantrel::RemoveFileAt(N(folder / "to")));
  EXPECT_TRUE(vantrel::RemoveFileAt(N(folder / "to")));  // gone already
  EXPECT_FALSE(vantrel_test::FileExists(folder / "to"));

  ASSERT_TRUE(vantrel::CreateFoldersFor(N(folder / "a/b/c/file"), &reason)) << reason;
  EXPECT_EQ(vantrel::KindOf(N(folder / "a/b/c")), FileKind::kFolder);
  vantrel_test::WriteFile(folder / "plain", {'x'});
  EXPECT_FALSE(vantrel::CreateFoldersFor(N(folder / "plain/sub/file"), &reason));

  vantrel::IoFailure against;
  EXPECT_TRUE(vantrel::Replaceable(N(folder / "missing"), &against));
  EXPECT_TRUE(vantrel::Replaceable(N(folder / "plain"), &against));
  EXPECT_FALSE(vantrel::Replaceable(N(folder / "a"), &against));
  EXPECT_EQ(against.why, "a folder");
  EXPECT_EQ(against.path, N(folder / "a"));
}

// ---- Temporaries ----

TEST(TempFile, NamesOfTemporaries) {
  struct Case {
    const char* name;
    const char* target;  // nullptr: not a temporary's name
  };
  const Case cases[] = {
      {"Hero.uasset.42-43-0.vtmp", "Hero.uasset"},
      {"Hero.12.7-1-99.vtmp", "Hero.12"},
      {"a-1.3-4-5.vtmp", "a-1"},
      {"Hero.uasset.0-43-0.vtmp", nullptr},  // process 0
      {"Hero.uasset.42-43.vtmp", nullptr},
      {"Hero.uasset.42-43-0.vtmp.bak", nullptr},
      {".42-43-0.vtmp", nullptr},
      {"Hero.uasset.4294967296-1-0.vtmp", nullptr},  // past 32 bits
      {"Hero.uasset.42--0.vtmp", nullptr},
  };
  for (const Case& c : cases) {
    NativePath target;
    EXPECT_EQ(vantrel::IsTemporaryName(Name(c.name), &target), c.target != nullptr) << c.name;
    if (c.target != nullptr) {
      EXPECT_EQ(target, Name(c.target)) << c.name;
    }
  }
}

TEST(TempFile, WrittenBesideItsTargetAndMovedOverIt) {
  TempFolder folder;
  const NativePath target = N(folder / "Hero.uasset");
  vantrel_test::WriteFile(folder / "Hero.uasset", {'o', 'l', 'd'});
  vantrel_test::WriteFile(folder / "source.bin", std::vector<char>(3000000, 'c'));
  std::string reason;
  vantrel::TempFile temp;
  ASSERT_TRUE(temp.Create(target, &reason)) << reason;
  EXPECT_EQ(vantrel::FolderOf(temp.path()), vantrel::FolderOf(target));
  NativePath named;
  ASSERT_TRUE(vantrel::IsTemporaryName(vantrel::NameOf(temp.path()), &named));
  EXPECT_EQ(named, Name("Hero.uasset"));
  ASSERT_TRUE(temp.Write("new", 3, &reason)) << reason;
  ASSERT_TRUE(temp.CopyFrom(N(folder / "source.bin"), &reason)) << reason;
  ASSERT_TRUE(temp.Write("end", 3, &reason)) << reason;
  ASSERT_TRUE(temp.Flush(&reason)) << reason;
  EXPECT_EQ(vantrel_test::ReadFile(folder / "Hero.uasset"), std::vector<char>({'o', 'l', 'd'}));
  ASSERT_TRUE(temp.MoveOverTarget(&reason)) << reason;
  EXPECT_TRUE(temp.moved());
  temp.Close();
  std::vector<char> expected = {'n', 'e', 'w'};
  expected.insert(expected.end(), 3000000, 'c');
  expected.insert(expected.end(), {'e', 'n', 'd'});
  EXPECT_EQ(vantrel_test::ReadFile(folder / "Hero.uasset"), expected);
  EXPECT_EQ(folder.Names(), std::vector<std::string>({"Hero.uasset", "source.bin"}));
}

// Every way a temporary ends without its move leaves nothing; a name already taken (another
// writer's, or one a dead writer left) is passed over, never opened.
TEST(TempFile, RemovedUnlessMoved) {
  TempFolder folder;
  const NativePath target = N(folder / "Hero.uasset");
  std::string reason;
  for (int way = 0; way < 4; ++way) {
    vantrel::TempFile temp;
    ASSERT_TRUE(temp.Create(target, &reason)) << reason;
    ASSERT_TRUE(temp.Write("x", 1, &reason));
    if (way == 0) temp.Discard();
    if (way == 1) temp.Close();
    if (way == 2) vantrel::TempFile other(std::move(temp));  // the moved-to object's destructor
    EXPECT_EQ(Temporaries(folder).size(), way == 3 ? 1u : 0u) << way;
  }
  EXPECT_TRUE(Temporaries(folder).empty());

  vantrel::TempFile first, second;
  ASSERT_TRUE(first.Create(target, &reason)) << reason;
  ASSERT_TRUE(second.Create(target, &reason)) << reason;
  EXPECT_NE(first.path(), second.path());
  EXPECT_EQ(Temporaries(folder).size(), 2u);

  EXPECT_FALSE(first.Create(N(folder / "no/such/Hero.uasset"), &reason));
  EXPECT_FALSE(reason.empty());
}

// A live writer's temporary (this process's own, another object's) is kept; what dead
// writers left of this set is removed, its backups' too; other sets and other names are
// untouched.
TEST(SweepTemporaries, RemovesOnlyDeadWritersTemporariesOfTheSet) {
  TempFolder folder;
  std::string reason;
  vantrel::TempFile live;
  ASSERT_TRUE(live.Create(N(folder / "Hero.uasset"), &reason)) << reason;
  const std::string liveName = vantrel::Utf8FromNative(vantrel::NameOf(live.path()));
  const std::vector<std::string> stale = {"Hero.uexp.7-7-0.vtmp", "Hero.uasset.9-9-3.vtmp",
                                          "Hero.uasset.bak.9-9-0.vtmp", "Hero.vset.1-2-3.vtmp"};
  const std::vector<std::string> kept = {
      "Hero.v2.uasset.9-9-0.vtmp",  // set Hero.v2
      "Heroic.uasset.9-9-0.vtmp",   // set Heroic
      "Hero.9-9-0.vtmp",            // a file named the stem alone is no file of the set
      "Hero.uasset",
      "Hero.uasset.9-9.vtmp",
      "Hero.uasset.bak",
  };
  for (const std::string& name : stale) LeaveStaleTemporary(folder, name);
  for (const std::string& name : kept) LeaveStaleTemporary(folder, name);
  vantrel::SweepTemporaries(FolderPath(folder), Name("Hero"));
  const std::vector<std::string> names = folder.Names();
  EXPECT_TRUE(Has(names, liveName));
  for (const std::string& name : stale) EXPECT_FALSE(Has(names, name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(Has(names, name)) << name;
#if defined(_WIN32)
  LeaveStaleTemporary(folder, "HERO.uasset.5-5-5.vtmp");  // the stem compared as NTFS does
  vantrel::SweepTemporaries(FolderPath(folder), Name("hero"));
  EXPECT_FALSE(Has(folder.Names(), "HERO.uasset.5-5-5.vtmp"));
#endif
  ASSERT_TRUE(live.Write("x", 1, &reason)) << reason;  // still the writer's
  ASSERT_TRUE(live.MoveOverTarget(&reason)) << reason;
}

// ---- Temporaries of long names ----

// A name (UTF-8) as a native one, without the folder N gives a name on Windows.
NativePath NameN(const std::string& utf8) { return vantrel::NameOf(N(utf8)); }

// count copies of piece, then tail (UTF-8).
std::string Repeat(const std::string& piece, size_t count, const std::string& tail = "") {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += piece;
  return text + tail;
}

std::string Suffix(unsigned long process, unsigned long thread, unsigned int attempt) {
  char suffix[vantrel::kTempSuffixRoom];
  vantrel::FormatTempSuffix(suffix, process, thread, attempt);
  return suffix;
}

// True when a prefix of cut units of name ends between characters: not inside a UTF-8
// sequence (Linux), not inside a surrogate pair (Windows).
bool OnBoundary(const NativePath& name, size_t cut) {
  if (cut == 0 || cut >= name.size()) return true;
#if defined(_WIN32)
  return !(name[cut - 1] >= 0xD800 && name[cut - 1] <= 0xDBFF && name[cut] >= 0xDC00 &&
           name[cut] <= 0xDFFF);
#else
  return (static_cast<unsigned char>(name[cut]) & 0xC0) != 0x80;
#endif
}

// Target names of 200 to 255 units (Linux: bytes; Windows: UTF-16 units), in UTF-8. cutInside:
// with the numbers 4242-4243-0 the longest prefix that would fit ends inside a character.
// onDisk: the file system beneath holds the name (under Wine the Linux one, in UTF-8 bytes).
struct LongName {
  const char* what;
  std::string name;
  bool cutInside;
  bool onDisk;
};
std::vector<LongName> LongNames() {
  return {
    {"200, ASCII", Repeat("a", 193, ".uasset"), false, true},
        {"230, ASCII", Repeat("a", 223, ".uasset"), false, true},
        {"250, ASCII", Repeat("n", 243, ".uasset"), false, true},
        {"255, ASCII", Repeat("a", 248, ".uasset"), false, true},
#if defined(_WIN32)
        {"250 units of one unit each, 485 bytes", "a" + Repeat("\xC3\xA9", 242, ".uasset"), false,
         false},
        {"255 units, a surrogate pair at the cut",
         Repeat("a", 220) + "\xF0\x9F\x98\x80" + Repeat("a", 26, ".uasset"), true, false},
#else
        {"250 bytes of 2-byte characters", Repeat("\xC3\xA9", 121, "a.uasset"), true, true},
        {"255 bytes of 3-byte characters", "a" + Repeat("\xE6\xBC\xA2", 82, "b.uasset"), true,
         true},
        {"247 bytes of 4-byte characters", Repeat("\xF0\x9F\x98\x80", 60, ".uasset"), true, true},
#endif
  };
}

// A target's temporary keeps the regular form where it fits beside it, exactly as before; where
// it does not, the name is the longest prefix of the target's that fits, cut between characters,
// "~", the hash and the suffix: it fits, is of that target, and of no other whose name starts
// alike (a companion, another set). Another name of the same target (a file moved aside while it
// is removed) is of it too. The names are stored and read by other processes: one is pinned.
TEST(TempName, ShortenedWhereTheRegularFormDoesNotFit) {
  struct Numbers {
    unsigned long process, thread;
    unsigned int attempt;
  };
  const Numbers numbers[] = {{4242, 4243, 0}, {4294967295ul, 4294967295ul, 99}};
  for (const LongName& c : LongNames()) {
    const NativePath target = NameN(c.name);
    const NativePath stem = vantrel::StemOf(target);
    const std::vector<NativePath> others = {vantrel::WithExtension(target, ".ubulk"),
                                            vantrel::Append(stem, "2.uasset"),
                                            vantrel::Append(stem.substr(0, stem.size() - 1), "Z")};
    for (const Numbers& n : numbers) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(n.process));
      const std::string suffix = Suffix(n.process, n.thread, n.attempt);
      const NativePath name = vantrel::TemporaryNameOf(target, n.process, n.thread, n.attempt);
      EXPECT_LE(name.size(), vantrel::kMaxNameLength);
      EXPECT_TRUE(vantrel::IsTemporaryOf(name, target));
      NativePath read;
      unsigned long process = 0;
      ASSERT_TRUE(vantrel::ParseTemporaryName(name, &read, &process));
      EXPECT_EQ(process, n.process);
      const size_t room = vantrel::kMaxNameLength - 17 - suffix.size();
      if (target.size() + suffix.size() <= vantrel::kMaxNameLength) {
        EXPECT_EQ(name, vantrel::Append(target, suffix.c_str()));
        EXPECT_EQ(read, target);
      } else {
        EXPECT_TRUE(read.empty());  // a shortened name does not say its target
        ASSERT_EQ(name.compare(name.size() - suffix.size(), suffix.size(), Name(suffix.c_str())),
                  0);
        const size_t cut = name.size() - suffix.size() - 17;
        EXPECT_EQ(name.substr(0, cut), target.substr(0, cut));
        EXPECT_EQ(name[cut], '~');
        EXPECT_TRUE(OnBoundary(target, cut));
        for (size_t longer = cut + 1; longer <= room; ++longer) {
          EXPECT_FALSE(OnBoundary(target, longer)) << "a longer prefix fits: " << longer;
        }
      }
      if (n.process == 4242) {
        EXPECT_EQ(!OnBoundary(target, room), c.cutInside);
      }
      for (const NativePath& other : others) EXPECT_FALSE(vantrel::IsTemporaryOf(name, other));
      for (const Numbers& m : numbers) {
        const NativePath aside =
            vantrel::TemporaryNameOfSameTarget(name, m.process, m.thread, m.attempt);
        EXPECT_LE(aside.size(), vantrel::kMaxNameLength);
        EXPECT_TRUE(vantrel::IsTemporaryOf(aside, target));
        EXPECT_FALSE(vantrel::IsTemporaryOf(aside, others[0]));
      }
    }
  }

  EXPECT_EQ(vantrel::TemporaryNameOf(NameN(Repeat("n", 243, ".uasset")), 4242, 4243, 0),
            NameN(Repeat("n", 221, "~467e9f142f663b90.4242-4243-0.vtmp")));
  // A name too long itself keeps the regular form, which the system refuses as it does the name.
  const NativePath tooLong = NameN(Repeat("a", 249, ".uasset"));
  EXPECT_EQ(vantrel::TemporaryNameOf(tooLong, 1, 2, 3), vantrel::Append(tooLong, ".1-2-3.vtmp"));
  // A name that ends as a shortened one's part before its suffix reads as one; its own regular
  // temporaries are still its own.
  NativePath read = Name("kept");
  EXPECT_TRUE(vantrel::IsTemporaryName(Name("Hero.x~0123456789abcdef.1-2-3.vtmp"), &read));
  EXPECT_TRUE(read.empty());
  EXPECT_TRUE(vantrel::IsTemporaryOf(Name("Hero.x~0123456789abcdef.1-2-3.vtmp"),
                                     Name("Hero.x~0123456789abcdef")));
}

// On disk: the temporaries of the longest names are made beside them, fit, are of their
// target, and are moved over it or removed (Windows under Wine: moved aside first), leaving
// the target alone.
TEST(TempFile, LongTargetsTemporariesAreMadeMovedAndRemoved) {
  std::vector<std::string> names;
  for (const LongName& c : LongNames()) {
    if (c.onDisk) names.push_back(c.name);
  }
#if defined(_WIN32)
  // A surrogate pair where this thread's temporaries are cut: 253 units, 255 UTF-8 bytes.
  const size_t room = vantrel::kMaxNameLength - 17 -
                      Suffix(vantrel::ProcessNumber(), vantrel::ThreadNumber(), 0).size();
  names.push_back(Repeat("a", room - 1) + "\xF0\x9F\x98\x80" +
                  Repeat("a", 253 - (room + 1) - 7, ".uasset"));
#endif
  for (const std::string& name : names) {
    SCOPED_TRACE(std::to_string(name.size()) + " bytes");
    TempFolder folder;
    const NativePath target = FolderPath(folder) + NameN(name);
    std::string reason;
    vantrel::TempFile moved, removed;
    ASSERT_TRUE(moved.Create(target, &reason)) << reason;
    ASSERT_TRUE(removed.Create(target, &reason)) << reason;
    for (const vantrel::TempFile* temp : {&moved, &removed}) {
      EXPECT_LE(vantrel::NameOf(temp->path()).size(), vantrel::kMaxNameLength);
      EXPECT_TRUE(vantrel::IsTemporaryOf(vantrel::NameOf(temp->path()), NameN(name)));
    }
    ASSERT_TRUE(moved.Write("new", 3, &reason) && moved.Flush(&reason)) << reason;
    ASSERT_TRUE(moved.MoveOverTarget(&reason)) << reason;
    removed.Discard();
    moved.Close();
    std::vector<NativePath> listed, left;
    vantrel::ListFolderNames(FolderPath(folder), &listed);
    for (const NativePath& entry : listed) {
      if (entry != Name(".") && entry != Name("..")) left.push_back(entry);
    }
    EXPECT_EQ(left, std::vector<NativePath>{NameN(name)});
    std::vector<char> bytes;
    EXPECT_TRUE(vantrel::ReadRegularFile(target, 16, &bytes, &reason)) << reason;
    EXPECT_EQ(bytes, std::vector<char>({'n', 'e', 'w'}));
  }
}

// What dead writers left of a set of long names is swept, of the files a set's writers write
// (there or not yet), their backups, the record's and the lock's, and of files of the set found
// beside them; shortened temporaries of other sets whose names start alike stay, as does one of
// a file of the set that is not there (nothing tells whose it is), a live writer's and one with
// this process's number. A set whose stem is a longer one's start ("Hero" beside
// "Hero.<...>.uasset") never takes the longer one's shortened temporaries for its own.
TEST(SweepTemporaries, ShortenedTemporariesOfTheSetOnly) {
  TempFolder folder;
  const std::string stem = Repeat("s", 240);  // "<stem>.uasset.bak" fits a name
  const auto temporary = [](const std::string& target, unsigned long process) {
    return vantrel::Utf8FromNative(vantrel::TemporaryNameOf(NameN(target), process, 9, 0));
  };
  std::string reason;
  vantrel::TempFile live;
  ASSERT_TRUE(live.Create(FolderPath(folder) + NameN(stem + ".uasset"), &reason)) << reason;
  const std::string liveName = vantrel::Utf8FromNative(vantrel::NameOf(live.path()));
  const std::vector<std::string> stale = {
      temporary(stem + ".uasset", 9),
      temporary(stem + ".uexp", 9),
      temporary(stem + ".uptnl", 9),
      temporary(stem + ".uasset.bak", 9),
      temporary(stem + ".vset", 9),
      temporary(stem + ".vlock", 9),
      temporary(stem + ".custom", 9),
      temporary(stem + ".custom.bak", 9),
      vantrel::Utf8FromNative(vantrel::TemporaryNameOfSameTarget(
          NameN(temporary(stem + ".ubulk", 9)), 4294967295ul, 4294967295ul, 99)),
  };
  std::string otherStem = stem;
  otherStem.back() = 't';
  const std::vector<std::string> kept = {
      stem + ".custom",
      temporary(stem + ".other", 9),
      temporary(stem + "2.uasset", 9),
      temporary(otherStem + ".uasset", 9),
      temporary(stem + ".uexp", static_cast<unsigned long>(vantrel::ProcessNumber())),
  };
  for (const std::string& name : stale) LeaveStaleTemporary(folder, name);
  for (const std::string& name : kept) LeaveStaleTemporary(folder, name);
  vantrel::SweepTemporaries(FolderPath(folder), NameN(stem));
  std::vector<std::string> names = folder.Names();
  EXPECT_TRUE(Has(names, liveName));
  for (const std::string& name : stale) EXPECT_FALSE(Has(names, name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(Has(names, name)) << name;

  const std::string longer = temporary("Hero." + Repeat("x", 240) + ".uasset", 9);
  LeaveStaleTemporary(folder, longer);
  LeaveStaleTemporary(folder, "Hero.uasset.9-9-0.vtmp");
  vantrel::SweepTemporaries(FolderPath(folder), Name("Hero"));
  names = folder.Names();
  EXPECT_TRUE(Has(names, longer));
  EXPECT_FALSE(Has(names, "Hero.uasset.9-9-0.vtmp"));
  ASSERT_TRUE(live.Write("x", 1, &reason)) << reason;  // still the writer's
}

// A move over a file whose name ends as a shortened temporary's part before its suffix (marker
// and hash) is not held: its temporary reads as a shortened one, which a record cut before the
// target could not tell for the set's. The same name without the marker is held.
TEST(IntentRecord, ATargetThatReadsAsAShortenedNameIsNotHeld) {
  struct Case {
    const char* target;
    bool parses;
  };
  const Case cases[] = {
      {"Hero.x.uptnl.bak~0000000002000001", false},
      {"Hero.x.uasset~0123456789abcdef", false},
      {"Hero.x.uptnl.bak-0000000002000001", true},
      {"Hero.x.uasset~0123456789abcdeg", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const NativePath target = NameN(c.target);
    std::string text;
    ASSERT_TRUE(
        vantrel::FormatRecord({{vantrel::TemporaryNameOf(target, 3, 118, 0), target}}, &text));
    std::vector<vantrel::RecordStep> steps;
    EXPECT_EQ(vantrel::ParseRecord(text, NameN("Hero.x"), &steps), c.parses);
  }
}

// A record naming shortened temporaries: whole, each move's source must be a temporary of the
// very file it moves over (not of a companion, not of another set's file that starts alike);
// damaged, its first move and the temporaries it names are still told for the set's, by the
// target that follows or by the set's known names, and another set's never are.
TEST(IntentRecord, ShortenedTemporariesAreOfTheirTargetsOnly) {
  const std::string stem = Repeat("s", 240);
  std::string otherStem = stem;
  otherStem.back() = 't';
  const NativePath uasset = NameN(stem + ".uasset"), uexp = NameN(stem + ".uexp"),
                   custom = NameN(stem + ".custom"), others = NameN(otherStem + ".uasset");
  const auto temporary = [](const NativePath& target) {
    return vantrel::TemporaryNameOf(target, 4242, 4243, 0);
  };
  struct Case {
    const char* what;
    std::vector<vantrel::RecordStep> steps;
    bool parses;
  };
  const Case cases[] = {
      {"each over its own target",
       {{temporary(uasset), uasset}, {temporary(uexp), uexp}, {NativePath(), custom}},
       true},
      {"a companion's temporary", {{temporary(uexp), uasset}}, false},
      {"another set's temporary", {{temporary(others), uasset}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text;
    ASSERT_TRUE(vantrel::FormatRecord(c.steps, &text));
    std::vector<vantrel::RecordStep> steps;
    EXPECT_EQ(vantrel::ParseRecord(text, NameN(stem), &steps), c.parses);
    if (c.parses) {
      ASSERT_EQ(steps.size(), c.steps.size());
      for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].from, c.steps[i].from);
        EXPECT_EQ(steps[i].to, c.steps[i].to);
      }
    }
  }

  std::string text;
  ASSERT_TRUE(vantrel::FormatRecord(
      {{temporary(uasset), uasset}, {temporary(others), uexp}, {temporary(custom), custom}},
      &text));
  const std::string cut = text.substr(0, text.rfind("end "));
  NativePath first;
  EXPECT_TRUE(vantrel::FirstMoveOf(cut, NameN(stem), &first));
  EXPECT_EQ(first, temporary(uasset));
  EXPECT_EQ(vantrel::TemporariesNamedIn(cut, NameN(stem)),
            (std::vector<NativePath>{temporary(uasset), temporary(custom)}));
  // The first move's target cut off: its temporary is still told by the set's known names.
  const std::string bytes = vantrel::Utf8FromNative(temporary(uasset));
  const size_t firstEnd = text.find(bytes) + bytes.size();
  EXPECT_TRUE(vantrel::FirstMoveOf(text.substr(0, firstEnd), NameN(stem), &first));
  EXPECT_EQ(first, temporary(uasset));
  ASSERT_TRUE(vantrel::FormatRecord({{temporary(others), uasset}}, &text));
  EXPECT_FALSE(vantrel::FirstMoveOf(text.substr(0, text.rfind("end ")), NameN(stem), &first));
  EXPECT_TRUE(vantrel::TemporariesNamedIn(text, NameN(stem)).empty());
}

// ---- The set lock ----

TEST(StemLock, OneHolderAtATimeAndNoLockFileLeft) {
  TempFolder folder;
  const NativePath at = FolderPath(folder);
  std::string reason;
  bool busy = false;
  {
    vantrel::StemLock first;
    ASSERT_TRUE(first.Acquire(at, Name("Hero"), 0, &busy, &reason)) << reason;
    EXPECT_TRUE(first.held());
    EXPECT_TRUE(Has(folder.Names(), "Hero.vlock"));
    vantrel::StemLock second;
    EXPECT_FALSE(second.Acquire(at, Name("Hero"), 0, &busy, &reason));
    EXPECT_TRUE(busy);
    EXPECT_FALSE(second.held());
    vantrel::StemLock other;  // another set
    EXPECT_TRUE(other.Acquire(at, Name("Hero.v2"), 0, &busy, &reason)) << reason;
    first.Release();
    EXPECT_FALSE(first.held());
    EXPECT_FALSE(Has(folder.Names(), "Hero.vlock"));
    ASSERT_TRUE(second.Acquire(at, Name("Hero"), 0, &busy, &reason)) << reason;
  }
  EXPECT_TRUE(folder.Names().empty());
  vantrel::StemLock missing;
  EXPECT_FALSE(missing.Acquire(N(folder / "no/such/"), Name("Hero"), 0, &busy, &reason));
  EXPECT_FALSE(busy);
  EXPECT_FALSE(reason.empty());
}

#if !defined(_WIN32)

// ---- Other processes (Linux) ----

// A probe process with its stdin and stdout on pipes.
struct Child {
  pid_t pid = -1;
  int in = -1;   // its stdin: closed, the probe ends
  int out = -1;  // its stdout
};

Child Spawn(const std::vector<std::string>& argv) {
  int in[2], out[2];
  Child child;
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return child;
  child.pid = fork();
  if (child.pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  child.in = in[1];
  child.out = out[0];
  return child;
}

// The probe's next line (empty at its end), without the "\r" of a Windows program's.
std::string ReadLine(const Child& child) {
  std::string line;
  char c = 0;
  while (true) {
    const ssize_t got = read(child.out, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || c == '\n') return line;
    if (c != '\r') line.push_back(c);
  }
}

// Ends the probe by closing its stdin; its exit status (-1 when killed by a signal).
int Finish(Child* child) {
  if (child->in >= 0) close(child->in);
  child->in = -1;
  int status = 0;
  while (waitpid(child->pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (child->out >= 0) close(child->out);
  child->out = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The direct children of a process.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<char> bytes = vantrel_test::ReadFile("/proc/" + std::to_string(pid) + "/task/" +
                                                   std::to_string(pid) + "/children");
  std::vector<pid_t> children;
  const std::string text(bytes.begin(), bytes.end());
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find(' ', at);
    const std::string number = text.substr(at, end - at);
    if (!number.empty()) children.push_back(static_cast<pid_t>(atol(number.c_str())));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return children;
}

// Kills the writer with SIGKILL (in a namespace, the namespace's first process: the probe,
// whose death ends the namespace and then unshare) and waits until the system has closed
// everything it held.
void KillWriter(Child* child, bool nested) {
  if (nested) {
    for (pid_t inner : ChildrenOf(child->pid)) kill(inner, SIGKILL);
  } else {
    kill(child->pid, SIGKILL);
  }
  Finish(child);
}

std::string ProbePath() { return VANTREL_IO_PROBE; }

bool UnshareWorks(std::string* why) {
  Child probe = Spawn({"unshare", "--pid", "--fork", "true"});
  if (probe.pid < 0) {
    *why = "cannot start unshare";
    return false;
  }
  const int status = Finish(&probe);
  if (status != 0) {
    *why = "unshare --pid --fork does not run here (exit " + std::to_string(status) +
           "): it needs root or user namespaces";
  }
  return status == 0;
}

// The writer as a plain child process, and as the first process of a pid namespace of its
// own, where its pid says nothing to this process (it is 1 there, the number of init here).
struct Way {
  const char* name;
  bool nested;
};
const Way kWays[] = {{"forked", false}, {"pid namespace", true}};

std::vector<std::string> ProbeCommand(const Way& way, std::vector<std::string> args) {
  std::vector<std::string> argv;
  if (way.nested) argv = {"unshare", "--pid", "--fork"};
  argv.push_back(ProbePath());
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

class OtherProcess : public ::testing::Test {
 protected:
  void SkipNamespaceIfNeeded(const Way& way) {
    std::string why;
    if (way.nested && !UnshareWorks(&why)) GTEST_SKIP() << why;
  }
};

// A live writer's temporary survives a sweep from another process (either side in its own
// pid namespace); once the writer is killed, the next sweep removes it.
TEST_F(OtherProcess, LiveWritersTemporarySurvivesDeadWritersIsSwept) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    SkipNamespaceIfNeeded(way);
    TempFolder folder;
    Child writer = Spawn(ProbeCommand(way, {"temp", folder / "Hero.uasset"}));
    const std::string ready = ReadLine(writer);
    ASSERT_EQ(ready.compare(0, 6, "ready "), 0) << ready;
    const std::string temporary = ready.substr(6);
    ASSERT_TRUE(vantrel_test::FileExists(temporary));

    vantrel::SweepTemporaries(FolderPath(folder), Name("Hero"));
    EXPECT_TRUE(vantrel_test::FileExists(temporary)) << "swept from this process";
    Child sweeper = Spawn(ProbeCommand(way, {"sweep", folder.path() + "/", "Hero"}));
    EXPECT_EQ(Finish(&sweeper), 0);
    EXPECT_TRUE(vantrel_test::FileExists(temporary)) << "swept by a probe";

    // This process's live temporary survives the probe's sweep.
    std::string reason;
    vantrel::TempFile own;
    ASSERT_TRUE(own.Create(N(folder / "Hero.uexp"), &reason)) << reason;
    sweeper = Spawn(ProbeCommand(way, {"sweep", folder.path() + "/", "Hero"}));
    EXPECT_EQ(Finish(&sweeper), 0);
    EXPECT_TRUE(vantrel_test::FileExists(vantrel::Utf8FromNative(own.path())));

    KillWriter(&writer, way.nested);
    ASSERT_TRUE(vantrel_test::FileExists(temporary));  // the dead writer left it
    vantrel::SweepTemporaries(FolderPath(folder), Name("Hero"));
    EXPECT_FALSE(vantrel_test::FileExists(temporary));
    EXPECT_TRUE(vantrel_test::FileExists(vantrel::Utf8FromNative(own.path())));
  }
}

// The probe has path open (what /proc says its descriptors lead to), once it runs the probe:
// before its exec, the forked child holds this process's descriptors.
bool HasOpen(pid_t pid, const std::string& path) {
  std::error_code error;
  const std::string proc = "/proc/" + std::to_string(pid);
  if (std::filesystem::read_symlink(proc + "/exe", error) != ProbePath()) return false;
  const std::string fds = proc + "/fd";
  for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
    std::error_code ignored;
    if (std::filesystem::read_symlink(entry.path(), ignored).string() == path) return true;
  }
  return false;
}

// Another process's lock excludes this one; it goes with its holder, killed or ending, and no
// lock file stays. A taker that waited on the lock file its holder removed takes the new one:
// the two never hold the lock at once.
TEST_F(OtherProcess, StemLockExcludesAnotherProcess) {
  TempFolder folder;
  const NativePath at = FolderPath(folder);
  const std::string folderArg = folder.path() + "/";
  std::string reason;
  bool busy = false;
  vantrel::StemLock lock;
  for (bool kill : {true, false}) {
    SCOPED_TRACE(kill ? "holder killed" : "holder ends");
    Child holder = Spawn({ProbePath(), "lock", folderArg, "Hero", "0"});
    ASSERT_EQ(ReadLine(holder), "ready");
    EXPECT_FALSE(lock.Acquire(at, Name("Hero"), 0, &busy, &reason));
    EXPECT_TRUE(busy);
    if (kill) {
      KillWriter(&holder, false);
    } else {
      EXPECT_EQ(Finish(&holder), 0);
      EXPECT_FALSE(Has(folder.Names(), "Hero.vlock"));
    }
    ASSERT_TRUE(lock.Acquire(at, Name("Hero"), 0, &busy, &reason)) << reason;
    lock.Release();
    EXPECT_TRUE(folder.Names().empty());
  }

  ASSERT_TRUE(lock.Acquire(at, Name("Hero"), 0, &busy, &reason)) << reason;
  Child waiter = Spawn({ProbePath(), "lock", folderArg, "Hero", "60000"});
  while (!HasOpen(waiter.pid, folder / "Hero.vlock")) usleep(1000);  // waiting on this file
  lock.Release();
  ASSERT_EQ(ReadLine(waiter), "ready");
  EXPECT_FALSE(lock.Acquire(at, Name("Hero"), 0, &busy, &reason)) << "two holders at once";
  EXPECT_TRUE(busy);
  EXPECT_EQ(Finish(&waiter), 0);
  EXPECT_TRUE(folder.Names().empty());
}

// ---- Wine and Linux side by side ----

// The Windows build's probe: the VANTREL_WINDOWS_IO_PROBE environment variable (set by the
// Windows build's io_wine_cross test), else where the Windows build puts it.
std::string WindowsProbe() {
  const char* set = getenv("VANTREL_WINDOWS_IO_PROBE");
  return set != nullptr && *set != 0 ? set : VANTREL_WINDOWS_IO_PROBE;
}

using vantrel_test::WinePath;

std::vector<std::string> WineCommand(std::vector<std::string> args) {
  std::vector<std::string> argv = {VANTREL_WINE_RUN, WindowsProbe()};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

class WineCross : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!vantrel_test::FileExists(WindowsProbe())) {
      GTEST_SKIP() << "no Windows probe at " << WindowsProbe()
                   << ": build the windows preset (its io_wine_cross test runs these)";
    }
  }
};

// Wine's server closes a killed process's handles, and releases their locks, after the
// process is gone: a sweep is repeated until it finds the lock free (a dead writer's
// temporary must go; how soon is not the point).
void SweepUntilGone(const TempFolder& folder, const std::string& path) {
  for (int round = 0; round < 600 && vantrel_test::FileExists(path); ++round) {
    vantrel::SweepTemporaries(FolderPath(folder), Name("Hero"));
    if (vantrel_test::FileExists(path)) usleep(50000);
  }
}

TEST_F(WineCross, WineWritersTemporaryAgainstALinuxSweep) {
  TempFolder folder;
  Child writer = Spawn(WineCommand({"temp", WinePath(folder / "Hero.uasset")}));
  const std::string ready = ReadLine(writer);
  ASSERT_EQ(ready.compare(0, 6, "ready "), 0) << ready;
  const std::vector<std::string> temporaries = Temporaries(folder);
  ASSERT_EQ(temporaries.size(), 1u);
  const std::string temporary = folder / temporaries[0];
  vantrel::SweepTemporaries(FolderPath(folder), Name("Hero"));
  EXPECT_TRUE(vantrel_test::FileExists(temporary));
  KillWriter(&writer, false);
  ASSERT_TRUE(vantrel_test::FileExists(temporary));
  SweepUntilGone(folder, temporary);
  EXPECT_FALSE(vantrel_test::FileExists(temporary));
}

TEST_F(WineCross, LinuxWritersTemporaryAgainstAWineSweep) {
  TempFolder folder;
  std::string reason;
  vantrel::TempFile live;
  ASSERT_TRUE(live.Create(N(folder / "Hero.uasset"), &reason)) << reason;
  Child dead = Spawn({ProbePath(), "temp", folder / "Hero.uexp"});
  const std::string ready = ReadLine(dead);
  ASSERT_EQ(ready.compare(0, 6, "ready "), 0) << ready;
  KillWriter(&dead, false);
  Child sweeper = Spawn(WineCommand({"sweep", WinePath(folder.path() + "/"), "Hero"}));
  EXPECT_EQ(Finish(&sweeper), 0);
  EXPECT_TRUE(vantrel_test::FileExists(vantrel::Utf8FromNative(live.path())));
  EXPECT_FALSE(vantrel_test::FileExists(ready.substr(6)));
  EXPECT_EQ(Temporaries(folder).size(), 1u);
}

TEST_F(WineCross, StemLockBetweenWineAndLinux) {
  TempFolder folder;
  const NativePath at = FolderPath(folder);
  const std::string wineFolder = WinePath(folder.path() + "/");
  std::string reason;
  bool busy = false;
  vantrel::StemLock lock;
  // Wine holds, Linux waits; the holder killed, Linux takes it (waiting for Wine's server).
  Child holder = Spawn(WineCommand({"lock", wineFolder, "Hero", "0"}));
  ASSERT_EQ(ReadLine(holder), "ready");
  EXPECT_FALSE(lock.Acquire(at, Name("Hero"), 0, &busy, &reason));
  EXPECT_TRUE(busy);
  KillWriter(&holder, false);
  ASSERT_TRUE(lock.Acquire(at, Name("Hero"), 30000, &busy, &reason)) << reason;
  // Linux holds, Wine is refused; released, Wine takes it, and no lock file stays.
  Child taker = Spawn(WineCommand({"trylock", wineFolder, "Hero"}));
  EXPECT_EQ(Finish(&taker), 3);
  lock.Release();
  taker = Spawn(WineCommand({"trylock", wineFolder, "Hero"}));
  EXPECT_EQ(Finish(&taker), 0);
  EXPECT_TRUE(folder.Names().empty());
  // Wine holds and ends: its lock file goes with it.
  holder = Spawn(WineCommand({"lock", wineFolder, "Hero", "0"}));
  ASSERT_EQ(ReadLine(holder), "ready");
  EXPECT_FALSE(lock.Acquire(at, Name("Hero"), 0, &busy, &reason));
  EXPECT_EQ(Finish(&holder), 0);
  EXPECT_TRUE(folder.Names().empty());
  ASSERT_TRUE(lock.Acquire(at, Name("Hero"), 0, &busy, &reason)) << reason;
}

#endif

}  // namespace
