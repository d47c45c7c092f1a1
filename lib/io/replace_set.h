// A set of files that belong together (a package's .uasset or .umap with its .uexp, .ubulk and
// .uptnl, all in one folder under one stem) replaced as one: old or new for the whole set,
// whatever kills the writer or races it.
//
// The new files are written as temporaries (temp_file.h) and flushed first. Then, under the
// set's lock (stem_lock.h): an unfinished replacement of the same set is finished, stale
// temporaries of the set are swept, a small intent record "<folder>/<stem>.vset" naming every
// step is written and flushed, the steps are done in order, and the record is removed. Every
// step can be done again without harm (each moves a temporary, whose name is unique, or removes
// a file), so whoever finds a record (the next run into that set, `check`, the library's
// exports) finishes it from its first step: the set is then exactly the new one.
#ifndef VANTREL_IO_REPLACE_SET_H
#define VANTREL_IO_REPLACE_SET_H

#include <string>
#include <vector>

#include "io/native_path.h"
#include "io/temp_file.h"

namespace vantrel {

struct SetReplacement {
  NativePath folder;  // with its trailing separator, or empty for the current folder
  NativePath stem;
  // The new files, each a flushed temporary whose target lies in folder under stem.
  std::vector<TempFile*> files;
  // Old files of the set that the new set lacks: removed (kept as "<name>.bak" with backup).
  std::vector<NativePath> remove;
  // Each file that is replaced or removed is kept beside it as "<name>.bak" (an older .bak is
  // replaced).
  bool backup = false;
};

enum class ReplaceFailure {
  kNone,
  kBusy,        // another writer held the set's lock for the whole wait
  kUnfinished,  // an unfinished replacement of the set could not be finished
  kRecord,      // the intent record could not be written
  kStep,        // a step failed: the set was then finished from the record where it could be
};

struct ReplaceResult {
  ReplaceFailure failure = ReplaceFailure::kNone;
  std::string reason;  // the system's words, with the file concerned
};

// Replaces the set; on kNone every temporary was moved and every file of remove is gone.
ReplaceResult ReplaceSet(const SetReplacement& set, unsigned waitMilliseconds);

// Finishes an unfinished replacement of the set, if its record is there, under the set's lock.
// True when there was none or it was finished.
bool FinishUnfinishedSet(const NativePath& folder, const NativePath& stem,
                         unsigned waitMilliseconds, std::string* reason);

// True when the set's intent record is there (a replacement was cut short).
bool HasUnfinishedSet(const NativePath& folder, const NativePath& stem);

}  // namespace vantrel

#endif
