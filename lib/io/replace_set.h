// A set of files that belong together (a package's .uasset or .umap with its .uexp, .ubulk and
// .uptnl, all in one folder under one stem) replaced as one: old or new for the whole set,
// whatever kills the writer or races it.
//
// The new files are written as temporaries (temp_file.h) and flushed first. Then, under the
// set's lock (stem_lock.h): files of the set's own that are something else than a file (a lock,
// record or temporary that is a folder, a FIFO, a link) refuse the replacement at once; an
// unfinished replacement of the same set is finished; stale temporaries of the set are swept;
// which old files to remove is decided from what is there; a small intent record
// "<folder>/<stem>.vset" naming every step is written and flushed, the steps are done in order,
// and the record is removed. Every step can be done again without harm (each moves a temporary,
// whose name is unique, or removes a file), so whoever finds a record under the lock (the next
// writer into that set, FinishSet, the library's exports) finishes it from its first step: the
// set is then exactly the new one. Readers (check) take the lock shared and only report one.
//
// A record that cannot be read (cut, changed by a failing disk) is never dropped unless it is
// plain that no step was done: the temporary of its first step is still there (steps are done
// in order), or, where its first step cannot be read, no file of the set changed since the
// record was written (POSIX change times; never judged so on Windows). Otherwise the set is
// refused as unfinished and left as it is, record and temporaries included, for its owner to
// restore: no writer, backup or sweep touches it.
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

#include "io/failure.h"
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
  // Names of files the set may hold that the new set lacks: each one that is there when the
  // set's lock is taken is removed (kept as "<name>.bak" with backup). Decided under the lock,
  // so that a file another writer put there just before is not left beside the new set.
  std::vector<NativePath> remove;
  // Each file that is replaced or removed is kept beside it as "<name>.bak" (an older .bak is
  // replaced).
  bool backup = false;
  // Extensions (ASCII, letter case ignored) of files that share the set's stem and its
  // companions but are not the set's to replace (the other package file of a stem, .uasset
  // beside .umap): one that is there under another name than a new file's refuses the
  // replacement (kOtherFile), judged under the lock.
  std::vector<std::string> others;
};

enum class ReplaceFailure {
  kNone,
  kBusy,        // another writer held the set's lock for the whole wait
  kLock,        // the set's lock could not be created (a folder that takes no new file)
  kSetFile,     // the set's lock, record or a temporary of the set is not a regular file (a
                // folder, a FIFO, a link): refused at once, nothing changed
  kUnfinished,  // an unfinished replacement of the set could not be finished (a step failed,
                // or its record is damaged and steps were done): nothing changed
  kOtherFile,   // a file of one of the extensions of `others` is there: nothing changed
  kRecord,      // the intent record or a backup could not be written, or a file of the set has
                // its name or the lock's, or a file to remove is not a regular file: nothing
                // was changed
  kStep,        // a step failed. The first step: nothing was changed and the record is gone.
                // A later one: the other steps were done, and the record stays, with the
                // temporaries it still moves, for the next writer or FinishSet (partly)
};

struct ReplaceResult {
  ReplaceFailure failure = ReplaceFailure::kNone;
  std::string reason;    // the system's words, with the file concerned
  IoFailure cause;       // kLock, kRecord, kStep: the failure reason words (its code and kind)
  NativePath file;       // kOtherFile, kSetFile: the file's name in the folder
  bool partly = false;   // kStep: some steps were done: the set is unfinished until finished
  bool damaged = false;  // kUnfinished: the record cannot be read (and steps of it were done)
  std::vector<NativePath> removed;  // names removed (or kept as .bak), when replaced
  std::vector<NativePath> backups;  // the ".bak" files made or replaced, when replaced
  std::string warning;  // replaced, but its record could not be removed (the next run does)
};

// Replaces the set; on kNone every temporary was moved and every file of remove is gone, and
// the folder holds no lock or stale temporary of the set (nor its record, unless warning says
// so). On any failure but kStep nothing of the set was changed. When kStep leaves the record,
// the temporaries it still moves are left on disk, closed (TempFile::Leave), for whoever
// finishes the record: nothing but the record decides their fate from then on.
ReplaceResult ReplaceSet(const SetReplacement& set, unsigned waitMilliseconds);

enum class FinishOutcome {
  kNothing,   // no record: nothing to finish (stale temporaries swept)
  kFinished,  // a cut-short replacement finished: the set is the new one
  kDropped,   // a damaged record whose replacement had done no step yet: the set is the old one
  kBusy,      // another writer held the set's lock for the whole wait
  kLock,      // the lock could not be created, and a record is there
  kSetFile,   // the lock, record or a temporary of the set is not a regular file
  kDamaged,   // the record cannot be read and steps were done: the set may be a mix, left as it
              // is (temporaries and record kept) for the user to restore
  kStep,      // a step of the record failed (the record stays for the next try)
};

struct FinishResult {
  FinishOutcome outcome = FinishOutcome::kNothing;
  std::string reason;
  IoFailure cause;   // kLock: the failure to take the lock, with the system's code
  NativePath file;   // the record, or the odd file (kSetFile)
  size_t steps = 0;  // of the record finished (or, dry run, to finish)
};

// Under the set's lock: finishes an unfinished replacement of the set if its record is there,
// then sweeps the set's stale temporaries; the lock file goes with the lock. With dryRun it
// takes the lock shared and says what it would do, changing nothing.
FinishResult FinishSet(const NativePath& folder, const NativePath& stem, unsigned waitMilliseconds,
                       bool dryRun);

// FinishSet, true when nothing is left to finish (also when the lock could not be had but no
// record is there: a folder that takes no new file, or a writer at work); false with a reason.
bool FinishUnfinishedSet(const NativePath& folder, const NativePath& stem,
                         unsigned waitMilliseconds, std::string* reason);

// True when the set's intent record is there (a replacement was cut short, or a writer is at
// work: only under the set's lock, exclusive or shared, does it mean the former).
bool HasUnfinishedSet(const NativePath& folder, const NativePath& stem);

// The name of the set's record and lock in its folder.
NativePath RecordNameOf(const NativePath& stem);
NativePath LockNameOf(const NativePath& stem);

}  // namespace vantrel

#endif
