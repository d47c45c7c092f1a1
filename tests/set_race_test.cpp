// Writers of every front end racing for one output set: the Linux program vantrel-rename, the C
// API (vantrel_rename from threads of this process, and the host vantrel-api-host) and the
// Windows program vantrel-rename.exe under Wine, each renaming a content of its own (each with
// its own companions: a .ubulk, a .uptnl, both or neither) under Hero's identity into the one
// set out/Hero, round after round. Meanwhile readers check the set over and over: vantrel_check
// from threads, the program's `check --json`, and looks under the set's lock taken shared, which
// read the set's files and check it, both, in one hold of the lock.
//
// At every look the set is one whole set: the old one (until a writer is done) or one writer's,
// its .uasset byte for byte what the test kit's builder writes for that content under Hero's
// identity, with exactly that content's companions and no other (a companion another writer
// left shows, and so does one of its own missing; every writer's files differ in size from the
// others' too, so that even the program's report of sizes shows a mix). Every check is consistent;
// every writer ends as it should (exit 0, status ok); afterwards the set is one writer's whole
// set and nothing else is left beside it (no temporary, record or lock).
//
// SetRace (every native run): 4 writers of 3 rounds. SetRaceStress (scripts/run_tests stress): 16
// writers of 20 rounds. The Windows program is VANTREL_WINDOWS_RENAME (the stress stage sets it),
// else the one the Windows build puts beside its tests; where it is missing its writers are left
// out, with a line that says so.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files.h"
#include "io/native_path.h"
#include "io/replace_set.h"
#include "io/stem_lock.h"
#include "real_package.h"
#include "vantrel.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using vantrel_test::Bytes;
using vantrel_test::PackagePlan;

// A set's files: extension (".uasset", ".uexp", ".ubulk", ".uptnl") to contents.
using SetFiles = std::map<std::string, std::string>;

const std::vector<std::string> kSetExtensions = {".uasset", ".uexp", ".ubulk", ".uptnl"};

// The companions of a writer's content, by (writer + writer / 4) % 4, so that each front end
// writes each shape.
const std::vector<std::string> kCompanionShapes[] = {
    {}, {".ubulk"}, {".uptnl"}, {".ubulk", ".uptnl"}};

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string ExtensionOf(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot);
}

// The programs of the build, beside this one.
std::string Bin(const std::string& program) { return vantrel_test::ProgramBeside(program); }

// The Windows build's program: VANTREL_WINDOWS_RENAME, else where the Windows build puts it.
std::string WindowsRename() {
  const char* set = getenv("VANTREL_WINDOWS_RENAME");
  return set != nullptr && *set != 0 ? set : VANTREL_WINDOWS_RENAME;
}

using vantrel_test::WinePath;

// How a program run ended: its exit status (-1: not started, or ended by a signal) and what it
// printed on stdout and stderr.
struct Run {
  int status = -1;
  std::string output;
};

// Runs argv with its stdin /dev/null and its stdout and stderr into outputFile (then read and
// removed).
Run RunProcess(const std::vector<std::string>& argv, const std::string& outputFile) {
  std::vector<std::string> words = argv;
  std::vector<char*> args;
  for (std::string& w : words) args.push_back(&w[0]);
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t child = -1;
  const int started = posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  Run run;
  int status = 0;
  if (started == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
  }
  run.output = Text(vantrel_test::ReadFile(outputFile));
  vantrel_test::RemovePath(outputFile);
  return run;
}

// The value of "key" in a line of JSON, from `from` on: a string's text (escapes kept) or a
// number, true, false or null as written; "" when the key is not there. *end: where it ends.
std::string JsonValue(const std::string& json, const std::string& key, size_t from = 0,
                      size_t* end = nullptr) {
  const std::string quoted = "\"" + key + "\":";
  const size_t at = json.find(quoted, from);
  if (at == std::string::npos) return "";
  size_t start = at + quoted.size(), stop = start;
  if (start < json.size() && json[start] == '"') {
    ++start;
    for (stop = start; stop < json.size() && json[stop] != '"'; ++stop) {
      if (json[stop] == '\\') ++stop;
    }
  } else {
    stop = json.find_first_of(",}]", start);
    if (stop == std::string::npos) stop = json.size();
  }
  if (end != nullptr) *end = stop;
  return json.substr(start, stop - start);
}

