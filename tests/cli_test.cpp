// vantrel-rename as modders run it, as its own process: exit status, stdout, stderr and the
// files it leaves. Tables of cases, each in a fresh folder; every failure must leave earlier
// output files as they were and no temporary behind.
#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/messages.h"
#include "files.h"
#include "package_builder.h"
#include "real_package.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using vantrel_test::BuildPackage;
using vantrel_test::Bytes;

// Paths in the tests are UTF-8, on Windows too.
fs::path P(const std::string& utf8) { return fs::u8path(utf8); }
std::string U8(const fs::path& path) {
  const auto text = path.u8string();
  return std::string(text.begin(), text.end());
}

void Put(const std::string& path, const Bytes& bytes) {
  std::ofstream out(P(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
Bytes Get(const std::string& path) {
  std::ifstream in(P(path), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
bool Exists(const std::string& path) { return fs::exists(P(path)); }
std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string Program() {
#if defined(_WIN32)
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return U8(fs::path(self).parent_path() / "vantrel-rename.exe");
#else
  return U8(fs::current_path() / "vantrel-rename");
#endif
}

struct ProgramRun {
  int status;
  std::string out, err;
};

std::string NoCarriageReturns(const std::string& text) {
  std::string lines;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n') lines += text[i];
  }
  return lines;
}

// Runs the program with these arguments (UTF-8) from the folder `from`; stderr goes to a file.
ProgramRun RunProgram(const std::vector<std::string>& arguments, const std::string& from,
                      const std::string& errFile) {
#if defined(_WIN32)
  std::string command = "cd /d \"" + from + "\" && \"" + Program() + "\"";
  for (const std::string& a : arguments) command += " \"" + a + "\"";
  command += " 2>\"" + errFile + "\"";
  const std::wstring wide = P(command).wstring();
  FILE* pipe = _wpopen(wide.c_str(), L"rb");
#else
  std::string command = "cd '" + from + "' && '" + Program() + "'";
  for (const std::string& a : arguments) command += " '" + a + "'";
  command += " 2>'" + errFile + "'";
  FILE* pipe = popen(command.c_str(), "r");
#endif
  ProgramRun run{-1, "", ""};
  if (pipe == nullptr) return run;
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) run.out.append(chunk, got);
#if defined(_WIN32)
  run.status = _pclose(pipe);
#else
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  run.out = NoCarriageReturns(run.out);
  run.err = NoCarriageReturns(Text(Get(errFile)));
  fs::remove(P(errFile));
  return run;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The files of a folder tree, relative names with their contents.
std::vector<std::pair<std::string, std::string>> Tree(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : fs::recursive_directory_iterator(P(folder))) {
    if (entry.is_regular_file()) {
      files.emplace_back(U8(fs::relative(entry.path(), P(folder))), Text(Get(U8(entry.path()))));
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool HasTemporaries(const std::string& folder) {
  for (const auto& entry : fs::recursive_directory_iterator(P(folder))) {
    const std::string name = U8(entry.path().filename());
    if (Contains(name, ".vrtmp") || Contains(name, ".vtmp")) return true;
  }
  return false;
}

Bytes Package(const std::string& name) {
  return BuildPackage({"/Game/Characters/" + name, name, "/Script/Engine", "None"}).bytes;
}
Bytes Companion(const std::string& what, size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(what[i % what.size()] + i / 7);
  return bytes;
}

class Cli : public ::testing::Test {
 protected:
  // A folder with Hero.uasset, Villain.uasset (+ .uexp, .ubulk) in mods/, and out/.
  void SetUp() override {
    fs::create_directories(P(mods));
    fs::create_directories(P(out));
    Put(mods + "/Hero.uasset", Package("Hero"));
    Put(mods + "/Villain.uasset", Package("Villain"));
    Put(mods + "/Villain.uexp", Companion("villain export data", 3000));
    Put(mods + "/Villain.ubulk", Companion("villain bulk", 777));
  }
  ProgramRun Go(const std::vector<std::string>& arguments, const std::string& from = "") {
    return RunProgram(arguments, from.empty() ? root : from, root + "/stderr.txt");
  }
  vantrel_test::TempFolder folder;
  const std::string root = U8(P(folder.path()));
  const std::string mods = root + "/mods";
  const std::string out = root + "/out";
};

TEST_F(Cli, RenameCarriesTheCompanions) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    bool companions, checked;
  };
  const Case cases[] = {
      {"default", {}, true, true},
      {"--no-companions", {"--no-companions"}, false, true},
      {"--no-check", {"--no-check"}, true, false},
  };
  for (const Case& c : cases) {
    fs::remove_all(P(out));
    fs::create_directories(P(out));
    std::vector<std::string> arguments = c.options;
    for (const char* path : {"/Hero.uasset", "/Villain.uasset"}) arguments.push_back(mods + path);
    arguments.push_back(out + "/Hero.uasset");
    const ProgramRun run = Go(arguments);
    EXPECT_EQ(run.status, 0) << c.what << run.err;
    EXPECT_TRUE(Contains(run.out, "VantrelLib.RenameUasset: Wrote ")) << c.what << run.out;
    EXPECT_EQ(Contains(run.out, "Check of the output:"), c.checked) << c.what;
    EXPECT_EQ(Exists(out + "/Hero.uexp"), c.companions) << c.what;
    EXPECT_EQ(Exists(out + "/Hero.ubulk"), c.companions) << c.what;
    if (c.companions) {
      EXPECT_EQ(Get(out + "/Hero.uexp"), Get(mods + "/Villain.uexp")) << c.what;
      EXPECT_EQ(Get(out + "/Hero.ubulk"), Get(mods + "/Villain.ubulk")) << c.what;
    }
    EXPECT_FALSE(Exists(out + "/Hero.uptnl")) << c.what;
    EXPECT_FALSE(HasTemporaries(root)) << c.what;
  }

  // A companion beside the output that Villain does not have stays, with a warning.
  Put(out + "/Hero.uptnl", Bytes{'o', 'l', 'd'});
  const ProgramRun run =
      Go({mods + "/Hero.uasset", mods + "/Villain.uasset", out + "/Hero.uasset"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(Contains(run.err, "vantrel-rename: warning: " + out +
                                    "/Hero.uptnl was left as it was "
                                    "(Villain.uasset has no .uptnl)"))
      << run.err;
  EXPECT_EQ(Get(out + "/Hero.uptnl"), (Bytes{'o', 'l', 'd'}));
}

// Every failure: one line naming the file and the reason, a non-zero exit, and every output
// file (written before the run) as it was, with no temporary beside it.
TEST_F(Cli, FailuresSayWhichFileAndWhyAndChangeNothing) {
  const std::string dotted = root + "/mods.new";
  fs::create_directories(P(dotted));
  Put(dotted + "/Hero.uasset", Package("Hero"));
  Put(mods + "/Nameless.uasset", BuildPackage({"/Game/Other/Thing", "Thing", "None"}).bytes);
  fs::create_directories(P(root + "/blocked"));
  fs::create_directories(P(root + "/blocked/Hero.uexp"));  // a folder where a companion goes
  Put(root + "/blocked/Hero.uasset", Bytes{'o', 'l', 'd'});
  const std::string hero = mods + "/Hero.uasset", villain = mods + "/Villain.uasset";
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int status;
    std::string errPart;  // the program's line on stderr
  };
  const Case cases[] = {
      {"missing first package",
       {mods + "/Missing.uasset", villain, out + "/Hero.uasset"},
       1,
       "vantrel-rename: cannot read " + mods + "/Missing.uasset: "},
      {"missing second package",
       {hero, mods + "/Gone.uasset", out + "/Hero.uasset"},
       1,
       "vantrel-rename: cannot read " + mods + "/Gone.uasset: "},
      {"a folder as input",
       {out, villain, out + "/Hero.uasset"},
       1,
       "vantrel-rename: cannot read " + out + ": it is a folder"},
      {"output folder missing",
       {hero, villain, root + "/nowhere/Hero.uasset"},
       1,
       "vantrel-rename: cannot write " + root + "/nowhere/Hero.uasset: the folder " + root +
           "/nowhere does not exist"},
      {"companion cannot be copied",
       {hero, villain, root + "/blocked/Hero.uasset"},
       1,
       "vantrel-rename: cannot copy " + mods + "/Villain.uexp to " + root +
           "/blocked/Hero.uexp: a folder has that name; no output written"},
      {"a dot in the folder",
       {dotted + "/Hero.uasset", villain, out + "/Hero.uasset"},
       1,
       "vantrel-rename: cannot hand " + dotted +
           "/Hero.uasset to the library: the library cuts "
           "a path at its first '.'"},
      {"the name is not in the package",
       {mods + "/Nameless.uasset", villain, out + "/N.uasset"},
       1,
       "vantrel-rename: " + mods + "/Nameless.uasset: no string of the package holds \"Nameless\""},
      {"unknown option",
       {"--sumary", hero, villain, out + "/Hero.uasset"},
       1,
       "vantrel-rename: unknown option --sumary (did you mean --summary?)"},
      {"too few paths",
       {hero, villain},
       1,
       "vantrel-rename: rename takes three paths, FIRST SECOND OUTPUT; got 2"},
      {"an option of another verb",
       {"--json", hero, villain, out + "/Hero.uasset"},
       1,
       "vantrel-rename: --json is not an option of rename"},
      {"check without packages",
       {"check"},
       2,
       "vantrel-rename: check takes one or more packages; got none"},
      {"check of a missing package",
       {"check", mods + "/Missing.uasset"},
       2,
       "vantrel-rename: cannot read " + mods + "/Missing.uasset: "},
      {"check --as without SECOND",
       {"check", "--as", hero},
       2,
       "vantrel-rename: check --as FIRST takes one more package, SECOND; got 0"},
      {"check --as of a missing package",
       {"check", "--as", mods + "/Missing.uasset", villain},
       2,
       "vantrel-rename: cannot read " + mods + "/Missing.uasset: "},
      {"batch without a list", {"--batch"}, 2, "vantrel-rename: batch takes one list file; got 0"},
      {"batch with a bad -j",
       {"--batch", root + "/list.txt", "-j", "many"},
       2,
       "vantrel-rename: -j needs a number of threads from 1 to 9999, not \"many\""},
      {"unreadable list",
       {"--batch", root + "/nolist.txt"},
       2,
       "vantrel-rename: cannot read the list " + root + "/nolist.txt: "},
  };
  for (const Case& c : cases) {
    const auto before = Tree(root);
    const ProgramRun run = Go(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.out << run.err;
    EXPECT_TRUE(Contains(run.err, c.errPart)) << c.what << "\n" << run.err;
    EXPECT_EQ(Tree(root), before) << c.what;
    EXPECT_FALSE(HasTemporaries(root)) << c.what;
  }
}

// Paths the library would cut in the wrong place are handed over in a form it takes, or
// refused; non-ASCII folders work (under Windows through the short 8.3 form).
TEST_F(Cli, PathsTheLibraryWouldCutWrong) {
  const std::string unicode = root + "/\xD0\xBC\xD0\xBE\xD0\xB4\xD1\x8B";  // "моды"
  fs::create_directories(P(unicode));
  Put(unicode + "/Hero.uasset", Package("Hero"));
  Put(unicode + "/Villain.uasset", Package("Villain"));
  const std::string dotted = root + "/john.doe";
  fs::create_directories(P(dotted + "/mods"));
  Put(dotted + "/mods/Hero.uasset", Package("Hero"));
  struct Case {
    const char* what;
    std::string from;
    std::vector<std::string> arguments;
    std::string output;
  };
  const Case cases[] = {
      {"./ in front",
       mods,
       {"./Hero.uasset", "./Villain.uasset", "../out/A.uasset"},
       out + "/A.uasset"},
      {"../ in front",
       out,
       {"../mods/Hero.uasset", "../mods/./Villain.uasset", "B.uasset"},
       out + "/B.uasset"},
      {"a dotted folder, from inside it",
       dotted,
       {dotted + "/mods/Hero.uasset", mods + "/Villain.uasset", out + "/C.uasset"},
       out + "/C.uasset"},
      {"a folder named in Cyrillic",
       root,
       {unicode + "/Hero.uasset", unicode + "/Villain.uasset", unicode + "/D.uasset"},
       unicode + "/D.uasset"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = Go(c.arguments, c.from);
    EXPECT_EQ(run.status, 0) << c.what << "\n" << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "VantrelLib.RenameUasset: Wrote")) << c.what << run.out;
    EXPECT_TRUE(Exists(c.output)) << c.what;
  }
  EXPECT_EQ(Get(unicode + "/D.uasset"), Get(out + "/A.uasset"));

  // The same through a batch list, whose paths are UTF-8.
  const std::string list =
      unicode + "/Hero.uasset\t" + unicode + "/Villain.uasset\t" + unicode + "/E.uasset\n";
  Put(unicode + "/list.txt", Bytes(list.begin(), list.end()));
  const ProgramRun batch = Go({"--batch", unicode + "/list.txt"});
  EXPECT_EQ(batch.status, 0) << batch.out << batch.err;
  EXPECT_EQ(Get(unicode + "/E.uasset"), Get(out + "/A.uasset"));
}

TEST_F(Cli, BatchRunsTheListInOrder) {
  std::string list = "# swaps for the test\n\n";
  const char* names[] = {"One", "Two", "Three", "Four", "Five", "Six"};
  for (const char* name : names) {
    list += mods + "/Hero.uasset\t" + mods + "/Villain.uasset\t" + out + "/" + name + ".uasset\n";
  }
  list += mods + "/Hero.uasset\t" + out + "/Two.uasset\n";  // two fields
  list += mods + "/Hero.uasset\t" + mods + "/Villain.uasset\t" + out + "/One.uasset\n";  // again
  list += mods + "/Missing.uasset\t" + mods + "/Villain.uasset\t" + out + "/Seven.uasset\r\n";
  for (const char* name : names) {  // lines 12 to 23: failing searches between renames
    list +=
        mods + "/Nameless.uasset\t" + mods + "/Villain.uasset\t" + out + "/N" + name + ".uasset\n";
    list += mods + "/Hero.uasset\t" + mods + "/Villain.uasset\t" + out + "/H" + name + ".uasset\n";
  }
  Put(mods + "/Nameless.uasset", BuildPackage({"/Game/Other/Thing", "Thing", "None"}).bytes);
  Put(root + "/list.txt", Bytes(list.begin(), list.end()));

  const ProgramRun run = Go({"--batch", root + "/list.txt", "-j", "4"});
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  size_t previous = 0;
  for (int line = 3; line <= 8; ++line) {
    const size_t at = run.out.find("line " + std::to_string(line) + ": ");
    ASSERT_NE(at, std::string::npos) << line << run.out;
    if (line > 3) {
      EXPECT_GT(at, previous) << line;
    }
    previous = at;
  }
  for (const char* name : names) {
    EXPECT_EQ(Get(out + "/" + name + ".uexp"), Get(mods + "/Villain.uexp")) << name;
  }
  // Each line's lines are its own: the library's search failure only under the failing lines.
  for (int line = 12; line <= 23; ++line) {
    const size_t at = run.out.find("line " + std::to_string(line) + ": ");
    ASSERT_NE(at, std::string::npos) << line;
    const size_t end = run.out.find("\nline ", at);
    const std::string block =
        run.out.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
    EXPECT_EQ(Contains(block, VANTREL_MSG_NOT_TWO), line % 2 == 0) << block;
    EXPECT_EQ(Contains(block, "VantrelLib.RenameUasset: Wrote "), line % 2 == 1) << block;
  }
  EXPECT_TRUE(Contains(run.out, "12 written (12 not consistent), 7 failed, 2 lines skipped\n"))
      << run.out;
  EXPECT_TRUE(
      Contains(run.err, root + "/list.txt:9: expected FIRST<TAB>SECOND<TAB>OUTPUT, found 2 fields"))
      << run.err;
  EXPECT_TRUE(
      Contains(run.err, root + "/list.txt:10: " + out + "/One.uasset is the output of line 3 too"))
      << run.err;
  EXPECT_TRUE(Contains(run.err, "cannot read " + mods + "/Missing.uasset")) << run.err;
  EXPECT_FALSE(HasTemporaries(root));

  // The same list without its bad lines: all written, exit 0.
  std::string good;
  for (const char* name : names) {
    good += mods + "/Hero.uasset\t" + mods + "/Villain.uasset\t" + out + "/" + name + ".uasset\n";
  }
  Put(root + "/good.txt", Bytes(good.begin(), good.end()));
  const ProgramRun again = Go({"batch", root + "/good.txt", "-j1", "--no-check"});
  EXPECT_EQ(again.status, 0) << again.out << again.err;
  EXPECT_TRUE(Contains(again.out, "6 written, 0 failed\n")) << again.out;
}

// The progress line is for a terminal only: none in a file, one per rename on a terminal
// (Linux, through script(1), which gives the program a terminal).
TEST_F(Cli, ProgressOnATerminalOnly) {
  std::string list;
  for (const char* name : {"One", "Two"}) {
    list += mods + "/Hero.uasset\t" + mods + "/Villain.uasset\t" + out + "/" + name + ".uasset\n";
  }
  Put(root + "/list.txt", Bytes(list.begin(), list.end()));
  const ProgramRun run = Go({"--batch", root + "/list.txt", "-j", "2"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(Contains(run.err, "[1/2]")) << run.err;
#if defined(_WIN32)
  GTEST_SKIP() << "no terminal to give the program here";
#else
  if (system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
  const std::string command = "script -qec \"'" + Program() + "' --batch '" + root +
                              "/list.txt' -j 1 >/dev/null\" /dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string terminal;
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) terminal.append(chunk, got);
  pclose(pipe);
  EXPECT_TRUE(Contains(terminal, "\r[1/2] One.uasset")) << terminal;
  EXPECT_TRUE(Contains(terminal, "\r[2/2] Two.uasset")) << terminal;
#endif
}

// Packages in the engine's layouts: check passes on them, a rename carries the companions and
// writes the package the builder writes under the new names, and its check passes too.
TEST_F(Cli, RealLayoutsCheckAndRename) {
  for (const char* label : {"4.14-multi", "4.27", "4.27-split", "5.6-split", "editor-4.27",
                            "4.27-bulk", "5.3-bulk", "5.6-split-bulk"}) {
    const vantrel_test::Layout& layout = vantrel_test::LayoutNamed(label);
    std::string plain = label;  // a folder without a dot
    for (char& ch : plain) ch = ch == '.' ? '_' : ch;
    const std::string in = mods + "/" + plain, to = out + "/" + plain;
    fs::create_directories(P(in));
    fs::create_directories(P(to));
    const auto heroPlan = vantrel_test::StandardPlan(layout, "Characters", "Hero", 3, 1);
    const auto villainPlan = vantrel_test::StandardPlan(layout, "Characters", "Villain", 3, 2);
    const auto villain = vantrel_test::BuildRealPackage(villainPlan);
    vantrel_test::WriteRealPackage(in, "Hero", vantrel_test::BuildRealPackage(heroPlan));
    vantrel_test::WriteRealPackage(in, "Villain", villain);

    const ProgramRun check = Go({"check", in + "/Hero.uasset", in + "/Villain.uasset"});
    EXPECT_EQ(check.status, 0) << label << "\n" << check.out;
    EXPECT_TRUE(Contains(check.out, layout.split ? "split (.uasset + .uexp)" : "single file"))
        << label;

    const ProgramRun run = Go({in + "/Hero.uasset", in + "/Villain.uasset", to + "/Hero.uasset"});
    EXPECT_EQ(run.status, 0) << label << "\n" << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "  verdict:    consistent\n")) << label << "\n" << run.out;
    const auto expected =
        vantrel_test::BuildRealPackage(vantrel_test::RenamedStandardPlan(heroPlan, villainPlan));
    EXPECT_EQ(Get(to + "/Hero.uasset"), expected.uasset) << label;
    EXPECT_EQ(Exists(to + "/Hero.uexp"), layout.split) << label;
    if (layout.split) {
      EXPECT_EQ(Get(to + "/Hero.uexp"), villain.uexp) << label;
    }
  }
}

// A name's place in a plan's name map.
int32_t NameIndex(const vantrel_test::PackagePlan& plan, const std::string& name) {
  const auto at = std::find(plan.names.begin(), plan.names.end(), name);
  return at == plan.names.end() ? -1 : static_cast<int32_t>(at - plan.names.begin());
}

// A 4.27 plan of /Game/Gear/Hat whose name map holds "/Game/Chat/ChatBox" in front of its path:
// the first string the library's search finds is not the package's own.
vantrel_test::PackagePlan HatBehindChatBox() {
  auto hat = vantrel_test::StandardPlan(vantrel_test::LayoutNamed("4.27"), "Gear", "Hat", 3, 1);
  hat.names.insert(hat.names.begin(), "/Game/Chat/ChatBox");
  for (auto& i : hat.imports) {
    for (int32_t* name : {&i.classPackage, &i.className, &i.objectName}) ++*name;
  }
  for (auto& x : hat.exports) ++x.objectName;
  for (int32_t& reference : hat.softPackageReferences) ++reference;
  return hat;
}

// The plan with an import of another package, by its path.
vantrel_test::PackagePlan Importing(vantrel_test::PackagePlan plan, const std::string& path) {
  plan.names.push_back(path);
  plan.imports.push_back({NameIndex(plan, "/Script/CoreUObject"), NameIndex(plan, "Package"),
                          static_cast<int32_t>(plan.names.size()) - 1, 0});
  return plan;
}

// The verdict is the soundness of the file alone: a sound package is consistent whatever its
// names hold, and its identity is reported beside the verdict.
TEST_F(Cli, ASoundPackageIsConsistentWhateverItsNamesHold) {
  const vantrel_test::Layout& ue4 = vantrel_test::LayoutNamed("4.27");
  const vantrel_test::Layout& ue5 = vantrel_test::LayoutNamed("5.1");
  const auto hat = HatBehindChatBox();
  struct Case {
    const char* what;
    vantrel_test::PackagePlan plan;
    std::string file;    // the file's base name
    std::string lines;   // the identity's lines, as printed
    std::string search;  // part of the search line
  };
  const Case cases[] = {
      {"a name inside another name, in front of the path", hat, "Hat",
       "  identity:   /Game/Gear/Hat (name entry " +
           std::to_string(NameIndex(hat, "/Game/Gear/Hat")) +
           "), object name Hat\n  own names:  Hat\n",
       "\"Hat\" (the file name up to its first '.'): 3 strings hold it; the library's rename needs "
       "two"},
      {"a file not named after its object",
       vantrel_test::StandardPlan(ue4, "Characters", "Hero", 3, 1), "Other",
       "  identity:   /Game/Characters/Hero (name entry 0), object name Hero (not the file's name, "
       "Other)\n  own names:  Hero\n",
       "\"Other\" (the file name up to its first '.'): no string holds it; the library's rename "
       "stops "
       "(\"Failed to find first or second occurance of filename.\")"},
      {"UE5: the summary holds the path too",
       vantrel_test::StandardPlan(ue5, "Characters", "Hero", 3, 1), "Hero",
       "  identity:   /Game/Characters/Hero (the summary's PackageName and name entry 0), object "
       "name "
       "Hero\n  own names:  Hero\n",
       ": 3 strings hold it"},
      {"an object name that ends in a number",
       vantrel_test::StandardPlan(ue4, "Props", "M_Cube_1", 2, 1), "M_Cube_1",
       "  identity:   /Game/Props/M_Cube_1 (name entry 0), object name M_Cube_1\n"
       "              problem: its object name, \"M_Cube_1\", ends in '_' and a number, which the "
       "engine keeps apart from the name's text: it cannot be renamed to or from another name\n"
       "  own names:  none\n",
       ": 2 strings hold it"},
  };
  for (const Case& c : cases) {
    const std::string path =
        vantrel_test::WriteRealPackage(mods, c.file, vantrel_test::BuildRealPackage(c.plan));
    const ProgramRun run = Go({"check", path});
    EXPECT_EQ(run.status, 0) << c.what << "\n" << run.out;
    EXPECT_TRUE(Contains(run.out, "  verdict:    consistent\n")) << c.what << "\n" << run.out;
    EXPECT_TRUE(Contains(run.out, c.lines)) << c.what << "\n" << run.out;
    EXPECT_TRUE(Contains(run.out, "  search:     ")) << c.what << "\n" << run.out;
    EXPECT_TRUE(Contains(run.out, c.search)) << c.what << "\n" << run.out;
  }

  // The same for programs: the identity beside the verdict, one line per package.
  const ProgramRun json = Go({"check", "--json", mods + "/Hat.uasset", mods + "/M_Cube_1.uasset"});
  EXPECT_EQ(json.status, 0) << json.out;
  const size_t newline = json.out.find('\n');
  ASSERT_NE(newline, std::string::npos);
  const std::string first = json.out.substr(0, newline), second = json.out.substr(newline + 1);
  std::string escaped;  // the path as a JSON string holds it
  for (char ch : mods + "/Hat.uasset")
    escaped += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
  EXPECT_EQ(first.rfind("{\"path\":\"" + escaped + "\",\"verdict\":\"consistent\"", 0), 0u)
      << first;
  EXPECT_TRUE(Contains(first,
                       "\"identity\":{\"path\":\"/Game/Gear/Hat\",\"objectName\":\"Hat\","
                       "\"pathEntry\":" +
                           std::to_string(NameIndex(hat, "/Game/Gear/Hat")) +
                           ",\"pathInSummary\":false,\"ownNames\":[\"Hat\"],\"problem\":null}"))
      << first;
  EXPECT_TRUE(Contains(first, "\"search\":{\"name\":\"Hat\",\"strings\":3}")) << first;
  EXPECT_TRUE(Contains(second, "\"verdict\":\"consistent\"")) << second;
  EXPECT_TRUE(Contains(second,
                       "\"ownNames\":[],\"problem\":{\"kind\":\"numberedName\",\"what\":"
                       "\"its object name, \\\"M_Cube_1\\\", ends in '_'"))
      << second;
  EXPECT_EQ(second.back(), '\n');
}

// The library renames by identity: the package whose first string found is another's name is
// renamed by its own path and object name, and the output's check says so.
TEST_F(Cli, RenameTakesTheIdentityNotTheFirstStringFound) {
  const auto hat = HatBehindChatBox();
  const auto cap =
      vantrel_test::StandardPlan(vantrel_test::LayoutNamed("4.27"), "Gear", "Cap", 3, 2);
  vantrel_test::WriteRealPackage(mods, "Hat", vantrel_test::BuildRealPackage(hat));
  vantrel_test::WriteRealPackage(mods, "Cap", vantrel_test::BuildRealPackage(cap));
  const ProgramRun run = Go({mods + "/Hat.uasset", mods + "/Cap.uasset", out + "/Hat.uasset"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(Get(out + "/Hat.uasset"),
            vantrel_test::BuildRealPackage(vantrel_test::RenamedStandardPlan(hat, cap)).uasset);
  EXPECT_TRUE(Contains(run.out, "Check of the output:\n")) << run.out;
  EXPECT_TRUE(Contains(run.out, "  identity:   /Game/Gear/Hat (name entry ")) << run.out;
  EXPECT_TRUE(Contains(run.out, "  verdict:    consistent\n")) << run.out;
}

// check --as: the plan of renaming SECOND under FIRST's identity, or why it is refused, with
// nothing written; the exit status is the two packages' soundness only.
TEST_F(Cli, CheckAsPlansTheRenameWithoutWriting) {
  const vantrel_test::Layout& ue4 = vantrel_test::LayoutNamed("4.27");
  const vantrel_test::Layout& ue5 = vantrel_test::LayoutNamed("5.1");
  const auto hero4 = vantrel_test::StandardPlan(ue4, "Chars", "Hero", 3, 1);
  const auto villain4 = vantrel_test::StandardPlan(ue4, "Chars", "Villain", 3, 2);
  const auto hero5 = vantrel_test::StandardPlan(ue5, "Chars", "Hero", 3, 1);
  const auto villain5 = vantrel_test::StandardPlan(ue5, "Chars", "Villain", 3, 2);
  const auto cube = vantrel_test::StandardPlan(ue4, "Props", "M_Cube_1", 2, 1);
  const auto Built = [](const vantrel_test::PackagePlan& plan) {
    return vantrel_test::BuildRealPackage(plan).uasset;
  };
  const std::string entry4 = std::to_string(NameIndex(villain4, "Villain"));
  const std::string entry5 = std::to_string(NameIndex(villain5, "Villain"));
  struct Case {
    const char* what;
    std::string firstName;
    Bytes first, second;  // the packages: FIRST (firstName.uasset) and SECOND (Villain.uasset)
    int status;
    std::string text;  // part of the plan's lines ("<first>" and "<second>" stand for the paths)
    std::string json;  // part of the plan's JSON
  };
  const Case cases[] = {
      {"4.27", "Hero", Built(hero4), Built(villain4), 0,
       "  changes:    name entry 0: \"/Game/Chars/Villain\" -> \"/Game/Chars/Hero\"\n"
       "              name entry " +
           entry4 +
           ": \"Villain\" -> \"Hero\"\n"
           "  leftovers:  none\n"
           "  size:       " +
           std::to_string(Built(villain4).size()) + " -> " +
           std::to_string(Built(villain4).size() - 6) +
           " bytes\n"
           "  plan:       can be written\n",
       "\"refusal\":null,\"changes\":[{\"entry\":0,\"before\":\"/Game/Chars/Villain\",\"after\":"
       "\"/Game/Chars/Hero\"},{\"entry\":" +
           entry4 +
           ",\"before\":\"Villain\",\"after\":\"Hero\"}],"
           "\"leftovers\":[]"},
      {"5.1: the summary's PackageName too", "Hero", Built(hero5), Built(villain5), 0,
       "  changes:    summary PackageName: \"/Game/Chars/Villain\" -> \"/Game/Chars/Hero\"\n"
       "              name entry 0: \"/Game/Chars/Villain\" -> \"/Game/Chars/Hero\"\n"
       "              name entry " +
           entry5 +
           ": \"Villain\" -> \"Hero\"\n"
           "  leftovers:  none\n",
       "\"changes\":[{\"entry\":-1,\"before\":\"/Game/Chars/Villain\",\"after\":\"/Game/Chars/"
       "Hero\"},"
       "{\"entry\":0,\"before\":\"/Game/Chars/Villain\",\"after\":\"/Game/Chars/"
       "Hero\"},{\"entry\":" +
           entry5 + ",\"before\":\"Villain\",\"after\":\"Hero\"}]"},
      {"SECOND imports FIRST", "Hero", Built(hero4), Built(Importing(villain4, "/Game/Chars/Hero")),
       0,
       "  plan:       refused: <second> imports /Game/Chars/Hero, the package it would become "
       "(<first>): renamed, it would import itself\n",
       "\"refusal\":{\"kind\":\"refersToFirst\",\"package\":\"second\",\"what\":"},
      {"FIRST has no identity a rename can take", "M_Cube_1", Built(cube), Built(villain4), 0,
       "  plan:       refused: the identity of <first> cannot be read: its object name, "
       "\"M_Cube_1\", "
       "ends in '_' and a number",
       "\"refusal\":{\"kind\":\"firstIdentity\",\"package\":\"first\""},
      {"FIRST is not a package", "Hero", Bytes(300, 'x'), Built(villain4), 1,
       "  plan:       refused: the header of <first> is not recognised, so its identity cannot be "
       "read",
       "\"refusal\":{\"kind\":\"firstHeader\",\"package\":\"first\""},
  };
  for (const Case& c : cases) {
    const std::string folder = root + "/case";
    fs::remove_all(P(folder));
    fs::create_directories(P(folder));
    const std::string first = folder + "/" + c.firstName + ".uasset",
                      second = folder + "/Villain.uasset";
    Put(first, c.first);
    Put(second, c.second);
    std::string text = c.text;
    for (const auto& stand : {std::make_pair(std::string("<first>"), first),
                              std::make_pair(std::string("<second>"), second)}) {
      for (size_t at; (at = text.find(stand.first)) != std::string::npos;) {
        text.replace(at, stand.first.size(), stand.second);
      }
    }
    const auto before = Tree(root);
    const ProgramRun run = Go({"check", "--as", first, second});
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.out << run.err;
    EXPECT_TRUE(Contains(
        run.out, "Plan: " + second + " under the identity of " + first + " (nothing is written)\n"))
        << c.what << "\n"
        << run.out;
    EXPECT_TRUE(Contains(run.out, text)) << c.what << "\n" << run.out;
    // Both packages' reports come first, as check prints them.
    EXPECT_EQ(run.out.rfind(first + "\n", 0), 0u) << c.what << "\n" << run.out;
    EXPECT_TRUE(Contains(run.out, "\n" + second + "\n  size:")) << c.what << "\n" << run.out;

    const ProgramRun json = Go({"check", "--json", "--as", first, second});
    EXPECT_EQ(json.status, c.status) << c.what << "\n" << json.out << json.err;
    EXPECT_EQ(json.out.rfind("{\"first\":{\"path\":", 0), 0u) << c.what << "\n" << json.out;
    EXPECT_TRUE(Contains(json.out, ",\"plan\":{")) << c.what << "\n" << json.out;
    EXPECT_TRUE(Contains(json.out, c.json)) << c.what << "\n" << json.out;
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 1) << c.what << "\n" << json.out;
    EXPECT_EQ(Tree(root), before) << c.what;
  }
}

// What check finds wrong in a split package, and where.
TEST_F(Cli, CheckFindsTheFirstProblem) {
  const vantrel_test::Layout& layout = vantrel_test::LayoutNamed("4.27-split");
  const auto hero = vantrel_test::BuildRealPackage(
      vantrel_test::StandardPlan(layout, "Characters", "Hero", 4, 1));
  const auto villain = vantrel_test::BuildRealPackage(
      vantrel_test::StandardPlan(layout, "Characters", "Villain", 3, 2));
  // UE5 without bulk data: a .uexp longer than the export data is another package's too.
  const vantrel_test::Layout& ue5 = vantrel_test::LayoutNamed("5.6-split");
  const auto hero5 =
      vantrel_test::BuildRealPackage(vantrel_test::StandardPlan(ue5, "Characters", "Hero", 3, 1));
  const auto villain5 = vantrel_test::BuildRealPackage(
      vantrel_test::StandardPlan(ue5, "Characters", "Villain", 4, 2));
  struct Case {
    const char* what;
    Bytes uasset, uexp;  // no .uexp when empty
    int status;
    std::string problem;
  };
  Bytes cut(hero.uasset.begin(), hero.uasset.begin() + 100);
  const auto single = vantrel_test::BuildRealPackage(
      vantrel_test::StandardPlan(vantrel_test::LayoutNamed("4.27"), "Characters", "Hero", 3, 1));
  const Case cases[] = {
      {"consistent", hero.uasset, hero.uexp, 0, ""},
      {"missing .uexp", hero.uasset, Bytes(), 1, "NOT consistent: the .uexp is missing"},
      {"another package's shorter .uexp", hero.uasset, villain.uexp, 1,
       "NOT consistent: the export data ends at byte " + std::to_string(hero.uexp.size() - 4) +
           " of the .uexp, which holds " + std::to_string(villain.uexp.size() - 4) +
           " bytes before its tag"},
      {"another package's longer .uexp (UE5)", hero5.uasset, villain5.uexp, 1,
       "NOT consistent: the export data ends at byte "},
      {"consistent (UE5)", hero5.uasset, hero5.uexp, 0, ""},
      {"cut short", cut, hero.uexp, 1, "NOT consistent: "},
      {"a .uexp beside a single file", single.uasset, hero.uexp, 1,
       "NOT consistent: a .uexp lies beside a package whose header (TotalHeaderSize"},
      {"not a package", Bytes(300, 'x'), Bytes(), 1,
       "NOT consistent: not a package file: it does not start with the package tag"},
  };
  for (const Case& c : cases) {
    const std::string folder = root + "/case";
    fs::remove_all(P(folder));
    fs::create_directories(P(folder));
    Put(folder + "/Hero.uasset", c.uasset);
    if (!c.uexp.empty()) Put(folder + "/Hero.uexp", c.uexp);
    const ProgramRun run = Go({"check", folder + "/Hero.uasset"});
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.out;
    EXPECT_TRUE(
        Contains(run.out, "  verdict:    " + (c.problem.empty() ? "consistent" : c.problem)))
        << c.what << "\n"
        << run.out;
  }
}

TEST_F(Cli, HelpForTheProgramAndEachVerb) {
  struct Case {
    std::vector<std::string> arguments;
    std::string first;
  };
  const Case cases[] = {
      {{"--help"}, "Usage: vantrel-rename [rename] [OPTIONS] FIRST SECOND OUTPUT\n"},
      {{"help"}, "Usage: vantrel-rename [rename] [OPTIONS] FIRST SECOND OUTPUT\n"},
      {{"rename", "--help"}, "Usage: vantrel-rename [rename] [--no-companions]"},
      {{"check", "--help"}, "Usage: vantrel-rename check [--json] PACKAGE...\n"},
      {{"batch", "--help"}, "Usage: vantrel-rename --batch LIST"},
      {{"help", "batch"}, "Usage: vantrel-rename --batch LIST"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = Go(c.arguments);
    EXPECT_EQ(run.status, 0) << c.arguments[0];
    EXPECT_EQ(run.out.rfind(c.first, 0), 0u) << run.out;
  }
}

}  // namespace
