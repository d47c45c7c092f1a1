// The rename of a package set and batches of them, on packages the test kit's builder writes:
// what the new set holds, what is refused before anything is written, and what a batch means
// whatever its number of threads (a snapshot of the inputs, then chains).
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "family_plan.h"
#include "files.h"
#include "package/header.h"
#include "package/identity.h"
#include "real_package.h"
#include "io/file_ops.h"
#include "io/replace_set.h"
#include "io/stem_lock.h"
#include "io/temp_file.h"
#include "sets/batch.h"
#include "sets/finish_set.h"
#include "sets/package_check.h"
#include "sets/rename_set.h"

namespace {

using vantrel::SetRenameOptions;
using vantrel::SetRenameResult;
using vantrel::SetStatus;
using vantrel_test::Bytes;
using vantrel_test::PackagePlan;
using vantrel_test::TempFolder;

// The folder name and the 3 are the same for all packages here, so they differ by layout, base
// name and seed alone.
PackagePlan Plan(const std::string& layout, const std::string& base, uint32_t seed) {
  return vantrel_test::StandardPlan(vantrel_test::LayoutNamed(layout), "Characters", base, 3, seed);
}

// Writes the package (and its .uexp) as folder/<file>.uasset; returns that path.
std::string Put(const std::string& folder, const std::string& file, const PackagePlan& plan) {
  // The file name is given apart from the plan's base name, so a package can lie under a name
  // other than its own.
  return vantrel_test::WriteRealPackage(folder, file, vantrel_test::BuildRealPackage(plan));
}

// The files a rename of `content` under `identity`'s identity must write.
vantrel_test::RealPackage Renamed(const PackagePlan& identity, const PackagePlan& content) {
  // The expected files are built from a plan and not taken from a rename, so the comparison does
  // not depend on the code under test. The order of the arguments is that of RenameSetAt: identity
  // first, content second.
  return vantrel_test::BuildRealPackage(vantrel_test::RenamedStandardPlan(identity, content));
}

Bytes Read(const std::string& path) { return vantrel_test::ReadFile(path); }

// Every file and folder under folder, by its path from there, sorted.
std::vector<std::string> Everything(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    names.push_back(entry.path().lexically_relative(folder).generic_string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A link at `at` to target, a folder's or a file's, which need not be there; false where links
// cannot be made (Wine makes none, Windows only with the right to).
bool MakeLink(const std::string& target, const std::string& at, bool folder) {
  std::error_code error;
  if (folder) {
    std::filesystem::create_directory_symlink(target, at, error);
  } else {
    std::filesystem::create_symlink(target, at, error);
  }
  return !error;
}

TEST(RenameSet, WritesThePackageWithTheSecondsCompanions) {
  TempFolder folder;
  const PackagePlan hero = Plan("4.27-split", "Hero", 1),
                    villain = Plan("4.27-split", "Villain", 2);
  const std::string first = Put(folder.path(), "Hero", hero);
  const std::string second = Put(folder.path(), "Villain", villain);
  const std::string output = folder / "out/deeper/Hero.uasset";  // folders created
  const SetRenameResult result = vantrel::RenameSetAt(first, second, output, SetRenameOptions());
  ASSERT_EQ(result.status, SetStatus::kOk) << result.message;
  // The two files are checked in different ways: the .uasset must equal a package built with
  // Hero's identity and Villain's content, while the .uexp must be Villain's, byte for byte.
  const vantrel_test::RealPackage expected = Renamed(hero, villain);
  EXPECT_EQ(Read(output), expected.uasset);
  EXPECT_EQ(Read(folder / "out/deeper/Hero.uexp"), Read(folder / "Villain.uexp"));
  EXPECT_EQ(vantrel_test::FolderNames(folder / "out/deeper"),
            (std::vector<std::string>{"Hero.uasset", "Hero.uexp"}));
  // The copied list names the companion alone; the .uasset is produced by the rename and does not
  // belong in it.
  EXPECT_EQ(result.copied, std::vector<std::string>{folder / "out/deeper/Hero.uexp"});
  EXPECT_FALSE(result.changes.empty());
}

// The new set is exactly the new one: a companion of the old output that the new set lacks is
// removed, or kept as .bak with everything else the rename replaces.
TEST(RenameSet, OldCompanionsTheNewSetLacksAreRemovedOrKept) {
  struct Case {
    bool backup, dryRun;
    std::vector<std::string> files;
    std::vector<std::string> backups;  // as the result names them, beside the output
  };
  const std::vector<std::string> old = {"Hero.uasset", "Hero.ubulk", "Hero.uexp"};
  const std::vector<std::string> baks = {"Hero.uasset.bak", "Hero.uexp.bak", "Hero.ubulk.bak"};
  const Case cases[] = {
      {false, false, {"Hero.uasset", "Hero.uexp"}, {}},
      {true,
       false,
       {"Hero.uasset", "Hero.uasset.bak", "Hero.ubulk.bak", "Hero.uexp", "Hero.uexp.bak"},
       baks},
      // A dry run names the backups it would make.
      {true, true, old, baks},
      {false, true, old, {}},
  };
  for (const Case& c : cases) {
    TempFolder in, out;
    const PackagePlan hero = Plan("4.27-split", "Hero", 1);
    const std::string first = Put(in.path(), "Hero", hero);
    const std::string second = Put(in.path(), "Villain", Plan("4.27-split", "Villain", 2));
    const std::string output = Put(out.path(), "Hero", Plan("4.27-split", "Hero", 3));
    vantrel_test::WriteFile(out / "Hero.ubulk", Bytes(100, 'b'));
    const Bytes oldUasset = Read(output);
    SetRenameOptions options;
    options.backup = c.backup;
    options.dryRun = c.dryRun;
    const SetRenameResult result = vantrel::RenameSetAt(first, second, output, options);
    ASSERT_EQ(result.status, SetStatus::kOk) << result.message;
    EXPECT_EQ(out.Names(), c.files) << "backup " << c.backup << ", dry run " << c.dryRun;
    // Shown beside the output as given: its stem, then the kept file's extension and ".bak".
    const std::string stem = output.substr(0, output.size() - strlen(".uasset"));
    std::vector<std::string> backups;
    for (const std::string& name : c.backups) backups.push_back(stem + name.substr(strlen("Hero")));
    EXPECT_EQ(result.backups, backups) << "backup " << c.backup << ", dry run " << c.dryRun;
    // Shown as the output was given, its extension replaced.
    const std::string ubulk = output.substr(0, output.size() - strlen(".uasset")) + ".ubulk";
    EXPECT_EQ(result.removed, std::vector<std::string>{ubulk});
    if (c.backup && !c.dryRun) {
      EXPECT_EQ(Read(out / "Hero.uasset.bak"), oldUasset);
      EXPECT_EQ(Read(out / "Hero.ubulk.bak"), Bytes(100, 'b'));
    }
  }
}

vantrel::NativePath NativeOf(const std::string& utf8) {
  vantrel::NativePath path;
  EXPECT_TRUE(vantrel::NativeFromUtf8(utf8, &path)) << utf8;
  return path;
}

// Files by UTF-8 paths through the library's native ones (on Windows the test kit's narrow
// paths would take the ANSI code page): a file written, read, and a folder's names, sorted.
void WriteNative(const std::string& path, const Bytes& bytes) {
#if defined(_WIN32)
  FILE* file = _wfopen(NativeOf(path).c_str(), L"wb");
#else
  FILE* file = fopen(path.c_str(), "wb");
#endif
  ASSERT_NE(file, nullptr) << path;
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

Bytes ReadNative(const std::string& path) {
  Bytes bytes;
  std::string reason;
  EXPECT_TRUE(vantrel::ReadRegularFile(NativeOf(path), 1u << 24, &bytes, &reason)) << reason;
  return bytes;
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<vantrel::NativePath> listed;
  vantrel::ListFolderNames(NativeOf(folder), &listed);
  std::vector<std::string> names;
  for (const vantrel::NativePath& name : listed) {
    const std::string utf8 = vantrel::Utf8FromNative(name);
    if (utf8 != "." && utf8 != "..") names.push_back(utf8);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Repeat(const std::string& piece, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += piece;
  return text;
}

// Outputs whose names leave no room for a temporary's suffix beside them (io/temp_name.h: the
// temporaries' names are shortened), up to the longest name a file system holds: the rename
// writes the set, and again over it with backups where their names fit; a dead writer's
// temporary of the set is swept, another set's whose name starts alike is not, and nothing else
// is left.
TEST(RenameSet, IntoTheLongestNames) {
  struct Case {
    const char* what;
    std::string stem;  // UTF-8; the output is the stem and ".uasset"
  };
  std::vector<Case> cases = {
      {"200", Repeat("o", 193)},
      {"230", Repeat("o", 223)},
      {"250", Repeat("o", 243)},
      {"255", Repeat("o", 248)},
  };
#if defined(_WIN32)
  // A surrogate pair where this thread's temporaries are cut: 253 units, 255 UTF-8 bytes (all
  // that the Linux file system beneath Wine holds).
  char suffix[vantrel::kTempSuffixRoom];
  vantrel::FormatTempSuffix(suffix, vantrel::ProcessNumber(), vantrel::ThreadNumber(), 0);
  const size_t room = vantrel::kMaxNameLength - 17 - strlen(suffix);
  cases.push_back({"253 units, a surrogate pair at the cut",
                   Repeat("o", room - 1) + "\xF0\x9F\x98\x80" + Repeat("o", 253 - 7 - room - 1)});
#else
  cases.push_back({"250 bytes of 2-byte characters", Repeat("\xC3\xA9", 121) + "o"});
  cases.push_back({"255 bytes of 3-byte characters", "o" + Repeat("\xE6\xBC\xA2", 82) + "o"});
  cases.push_back({"245 bytes of 4-byte characters", Repeat("\xF0\x9F\x98\x80", 59) + "oo"});
#endif
  const PackagePlan hero = Plan("4.27-split", "Hero", 1),
                    villain = Plan("4.27-split", "Villain", 2);
  const vantrel_test::RealPackage expected = Renamed(hero, villain);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string first = Put(folder.path(), "Hero", hero);
    const std::string second = Put(folder.path(), "Villain", villain);
    vantrel_test::MakeFolder(folder / "out");
    const std::string at = vantrel_test::Join(folder / "out", "");
    const std::string stem = c.stem, output = at + stem + ".uasset";
    std::string otherStem = stem;
    otherStem.back() = 'Z';
    // A dead writer's temporary, its numbers as long as this thread's (so that its name is cut
    // where this thread's are).
    const auto temporary = [](const std::string& target) {
      return vantrel::Utf8FromNative(vantrel::TemporaryNameOf(vantrel::NameOf(NativeOf(target)),
                                                              vantrel::ProcessNumber() ^ 1,
                                                              vantrel::ThreadNumber(), 0));
    };
    const std::string others = temporary(otherStem + ".uasset");
    WriteNative(at + temporary(stem + ".uexp"), {'d'});
    WriteNative(at + others, {'o'});
    SetRenameResult result = vantrel::RenameSetAt(first, second, output, SetRenameOptions());
    ASSERT_EQ(result.status, SetStatus::kOk) << result.message;
    std::vector<std::string> names = {stem + ".uasset", stem + ".uexp", others};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(NamesIn(at), names);
    EXPECT_EQ(ReadNative(output), expected.uasset);
    EXPECT_EQ(ReadNative(at + stem + ".uexp"), Read(folder / "Villain.uexp"));

    SetRenameOptions options;
    options.backup =
        vantrel::NameOf(NativeOf(stem + ".uasset.bak")).size() <= vantrel::kMaxNameLength;
    result = vantrel::RenameSetAt(first, second, output, options);
    ASSERT_EQ(result.status, SetStatus::kOk) << result.message;
    if (options.backup) names.insert(names.end(), {stem + ".uasset.bak", stem + ".uexp.bak"});
    std::sort(names.begin(), names.end());
    EXPECT_EQ(NamesIn(at), names);
    EXPECT_EQ(ReadNative(output), expected.uasset);
    if (options.backup) {
      EXPECT_EQ(ReadNative(output + ".bak"), expected.uasset);
    }
  }
}

// Everything is checked before a byte is written: each refusal leaves the output folder as it
// was.
TEST(RenameSet, RefusesBeforeWriting) {
  struct Case {
    const char* name;
    SetStatus status;
    // Changes the inputs (folder/Hero.*, folder/Villain.*) and names the output.
    std::string (*prepare)(const std::string& folder, std::string* first, std::string* second);
  };
  const Case cases[] = {
    {"the .uexp given as the second package", SetStatus::kNotPackage,
     [](const std::string& folder, std::string*, std::string* second) {
       *second = folder + "/Villain.uexp";
       return folder + "/out/Hero.uasset";
     }},
    {"the second's .uexp missing", SetStatus::kCompanionMissing,
     [](const std::string& folder, std::string*, std::string*) {
       vantrel_test::RemovePath(folder + "/Villain.uexp");
       return folder + "/out/Hero.uasset";
     }},
    {"the second's .uexp a folder", SetStatus::kCompanionBad,
     [](const std::string& folder, std::string*, std::string*) {
       vantrel_test::RemovePath(folder + "/Villain.uexp");
       vantrel_test::MakeFolder(folder + "/Villain.uexp");
       return folder + "/out/Hero.uasset";
     }},
#if !defined(_WIN32)
    {"the second's .uexp a FIFO", SetStatus::kCompanionBad,
     [](const std::string& folder, std::string*, std::string*) {
       vantrel_test::RemovePath(folder + "/Villain.uexp");
       mkfifo((folder + "/Villain.uexp").c_str(), 0600);
       return folder + "/out/Hero.uasset";
     }},
    {"the second's .uexp a link that leads nowhere", SetStatus::kCompanionBad,
     [](const std::string& folder, std::string*, std::string*) {
       vantrel_test::RemovePath(folder + "/Villain.uexp");
       return symlink("nowhere", (folder + "/Villain.uexp").c_str()) == 0
                  ? folder + "/out/Hero.uasset"
                  : std::string();
     }},
    {"the second's .uexp a device", SetStatus::kCompanionBad,
     [](const std::string& folder, std::string*, std::string*) {
       vantrel_test::RemovePath(folder + "/Villain.uexp");
       return symlink("/dev/zero", (folder + "/Villain.uexp").c_str()) == 0
                  ? folder + "/out/Hero.uasset"
                  : std::string();
     }},
#endif
    {"the second's .uexp cut short", SetStatus::kCompanionBad,
     [](const std::string& folder, std::string*, std::string*) {
       Bytes uexp = vantrel_test::ReadFile(folder + "/Villain.uexp");
       uexp.resize(uexp.size() / 2);
       vantrel_test::WriteFile(folder + "/Villain.uexp", uexp);
       return folder + "/out/Hero.uasset";
     }},
    {"an output that is not a package file", SetStatus::kOutputName,
     [](const std::string& folder, std::string*, std::string*) {
       return folder + "/out/Hero.uexp";
     }},
    // Not there, with an extension: a file, not a folder to make.
    {"a new output of another extension", SetStatus::kOutputName,
     [](const std::string& folder, std::string*, std::string*) {
       return folder + "/out/new/Hero.txt";
     }},
    {"an existing file without an extension as output", SetStatus::kOutputName,
     [](const std::string& folder, std::string*, std::string*) {
       return folder + "/out/Plain";  // a file the loop writes
     }},
    {"a damaged second package", SetStatus::kDamaged,
     [](const std::string& folder, std::string*, std::string*) {
       Bytes uasset = vantrel_test::ReadFile(folder + "/Villain.uasset");
       uasset.resize(uasset.size() * 3 / 4);
       vantrel_test::WriteFile(folder + "/Villain.uasset", uasset);
       return folder + "/out/Hero.uasset";
     }},
    {"a missing first package", SetStatus::kCannotRead,
     [](const std::string& folder, std::string* first, std::string*) {
       *first = folder + "/Nobody.uasset";
       return folder + "/out/Hero.uasset";
     }},
    {"a first package of another engine layout", SetStatus::kOtherVersion,
     [](const std::string& folder, std::string* first, std::string*) {
       *first = Put(folder, "Old", Plan("4.14", "Old", 5));
       return folder + "/out/Old.uasset";
     }},
    {"an output whose folder cannot be made", SetStatus::kCannotWrite,
     [](const std::string& folder, std::string*, std::string*) {
       return folder + "/out/Keep.uasset/Hero.uasset";  // Keep.uasset is a file
     }},
    // The folders made for the output are removed again.
    {"an output whose folder cannot be made beneath one that can", SetStatus::kCannotWrite,
     [](const std::string& folder, std::string*, std::string*) {
       return folder + "/out/new/" + std::string(300, 'x') + "/Hero.uasset";  // too long a name
     }},
    {"an output whose temporaries cannot be made", SetStatus::kCannotWrite,
     [](const std::string& folder, std::string*, std::string*) {
       // A name longer than the file system holds: its temporaries' names are longer still.
       return folder + "/out/new/deeper/" + std::string(300, 'x') + ".uasset";
     }},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    vantrel_test::MakeFolder(folder / "out");
    vantrel_test::WriteFile(folder / "out/Keep.uasset", Bytes(10, 'k'));
    vantrel_test::WriteFile(folder / "out/Plain", Bytes(3, 'p'));
    std::string first = Put(folder.path(), "Hero", Plan("4.27-split", "Hero", 1));
    std::string second = Put(folder.path(), "Villain", Plan("4.27-split", "Villain", 2));
    const std::vector<std::string> before = vantrel_test::FolderNames(folder / "out");
    const std::string output = c.prepare(folder.path(), &first, &second);
    const std::vector<std::string> inputs = folder.Names();
    const SetRenameResult result = vantrel::RenameSetAt(first, second, output, SetRenameOptions());
    EXPECT_EQ(result.status, c.status) << c.name << ": " << result.message;
    EXPECT_FALSE(result.message.empty()) << c.name;
    EXPECT_EQ(vantrel_test::FolderNames(folder / "out"), before) << c.name;
    EXPECT_EQ(folder.Names(), inputs) << c.name;
  }
}

// Without companions the new package keeps the .uexp beside the output: one that does not fit
// the new header refuses the rename before anything is written (a plan too), naming that .uexp
// and saying how in the caller's words.
TEST(RenameSet, WithoutCompanionsTheOutputsUexpMustFitTheNewHeader) {
  struct Case {
    const char* name;
    const char* layout;
    bool dryRun;
    SetStatus status;
    void (*prepare)(const std::string& in, const std::string& out);
  };
  const Case cases[] = {
      {"a copy of the content's .uexp", "4.27-split", false, SetStatus::kOk,
       [](const std::string& in, const std::string& out) {
         vantrel_test::WriteFile(out + "/Hero.uexp", Read(in + "/Villain.uexp"));
       }},
      {"missing", "4.27-split", false, SetStatus::kCompanionMissing,
       [](const std::string&, const std::string& out) {
         vantrel_test::RemovePath(out + "/Hero.uexp");
       }},
      {"missing, planned", "4.27-split", true, SetStatus::kCompanionMissing,
       [](const std::string&, const std::string& out) {
         vantrel_test::RemovePath(out + "/Hero.uexp");
       }},
      {"cut short", "4.27-split", false, SetStatus::kCompanionBad,
       [](const std::string& in, const std::string& out) {
         Bytes uexp = Read(in + "/Villain.uexp");
         uexp.resize(uexp.size() - 8);
         vantrel_test::WriteFile(out + "/Hero.uexp", uexp);
       }},
      {"without the package tag", "4.27-split", false, SetStatus::kCompanionBad,
       [](const std::string& in, const std::string& out) {
         Bytes uexp = Read(in + "/Villain.uexp");
         uexp.back() = static_cast<char>(uexp.back() ^ 0x5a);
         vantrel_test::WriteFile(out + "/Hero.uexp", uexp);
       }},
      {"a folder", "4.27-split", false, SetStatus::kCompanionBad,
       [](const std::string&, const std::string& out) {
         vantrel_test::RemovePath(out + "/Hero.uexp");
         vantrel_test::MakeFolder(out + "/Hero.uexp");
       }},
      // A package that holds its export data itself needs none.
      {"none needed", "4.27", false, SetStatus::kOk, [](const std::string&, const std::string&) {}},
  };
  for (const Case& c : cases) {
    TempFolder in, out;
    const std::string first = Put(in.path(), "Hero", Plan(c.layout, "Hero", 1));
    const std::string second = Put(in.path(), "Villain", Plan(c.layout, "Villain", 2));
    const std::string output = Put(out.path(), "Hero", Plan(c.layout, "Hero", 3));
    c.prepare(in.path(), out.path());
    const std::vector<std::string> names = out.Names();
    const Bytes old = Read(output);
    SetRenameOptions options;
    options.companions = false;
    options.dryRun = c.dryRun;
    options.companionsHow = "carry them";
    const SetRenameResult result = vantrel::RenameSetAt(first, second, output, options);
    EXPECT_EQ(result.status, c.status) << c.name << ": " << result.message;
    EXPECT_EQ(out.Names(), names) << c.name;
    if (c.status == SetStatus::kOk) {
      EXPECT_EQ(result.written, std::vector<std::string>{output}) << c.name;
      continue;
    }
    EXPECT_EQ(Read(output), old) << c.name;
    const std::string uexp = output.substr(0, output.size() - strlen(".uasset")) + ".uexp";
    EXPECT_EQ(result.path, uexp) << c.name;
    EXPECT_NE(result.message.find("\"" + uexp + "\""), std::string::npos) << result.message;
    EXPECT_NE(result.message.find("carry them; nothing written"), std::string::npos)
        << result.message;
  }
}

// The same mix of layouts that RefusesBeforeWriting expects to end in kOtherVersion, now with the
// option that permits it.
TEST(RenameSet, AnotherEngineLayoutWhenAllowed) {
  TempFolder folder;
  const std::string first = Put(folder.path(), "Old", Plan("4.14", "Old", 5));
  const std::string second = Put(folder.path(), "Villain", Plan("4.27", "Villain", 2));
  SetRenameOptions options;
  options.allowOtherVersion = true;
  const SetRenameResult result =
      vantrel::RenameSetAt(first, second, folder / "Old2.uasset", options);
  EXPECT_EQ(result.status, SetStatus::kOk) << result.message;
}

TEST(RenameSet, DryRunPlansAndWritesNothing) {
  TempFolder folder;
  const std::string first = Put(folder.path(), "Hero", Plan("4.27-split", "Hero", 1));
  const std::string second = Put(folder.path(), "Villain", Plan("4.27-split", "Villain", 2));
  const std::vector<std::string> before = folder.Names();
  SetRenameOptions options;
  options.dryRun = true;
  const SetRenameResult result =
      vantrel::RenameSetAt(first, second, folder / "new/Hero.uasset", options);
  ASSERT_EQ(result.status, SetStatus::kOk) << result.message;
  // A dry run still fills the result: written counts the two files of a split set, the .uasset and
  // its .uexp, although neither is created.
  EXPECT_EQ(result.written.size(), 2u);
  EXPECT_FALSE(result.changes.empty());
  EXPECT_EQ(folder.Names(), before);
}

// A folder as output: one that is there, a path ending in a separator, or a path that is not
// there and has no extension (made as a folder). The file's name need not be the object's: the
// identity is read from the header.
TEST(RenameSet, AFolderAsOutputGetsTheFirstPackagesName) {
  struct Case {
    const char* output;  // beneath the test's folder
    const char* file;    // the package file written, beneath it
  };
  const Case cases[] = {
      {"mods", "mods/Hero.uasset"},              // there
      {"made/", "made/Hero.uasset"},             // ends in a separator
      {"new", "new/Hero.uasset"},                // not there, no extension
      {"new/deeper", "new/deeper/Hero.uasset"},  // not there, nor the folder above
      {"v1.2/build", "v1.2/build/Hero.uasset"},  // a dot above the last part counts not
      {"dotted.d/", "dotted.d/Hero.uasset"},     // a dot, yet ending in a separator
  };
  for (const Case& c : cases) {
    TempFolder folder;
    const PackagePlan hero = Plan("4.27", "Hero", 1), villain = Plan("4.27", "Villain", 2);
    const std::string first = Put(folder.path(), "hero.backup.copy", hero);
    const std::string second = Put(folder.path(), "Villain", villain);
    vantrel_test::MakeFolder(folder / "mods");
    std::string resolved;
    vantrel::InputSet set;
    SetStatus status;
    std::string why;
    ASSERT_TRUE(vantrel::LoadInputSet(first, false, &set, &status, &why)) << why;
    // The batch's look at where a line writes agrees with the rename.
    ASSERT_TRUE(vantrel::OutputFileFor(folder / c.output, set, &resolved)) << c.output;
    const SetRenameResult result = vantrel::RenameSetAt(first, second, folder / c.output, {});
    ASSERT_EQ(result.status, SetStatus::kOk) << c.output << ": " << result.message;
    EXPECT_EQ(result.output, folder / c.file);
    EXPECT_EQ(Read(folder / c.file), Renamed(hero, villain).uasset) << c.output;
    EXPECT_EQ(resolved, result.output) << c.output;
  }
}

// A UE5 package's own path is its summary's PackageName only when a name entry equals it or an
// export is named after its last part (package format, section 5). A summary path that is none
// of its names and names no export is damage: the check says so, and the rename refuses the
// package as damaged, as the second package and as the first, planned or written, and writes
// nothing. Villain is each case's package, Hero a sound one (both cooked 5.6).
TEST(RenameSet, ASummaryPathThatIsNoneOfItsNamesIsDamage) {
  const vantrel_test::Layout& layout = vantrel_test::LayoutNamed("5.6");
  const auto standard = [&layout](const std::string& base, uint32_t seed) {
    return vantrel_test::StandardPlan(layout, "Characters", base, 3, seed);
  };
  PackagePlan stray = standard("Villain", 2);
  stray.packageName = "/Game/Characters/Henchman";
  PackagePlan entryOnly = standard("Villain", 2);  // the entry moved with the summary
  for (std::string& name : entryOnly.names) {
    if (name == entryOnly.packageName) name = "/Game/Characters/Henchman";
  }
  entryOnly.packageName = "/Game/Characters/Henchman";
  const std::string damage =
      " is damaged: the summary's PackageName, \"/Game/Characters/Henchman\", is none of its "
      "names and names no export (none is named after \"Henchman\"); nothing written";
  struct Case {
    const char* what;
    PackagePlan villain;
    vantrel::IdentityProblem problem;
    SetStatus check;      // the check's status
    SetStatus rename;     // renamed as the second package, and as the first
    std::string message;  // the end of the rename's message ("" for none)
  };
  const Case cases[] = {
      {"a name entry equals the summary's path", standard("Villain", 2),
       vantrel::IdentityProblem::kNone, SetStatus::kOk, SetStatus::kOk, ""},
      {"the name map lacks the path, an export is named after its last part",
       vantrel_test::FamilyPlan(layout, vantrel_test::Family::kBlueprint, {"Characters", "Villain"},
                                2, {"Materials", "M_Base"}, {false, ""}),
       vantrel::IdentityProblem::kNone, SetStatus::kOk, SetStatus::kOk, ""},
      {"a name entry equals the summary's path, no export is named after it", entryOnly,
       vantrel::IdentityProblem::kNoObjectName, SetStatus::kOk, SetStatus::kRefused,
       ": no export is named after its package \"/Game/Characters/Henchman\"; `vantrel-rename "
       "check` shows its names"},
      {"the summary's path is none of its names and names no export", stray,
       vantrel::IdentityProblem::kDamagedSummaryPath, SetStatus::kDamaged, SetStatus::kDamaged,
       damage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const vantrel_test::RealPackage built = vantrel_test::BuildRealPackage(c.villain);
    const std::string villain = vantrel_test::WriteRealPackage(folder.path(), "Villain", built);
    const std::string hero = Put(folder.path(), "Hero", standard("Hero", 1));

    vantrel::PackageHeader header;
    ASSERT_TRUE(vantrel::ReadPackageHeader(built.uasset.data(),
                                           static_cast<uint32_t>(built.uasset.size()), &header));
    const vantrel::PackageIdentity id =
        vantrel::ReadIdentity(built.uasset.data(), header, "Villain");
    EXPECT_EQ(id.problem, c.problem);

    const vantrel::PackageCheck check = vantrel::CheckPackage(villain);
    EXPECT_EQ(check.status, c.check) << check.problem;
    EXPECT_EQ(check.verdict, c.check == SetStatus::kOk ? vantrel::Verdict::kConsistent
                                                       : vantrel::Verdict::kInconsistent);
    if (c.check == SetStatus::kDamaged) {
      const std::string words =
          "the summary's PackageName, \"/Game/Characters/Henchman\", is none of its names and "
          "names no export (none is named after \"Henchman\")";
      EXPECT_EQ(check.problem, words);
      EXPECT_EQ(check.problemAt, built.packageNamePos);
      EXPECT_EQ(check.problemFile, villain);
      EXPECT_EQ(check.identity.problemKind, "damagedSummaryPath");
      EXPECT_EQ(check.identity.problem, words);
      EXPECT_EQ(check.identity.path, "");  // the summary's path is not its own
      EXPECT_FALSE(check.identity.pathInSummary);
    }

    // As the second package and as the first, planned (vantrel_plan) and written.
    const struct {
      std::string first, second, output, refused;
    } renames[] = {{hero, villain, folder / "out/Hero.uasset", villain},
                   {villain, hero, folder / "out/Villain.uasset", villain}};
    for (const auto& r : renames) {
      for (bool dryRun : {true, false}) {
        SCOPED_TRACE(r.first + " <- " + r.second + (dryRun ? ", planned" : ""));
        const std::vector<std::string> before = folder.Names();
        SetRenameOptions options;
        options.dryRun = dryRun;
        const SetRenameResult result = vantrel::RenameSetAt(r.first, r.second, r.output, options);
        EXPECT_EQ(result.status, c.rename) << result.message;
        if (c.rename == SetStatus::kOk) {
          EXPECT_FALSE(result.changes.empty());
          if (!dryRun) std::filesystem::remove_all(folder / "out");
        } else {
          EXPECT_EQ(result.path, r.refused);
          EXPECT_EQ(result.message, "\"" + r.refused + "\"" + c.message);
        }
        EXPECT_EQ(folder.Names(), before);
      }
    }
  }
}

// Batches.

std::vector<SetRenameResult> RunLines(const std::vector<vantrel::BatchLine>& lines, unsigned jobs,
                                      SetRenameOptions options = {}) {
  // The sink has no functions, so the outcome comes back through the returned vector alone. Its
  // results stand in the order of lines, whatever order the threads finish in.
  return vantrel::RunBatch(lines, jobs, options, vantrel::BatchSink{nullptr, nullptr});
}

// A B A / B A B swaps the two packages in their folder: each gets the other's content, as the
// inputs were when the batch began, whatever the number of threads.
TEST(Batch, SwapsTwoPackagesInPlace) {
  for (unsigned jobs : {1u, 8u}) {
    // A new folder for each number of threads, because the swap changes its own inputs.
    TempFolder folder;
    const PackagePlan a = Plan("4.27-split", "Hero", 1), b = Plan("4.27-split", "Villain", 2);
    const std::string pa = Put(folder.path(), "Hero", a), pb = Put(folder.path(), "Villain", b);
    // Kept from before the batch, which overwrites both companions.
    const Bytes uexpA = Read(folder / "Hero.uexp"), uexpB = Read(folder / "Villain.uexp");
    const auto results = RunLines({{1, pa, pb, pa}, {2, pb, pa, pb}}, jobs);
    for (const SetRenameResult& r : results) EXPECT_EQ(r.status, SetStatus::kOk) << r.message;
    EXPECT_EQ(Read(pa), Renamed(a, b).uasset) << jobs;
    EXPECT_EQ(Read(pb), Renamed(b, a).uasset) << jobs;
    EXPECT_EQ(Read(folder / "Hero.uexp"), uexpB);
    EXPECT_EQ(Read(folder / "Villain.uexp"), uexpA);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Hero.uasset", "Hero.uexp",
                                                        "Villain.uasset", "Villain.uexp"}));
  }
}

// A line that reads what an earlier line writes (and that did not exist before) waits for it.
TEST(Batch, ChainsGiveTheSameFilesWithOneThreadOrMany) {
  // Collects the last file of the chain from each round, to compare the run with one thread with
  // the run with eight.
  std::vector<Bytes> outputs;
  for (unsigned jobs : {1u, 8u}) {
    TempFolder folder;
    const PackagePlan a = Plan("4.27", "Hero", 1), b = Plan("4.27", "Villain", 2),
                      c = Plan("4.27", "Sidekick", 3);
    const std::string pa = Put(folder.path(), "Hero", a), pb = Put(folder.path(), "Villain", b),
                      pc = Put(folder.path(), "Sidekick", c);
    std::vector<vantrel::BatchLine> lines{
        {1, pa, pb, folder / "step1/Hero.uasset"},
        {2, pc, folder / "step1/Hero.uasset", folder / "step2/Sidekick.uasset"}};
    // More lines after the chain, so that threads are free to run ahead.
    for (int i = 0; i < 6; ++i) {
      // These get the numbers 3 to 8, and each writes to a folder of its own, other0 to other5, so
      // none conflicts with another or with the chain.
      lines.push_back({3 + i, pa, pc, folder / ("other" + std::to_string(i) + "/Hero.uasset")});
    }
    const auto results = RunLines(lines, jobs);
    for (const SetRenameResult& r : results) EXPECT_EQ(r.status, SetStatus::kOk) << r.message;
    const Bytes last = Read(folder / "step2/Sidekick.uasset");
    // B's content under A's identity, then under C's: B's content under C's.
    EXPECT_EQ(last, Renamed(c, b).uasset);
    outputs.push_back(last);
  }
  EXPECT_EQ(outputs[0], outputs[1]);
}

TEST(Batch, ALineWaitingForAFailedLineFailsSayingWhy) {
  TempFolder folder;
  const std::string pa = Put(folder.path(), "Hero", Plan("4.27", "Hero", 1));
  const std::string pc = Put(folder.path(), "Sidekick", Plan("4.27", "Sidekick", 3));
  // The numbers 4 and 7 differ from the positions 0 and 1 in the vector, so the test can tell
  // which of the two a message uses.
  const auto results = RunLines({{4, pa, folder / "Missing.uasset", folder / "mid/Hero.uasset"},
                                 {7, pc, folder / "mid/Hero.uasset", folder / "Sidekick2.uasset"}},
                                8);
  EXPECT_EQ(results[0].status, SetStatus::kCannotRead);
  // The status is kEarlierFailed and not kCannotRead, although mid/Hero.uasset does not exist
  // either: the cause lies in the line that should have written it.
  EXPECT_EQ(results[1].status, SetStatus::kEarlierFailed);
  EXPECT_NE(results[1].message.find("line 4"), std::string::npos) << results[1].message;
}

// Lines that write one file, or two files of one set, are all refused; the others run.
TEST(Batch, LinesWritingOneSetAreRefusedTheOthersRun) {
  TempFolder folder;
  const std::string pa = Put(folder.path(), "Hero", Plan("4.27", "Hero", 1));
  const std::string pb = Put(folder.path(), "Villain", Plan("4.27", "Villain", 2));
  vantrel_test::MakeFolder(folder / "out");
  std::string sameFolder = folder / "out/./../out";
#if defined(_WIN32)
  const std::string other = folder / "OUT/hero.UASSET";  // the file system ignores case
#else
  ASSERT_EQ(symlink((folder / "out").c_str(), (folder / "link").c_str()), 0);
  const std::string other = folder / "link/Hero.uasset";  // the same folder through a link
#endif
  const auto results = RunLines({{1, pa, pb, folder / "out/Hero.uasset"},
                                 {2, pa, pb, folder / "out/Fine.uasset"},
                                 {3, pa, pb, other},
                                 {4, pa, pb, sameFolder + "/Twin.uasset"},
                                 {5, pa, pb, folder / "out/Twin.umap"}},
                                4);
  // The earlier line of a pair is refused as well as the later one.
  EXPECT_EQ(results[0].status, SetStatus::kConflict) << results[0].message;
  EXPECT_EQ(results[1].status, SetStatus::kOk) << results[1].message;
  EXPECT_EQ(results[2].status, SetStatus::kConflict) << results[2].message;
  EXPECT_EQ(results[3].status, SetStatus::kConflict) << results[3].message;
  EXPECT_EQ(results[4].status, SetStatus::kConflict) << results[4].message;
  EXPECT_NE(results[0].message.find("line 3"), std::string::npos) << results[0].message;
  EXPECT_EQ(vantrel_test::FolderNames(folder / "out"), std::vector<std::string>{"Fine.uasset"});
}

// Outputs are compared where they will be written: through links, also links to folders not
// made yet, with "." and ".." as the system takes them once the folders are made. An output
// that is a link is replaced itself, so its set is the link's, not its target's.
TEST(Batch, OutputsAreComparedWhereTheyWillBeWritten) {
  struct Case {
    const char* what;
    std::string a, b;  // the outputs of lines 1 and 2, in the folder
    bool oneSet;
  };
  const Case cases[] = {
    {"a link to a folder not made yet", "ahead/Hero.uasset", "real/new/Hero.uasset", true},
    {"a relative link with ..", "sub/ahead/Hero.uasset", "real/new/Hero.uasset", true},
    {"a link to that link, a folder deeper", "again/deeper/Hero.uasset",
     "real/new/deeper/Hero.uasset", true},
    {"a name not made yet, then ..", "ahead/gone/../Hero.uasset", "real/new/./Hero.umap", true},
#if !defined(_WIN32)
    // Windows takes ".." off the name before it, link or not.
    {".. after the link", "ahead/../Hero.uasset", "real/Hero.uasset", true},
#endif
    {"an output that is a link shares its companions", "out/Link.uasset", "out/Link.umap", true},
    {"an output that is a link is not its target", "out/Link.uasset", "real/Other.uasset", false},
  };
  for (const Case& c : cases) {
    for (unsigned jobs : {1u, 8u}) {
      TempFolder folder;
      const std::string pa = Put(folder.path(), "Hero", Plan("4.27", "Hero", 1));
      const std::string pb = Put(folder.path(), "Villain", Plan("4.27", "Villain", 2));
      vantrel_test::MakeFolder(folder / "real");
      vantrel_test::MakeFolder(folder / "sub");
      vantrel_test::MakeFolder(folder / "out");
      Put(folder / "real", "Other", Plan("4.27", "Other", 3));
      const bool made = MakeLink(folder / "real/new", folder / "ahead", true) &&
                        MakeLink("../real/new", folder / "sub/ahead", true) &&
                        MakeLink(folder / "ahead", folder / "again", true) &&
                        MakeLink("../real/Other.uasset", folder / "out/Link.uasset", false);
#if defined(_WIN32)
      if (!made) GTEST_SKIP() << "links cannot be made here (Wine makes none)";
#else
      ASSERT_TRUE(made);
#endif
      const std::vector<std::string> before = Everything(folder.path());
      const auto results = RunLines({{1, pa, pb, folder / c.a}, {2, pa, pb, folder / c.b}}, jobs);
      const SetStatus expected = c.oneSet ? SetStatus::kConflict : SetStatus::kOk;
      EXPECT_EQ(results[0].status, expected) << c.what << ": " << results[0].message;
      EXPECT_EQ(results[1].status, expected) << c.what << ": " << results[1].message;
      if (c.oneSet) {
        EXPECT_EQ(Everything(folder.path()), before) << c.what;
      }
    }
  }
}

// A line that reads what an earlier line writes, where that line wrote nothing (refused with
// the others writing its set, or failed), fails naming it, whatever the number of threads; no
// line of the chain makes its folder.
TEST(Batch, ALineReadingWhatARefusedLineWritesFailsNamingIt) {
  struct Line {
    const char *first, *second, *output;  // in the folder
  };
  struct Expected {
    size_t index;
    SetStatus status;
    std::string message;
  };
  struct Case {
    const char* what;
    bool dryRun, stopped;     // stopped: the stop asked for before the batch starts
    std::vector<Line> lines;  // numbered 1, 2, ...
    std::vector<Expected> expected;
  };
  const std::string refused = "; nothing written";
  const Case cases[] = {
      {"the reader between the two writers",
       false,
       false,
       {{"Hero.uasset", "Villain.uasset", "new/Hero.uasset"},
        {"Sidekick.uasset", "new/Hero.uasset", "next/Sidekick.uasset"},
        {"Hero.uasset", "Villain.uasset", "new/Hero.uasset"}},
       {{0, SetStatus::kConflict, "line 3 writes the same package set too"},
        {1, SetStatus::kEarlierFailed,
         "reads what line 1 writes, and that line was refused; nothing written"}}},
      {"both writers before the reader, one set of two files",
       false,
       false,
       {{"Hero.uasset", "Villain.uasset", "new/Hero.uasset"},
        {"Sidekick.uasset", "Villain.uasset", "new/Hero.umap"},
        {"Sidekick.uasset", "new/Hero.uasset", "next/Sidekick.uasset"}},
       {{2, SetStatus::kEarlierFailed,
         "reads what line 2 writes, and that line was refused; nothing written"}}},
      {"a chain of two over a refused line",
       false,
       false,
       {{"Hero.uasset", "Villain.uasset", "new/Hero.uasset"},
        {"Hero.uasset", "Villain.uasset", "new/Hero.uasset"},
        {"Sidekick.uasset", "new/Hero.uasset", "next/Sidekick.uasset"},
        {"Hero.uasset", "next/Sidekick.uasset", "last/Hero.uasset"}},
       {{2, SetStatus::kEarlierFailed,
         "reads what line 2 writes, and that line was refused; nothing written"},
        {3, SetStatus::kEarlierFailed,
         "reads what line 3 writes, and that line failed; nothing written"}}},
      {"a dry run",
       true,
       false,
       {{"Hero.uasset", "Villain.uasset", "new/Hero.uasset"},
        {"Hero.uasset", "Villain.uasset", "new/Hero.uasset"},
        {"Sidekick.uasset", "new/Hero.uasset", "next/Sidekick.uasset"}},
       {{2, SetStatus::kEarlierFailed,
         "reads what line 2 writes, and that line was refused; nothing written"}}},
      // A line waiting for a line that a stop kept from running is stopped too, not failed.
      {"a stop",
       false,
       true,
       {{"Hero.uasset", "Villain.uasset", "new/Hero.uasset"},
        {"Sidekick.uasset", "new/Hero.uasset", "next/Sidekick.uasset"}},
       {{0, SetStatus::kCancelled, "stopped before it started"},
        {1, SetStatus::kCancelled, "stopped before it started"}}},
  };
  for (const Case& c : cases) {
    for (unsigned jobs : {1u, 8u}) {
      TempFolder folder;
      Put(folder.path(), "Hero", Plan("4.27", "Hero", 1));
      Put(folder.path(), "Villain", Plan("4.27", "Villain", 2));
      Put(folder.path(), "Sidekick", Plan("4.27", "Sidekick", 3));
      const std::vector<std::string> before = folder.Names();
      std::vector<vantrel::BatchLine> lines;
      for (const Line& line : c.lines) {
        lines.push_back({static_cast<int>(lines.size()) + 1, folder / line.first,
                         folder / line.second, folder / line.output});
      }
      const std::atomic<bool> stop{c.stopped};
      SetRenameOptions options;
      options.dryRun = c.dryRun;
      options.cancel = &stop;
      const auto results = RunLines(lines, jobs, options);
      for (const Expected& e : c.expected) {
        const SetRenameResult& r = results[e.index];
        EXPECT_EQ(r.status, e.status) << c.what << ", line " << e.index + 1 << ": " << r.message;
        EXPECT_EQ(r.message.rfind(e.message, 0), 0u) << c.what << ", line " << e.index + 1;
      }
      EXPECT_EQ(folder.Names(), before) << c.what << ", " << jobs << " threads";
    }
  }
}

// A line that fails after making its folders removes those it made, and only those: a folder
// that another line writes in stays, whichever runs first.
TEST(Batch, AFailedLineRemovesOnlyTheFoldersItMade) {
  for (bool failingFirst : {true, false}) {
    for (unsigned jobs : {1u, 8u}) {
      TempFolder folder;
      const std::string pa = Put(folder.path(), "Hero", Plan("4.27", "Hero", 1));
      const std::string pb = Put(folder.path(), "Villain", Plan("4.27", "Villain", 2));
      // A name longer than the file system holds, and so its temporaries' names.
      const std::string failing = folder / ("new/deeper/" + std::string(300, 'x') + ".uasset");
      const std::string fine = folder / "new/Hero.uasset";
      const auto results = RunLines(
          {{1, pa, pb, failingFirst ? failing : fine}, {2, pa, pb, failingFirst ? fine : failing}},
          jobs);
      const SetRenameResult& failed = results[failingFirst ? 0 : 1];
      const SetRenameResult& written = results[failingFirst ? 1 : 0];
      EXPECT_EQ(failed.status, SetStatus::kCannotWrite) << failed.message;
      EXPECT_EQ(written.status, SetStatus::kOk) << written.message;
      EXPECT_EQ(Everything(folder / "new"), std::vector<std::string>{"Hero.uasset"})
          << failingFirst << ", " << jobs << " threads";
    }
  }
}

}  // namespace

namespace {

// A set left partly replaced by a writer whose last step failed: Hero.uasset moved, the move of
// Hero.uptnl's temporary still in the record (Hero.uptnl is a folder with a file in it). The
// obstacle's folder is returned, for the test to remove once it wants the set finished.
std::string LeavePartlyReplaced(const std::string& folder) {
  vantrel::NativePath package, uptnl;
  EXPECT_TRUE(vantrel::NativeFromUtf8(folder + "/Hero.uasset", &package) &&
              vantrel::NativeFromUtf8(folder + "/Hero.uptnl", &uptnl));
  vantrel_test::MakeFolder(folder + "/Hero.uptnl");
  vantrel_test::WriteFile(folder + "/Hero.uptnl/x", {'x'});
  vantrel::TempFile files[2];  // the one not moved is left to the record
  std::string reason;
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(files[i].Create(i == 0 ? package : uptnl, &reason) &&
                files[i].Write("new", 3, &reason) && files[i].Flush(&reason))
        << reason;
  }
  const vantrel::SetReplacement set{
      vantrel::FolderOf(package), vantrel::StemOf(package), {&files[0], &files[1]}, {}, false, {}};
  const vantrel::ReplaceResult result = vantrel::ReplaceSet(set, 0);
  EXPECT_EQ(result.failure, vantrel::ReplaceFailure::kStep);
  EXPECT_TRUE(result.partly);
  return folder + "/Hero.uptnl";
}

void RemoveTree(const std::string& path) {
  vantrel::NativePath native;
  vantrel::NativeFromUtf8(path + "/x", &native);
  vantrel::RemoveFileAt(native);
#if defined(_WIN32)
  vantrel::NativeFromUtf8(path, &native);
  RemoveDirectoryW(native.c_str());
#else
  rmdir(path.c_str());
#endif
}

}  // namespace

// Which old companions go is decided under the set's lock, from what is there then: a companion
// another writer put beside the output after this rename looked (while it waited for the lock)
// is removed with the old set, never left beside the new pair.
TEST(RenameSet, CompanionsToRemoveAreThoseThereWhenTheLockIsTaken) {
  TempFolder folder;
  const std::string first = Put(folder.path(), "Hero", Plan("4.27-split", "Hero", 1));
  const std::string second = Put(folder.path(), "Villain", Plan("4.27-split", "Villain", 2));
  vantrel_test::MakeFolder(folder / "out");
  const std::string output = Put(folder / "out", "Hero", Plan("4.27-split", "Hero", 3));
  vantrel::NativePath out;
  ASSERT_TRUE(vantrel::NativeFromUtf8(output, &out));
  vantrel::StemLock held;
  std::string reason;
  ASSERT_TRUE(held.Acquire(vantrel::FolderOf(out), vantrel::StemOf(out), 0, nullptr, &reason))
      << reason;
  SetRenameResult result;
  std::thread writer([&] { result = vantrel::RenameSetAt(first, second, output, {}); });
  // Its temporaries are written before it waits for the lock.
  for (;;) {
    bool waiting = false;
    for (const std::string& name : vantrel_test::FolderNames(folder / "out")) {
      waiting = waiting || name.find(".vtmp") != std::string::npos;
    }
    if (waiting) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  vantrel_test::WriteFile(folder / "out/Hero.ubulk", {'b'});
  held.Release();
  writer.join();
  ASSERT_EQ(result.status, SetStatus::kOk) << result.message;
  EXPECT_EQ(vantrel_test::FolderNames(folder / "out"),
            (std::vector<std::string>{"Hero.uasset", "Hero.uexp"}));
  EXPECT_EQ(result.removed, std::vector<std::string>{folder / "out/Hero.ubulk"});
}

// The other package file of the output's stem shares its companions: a rename into Hero.umap
// beside Hero.uasset (or, where names differ by case, Hero.UASSET) is refused, nothing written.
TEST(RenameSet, TheOtherPackageFileOfAStemIsPartOfItsSet) {
  struct Case {
    const char* existing;
    const char* output;
  };
  std::vector<Case> cases = {{"Hero.uasset", "Hero.umap"}, {"Hero.umap", "Hero.uasset"}};
#if !defined(_WIN32)
  cases.push_back({"Hero.uasset", "Hero.UASSET"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    TempFolder folder;
    const std::string first = Put(folder.path(), "Hero", Plan("4.27-split", "Hero", 1));
    const std::string second = Put(folder.path(), "Villain", Plan("4.27-split", "Villain", 2));
    vantrel_test::MakeFolder(folder / "out");
    const std::string existing = Put(folder / "out", "Hero", Plan("4.27-split", "Hero", 3));
    if (std::string(c.existing) != "Hero.uasset") {
      vantrel_test::WriteFile(folder / ("out/" + std::string(c.existing)), Read(existing));
      vantrel::NativePath native;
      vantrel::NativeFromUtf8(existing, &native);
      vantrel::RemoveFileAt(native);
    }
    const std::vector<std::string> before = vantrel_test::FolderNames(folder / "out");
    for (const bool dryRun : {true, false}) {
      SetRenameOptions options;
      options.dryRun = dryRun;
      const SetRenameResult result =
          vantrel::RenameSetAt(first, second, folder / ("out/" + std::string(c.output)), options);
      EXPECT_EQ(result.status, SetStatus::kOutputName) << result.message;
      EXPECT_NE(result.message.find(c.existing), std::string::npos) << result.message;
      EXPECT_EQ(vantrel_test::FolderNames(folder / "out"), before);
    }
  }
}

// The set's lock or record standing as something else than a file (a folder, a FIFO, a link)
// is refused at once with a line that names it and says to remove it; check reports it as a
// problem of the set and never promises that the next rename finishes it.
TEST(RenameSet, ALockOrRecordThatIsNoFileIsRefusedAtOnce) {
  struct Case {
    const char* name;
    const char* kind;
  };
  std::vector<Case> cases = {{"Hero.vlock", "folder"}, {"Hero.vset", "folder"}};
#if !defined(_WIN32)
  for (const char* name : {"Hero.vlock", "Hero.vset"}) {
    cases.push_back({name, "FIFO"});
    cases.push_back({name, "link"});
  }
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " as a " + c.kind);
    TempFolder folder;
    const std::string first = Put(folder.path(), "Hero", Plan("4.27-split", "Hero", 1));
    const std::string second = Put(folder.path(), "Villain", Plan("4.27-split", "Villain", 2));
    vantrel_test::MakeFolder(folder / "out");
    const std::string output = Put(folder / "out", "Hero", Plan("4.27-split", "Hero", 3));
    const std::string odd = folder / ("out/" + std::string(c.name));
    if (std::string(c.kind) == "folder") {
      vantrel_test::MakeFolder(odd);
      vantrel_test::WriteFile(odd + "/x", {'x'});
#if !defined(_WIN32)
    } else if (std::string(c.kind) == "FIFO") {
      ASSERT_EQ(mkfifo(odd.c_str(), 0666), 0);
    } else {
      ASSERT_EQ(symlink(first.c_str(), odd.c_str()), 0);
#endif
    }
    const std::vector<std::string> before = vantrel_test::FolderNames(folder / "out");
    SetRenameOptions options;
    const SetRenameResult result = vantrel::RenameSetAt(first, second, output, options);
    EXPECT_EQ(result.status, SetStatus::kSetFileBad) << result.message;
    EXPECT_NE(result.message.find(c.name), std::string::npos) << result.message;
    EXPECT_NE(result.message.find("remove it"), std::string::npos) << result.message;
    EXPECT_EQ(vantrel_test::FolderNames(folder / "out"), before);
    const vantrel::PackageCheck check = vantrel::CheckPackage(output);
    EXPECT_EQ(check.status, SetStatus::kSetFileBad) << check.problem;
    EXPECT_NE(check.problem.find(c.name), std::string::npos) << check.problem;
  }
}

// A set left partly replaced: check reports it and changes nothing, a rename into it is refused
// while it cannot be finished; once the obstacle is gone, finishing it (dry run first: nothing
// changed) makes it the new set, and finishing again finds nothing to do.
TEST(FinishSets, CheckReportsWhatFinishCompletes) {
  TempFolder folder;
  const std::string first = Put(folder.path(), "Hero", Plan("4.27-split", "Hero", 1));
  const std::string second = Put(folder.path(), "Villain", Plan("4.27-split", "Villain", 2));
  vantrel_test::MakeFolder(folder / "out");
  const std::string output = Put(folder / "out", "Hero", Plan("4.27-split", "Hero", 3));
  const std::string obstacle = LeavePartlyReplaced(folder / "out");
  const std::vector<std::string> left = vantrel_test::FolderNames(folder / "out");

  const vantrel::PackageCheck check = vantrel::CheckPackage(output);
  EXPECT_EQ(check.status, SetStatus::kUnfinished) << check.problem;
  EXPECT_EQ(vantrel_test::FolderNames(folder / "out"), left);
  const SetRenameResult refused = vantrel::RenameSetAt(first, second, output, {});
  EXPECT_EQ(refused.status, SetStatus::kUnfinished) << refused.message;
  EXPECT_NE(refused.message.find("vantrel-rename finish"), std::string::npos) << refused.message;
  EXPECT_EQ(vantrel_test::FolderNames(folder / "out"), left);
  const vantrel::SetFinishResult stuck = vantrel::FinishSetsAt(output, false, 0);
  EXPECT_EQ(stuck.status, SetStatus::kUnfinished) << stuck.message;

  RemoveTree(obstacle);
  const std::vector<std::string> mended = vantrel_test::FolderNames(folder / "out");
  for (const std::string& path : {output, folder / "out/Hero", folder / "out", folder / "out/"}) {
    SCOPED_TRACE(path);
    const vantrel::SetFinishResult planned = vantrel::FinishSetsAt(path, true, 0);
    EXPECT_EQ(planned.status, SetStatus::kOk) << planned.message;
    ASSERT_EQ(planned.finished.size(), 1u);
    EXPECT_EQ(planned.finished[0], folder / "out/Hero");
    EXPECT_EQ(vantrel_test::FolderNames(folder / "out"), mended);
  }
  const vantrel::SetFinishResult finished = vantrel::FinishSetsAt(folder / "out", false, 0);
  EXPECT_EQ(finished.status, SetStatus::kOk) << finished.message;
  EXPECT_EQ(finished.finished, std::vector<std::string>{folder / "out/Hero"});
  EXPECT_EQ(vantrel_test::FolderNames(folder / "out"),
            (std::vector<std::string>{"Hero.uasset", "Hero.uexp", "Hero.uptnl"}));
  EXPECT_EQ(Read(folder / "out/Hero.uptnl"), (Bytes{'n', 'e', 'w'}));
  const vantrel::SetFinishResult again = vantrel::FinishSetsAt(output, false, 0);
  EXPECT_EQ(again.status, SetStatus::kOk);
  EXPECT_TRUE(again.finished.empty() && again.dropped.empty());
}

// check takes the set's lock shared: a live writer's record is never reported as cut short. A
// check that starts while a writer holds the lock (its record there) waits for it, and sees the
// set as the writer left it.
TEST(FinishSets, CheckNeverReportsALiveWritersRecord) {
  TempFolder folder;
  vantrel_test::MakeFolder(folder / "out");
  const std::string output = Put(folder / "out", "Hero", Plan("4.27-split", "Hero", 3));
  vantrel::NativePath out;
  ASSERT_TRUE(vantrel::NativeFromUtf8(output, &out));
  vantrel::StemLock writer;
  std::string reason;
  ASSERT_TRUE(writer.Acquire(vantrel::FolderOf(out), vantrel::StemOf(out), 0, nullptr, &reason))
      << reason;
  vantrel_test::WriteFile(folder / "out/Hero.vset", {'v'});  // a live writer's record
  vantrel::PackageCheck check;
  std::thread reader([&] { check = vantrel::CheckPackage(output); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  vantrel::NativePath record;
  vantrel::NativeFromUtf8(folder / "out/Hero.vset", &record);
  vantrel::RemoveFileAt(record);
  writer.Release();
  reader.join();
  EXPECT_EQ(check.status, SetStatus::kOk) << check.problem;
  EXPECT_EQ(vantrel_test::FolderNames(folder / "out"),
            (std::vector<std::string>{"Hero.uasset", "Hero.uexp"}));
}

// A step that fails after others were done (here the folder another program put at Hero.ubulk
// while the rename waited for the set's lock): the rename says the set is partly replaced and
// how to finish it; once the obstacle is gone, finishing makes the set the new one.
TEST(FinishSets, AStepFailingAfterOthersSaysTheSetIsPartlyReplaced) {
  TempFolder folder;
  const std::string first = Put(folder.path(), "Hero", Plan("4.27-split", "Hero", 1));
  const std::string second = Put(folder.path(), "Villain", Plan("4.27-split", "Villain", 2));
  vantrel_test::WriteFile(folder / "Villain.ubulk", {'b'});
  vantrel_test::MakeFolder(folder / "out");
  const std::string output = Put(folder / "out", "Hero", Plan("4.27-split", "Hero", 3));
  vantrel::NativePath out;
  ASSERT_TRUE(vantrel::NativeFromUtf8(output, &out));
  vantrel::StemLock held;
  std::string reason;
  ASSERT_TRUE(held.Acquire(vantrel::FolderOf(out), vantrel::StemOf(out), 0, nullptr, &reason))
      << reason;
  SetRenameResult result;
  std::thread writer([&] { result = vantrel::RenameSetAt(first, second, output, {}); });
  for (;;) {
    int temporaries = 0;
    for (const std::string& name : vantrel_test::FolderNames(folder / "out")) {
      temporaries += name.find(".vtmp") != std::string::npos ? 1 : 0;
    }
    if (temporaries == 3) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  vantrel_test::MakeFolder(folder / "out/Hero.ubulk");
  vantrel_test::WriteFile(folder / "out/Hero.ubulk/x", {'x'});
  held.Release();
  writer.join();
  EXPECT_EQ(result.status, SetStatus::kPartlyReplaced) << result.message;
  EXPECT_NE(result.message.find("partly replaced"), std::string::npos) << result.message;
  EXPECT_NE(result.message.find("vantrel-rename finish"), std::string::npos) << result.message;
  EXPECT_EQ(vantrel::CheckPackage(output).status, SetStatus::kUnfinished);

  RemoveTree(folder / "out/Hero.ubulk");
  const vantrel::SetFinishResult finished = vantrel::FinishSetsAt(output, false, 0);
  EXPECT_EQ(finished.status, SetStatus::kOk) << finished.message;
  EXPECT_EQ(vantrel_test::FolderNames(folder / "out"),
            (std::vector<std::string>{"Hero.uasset", "Hero.ubulk", "Hero.uexp"}));
  EXPECT_EQ(Read(folder / "out/Hero.ubulk"), Bytes{'b'});
  EXPECT_EQ(Read(folder / "out/Hero.uexp"), Read(folder / "Villain.uexp"));
  EXPECT_EQ(vantrel::CheckPackage(output).status, SetStatus::kOk);
}
