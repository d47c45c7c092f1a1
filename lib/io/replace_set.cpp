#include "io/replace_set.h"

#include <errno.h>
#include <stdint.h>

#include "io/file_ops.h"
#include "io/intent_record.h"
#include "io/stem_lock.h"
#include "io/step_hook.h"
#include "io/temp_name.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/file_status.h"
#endif

namespace vantrel {

namespace {

// Writes the record: a temporary of its own, flushed and moved into place (durably).
bool WriteRecord(const NativePath& folder, const NativePath& stem,
                 const std::vector<RecordStep>& steps, FailureOut reason) {
  std::string text;
  if (!FormatRecord(steps, &text)) {
    reason.Set(
        PlainFailure(NativePath(), "a file name of the set cannot be written in its record"));
    return false;
  }
  TempFile record;
  const bool written = record.Create(folder + RecordNameOf(stem), reason) &&
                       record.Write(text.data(), text.size(), reason) && record.Flush(reason) &&
                       record.MoveOverTarget(reason);
  record.Close();
  return written;
}

bool RemoveRecord(const NativePath& folder, const NativePath& stem, FailureOut reason) {
  if (!RemoveFileAt(folder + RecordNameOf(stem), reason)) return false;
  FlushFolder(folder);
  return true;
}

// One step taken from a record: a move only while its temporary is there (and a file: a
// temporary of another kind is never moved into the set).
bool DoRecordStep(const NativePath& folder, const RecordStep& step, FailureOut reason) {
  if (step.from.empty()) return RemoveFileAt(folder + step.to, reason);
  const std::string odd = WhyNotASetFile(folder + step.from);
  if (!odd.empty()) {
    reason.Set(PlainFailure(NativePath(), odd));
    return false;
  }
  if (KindOf(folder + step.from) == FileKind::kMissing) return true;
  return MoveReplacing(folder + step.from, folder + step.to, reason);
}

// Whether a damaged record's replacement did any step: the temporary of its first step is gone
// (or cannot be told), a temporary it names is gone, or, failing names, a file of the set
// changed since the record was written.
bool StepsWereDone(const NativePath& folder, const NativePath& stem, const std::string& text) {
  NativePath first;
  if (FirstMoveOf(text, stem, &first)) {
    return KindOf(folder + first) != FileKind::kRegular;
  }
  for (const NativePath& name : TemporariesNamedIn(text, stem)) {
    if (KindOf(folder + name) != FileKind::kRegular) return true;
  }
  std::vector<NativePath> names;
  ListFolderNames(folder, &names);
  const NativePath record = folder + RecordNameOf(stem);
  for (const NativePath& name : names) {
    NativePath target;
    if (!NameOfSet(name, stem) || IsTemporaryName(name, &target) ||
        SameFileName(name, RecordNameOf(stem)) || SameFileName(name, LockNameOf(stem))) {
      continue;
    }
    if (ChangedSinceWritten(folder + name, record)) return true;
  }
  return false;
}

// Finishes the set's record if there is one (the caller holds the set's lock). A record that
// cannot be read is removed only when no step of it was done.
FinishResult FinishRecord(const NativePath& folder, const NativePath& stem, bool dryRun) {
  FinishResult result;
  const NativePath path = folder + RecordNameOf(stem);
  result.file = RecordNameOf(stem);
  const FileKind kind = KindOf(path);
  if (kind == FileKind::kMissing) return result;
  const std::string odd = WhyNotASetFile(path);
  if (!odd.empty()) {
    result.outcome = FinishOutcome::kSetFile;
    result.reason = odd;
    return result;
  }
  // A record too long or unreadable is judged as a damaged one, from nothing.
  std::vector<char> bytes;
  std::string unread;
  if (!ReadRegularFile(path, kMaxRecordBytes, &bytes, &unread)) bytes.clear();
  const std::string text(bytes.begin(), bytes.end());
  std::vector<RecordStep> steps;
  if (!ParseRecord(text, stem, &steps)) {
    if (StepsWereDone(folder, stem, text)) {
      result.outcome = FinishOutcome::kDamaged;
      result.reason = "its record \"" + Utf8FromNative(path) +
                      "\" is damaged and steps of it were done, so the set may be a mix";
      return result;
    }
    result.outcome = FinishOutcome::kDropped;
    if (dryRun) return result;
    if (!RemoveRecord(folder, stem, &result.reason)) result.outcome = FinishOutcome::kStep;
    return result;
  }
  result.outcome = FinishOutcome::kFinished;
  result.steps = steps.size();
  if (dryRun) return result;
  for (const RecordStep& step : steps) {
    if (!DoRecordStep(folder, step, &result.reason)) {
      result.outcome = FinishOutcome::kStep;
      return result;
    }
    step_hook::Reached("finish: step done");
  }
  if (!RemoveRecord(folder, stem, &result.reason)) {
    result.outcome = FinishOutcome::kStep;
    return result;
  }
  step_hook::Reached("finish: record removed");
  return result;
}

// Under the lock, before anything is done to the set: its record or lock is not a file. (A
// temporary of another kind is left alone unless a record names it: then it is never moved.)
bool OddSetFile(const NativePath& folder, const NativePath& stem, NativePath* file,
                std::string* reason) {
  for (const NativePath& name : {RecordNameOf(stem), LockNameOf(stem)}) {
    *reason = WhyNotASetFile(folder + name);
    if (!reason->empty()) {
      *file = name;
      return true;
    }
  }
  return false;
}

// A ".bak" copy of an existing file of the set, made as a temporary of "<name>.bak": a second
// link to the file where the file system has them (its bytes are then the old file's whatever
// replaces the name), a copy otherwise.
struct Backup {
  NativePath link;  // the temporary's path when it is a link
  TempFile copy;    // the temporary when it is a copy
  NativePath Name() const { return NameOf(link.empty() ? copy.path() : link); }
};

bool IsPlainFile(const NativePath& path) {
#if defined(_WIN32)
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
#else
  struct stat info;
  return StatName(path.c_str(), &info) && S_ISREG(info.st_mode);
#endif
}

// A second link to source under a temporary's name of target; empty when none can be made.
NativePath LinkAsTemporary(const NativePath& source, const NativePath& target) {
  if (!IsPlainFile(source)) return NativePath();
  const unsigned long process = ProcessNumber(), thread = ThreadNumber();
  for (unsigned int attempt = 0; attempt < 100; ++attempt) {
    const NativePath name =
        FolderOf(target) + TemporaryNameOf(NameOf(target), process, thread, attempt);
#if defined(_WIN32)
    if (CreateHardLinkW(name.c_str(), source.c_str(), nullptr)) return name;
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) break;
#else
    if (link(source.c_str(), name.c_str()) == 0) return name;
    if (errno != EEXIST) break;
#endif
  }
  return NativePath();
}

bool MakeBackup(const NativePath& source, Backup* backup, FailureOut reason) {
  const NativePath target = Append(source, ".bak");
  backup->link = LinkAsTemporary(source, target);
  if (!backup->link.empty()) return true;
  return backup->copy.Create(target, reason) && backup->copy.CopyFrom(source, reason) &&
         backup->copy.Flush(reason);
}

void DiscardBackups(std::vector<Backup>* backups) {
  for (Backup& backup : *backups) {
    if (!backup.link.empty()) RemoveFileAt(backup.link);
    backup.copy.Discard();
  }
}

// The steps of one replacement, with what each moves: one of the new files, a backup, or
// nothing (a removal).
struct OwnStep {
  RecordStep step;
  TempFile* file = nullptr;
  Backup* backup = nullptr;
  bool done = false;
};

// A temporary that was moved is closed at once: on Windows a file that a handle holds open
// cannot be replaced, under Wine whatever its sharing, and the next writer may come at once.
bool MoveAndClose(TempFile* file, FailureOut reason) {
  if (!file->MoveOverTarget(reason)) return false;
  file->Close();
  return true;
}

bool DoOwnStep(const NativePath& folder, OwnStep* own, FailureOut reason) {
  if (own->file != nullptr) return MoveAndClose(own->file, reason);
  if (own->backup != nullptr && own->backup->link.empty()) {
    return MoveAndClose(&own->backup->copy, reason);
  }
  return DoRecordStep(folder, own->step, reason);
}

bool ClashesWithRecordOrLock(const NativePath& name, const NativePath& stem) {
  return SameFileName(name, RecordNameOf(stem)) || SameFileName(name, LockNameOf(stem));
}

// A file of the folder named stem plus one of the extensions (letter case ignored).
bool HasExtensionOf(const NativePath& name, const NativePath& stem,
                    const std::vector<std::string>& extensions) {
  for (const std::string& extension : extensions) {
    if (name.size() != stem.size() + extension.size() ||
        !SameFileName(name.substr(0, stem.size()), stem)) {
      continue;
    }
    bool same = true;
    for (size_t i = 0; i < extension.size(); ++i) {
      NativeChar c = name[stem.size() + i];
      if (c >= 'A' && c <= 'Z') c = static_cast<NativeChar>(c - 'A' + 'a');
      char e = extension[i];
      if (e >= 'A' && e <= 'Z') e = static_cast<char>(e - 'A' + 'a');
      same = same && c == static_cast<NativeChar>(static_cast<unsigned char>(e));
    }
    if (same) return true;
  }
  return false;
}

// A file of another package that shares the set: a name with one of the extensions of others
// that no new file has.
bool OtherFileThere(const SetReplacement& set, NativePath* found) {
  if (set.others.empty()) return false;
  std::vector<NativePath> names;
  ListFolderNames(set.folder, &names);
  for (const NativePath& name : names) {
    if (!HasExtensionOf(name, set.stem, set.others)) continue;
    bool own = false;
    for (const TempFile* file : set.files) own = own || SameFileName(NameOf(file->target()), name);
    if (own) continue;
    *found = name;
    return true;
  }
  return false;
}

// A failure of the system's (or io's own) behind the result: its words, and it whole.
ReplaceResult& Failed(ReplaceResult* result, ReplaceFailure failure, const IoFailure& cause) {
  result->failure = failure;
  result->reason = Describe(cause);
  result->cause = cause;
  return *result;
}

ReplaceResult Refused(ReplaceFailure failure, const std::string& reason,
                      const NativePath& file = NativePath()) {
  ReplaceResult result;
  result.failure = failure;
  result.reason = reason;
  result.file = file;
  return result;
}

}  // namespace

