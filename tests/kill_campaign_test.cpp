// Real writers killed with SIGKILL at each call that changes their output's folder: the program
// vantrel-rename (with and without --backup) and the C API through vantrel-api-host, each run
// with the kill shim (tests/kill_shim.c) preloaded, which counts the calls that change the folder
// (creations, links, moves, removals, flushes) and kills at the N-th, before or after it. Whatever
// the call, once the set is recovered (by the next rename into it, or by finishing what the
// killed one left) the output's folder holds exactly the old set or exactly the new one, byte
// for byte, beside the files of other stems that stay as they were; no temporary, record or lock
// is left; and with --backup each .bak is a whole file of the old set or the older .bak it
// replaced, never a mix. Recovered by the next writer (with backups, of another content), the
// folder is exactly that writer's rename of the old set or of the new one.
//
// KillShim: the shim itself (the native stage). KillCampaign (scripts/run_tests stress): every
// call of an unkilled run of each writer on each set shape, before and after it, each recovered
// both ways; every call of the one that finishes a cut-short set, likewise; and 100 random kills,
// some of them followed by more writers killed in a row (VANTREL_KILL_SEED replays a seed). The
// fixtures are the test kit's packages (4.27, split).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "files.h"
#include "real_package.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using vantrel_test::Bytes;
using vantrel_test::PackagePlan;

// A folder's files: name to contents ("(a folder)" for a folder).
using FolderState = std::map<std::string, std::string>;

// The extensions of a package's set, in the order the program names them.
const std::vector<std::string> kSetExtensions = {".uasset", ".uexp", ".ubulk", ".uptnl"};

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The programs of the build, beside this one.
std::string Bin(const std::string& program) { return vantrel_test::ProgramBeside(program); }

FolderState ReadFolder(const std::string& folder) {
  FolderState state;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    state[name] =
        entry.is_directory() ? "(a folder)" : Text(vantrel_test::ReadFile(entry.path().string()));
  }
  return state;
}

void WriteFolder(const std::string& folder, const FolderState& state) {
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
  for (const auto& file : state) {
    vantrel_test::WriteFile(folder + "/" + file.first,
                            Bytes(file.second.begin(), file.second.end()));
  }
}

// How a process ended: killed by SIGKILL, or its exit status (-1 for another end).
struct Ending {
  bool killed = false;
  int status = -1;
};

