#include "io/replace_set.h"

#include <errno.h>
#include <stdint.h>

#include <mutex>

#include "io/file_ops.h"
#include "io/file_status.h"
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
#endif

namespace vantrel {

namespace {

NativePath RecordName(const NativePath& stem) { return Append(stem, ".vset"); }
NativePath LockName(const NativePath& stem) { return Append(stem, ".vlock"); }

// Writes the record: a temporary of its own, flushed and moved into place (durably).
bool WriteRecord(const NativePath& folder, const NativePath& stem,
                 const std::vector<RecordStep>& steps, std::string* reason) {
  std::string text;
  if (!FormatRecord(steps, &text)) {
    *reason = "a file name of the set cannot be written in its record";
    return false;
  }
  TempFile record;
  const bool written = record.Create(folder + RecordName(stem), reason) &&
                       record.Write(text.data(), text.size(), reason) && record.Flush(reason) &&
                       record.MoveOverTarget(reason);
  record.Close();
  return written;
}

bool RemoveRecord(const NativePath& folder, const NativePath& stem, std::string* reason) {
  if (!RemoveFileAt(folder + RecordName(stem), reason)) return false;
  FlushFolder(folder);
  return true;
}

// One step taken from a record: a move only while its temporary is there.
bool DoRecordStep(const NativePath& folder, const RecordStep& step, std::string* reason) {
  if (step.from.empty()) return RemoveFileAt(folder + step.to, reason);
  if (KindOf(folder + step.from) == FileKind::kMissing) return true;
  return MoveReplacing(folder + step.from, folder + step.to, reason);
}

// Finishes the set's record if there is one; a record that is not whole is removed as if it
// had never been written. True when none is left.
bool FinishRecord(const NativePath& folder, const NativePath& stem, std::string* reason) {
  const NativePath path = folder + RecordName(stem);
  const FileKind kind = KindOf(path);
  if (kind == FileKind::kMissing) return true;
  std::vector<char> bytes;
  if (kind != FileKind::kRegular || !ReadRegularFile(path, kMaxRecordBytes, &bytes, reason)) {
    if (kind != FileKind::kRegular) *reason = Utf8FromNative(path) + ": not a file";
    return false;
  }
  std::vector<RecordStep> steps;
  if (ParseRecord(std::string(bytes.begin(), bytes.end()), stem, &steps)) {
    for (const RecordStep& step : steps) {
      if (!DoRecordStep(folder, step, reason)) return false;
      step_hook::Reached("finish: step done");
    }
  }
  if (!RemoveRecord(folder, stem, reason)) return false;
  step_hook::Reached("finish: record removed");
  return true;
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
    char suffix[kTempSuffixRoom];
    FormatTempSuffix(suffix, process, thread, attempt);
    const NativePath name = Append(target, suffix);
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

bool MakeBackup(const NativePath& source, Backup* backup, std::string* reason) {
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

// The temporaries that a record still names after its steps failed, kept open by the process
// so that no destructor removes them before the record is finished.
std::mutex keptLock;
std::vector<TempFile>* kept = nullptr;

void KeepTemporary(TempFile* file) {
  const std::lock_guard<std::mutex> guard(keptLock);
  if (kept == nullptr) kept = new std::vector<TempFile>;
  kept->push_back(std::move(*file));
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
bool MoveAndClose(TempFile* file, std::string* reason) {
  if (!file->MoveOverTarget(reason)) return false;
  file->Close();
  return true;
}

bool DoOwnStep(const NativePath& folder, OwnStep* own, std::string* reason) {
  if (own->file != nullptr) return MoveAndClose(own->file, reason);
  if (own->backup != nullptr && own->backup->link.empty()) {
    return MoveAndClose(&own->backup->copy, reason);
  }
  return DoRecordStep(folder, own->step, reason);
}

bool ClashesWithRecordOrLock(const NativePath& name, const NativePath& stem) {
  return SameFileName(name, RecordName(stem)) || SameFileName(name, LockName(stem));
}

}  // namespace

ReplaceResult ReplaceSet(const SetReplacement& set, unsigned waitMilliseconds) {
  ReplaceResult result;
  step_hook::Reached("temporaries written");
  std::vector<NativePath> names(set.remove);
  for (const TempFile* file : set.files) names.push_back(NameOf(file->target()));
  for (const NativePath& name : names) {
    if (ClashesWithRecordOrLock(name, set.stem)) {
      result.failure = ReplaceFailure::kRecord;
      result.reason = Utf8FromNative(name) + ": the name of the set's record or lock";
      return result;
    }
  }
  StemLock lock;
  bool busy = false;
  if (!lock.Acquire(set.folder, set.stem, waitMilliseconds, &busy, &result.reason)) {
    result.failure = busy ? ReplaceFailure::kBusy : ReplaceFailure::kLock;
    return result;
  }
  step_hook::Reached("lock taken");
  if (!FinishRecord(set.folder, set.stem, &result.reason)) {
    result.failure = ReplaceFailure::kUnfinished;
    return result;
  }
  SweepTemporaries(set.folder, set.stem);

  // The steps: the backups moved into place first, then the new files, then the removals.
  std::vector<Backup> backups;
  backups.reserve(set.files.size() + set.remove.size());
  std::vector<OwnStep> steps;
  if (set.backup) {
    std::vector<NativePath> replaced;
    for (const TempFile* file : set.files) replaced.push_back(file->target());
    for (const NativePath& name : set.remove) replaced.push_back(set.folder + name);
    for (const NativePath& path : replaced) {
      if (KindOf(path) != FileKind::kRegular) continue;
      backups.emplace_back();
      if (!MakeBackup(path, &backups.back(), &result.reason)) {
        DiscardBackups(&backups);
        result.failure = ReplaceFailure::kRecord;
        return result;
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
  for (const NativePath& name : set.remove) {
    OwnStep own;
    own.step = {NativePath(), name};
    steps.push_back(own);
  }
  std::vector<RecordStep> record;
  for (const OwnStep& own : steps) record.push_back(own.step);
  if (!WriteRecord(set.folder, set.stem, record, &result.reason)) {
    DiscardBackups(&backups);
    result.failure = ReplaceFailure::kRecord;
    return result;
  }
  step_hook::Reached("record written");

  // Each step in order. When the first fails, nothing was changed: the record goes, and so do
  // the backups. After a later one fails the others are still done, and the record stays with
  // what it still moves.
  bool failed = false;
  for (size_t i = 0; i < steps.size(); ++i) {
    OwnStep& own = steps[i];
    std::string reason;
    own.done = DoOwnStep(set.folder, &own, &reason);
    step_hook::Reached("step done");
    if (own.done) continue;
    result.failure = ReplaceFailure::kStep;
    if (!failed) result.reason = reason;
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
      if (own.file != nullptr) KeepTemporary(own.file);
      if (own.backup != nullptr && own.backup->link.empty()) KeepTemporary(&own.backup->copy);
    }
    return result;
  }
  if (!RemoveRecord(set.folder, set.stem, &result.reason)) {
    result.failure = ReplaceFailure::kStep;
    return result;
  }
  step_hook::Reached("record removed");
  return result;
}

bool FinishUnfinishedSet(const NativePath& folder, const NativePath& stem,
                         unsigned waitMilliseconds, std::string* reason) {
  std::string why;
  StemLock lock;
  bool busy = false;
  if (!lock.Acquire(folder, stem, waitMilliseconds, &busy, &why)) {
    if (!HasUnfinishedSet(folder, stem)) return true;
    if (reason != nullptr) *reason = why;
    return false;
  }
  if (!FinishRecord(folder, stem, &why)) {
    if (reason != nullptr) *reason = why;
    return false;
  }
  SweepTemporaries(folder, stem);
  return true;
}

bool HasUnfinishedSet(const NativePath& folder, const NativePath& stem) {
  return KindOf(folder + RecordName(stem)) != FileKind::kMissing;
}

}  // namespace vantrel
