#include "sets/batch.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "io/native_path.h"
#include "sets/package_set.h"

namespace vantrel {

namespace {

// The set a package file belongs to, as the file system compares: its folder and stem.
NativePath SetKey(const NativePath& path, LastLink last) {
  const NativePath key = FileKey(path, last);
  if (key.empty()) return key;
  return FolderOf(key) + StemOf(key);
}

// The sets an input is read from: the one its file is in, and, when the file is a link, the one
// its target is in (either changes what the line reads); empty when it cannot be named.
std::vector<NativePath> InputSets(const std::string& given) {
  std::vector<NativePath> sets;
  NativePath path;
  if (!NativeFromUtf8(given, &path)) return sets;
  for (LastLink last : {LastLink::kKept, LastLink::kFollowed}) {
    const NativePath key = SetKey(path, last);
    if (!key.empty() && (sets.empty() || sets[0] != key)) sets.push_back(key);
  }
  return sets;
}

struct LinePlan {
  // Empty when the output cannot be named. A rename replaces what stands at the output's name,
  // a link too: its set is the link's.
  NativePath outputSet;
  std::vector<NativePath> identitySets, contentSets;
  int waitsFor = -1;  // the index of the earlier line that writes an input
  bool snapshotIdentity = false, snapshotContent = false;
  bool conflict = false;
  std::string conflictMessage;
};

class Runner {
 public:
  // Lines and options are held by reference and must outlive the runner; the sink is copied.
  Runner(const std::vector<BatchLine>& lines, const SetRenameOptions& options,
         const BatchSink& sink)
      : lines_(lines),
        options_(options),
        sink_(sink),
        plans_(lines.size()),
        results_(lines.size()),
        done_(lines.size(), false),
        taken_(lines.size(), false) {}

  void Plan();
  void Work();
  std::vector<SetRenameResult> Results() { return results_; }

 private:
  SetRenameResult RunLine(size_t i);
  void Finish(size_t i, SetRenameResult result);