// What `vantrel-rename check --json` said of the set's package.
struct ProgramCheck {
  int status = -1;
  std::string verdict, line;
  long long size = -1;                          // the .uasset's
  std::map<std::string, long long> companions;  // extension to size
};

ProgramCheck ParseCheck(const Run& run) {
  ProgramCheck check;
  check.status = run.status;
  check.line = run.output.substr(0, run.output.find('\n'));
  check.verdict = JsonValue(check.line, "verdict");
  const std::string size = JsonValue(check.line, "size");
  if (!size.empty()) check.size = atoll(size.c_str());
  const size_t list = check.line.find("\"companions\":[");
  const size_t listEnd = list == std::string::npos ? list : check.line.find(']', list);
  for (size_t at = list; at != std::string::npos && at < listEnd;) {
    size_t end = 0;
    const std::string path = JsonValue(check.line, "path", at + 1, &end);
    if (path.empty() || end > listEnd) break;
    check.companions[ExtensionOf(path)] = atoll(JsonValue(check.line, "size", end).c_str());
    at = end;
  }
  return check;
}

// The front ends that write.
enum class Front { kProgram, kApiThread, kApiHost, kWine };
const struct {
  Front front;
  const char* name;
} kFronts[] = {
    {Front::kProgram, "vantrel-rename"},
    {Front::kApiThread, "vantrel_rename in a thread"},
    {Front::kApiHost, "vantrel-api-host"},
    {Front::kWine, "vantrel-rename.exe under Wine"},
};

// The faults a race counts.
enum Fault { kTorn, kForeign, kCutShort, kLitter, kFaultKinds };
const char* const kFaultNames[kFaultKinds] = {
    "torn sets", "foreign companions",
    "false \"cut short\" (failed writers, checks not consistent)", "litter"};

// The scene: in/ holds Hero (whose identity every rename writes) and each writer's content
// (RivalA, RivalB, ...) with its companions; out/ the set Hero, at first an older set (of a
// content of its own, with both companions).
class Scene {
 public:
  explicit Scene(int writers) : writers_(writers) {
    root_ = fs::canonical(folder_.path()).string();
    in_ = root_ + "/in";
    out_ = root_ + "/out";
    logs_ = root_ + "/logs";
    for (const std::string& f : {in_, out_, logs_}) fs::create_directories(f);
    const PackagePlan hero = Plan("Hero", 3, 1);
    vantrel_test::WriteRealPackage(in_, "Hero", vantrel_test::BuildRealPackage(hero));
    // The sets: each writer's in turn, then the old one (number writers). Each has one export
    // more than the one before, so that the .uassets differ in size; its seed is the first that
    // gives its .uexp a size of its own.
    std::set<size_t> uexpSizes;
    uint32_t seed = 2;
    for (int w = 0; w <= writers_; ++w) {
      const bool old = w == writers_;
      const std::string base =
          old ? "Former" : "Rival" + std::string(1, static_cast<char>('A' + w));
      PackagePlan content;
      vantrel_test::RealPackage built;
      do {
        content = Plan(base, w + 1, seed++);
        built = vantrel_test::BuildRealPackage(content);
      } while (uexpSizes.count(built.uexp.size()) != 0);
      uexpSizes.insert(built.uexp.size());
      SetFiles set = {
          {".uasset",
           Text(vantrel_test::BuildRealPackage(vantrel_test::RenamedStandardPlan(hero, content))
                    .uasset)},
          {".uexp", Text(built.uexp)}};
      const std::vector<std::string>& companions =
          old ? kCompanionShapes[3] : kCompanionShapes[(w + w / 4) % 4];
      for (const std::string& e : companions) {
        // Of a size of its own: 40 lines, each as long as the writer's number makes it.
        std::string bytes;
        for (int line = 0; line < 40; ++line) {
          bytes += base + "'s " + e + " " + std::string(static_cast<size_t>(w), '.') + "\n";
        }
        set[e] = bytes;
      }
      if (!old) {
        vantrel_test::WriteRealPackage(in_, base, built);
        for (const std::string& e : companions) Put(in_ + "/" + base + e, set[e]);
      } else {
        for (const auto& file : set) Put(out_ + "/Hero" + file.first, file.second);
      }
      bases_.push_back(base);
      sets_.push_back(set);
    }
    inputs_ = Read(in_);
  }

