// A set of files replaced as one (io/replace_set.h): whatever step kills its writer, and
// however many writers race for it, the set is afterwards exactly the old one or exactly a new
// one, and nothing of the replacement (record, lock, temporary) is left beside it. The writers
// are processes of their own (replace_set_child.cpp) that the step hook ends at a chosen step.
#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "capture.h"
#include "base/messages.h"
#include "files.h"
#include "io/file_ops.h"
#include "io/output_file.h"
#include "io/replace_set.h"
#include "io/stem_lock.h"
#include "io/temp_file.h"
#include "library.h"
#include "package_builder.h"
#include "replace_set_files.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace {

using vantrel::NativePath;
using vantrel_test::SetFileContent;
using vantrel_test::TempFolder;
using vantrel_test::WrittenSet;

// The exit status of a writer that the step hook ended (io/step_hook.h).
constexpr int kKilled = 86;

// The files of a folder: name to contents.
using FolderState = std::map<std::string, std::string>;

}  // namespace

// A failed comparison shows each file by its first line and length.
namespace std {
void PrintTo(const map<string, string>& state, ostream* out) {
  for (const auto& file : state) {
    *out << "\n  " << file.first << ": \"" << file.second.substr(0, file.second.find('\n'))
         << "\" (" << file.second.size() << " bytes)";
  }
}
}  // namespace std

namespace {

NativePath Native(const std::string& utf8) {
  NativePath path;
  EXPECT_TRUE(vantrel::NativeFromUtf8(utf8, &path)) << utf8;
  return path;
}

FolderState ReadState(const TempFolder& folder) {
  FolderState state;
  for (const std::string& name : folder.Names()) {
    if (vantrel::KindOf(Native(folder / name)) == vantrel::FileKind::kFolder) {
      state[name] = "(a folder)";
      continue;
    }
    // Read as the library reads (a handle that still has a file open with delete access, as a
    // kept temporary does, stops a reader that does not share deletion on Windows). A file that
    // went meanwhile (a writer's lock file, moved aside as it is released) is left out.
    std::vector<char> bytes;
    std::string reason;
    if (!vantrel::ReadRegularFile(Native(folder / name), 1 << 20, &bytes, &reason)) {
      EXPECT_EQ(vantrel::KindOf(Native(folder / name)), vantrel::FileKind::kMissing) << reason;
      continue;
    }
    state[name] = std::string(bytes.begin(), bytes.end());
  }
  return state;
}

void WriteState(const TempFolder& folder, const FolderState& state) {
  for (const std::string& name : folder.Names()) vantrel::RemoveFileAt(Native(folder / name));
  for (const auto& file : state) {
    vantrel_test::WriteFile(folder / file.first,
                            std::vector<char>(file.second.begin(), file.second.end()));
  }
}

// The set Hero (or another stem) in folder, as ReplaceSet and FinishUnfinishedSet name it.
struct SetName {
  NativePath folder, stem;
};
SetName Hero(const TempFolder& folder, const std::string& stem = "Hero") {
  const NativePath path = Native(folder / stem);
  return {vantrel::FolderOf(path), vantrel::NameOf(path)};
}

bool Finish(const TempFolder& folder, const std::string& stem = "Hero") {
  const SetName set = Hero(folder, stem);
  std::string reason;
  const bool finished = vantrel::FinishUnfinishedSet(set.folder, set.stem,
                                                     vantrel::kStemLockWaitMilliseconds, &reason);
  EXPECT_TRUE(finished) << reason;
  return finished;
}

// The writer program beside this one.
std::string ChildProgram() {
#if defined(_WIN32)
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, length);
  path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"replace_set_child.exe";
  return std::string(path.begin(), path.end());
#else
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path(self, length > 0 ? static_cast<size_t>(length) : 0);
  return path.substr(0, path.rfind('/') + 1) + "replace_set_child";
#endif
}

#if defined(_WIN32)
using Child = HANDLE;
#else
using Child = pid_t;
#endif