// Runs argv with these variables added to the environment (LD_PRELOAD and VANTREL_KILL_*
// replaced), its output and errors appended to outputFile.
Ending RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& variables,
                  const std::string& outputFile) {
  std::vector<std::string> environment;
  for (char** v = environ; *v != nullptr; ++v) {
    const std::string variable = *v;
    if (variable.rfind("LD_PRELOAD=", 0) == 0 || variable.rfind("VANTREL_KILL_", 0) == 0) continue;
    environment.push_back(variable);
  }
  environment.insert(environment.end(), variables.begin(), variables.end());
  std::vector<std::string> words = argv;
  std::vector<char*> args, envp;
  for (std::string& w : words) args.push_back(&w[0]);
  args.push_back(nullptr);
  for (std::string& e : environment) envp.push_back(&e[0]);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t child = -1;
  const int started = posix_spawn(&child, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  Ending ending;
  int status = 0;
  if (started != 0 || waitpid(child, &status, 0) != child) return ending;
  ending.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (WIFEXITED(status)) ending.status = WEXITSTATUS(status);
  return ending;
}

std::string Said(const Ending& ending) {
  if (ending.killed) return "killed by SIGKILL";
  return ending.status < 0 ? "not started, or ended by another signal"
                           : "exit " + std::to_string(ending.status);
}

// The writers: the program, with and without backups, and a host of the C API.
struct Writer {
  const char* name;
  bool api;     // vantrel-api-host rather than vantrel-rename
  bool backup;  // --backup
};
const Writer kWriters[] = {
    {"vantrel-rename", false, false},
    {"vantrel-rename --backup", false, true},
    {"vantrel-api-host", true, false},
};

// What the output's folder holds before the rename, and what the second package brings: each
// set has its .uasset and .uexp, and these companions beside them.
struct Shape {
  const char* name;
  bool oldSet;                             // an older Hero set is there
  std::vector<std::string> oldCompanions;  // of that set
  std::vector<std::string> newCompanions;  // of the second package's set
  bool olderBackups;  // .bak files of a set older still stand beside the old set
};
const Shape kShapes[] = {
    // Companions moved, one added, one removed (the shim's own test takes this one).
    {"one companion for another", true, {".uptnl"}, {".ubulk"}, false},
    {"companions dropped", true, {".ubulk", ".uptnl"}, {}, false},
    {"companions added", true, {}, {".ubulk", ".uptnl"}, false},
    {"no old set", false, {}, {".ubulk"}, false},
    {"older backups", true, {".uptnl"}, {".ubulk"}, true},
};

// The second package of a rename, whose content it writes under Hero's identity.
enum class Content { kVillain, kSidekick };
const char* NameOf(Content content) {
  return content == Content::kVillain ? "Villain" : "Sidekick";
}

// One writer of a kill: killed before or after its at-th counted call (or ending normally when
// it makes fewer).
struct Step {
  const Writer* writer;
  Content content;
  unsigned at;
  bool after;
};

// A kill: into a set of this shape, one writer killed, or several in a row (each coming into
// what the one before left), then the set recovered by the next writer or by finishing.
struct Kill {
  const Shape* shape;
  std::vector<Step> steps;
  bool nextWriter;
};

PackagePlan Plan(const std::string& base, int exports, uint32_t seed) {
  return vantrel_test::StandardPlan(vantrel_test::LayoutNamed("4.27-split"), "Characters", base,
                                    exports, seed);
}

// Bytes of a companion, told apart by who wrote it and its extension.
std::string Companion(const std::string& whose, const std::string& extension) {
  std::string bytes;
  for (int line = 0; line < 40; ++line)
    bytes += whose + " " + extension + " " + std::to_string(line) + "\n";
  return bytes;
}

// A scratch folder: in/ holds Hero (whose identity every rename writes), Villain and Sidekick
// (the contents written), out/ the set Hero that they write, with files of other stems beside
// it that no rename of Hero may touch.
class Scene {
 public:
  explicit Scene(const Shape& shape) {
    root_ = fs::canonical(folder_.path()).string();
    in_ = root_ + "/in";
    out_ = root_ + "/out";
    fs::create_directories(in_);
    fs::create_directories(out_);
    const PackagePlan hero = Plan("Hero", 3, 1), villain = Plan("Villain", 3, 2),
                      sidekick = Plan("Sidekick", 2, 4), older = Plan("Hero", 2, 3);
    vantrel_test::WriteRealPackage(in_, "Hero", vantrel_test::BuildRealPackage(hero));
    // Villain brings the shape's companions, Sidekick a .uptnl.
    const std::vector<std::string> sidekickCompanions = {".uptnl"};
    const struct {
      Content content;
      const PackagePlan& plan;
      const std::vector<std::string>& companions;
    } contents[] = {{Content::kVillain, villain, shape.newCompanions},
                    {Content::kSidekick, sidekick, sidekickCompanions}};
    for (const auto& c : contents) {
      const std::string base = NameOf(c.content), whose = base + "'s";
      const vantrel_test::RealPackage built = vantrel_test::BuildRealPackage(c.plan);
      vantrel_test::WriteRealPackage(in_, base, built);
      FolderState& set = sets_[c.content];
      Add(whose,
          {{"Hero.uasset", Text(Renamed(hero, c.plan).uasset)}, {"Hero.uexp", Text(built.uexp)}},
          &set);
      for (const std::string& e : c.companions) {
        const std::string bytes = Companion(whose, e);
        vantrel_test::WriteFile(in_ + "/" + base + e, Bytes(bytes.begin(), bytes.end()));
        Add(whose, {{"Hero" + e, bytes}}, &set);
      }
    }

    Add("another stem's",
        {{"Heroic.uasset", "another stem"},
         {"Heroic.uexp", "another stem's companion"},
         {"Other.uasset.99-1-0.vtmp", "another stem's temporary"}},
        &old_);
    if (shape.oldSet) {
      const vantrel_test::RealPackage built = vantrel_test::BuildRealPackage(older);
      Add("old", {{"Hero.uasset", Text(built.uasset)}, {"Hero.uexp", Text(built.uexp)}}, &old_);
      for (const std::string& e : shape.oldCompanions) {
        Add("old", {{"Hero" + e, Companion("old", e)}}, &old_);
      }
    }
    if (shape.olderBackups) {
      for (const char* e : {".uasset", ".uexp", ".ubulk"}) {
        const std::string name = "Hero" + std::string(e) + ".bak";
        Add("older", {{name, Companion("older", name)}}, &old_);
      }
    }
    inputs_ = ReadFolder(in_);
  }

  const std::string& root() const { return root_; }
  const std::string& out() const { return out_; }
  std::string output() const { return out_ + "/Hero.uasset"; }
  std::string log() const { return root_ + "/calls.log"; }
  std::string programOutput() const { return root_ + "/output.txt"; }

  // The old state of out/, and the state a rename of content leaves where it found `found`.
  const FolderState& Old() const { return old_; }
  FolderState Renaming(const FolderState& found, Content content, bool backup) const {
    return Applied(found, sets_.at(content), backup);
  }
  // What the campaign's writer leaves on the old set, and what the next writer leaves.
  FolderState New(bool backup) const { return Renaming(old_, Content::kVillain, backup); }
  FolderState AfterNext(const FolderState& found) const {
    return Renaming(found, Content::kSidekick, true);
  }

  void Restore() const {
    WriteFolder(out_, old_);
    fs::remove(log());
    fs::remove(programOutput());
  }
  FolderState Read() const { return ReadFolder(out_); }
  bool InputsUnchanged() const { return ReadFolder(in_) == inputs_; }

  std::vector<std::string> WriterCommand(const Writer& writer, Content content) const {
    std::vector<std::string> command = {Bin(writer.api ? "vantrel-api-host" : "vantrel-rename")};
    if (writer.backup) command.push_back("--backup");
    command.insert(command.end(),
                   {in_ + "/Hero.uasset", in_ + "/" + NameOf(content) + ".uasset", output()});
    return command;
  }

  // The writer, with the shim.
  Ending RunWriter(const Writer& writer, Content content, unsigned at, bool after) const {
    return RunProcess(WriterCommand(writer, content), Shim(at, after), programOutput());
  }

  // The environment of a process run with the shim counting its calls in out/ into a fresh log
  // (and killing it at the at-th when at > 0).
  std::vector<std::string> Shim(unsigned at, bool after) const {
    fs::remove(log());
    std::vector<std::string> variables = {"LD_PRELOAD=" + std::string(VANTREL_KILL_SHIM),
                                          "VANTREL_KILL_DIR=" + out_, "VANTREL_KILL_LOG=" + log()};
    if (at > 0) {
      variables.push_back("VANTREL_KILL_AT=" + std::to_string(at));
      variables.push_back(std::string("VANTREL_KILL_WHEN=") + (after ? "after" : "before"));
    }
    return variables;
  }

  // The next writer: Sidekick's content with backups, as a user runs it (no shim).
  Ending RunNextWriter() const {
    return RunProcess({Bin("vantrel-rename"), "--backup", in_ + "/Hero.uasset",
                       in_ + "/Sidekick.uasset", output()},
                      {}, programOutput());
  }

  // The calls the shim logged in the last run, their paths in out/ as "out/...".
  std::vector<std::string> Calls() const {
    std::vector<std::string> calls;
    std::string text = Text(vantrel_test::ReadFile(log()));
    for (size_t at; (at = text.find(out_)) != std::string::npos;)
      text.replace(at, out_.size(), "out");
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      calls.push_back(text.substr(start, end - start));
    }
    return calls;
  }

  // Each file of a state by what it holds ("Villain's Hero.uexp", "old Hero.uasset"), one a
  // line.
  std::string Describe(const FolderState& state) const {
    std::string lines;
    for (const auto& file : state) lines += "\n    " + file.first + ": " + Label(file.second);
    return lines.empty() ? "\n    (nothing)" : lines;
  }

  // The files in which state differs from expected, one a line.
  std::string Differences(const FolderState& state, const FolderState& expected) const {
    std::map<std::string, std::pair<const std::string*, const std::string*>> files;
    for (const auto& file : state) files[file.first].first = &file.second;
    for (const auto& file : expected) files[file.first].second = &file.second;
    std::string lines;
    for (const auto& file : files) {
      const std::string* found = file.second.first;
      const std::string* wanted = file.second.second;
      if (found != nullptr && wanted != nullptr && *found == *wanted) continue;
      lines += "\n    " + file.first + ": " + (found ? Label(*found) : "missing") + ", expected " +
               (wanted ? Label(*wanted) : "none");
    }
    return lines;
  }

  // Who wrote these contents ("Villain's Hero.uexp").
  std::string Label(const std::string& contents) const {
    const auto known = labels_.find(contents);
    if (known != labels_.end()) return known->second;
    return "unknown, " + std::to_string(contents.size()) + " bytes";
  }

  // What the programs said, for a failure's message.
  std::string ProgramOutput() const { return Text(vantrel_test::ReadFile(programOutput())); }

 private:
  static vantrel_test::RealPackage Renamed(const PackagePlan& identity,
                                           const PackagePlan& content) {
    return vantrel_test::BuildRealPackage(vantrel_test::RenamedStandardPlan(identity, content));
  }

  // A rename of the set Hero in the model: each file of the set found is removed (kept as its
  // .bak with backup), then the new set's files are there.
  static FolderState Applied(FolderState state, const FolderState& set, bool backup) {
    for (const std::string& e : kSetExtensions) {
      const auto file = state.find("Hero" + e);
      if (file == state.end()) continue;
      const std::string bytes = file->second;
      state.erase(file);
      if (backup) state["Hero" + e + ".bak"] = bytes;
    }
    for (const auto& file : set) state[file.first] = file.second;
    return state;
  }

  void Add(const std::string& whose, const FolderState& files, FolderState* into) {
    for (const auto& file : files) {
      (*into)[file.first] = file.second;
      labels_[file.second] = whose + " " + file.first;
    }
  }

  vantrel_test::TempFolder folder_;
  std::string root_, in_, out_;
  FolderState old_, inputs_;
  std::map<Content, FolderState> sets_;        // what a rename of each content writes
  std::map<std::string, std::string> labels_;  // contents to who wrote them
};

