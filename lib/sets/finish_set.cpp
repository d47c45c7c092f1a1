/*
 * Turns a path into one or more sets, each a folder and a stem, and hands each to FinishSet. A
 * path that is not a folder gives one set; a folder gives one for each .vset record in it. All
 * sets share one SetFinishResult: finished and dropped names add up there, and a failing set does
 * not stop those after it.
 */
#include "sets/finish_set.h"

#include "io/file_ops.h"
#include "io/native_path.h"
#include "io/replace_set.h"
#include "sets/package_set.h"

namespace vantrel {

namespace {

// One set: folder and stem, shown as given.
void FinishOne(const NativePath& folder, const NativePath& stem, const std::string& shown,
               bool dryRun, unsigned waitMilliseconds, SetFinishResult* result) {
  const FinishResult done = FinishSet(folder, stem, waitMilliseconds, dryRun);
  std::string failure;
  SetStatus status = SetStatus::kOk;
  switch (done.outcome) {
    // These three outcomes return early, so an error left by an earlier set stays in the result.
    case FinishOutcome::kNothing: return;
    case FinishOutcome::kFinished: result->finished.push_back(shown); return;
    case FinishOutcome::kDropped: result->dropped.push_back(shown); return;
    case FinishOutcome::kBusy:
      status = SetStatus::kBusy;
      failure =
          Quoted(shown) + " is busy: another rename into it did not finish in time; try again";
      break;
    case FinishOutcome::kLock:
      status = CannotWriteStatus(done.cause);
      failure = "cannot take the lock of " + Quoted(shown) + ": " + done.reason;
      break;
    case FinishOutcome::kSetFile:
      status = SetStatus::kSetFileBad;
      failure = done.reason;
      break;
    case FinishOutcome::kDamaged:
      status = SetStatus::kUnfinished;
      failure = Quoted(shown) + " cannot be finished: " + done.reason +
                "; restore the set from its .bak files, or check it and remove the record by hand";
      break;
    // Same status as a damaged record, but here running finish again can succeed once the cause is
    // gone.
    case FinishOutcome::kStep:
      status = SetStatus::kUnfinished;
      failure = Quoted(shown) + " cannot be finished: " + done.reason +
                "; finish it again once that is mended";
      break;
  }
  // The first failure is kept; later ones are not reported, though sets finished after it are
  // still listed.
  if (result->status == SetStatus::kOk) {
    result->status = status;
    result->message = failure;
    result->path = shown;
  }
}

}  // namespace

SetFinishResult FinishSetsAt(const std::string& path, bool dryRun, unsigned waitMilliseconds) {
  SetFinishResult result;
  NativePath native;
  if (!NativeFromUtf8(path, &native)) {
    result.status = SetStatus::kCannotRead;
    result.path = path;
    result.message = Quoted(path) + " is not a path";
    return result;
  }
  if (KindOf(native) != FileKind::kFolder) {
    const NativePath stem = ExtensionOf(native).empty() ? NameOf(native) : StemOf(native);
    // Cuts the file name off the path as typed: "out/Hero.uasset" loses 11 bytes, leaving "out/",
    // and the set is shown as "out/Hero".
    const std::string given = path.substr(0, path.size() - Utf8FromNative(NameOf(native)).size());
    FinishOne(FolderOf(native), stem, given + Utf8FromNative(stem), dryRun, waitMilliseconds,
              &result);
    return result;
  }
  const char last = path.back();
  const bool separated = last == '/' || last == '\\';
#if defined(_WIN32)
  const NativePath folder = separated ? native : Append(native, "\\");
#else
  const NativePath folder = separated ? native : Append(native, "/");
#endif
  std::vector<NativePath> names;
  // The names are gathered before any set is finished, so the loop does not depend on what
  // FinishSet changes in the folder.
  ListFolderNames(folder, &names);
  const NativePath record = Append(NativePath(), ".vset");
  for (const NativePath& name : names) {
    // The length test skips a file called just ".vset", which would leave an empty stem.
    if (name.size() <= record.size() || !SameFileName(ExtensionOf(name), record)) continue;
    const NativePath stem = StemOf(name);
    FinishOne(folder, stem, path + (separated ? "" : "/") + Utf8FromNative(stem), dryRun,
              waitMilliseconds, &result);
  }
  return result;
}

}  // namespace vantrel
