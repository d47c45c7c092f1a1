// Finishing the sets that a cut-short rename left unfinished, for the program's `finish` and the
// C API's vantrel_finish: under each set's lock, its intent record's steps are done as the next
// writer into the set would do them (io/replace_set.h), and its stale temporaries swept. Nothing
// else is ever written: a set with nothing to finish is left as it is.
#ifndef VANTREL_SETS_FINISH_SET_H
#define VANTREL_SETS_FINISH_SET_H

#include <string>
#include <vector>

#include "sets/set_status.h"

namespace vantrel {

struct SetFinishResult {
  SetStatus status = SetStatus::kOk;
  std::string message;  // for anything but kOk: the reason and what to do, in one line
  std::string path;     // the set concerned, as given
  // The sets finished (dry run: to be finished), each as its folder and stem ("out/Hero").
  std::vector<std::string> finished;
  // Damaged records of replacements that had done no step, removed (dry run: to be removed).
  std::vector<std::string> dropped;
};

// Finishes the set of the file at path (UTF-8: a package or any file of its set, or its path
// without an extension), or, for a folder, every set in it that has an intent record. With
// dryRun only says what it would do, under the sets' locks taken shared. kOk also when there is
// nothing to finish (finished and dropped are then empty).
SetFinishResult FinishSetsAt(const std::string& path, bool dryRun, unsigned waitMilliseconds);

}  // namespace vantrel

#endif