// Nothing of a replacement left: no temporary (but the other stem's), record or lock.
testing::AssertionResult NoLitter(const FolderState& state) {
  std::string litter;
  for (const auto& file : state) {
    if (file.first == "Other.uasset.99-1-0.vtmp") continue;
    for (const char* end : {".vtmp", ".vset", ".vlock"}) {
      if (EndsWith(file.first, end)) litter += " " + file.first;
    }
  }
  if (litter.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "left behind:" << litter;
}

// With backups: each .bak is the file of the old set it is named after, or the .bak that stood
// there before; one or the other for all of them, never a new file.
testing::AssertionResult BackupsOfTheOldSet(const Scene& scene, const FolderState& state) {
  const FolderState& old = scene.Old();
  bool anyOld = false, anyOlder = false;
  std::string wrong;
  for (const auto& file : state) {
    if (!EndsWith(file.first, ".bak")) continue;
    const std::string named = file.first.substr(0, file.first.size() - 4);
    const bool isOld = old.count(named) != 0 && old.at(named) == file.second;
    const bool isOlder = old.count(file.first) != 0 && old.at(file.first) == file.second;
    if (!isOld && !isOlder) wrong += " " + file.first;
    if (isOld && !isOlder) anyOld = true;
    if (isOlder && !isOld && old.count(named) != 0) anyOlder = true;
  }
  if (wrong.empty() && !(anyOld && anyOlder)) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << (wrong.empty() ? "the backups mix the old set with the older .bak files"
                           : "a backup that is no file of the old set:" + wrong);
}

// Finishes what a killed writer left of the set out/Hero, as a process of its own (with these
// variables: the shim's): the program's finish, as a modder runs it on the output. The
// campaign's one way of finishing: a finisher of another program takes its place here alone.
Ending FinishSet(const Scene& scene, const std::vector<std::string>& variables = {}) {
  return RunProcess({Bin("vantrel-rename"), "finish", scene.out() + "/Hero.uasset"}, variables,
                    scene.programOutput());
}

// The calls of an unkilled run of the writer of Villain's content on the old set (which must
// leave the new set and nothing else).
std::vector<std::string> CountCalls(const Scene& scene, const Writer& writer) {
  scene.Restore();
  const Ending ending = scene.RunWriter(writer, Content::kVillain, 0, false);
  EXPECT_EQ(ending.status, 0) << writer.name << ": " << Said(ending) << "\n"
                              << scene.ProgramOutput();
  const FolderState state = scene.Read();
  EXPECT_TRUE(state == scene.New(writer.backup))
      << writer.name << " unkilled left:" << scene.Describe(state);
  return scene.Calls();
}

// A state the set may be left in, and how it came about.
struct Outcome {
  std::string what;
  FolderState state;
};

// The outcomes, each state once, with the ways to it.
std::vector<Outcome> Distinct(const std::vector<Outcome>& outcomes) {
  std::vector<Outcome> distinct;
  for (const Outcome& o : outcomes) {
    bool seen = false;
    for (Outcome& d : distinct) {
      if (d.state != o.state) continue;
      d.what += " / " + o.what;
      seen = true;
    }
    if (!seen) distinct.push_back(o);
  }
  return distinct;
}

// The kill and its recovery, checked: the set is then one of the states that some of the
// writers' renames make (each killed writer's whole or not at all, in their order; each that
// ended normally, whole), then the next writer's when it recovers. firstCalls are those of an
// unkilled run of the first writer: it must die at any of them, and end normally past them.
void KillAndRecover(const Scene& scene, const Kill& kill,
                    const std::vector<std::string>& firstCalls) {
  std::string story = kill.shape->name;
  for (size_t i = 0; i < kill.steps.size(); ++i) {
    const Step& step = kill.steps[i];
    story += std::string(i == 0 ? ": " : "; then ") + step.writer->name + " of " +
             NameOf(step.content) + " killed " + (step.after ? "after" : "before") + " call " +
             std::to_string(step.at);
    if (i == 0) story += " of " + std::to_string(firstCalls.size());
  }
  story += "; recovered by " + std::string(kill.nextWriter ? "the next writer" : "finishing");
  SCOPED_TRACE(story);

  scene.Restore();
  std::vector<Outcome> outcomes = {{"the old set", scene.Old()}};
  std::string killedCalls;
  for (size_t i = 0; i < kill.steps.size(); ++i) {
    const Step& step = kill.steps[i];
    const Ending ending = scene.RunWriter(*step.writer, step.content, step.at, step.after);
    const std::vector<std::string> calls = scene.Calls();
    const std::string writer = "writer " + std::to_string(i + 1);
    if (i == 0 && step.at <= firstCalls.size()) {
      ASSERT_TRUE(ending.killed) << writer << ": " << Said(ending) << "\n" << scene.ProgramOutput();
    } else if (i == 0) {
      ASSERT_EQ(ending.status, 0) << writer << ": " << Said(ending) << "\n"
                                  << scene.ProgramOutput();
    } else {
      ASSERT_TRUE(ending.killed || ending.status == 0) << writer << ": " << Said(ending) << "\n"
                                                       << scene.ProgramOutput();
    }
    killedCalls += "\n  " + writer + ": " +
                   (ending.killed && !calls.empty() ? calls.back() : "ended normally");
    std::vector<Outcome> next;
    for (const Outcome& o : outcomes) {
      if (ending.killed) next.push_back(o);
      next.push_back({o.what + " + " + writer + "'s",
                      scene.Renaming(o.state, step.content, step.writer->backup)});
    }
    outcomes = next;
  }
  const FolderState left = scene.Read();
  const Ending recovery = kill.nextWriter ? scene.RunNextWriter() : FinishSet(scene);
  ASSERT_EQ(recovery.status, 0) << Said(recovery) << "\n"
                                << scene.ProgramOutput() << "killed at:" << killedCalls
                                << "\n  the kill left:" << scene.Describe(left);
  if (kill.nextWriter) {
    for (Outcome& o : outcomes) {
      o.what += " + the next writer's";
      o.state = scene.AfterNext(o.state);
    }
  }

  const FolderState state = scene.Read();
  bool known = false;
  std::string expected;
  for (const Outcome& o : Distinct(outcomes)) {
    known = known || state == o.state;
    expected += "\n  not " + o.what + ", which differs in:" + scene.Differences(state, o.state);
  }
  EXPECT_TRUE(known) << "left:" << scene.Describe(state) << "\n  killed at:" << killedCalls
                     << "\n  the kill left:" << scene.Describe(left) << expected;
  EXPECT_TRUE(NoLitter(state)) << scene.Describe(state);
  if (kill.steps.size() == 1 && kill.steps[0].writer->backup && !kill.nextWriter) {
    EXPECT_TRUE(BackupsOfTheOldSet(scene, state)) << scene.Describe(state);
  }
  EXPECT_TRUE(scene.InputsUnchanged());
}

// A call line without its number and the temporaries' process and thread numbers, so that two
// runs' calls compare.
std::string CallShape(const std::string& line) {
  static const std::regex number("^[0-9]+ "), temporary("\\.[0-9]+-[0-9]+-[0-9]+\\.vtmp");
  return std::regex_replace(std::regex_replace(line, number, ""), temporary, ".vtmp");
}

// The shim: in an unkilled run it counts the calls that change out/ (the same in two runs, each
// in out/, every kind the replacement makes), none in a folder that the writer only reads;
// killed before the first, the writer changed nothing, after the last it did all, and a count
// past the last lets it end as usual.
TEST(KillShim, CountsTheCallsThatChangeTheFolderAndKillsAtTheNth) {
  const Scene scene(kShapes[0]);
  const Writer& writer = kWriters[1];
  const std::vector<std::string> calls = CountCalls(scene, writer);
  ASSERT_FALSE(calls.empty());
  const std::vector<std::string> again = CountCalls(scene, writer);
  ASSERT_EQ(again.size(), calls.size());
  std::string kinds;
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(CallShape(again[i]), CallShape(calls[i]));
    EXPECT_EQ(calls[i].rfind(std::to_string(i + 1) + " ", 0), 0u) << calls[i];
    const std::string words = calls[i].substr(calls[i].find(' ') + 1);
    const std::string kind = words.substr(0, words.find(' '));
    if (kinds.find(" " + kind + " ") == std::string::npos) kinds += " " + kind + " ";
    const std::string path = words.substr(kind.size() + 1);
    EXPECT_TRUE(path == "out" || path.rfind("out/", 0) == 0) << calls[i];
  }
  for (const char* kind : {"open", "fsync", "link", "rename", "unlink"}) {
    EXPECT_NE(kinds.find(" " + std::string(kind) + " "), std::string::npos)
        << kind << " in" << kinds;
  }

  struct Case {
    unsigned at;
    bool after;
    bool killed;
    FolderState left;
  };
  const Case cases[] = {
      {1, false, true, scene.Old()},
      {static_cast<unsigned>(calls.size()), true, true, scene.New(writer.backup)},
      {static_cast<unsigned>(calls.size() + 1), false, false, scene.New(writer.backup)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("at " + std::to_string(c.at) + (c.after ? " after" : " before"));
    scene.Restore();
    const Ending ending = scene.RunWriter(writer, Content::kVillain, c.at, c.after);
    EXPECT_EQ(ending.killed, c.killed) << Said(ending);
    if (!c.killed) {
      EXPECT_EQ(ending.status, 0);
    }
    const FolderState state = scene.Read();
    EXPECT_TRUE(state == c.left) << scene.Describe(state);
    const std::vector<std::string> logged = scene.Calls();
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back().find(" killed") != std::string::npos, c.killed) << logged.back();
  }

  // The inputs' folder as the counted one: the writer changes nothing there.
  scene.Restore();
  const Ending ending = RunProcess(
      scene.WriterCommand(writer, Content::kVillain),
      {"LD_PRELOAD=" + std::string(VANTREL_KILL_SHIM), "VANTREL_KILL_DIR=" + scene.root() + "/in",
       "VANTREL_KILL_AT=1", "VANTREL_KILL_LOG=" + scene.log()},
      scene.programOutput());
  EXPECT_EQ(ending.status, 0) << Said(ending);
  EXPECT_TRUE(scene.Calls().empty());
  EXPECT_TRUE(scene.Read() == scene.New(writer.backup)) << scene.Describe(scene.Read());
}