NativePath RecordNameOf(const NativePath& stem) { return Append(stem, ".vset"); }
NativePath LockNameOf(const NativePath& stem) { return Append(stem, ".vlock"); }

ReplaceResult ReplaceSet(const SetReplacement& set, unsigned waitMilliseconds) {
  ReplaceResult result;
  step_hook::Reached("temporaries written");
  std::vector<NativePath> names(set.remove);
  for (const TempFile* file : set.files) names.push_back(NameOf(file->target()));
  for (const NativePath& name : names) {
    if (ClashesWithRecordOrLock(name, set.stem)) {
      return Refused(ReplaceFailure::kRecord,
                     Utf8FromNative(name) + ": the name of the set's record or lock", name);
    }
  }
  StemLock lock;
  bool busy = false;
  IoFailure cause;
  if (!lock.Acquire(set.folder, set.stem, waitMilliseconds, &busy, &cause)) {
    const std::string odd = WhyNotASetFile(set.folder + LockNameOf(set.stem));
    if (!odd.empty()) return Refused(ReplaceFailure::kSetFile, odd, LockNameOf(set.stem));
    return Failed(&result, busy ? ReplaceFailure::kBusy : ReplaceFailure::kLock, cause);
  }
  step_hook::Reached("lock taken");
  NativePath odd;
  if (OddSetFile(set.folder, set.stem, &odd, &result.reason)) {
    return Refused(ReplaceFailure::kSetFile, result.reason, odd);
  }
  const FinishResult finished = FinishRecord(set.folder, set.stem, false);
  switch (finished.outcome) {
    case FinishOutcome::kNothing:
    case FinishOutcome::kFinished:
    case FinishOutcome::kDropped: break;
    default:
      result = Refused(ReplaceFailure::kUnfinished, finished.reason, finished.file);
      result.damaged = finished.outcome == FinishOutcome::kDamaged;
      return result;
  }
  SweepTemporaries(set.folder, set.stem);
  NativePath other;
  if (OtherFileThere(set, &other)) {
    return Refused(ReplaceFailure::kOtherFile,
                   Utf8FromNative(other) + " shares the set's files but is not replaced", other);
  }

  // What is there now of the files the new set lacks: these are removed.
  std::vector<NativePath> removals;
  for (const NativePath& name : set.remove) {
    if (KindOf(set.folder + name) == FileKind::kMissing &&
        NotAPlainFile(set.folder + name).empty()) {
      continue;
    }
    const std::string what = NotAPlainFile(set.folder + name);
    if (!what.empty()) {
      return Refused(ReplaceFailure::kRecord,
                     "\"" + Utf8FromNative(set.folder + name) + "\" is " + what +
                         ", not a file of the set to remove",
                     name);
    }
    removals.push_back(name);
  }

  // The steps: the backups moved into place first, then the new files, then the removals.
  std::vector<Backup> backups;
  backups.reserve(set.files.size() + removals.size());
  std::vector<OwnStep> steps;
  if (set.backup) {
    std::vector<NativePath> replaced;
    for (const TempFile* file : set.files) replaced.push_back(file->target());
    for (const NativePath& name : removals) replaced.push_back(set.folder + name);
    for (const NativePath& path : replaced) {
      if (KindOf(path) != FileKind::kRegular) continue;
      backups.emplace_back();
      if (!MakeBackup(path, &backups.back(), &cause)) {
        DiscardBackups(&backups);
        return Failed(&result, ReplaceFailure::kRecord, cause);
      }
      OwnStep own;
      own.step = {backups.back().Name(), Append(NameOf(path), ".bak")};
      own.backup = &backups.back();
      steps.push_back(own);
    }
    step_hook::Reached("backups made");
  }
  for (TempFile* file : set.files) {
    OwnStep own;
    own.step = {NameOf(file->path()), NameOf(file->target())};
    own.file = file;
    steps.push_back(own);
  }
  for (const NativePath& name : removals) {
    OwnStep own;
    own.step = {NativePath(), name};
    steps.push_back(own);
  }
  std::vector<RecordStep> record;
  for (const OwnStep& own : steps) record.push_back(own.step);
  if (!WriteRecord(set.folder, set.stem, record, &cause)) {
    DiscardBackups(&backups);
    return Failed(&result, ReplaceFailure::kRecord, cause);
  }
  step_hook::Reached("record written");

  // Each step in order. When the first fails, nothing was changed: the record goes, and so do
  // the backups. After a later one fails the others are still done, and the record stays with
  // what it still moves.
  bool failed = false;
  for (size_t i = 0; i < steps.size(); ++i) {
    OwnStep& own = steps[i];
    IoFailure stepFailure;
    own.done = DoOwnStep(set.folder, &own, &stepFailure);
    step_hook::Reached("step done");
    if (own.done) {
      result.partly = true;
      continue;
    }
    result.failure = ReplaceFailure::kStep;
    if (!failed) Failed(&result, ReplaceFailure::kStep, stepFailure);
    failed = true;
    if (i == 0) {
      std::string ignored;
      if (RemoveRecord(set.folder, set.stem, &ignored)) {
        DiscardBackups(&backups);
        return result;
      }
    }
  }
  if (failed) {
    for (OwnStep& own : steps) {
      if (own.done) continue;
      if (own.file != nullptr) own.file->Leave();
      if (own.backup != nullptr && own.backup->link.empty()) own.backup->copy.Leave();
    }
    return result;
  }
  result.partly = false;
  result.removed = removals;
  for (const OwnStep& own : steps) {
    if (own.backup != nullptr) result.backups.push_back(NameOf(own.step.to));
  }
  std::string reason;
  if (!RemoveRecord(set.folder, set.stem, &reason)) {
    result.warning = "its record \"" + Utf8FromNative(set.folder + RecordNameOf(set.stem)) +
                     "\" could not be removed (" + reason + "); the next rename into it removes it";
    return result;
  }
  step_hook::Reached("record removed");
  return result;
}