  int writers() const { return writers_; }
  const std::string& out() const { return out_; }
  std::string output() const { return out_ + "/Hero.uasset"; }
  std::string first() const { return in_ + "/Hero.uasset"; }
  std::string second(int writer) const { return in_ + "/" + bases_[writer] + ".uasset"; }
  std::string log(const std::string& name) const { return logs_ + "/" + name; }
  bool InputsUnchanged() const { return Read(in_) == inputs_; }

  // Who wrote a set (the old one is number writers()): "writer 3 (RivalD)", "the old set".
  std::string Who(int set) const {
    return set == writers_ ? "the old set"
                           : "writer " + std::to_string(set) + " (" + bases_[set] + ")";
  }
  std::string Shape(int set) const {
    std::string shape;
    for (const auto& file : sets_[set]) shape += " " + file.first;
    return shape;
  }

  // Every file of every set differs in size from the same file of the others.
  bool SizesTellSetsApart() const {
    for (const std::string& e : kSetExtensions) {
      std::set<size_t> sizes;
      size_t files = 0;
      for (const SetFiles& set : sets_) {
        if (set.count(e) == 0) continue;
        sizes.insert(set.at(e).size());
        ++files;
      }
      if (sizes.size() != files) return false;
    }
    return true;
  }

  // Whose whole set files is: the set's number, or -1 with what is wrong in *why (*foreign:
  // a companion that is not of the set whose .uasset is there).
  int Judge(const SetFiles& files, std::string* why, bool* foreign) const {
    *foreign = false;
    if (files.count(".uasset") == 0) {
      *why = "no Hero.uasset";
      return -1;
    }
    int whose = -1;
    for (size_t s = 0; s < sets_.size(); ++s) {
      if (sets_[s].at(".uasset") == files.at(".uasset")) whose = static_cast<int>(s);
    }
    if (whose < 0) {
      *why =
          "a Hero.uasset of no writer (" + std::to_string(files.at(".uasset").size()) + " bytes)";
      return -1;
    }
    const SetFiles& expected = sets_[whose];
    std::string wrong;
    for (const auto& file : files) {
      const auto wanted = expected.find(file.first);
      if (wanted == expected.end()) {
        *foreign = true;
        wrong += ", a foreign Hero" + file.first + " (" + WhoseFile(file.first, file.second) + ")";
      } else if (wanted->second != file.second) {
        wrong += ", Hero" + file.first + " of " + WhoseFile(file.first, file.second);
      }
    }
    for (const auto& file : expected) {
      if (files.count(file.first) == 0) wrong += ", no Hero" + file.first;
    }
    if (wrong.empty()) return whose;
    *why = "the Hero.uasset of " + Who(whose) + wrong.substr(1);
    return -1;
  }