Child StartChild(const std::vector<std::string>& arguments) {
  const std::string program = ChildProgram();
#if defined(_WIN32)
  // Each argument quoted, the backslashes before its closing quote doubled (a folder ends in
  // one), as the C runtime splits a command line.
  std::string line = "\"" + program + "\"";
  for (const std::string& a : arguments) {
    const size_t last = a.find_last_not_of('\\');
    const size_t trailing = last == std::string::npos ? a.size() : a.size() - last - 1;
    line += " \"" + a + std::string(trailing, '\\') + "\"";
  }
  std::wstring command(line.begin(), line.end());
  // The child's complaints go to this program's error stream.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process)) {
    return nullptr;
  }
  CloseHandle(process.hThread);
  return process.hProcess;
#else
  std::vector<std::string> all = {program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  pid_t child = -1;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return child;
#endif
}

// The child's exit status; -1 when it could not be started or did not exit.
int WaitChild(Child child) {
#if defined(_WIN32)
  if (child == nullptr) return -1;
  WaitForSingleObject(child, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(child, &status);
  CloseHandle(child);
  return static_cast<int>(status);
#else
  if (child < 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

int RunChild(const std::vector<std::string>& arguments) { return WaitChild(StartChild(arguments)); }

std::string Joined(const std::vector<std::string>& extensions) {
  std::string list;
  for (const std::string& e : extensions) list += (list.empty() ? "" : ",") + e;
  return list.empty() ? "-" : list;
}

// Runs a writer of `set` into the set Hero (or stem) of folder, ended at step kill (0: never).
int RunWriter(const TempFolder& folder, const WrittenSet& set, unsigned kill, bool backup,
              const std::string& stem = "Hero") {
  return RunChild({"replace", folder / "", stem, set.tag, std::to_string(kill), backup ? "1" : "0",
                   Joined(set.files), Joined(set.removed)});
}

// The old set, and files beside it that no replacement of Hero (or stem) may touch: another
// stem that starts like it, another stem's stale temporary, an older backup.
FolderState OldState(bool backup, const std::string& stem = "Hero") {
  FolderState state = {
      {stem + ".uasset", SetFileContent("old", ".uasset")},
      {stem + ".uexp", SetFileContent("old", ".uexp")},
      {stem + ".ubulk", SetFileContent("old", ".ubulk")},
      {stem + "ic.uexp", "another stem"},
      {"Other.uasset.99-1-0.vtmp", "another stem's temporary"},
  };
  if (backup) state[stem + ".uexp.bak"] = "an older backup";
  return state;
}

// The new set lacks the .ubulk of the old one and adds a .uptnl.
const WrittenSet kNewSet = {"new", {".uexp", ".uptnl", ".uasset"}, {".ubulk"}};

FolderState NewState(bool backup, const std::string& stem = "Hero") {
  FolderState state = OldState(backup, stem);
  if (backup) {
    for (const char* extension : {".uasset", ".uexp", ".ubulk"}) {
      state[stem + extension + ".bak"] = state[stem + extension];
    }
  }
  state.erase(stem + ".ubulk");
  for (const std::string& e : kNewSet.files) state[stem + e] = SetFileContent("new", e);
  return state;
}

// The steps of a replacement of kNewSet over the old set (io/step_hook.h): temporaries written,
// lock taken, [backups made,] record written, one per move or removal, record removed. The
// record then has 4 steps (7 with the backups of .uasset, .uexp and .ubulk).
struct Table {
  const char* name;
  bool backup;
  unsigned steps;        // of the whole replacement
  unsigned recordStep;   // the step after which the record is there
  unsigned finishSteps;  // of finishing its record: one per step of the record, its removal
};
const Table kTables[] = {
    {"plain", false, 8, 3, 5},
    {"with backups", true, 12, 4, 8},
};

// What is left after a writer killed at step k, once the set is finished: the new set from the
// record on, the old one before it.
FolderState AfterKill(const Table& table, unsigned kill) {
  const bool isNew = kill == 0 || kill >= table.recordStep;
  return isNew ? NewState(table.backup) : OldState(table.backup);
}

// A writer killed at every step, then FinishUnfinishedSet, or another writer (of the .uasset
// alone, so that what it finds of the killed one stays visible beside it): the old set or the
// new one, never a mix, and nothing else left. The last k of each table is past the last step:
// the writer then exits normally, which tells that the table counts every step.
TEST(ReplaceSet, AWriterKilledAtAnyStepLeavesTheOldSetOrTheNew) {
  const WrittenSet third = {"third", {".uasset"}, {}};
  for (const Table& table : kTables) {
    for (const bool nextWriter : {false, true}) {
      for (unsigned kill = 1; kill <= table.steps + 1; ++kill) {
        SCOPED_TRACE(std::string(table.name) + (nextWriter ? ", next writer" : ", finished") +
                     ", killed at step " + std::to_string(kill));
        TempFolder folder;
        WriteState(folder, OldState(table.backup));
        ASSERT_EQ(RunWriter(folder, kNewSet, kill, table.backup),
                  kill <= table.steps ? kKilled : 0);
        FolderState expected = AfterKill(table, kill);
        if (nextWriter) {
          ASSERT_EQ(RunWriter(folder, third, 0, false), 0);
          expected["Hero.uasset"] = SetFileContent("third", ".uasset");
        } else {
          ASSERT_TRUE(Finish(folder));
        }
        EXPECT_EQ(ReadState(folder), expected);
      }
    }
  }
}

// A writer killed once its record is there, then the one finishing it killed at each of its
// steps: the next finishes from where that one stopped.
TEST(ReplaceSet, AFinisherKilledAtAnyStepLeavesTheRecordToFinish) {
  for (const Table& table : kTables) {
    for (unsigned kill = 1; kill <= table.finishSteps + 1; ++kill) {
      SCOPED_TRACE(std::string(table.name) + ", finisher killed at step " + std::to_string(kill));
      TempFolder folder;
      WriteState(folder, OldState(table.backup));
      ASSERT_EQ(RunWriter(folder, kNewSet, table.recordStep, table.backup), kKilled);
      ASSERT_EQ(RunChild({"finish", folder / "", "Hero", std::to_string(kill)}),
                kill <= table.finishSteps ? kKilled : 0);
      ASSERT_TRUE(Finish(folder));
      EXPECT_EQ(ReadState(folder), NewState(table.backup));
    }
  }
}

uint64_t Fnv1a(const std::string& bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  return hash;
}

// A record of these step lines, whole: its last line counts them and hashes them.
std::string WholeRecord(const std::vector<std::string>& steps) {
  std::string text = "vantrel set 1\n";
  for (const std::string& s : steps) text += s + "\n";
  char hash[17];
  snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(text)));
  return text + "end " + std::to_string(steps.size()) + " " + std::to_string(text.size()) + " " +
         hash + "\n";
}

std::string Field(const std::string& name) { return std::to_string(name.size()) + ":" + name; }

// The ways a record can be damaged, of a record as a killed writer left it: cut anywhere, a byte
// changed here and there, a byte more, and whole records naming what no replacement of the set
// moves. firstNameEnd: where the record's first name ends.
struct Damage {
  std::string what, record;
  bool afterFirstName;  // the damage lies behind the first step's temporary
};
std::vector<Damage> DamagedRecords(const std::string& record, const std::string& uexpTemporary) {
  const size_t firstNameEnd = record.find(".vtmp") + 5;
  std::vector<Damage> cases;
  for (size_t cut = 0; cut < record.size(); ++cut) {
    cases.push_back(
        {"cut to " + std::to_string(cut) + " bytes", record.substr(0, cut), cut >= firstNameEnd});
  }
  for (size_t at = 0; at < record.size(); at += 5) {
    std::string changed = record;
    changed[at] = static_cast<char>(changed[at] ^ 0x20);
    cases.push_back({"byte " + std::to_string(at) + " changed", changed, at >= firstNameEnd});
  }
  cases.push_back({"a byte more", record + "\n", true});
  cases.push_back({"a file that is not a temporary moved",
                   WholeRecord({"move " + Field("Hero.ubulk") + " " + Field("Hero.uasset")}),
                   false});
  cases.push_back({"a temporary moved over another file",
                   WholeRecord({"move " + Field(uexpTemporary) + " " + Field("Hero.uasset")}),
                   false});
  cases.push_back(
      {"another stem's file removed", WholeRecord({"remove " + Field("Heroic.uexp")}), false});
  cases.push_back(
      {"a path removed", WholeRecord({"remove " + Field("Hero.d/../Heroic.uexp")}), false});
  cases.push_back({"an unknown step", WholeRecord({"copy " + Field("Hero.uexp")}), false});
  return cases;
}

// The record a writer left when it was killed at step kill, with the name of its .uexp's
// temporary.
FolderState KilledAt(const TempFolder& folder, unsigned kill, std::string* uexpTemporary) {
  WriteState(folder, OldState(false));
  EXPECT_EQ(RunWriter(folder, kNewSet, kill, false), kKilled);
  // The dead writer's lock file goes with the next holder's lock: not part of what is judged.
  vantrel::RemoveFileAt(Native(folder / "Hero.vlock"));
  const FolderState killed = ReadState(folder);
  EXPECT_EQ(killed.count("Hero.vset"), 1u);
  for (const auto& file : killed) {
    if (file.first.rfind("Hero.uexp.", 0) == 0 || file.first.rfind("Hero.uptnl.", 0) == 0) {
      if (uexpTemporary->empty()) *uexpTemporary = file.first;
    }
  }
  return killed;
}

// A record that cannot be read, left by a writer killed before its first step: no step was done,
// so the record may go (the old set stays, the temporaries are swept) — and must where the
// damage lies behind the first step's temporary, which is still there. Where the damage hides
// even that, the set may be refused as unfinished instead: never anything but these two.
TEST(ReplaceSet, ADamagedRecordOfNoStepDoneLeavesTheOldSet) {
  FolderState killed;
  std::string temporary;
  {
    TempFolder folder;
    killed = KilledAt(folder, kTables[0].recordStep, &temporary);
  }
  ASSERT_FALSE(temporary.empty());
  for (const Damage& d : DamagedRecords(killed.at("Hero.vset"), temporary)) {
    SCOPED_TRACE(d.what);
    TempFolder folder;
    FolderState state = killed;
    state["Hero.vset"] = d.record;
    WriteState(folder, state);
    const SetName set = Hero(folder);
    std::string reason;
    const bool finished = vantrel::FinishUnfinishedSet(set.folder, set.stem, 0, &reason);
    if (finished || d.afterFirstName) {
      EXPECT_TRUE(finished) << reason;
      EXPECT_EQ(ReadState(folder), OldState(false));
    } else {
      EXPECT_EQ(ReadState(folder), state) << "refused, and yet changed";
    }
  }
  TempFolder folder;
  WriteState(folder, killed);
  ASSERT_TRUE(Finish(folder));
  EXPECT_EQ(ReadState(folder), NewState(false));
}

// The record's text changed as a failing disk changes it: its time stays (a damage judged by
// times must see the record as written when the writer wrote it).
void DamageRecord(const TempFolder& folder, const std::string& text,
                  const std::string& stem = "Hero") {
  const std::string path = folder / (stem + ".vset");
#if defined(_WIN32)
  vantrel_test::WriteFile(path, std::vector<char>(text.begin(), text.end()));
#else
  struct stat before;
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  vantrel_test::WriteFile(path, std::vector<char>(text.begin(), text.end()));
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
#endif
}

// A record that cannot be read after steps of it were done (a writer killed after its first
// move, its record then cut, changed or emptied): the set may be a mix, so it is never dropped:
// finishing refuses, saying the record is damaged; the next writer, with backups or without,
// refuses too; nothing of the set, its record or its temporaries is touched, no backup is made.
TEST(ReplaceSet, ADamagedRecordAfterStepsWereDoneIsNeverDropped) {
  std::string record, temporary;
  {
    TempFolder folder;
    record = KilledAt(folder, kTables[0].recordStep + 1, &temporary).at("Hero.vset");
  }
  std::vector<Damage> damages;
  for (const Damage& d : DamagedRecords(record, temporary)) {
    if (d.what.find(" bytes") != std::string::npos ||
        d.what.find(" changed") != std::string::npos || d.what == "a byte more") {
      damages.push_back(d);
    }
  }
  const WrittenSet next = {"next", {".uasset"}, {}};
  for (size_t i = 0; i < damages.size(); ++i) {
    const Damage& d = damages[i];
    SCOPED_TRACE(d.what);
    TempFolder folder;
    KilledAt(folder, kTables[0].recordStep + 1, &temporary);
    DamageRecord(folder, d.record);
    const FolderState state = ReadState(folder);
    const SetName set = Hero(folder);
    const vantrel::FinishResult result = vantrel::FinishSet(set.folder, set.stem, 0, false);
    EXPECT_EQ(result.outcome, vantrel::FinishOutcome::kDamaged);
    EXPECT_NE(result.reason.find("Hero.vset"), std::string::npos) << result.reason;
    EXPECT_EQ(ReadState(folder), state);
    // The next writer judges the record as finishing does (it is the same code): every fourth
    // kind of damage is enough to show it refuses too, with backups or without.
    if (i % 4 != 0) continue;
    for (const bool backup : {false, true}) {
      EXPECT_EQ(RunWriter(folder, next, 0, backup), 1);
      EXPECT_EQ(ReadState(folder), state);
    }
  }
}

// A set whose names leave no room for a temporary's suffix beside them (temp_name.h): its new
// files', its backups' and its record's own temporaries have shortened names. A writer killed
// once its record is there, or after its first move, or not at all, leaves the new set once
// finished, by FinishUnfinishedSet or by the next writer, with backups and without; another
// set's shortened temporary that starts alike stays. A damaged record of no step done goes (the
// old set stays), one of a step done is refused as damaged.
TEST(ReplaceSet, ASetOfLongNamesIsReplacedAsOne) {
  const std::string stem(240, 's');  // "<stem>.uasset.bak" fits a name
  std::string otherStem = stem;
  otherStem.back() = 't';
  const std::string other = vantrel::Utf8FromNative(
      vantrel::TemporaryNameOf(vantrel::NameOf(Native(otherStem + ".uasset")), 99, 1, 0));
  FolderState old = OldState(false, stem);
  old[other] = "another set's temporary";
  const WrittenSet third = {"third", {".uasset"}, {}};
  for (const Table& table : kTables) {
    for (const unsigned kill : {table.recordStep, table.recordStep + 1, 0u}) {
      for (const bool nextWriter : {false, true}) {
        SCOPED_TRACE(std::string(table.name) + (nextWriter ? ", next writer" : ", finished") +
                     ", killed at step " + std::to_string(kill));
        TempFolder folder;
        FolderState state = OldState(table.backup, stem);
        state[other] = old[other];
        WriteState(folder, state);
        ASSERT_EQ(RunWriter(folder, kNewSet, kill, table.backup, stem), kill == 0 ? 0 : kKilled);
        FolderState expected = NewState(table.backup, stem);
        expected[other] = old[other];
        if (nextWriter) {
          ASSERT_EQ(RunWriter(folder, third, 0, false, stem), 0);
          expected[stem + ".uasset"] = SetFileContent("third", ".uasset");
        } else {
          ASSERT_TRUE(Finish(folder, stem));
        }
        EXPECT_EQ(ReadState(folder), expected);
      }
    }
  }

  for (const unsigned kill : {kTables[0].recordStep, kTables[0].recordStep + 1}) {
    for (const bool cut : {true, false}) {
      const bool stepDone = kill > kTables[0].recordStep;
      SCOPED_TRACE(std::string(cut ? "its end line cut off" : "its hash changed") +
                   (stepDone ? ", a step done" : ", no step done"));
      TempFolder folder;
      WriteState(folder, old);
      ASSERT_EQ(RunWriter(folder, kNewSet, kill, false, stem), kKilled);
      vantrel::RemoveFileAt(Native(folder / (stem + ".vlock")));
      std::string record = ReadState(folder).at(stem + ".vset");
      if (cut) {
        record.erase(record.rfind("end "));
      } else {
        record[record.size() - 2] = static_cast<char>(record[record.size() - 2] ^ 1);
      }
      DamageRecord(folder, record, stem);
      const FolderState state = ReadState(folder);
      const SetName set = Hero(folder, stem);
      const vantrel::FinishResult result = vantrel::FinishSet(set.folder, set.stem, 0, false);
      EXPECT_EQ(result.outcome,
                stepDone ? vantrel::FinishOutcome::kDamaged : vantrel::FinishOutcome::kDropped)
          << result.reason;
      EXPECT_EQ(ReadState(folder), stepDone ? state : old);
    }
  }
}

// The files of set Hero in a folder whose files are whole sets of writers (WriterSet): false
// with a message when they are not one writer's whole set of one round.
testing::AssertionResult IsOneWritersSet(const FolderState& state) {
  FolderState set;
  for (const std::string& e : vantrel_test::SetExtensions()) {
    if (state.count("Hero" + e)) set[e] = state.at("Hero" + e);
  }
  if (set.empty()) return testing::AssertionSuccess() << "no set yet";
  int writer = -1, round = -1;
  if (sscanf(set.begin()->second.c_str(), "writer %d round %d", &writer, &round) != 2) {
    return testing::AssertionFailure() << "not a writer's file: " << set.begin()->first;
  }
  const WrittenSet written = vantrel_test::WriterSet(writer, round);
  FolderState expected;
  for (const std::string& e : written.files) expected[e] = SetFileContent(written.tag, e);
  if (set != expected) {
    std::string found;
    for (const auto& f : set) found += " " + f.first + "(" + f.second.substr(0, 20) + ")";
    return testing::AssertionFailure() << "not the whole set of " << written.tag << ":" << found;
  }
  return testing::AssertionSuccess();
}

// Writers run as processes, each of its own rounds (killed at step kill[i] of its last round
// when kill is given); while they run, the set is looked at under its lock whenever no record
// is there: it is then one writer's whole set. The samples taken are counted.
int WritersRace(const TempFolder& folder, const std::vector<int>& writers, int rounds,
                const std::vector<unsigned>& kill, std::vector<int>* statuses) {
  std::vector<Child> children;
  for (size_t i = 0; i < writers.size(); ++i) {
    children.push_back(
        StartChild({"writer", folder / "", "Hero", std::to_string(writers[i]),
                    std::to_string(rounds), std::to_string(kill.empty() ? 0 : kill[i])}));
  }
  const SetName set = Hero(folder);
  int samples = 0;
  for (int look = 0; look < 200; ++look) {
    vantrel::StemLock lock;
    bool busy = false;
    std::string reason;
    if (!lock.Acquire(set.folder, set.stem, vantrel::kStemLockWaitMilliseconds, &busy, &reason)) {
      ADD_FAILURE() << reason;
      break;
    }
    if (!vantrel::HasUnfinishedSet(set.folder, set.stem)) {
      EXPECT_TRUE(IsOneWritersSet(ReadState(folder)));
      ++samples;
    }
  }
  for (Child child : children) statuses->push_back(WaitChild(child));
  return samples;
}

// Nothing but the set itself: no temporary, record or lock.
void ExpectOnlyTheSet(const TempFolder& folder) {
  for (const std::string& name : folder.Names()) {
    bool ofSet = false;
    for (const std::string& e : vantrel_test::SetExtensions()) ofSet = ofSet || name == "Hero" + e;
    EXPECT_TRUE(ofSet) << name;
  }
}

// 16 writers of one set, each with sets of its own (of 2 to 4 files): at every look under the
// lock and at the end the set is one writer's whole set, the last round's of the writer that
// moved last, and nothing else is left.
TEST(ReplaceSet, WritersRacingForOneSetLeaveOneWritersWholeSet) {
  TempFolder folder;
  std::vector<int> writers;
  for (int w = 0; w < 16; ++w) writers.push_back(w);
  std::vector<int> statuses;
  WritersRace(folder, writers, 3, {}, &statuses);
  for (size_t w = 0; w < statuses.size(); ++w) EXPECT_EQ(statuses[w], 0) << "writer " << w;
  const FolderState state = ReadState(folder);
  EXPECT_TRUE(IsOneWritersSet(state));
  EXPECT_NE(state.at("Hero.uasset").find(" round 2 "), std::string::npos);
  ExpectOnlyTheSet(folder);
}

// 16 processes writing one output through the library's single-file writer: every output is
// written, the output is one whole file of one of them, and nothing else is left beside it (a
// companion that was there stays).
TEST(OutputFile, ProcessesWritingOneOutputEachWriteItWhole) {
  TempFolder folder;
  vantrel_test::WriteFile(folder / "Out.uexp", {'c'});
  std::vector<Child> children;
  for (int w = 0; w < 16; ++w) {
    children.push_back(
        StartChild({"output", folder / "Out.uasset", "output " + std::to_string(w), "3"}));
  }
  for (size_t w = 0; w < children.size(); ++w) EXPECT_EQ(WaitChild(children[w]), 0) << w;
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Out.uasset", "Out.uexp"}));
  const std::vector<char> output = vantrel_test::ReadFile(folder / "Out.uasset");
  bool known = false;
  for (int w = 0; w < 16; ++w) {
    const std::string content = SetFileContent("output " + std::to_string(w), ".uasset");
    known = known || std::string(output.begin(), output.end()) == content;
  }
  EXPECT_TRUE(known);
  EXPECT_EQ(vantrel_test::ReadFile(folder / "Out.uexp"), std::vector<char>{'c'});
}

// A step that fails: the first (nothing was changed: no record, the temporaries still the
// caller's), or a later one (the record stays and the next finisher completes the set once the
// obstacle is gone). A folder at the target's name makes its move fail.
TEST(ReplaceSet, AFailedStepChangesNothingOrLeavesTheRecordToFinish) {
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "first step" : "a later step");
    TempFolder folder;
    WriteState(folder, OldState(false));
    vantrel::RemoveFileAt(Native(folder / "Hero.uexp"));
    std::string reason;
    ASSERT_TRUE(vantrel::CreateFoldersFor(Native(folder / "Hero.uexp/x"), &reason)) << reason;
    vantrel_test::WriteFile(folder / "Hero.uexp/x", {'x'});
    const FolderState old = ReadState(folder);
    std::vector<std::string> order = kNewSet.files;
    if (!first) std::swap(order[0], order[2]);  // .uasset first, then .uptnl, then .uexp
    const SetName name = Hero(folder);
    vantrel::SetReplacement set{name.folder, name.stem, {}, {Native(folder / "Hero.ubulk")},
                                false,       {}};
    set.remove[0] = vantrel::NameOf(set.remove[0]);
    std::vector<vantrel::TempFile> files(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
      const std::string content = SetFileContent("new", order[i]);
      ASSERT_TRUE(files[i].Create(Native(folder / ("Hero" + order[i])), &reason) &&
                  files[i].Write(content.data(), content.size(), &reason) &&
                  files[i].Flush(&reason))
          << reason;
      set.files.push_back(&files[i]);
    }
    const FolderState before = ReadState(folder);
    const vantrel::ReplaceResult result = vantrel::ReplaceSet(set, 0);
    EXPECT_EQ(result.failure, vantrel::ReplaceFailure::kStep);
    EXPECT_FALSE(result.reason.empty());
    if (first) {
      EXPECT_EQ(ReadState(folder), before);
      for (vantrel::TempFile& file : files) file.Discard();
      EXPECT_EQ(ReadState(folder), old);
    } else {
      EXPECT_TRUE(vantrel::HasUnfinishedSet(name.folder, name.stem));
      EXPECT_FALSE(vantrel::FinishUnfinishedSet(name.folder, name.stem, 0, &reason));
      vantrel::RemoveFileAt(Native(folder / "Hero.uexp/x"));
#if defined(_WIN32)
      RemoveDirectoryW(Native(folder / "Hero.uexp").c_str());
#else
      rmdir((folder / "Hero.uexp").c_str());
#endif
      ASSERT_TRUE(Finish(folder));
      EXPECT_EQ(ReadState(folder), NewState(false));
    }
  }
}

