#include "batch.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "batch_list.h"
#include "console.h"
#include "files.h"

namespace vantrel_cli {

int RunBatch(const std::string& list, unsigned jobs, const RenameOptions& given) {
  std::vector<BatchLine> lines;
  std::vector<std::string> skipped;
  std::string error;
  if (!ReadBatchList(list, &lines, &skipped, &error)) {
    ErrLine(error);
    return 2;
  }
  for (const std::string& line : skipped) ErrLine(line + "; skipped");

  RenameOptions options = given;
  options.oneLineCheck = true;
  if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
  if (jobs > lines.size()) jobs = std::max<unsigned>(1, static_cast<unsigned>(lines.size()));

  std::vector<RenameOutcome> outcomes(lines.size());
  std::vector<char> done(lines.size(), 0);
  std::mutex lock;
  std::condition_variable finished;
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < jobs; ++w) {
    workers.emplace_back([&]() {
      for (size_t i; (i = next++) < lines.size();) {
        RenameOutcome outcome =
            RunRename(lines[i].first, lines[i].second, lines[i].output, options);
        std::lock_guard<std::mutex> hold(lock);
        outcomes[i] = std::move(outcome);
        done[i] = 1;
        finished.notify_one();
      }
    });
  }

  // The outcomes in list order, each as soon as it and those before it are done.
  const bool progress = ErrIsTerminal();
  size_t written = 0, failed = 0, inconsistent = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    RenameOutcome outcome;
    {
      std::unique_lock<std::mutex> hold(lock);
      finished.wait(hold, [&]() { return done[i] != 0; });
      outcome = std::move(outcomes[i]);
    }
    if (progress) Progress("");
    Out("line " + std::to_string(lines[i].number) + ": " + lines[i].first + " + " +
        lines[i].second + " -> " + lines[i].output + "\n" + outcome.out);
    if (!outcome.err.empty()) Err(outcome.err);
    if (outcome.written) {
      ++written;
      if (!outcome.consistent) ++inconsistent;
    } else {
      ++failed;
    }
    if (progress) {
      Progress("[" + std::to_string(i + 1) + "/" + std::to_string(lines.size()) + "] " +
               NamePart(lines[i].output));
    }
  }
  for (std::thread& worker : workers) worker.join();
  if (progress) Progress("");

  std::string summary = std::to_string(written) + " written";
  if (options.check) summary += " (" + std::to_string(inconsistent) + " not consistent)";
  summary += ", " + std::to_string(failed) + " failed";
  if (!skipped.empty()) {
    summary += ", " + std::to_string(skipped.size()) + " line" + (skipped.size() == 1 ? "" : "s") +
               " skipped";
  }
  Out(summary + "\n");
  return failed == 0 && skipped.empty() ? 0 : 1;
}

}  // namespace vantrel_cli