  // The same of a program's check, by the sizes it reports.
  int JudgeSizes(const ProgramCheck& check, std::string* why, bool* foreign) const {
    *foreign = false;
    int whose = -1;
    for (size_t s = 0; s < sets_.size(); ++s) {
      if (static_cast<long long>(sets_[s].at(".uasset").size()) == check.size) {
        whose = static_cast<int>(s);
      }
    }
    if (whose < 0) {
      *why = "a Hero.uasset of " + std::to_string(check.size) + " bytes, no writer's";
      return -1;
    }
    const SetFiles& expected = sets_[whose];
    std::string wrong;
    for (const auto& companion : check.companions) {
      const auto wanted = expected.find(companion.first);
      if (wanted == expected.end()) {
        *foreign = true;
        wrong += ", a foreign Hero" + companion.first;
      } else if (static_cast<long long>(wanted->second.size()) != companion.second) {
        wrong += ", Hero" + companion.first + " of " + std::to_string(companion.second) +
                 " bytes, not " + std::to_string(wanted->second.size());
      }
    }
    for (const auto& file : expected) {
      if (file.first != ".uasset" && check.companions.count(file.first) == 0) {
        wrong += ", no Hero" + file.first;
      }
    }
    if (wrong.empty()) return whose;
    *why = "the Hero.uasset of " + Who(whose) + wrong.substr(1);
    return -1;
  }

 private:
  static PackagePlan Plan(const std::string& base, int exports, uint32_t seed) {
    return vantrel_test::StandardPlan(vantrel_test::LayoutNamed("4.27-split"), "Characters", base,
                                      exports, seed);
  }
  static void Put(const std::string& path, const std::string& bytes) {
    vantrel_test::WriteFile(path, Bytes(bytes.begin(), bytes.end()));
  }
  static std::map<std::string, std::string> Read(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
      files[entry.path().filename().string()] = Text(vantrel_test::ReadFile(entry.path().string()));
    }
    return files;
  }
  std::string WhoseFile(const std::string& extension, const std::string& bytes) const {
    for (size_t s = 0; s < sets_.size(); ++s) {
      const auto file = sets_[s].find(extension);
      if (file != sets_[s].end() && file->second == bytes) return Who(static_cast<int>(s));
    }
    return "no writer, " + std::to_string(bytes.size()) + " bytes";
  }

  vantrel_test::TempFolder folder_;
  int writers_;
  std::string root_, in_, out_, logs_;
  std::vector<std::string> bases_;
  std::vector<SetFiles> sets_;  // each writer's, then the old one
  std::map<std::string, std::string> inputs_;
};

// The race's tally: the faults of each kind, with the first few described, and the looks.
class Tally {
 public:
  void Add(Fault kind, const std::string& what) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (faults_[kind]++ < 12) said_[kind] += "\n  " + what;
  }
  unsigned Count(Fault kind) const {
    std::lock_guard<std::mutex> hold(mutex_);
    return faults_[kind];
  }
  std::string Said(Fault kind) const {
    std::lock_guard<std::mutex> hold(mutex_);
    return said_[kind];
  }
  // The longest rename of a front end so far, waits for the set's lock included (shown, so that
  // a run says how much of the writers' wait it used; never judged).
  void Took(Front front, std::chrono::steady_clock::duration time) {
    std::lock_guard<std::mutex> hold(mutex_);
    longest_[front] = std::max(longest_[front], time);
  }
  double Longest(Front front) const {
    std::lock_guard<std::mutex> hold(mutex_);
    const auto found = longest_.find(front);
    return found == longest_.end() ? 0 : std::chrono::duration<double>(found->second).count();
  }

  std::atomic<bool> writerDone{false};  // a writer's rename returned: the old set is gone
  std::atomic<bool> writersDone{false};
  std::atomic<unsigned> apiLooks{0}, programLooks{0}, lockedLooks{0}, renames{0};

 private:
  mutable std::mutex mutex_;
  unsigned faults_[kFaultKinds] = {};
  std::string said_[kFaultKinds];
  std::map<Front, std::chrono::steady_clock::duration> longest_;
};