  const std::vector<BatchLine>& lines_;
  const SetRenameOptions& options_;
  BatchSink sink_;
  std::vector<LinePlan> plans_;
  std::vector<InputSet> identitySnapshots_, contentSnapshots_;
  std::vector<bool> identityLoaded_, contentLoaded_;
  std::vector<SetRenameResult> results_;
  // Elements of vector<bool> share words, so even writes to different lines need mutex_ once the
  // workers run.
  std::vector<bool> done_, taken_;
  size_t reported_ = 0;
  size_t start_ = 0;  // every line before it is taken
  std::mutex mutex_;
  std::condition_variable changed_;
};

// The output file a line writes: a folder gets the identity package's object name, which needs its
// header; a line whose output cannot be named is left to fail when it runs.
NativePath OutputFileOf(const BatchLine& line, std::string* shown) {
  *shown = line.output;
  NativePath path;
  if (!NativeFromUtf8(line.output, &path)) return NativePath();
  if (!NamesAFolder(line.output, path)) return path;
  InputSet identity;
  SetStatus status;
  std::string message;
  if (!LoadInputSet(line.identity, false, &identity, &status, &message)) return NativePath();
  std::string named;
  if (!OutputFileFor(line.output, identity, &named) || !NativeFromUtf8(named, &path))
    return NativePath();
  *shown = named;
  return path;
}

void Runner::Plan() {
  const size_t n = lines_.size();
  std::map<NativePath, std::vector<size_t>> writers;  // output set -> lines
  std::vector<std::string> shown(n);                  // each line's output file as given
  for (size_t i = 0; i < n; ++i) {
    LinePlan& plan = plans_[i];
    const NativePath output = OutputFileOf(lines_[i], &shown[i]);
    if (!output.empty()) plan.outputSet = SetKey(output, LastLink::kKept);
    plan.identitySets = InputSets(lines_[i].identity);
    plan.contentSets = InputSets(lines_[i].content);
    if (!plan.outputSet.empty()) writers[plan.outputSet].push_back(i);
  }
  for (const auto& entry : writers) {
    if (entry.second.size() < 2) continue;
    for (size_t i : entry.second) {
      std::string others, files = Quoted(shown[i]);
      for (size_t j : entry.second) {
        if (j == i) continue;
        others += (others.empty() ? "" : " and ") + std::to_string(lines_[j].number);
        files += " and " + Quoted(shown[j]);
      }
      plans_[i].conflict = true;
      plans_[i].conflictMessage =
          std::string(entry.second.size() > 2 ? "lines " : "line ") + others +
          (entry.second.size() > 2 ? " write" : " writes") + " the same package set too (" + files +
          ": one file, or files that share companions); none of these lines is written";
    }
  }
  // Each input: as it was at the start when it exists and another line writes its set; else it
  // waits for the last earlier line that writes it, refused or not (a line refused writes
  // nothing, and the line reading it must say so rather than read what stood there).
  identitySnapshots_.resize(n);
  contentSnapshots_.resize(n);
  identityLoaded_.assign(n, false);
  contentLoaded_.assign(n, false);
  for (size_t i = 0; i < n; ++i) {
    LinePlan& plan = plans_[i];
    if (plan.conflict) continue;
    const std::vector<NativePath>* inputs[2] = {&plan.identitySets, &plan.contentSets};
    const std::string* given[2] = {&lines_[i].identity, &lines_[i].content};
    for (int k = 0; k < 2; ++k) {
      std::vector<size_t> lines;  // the lines writing a set the input is read from
      for (const NativePath& set : *inputs[k]) {
        const auto w = writers.find(set);
        if (w != writers.end()) lines.insert(lines.end(), w->second.begin(), w->second.end());
      }
      if (lines.empty()) continue;
      NativePath path;
      const bool exists = NativeFromUtf8(*given[k], &path) && KindOf(path) != FileKind::kMissing;
      if (exists) {
        bool other = false;
        for (size_t j : lines) other = other || j != i;
        if (!other) continue;
        InputSet& snapshot = k == 0 ? identitySnapshots_[i] : contentSnapshots_[i];
        SetStatus status;
        std::string message;
        // A set that cannot be read now fails when its line runs, saying why.
        if (LoadInputSet(*given[k], k == 1, &snapshot, &status, &message)) {
          (k == 0 ? identityLoaded_ : contentLoaded_)[i] = true;
        }
      } else {
        for (size_t j : lines) {
          if (j < i && plan.waitsFor < static_cast<int>(j)) plan.waitsFor = static_cast<int>(j);
        }
      }
    }
  }
}

SetRenameResult Runner::RunLine(size_t i) {
  const BatchLine& line = lines_[i];
  const LinePlan& plan = plans_[i];
  SetRenameResult failure;
  failure.path = line.output;
  if (plan.conflict) {
    failure.status = SetStatus::kConflict;
    failure.message = plan.conflictMessage;
    return failure;
  }
  if (plan.waitsFor >= 0) {
    const SetRenameResult& earlier = results_[static_cast<size_t>(plan.waitsFor)];
    if (earlier.status == SetStatus::kCancelled) {  // stopped: this line is, too
      failure.status = SetStatus::kCancelled;
      failure.message = "stopped before it started";
      return failure;
    }
    if (earlier.status != SetStatus::kOk) {
      failure.status = SetStatus::kEarlierFailed;
      failure.message =
          "reads what line " + std::to_string(lines_[static_cast<size_t>(plan.waitsFor)].number) +
          " writes, and that line " +
          (earlier.status == SetStatus::kConflict ? "was refused" : "failed") + "; nothing written";
      return failure;
    }
    if (options_.dryRun) {
      SetRenameResult planned;
      planned.output = line.output;
      planned.warnings.push_back("reads what line " +
                                 std::to_string(lines_[static_cast<size_t>(plan.waitsFor)].number) +
                                 " would write: not planned in a dry run");
      return planned;
    }
  }
  if (options_.cancel != nullptr && options_.cancel->load()) {
    failure.status = SetStatus::kCancelled;
    failure.message = "stopped before it started";
    return failure;
  }
  InputSet identity, content;
  if (identityLoaded_[i]) {
    identity = std::move(identitySnapshots_[i]);
  } else if (!LoadInputSet(line.identity, false, &identity, &failure.status, &failure.message)) {
    failure.path = line.identity;
    return failure;
  }
  if (contentLoaded_[i]) {
    content = std::move(contentSnapshots_[i]);
  } else if (!LoadInputSet(line.content, false, &content, &failure.status, &failure.message)) {
    failure.path = line.content;
    return failure;
  }
  return RenameSet(identity, content, line.output, options_);
}

void Runner::Finish(size_t i, SetRenameResult result) {
  std::unique_lock<std::mutex> lock(mutex_);
  results_[i] = std::move(result);
  done_[i] = true;
  while (reported_ < done_.size() && done_[reported_]) {
    if (sink_.finished != nullptr) sink_.finished(sink_.context, reported_, results_[reported_]);
    ++reported_;
  }
  changed_.notify_all();
}

void Runner::Work() {
  for (;;) {
    size_t pick = lines_.size();
    {
      std::unique_lock<std::mutex> lock(mutex_);
      for (;;) {
        while (start_ < lines_.size() && taken_[start_]) ++start_;
        bool left = false;
        for (size_t i = start_; i < lines_.size(); ++i) {
          if (taken_[i]) continue;
          left = true;
          const int w = plans_[i].waitsFor;
          if (w < 0 || done_[static_cast<size_t>(w)]) {
            pick = i;
            break;
          }
        }
        if (pick < lines_.size() || !left) break;
        changed_.wait(lock);
      }
      if (pick == lines_.size()) return;
      taken_[pick] = true;
    }
    SetRenameResult result;
    try {
      result = RunLine(pick);
    } catch (const std::bad_alloc&) {
      result = SetRenameResult();
      result.status = SetStatus::kCannotRead;
      result.path = lines_[pick].content;
      result.message = "not enough memory for line " + std::to_string(lines_[pick].number);
    }
    Finish(pick, std::move(result));
  }
}

}  // namespace

std::vector<SetRenameResult> RunBatch(const std::vector<BatchLine>& lines, unsigned jobs,
                                      const SetRenameOptions& options, const BatchSink& sink) {
  Runner runner(lines, options, sink);
  runner.Plan();
  if (jobs < 1) jobs = 1;
  // An empty list still gives one job, whose Work returns at once.
  if (jobs > lines.size()) jobs = static_cast<unsigned>(lines.size() > 0 ? lines.size() : 1);
  std::vector<std::thread> threads;
  // Counts from 1 because the calling thread is a worker too: four jobs start three threads.
  for (unsigned t = 1; t < jobs; ++t) threads.emplace_back([&runner] { runner.Work(); });
  runner.Work();
  for (std::thread& thread : threads) thread.join();
  return runner.Results();
}

}  // namespace vantrel