// Refusals that change nothing: the set's lock held by another for the whole wait, a file of
// the set named as its record or its lock.
TEST(ReplaceSet, RefusalsChangeNothing) {
  struct Case {
    const char* what;
    const char* extension;
    bool holdLock;
    vantrel::ReplaceFailure failure;
  };
  const Case cases[] = {
      {"lock held", ".uasset", true, vantrel::ReplaceFailure::kBusy},
      {"a file named as the record", ".vset", false, vantrel::ReplaceFailure::kRecord},
      {"a file named as the lock", ".vlock", false, vantrel::ReplaceFailure::kRecord},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    WriteState(folder, OldState(false));
    const SetName name = Hero(folder);
    vantrel::StemLock held;
    bool busy = false;
    std::string reason;
    if (c.holdLock) {
      ASSERT_TRUE(held.Acquire(name.folder, name.stem, 0, &busy, &reason)) << reason;
    }
    vantrel::TempFile file;
    ASSERT_TRUE(file.Create(Native(folder / (std::string("Hero") + c.extension)), &reason) &&
                file.Write("new", 3, &reason) && file.Flush(&reason))
        << reason;
    const FolderState before = ReadState(folder);
    vantrel::SetReplacement set{name.folder, name.stem, {&file}, {}, false, {}};
    EXPECT_EQ(vantrel::ReplaceSet(set, 0).failure, c.failure);
    EXPECT_EQ(ReadState(folder), before);
    file.Discard();
    held.Release();
    EXPECT_EQ(ReadState(folder), OldState(false));
  }
}