// A look's set, judged: a fault when it is not one whole set, or when it is the old set although
// a writer was done before the look began.
void JudgeLook(const Scene& scene, Tally* tally, const std::string& look, int whose,
               const std::string& why, bool foreign, bool afterAWriter) {
  if (whose < 0) {
    tally->Add(kTorn, look + ": " + why);
    if (foreign) tally->Add(kForeign, look + ": " + why);
  } else if (whose == scene.writers() && afterAWriter) {
    tally->Add(kTorn, look + ": the old set, after a writer was done");
  }
}

// One writer's rounds, each a rename of its content under Hero's identity into out/Hero.
void Write(const Scene& scene, int writer, Front front, int rounds, const std::atomic<bool>* go,
           Tally* tally) {
  while (!go->load()) std::this_thread::yield();
  const std::string name =
      "writer " + std::to_string(writer) + " (" + kFronts[static_cast<int>(front)].name + ")";
  const std::string log = scene.log("writer-" + std::to_string(writer) + ".txt");
  for (int round = 0; round < rounds; ++round) {
    std::string failure;
    const auto start = std::chrono::steady_clock::now();
    if (front == Front::kApiThread) {
      vantrel_result* result = nullptr;
      const vantrel_status status =
          vantrel_rename(scene.first().c_str(), scene.second(writer).c_str(),
                         scene.output().c_str(), nullptr, &result);
      if (status != VANTREL_OK) {
        failure = std::string(vantrel_status_name(status)) + ": " +
                  (result != nullptr ? result->message : "no result");
      }
      vantrel_result_free(result);
    } else {
      std::vector<std::string> argv;
      if (front == Front::kProgram) {
        argv = {Bin("vantrel-rename"), "--json", scene.first(), scene.second(writer),
                scene.output()};
      } else if (front == Front::kApiHost) {
        argv = {Bin("vantrel-api-host"), scene.first(), scene.second(writer), scene.output()};
      } else {
        argv = {VANTREL_WINE_RUN,
                WindowsRename(),
                "--json",
                WinePath(scene.first()),
                WinePath(scene.second(writer)),
                WinePath(scene.output())};
      }
      const Run run = RunProcess(argv, log);
      // The programs say "status":"ok" and that the output checks; the host prints what it
      // wrote, or the status's word on stderr.
      const bool said =
          front == Front::kApiHost || (JsonValue(run.output, "status") == "ok" &&
                                       JsonValue(run.output, "check") == "consistent");
      if (run.status != 0 || !said) {
        failure = "exit " + std::to_string(run.status) + ": " + run.output;
        while (!failure.empty() && failure.back() == '\n') failure.pop_back();
      }
    }
    ++tally->renames;
    tally->Took(front, std::chrono::steady_clock::now() - start);
    if (failure.empty()) {
      tally->writerDone = true;
    } else {
      tally->Add(kCutShort, name + ", round " + std::to_string(round + 1) + ": " + failure);
    }
  }
}

// vantrel_check from a thread: the set sound (VANTREL_OK: consistent, nothing unfinished, no lock
// or record that is no file). Its report names the companions without their sizes, so the
// looks under the lock judge what it found.
void LookThroughTheApi(const Scene& scene, Tally* tally) {
  vantrel_report* report = nullptr;
  const vantrel_status status = vantrel_check(scene.output().c_str(), &report);
  ++tally->apiLooks;
  if (status != VANTREL_OK) {
    tally->Add(kCutShort, std::string("vantrel_check: ") + vantrel_status_name(status) + ": " +
                              (report != nullptr ? report->message : "no report"));
  }
  vantrel_report_free(report);
}