// Every call of an unkilled run of the writer on each set shape, killed before it and after it,
// and recovered both ways; the count past the last ends normally.
void EveryCall(const Writer& writer) {
  unsigned kills = 0;
  for (const Shape& shape : kShapes) {
    const Scene scene(shape);
    const std::vector<std::string> calls = CountCalls(scene, writer);
    ASSERT_FALSE(calls.empty()) << writer.name << ", " << shape.name;
    for (unsigned at = 1; at <= calls.size() + 1; ++at) {
      for (const bool after : {false, true}) {
        if (at > calls.size() && after) continue;
        for (const bool nextWriter : {false, true}) {
          KillAndRecover(scene, {&shape, {{&writer, Content::kVillain, at, after}}, nextWriter},
                         calls);
          kills += at <= calls.size();
        }
      }
    }
  }
  printf("%s: %u kills\n", writer.name, kills);
}

// A writer killed right after its record is in place, then the one finishing its set killed
// before and after each of its calls, then the set recovered both ways: the record is finished
// whatever the call, so the set is the new one (or the next writer's rename of it), and nothing
// else is left.
void EveryCallOfTheFinisher(const Writer& writer) {
  unsigned kills = 0;
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(std::string(writer.name) + ", " + shape.name);
    const Scene scene(shape);
    const std::vector<std::string> calls = CountCalls(scene, writer);
    unsigned recorded = 0;
    for (size_t i = 0; i < calls.size() && recorded == 0; ++i) {
      if (EndsWith(calls[i], " out/Hero.vset") && calls[i].find(" rename ") != std::string::npos) {
        recorded = static_cast<unsigned>(i + 1);
      }
    }
    ASSERT_NE(recorded, 0u) << "no record moved into place";
    scene.Restore();
    ASSERT_TRUE(scene.RunWriter(writer, Content::kVillain, recorded, true).killed);
    const FolderState cut = scene.Read();
    ASSERT_EQ(FinishSet(scene, scene.Shim(0, false)).status, 0) << scene.ProgramOutput();
    const std::vector<std::string> finisherCalls = scene.Calls();
    ASSERT_FALSE(finisherCalls.empty());
    const FolderState fresh = scene.New(writer.backup);
    EXPECT_TRUE(scene.Read() == fresh) << scene.Describe(scene.Read());
    for (unsigned at = 1; at <= finisherCalls.size(); ++at) {
      for (const bool after : {false, true}) {
        for (const bool nextWriter : {false, true}) {
          SCOPED_TRACE("finisher killed " + std::string(after ? "after" : "before") + " call " +
                       std::to_string(at) + " of " + std::to_string(finisherCalls.size()) + " (" +
                       finisherCalls[at - 1] + "), recovered by " +
                       (nextWriter ? "the next writer" : "finishing"));
          WriteFolder(scene.out(), cut);
          ASSERT_TRUE(FinishSet(scene, scene.Shim(at, after)).killed) << scene.ProgramOutput();
          ++kills;
          const FolderState left = scene.Read();
          ASSERT_EQ((nextWriter ? scene.RunNextWriter() : FinishSet(scene)).status, 0)
              << scene.ProgramOutput();
          const FolderState state = scene.Read();
          const FolderState expected = nextWriter ? scene.AfterNext(fresh) : fresh;
          EXPECT_TRUE(state == expected) << "differs in:" << scene.Differences(state, expected)
                                         << "\n  the kill left:" << scene.Describe(left);
          EXPECT_TRUE(NoLitter(state)) << scene.Describe(state);
        }
      }
    }
  }
  printf("finisher after %s: %u kills\n", writer.name, kills);
}

