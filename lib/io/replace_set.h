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
// exports) finishes it from its first step: the set is then exactly the new one. A record that
// is not whole (its writer died while writing it, or it was cut) is taken for none: the old set
// stays, and the temporaries it named are swept as stale.
//
// The record is "<stem>.vset" in the set's folder (intent_record.h). A move is done only when
// its temporary is still there (else it was done before), a removal whenever the file is there.
// The record is written as a temporary of its own, flushed and moved into place, so it appears
// whole or not at all; its hash tells a record that a failing disk cut apart.
//
// With backup, the ".bak" copies are made under the lock before the record, each a temporary
// of "<name>.bak" (a second link to the old file where the file system has links, a copy
// otherwise), and moved into place by the record's first steps.
//
// A temporary named by a record is a dead writer's, and only the set's lock keeps it from being
// swept before the record is finished: SweepTemporaries of a set runs only under its lock,
// after its record was finished (as ReplaceSet and FinishUnfinishedSet do).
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
  // The new files, each a flushed temporary whose target lies in folder under stem, moved in
  // this order (a reader that opens the set's files one after another sees fewer mixes when
  // the file it opens first is moved last).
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
  kLock,        // the set's lock could not be created (a folder that takes no new file)
  kUnfinished,  // an unfinished replacement of the set could not be finished
  kRecord,      // the intent record could not be written, or a file of the set has its name
                // or the lock's: nothing was changed
  kStep,        // a step failed. The first step: nothing was changed and the record is gone.
                // A later one: the other steps were done, and the record stays, with the
                // temporaries it still moves, for the next writer or FinishUnfinishedSet
};

struct ReplaceResult {
  ReplaceFailure failure = ReplaceFailure::kNone;
  std::string reason;  // the system's words, with the file concerned
};

// Replaces the set; on kNone every temporary was moved and every file of remove is gone, and
// the folder holds no record, lock or stale temporary of the set. On any failure but kStep
// nothing of the set was changed. When kStep leaves the record, the temporaries it still moves
// are kept open by the process until it ends (their TempFile objects in files are left empty).
ReplaceResult ReplaceSet(const SetReplacement& set, unsigned waitMilliseconds);

// Under the set's lock: finishes an unfinished replacement of the set if its record is there,
// then sweeps the set's stale temporaries; the lock file goes with the lock. True when there
// was no record or it was finished (also when the lock could not be had but no record is
// there: a folder that takes no new file, or a writer at work); false with a reason when a
// record is there and could not be finished.
bool FinishUnfinishedSet(const NativePath& folder, const NativePath& stem,
                         unsigned waitMilliseconds, std::string* reason);

// True when the set's intent record is there (a replacement was cut short).
bool HasUnfinishedSet(const NativePath& folder, const NativePath& stem);

}  // namespace vantrel

#endif