// The program's check: consistent, and the sizes it reports one set's.
void LookThroughTheProgram(const Scene& scene, Tally* tally, const std::string& log) {
  const bool afterAWriter = tally->writerDone.load();
  const ProgramCheck check =
      ParseCheck(RunProcess({Bin("vantrel-rename"), "check", "--json", scene.output()}, log));
  ++tally->programLooks;
  if (check.status != 0 || check.verdict != "consistent") {
    tally->Add(kCutShort, "check --json: exit " + std::to_string(check.status) + ": " + check.line);
    return;
  }
  std::string why;
  bool foreign = false;
  const int whose = scene.JudgeSizes(check, &why, &foreign);
  JudgeLook(scene, tally, "check --json", whose, why, foreign, afterAWriter);
}

// A look under the set's lock taken shared, as a reader of the set takes it: the set's files
// read in one hold, byte for byte one whole set. Beside the set only the lock and live
// writers' temporaries may stand: no record (the set's replacement is never seen half done).
// (The checks take the lock themselves: one taken inside this hold could wait behind a writer
// that waits at the lock's gate for this very hold, and so would the writer.)
void LookUnderTheLock(const Scene& scene, Tally* tally) {
  vantrel::NativePath output;
  if (!vantrel::NativeFromUtf8(scene.output(), &output)) return;
  vantrel::StemLock lock;
  bool busy = false;
  std::string reason;
  const bool afterAWriter = tally->writerDone.load();
  if (!lock.AcquireShared(vantrel::FolderOf(output), vantrel::StemOf(output),
                          vantrel::kStemLockWaitMilliseconds, &busy, &reason)) {
    tally->Add(kCutShort, "the set's lock taken shared: " + reason);
    return;
  }
  const std::string by = "a look under the lock";
  SetFiles files;
  std::string strangers;
  for (const auto& entry : fs::directory_iterator(scene.out())) {
    const std::string name = entry.path().filename().string();
    const std::string extension = ExtensionOf(name);
    if (name == "Hero.vlock" || EndsWith(name, ".vtmp")) continue;
    if (name.rfind("Hero.", 0) == 0 && std::find(kSetExtensions.begin(), kSetExtensions.end(),
                                                 extension) != kSetExtensions.end()) {
      files[extension] = Text(vantrel_test::ReadFile(entry.path().string()));
    } else {
      strangers += " " + name;
    }
  }
  const bool recorded =
      vantrel::HasUnfinishedSet(vantrel::FolderOf(output), vantrel::StemOf(output));
  lock.Release();
  ++tally->lockedLooks;

  if (recorded) tally->Add(kCutShort, by + ": the set's record stands under its lock");
  if (!strangers.empty()) tally->Add(kForeign, by + ": files of no set:" + strangers);
  std::string why;
  bool foreign = false;
  const int whose = scene.Judge(files, &why, &foreign);
  JudgeLook(scene, tally, by, whose, why, foreign, afterAWriter);
}