// The library's output: temporaries that writers which are gone left beside it are swept by
// the next rename into it, those of a writer still at work (held open) are not; companions and
// other stems' files stay; no record or lock is left; an output named as its set's record or
// lock is refused with the open line before anything is created.
TEST(OutputFile, TheLibrarysOutputSweepsOnlyWhatDeadWritersLeft) {
  TempFolder folder;
  vantrel_test::WriteFile(folder / "Hero.uasset",
                          vantrel_test::BuildPackage({"/Game/Hero", "Hero", "None"}).bytes);
  vantrel_test::WriteFile(folder / "Villain.uasset",
                          vantrel_test::BuildPackage({"/Game/Villain", "Villain", "None"}).bytes);
  const std::vector<std::string> kept = {"Out.uexp", "Outer.uasset.77-1-0.vtmp",
                                         "Other.uasset.77-1-0.vtmp"};
  for (const std::string& name : kept) vantrel_test::WriteFile(folder / name, {'k'});
  for (const char* name : {"Out.uasset.77-1-0.vtmp", "Out.uexp.77-2-3.vtmp"}) {
    vantrel_test::WriteFile(folder / name, {'s'});
  }
  vantrel::TempFile live;
  std::string reason;
  ASSERT_TRUE(live.Create(Native(folder / "Out.uasset"), &reason)) << reason;
  const std::string liveName = vantrel::Utf8FromNative(vantrel::NameOf(live.path()));

  const vantrel_test::LibraryRename o = vantrel_test::RenameThroughLibrary(
      folder / "Hero.uasset", folder / "Villain.uasset", folder / "Out.uasset");
  EXPECT_EQ(o.result, 1) << o.printed;
  std::vector<std::string> expected = kept;
  expected.insert(expected.end(), {"Hero.uasset", "Out.uasset", "Villain.uasset", liveName});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder.Names(), expected);
  live.Discard();

  for (const char* name : {"Out.vset", "Out.vlock"}) {
    SCOPED_TRACE(name);
    const std::vector<std::string> before = folder.Names();
    const vantrel_test::LibraryRename refused = vantrel_test::RenameThroughLibrary(
        folder / "Hero.uasset", folder / "Villain.uasset", folder / name);
    EXPECT_EQ(refused.result, 0);
    EXPECT_EQ(refused.printed, vantrel_test::Format(VANTREL_MSG_OPEN_FAILED, folder / name));
    EXPECT_EQ(folder.Names(), before);
  }
}