FinishResult FinishSet(const NativePath& folder, const NativePath& stem, unsigned waitMilliseconds,
                       bool dryRun) {
  FinishResult result;
  StemLock lock;
  bool busy = false;
  const bool locked = dryRun
                          ? lock.AcquireShared(folder, stem, waitMilliseconds, &busy, &result.cause)
                          : lock.Acquire(folder, stem, waitMilliseconds, &busy, &result.cause);
  if (!locked) {
    result.reason = Describe(result.cause);
    const std::string odd = WhyNotASetFile(folder + LockNameOf(stem));
    if (!odd.empty()) {
      result.outcome = FinishOutcome::kSetFile;
      result.reason = odd;
      result.file = LockNameOf(stem);
      return result;
    }
    // A folder that takes no lock file: no writer can be at work in it either.
    if (!busy && dryRun) return FinishRecord(folder, stem, true);
    if (!HasUnfinishedSet(folder, stem)) return FinishResult();
    result.outcome = busy ? FinishOutcome::kBusy : FinishOutcome::kLock;
    return result;
  }
  NativePath odd;
  if (OddSetFile(folder, stem, &odd, &result.reason)) {
    result.outcome = FinishOutcome::kSetFile;
    result.file = odd;
    return result;
  }
  result = FinishRecord(folder, stem, dryRun);
  const bool done = result.outcome == FinishOutcome::kNothing ||
                    result.outcome == FinishOutcome::kFinished ||
                    result.outcome == FinishOutcome::kDropped;
  if (done && !dryRun) SweepTemporaries(folder, stem);
  return result;
}

bool FinishUnfinishedSet(const NativePath& folder, const NativePath& stem,
                         unsigned waitMilliseconds, std::string* reason) {
  const FinishResult result = FinishSet(folder, stem, waitMilliseconds, false);
  switch (result.outcome) {
    case FinishOutcome::kNothing:
    case FinishOutcome::kFinished:
    case FinishOutcome::kDropped: return true;
    default: break;
  }
  if (reason != nullptr) {
    *reason = !result.reason.empty() ? result.reason
              : result.outcome == FinishOutcome::kBusy
                  ? Utf8FromNative(folder + LockNameOf(stem)) + ": held by another writer"
                  : Utf8FromNative(folder + LockNameOf(stem)) + ": cannot be created";
  }
  return false;
}

bool HasUnfinishedSet(const NativePath& folder, const NativePath& stem) {
  return KindOf(folder + RecordNameOf(stem)) != FileKind::kMissing ||
         !NotAPlainFile(folder + RecordNameOf(stem)).empty();
}

}  // namespace vantrel