TEST(KillCampaign, DISABLED_EveryCallOfTheFinisher) {
  EveryCallOfTheFinisher(kWriters[0]);
  EveryCallOfTheFinisher(kWriters[1]);
}

TEST(KillCampaign, DISABLED_EveryCallOfTheProgram) { EveryCall(kWriters[0]); }
TEST(KillCampaign, DISABLED_EveryCallOfTheProgramWithBackups) { EveryCall(kWriters[1]); }
TEST(KillCampaign, DISABLED_EveryCallOfTheApiHost) { EveryCall(kWriters[2]); }

// 100 kills at random: a random set shape, writer, call, before or after, and recovery. Now and
// then one to two more writers follow the killed one and are killed too, each at a random call
// of an unkilled writer's count and a few past it (one that comes into a cut-short set makes
// more), of either content. The seed is printed; VANTREL_KILL_SEED runs that seed again.
TEST(KillCampaign, DISABLED_RandomKills) {
  const char* given = getenv("VANTREL_KILL_SEED");
  const unsigned seed = given != nullptr ? static_cast<unsigned>(strtoul(given, nullptr, 10))
                                         : std::random_device()();
  printf("random kills: VANTREL_KILL_SEED=%u\n", seed);
  fflush(stdout);
  SCOPED_TRACE("VANTREL_KILL_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);
  constexpr size_t kWriterCount = sizeof kWriters / sizeof kWriters[0];
  constexpr size_t kShapeCount = sizeof kShapes / sizeof kShapes[0];
  // One scene per shape, and each writer's calls on it counted.
  std::vector<std::unique_ptr<Scene>> scenes;
  std::vector<std::vector<std::string>> counted;  // shape * kWriterCount + writer
  for (const Shape& shape : kShapes) {
    scenes.push_back(std::make_unique<Scene>(shape));
    for (const Writer& writer : kWriters) {
      counted.push_back(CountCalls(*scenes.back(), writer));
      ASSERT_FALSE(counted.back().empty()) << writer.name << ", " << shape.name;
    }
  }
  unsigned writers = 0;
  for (int k = 0; k < 100; ++k) {
    const size_t s = random() % kShapeCount;
    Kill kill{&kShapes[s], {}, false};
    const size_t steps = random() % 4 == 0 ? 2 + random() % 2 : 1;
    for (size_t i = 0; i < steps; ++i) {
      const size_t w = random() % kWriterCount;
      const size_t count = counted[s * kWriterCount + w].size() + (i == 0 ? 0 : 8);
      const Content content = i == 0 || random() % 2 == 0 ? Content::kVillain : Content::kSidekick;
      const unsigned at = 1 + static_cast<unsigned>(random() % count);
      kill.steps.push_back({&kWriters[w], content, at, random() % 2 == 1});
    }
    kill.nextWriter = random() % 2 == 1;
    KillAndRecover(*scenes[s], kill, counted[s * kWriterCount + (kill.steps[0].writer - kWriters)]);
    writers += static_cast<unsigned>(steps);
  }
  printf("random kills: 100 sets, %u writers\n", writers);
}

}  // namespace