// The long race (scripts/run_tests stress): 16 writers in turn, each its own rounds, half of
// them killed at a random step of their last round; looked at under the lock meanwhile, and
// finished at the end: always one writer's whole set, nothing else left.
TEST(ReplaceSetStress, DISABLED_WritersKilledAtRandomStepsNeverMixTheSet) {
  TempFolder folder;
  std::mt19937 random(20240611);
  int samples = 0;
  for (int wave = 0; wave < 40; ++wave) {
    std::vector<int> writers;
    std::vector<unsigned> kill;
    for (int w = 0; w < 16; ++w) {
      writers.push_back(w + 16 * (wave % 2));
      // Every replacement has at least 6 steps (temporaries written, lock taken, record written,
      // two moves, record removed); the removals are there only when another writer left the
      // companions they remove.
      kill.push_back(random() % 2 == 0 ? 0 : 1 + static_cast<unsigned>(random() % 6));
    }
    std::vector<int> statuses;
    samples += WritersRace(folder, writers, 4, kill, &statuses);
    for (size_t w = 0; w < statuses.size(); ++w) {
      EXPECT_EQ(statuses[w], kill[w] == 0 ? 0 : kKilled) << "wave " << wave << " writer " << w;
    }
  }
  ASSERT_TRUE(Finish(folder));
  EXPECT_TRUE(IsOneWritersSet(ReadState(folder)));
  ExpectOnlyTheSet(folder);
  EXPECT_GT(samples, 0);
}

}  // namespace