// The race: writers (front ends in turn, as many as the rounds say) and readers of each kind
// (apiReaders vantrel_check threads, one of the program's check, one under the lock) at once;
// the readers look until the writers are done, at least once each. Then the set is judged.
void Race(int writers, int rounds, int apiReaders) {
  const Scene scene(writers);
  ASSERT_TRUE(scene.SizesTellSetsApart());
  const bool wine = vantrel_test::FileExists(WindowsRename());
  if (!wine) {
    printf(
        "no Windows program at %s: the writers under Wine are left out (build the windows "
        "preset, or set VANTREL_WINDOWS_RENAME)\n",
        WindowsRename().c_str());
  }
  Tally tally;
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  std::map<Front, int> fronts;
  std::string writerList;
  for (int w = 0; w < writers; ++w) {
    const Front front = kFronts[w % 4].front;
    if (front == Front::kWine && !wine) continue;
    ++fronts[front];
    writerList += "\n  writer " + std::to_string(w) + ": " + kFronts[w % 4].name + ", " +
                  scene.Who(w) + " with" + scene.Shape(w);
    threads.emplace_back(Write, std::cref(scene), w, front, rounds, &go, &tally);
  }
  std::vector<std::thread> readers;
  for (int r = 0; r < apiReaders; ++r) {
    readers.emplace_back([&] {
      do LookThroughTheApi(scene, &tally);
      while (!tally.writersDone);
    });
  }
  readers.emplace_back([&] {
    do LookThroughTheProgram(scene, &tally, scene.log("check-reader.txt"));
    while (!tally.writersDone);
  });
  readers.emplace_back([&] {
    do LookUnderTheLock(scene, &tally);
    while (!tally.writersDone);
  });
  go = true;
  for (std::thread& t : threads) t.join();
  tally.writersDone = true;
  for (std::thread& t : readers) t.join();

  // Afterwards: one writer's whole set, and nothing else.
  SetFiles files;
  std::string litter, strangers;
  for (const auto& entry : fs::directory_iterator(scene.out())) {
    const std::string name = entry.path().filename().string();
    const std::string extension = ExtensionOf(name);
    if (EndsWith(name, ".vtmp") || EndsWith(name, ".vset") || EndsWith(name, ".vlock")) {
      litter += " " + name;
    } else if (name.rfind("Hero.", 0) == 0 &&
               std::find(kSetExtensions.begin(), kSetExtensions.end(), extension) !=
                   kSetExtensions.end()) {
      files[extension] = Text(vantrel_test::ReadFile(entry.path().string()));
    } else {
      strangers += " " + name;
    }
  }
  if (!litter.empty()) tally.Add(kLitter, "left beside the set:" + litter);
  if (!strangers.empty()) tally.Add(kForeign, "at the end, files of no set:" + strangers);
  std::string why;
  bool foreign = false;
  const int whose = scene.Judge(files, &why, &foreign);
  if (whose < 0) {
    tally.Add(kTorn, "at the end: " + why);
    if (foreign) tally.Add(kForeign, "at the end: " + why);
  } else if (whose == writers) {
    tally.Add(kTorn, "at the end: the old set");
  }
  EXPECT_EQ(vantrel_check(scene.output().c_str(), nullptr), VANTREL_OK);
  EXPECT_TRUE(scene.InputsUnchanged());

  printf(
      "%zu writers x %d rounds (%d vantrel-rename, %d vantrel_rename threads, %d "
      "vantrel-api-host, %d under Wine): %u renames; looks: %u by vantrel_check (%d threads), "
      "%u by check --json, %u under the lock; the set ends as %s\n",
      threads.size(), rounds, fronts[Front::kProgram], fronts[Front::kApiThread],
      fronts[Front::kApiHost], fronts[Front::kWine], tally.renames.load(), tally.apiLooks.load(),
      apiReaders, tally.programLooks.load(), tally.lockedLooks.load(),
      whose >= 0 ? scene.Who(whose).c_str() : "no whole set");
  printf("  the longest rename, its waits included:");
  for (const auto& front : kFronts) {
    if (fronts[front.front] > 0) printf(" %.2f s (%s)", tally.Longest(front.front), front.name);
  }
  printf("\n");
  for (int kind = 0; kind < kFaultKinds; ++kind) {
    printf("  %s: %u\n", kFaultNames[kind], tally.Count(static_cast<Fault>(kind)));
  }
  fflush(stdout);
  for (int kind = 0; kind < kFaultKinds; ++kind) {
    EXPECT_EQ(tally.Count(static_cast<Fault>(kind)), 0u)
        << kFaultNames[kind] << ", the first of them:" << tally.Said(static_cast<Fault>(kind))
        << "\nthe writers:" << writerList;
  }
  EXPECT_EQ(tally.renames, static_cast<unsigned>(threads.size() * rounds));
}

// Every native run: a writer of each front end, 3 rounds each.
TEST(SetRace, WritersOfEveryFrontEndLeaveOneWritersWholeSet) { Race(4, 3, 1); }

// The stress stage: 16 writers, four of each front end, 20 rounds each.
TEST(SetRaceStress, DISABLED_SixteenWritersOfEveryFrontEnd) { Race(16, 20, 2); }

}  // namespace
