// vantrel-rename as modders run it, as its own process: exit status, stdout, stderr and the
// files it leaves. Tables of cases, each in a fresh folder and run from it with relative paths
// (so that the program's lines are the same in both builds); a refusal must leave every file as
// it was and no temporary, lock or intent record behind.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "damaged_package.h"
#include "exports/VantrelLib.h"
#include "files.h"
#include "io/intent_record.h"
#include "real_package.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using vantrel_test::Bytes;
using vantrel_test::PackagePlan;
using vantrel_test::RealPackage;

// Paths in the tests are UTF-8, on Windows too.
fs::path P(const std::string& utf8) { return fs::u8path(utf8); }
// In C++17 u8string() returns a std::string and in C++20 a std::u8string of char8_t. Copying
// through iterators compiles with both and keeps the UTF-8 bytes unchanged.
std::string U8(const fs::path& path) {
  const auto text = path.u8string();
  return std::string(text.begin(), text.end());
}

void Put(const std::string& path, const Bytes& bytes) {
  fs::create_directories(P(path).parent_path());
  std::ofstream out(P(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
// It goes through Put and therefore in binary mode, so the tabs and CR LF that a batch list is
// tested with reach the disk unchanged on Windows too.
void PutText(const std::string& path, const std::string& text) {
  Put(path, Bytes(text.begin(), text.end()));
}
// A file that cannot be opened reads as empty rather than failing the test. A comparison with
// non-empty expected bytes therefore also catches a missing file, but where absence itself is the
// point the tests ask Exists.
Bytes Get(const std::string& path) {
  std::ifstream in(P(path), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
bool Exists(const std::string& path) { return fs::exists(P(path)); }
std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
// An empty part is found in any text, at position 0. A caller whose table uses "" to mean that
// nothing may be printed has to treat that case by itself, as RefusalsThatAnOptionAllows does.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}
// The search goes on behind the text just put in, so a replacement that holds `what` itself is not
// replaced again. With "copy1" and "copy", "a copy1/b" becomes "a copy/b" and the next search
// starts at "/b". `what` must not be empty, as an empty string is found at each position.
std::string Replaced(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size()) {
    text.replace(at, what.size(), with);
  }
  return text;
}

// The path is absolute because the program is started from another folder than the test's own. On
// Windows it is looked for beside the test executable, elsewhere in the current folder, so there
// the tests have to be started from the folder that holds the program.
std::string Program() {
#if defined(_WIN32)
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return U8(fs::path(self).parent_path() / "vantrel-rename.exe");
#else
  return U8(fs::current_path() / "vantrel-rename");
#endif
}

// The status is the exit status, or -1 when the command could not be started or, outside Windows,
// did not exit normally. Both streams are kept with CR LF turned into LF, so one expected text
// serves all platforms.
struct ProgramRun {
  int status;
  std::string out, err;
};

// Only a CR directly before an LF is dropped: "a\r\nb\rc" becomes "a\nb\rc". A lone CR is kept
// because it is output in its own right, as in the progress line that returns to the start of its
// line.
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
  // cd needs /d to change the drive as well as the folder. The command begins with cd and not with
  // a quote, so cmd does not strip the outer quotes from the quoted paths. Arguments are put
  // between quotes unescaped and must not hold a quote themselves.
  std::string command = "cd /d \"" + from + "\" && \"" + Program() + "\"";
  for (const std::string& a : arguments) command += " \"" + a + "\"";
  command += " 2>\"" + errFile + "\"";
  // The whole command is taken as UTF-8 and widened, which is how Cyrillic or German file names
  // reach the program whatever the ANSI code page is. The "rb" on the next line keeps the bytes of
  // stdout as written, and NoCarriageReturns deals with the line ends later.
  const std::wstring wide = P(command).wstring();
  FILE* pipe = _wpopen(wide.c_str(), L"rb");
#else
  // The shell runs this line, so paths and arguments stand between single quotes, where spaces and
  // backslashes have no meaning. Nothing is escaped: an argument holding a single quote would end
  // its word early. The && keeps the program from running in the wrong folder when cd fails.
  std::string command = "cd '" + from + "' && '" + Program() + "'";
  for (const std::string& a : arguments) command += " '" + a + "'";
  command += " 2>'" + errFile + "'";
  FILE* pipe = popen(command.c_str(), "r");
#endif
  // The -1 stays when no pipe could be opened, and no exit status the tests expect equals it.
  // Below, stdout is read to its end before the pipe is closed; stderr goes to a file, so the
  // program cannot block on a second pipe that nobody empties.
  ProgramRun run{-1, "", ""};
  if (pipe == nullptr) return run;
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) run.out.append(chunk, got);
#if defined(_WIN32)
  run.status = _pclose(pipe);
#else
  // pclose returns a wait status and not an exit code, so it has to be taken apart: an exit with 2
  // must arrive as 2 for the tables that tell command line errors from refusals.
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  run.out = NoCarriageReturns(run.out);
  // The file is complete by now, because closing the pipe waited for the command to end.
  run.err = NoCarriageReturns(Text(Get(errFile)));
  // The stderr file lies inside the test's root. Left there, it would show up in Tree(root) and
  // make the comparisons of the tree before and after a run fail.
  fs::remove(P(errFile));
  return run;
}

// Runs the program with its stdout a pipe whose reading end is closed before it starts (as
// `| head -1` leaves it once head is done); returns the exit status, stderr in *err.
int RunWithClosedStdout(const std::vector<std::string>& arguments, const std::string& from,
                        const std::string& errFile, std::string* err) {
  int status = -1;
#if defined(_WIN32)
  // Handles made with this are inheritable, which the child needs for its stdout and stderr.
  // CreateProcessW is called below with inheritance on for the same reason.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE reading, writing;
  if (!CreatePipe(&reading, &writing, &inherit, 0)) return -1;
  // It has to be closed before the process is created. The reading handle is inheritable as well,
  // so the child would otherwise hold a reader of its own pipe and its writes would not fail.
  CloseHandle(reading);
  HANDLE errHandle =
      CreateFileW(P(errFile).wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  std::wstring command = L"\"" + P(Program()).wstring() + L"\"";
  for (const std::string& a : arguments) command += L" \"" + P(a).wstring() + L"\"";
  STARTUPINFOW start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = nullptr;
  start.hStdOutput = writing;
  start.hStdError = errHandle;
  PROCESS_INFORMATION process;
  const std::wstring folder = P(from).wstring();
  // CreateProcessW may write into the command line it is given, so it gets the string's own buffer
  // and not a constant. The program path is quoted inside that line because the first parameter is
  // null.
  if (CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(),
                     &start, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    status = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(writing);
  CloseHandle(errHandle);
#else
  int ends[2];
  if (pipe(ends) != 0) return -1;
  // With the reading end closed before the fork, neither process holds a reader, so the program's
  // first write to stdout already fails. Closing it later would leave a moment in which a write
  // could still succeed.
  close(ends[0]);
  std::vector<std::string> words = {Program()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // The pointers lead into the strings of `words`, so that vector must not change once they are
  // taken. The list ends with a null pointer, as execv requires.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // The file is opened before chdir, so a relative errFile would be meant from the test's own
    // folder. Failures in the child leave through _exit, which runs no exit handlers and flushes
    // no buffers copied from the test process; execv comes back only when it failed.
    const int errFd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (chdir(from.c_str()) != 0 || errFd < 0) _exit(127);
    dup2(ends[1], 1);
    dup2(errFd, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(ends[1]);
  int wait = 0;
  // A failed fork leaves the status at -1. So does a program ended by a signal, such as the
  // SIGPIPE that writing to a pipe without a reader raises by default.
  if (pid > 0 && waitpid(pid, &wait, 0) == pid) status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
#endif
  *err = NoCarriageReturns(Text(Get(errFile)));
  fs::remove(P(errFile));
  return status;
}

// The files of a folder tree, relative names with their contents.
std::map<std::string, std::string> Tree(const std::string& folder) {
  std::map<std::string, std::string> files;
  // A folder that does not exist counts as one without files, since the directory iterator would
  // throw on it.
  if (!Exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(P(folder))) {
    // Folders themselves are not recorded, so two trees that differ by an empty folder compare
    // equal. A test that cares whether a folder was made has to ask Exists as well. The names use
    // forward slashes, such as "mods/Hero.uasset".
    if (entry.is_regular_file()) {
      files[U8(fs::relative(entry.path(), P(folder)).generic_u8string())] =
          Text(Get(U8(entry.path())));
    }
  }
  return files;
}

// The folders of a folder tree, relative names.
std::vector<std::string> Folders(const std::string& folder) {
  std::vector<std::string> folders;
  for (const auto& entry : fs::recursive_directory_iterator(P(folder))) {
    if (entry.is_directory()) {
      folders.push_back(U8(fs::relative(entry.path(), P(folder)).generic_u8string()));
    }
  }
  std::sort(folders.begin(), folders.end());
  return folders;
}

// What a run leaves only while it writes: temporaries, a set's intent record and its lock.
std::vector<std::string> Leftovers(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(P(folder))) {
    const std::string name = U8(entry.path().filename());
    for (const char* end : {".vtmp", ".vset", ".vlock"}) {
      // The length test keeps the subtraction from going below zero and leaves out a name that is
      // nothing but the ending. For "Hero.uasset.vtmp", 16 letters long, the five letters from
      // position 11 are compared with ".vtmp". Folders are looked at too, not only files.
      if (name.size() > strlen(end) &&
          name.compare(name.size() - strlen(end), strlen(end), end) == 0)
        found.push_back(name);
    }
  }
  return found;
}

// A name's place in a plan's name map.
int32_t NameIndex(const PackagePlan& plan, const std::string& name) {
  // The first equal entry counts, and the comparison is exact. A name that is not in the plan
  // gives -1, so callers that build expected text or an import from the result need a name that is
  // really there.
  const auto at = std::find(plan.names.begin(), plan.names.end(), name);
  return at == plan.names.end() ? -1 : static_cast<int32_t>(at - plan.names.begin());
}

// The plan with an import of another package, by its path.
PackagePlan Importing(PackagePlan plan, const std::string& path) {
  // The new name goes to the end of the map, so the indexes already used in the plan stay right
  // and its own index is simply the new size less one. The plan is taken by value: the caller's
  // stays without the import.
  plan.names.push_back(path);
  plan.imports.push_back({NameIndex(plan, "/Script/CoreUObject"), NameIndex(plan, "Package"),
                          static_cast<int32_t>(plan.names.size()) - 1, 0});
  return plan;
}

// Layout labels such as "4.27-split" are looked up by name, and the package path is always under
// Characters. The tests give different seeds and export counts to packages they compare, so that
// one package's data cannot pass for another's.
PackagePlan Plan(const std::string& layout, const std::string& base, int exports, uint32_t seed) {
  return vantrel_test::StandardPlan(vantrel_test::LayoutNamed(layout), "Characters", base, exports,
                                    seed);
}
// Expected bytes are made by building a plan again instead of keeping the first result. The
// comparisons therefore rely on the builder giving equal bytes for equal plans.
RealPackage Built(const PackagePlan& plan) { return vantrel_test::BuildRealPackage(plan); }
// The package a rename of content under identity's identity writes.
RealPackage Renamed(const PackagePlan& identity, const PackagePlan& content) {
  // The arguments stand in the order of the command line, FIRST then SECOND: the names come from
  // the first plan and the data from the second. Swapping them gives a valid package too, but the
  // opposite expectation.
  return Built(vantrel_test::RenamedStandardPlan(identity, content));
}

const std::string kArrow = "\xE2\x86\x90";  // "←"

// UTF-8 text as UTF-16 code units.
std::u16string Utf16Of(const std::string& text) {
  // The input must be well-formed UTF-8. Lengths are taken from the lead byte and the following
  // bytes are read without a check, so a sequence cut off at the end of the text would be read
  // past.
  std::u16string units;
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For "ö", C3 B6, the lead gives 3, and 3 shifted by six with 0x36 added is 0xF6.
    unsigned code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) code = (code << 6) | (text[i + k] & 0x3F);
    // A code point above the first 65536 needs two units. 0x1F600 less 0x10000 is 0xF600; its
    // upper bits give 0x3D and its lower ten 0x200, so the pair is D83D DE00.
    if (code >= 0x10000) {
      units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(code));
    }
    i += static_cast<size_t>(length);
  }
  return units;
}

// GoogleTest makes a new fixture object for each test, so each gets its own temporary folder and
// no test sees another's files. SetUp only writes files and deletes none, so a test can call it
// again between cases to restore the start, once it has removed the folders that the last case
// changed.
class Cli : public ::testing::Test {
 protected:
  // mods/: Hero and Villain (4.27, split; Villain with a .ubulk too) and Sidekick; out/: an
  // older Hero set (.uasset, .uexp, .uptnl). Every run starts in root, with relative paths.
  void SetUp() override {
    // The old set in out/ differs from Villain's on purpose: it has a .uptnl and no .ubulk. A
    // rename of Villain onto it thus has to overwrite two files, add one and remove one.
    WriteSet("mods", "Hero", hero);
    WriteSet("mods", "Villain", villain);
    WriteSet("mods", "Sidekick", sidekick);
    Put(root + "/mods/Villain.ubulk", bulk);
    WriteSet("out", "Hero", oldHero);
    Put(root + "/out/Hero.uptnl", oldOptional);
  }
  // It writes the package's own files and leaves others in the folder alone. A .ubulk or .uptnl
  // from an earlier case therefore stays beside the new set unless the folder was removed first.
  void WriteSet(const std::string& folder, const std::string& base, const PackagePlan& plan) {
    fs::create_directories(P(root + "/" + folder));
    vantrel_test::WriteRealPackage(root + "/" + folder, base, Built(plan));
  }
  // An empty `from` means the root. The stderr file is in the root even when the run starts in a
  // subfolder, so a copy of the tree that is compared afterwards never holds it.
  ProgramRun Go(const std::vector<std::string>& arguments, const std::string& from = "") {
    return RunProgram(arguments, from.empty() ? root : from, root + "/stderr.txt");
  }
  std::string In(const std::string& relative) const { return root + "/" + relative; }
  // The set at folder/Hero.* as a rename of Villain under Hero's identity writes it.
  void ExpectNewHeroSet(const std::string& folder, const std::string& what) {
    // Only the header carries the names, so the .uasset is compared with the renamed build while
    // the .uexp and .ubulk must be Villain's bytes unchanged. Whether an old .uptnl is gone is not
    // looked at here; the callers compare the folder's names.
    EXPECT_EQ(Get(In(folder + "/Hero.uasset")), Renamed(hero, villain).uasset) << what;
    EXPECT_EQ(Get(In(folder + "/Hero.uexp")), Built(villain).uexp) << what;
    EXPECT_EQ(Get(In(folder + "/Hero.ubulk")), bulk) << what;
  }

  // Members are initialised in the order they are declared. The folder must come before root,
  // which reads its path, and on destruction it goes last.
  vantrel_test::TempFolder folder;
  const std::string root = U8(P(folder.path()));
  const PackagePlan hero = Plan("4.27-split", "Hero", 3, 1);
  const PackagePlan villain = Plan("4.27-split", "Villain", 3, 2);
  const PackagePlan sidekick = Plan("4.27-split", "Sidekick", 2, 4);
  const PackagePlan oldHero = Plan("4.27-split", "Hero", 2, 3);  // a shorter .uexp than Villain's
  // The two side files differ in length and letter, so a copy from the wrong source or into the
  // wrong file shows in the comparison.
  const Bytes bulk = Bytes(777, 'b');
  const Bytes oldOptional = Bytes(55, 'o');
};

// One rename: the set written, and one line saying what changed.
TEST_F(Cli, RenameWritesTheSetAndSaysWhatChanged) {
  const std::string villainEntry = std::to_string(NameIndex(villain, "Villain"));
  const std::string line = "\"out/Hero.uasset\" " + kArrow +
                           " \"mods/Villain.uasset\": 2 names changed, \"out/Hero.uexp\" "
                           "copied, \"out/Hero.ubulk\" copied, \"out/Hero.uptnl\" removed\n";
  const std::string summary =
      "  name 0: /Game/Characters/Villain \xE2\x86\x92 /Game/Characters/Hero\n"
      "  name " +
      villainEntry + ": Villain \xE2\x86\x92 Hero\n";
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string out;
    std::vector<std::string> outNames;  // out/ afterwards
  };
  const std::vector<std::string> newSet = {"Hero.uasset", "Hero.ubulk", "Hero.uexp"};
  const Case cases[] = {
      {"default", {"mods/Hero.uasset", "mods/Villain.uasset", "out/Hero.uasset"}, line, newSet},
      {"the verb, a folder as OUTPUT",
       {"rename", "mods/Hero.uasset", "mods/Villain.uasset", "out"},
       line,
       newSet},
      {"a folder ending in a separator",
       {"mods/Hero.uasset", "mods/Villain.uasset", "out/"},
       line,
       newSet},
      {"--no-check",
       {"--no-check", "mods/Hero.uasset", "mods/Villain.uasset", "out/Hero.uasset"},
       line,
       newSet},
      {"-q", {"-q", "mods/Hero.uasset", "mods/Villain.uasset", "out/Hero.uasset"}, "", newSet},
      {"--summary",
       {"--summary", "mods/Hero.uasset", "mods/Villain.uasset", "out/Hero.uasset"},
       line + summary,
       newSet},
      {"-v",
       {"mods/Hero.uasset", "mods/Villain.uasset", "out/Hero.uasset", "-v"},
       line + summary,
       newSet},
      {"--backup",
       {"--backup", "mods/Hero.uasset", "mods/Villain.uasset", "out/Hero.uasset"},
       line.substr(0, line.size() - 1) +
           ", old files kept as \"out/Hero.uasset.bak\", \"out/Hero.uexp.bak\", "
           "\"out/Hero.uptnl.bak\"\n",
       {"Hero.uasset", "Hero.uasset.bak", "Hero.ubulk", "Hero.uexp", "Hero.uexp.bak",
        "Hero.uptnl.bak"}},
      {"paths with dots and '..'",
       {"./mods/Hero.uasset", "mods/../mods/Villain.uasset", "./out/../out/Hero.uasset"},
       "\"./out/../out/Hero.uasset\" " + kArrow +
           " \"mods/../mods/Villain.uasset\": 2 names changed, \"./out/../out/Hero.uexp\" "
           "copied, \"./out/../out/Hero.ubulk\" copied, \"./out/../out/Hero.uptnl\" removed\n",
       newSet},
  };
  for (const Case& c : cases) {
    fs::remove_all(P(In("out")));
    SetUp();
    const auto oldOut = Tree(In("out"));
    const ProgramRun run = Go(c.arguments);
    EXPECT_EQ(run.status, 0) << c.what << "\n" << run.err;
    EXPECT_EQ(run.out, c.out) << c.what;
    EXPECT_EQ(run.err, "") << c.what;
    EXPECT_EQ(vantrel_test::FolderNames(In("out")), c.outNames) << c.what;
    ExpectNewHeroSet("out", c.what);
    if (c.outNames.size() > 3) {  // the backups hold the old set
      EXPECT_EQ(Text(Get(In("out/Hero.uasset.bak"))), oldOut.at("Hero.uasset")) << c.what;
      EXPECT_EQ(Text(Get(In("out/Hero.uexp.bak"))), oldOut.at("Hero.uexp")) << c.what;
      EXPECT_EQ(Get(In("out/Hero.uptnl.bak")), oldOptional) << c.what;
    }
    EXPECT_EQ(Leftovers(root), std::vector<std::string>()) << c.what;
    EXPECT_FALSE(Contains(run.out, "VantrelLib")) << c.what;  // no line of the library's
  }
}

// The package's identity comes from its header, whatever the file or its folders are named.
// The line's count of names changed is that of the changes -v lists (a UE5 summary's
// PackageName among them), and the line names the leftovers -v lists: their count and the first
// three texts.
TEST_F(Cli, TheLineCountsWhatVerboseLists) {
  struct Case {
    const char* layout;
    bool leftovers;  // the builder's packages of the layout keep texts naming the content
  };
  const Case cases[] = {{"4.27-split", false}, {"5.6-split", false}, {"editor-4.27", true}};
  for (const Case& c : cases) {
    const std::string folder = std::string("count-") + c.layout;
    WriteSet(folder, "Hero", Plan(c.layout, "Hero", 3, 1));
    WriteSet(folder, "Villain", Plan(c.layout, "Villain", 3, 2));
    const std::vector<std::string> arguments = {folder + "/Hero.uasset", folder + "/Villain.uasset",
                                                folder + "/out/"};
    const ProgramRun line = Go(arguments);
    std::vector<std::string> verboseArguments = arguments;
    verboseArguments.push_back("-v");
    const ProgramRun verbose = Go(verboseArguments);
    ASSERT_EQ(line.status, 0) << c.layout << "\n" << line.err;
    ASSERT_EQ(verbose.status, 0) << c.layout << "\n" << verbose.err;
    // The lines -v adds: "  name N: ...", "  summary PackageName: ...", "  kept: TEXT (...)".
    size_t changes = 0;
    std::vector<std::string> kept;
    const std::string first = verbose.out.substr(0, verbose.out.find('\n') + 1);
    for (size_t at = first.size(); at < verbose.out.size();) {
      const size_t end = verbose.out.find('\n', at);
      const std::string text = verbose.out.substr(at, end - at);
      at = end + 1;
      if (text.rfind("  kept: ", 0) == 0) {
        kept.push_back(text.substr(8, text.rfind(" (still names") - 8));
      } else {
        ++changes;
      }
    }
    EXPECT_TRUE(Contains(line.out, ": " + std::to_string(changes) + " names changed, "))
        << c.layout << "\n"
        << line.out << verbose.out;
    EXPECT_EQ(!kept.empty(), c.leftovers) << c.layout << "\n" << verbose.out;
    if (kept.empty()) {
      EXPECT_EQ(line.out, first) << c.layout;
      EXPECT_FALSE(Contains(line.out, "still name")) << c.layout;
      continue;
    }
    std::string named =
        ", " + std::to_string(kept.size()) +
        (kept.size() == 1 ? " string still names Villain: " : " strings still name Villain: ");
    for (size_t i = 0; i < kept.size() && i < 3; ++i) {
      named += (i == 0 ? "\"" : ", \"") + kept[i] + "\"";
    }
    if (kept.size() > 3) named += ", ...";
    EXPECT_EQ(line.out, first.substr(0, first.size() - 1) + "; see -v\n") << c.layout;
    EXPECT_TRUE(Contains(line.out, named + "; see -v\n")) << c.layout << "\n" << line.out;
    EXPECT_TRUE(Contains(first, named + "\n")) << c.layout << "\n" << first;
  }
}

// The package's identity comes from its header, whatever the file or its folders are named.
TEST_F(Cli, IdentitiesComeFromTheHeadersNotTheFileNames) {
  const std::string cyrillic = "\xD0\xBC\xD0\xBE\xD0\xB4\xD1\x8B";      // "моды"
  // This local name hides the fixture's plan of the same name, which is why the expectations below
  // write this->hero.
  const std::string hero = "\xD0\x93\xD0\xB5\xD1\x80\xD0\xBE\xD0\xB9";  // "Герой"
  fs::create_directories(P(In("mods.v2")));
  // Only the .uasset is copied. FIRST lends nothing but its identity, which its header holds, so
  // it works without its .uexp. SECOND gives the data, and so Villain's .uexp is copied along
  // further down.
  fs::copy_file(P(In("mods/Hero.uasset")), P(In("mods.v2/Hero.v2.uasset")));
  fs::copy_file(P(In("mods/Hero.uasset")), P(In("mods.v2/Other.uasset")));
  fs::create_directories(P(In(cyrillic)));
  fs::copy_file(P(In("mods/Hero.uasset")), P(In(cyrillic + "/" + hero + ".uasset")));
  fs::copy_file(P(In("mods/Villain.uasset")), P(In(cyrillic + "/Villain.uasset")));
  fs::copy_file(P(In("mods/Villain.uexp")), P(In(cyrillic + "/Villain.uexp")));
  struct Case {
    const char* what;
    std::string first, second, output;
    std::string package;  // the file written
  };
  // An output ending in a separator gets its file name from FIRST's object: "new1/" with
  // Hero.v2.uasset as FIRST becomes new1/Hero.uasset, not Hero.v2.uasset. An output with a name of
  // its own keeps it, and the package inside is the same, even for Level.umap.
  const Case cases[] = {
      {"a dot in the folder and in the file name", "mods.v2/Hero.v2.uasset", "mods/Villain.uasset",
       "new1/", "new1/Hero.uasset"},
      {"a file not named after its object", "mods.v2/Other.uasset", "mods/Villain.uasset",
       "new2/Hero.uasset", "new2/Hero.uasset"},
      {"an output not named after the object", "mods/Hero.uasset", "mods/Villain.uasset",
       "new3/Level.umap", "new3/Level.umap"},
      {"Cyrillic folders and file names", cyrillic + "/" + hero + ".uasset",
       cyrillic + "/Villain.uasset", cyrillic + "/out/", cyrillic + "/out/Hero.uasset"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = Go({c.first, c.second, c.output});
    EXPECT_EQ(run.status, 0) << c.what << "\n" << run.err;
    // rfind with position 0 can only match at the start, so this asks whether the output begins
    // with the text without searching the rest. The tail about companions differs between the
    // cases and is left open.
    EXPECT_EQ(run.out.rfind("\"" + c.package + "\" " + kArrow + " \"" + c.second +
                                "\": 2 names "
                                "changed",
                            0),
              0u)
        << c.what << "\n"
        << run.out;
    EXPECT_EQ(Get(In(c.package)), Renamed(this->hero, villain).uasset) << c.what;
  }

  // The same through a batch list, whose paths are UTF-8.
  PutText(In(cyrillic + "/list.txt"), cyrillic + "/" + hero + ".uasset\t" + cyrillic +
                                          "/Villain.uasset\t" + cyrillic + "/batch/Hero.uasset\n");
  const ProgramRun batch = Go({"--batch", cyrillic + "/list.txt"});
  EXPECT_EQ(batch.status, 0) << batch.out << batch.err;
  EXPECT_EQ(Get(In(cyrillic + "/batch/Hero.uasset")), Renamed(this->hero, villain).uasset);
}

// Every refusal: one line naming the file, the reason and what to do, exit 1 (2 for the command
// line), and every file as it was, without a temporary.
TEST_F(Cli, RefusalsSayWhyAndChangeNothing) {
  const RealPackage villainBuilt = Built(villain);
  // mods/Villain's .uexp in each way wrong, in folders of their own.
  WriteSet("nouexp", "Villain", villain);
  fs::remove(P(In("nouexp/Villain.uexp")));
  WriteSet("folderuexp", "Villain", villain);
  fs::remove(P(In("folderuexp/Villain.uexp")));
  fs::create_directories(P(In("folderuexp/Villain.uexp")));
  WriteSet("cutuexp", "Villain", villain);
  Put(In("cutuexp/Villain.uexp"),
      Bytes(villainBuilt.uexp.begin(), villainBuilt.uexp.begin() + villainBuilt.uexp.size() / 2));
  WriteSet("single", "Villain", Plan("4.27", "Villain", 3, 2));
  Put(In("single/Villain.uexp"), villainBuilt.uexp);
  WriteSet("ue5", "Villain", Plan("5.6-split", "Villain", 3, 2));
  WriteSet("ue5", "Hero", Plan("5.6-split", "Hero", 3, 1));
  // A UE5 summary PackageName that is none of the package's names and names no export.
  PackagePlan strayVillain = Plan("5.6-split", "Villain", 3, 2);
  strayVillain.packageName = "/Game/Characters/Henchman";
  WriteSet("stray", "Villain", strayVillain);
  const std::string strayPath =
      "the summary's PackageName, \"/Game/Characters/Henchman\", is none of its names and names "
      "no export (none is named after \"Henchman\")";
  // A damaged header: an offset one byte late.
  std::string damagedWhat;
  for (const vantrel_test::Mutation& m : vantrel_test::CorruptedOffsets(villainBuilt)) {
    if (!m.breaksHeader || m.what.find(" + 1") == std::string::npos) continue;
    Put(In("damaged/Villain.uasset"), m.uasset);
    Put(In("damaged/Villain.uexp"), m.uexp.empty() ? villainBuilt.uexp : m.uexp);
    damagedWhat = m.what;
    break;
  }
  Put(In("other/Villain.uasset"), Bytes(300, 'x'));
  WriteSet("imports", "Villain", Importing(villain, "/Game/Characters/Hero"));
  WriteSet("numbered", "M_Cube_1", Plan("4.27-split", "M_Cube_1", 2, 1));
  PutText(In("list.txt"), "mods/Hero.uasset\tmods/Villain.uasset\tout/Hero.uasset\n");
  const std::string nothing = "; nothing written";
  const std::string tooLong(300, 'x');  // longer than a file system takes a name
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int status;
    std::string err;  // the start of the program's line on stderr
  };
  const Case cases[] = {
      {"a .uexp as SECOND",
       {"mods/Hero.uasset", "mods/Villain.uexp", "out/Hero.uasset"},
       1,
       "vantrel-rename: \"mods/Villain.uexp\" is a companion file; give the package's .uasset or "
       ".umap\n"},
      {"a .uexp as FIRST",
       {"mods/Hero.uexp", "mods/Villain.uasset", "out/Hero.uasset"},
       1,
       "vantrel-rename: \"mods/Hero.uexp\" is a companion file; give the package's .uasset or "
       ".umap\n"},
      {"SECOND's .uexp missing",
       {"mods/Hero.uasset", "nouexp/Villain.uasset", "out/Hero.uasset"},
       1,
       "vantrel-rename: \"nouexp/Villain.uasset\" keeps its export data in "
       "\"nouexp/Villain.uexp\", "
       "which is missing; put the package's .uexp beside it" +
           nothing + "\n"},
      {"SECOND's .uexp a folder",
       {"mods/Hero.uasset", "folderuexp/Villain.uasset", "out/Hero.uasset"},
       1,
       "vantrel-rename: \"folderuexp/Villain.uexp\" is not a regular file (a folder); move it "
       "away or replace it with the package's own" +
           nothing + "\n"},
      {"SECOND's .uexp cut",
       {"mods/Hero.uasset", "cutuexp/Villain.uasset", "out/Hero.uasset"},
       1,
       "vantrel-rename: \"cutuexp/Villain.uexp\" is shorter than the export data "
       "\"cutuexp/Villain.uasset\" says it holds: it is cut or belongs to another package" +
           nothing + "\n"},
      {"a .uexp beside a package that holds all its export data",
       {"--allow-other-version", "mods/Hero.uasset", "single/Villain.uasset", "out/Hero.uasset"},
       1,
       "vantrel-rename: \"single/Villain.uasset\" holds all its export data, yet "
       "\"single/Villain.uexp\" stands beside it: it belongs to another package; move it away" +
           nothing + "\n"},
      {"OUTPUT of another extension",
       {"mods/Hero.uasset", "mods/Villain.uasset", "out/Hero.txt"},
       1,
       "vantrel-rename: the output \"out/Hero.txt\" must end in .uasset or .umap\n"},
      {"OUTPUT ending in .uexp",
       {"mods/Hero.uasset", "mods/Villain.uasset", "out/Hero.uexp"},
       1,
       "vantrel-rename: the output \"out/Hero.uexp\" must end in .uasset or .umap\n"},
      // The folder made for it is removed again.
      {"OUTPUT in a folder that cannot be made, beneath one that can",
       {"mods/Hero.uasset", "mods/Villain.uasset", "new/" + tooLong + "/Hero.uasset"},
       1,
       "vantrel-rename: cannot create the folder of \"new/" + tooLong + "/Hero.uasset\": "},
      {"another engine layout",
       {"mods/Hero.uasset", "ue5/Villain.uasset", "out/Hero.uasset"},
       1,
       "vantrel-rename: \"mods/Hero.uasset\" is a cooked 4.16-4.27 package, \"ue5/Villain.uasset\" "
       "a cooked "},
      {"a damaged SECOND",
       {"mods/Hero.uasset", "damaged/Villain.uasset", "out/Hero.uasset"},
       1,
       "vantrel-rename: \"damaged/Villain.uasset\" is damaged: its header does not read whole ("},
      {"SECOND's summary path none of its names",
       {"ue5/Hero.uasset", "stray/Villain.uasset", "out/Hero.uasset"},
       1,
       "vantrel-rename: \"stray/Villain.uasset\" is damaged: " + strayPath + nothing + "\n"},
      {"FIRST's summary path none of its names",
       {"stray/Villain.uasset", "ue5/Hero.uasset", "out/Villain.uasset"},
       1,
       "vantrel-rename: \"stray/Villain.uasset\" is damaged: " + strayPath + nothing + "\n"},
      {"a plan with a summary path none of its names",
       {"--dry-run", "ue5/Hero.uasset", "stray/Villain.uasset", "out/Hero.uasset"},
       1,
       "vantrel-rename: \"stray/Villain.uasset\" is damaged: " + strayPath + nothing + "\n"},
      {"SECOND not a package",
       {"mods/Hero.uasset", "other/Villain.uasset", "out/Hero.uasset"},
       1,
       "vantrel-rename: \"other/Villain.uasset\" is not a package of a layout this program knows"},
      {"SECOND imports FIRST",
       {"mods/Hero.uasset", "imports/Villain.uasset", "out/Hero.uasset"},
       1,
       "vantrel-rename: \"imports/Villain.uasset\" refers to \"/Game/Characters/Hero\", the "
       "package it would become; rename the other way"},
      {"FIRST's object name ends in a number",
       {"numbered/M_Cube_1.uasset", "mods/Villain.uasset", "out/Hero.uasset"},
       1,
       "vantrel-rename: \"numbered/M_Cube_1.uasset\": its object name \"M_Cube_1\" ends in _ and "
       "a number"},
      {"a missing FIRST",
       {"mods/Missing.uasset", "mods/Villain.uasset", "out/Hero.uasset"},
       1,
       "vantrel-rename: cannot read \"mods/Missing.uasset\": "},
      {"a folder as SECOND",
       {"mods/Hero.uasset", "out", "out/Hero.uasset"},
       1,
       "vantrel-rename: cannot read \"out\": "},
      {"unknown option",
       {"--sumary", "mods/Hero.uasset", "mods/Villain.uasset", "out/Hero.uasset"},
       2,
       "vantrel-rename: unknown option --sumary (did you mean --summary?)\n"},
      {"too few paths",
       {"mods/Hero.uasset", "mods/Villain.uasset"},
       2,
       "vantrel-rename: rename takes three paths, FIRST SECOND OUTPUT; got 2\n"},
      {"an option of another verb",
       {"check", "--backup", "mods/Hero.uasset"},
       2,
       "vantrel-rename: --backup is not an option of check\n"},
      {"-q with -v",
       {"-q", "-v", "mods/Hero.uasset", "mods/Villain.uasset", "out/Hero.uasset"},
       2,
       "vantrel-rename: -q and -v exclude each other\n"},
      {"check without packages",
       {"check"},
       2,
       "vantrel-rename: check takes one or more packages; got none\n"},
      {"check of a missing package",
       {"check", "mods/Missing.uasset"},
       2,
       "vantrel-rename: cannot read mods/Missing.uasset: "},
      {"check --as without SECOND",
       {"check", "--as", "mods/Hero.uasset"},
       2,
       "vantrel-rename: check --as FIRST takes one more package, SECOND; got 0\n"},
      {"batch without a list", {"--batch"}, 2, "vantrel-rename: batch takes one list file; got 0"},
      {"batch with a bad -j",
       {"--batch", "list.txt", "-j", "many"},
       2,
       "vantrel-rename: -j needs a number of threads from 1 to 9999, not \"many\"\n"},
      {"a missing list",
       {"--batch", "nolist.txt"},
       2,
       "vantrel-rename: cannot read the list nolist.txt: "},
      {"a folder as the list",
       {"--batch", "mods"},
       2,
       "vantrel-rename: cannot read the list mods: it is a folder\n"},
  };
  ASSERT_FALSE(damagedWhat.empty());
  for (const Case& c : cases) {
    const auto before = Tree(root);
    const auto foldersBefore = Folders(root);
    const ProgramRun run = Go(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.out << run.err;
    EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << c.what << "\n" << run.err;
    if (c.arguments[0] != "check") {
      EXPECT_EQ(run.out, "") << c.what;
    }
    EXPECT_TRUE(Tree(root) == before) << c.what;
    EXPECT_EQ(Folders(root), foldersBefore) << c.what;
    EXPECT_EQ(Leftovers(root), std::vector<std::string>()) << c.what;
  }
}

// What a refusal refuses may be allowed: the other layout with --allow-other-version, the
// companions with --no-companions (then the output's check says it is not sound without them).
TEST_F(Cli, RefusalsThatAnOptionAllows) {
  WriteSet("ue5", "Villain", Plan("5.6-split", "Villain", 3, 2));
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int status;
    std::string err;               // part of stderr ("": none)
    std::vector<std::string> out;  // the names in out/ afterwards
  };
  const Case cases[] = {
      {"another engine layout, allowed",
       {"--allow-other-version", "mods/Hero.uasset", "ue5/Villain.uasset", "out/Hero.uasset"},
       0,
       "",
       {"Hero.uasset", "Hero.uexp"}},
      {"no companions: the old .uexp does not fit the new header",
       {"--no-companions", "mods/Hero.uasset", "mods/Villain.uasset", "out/Hero.uasset"},
       1,
       "vantrel-rename: \"out/Hero.uexp\" is shorter than the export data the new "
       "\"out/Hero.uasset\" says it holds: it does not fit the new \"out/Hero.uasset\"; put "
       "the .uexp of the package's content beside it, or leave out --no-companions; nothing "
       "written\n",
       {"Hero.uasset", "Hero.uexp", "Hero.uptnl"}},
      {"no companions, no check: refused all the same",
       {"--no-companions", "--no-check", "mods/Hero.uasset", "mods/Villain.uasset",
        "out/Hero.uasset"},
       1,
       "vantrel-rename: \"out/Hero.uexp\" is shorter than the export data",
       {"Hero.uasset", "Hero.uexp", "Hero.uptnl"}},
  };
  for (const Case& c : cases) {
    fs::remove_all(P(In("out")));
    SetUp();
    const ProgramRun run = Go(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.out << run.err;
    EXPECT_TRUE(c.err.empty() ? run.err.empty() : Contains(run.err, c.err)) << c.what << "\n"
                                                                            << run.err;
    EXPECT_EQ(vantrel_test::FolderNames(In("out")), c.out) << c.what;
    EXPECT_EQ(Leftovers(root), std::vector<std::string>()) << c.what;
  }
}

// --dry-run checks and plans everything and writes nothing; it exits as the rename would.
TEST_F(Cli, DryRunWritesNothingAndExitsAsIfWritten) {
  PutText(In("good.txt"),
          "mods/Hero.uasset\tmods/Villain.uasset\tout/Hero.uasset\n"
          "mods/Hero.uasset\tmods/Villain.uasset\tnew/Hero.uasset\n"
          "mods/Sidekick.uasset\tnew/Hero.uasset\tnew/Sidekick.uasset\n");
  PutText(In("bad.txt"),
          "mods/Hero.uasset\tmods/Villain.uexp\tout/Hero.uasset\n"
          "mods/Hero.uasset\tmods/Villain.uasset\tnew/Hero.uasset\n");
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int status;
    std::string out;
  };
  const Case cases[] = {
      {"a rename",
       {"--dry-run", "mods/Hero.uasset", "mods/Villain.uasset", "out/Hero.uasset"},
       0,
       "would write \"out/Hero.uasset\" " + kArrow +
           " \"mods/Villain.uasset\": 2 names changed, \"out/Hero.uexp\" copied, "
           "\"out/Hero.ubulk\" copied, \"out/Hero.uptnl\" removed\n"},
      {"a refused rename",
       {"--dry-run", "mods/Hero.uasset", "mods/Villain.uexp", "out/Hero.uasset"},
       1,
       ""},
      {"a batch",
       {"--dry-run", "--batch", "good.txt", "-j", "2"},
       0,
       "line 1: would write \"out/Hero.uasset\" " + kArrow +
           " \"mods/Villain.uasset\": 2 names changed, \"out/Hero.uexp\" copied, "
           "\"out/Hero.ubulk\" copied, \"out/Hero.uptnl\" removed\n"
           "line 2: would write \"new/Hero.uasset\" " +
           kArrow +
           " \"mods/Villain.uasset\": 2 names changed, \"new/Hero.uexp\" copied, "
           "\"new/Hero.ubulk\" copied\n"
           "line 3: would write \"new/Sidekick.uasset\" " +
           kArrow +
           " \"new/Hero.uasset\": not planned, it reads what an earlier line would write\n"
           "3 planned, 0 failed\n"},
      {"a batch with a refused line",
       {"batch", "bad.txt", "--dry-run"},
       1,
       "line 2: would write \"new/Hero.uasset\" " + kArrow +
           " \"mods/Villain.uasset\": 2 names changed, \"new/Hero.uexp\" copied, "
           "\"new/Hero.ubulk\" copied\n1 planned, 1 failed\n"},
  };
  for (const Case& c : cases) {
    const auto before = Tree(root);
    const auto foldersBefore = Folders(root);
    const ProgramRun run = Go(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.err;
    EXPECT_EQ(run.out, c.out) << c.what;
    EXPECT_TRUE(Tree(root) == before) << c.what;
    EXPECT_FALSE(Exists(In("new"))) << c.what;
  }
}

// --json: one object per rename on stdout, in list order, for programs.
TEST_F(Cli, JsonOneObjectPerRename) {
  const std::string villainEntry = std::to_string(NameIndex(villain, "Villain"));
  const std::string written =
      "\"status\":\"ok\",\"dryRun\":false,\"written\":[\"out/Hero.uasset\",\"out/Hero.uexp\","
      "\"out/Hero.ubulk\"],\"copied\":[\"out/Hero.uexp\",\"out/Hero.ubulk\"],\"removed\":[\"out/"
      "Hero.uptnl\"],\"backups\":[],\"changes\":[{\"entry\":0,\"before\":\"/Game/Characters/"
      "Villain\",\"after\":\"/"
      "Game/Characters/Hero\"},{\"entry\":" +
      villainEntry + ",\"before\":\"Villain\",\"after\":\"Hero\"}],\"leftovers\":[]";
  const std::string backups =
      "\"backups\":[\"out/Hero.uasset.bak\",\"out/Hero.uexp.bak\",\"out/Hero.uptnl.bak\"]";
  const std::string refused =
      "\"first\":\"mods/Hero.uasset\",\"second\":\"mods/Villain.uexp\",\"output\":\"x/"
      "Hero.uasset\","
      "\"status\":\"not-a-package\",\"reason\":\"\\\"mods/Villain.uexp\\\" is a companion file; "
      "give the package's .uasset or .umap\",\"path\":\"mods/Villain.uexp\",\"warnings\":[]}\n";
  PutText(In("list.txt"),
          "# a comment\n"
          "mods/Hero.uasset\tmods/Villain.uexp\tx/Hero.uasset\n"
          "mods/Hero.uasset\tmods/Villain.uasset\tout/Hero.uasset\n");
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int status;
    std::string out;
  };
  const Case cases[] = {
      {"a rename",
       {"--json", "mods/Hero.uasset", "mods/Villain.uasset", "out/Hero.uasset"},
       0,
       "{\"first\":\"mods/Hero.uasset\",\"second\":\"mods/Villain.uasset\",\"output\":\"out/"
       "Hero.uasset\"," +
           written + ",\"check\":\"consistent\",\"warnings\":[]}\n"},
      {"a dry run",
       {"--json", "--dry-run", "mods/Hero.uasset", "mods/Villain.uasset", "out"},
       0,
       "{\"first\":\"mods/Hero.uasset\",\"second\":\"mods/Villain.uasset\",\"output\":\"out/"
       "Hero.uasset\"," +
           Replaced(written, "\"dryRun\":false", "\"dryRun\":true") + ",\"warnings\":[]}\n"},
      // The backups a dry run plans are those the rename makes.
      {"--backup",
       {"--json", "--backup", "mods/Hero.uasset", "mods/Villain.uasset", "out/Hero.uasset"},
       0,
       "{\"first\":\"mods/Hero.uasset\",\"second\":\"mods/Villain.uasset\",\"output\":\"out/"
       "Hero.uasset\"," +
           Replaced(written, "\"backups\":[]", backups) +
           ",\"check\":\"consistent\",\"warnings\":[]}\n"},
      {"--backup, a dry run",
       {"--json", "--backup", "--dry-run", "mods/Hero.uasset", "mods/Villain.uasset",
        "out/Hero.uasset"},
       0,
       "{\"first\":\"mods/Hero.uasset\",\"second\":\"mods/Villain.uasset\",\"output\":\"out/"
       "Hero.uasset\"," +
           Replaced(Replaced(written, "\"backups\":[]", backups), "\"dryRun\":false",
                    "\"dryRun\":true") +
           ",\"warnings\":[]}\n"},
      {"a refusal",
       {"--json", "mods/Hero.uasset", "mods/Villain.uexp", "x/Hero.uasset"},
       1,
       "{" + refused},
      {"a batch: no count at the end",
       {"--json", "--batch", "list.txt"},
       1,
       "{\"line\":2," + refused +
           "{\"line\":3,\"first\":\"mods/Hero.uasset\",\"second\":\"mods/Villain.uasset\","
           "\"output\":\"out/Hero.uasset\"," +
           written + ",\"check\":\"consistent\",\"warnings\":[]}\n"},
  };
  for (const Case& c : cases) {
    fs::remove_all(P(In("out")));
    SetUp();
    const ProgramRun run = Go(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.err;
    EXPECT_EQ(run.out, c.out) << c.what;
  }
}

// A stdout that nobody reads any more (`| head -1`) is a failure: the program exits with 1, and
// a batch starts no new line.
TEST_F(Cli, AClosedStdoutFailsTheRun) {
  // Twenty lines with an output folder each, so that the existence of a file tells which lines
  // ran.
  std::string list;
  for (int i = 0; i < 20; ++i) {
    list += "mods/Hero.uasset\tmods/Villain.uasset\tmany/" + std::to_string(i) + "/Hero.uasset\n";
  }
  PutText(In("list.txt"), list);
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
  };
  // The batch runs with one thread, which makes its lines follow one another. The failed report of
  // the first then comes before the last could begin, which the check after the loop depends on.
  const Case cases[] = {
      {"a rename", {"mods/Hero.uasset", "mods/Villain.uasset", "out/Hero.uasset"}},
      {"a rename, JSON", {"--json", "mods/Hero.uasset", "mods/Villain.uasset", "out/Hero.uasset"}},
      {"a batch", {"--batch", "list.txt", "-j", "1"}},
      {"check", {"check", "mods/Hero.uasset"}},
  };
  for (const Case& c : cases) {
    std::string err;
    const int status = RunWithClosedStdout(c.arguments, root, root + "/stderr.txt", &err);
    EXPECT_NE(status, 0) << c.what << "\n" << err;
    EXPECT_EQ(Leftovers(root), std::vector<std::string>()) << c.what;
  }
  // The batch's first report failed: the lines after it did not start.
  EXPECT_FALSE(Exists(In("many/19/Hero.uasset")));
}

// A name's place in a plan whose first entry is another package's path: the first string that
// holds the file name is not the package's own.
PackagePlan HatBehindChatBox() {
  auto hat = vantrel_test::StandardPlan(vantrel_test::LayoutNamed("4.27"), "Gear", "Hat", 3, 1);
  // Putting a name in front moves all the others by one, so every index stored in the plan has to
  // follow: the package's own path goes from entry 0 to 1. An index left behind would name the
  // wrong entry. This covers the imports, the exports and the soft references.
  hat.names.insert(hat.names.begin(), "/Game/Chat/ChatBox");
  for (auto& i : hat.imports) {
    // Looping over the addresses of the three fields lets one increment change the import itself;
    // a loop over their values would change copies.
    for (int32_t* name : {&i.classPackage, &i.className, &i.objectName}) ++*name;
  }
  for (auto& x : hat.exports) ++x.objectName;
  for (int32_t& reference : hat.softPackageReferences) ++reference;
  return hat;
}

// Packages in the engine's layouts: check passes on them, a rename carries the companions and
// writes the package the builder writes under the new names, and its output checks as sound.
TEST_F(Cli, RealLayoutsCheckAndRename) {
  for (const char* label : {"4.14-multi", "4.27", "4.27-split", "5.6-split", "editor-4.27",
                            "4.27-bulk", "5.3-bulk", "5.6-split-bulk"}) {
    const vantrel_test::Layout& layout = vantrel_test::LayoutNamed(label);
    const std::string in = In(std::string("layouts/") + label), to = In(std::string("to/") + label);
    fs::create_directories(P(in));
    const auto heroPlan = vantrel_test::StandardPlan(layout, "Characters", "Hero", 3, 1);
    const auto villainPlan = vantrel_test::StandardPlan(layout, "Characters", "Villain", 3, 2);
    const auto villainBuilt = Built(villainPlan);
    vantrel_test::WriteRealPackage(in, "Hero", Built(heroPlan));
    vantrel_test::WriteRealPackage(in, "Villain", villainBuilt);

    const ProgramRun check = Go({"check", in + "/Hero.uasset", in + "/Villain.uasset"});
    EXPECT_EQ(check.status, 0) << label << "\n" << check.out;
    EXPECT_TRUE(Contains(check.out, layout.split ? "  files:      split: Hero.uasset + Hero.uexp"
                                                 : "  files:      single file: Hero.uasset"))
        << label;

    const ProgramRun run = Go({in + "/Hero.uasset", in + "/Villain.uasset", to + "/"});
    EXPECT_EQ(run.status, 0) << label << "\n" << run.out << run.err;
    EXPECT_EQ(Get(to + "/Hero.uasset"), Renamed(heroPlan, villainPlan).uasset) << label;
    EXPECT_EQ(Exists(to + "/Hero.uexp"), layout.split) << label;
    if (layout.split) {
      EXPECT_EQ(Get(to + "/Hero.uexp"), villainBuilt.uexp) << label;
    }
    const ProgramRun again = Go({"check", to + "/Hero.uasset"});
    EXPECT_EQ(again.status, 0) << label << "\n" << again.out;
  }
}

// The rename is by identity: a package whose first string holding its file name is another's
// is renamed by its own path and object name.
TEST_F(Cli, RenameTakesTheIdentityNotTheFirstStringFound) {
  const auto hat = HatBehindChatBox();
  const auto cap =
      vantrel_test::StandardPlan(vantrel_test::LayoutNamed("4.27"), "Gear", "Cap", 3, 2);
  vantrel_test::WriteRealPackage(In("mods"), "Hat", Built(hat));
  vantrel_test::WriteRealPackage(In("mods"), "Cap", Built(cap));
  const ProgramRun run = Go({"mods/Hat.uasset", "mods/Cap.uasset", "out/Hat.uasset"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(Get(In("out/Hat.uasset")), Renamed(hat, cap).uasset);
  const ProgramRun check = Go({"check", "-v", "out/Hat.uasset"});
  EXPECT_TRUE(Contains(check.out, "  identity:   /Game/Gear/Hat (name entry ")) << check.out;
  EXPECT_TRUE(Contains(check.out, "  verdict:    consistent\n")) << check.out;
}

// The verdict is the soundness of the file alone: a sound package is consistent whatever its
// names hold, and its identity is reported beside the verdict.
TEST_F(Cli, ASoundPackageIsConsistentWhateverItsNamesHold) {
  const vantrel_test::Layout& ue4 = vantrel_test::LayoutNamed("4.27");
  const vantrel_test::Layout& ue5 = vantrel_test::LayoutNamed("5.1");
  const auto hat = HatBehindChatBox();
  struct Case {
    const char* what;
    PackagePlan plan;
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
    fs::create_directories(P(In("sound")));
    vantrel_test::WriteRealPackage(In("sound"), c.file, Built(c.plan));
    const ProgramRun run = Go({"check", "--verbose", "sound/" + c.file + ".uasset"});
    EXPECT_EQ(run.status, 0) << c.what << "\n" << run.out;
    EXPECT_TRUE(Contains(run.out, "  verdict:    consistent\n")) << c.what << "\n" << run.out;
    EXPECT_TRUE(Contains(run.out, c.lines)) << c.what << "\n" << run.out;
    EXPECT_TRUE(Contains(run.out, "  search:     ")) << c.what << "\n" << run.out;
    EXPECT_TRUE(Contains(run.out, c.search)) << c.what << "\n" << run.out;
  }

  // The same for programs: the identity beside the verdict, one line per package.
  const ProgramRun json = Go({"check", "--json", "sound/Hat.uasset", "sound/M_Cube_1.uasset"});
  EXPECT_EQ(json.status, 0) << json.out;
  const size_t newline = json.out.find('\n');
  ASSERT_NE(newline, std::string::npos);
  const std::string first = json.out.substr(0, newline), second = json.out.substr(newline + 1);
  EXPECT_EQ(first.rfind("{\"path\":\"sound/Hat.uasset\",\"verdict\":\"consistent\"", 0), 0u)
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

// check --as: the plan of the library's rename of SECOND under FIRST's identity into SECOND's
// own path (as rename --dry-run makes it), or why it is refused, with nothing written; the exit
// status is the two packages' soundness only.
TEST_F(Cli, CheckAsPlansTheRenameWithoutWriting) {
  const vantrel_test::Layout& ue4 = vantrel_test::LayoutNamed("4.27");
  const vantrel_test::Layout& ue5 = vantrel_test::LayoutNamed("5.1");
  const auto hero4 = vantrel_test::StandardPlan(ue4, "Chars", "Hero", 3, 1);
  const auto villain4 = vantrel_test::StandardPlan(ue4, "Chars", "Villain", 3, 2);
  const auto hero5 = vantrel_test::StandardPlan(ue5, "Chars", "Hero", 3, 1);
  const auto villain5 = vantrel_test::StandardPlan(ue5, "Chars", "Villain", 3, 2);
  const auto cube = vantrel_test::StandardPlan(ue4, "Props", "M_Cube_1", 2, 1);
  const auto Uasset = [](const PackagePlan& plan) { return Built(plan).uasset; };
  const std::string entry4 = std::to_string(NameIndex(villain4, "Villain"));
  const std::string entry5 = std::to_string(NameIndex(villain5, "Villain"));
  struct Case {
    const char* what;
    std::string firstName;
    vantrel_test::Bytes first, second;  // FIRST (firstName.uasset) and SECOND (Villain.uasset)
    int status;
    std::string text;  // part of the plan's lines ("<first>" and "<second>" stand for the paths)
    std::string json;  // part of the plan's JSON
  };
  const Case cases[] = {
      {"4.27", "Hero", Uasset(hero4), Uasset(villain4), 0,
       "  changes:    name entry 0: \"/Game/Chars/Villain\" -> \"/Game/Chars/Hero\"\n"
       "              name entry " +
           entry4 +
           ": \"Villain\" -> \"Hero\"\n"
           "  leftovers:  none\n"
           "  size:       " +
           std::to_string(Uasset(villain4).size()) + " -> " +
           std::to_string(Uasset(villain4).size() - 6) +
           " bytes\n"
           "  plan:       can be written\n",
       "\"refusal\":null,\"changes\":[{\"entry\":0,\"before\":\"/Game/Chars/Villain\",\"after\":"
       "\"/Game/Chars/Hero\"},{\"entry\":" +
           entry4 +
           ",\"before\":\"Villain\",\"after\":\"Hero\"}],"
           "\"leftovers\":[]"},
      {"5.1: the summary's PackageName too", "Hero", Uasset(hero5), Uasset(villain5), 0,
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
      {"SECOND imports FIRST", "Hero", Uasset(hero4),
       Uasset(Importing(villain4, "/Game/Chars/Hero")), 0,
       "  plan:       refused: \"<second>\" refers to \"/Game/Chars/Hero\", the package it would "
       "become; rename the other way, or rename the package it refers to as well\n",
       "\"refusal\":{\"kind\":\"refersToFirst\",\"status\":\"refused\",\"package\":\"second\","
       "\"path\":\"case/Villain.uasset\",\"what\":"},
      {"FIRST has no identity a rename can take", "M_Cube_1", Uasset(cube), Uasset(villain4), 0,
       "  plan:       refused: \"<first>\": its object name \"M_Cube_1\" ends in _ and a number",
       "\"refusal\":{\"kind\":\"numberedName\",\"status\":\"refused\",\"package\":\"first\""},
      {"FIRST is not a package", "Hero", vantrel_test::Bytes(300, 'x'), Uasset(villain4), 1,
       "  plan:       refused: \"<first>\" is not a package of a layout",
       "\"refusal\":{\"kind\":\"not-a-package\",\"status\":\"not-a-package\",\"package\":"
       "\"first\""},
  };
  for (const Case& c : cases) {
    fs::remove_all(P(In("case")));
    const std::string first = "case/" + c.firstName + ".uasset", second = "case/Villain.uasset";
    Put(In(first), c.first);
    Put(In(second), c.second);
    const std::string text = Replaced(Replaced(c.text, "<first>", first), "<second>", second);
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
    EXPECT_TRUE(Contains(run.out, "\n" + second + "\n  package:")) << c.what << "\n" << run.out;

    const ProgramRun json = Go({"check", "--json", "--as", first, second});
    EXPECT_EQ(json.status, c.status) << c.what << "\n" << json.out << json.err;
    EXPECT_EQ(json.out.rfind("{\"first\":{\"path\":", 0), 0u) << c.what << "\n" << json.out;
    EXPECT_TRUE(Contains(json.out, ",\"plan\":{")) << c.what << "\n" << json.out;
    EXPECT_TRUE(Contains(json.out, c.json)) << c.what << "\n" << json.out;
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 1) << c.what << "\n" << json.out;
    EXPECT_TRUE(Tree(root) == before) << c.what;
  }
}

// What check finds wrong in a split package, and where.
// A set a dead writer left cut short (its new .uasset still a temporary, named by a whole
// record): check reports it as the set's problem and changes nothing; finish --dry-run says it
// would finish it and changes nothing; finish completes it; finish again has nothing to do.
TEST_F(Cli, FinishCompletesWhatCheckReports) {
  const std::string temporary = "Hero.uasset.4000000-1-0.vtmp";
  Put(In("out/" + temporary), Renamed(hero, villain).uasset);
  std::string record;
  // Plain names of the folder, as a record holds them (NativeFromUtf8 would make them paths).
  const std::string target = "Hero.uasset";
  const vantrel::NativePath from(temporary.begin(), temporary.end()),
      to(target.begin(), target.end());
  ASSERT_TRUE(vantrel::FormatRecord({{from, to}}, &record));
  Put(In("out/Hero.vset"), Bytes(record.begin(), record.end()));
  const std::vector<std::string> left = vantrel_test::FolderNames(In("out"));

  const ProgramRun check = Go({"check", "--json", "out/Hero.uasset"});
  EXPECT_EQ(check.status, 1) << check.err;
  EXPECT_NE(check.out.find("\"problem\":{\"kind\":\"set\",\"status\":\"unfinished-set\""),
            std::string::npos)
      << check.out;
  EXPECT_EQ(vantrel_test::FolderNames(In("out")), left);

  const ProgramRun planned = Go({"finish", "--dry-run", "out"});
  EXPECT_EQ(planned.status, 0) << planned.err;
  EXPECT_EQ(NoCarriageReturns(planned.out), "\"out/Hero\": would be finished\n");
  EXPECT_EQ(vantrel_test::FolderNames(In("out")), left);

  const ProgramRun finished = Go({"finish", "out/Hero.uasset"});
  EXPECT_EQ(finished.status, 0) << finished.err;
  EXPECT_EQ(NoCarriageReturns(finished.out), "\"out/Hero\": finished\n");
  EXPECT_EQ(vantrel_test::FolderNames(In("out")),
            (std::vector<std::string>{"Hero.uasset", "Hero.uexp", "Hero.uptnl"}));
  EXPECT_EQ(Get(In("out/Hero.uasset")), Renamed(hero, villain).uasset);

  const ProgramRun again = Go({"finish", "--json", "out/Hero.uasset"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(NoCarriageReturns(again.out),
            "{\"path\":\"out/Hero.uasset\",\"status\":\"ok\",\"finished\":[],\"dropped\":[]}\n");
}

// check speaks to a modder: what the package is, its engine, its files, and whether a rename
// can take its identity (FIRST) and its content (SECOND); the library's details only with -v.
TEST_F(Cli, CheckSaysWhatThePackageIsAndWhatARenameCanTake) {
  struct Case {
    const char* what;
    const char* layout;
    const char* base;
    const char* extension;
    bool dropUexp;                   // the .uexp removed
    std::vector<std::string> lines;  // each a line of the default text
  };
  const Case cases[] = {
      {"a split asset",
       "4.27-split",
       "Hero",
       ".uasset",
       false,
       {"  package:    /Game/Characters/Hero, an asset (object Hero)",
        "  engine:     Unreal Engine 4.16-4.27, cooked",
        "  files:      split: Hero.uasset + Hero.uexp",
        "  as FIRST:   yes: its identity, /Game/Characters/Hero, can be given to another "
        "package's content",
        "  as SECOND:  yes: its content can be written as another package"}},
      {"a map in one file",
       "4.27",
       "Arena",
       ".umap",
       false,
       {"  package:    /Game/Characters/Arena, a map (object Arena)",
        "  files:      single file: Arena.umap", "  as SECOND:  yes: "}},
      {"UE5",
       "5.6-split",
       "Hero",
       ".uasset",
       false,
       {"  engine:     Unreal Engine 5.6", "  as FIRST:   yes: "}},
      {"an editor package",
       "editor-4.27",
       "Hero",
       ".uasset",
       false,
       {"  engine:     Unreal Engine 4.27, editor (not cooked)"}},
      // Its identity is still there to take; its content is not whole.
      {"a split package without its .uexp",
       "4.27-split",
       "Hero",
       ".uasset",
       true,
       {"  files:      split: Hero.uasset + Hero.uexp (missing)",
        "  as FIRST:   yes: ", "  as SECOND:  no: "}},
      {"an object name ending in a number",
       "4.27",
       "M_Cube_1",
       ".uasset",
       false,
       {"  as FIRST:   no: its object name, \"M_Cube_1\", ends in '_' and a number",
        "  as SECOND:  no: its object name"}},
  };
  for (const Case& c : cases) {
    const std::string folder = In("modder");
    fs::remove_all(P(folder));
    fs::create_directories(P(folder));
    const PackagePlan plan =
        vantrel_test::StandardPlan(vantrel_test::LayoutNamed(c.layout), "Characters", c.base, 2, 1);
    const std::string uasset = vantrel_test::WriteRealPackage(folder, c.base, Built(plan));
    const std::string file = std::string("modder/") + c.base + c.extension;
    if (std::string(c.extension) != ".uasset") fs::rename(P(uasset), P(In(file)));
    if (c.dropUexp) fs::remove(P(folder + "/" + c.base + ".uexp"));
    const ProgramRun run = Go({"check", file});
    for (const std::string& line : c.lines) {
      EXPECT_TRUE(Contains(run.out, "\n" + line)) << c.what << ": " << line << "\n" << run.out;
    }
    for (const char* detail : {"  layout:", "  search:", "LegacyFileVersion", "own names:"}) {
      EXPECT_FALSE(Contains(run.out, detail)) << c.what << "\n" << run.out;
    }
    const ProgramRun verbose = Go({"check", "-v", file});
    EXPECT_EQ(verbose.status, run.status) << c.what;
    EXPECT_TRUE(Contains(verbose.out, "  layout:     LegacyFileVersion ")) << verbose.out;
    EXPECT_TRUE(Contains(verbose.out, "  search:     ")) << verbose.out;
    for (const std::string& line : c.lines) EXPECT_TRUE(Contains(verbose.out, line)) << c.what;
  }
}

TEST_F(Cli, CheckFindsTheFirstProblem) {
  const auto hero4 = Built(Plan("4.27-split", "Hero", 4, 1));
  const auto villain4 = Built(Plan("4.27-split", "Villain", 3, 2));
  // UE5 without bulk data: a .uexp longer than the export data is another package's too.
  const auto hero5 = Built(Plan("5.6-split", "Hero", 3, 1));
  const auto villain5 = Built(Plan("5.6-split", "Villain", 4, 2));
  const auto single = Built(Plan("4.27", "Hero", 3, 1));
  const Bytes cut(hero4.uasset.begin(), hero4.uasset.begin() + 100);
  PackagePlan strayPlan = Plan("5.6-split", "Hero", 3, 1);
  strayPlan.packageName = "/Game/Characters/Henchman";
  const auto stray = Built(strayPlan);
  struct Case {
    const char* what;
    Bytes uasset, uexp;  // no .uexp when empty
    int status;
    std::string problem;
  };
  const Case cases[] = {
      {"consistent", hero4.uasset, hero4.uexp, 0, ""},
      {"missing .uexp", hero4.uasset, Bytes(), 1, "NOT consistent: the .uexp is missing"},
      {"another package's shorter .uexp", hero4.uasset, villain4.uexp, 1,
       "NOT consistent: the export data ends at byte " + std::to_string(hero4.uexp.size() - 4) +
           " of the .uexp, which holds " + std::to_string(villain4.uexp.size() - 4) +
           " bytes before its tag"},
      {"another package's longer .uexp (UE5)", hero5.uasset, villain5.uexp, 1,
       "NOT consistent: the export data ends at byte "},
      {"consistent (UE5)", hero5.uasset, hero5.uexp, 0, ""},
      {"cut short", cut, hero4.uexp, 1, "NOT consistent: "},
      {"a .uexp beside a single file", single.uasset, hero4.uexp, 1,
       "NOT consistent: a .uexp lies beside a package whose header (TotalHeaderSize"},
      {"not a package", Bytes(300, 'x'), Bytes(), 1,
       "NOT consistent: not a package file: it does not start with the package tag"},
      {"a summary path that is none of its names (UE5)", stray.uasset, stray.uexp, 1,
       "NOT consistent: the summary's PackageName, \"/Game/Characters/Henchman\", is none of its "
       "names and names no export (none is named after \"Henchman\")"},
  };
  for (const Case& c : cases) {
    fs::remove_all(P(In("case")));
    Put(In("case/Hero.uasset"), c.uasset);
    if (!c.uexp.empty()) Put(In("case/Hero.uexp"), c.uexp);
    const ProgramRun run = Go({"check", "case/Hero.uasset"});
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.out;
    EXPECT_TRUE(
        Contains(run.out, "  verdict:    " + (c.problem.empty() ? "consistent" : c.problem)))
        << c.what << "\n"
        << run.out;
  }
}

TEST_F(Cli, HelpAndVersion) {
  struct Case {
    std::vector<std::string> arguments;
    std::string first;
  };
  const Case cases[] = {
      {{"--help"}, "Usage: vantrel-rename [rename] [OPTIONS] FIRST SECOND OUTPUT\n"},
      {{"help"}, "Usage: vantrel-rename [rename] [OPTIONS] FIRST SECOND OUTPUT\n"},
      {{"-h"}, "Usage: vantrel-rename [rename] [OPTIONS] FIRST SECOND OUTPUT\n"},
      {{"rename", "--help"}, "Usage: vantrel-rename [rename] [OPTIONS] FIRST SECOND OUTPUT\n\n"},
      {{"check", "--help"}, "Usage: vantrel-rename check [--json] [-v] PACKAGE...\n"},
      {{"batch", "--help"}, "Usage: vantrel-rename --batch LIST"},
      {{"help", "batch"}, "Usage: vantrel-rename --batch LIST"},
      {{"--version"}, "vantrel-rename " VANTREL_VERSION_STRING "\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = Go(c.arguments);
    EXPECT_EQ(run.status, 0) << c.arguments[0];
    EXPECT_EQ(run.out.rfind(c.first, 0), 0u) << run.out;
  }
}

// ---------------------------------------------------------------------------------------------
// Batches: a snapshot of the inputs, then chains; each line all or nothing.

class CliBatch : public Cli {
 protected:
  // The list is written into the folder the run starts from and passed by its bare name, so its
  // relative paths are meant from there. It stays afterwards: a test that compares trees removes
  // it, and ProgressOnATerminalOnly uses it again.
  ProgramRun Batch(const std::string& list, const std::vector<std::string>& options = {},
                   const std::string& from = "") {
    PutText((from.empty() ? root : from) + "/list.txt", list);
    std::vector<std::string> arguments = {"--batch", "list.txt"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return Go(arguments, from);
  }
};

// Fields are separated by tabs and not quoted, so the paths given here must hold no tab.
std::string Line(const std::string& first, const std::string& second, const std::string& output) {
  return first + "\t" + second + "\t" + output + "\n";
}

// `A B A` and `B A B` swap two packages in place (and a rotation of three), in every layout:
// each takes the other's content as it was when the batch began.
TEST_F(CliBatch, SwapsInPlace) {
  for (const char* label : {"4.14", "4.27", "4.27-split", "5.6-split", "5.6-split-bulk"}) {
    for (const int count : {2, 3}) {
      const std::string what = std::string(label) + ", " + std::to_string(count) + " packages";
      const char* bases[] = {"Alpha", "Bravo", "Charlie"};
      std::vector<PackagePlan> plans;
      std::string list;
      // Layout and count are part of the folder's name, so the combinations do not meet in one
      // folder.
      const std::string folder = "swap/" + std::string(label) + "-" + std::to_string(count);
      for (int i = 0; i < count; ++i) {
        // The seeds run from 10 to 12, which makes the packages' data differ. With equal data a
        // package that kept its own content would pass for a swapped one.
        plans.push_back(Plan(label, bases[i], vantrel_test::LayoutNamed(label).standardExports,
                             10 + static_cast<uint32_t>(i)));
        WriteSet(folder, bases[i], plans.back());
      }
      for (int i = 0; i < count; ++i) {
        const std::string self = folder + "/" + bases[i] + ".uasset";
        // Each line writes over its own FIRST and reads the next package, with the last going
        // round to the first. For three this gives Alpha from Bravo, Bravo from Charlie and
        // Charlie from Alpha.
        list += Line(self, folder + "/" + bases[(i + 1) % count] + ".uasset", self);
      }
      for (const char* jobs : {"1", "8"}) {
        // The run with one thread has already swapped the files, so they are written again before
        // the run with eight. Otherwise an even swap would return to the start and the expectation
        // would be wrong.
        fs::remove_all(P(In(folder)));
        for (int i = 0; i < count; ++i) WriteSet(folder, bases[i], plans[i]);
        const ProgramRun run = Batch(list, {"-j", jobs});
        EXPECT_EQ(run.status, 0) << what << "\n" << run.out << run.err;
        EXPECT_TRUE(Contains(run.out, std::to_string(count) + " written, 0 failed\n")) << what;
        for (int i = 0; i < count; ++i) {
          const PackagePlan& other = plans[(i + 1) % count];
          const std::string base = In(folder + "/" + bases[i]);
          EXPECT_EQ(Get(base + ".uasset"), Renamed(plans[i], other).uasset) << what << " " << i;
          if (vantrel_test::LayoutNamed(label).split) {
            EXPECT_EQ(Get(base + ".uexp"), Built(other).uexp) << what << " " << i;
          }
        }
        EXPECT_EQ(Leftovers(root), std::vector<std::string>()) << what;
      }
    }
  }
}

// A list of every kind of line gives the same files and the same lines with one thread or
// eight: lines in list order; an input that an earlier line writes is read as it was, unless it
// did not exist (then the line waits for it); lines writing one set are refused.
TEST_F(CliBatch, OneThreadOrEightGiveTheSameFiles) {
  struct Entry {
    std::string first, second, output;
    std::string report;  // the line's report: stdout when it starts with "line", else stderr
  };
  const std::vector<Entry> entries = {
      {"mods/Hero.uasset", "mods/Villain.uasset", "out/Hero.uasset",
       "line 1: \"out/Hero.uasset\" " + kArrow +
           " \"mods/Villain.uasset\": 2 names changed, \"out/Hero.uexp\" copied, "
           "\"out/Hero.ubulk\" copied, \"out/Hero.uptnl\" removed"},
      // out/Hero as it was when the batch began.
      {"mods/Sidekick.uasset", "out/Hero.uasset", "out/Sidekick.uasset",
       "line 2: \"out/Sidekick.uasset\" " + kArrow +
           " \"out/Hero.uasset\": 2 names changed, \"out/Sidekick.uexp\" copied, "
           "\"out/Sidekick.uptnl\" copied"},
      {"mods/Hero.uasset", "mods/Villain.uasset", "new/",
       "line 3: \"new/Hero.uasset\" " + kArrow +
           " \"mods/Villain.uasset\": 2 names changed, \"new/Hero.uexp\" copied, "
           "\"new/Hero.ubulk\" copied"},
      // new/Hero did not exist: this line waits for line 3, and so does the next for this one.
      {"mods/Sidekick.uasset", "new/Hero.uasset", "new/Sidekick.uasset",
       "line 4: \"new/Sidekick.uasset\" " + kArrow +
           " \"new/Hero.uasset\": 2 names changed, \"new/Sidekick.uexp\" copied, "
           "\"new/Sidekick.ubulk\" copied"},
      {"mods/Hero.uasset", "new/Sidekick.uasset", "new/again/Hero.uasset",
       "line 5: \"new/again/Hero.uasset\" " + kArrow +
           " \"new/Sidekick.uasset\": 2 names changed, \"new/again/Hero.uexp\" copied, "
           "\"new/again/Hero.ubulk\" copied"},
      {"mods/Hero.uasset", "mods/Villain.uexp", "fail/Hero.uasset",
       "vantrel-rename: line 6: \"mods/Villain.uexp\" is a companion file"},
      {"mods/Sidekick.uasset", "fail/Hero.uasset", "fail/Sidekick.uasset",
       "vantrel-rename: line 7: reads what line 6 writes, and that line failed; nothing written"},
      {"mods/Hero.uasset", "mods/Villain.uasset", "dup/Hero.uasset",
       "vantrel-rename: line 8: line 9 writes the same package set too "},
      {"mods/Sidekick.uasset", "mods/Villain.uasset", "dup/Hero.umap",
       "vantrel-rename: line 9: line 8 writes the same package set too "},
      // dup/Hero did not exist, and the lines writing it are refused.
      {"mods/Sidekick.uasset", "dup/Hero.uasset", "after/Sidekick.uasset",
       "vantrel-rename: line 10: reads what line 9 writes, and that line was refused; nothing "
       "written\n"},
  };
  std::string list;
  for (const Entry& e : entries) list += Line(e.first, e.second, e.output);
  for (int i = 0; i < 12; ++i) {  // lines 11 to 22: work for the threads
    list += Line("mods/Hero.uasset", "mods/Villain.uasset", "many/" + std::to_string(i) + "/");
  }
  list += "mods/Hero.uasset\tmods/Villain.uasset\n";  // line 23: two fields

  std::map<std::string, std::string> trees[2];
  std::string outs[2], errs[2];
  const char* jobs[] = {"1", "8"};
  for (int k = 0; k < 2; ++k) {
    const std::string copy = In(std::string("copy") + jobs[k]);
    fs::create_directories(P(copy));
    for (const char* folder : {"mods", "out"}) {
      fs::copy(P(In(folder)), P(copy + "/" + folder), fs::copy_options::recursive);
    }
    const ProgramRun run = Batch(list, {"-j", jobs[k]}, copy);
    EXPECT_EQ(run.status, 1) << jobs[k];
    fs::remove(P(copy + "/list.txt"));
    trees[k] = Tree(copy);
    outs[k] = run.out;
    // The same but for the folder (in whatever letter case the messages show it).
    std::string err = run.err;
    for (char& ch : err) ch = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    errs[k] = Replaced(err, std::string("copy") + jobs[k], "copy");
    // Reports in list order.
    size_t at = 0;
    for (const Entry& e : entries) {
      const bool ok = e.report.rfind("line ", 0) == 0;
      const std::string& stream = ok ? run.out : run.err;
      const size_t found = stream.find(e.report);
      EXPECT_NE(found, std::string::npos) << jobs[k] << ": " << e.report << "\n" << stream;
      if (ok && found != std::string::npos) {
        EXPECT_GE(found, at) << e.report;
        at = found;
      }
    }
    EXPECT_TRUE(Contains(run.out, "\n17 written, 5 failed, 1 line skipped\n")) << run.out;
    EXPECT_TRUE(Contains(run.err,
                         "vantrel-rename: list.txt:23: expected FIRST<TAB>SECOND<TAB>"
                         "OUTPUT, found 2 fields; skipped\n"))
        << run.err;
    // What the lines wrote.
    EXPECT_EQ(Get(copy + "/out/Sidekick.uasset"), Renamed(sidekick, oldHero).uasset);
    EXPECT_EQ(Get(copy + "/out/Sidekick.uexp"), Built(oldHero).uexp);
    EXPECT_EQ(Get(copy + "/out/Sidekick.uptnl"), oldOptional);
    EXPECT_EQ(Get(copy + "/new/Sidekick.uasset"), Renamed(sidekick, villain).uasset);
    EXPECT_EQ(Get(copy + "/new/again/Hero.uasset"), Renamed(hero, villain).uasset);
    EXPECT_EQ(Get(copy + "/new/again/Hero.ubulk"), bulk);
    EXPECT_FALSE(Exists(copy + "/fail"));
    EXPECT_FALSE(Exists(copy + "/dup"));
    EXPECT_FALSE(Exists(copy + "/after"));
    EXPECT_EQ(Leftovers(copy), std::vector<std::string>());
  }
  EXPECT_TRUE(trees[0] == trees[1]);
  EXPECT_EQ(outs[0], outs[1]);
  EXPECT_EQ(errs[0], errs[1]);
}

// Lines that write one set (one file however named, or X.uasset and X.umap, which share X's
// companions) are all refused, each naming the other; the other lines run.
TEST_F(CliBatch, LinesWritingOneSetAreAllRefused) {
#if !defined(_WIN32)
  fs::create_directory_symlink(P("out"), P(In("link")));
  fs::create_directory_symlink(P("out/new"), P(In("ahead")));  // out/new is not made
#endif
  struct Case {
    const char* what;
    std::string a, b;  // the outputs of lines 1 and 2
    bool conflict;
    std::string set = "out/Hero";  // the set as the messages name it
  };
  const Case cases[] = {
    {"one path twice", "out/Hero.uasset", "out/Hero.uasset", true},
    {"through ..", "out/Hero.uasset", "out/../out/Hero.uasset", true},
    {"through .", "out/Hero.uasset", "./out/./Hero.uasset", true},
    {"a folder named after FIRST's object", "out/Hero.uasset", "out", true},
    {".uasset and .umap of one stem", "out/Hero.uasset", "out/Hero.umap", true},
#if defined(_WIN32)
    {"letter case", "out/Hero.uasset", "OUT/hero.UASSET", true},
    {"separators", "out/Hero.uasset", "out\\Hero.uasset", true},
#else
    {"through a link", "out/Hero.uasset", "link/Hero.uasset", true},
    {"through a link to a folder not made yet", "ahead/Hero.uasset", "out/new/Hero.uasset", true,
     "out/new/Hero"},
    {"letter case: two files", "out/Hero.uasset", "out/HERO.uasset", false},
#endif
  };
  for (const Case& c : cases) {
    fs::remove_all(P(In("out")));
    fs::remove_all(P(In("other")));
    SetUp();
    const auto before = Tree(In("out"));
    const ProgramRun run = Batch(Line("mods/Hero.uasset", "mods/Villain.uasset", c.a) +
                                 Line("mods/Hero.uasset", "mods/Villain.uasset", c.b) +
                                 Line("mods/Hero.uasset", "mods/Villain.uasset", "other/"));
    EXPECT_EQ(run.status, c.conflict ? 1 : 0) << c.what << "\n" << run.out << run.err;
    EXPECT_EQ(Get(In("other/Hero.uasset")), Renamed(hero, villain).uasset) << c.what;
    if (c.conflict) {
      EXPECT_TRUE(
          Contains(run.err, "vantrel-rename: line 1: line 2 writes the same package set too"))
          << c.what << "\n"
          << run.err;
      EXPECT_TRUE(
          Contains(run.err, "vantrel-rename: line 2: line 1 writes the same package set too"))
          << c.what << "\n"
          << run.err;
      EXPECT_TRUE(Contains(run.out, "1 written, 2 failed\n")) << c.what << "\n" << run.out;
      // The set is named in the letters its files have, not in a folded form of its own.
      EXPECT_TRUE(Contains(run.err, c.set) || Contains(run.err, Replaced(c.set, "/", "\\")))
          << c.what << "\n"
          << run.err;
      EXPECT_TRUE(Tree(In("out")) == before) << c.what;
      EXPECT_FALSE(Exists(In("out/new"))) << c.what;
    } else {
      EXPECT_TRUE(Contains(run.out, "3 written, 0 failed\n")) << c.what << "\n" << run.out;
    }
  }
}

// The list as people save it: UTF-8 with or without a byte order mark, UTF-16 LE or BE with
// one, and on Windows the ANSI code page; CR LF line ends, comments and quotes.
TEST_F(CliBatch, EveryListEncoding) {
  // The literal is split before the e, because a hex escape takes in all the hex digits that
  // follow and "\x9Fe" would be read as one number.
  const std::string folder =
      "Gr\xC3\xB6\xC3\x9F"
      "e";  // "Größe"
  fs::create_directories(P(In(folder)));
  for (const char* name :
       {"Hero.uasset", "Hero.uexp", "Villain.uasset", "Villain.uexp", "Villain.ubulk"}) {
    fs::copy_file(P(In(std::string("mods/") + name)), P(In(folder + "/" + name)));
  }
  const std::string text = "# swaps\r\n" + folder + "/Hero.uasset\t\"" + folder +
                           "/Villain.uasset\"\t" + folder + "/out/Hero.uasset\r\n";
  const std::u16string units = Utf16Of(text);
  const auto Utf16 = [&](bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : units) {
      const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
      // The braces build the string from exactly two characters. For ASCII text the high byte is
      // 0, and a string made from a C string would end there.
      bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases = {
      {"UTF-8", text},
      {"UTF-8 with its byte order mark", "\xEF\xBB\xBF" + text},
      {"UTF-16 LE", Utf16(false)},
      {"UTF-16 BE", Utf16(true)},
  };
#if defined(_WIN32)
  {
    const std::wstring wide(units.begin(), units.end());
    BOOL lost = FALSE;
    // The first call has no buffer and returns the length needed; the second fills it. Best-fit
    // replacement is off, so a letter the code page lacks is reported as lost and not turned into
    // a similar one.
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                                      static_cast<int>(wide.size()), nullptr, 0, nullptr, &lost);
    std::string ansi(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                        &ansi[0], n, nullptr, &lost);
    // The case is left out when the code page cannot hold the folder's name, and when its bytes
    // equal the UTF-8 text, which would only repeat the first case.
    if (!lost && ansi != text) cases.push_back({"ANSI", ansi});
  }
#endif
  for (const Case& c : cases) {
    fs::remove_all(P(In(folder + "/out")));
    Put(In("list.txt"), Bytes(c.bytes.begin(), c.bytes.end()));
    const ProgramRun run = Go({"--batch", "list.txt"});
    EXPECT_EQ(run.status, 0) << c.what << "\n" << run.out << run.err;
    EXPECT_EQ(run.err, "") << c.what;
    EXPECT_EQ(Get(In(folder + "/out/Hero.uasset")), Renamed(hero, villain).uasset) << c.what;
    EXPECT_TRUE(Contains(run.out, "line 2: \"" + folder + "/out/Hero.uasset\" " + kArrow + " \"" +
                                      folder + "/Villain.uasset\""))
        << c.what << "\n"
        << run.out;
  }
}

// Ctrl-C (SIGINT) or SIGTERM in the middle of a batch: no new line starts, the line in hand
// finishes or drops its temporaries, and every output set is either the old one or the new one.
// The batch is held in the middle by its own stdout: a pipe that is not read once the first
// report came, and that the reports of all lines would overflow.
TEST_F(CliBatch, AnInterruptStopsBetweenLines) {
#if defined(_WIN32)
  GTEST_SKIP() << "no console to send Ctrl-C to under Wine";
#else
  // Each report names the 60-letter folder three times, so 1200 of them come to more than 216,000
  // bytes. A Linux pipe holds 65,536 by default, so the program has to wait for the reader well
  // before the end of its list.
  const int count = 1200;
  const std::string deep = "a-folder-with-a-long-name-so-that-each-report-is-long-enough";
  std::string list;
  for (int i = 0; i < count; ++i) {
    const std::string out = "sets/" + std::to_string(i) + "/" + deep;
    WriteSet(out, "Hero", oldHero);
    list += Line("mods/Hero.uasset", "mods/Villain.uasset", out + "/Hero.uasset");
  }
  PutText(In("list.txt"), list);
  // All sets are written from one plan, so the first stands for the old state of each of them.
  const auto oldSet = Tree(In("sets/0/" + deep));
  const std::string newUasset = Text(Renamed(hero, villain).uasset),
                    newUexp = Text(Built(villain).uexp);
  for (const int sig : {SIGINT, SIGTERM}) {
    for (int i = 0; i < count; ++i) {
      const std::string out = "sets/" + std::to_string(i) + "/" + deep;
      // The first signal's run renamed some of the sets, so each is made old again before the next
      // signal is tried.
      fs::remove_all(P(In(out)));
      WriteSet(out, "Hero", oldHero);
    }
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // execv takes pointers to writable characters, so the words are strings of their own. They are
    // made before the fork, and the child only has to open, redirect and start.
    std::string program = Program(), batch = "--batch", listName = "list.txt", j = "-j", four = "4";
    char* argv[] = {&program[0], &batch[0], &listName[0], &j[0], &four[0], nullptr};
    const std::string errFile = root + "/stderr.txt";
    const pid_t pid = fork();
    if (pid == 0) {
      const int errFd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (chdir(root.c_str()) != 0 || errFd < 0) _exit(127);
      dup2(ends[1], 1);
      dup2(errFd, 2);
      // Without this the program would keep a reading end of its own stdout open across execv, and
      // would not notice if the test stopped reading.
      close(ends[0]);
      execv(argv[0], argv);
      _exit(127);
    }
    ASSERT_GT(pid, 0);
    // The test must drop its own writing end, or the reads below would never see the end of the
    // stream after the program has exited.
    close(ends[1]);
    std::string out;
    char ch;
    // One byte is read at a time so that nothing behind the first line break is taken. The rest
    // stays in the pipe and fills it, which keeps the batch from running through before the signal
    // is sent.
    while (read(ends[0], &ch, 1) == 1) {
      out += ch;
      if (ch == '\n') break;
    }
    ASSERT_EQ(out.rfind("line 1: ", 0), 0u) << out;
    kill(pid, sig);
    char chunk[4096];
    ssize_t got;
    // Reading starts again only after the signal. It empties the pipe, so lines waiting to report
    // can finish and the program can come to its end; waiting for it first would block both sides.
    while ((got = read(ends[0], chunk, sizeof chunk)) > 0)
      out.append(chunk, static_cast<size_t>(got));
    close(ends[0]);
    int wait = 0;
    ASSERT_EQ(waitpid(pid, &wait, 0), pid);
    const std::string err = Text(Get(errFile));
    fs::remove(P(errFile));
    // It has to exit by itself with 1. A program that the signal simply killed would not count as
    // exited and could have left temporaries or half a set.
    EXPECT_TRUE(WIFEXITED(wait) && WEXITSTATUS(wait) == 1) << sig << " " << wait;
    // One line for all the lines the stop kept from running.
    EXPECT_TRUE(Contains(err, "vantrel-rename: stopped: ")) << sig << "\n" << err;
    EXPECT_TRUE(Contains(err, " lines from line ")) << sig << "\n" << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << sig << "\n" << err;
    int fresh = 0, old = 0;
    for (int i = 0; i < count; ++i) {
      const auto set = Tree(In("sets/" + std::to_string(i) + "/" + deep));
      // There is no third state: a set that is not exactly the old one must be the new one in all
      // three files, so a mixture of both fails here.
      if (set == oldSet) {
        ++old;
      } else {
        ++fresh;
        ASSERT_EQ(set.size(), 3u) << i;
        EXPECT_EQ(set.at("Hero.uasset"), newUasset) << i;
        EXPECT_EQ(set.at("Hero.uexp"), newUexp) << i;
        EXPECT_EQ(set.at("Hero.ubulk"), Text(bulk)) << i;
      }
    }
    // Both counts have to be above zero, or the signal came before the batch began its work or
    // after it was done and the test showed nothing about stopping in the middle.
    EXPECT_GT(fresh, 0) << sig;
    EXPECT_GT(old, 0) << sig;
    // The program's count is compared with what lies on disk, so a line it calls written is
    // written and a stopped one is untouched. On failure only the last 200 characters are shown,
    // since the full output is very long.
    EXPECT_TRUE(Contains(out, "\n" + std::to_string(fresh) + " written, 0 failed, " +
                                  std::to_string(old) + " stopped\n"))
        << sig << "\n"
        << out.substr(out.size() > 200 ? out.size() - 200 : 0);
    EXPECT_EQ(Leftovers(root), std::vector<std::string>()) << sig;
  }
#endif
}

// The progress line is for a terminal only: none in a file, one per line on a terminal (Linux,
// through script(1), which gives the program a terminal).
TEST_F(CliBatch, ProgressOnATerminalOnly) {
  // Here stderr goes to a file, which is the case without a progress line. The run also leaves
  // list.txt in the root for the terminal run below.
  const ProgramRun run = Batch(Line("mods/Hero.uasset", "mods/Villain.uasset", "one/") +
                                   Line("mods/Hero.uasset", "mods/Villain.uasset", "two/"),
                               {"-j", "2"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(Contains(run.err, "[1/2]")) << run.err;
#if defined(_WIN32)
  GTEST_SKIP() << "no terminal to give the program here";
#else
  if (system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
  // script runs its command on a terminal and passes what appears there to its own stdout, which
  // the pipe reads. The program's stdout goes to /dev/null inside that command, so what remains is
  // its stderr; the record script keeps goes to /dev/null as well.
  const std::string command = "cd '" + root + "' && script -qec \"'" + Program() +
                              "' --batch list.txt -j 1 >/dev/null\" /dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string terminal;
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) terminal.append(chunk, got);
  pclose(pipe);
  // The CR before the count takes the cursor back to the start of the line, so the count for the
  // second line is written over that for the first.
  EXPECT_TRUE(Contains(terminal, "\r[1/2]")) << terminal;
  EXPECT_TRUE(Contains(terminal, "\r[2/2]")) << terminal;
#endif
}

}  // namespace
