#include "sets/rename_set.h"

#include <stdint.h>

#include <memory>
#include <mutex>

#include "base/utf.h"
#include "io/file_ops.h"
#include "io/replace_set.h"
#include "io/temp_file.h"
#include "package/companion_needs.h"
#include "package/damage.h"
#include "package/engine_releases.h"
#include "package/header.h"
#include "package/identity.h"
#include "package/output_plan.h"
#include "package/identity_rename.h"
#include "package/refusal.h"

namespace vantrel {

namespace {

SetRenameResult Failure(SetStatus status, const std::string& path, const std::string& message) {
  // Starts from an empty result, so a failure does not carry lists of changes or written files
  // gathered before it.
  SetRenameResult result;
  result.status = status;
  result.path = path;
  result.message = message;
  return result;
}

// The file's stem in UTF-8, for choosing between several own paths.
std::string Utf8Stem(const NativePath& path) { return Utf8FromNative(StemOf(path)); }

// The engine releases a header's fitting layouts stand for, and whether it is cooked:
// "cooked 4.16-4.27".
std::string LayoutText(const PackageHeader& header) {
  std::string releases;
  for (const VersionRange& v : header.versions) {
    const std::string text = ReleasesOf(v.ue4Min, v.ue4Max, v.ue5Min, v.ue5Max);
    // Several fitting layouts may map to the same releases; a text already found in the list is
    // not added again.
    if (text.empty() || releases.find(text) != std::string::npos) continue;
    releases += (releases.empty() ? "" : ", ") + text;
  }
  // With no release text at all, the header's legacy file version stands in, so the message still
  // says something about the package.
  return std::string(header.cooked ? "cooked " : "editor ") +
         (releases.empty() ? "UE " + std::to_string(header.legacyFileVersion) : releases);
}

// Both of one engine layout: some fitting layouts of the two overlap, and both are cooked or
// both are not.
bool SameEngineLayout(const PackageHeader& a, const PackageHeader& b) {
  // The ranges include both ends, and one pair must overlap in its UE4 and its UE5 versions alike.
  // UE4 508-510 and 510-513 overlap at 510, since 508 <= 513 and 510 <= 510. A header with no
  // fitting layout matches nothing.
  if (a.cooked != b.cooked) return false;
  for (const VersionRange& x : a.versions) {
    for (const VersionRange& y : b.versions) {
      if (x.ue4Min <= y.ue4Max && y.ue4Min <= x.ue4Max && x.ue5Min <= y.ue5Max &&
          y.ue5Min <= x.ue5Max) {
        return true;
      }
    }
  }
  return false;
}

// Reads an input's header; a refusal for one that is not a recognised package.
bool ReadInputHeader(const InputSet& set, PackageHeader* header, SetRenameResult* failure) {
  // Tested before the header is read, so that someone who picked the .uexp by mistake is told
  // which file to give, not that the layout is unknown.
  if (IsCompanionFileName(set.path)) {
    *failure =
        Failure(SetStatus::kNotPackage, set.given,
                Quoted(set.given) + " is a companion file; give the package's .uasset or .umap");
    return false;
  }
  if (ReadPackageHeader(set.bytes.data(), static_cast<uint32_t>(set.bytes.size()), header)) {
    return true;
  }
  // The header is used even though reading it failed: what was filled in tells a damaged package
  // from some other file, and its problem field gives the position for the message.
  if (KindOfHeader(*header) != HeaderKind::kOtherFile) {
    *failure = Failure(SetStatus::kDamaged, set.given,
                       Quoted(set.given) + " is damaged: its header does not read whole (" +
                           header->problem.what + " at byte " + std::to_string(header->problem.at) +
                           "); nothing written");
  } else {
    *failure = Failure(SetStatus::kNotPackage, set.given,
                       Quoted(set.given) +
                           " is not a package of a layout this program knows (UE 4.12 to 5.7 "
                           ".uasset or .umap); nothing written");
  }
  return false;
}

// The content package's companions must be regular files, and its .uexp there, long enough
// and closed as its header needs.
bool CheckCompanions(const InputSet& set, const PackageHeader& header, SetRenameResult* failure) {
  const CompanionFile* uexp = nullptr;
  for (const CompanionFile& file : set.companions) {
    const std::string& name = file.shown;
    // This holds for every companion found, also one the header does not need, because all of them
    // would be copied to the output.
    if (file.kind != FileKind::kRegular) {
      *failure = Failure(SetStatus::kCompanionBad, name,
                         Quoted(name) + " is not a regular file (" + file.reason +
                             "); move it away or replace it with the package's own; nothing "
                             "written");
      return false;
    }
    // Compares pointers, not text. It works because FindCompanions stores the pointers of
    // kCompanionExtensions; a set filled by other means must do the same, or its .uexp would be
    // taken as missing.
    if (file.extension == kCompanionExtensions[0]) uexp = &file;
  }
  const CompanionNeeds needs = NeedsOf(header, set.bytes.size());
  const std::string uexpName = GivenWithExtension(set.given, kCompanionExtensions[0]);
  if (needs.uexp && uexp == nullptr) {
    *failure = Failure(SetStatus::kCompanionMissing, uexpName,
                       Quoted(set.given) + " keeps its export data in " + Quoted(uexpName) +
                           ", which is missing; put the package's .uexp beside it; nothing "
                           "written");
    return false;
  }
  // Reached without a .uexp only when the header does not need one, so there is nothing left to
  // judge.
  if (uexp == nullptr) return true;
  // Length and closing bytes are judged from size and tail alone, so the .uexp need not be in
  // memory.
  switch (JudgeUexp(needs, uexp->size, uexp->tail.data(), uexp->tail.size())) {
    case UexpProblem::kNone: return true;
    case UexpProblem::kTooShort:
      *failure =
          Failure(SetStatus::kCompanionBad, uexpName,
                  Quoted(uexpName) + " is shorter than the export data " + Quoted(set.given) +
                      " says it holds: it is cut or belongs to "
                      "another package; nothing written");
      return false;
    case UexpProblem::kNoClosingTag:
      *failure = Failure(SetStatus::kCompanionBad, uexpName,
                         Quoted(uexpName) +
                             " does not end in the package tag: it is cut or belongs to another "
                             "package; nothing written");
      return false;
    case UexpProblem::kNotNeeded:
      *failure = Failure(SetStatus::kCompanionBad, uexpName,
                         Quoted(set.given) + " holds all its export data, yet " + Quoted(uexpName) +
                             " stands beside it: it belongs to another package; move it away; "
                             "nothing written");
      return false;
  }
  return true;
}

// Without companions the new package keeps the .uexp that stands beside the output: when the
// new header needs one, that .uexp must be there, a regular file, and fit the header.
bool CheckOutputUexp(const NativePath& outPath, const std::string& output,
                     const PackageHeader& header, uint64_t size, const SetRenameOptions& options,
                     SetRenameResult* failure) {
  const CompanionNeeds needs = NeedsOf(header, size);
  if (!needs.uexp) return true;
  const std::string uexpName = GivenWithExtension(output, kCompanionExtensions[0]);
  const std::string fix = std::string("; put the .uexp of the package's content beside it, or ") +
                          options.companionsHow + "; nothing written";
  const CompanionFile* uexp = nullptr;
  const std::vector<CompanionFile> found = FindCompanions(outPath, output);
  for (const CompanionFile& file : found) {
    if (file.extension == kCompanionExtensions[0]) uexp = &file;
  }
  if (uexp == nullptr) {
    *failure = Failure(SetStatus::kCompanionMissing, uexpName,
                       "the new " + Quoted(output) + " keeps its export data in " +
                           Quoted(uexpName) + ", which is missing" + fix);
    return false;
  }
  std::string why;
  std::vector<char> tail;
  const uint64_t from = uexp->size < 4 ? 0 : uexp->size - 4;
  if (uexp->kind != FileKind::kRegular) {
    why = "is not a regular file (" + uexp->reason + ")";
  } else if (IoFailure read; !ReadFileRange(uexp->path, from,
                                            static_cast<size_t>(uexp->size - from), &tail, &read)) {
    *failure = Failure(SetStatus::kCannotRead, uexpName,
                       "cannot read " + Quoted(uexpName) + ": " + read.why + "; nothing written");
    return false;
  } else {
    switch (JudgeUexp(needs, uexp->size, tail.data(), tail.size())) {
      case UexpProblem::kNone: return true;
      case UexpProblem::kTooShort:
        why = "is shorter than the export data the new " + Quoted(output) + " says it holds";
        break;
      case UexpProblem::kNoClosingTag: why = "does not end in the package tag"; break;
      case UexpProblem::kNotNeeded: return true;  // not reached: the header needs a .uexp
    }
  }
  *failure =
      Failure(SetStatus::kCompanionBad, uexpName,
              Quoted(uexpName) + " " + why + ": it does not fit the new " + Quoted(output) + fix);
  return false;
}

// The refusal of the rename by identity as a message: the table's sentence, and where the
// caller's user sees the package's names when they explain it. The advice to rename the other
// way is given only when that rename (the roles swapped) is not refused too.
std::string RefusalMessage(const Refusal& refusal, const std::string& path,
                           const SetRenameOptions& options, const InputSet& identity,
                           const PackageHeader& identityHeader, const PackageIdentity& identityId,
                           const PackageIdentity& contentId) {
  const IdentityPlan reverse =
      PlanIdentityRename(identity.bytes.data(), static_cast<uint32_t>(identity.bytes.size()),
                         identityHeader, identityId, contentId);
  std::string message =
      RefusalSentence(refusal.kind, path, refusal.name, reverse.refusal == RenameRefusal::kNone);
  if (RefusalWantsNames(refusal.kind) && options.showNamesHow != nullptr &&
      *options.showNamesHow != '\0') {
    message += std::string("; ") + options.showNamesHow;
  }
  return message;
}

// The output path: a folder gets the file named after the identity package's object name.
bool ResolveOutput(const std::string& given, const PackageIdentity& identity,
                   const NativePath& identityPath, std::string* output, NativePath* path) {
  *output = given;
  if (!NativeFromUtf8(given, path)) return false;
  if (!NamesAFolder(given, *path)) return true;
  std::string name = Utf8FromUtf16(identity.objectName) + Utf8FromNative(ExtensionOf(identityPath));
  const char last = given.back();
  *output = given + (last == '/' || last == '\\' ? "" : "/") + name;
  return NativeFromUtf8(*output, path);
}

// The other package file of the output's stem (a .umap beside a .uasset): it shares the
// output's companions, so the set cannot be replaced without breaking it.
bool OtherPackageOfSet(const NativePath& output, const std::string& shown, std::string* other) {
  for (const char* extension : kPackageExtensions) {
    const NativePath path = WithExtension(output, extension);
    if (SameFileName(NameOf(path), NameOf(output)) || KindOf(path) == FileKind::kMissing) {
      continue;
    }
    *other = GivenWithExtension(shown, extension);
    return true;
  }
  return false;
}

SetRenameResult OtherPackageRefusal(const std::string& other, const std::string& output) {
  return Failure(SetStatus::kOutputName, output,
                 Quoted(other) + " is another package of the set of " + Quoted(output) +
                     " (they would share its companions); remove it, or write to it; nothing "
                     "written");
}

// What the user does about a set that a cut-short rename left: finish it, or, when its record
// is damaged, restore it.
std::string FinishAdvice(bool damaged, const SetRenameOptions& options, const std::string& output) {
  if (damaged) {
    return "restore the set from its .bak files, or check it and remove the record by hand";
  }
  return std::string(options.finishHow) + " " + Quoted(output) + " once that is mended";
}

// The folders a rename makes for its output, removed again (the deepest first, each if empty)
// unless the rename replaced its set: a rename that fails or is stopped before replacing
// leaves no folder of its own behind. Folders are made and removed under one lock, which a
// rename holds until its first temporary stands in its folder, so that a folder another rename
// made or found is not removed before that rename writes in it.
class OutputFolders {
 public:
  explicit OutputFolders(const NativePath& output) : output_(output) {}
  ~OutputFolders() {
    if (kept_ || made_.empty()) return;
    if (!lock_.owns_lock()) lock_ = std::unique_lock<std::mutex>(Lock());
    // One not made (making failed there), or not empty, stays; so do those above one not empty.
    for (const NativePath& folder : made_) RemoveEmptyFolder(folder);
  }
  OutputFolders(const OutputFolders&) = delete;
  OutputFolders& operator=(const OutputFolders&) = delete;

  // Makes the missing folders, noting them; the lock is held until Entered.
  bool Make(IoFailure* reason) {
    lock_ = std::unique_lock<std::mutex>(Lock());
    for (NativePath folder = Above(output_);
         !folder.empty() && KindOf(folder) == FileKind::kMissing; folder = Above(folder)) {
      const NativePath name = NameOf(folder);
      if (name == Append(NativePath(), ".") || name == Append(NativePath(), "..")) {
        made_.clear();  // the folders made are not this path's: none is removed
        break;
      }
      made_.push_back(folder);
    }
    return CreateFoldersFor(output_, reason);
  }
  // A temporary of the rename stands in the folder.
  void Entered() {
    if (lock_.owns_lock()) lock_.unlock();
  }
  // The set is replaced: the folders stay.
  void Keep() { kept_ = true; }

 private:
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
  // The folder path is in, without its separator.
  static NativePath Above(const NativePath& path) {
    NativePath folder = FolderOf(path);
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
  }

  NativePath output_;
  std::vector<NativePath> made_;  // the deepest first
  std::unique_lock<std::mutex> lock_;
  bool kept_ = false;
};

}  // namespace

bool NamesAFolder(const std::string& output, const NativePath& path) {
  if (output.empty()) return false;
  const FileKind kind = KindOf(path);
  if (kind == FileKind::kFolder || output.back() == '/' || output.back() == '\\') return true;
  // A path not there yet without an extension: a folder to make ("out/Hero" as "out/Hero/").
  const size_t last = output.find_last_of("/\\");
  const std::string name = last == std::string::npos ? output : output.substr(last + 1);
  return kind == FileKind::kMissing && name.find('.') == std::string::npos;
}

bool OutputFileFor(const std::string& output, const InputSet& identity, std::string* file) {
  PackageHeader header;
  if (!ReadPackageHeader(identity.bytes.data(), static_cast<uint32_t>(identity.bytes.size()),
                         &header)) {
    return false;
  }
  const PackageIdentity id =
      ReadIdentity(identity.bytes.data(), header, Utf8Stem(identity.path).c_str());
  if (id.problem != IdentityProblem::kNone) return false;
  NativePath path;
  return ResolveOutput(output, id, identity.path, file, &path);
}

SetRenameResult RenameSet(const InputSet& identity, const InputSet& content,
                          const std::string& output, const SetRenameOptions& options) {
  SetRenameResult failure;
  PackageHeader identityHeader, contentHeader;
  if (!ReadInputHeader(identity, &identityHeader, &failure)) return failure;
  if (!ReadInputHeader(content, &contentHeader, &failure)) return failure;
  if (!options.allowOtherVersion && !SameEngineLayout(identityHeader, contentHeader)) {
    return Failure(SetStatus::kOtherVersion, content.given,
                   Quoted(identity.given) + " is a " + LayoutText(identityHeader) + " package, " +
                       Quoted(content.given) + " a " + LayoutText(contentHeader) +
                       " one; the engine would not load one as the other (" +
                       options.allowOtherVersionHow + " to write it anyway)");
  }
  if (options.companions && !CheckCompanions(content, contentHeader, &failure)) return failure;

  const PackageIdentity identityId =
      ReadIdentity(identity.bytes.data(), identityHeader, Utf8Stem(identity.path).c_str());
  const PackageIdentity contentId =
      ReadIdentity(content.bytes.data(), contentHeader, Utf8Stem(content.path).c_str());
  const IdentityPlan plan =
      PlanIdentityRename(content.bytes.data(), static_cast<uint32_t>(content.bytes.size()),
                         contentHeader, contentId, identityId);
  Refusal refusal;
  if (DescribeRefusal(plan, identityId, contentId, &refusal)) {
    const std::string& path = refusal.aboutFirst ? identity.given : content.given;
    SetRenameResult refused = Failure(
        RefusalIsDamage(refusal.kind) ? SetStatus::kDamaged : SetStatus::kRefused, path,
        RefusalMessage(refusal, path, options, identity, identityHeader, identityId, contentId));
    refused.refusal = refusal.kind;
    refused.refusalName = refusal.name;
    return refused;
  }

  SetRenameResult result;
  NativePath outPath;
  if (!ResolveOutput(output, identityId, identity.path, &result.output, &outPath)) {
    return Failure(SetStatus::kOutputName, output, Quoted(output) + " is not a path");
  }
  if (!IsPackageFileName(outPath)) {
    return Failure(SetStatus::kOutputName, result.output,
                   "the output " + Quoted(result.output) + " must end in .uasset or .umap");
  }
  for (const NameChange& change : plan.changes) {
    result.changes.push_back(
        ChangedName{change.entry, Utf8FromUtf16(change.before), Utf8FromUtf16(change.after)});
  }
  for (const NameText& text : plan.leftovers) result.leftovers.push_back(Utf8FromUtf16(text));
  result.contentName = Utf8FromUtf16(contentId.objectName);

  // The new package, read back as the identity package's identity over the content package's
  // content.
  std::vector<char> bytes;
  PackageHeader outHeader;
  if (!OutputPlanBytes(content.bytes.data(), static_cast<uint32_t>(content.bytes.size()),
                       plan.output, &bytes) ||
      !ReadPackageHeader(bytes.data(), static_cast<uint32_t>(bytes.size()), &outHeader) ||
      !SameName(ReadIdentity(bytes.data(), outHeader, Utf8Stem(outPath).c_str()).path,
                identityId.path)) {
    return Failure(SetStatus::kCheckFailed, result.output,
                   "the renamed package did not read back as " + Quoted(identity.given) +
                       "'s identity; nothing written");
  }
  result.outputSize = bytes.size();
  if (!options.companions &&
      !CheckOutputUexp(outPath, result.output, outHeader, bytes.size(), options, &failure)) {
    return failure;
  }

  // The new set's files and the old companions it lacks.
  struct Planned {
    NativePath target;
    std::string shown;
    const CompanionFile* from;  // nullptr: the package itself
  };
  std::vector<Planned> planned{{outPath, result.output, nullptr}};
  if (options.companions) {
    for (const CompanionFile& file : content.companions) {
      planned.push_back({WithExtension(outPath, file.extension),
                         GivenWithExtension(result.output, file.extension), &file});
    }
  }
  // The companions the new set lacks: each one there when the set's lock is taken is removed
  // (decided under the lock); those there now are what a dry run reports.
  std::vector<NativePath> stale;
  for (const char* extension : kCompanionExtensions) {
    bool kept = false;
    for (const Planned& p : planned) {
      kept = kept || (p.from != nullptr && p.from->extension == extension);
    }
    if (!kept) stale.push_back(NameOf(WithExtension(outPath, extension)));
  }
  for (const CompanionFile& old : FindCompanions(outPath, result.output)) {
    bool kept = false;
    for (const Planned& p : planned) {
      kept = kept || (p.from != nullptr && p.from->extension == old.extension);
    }
    if (kept) continue;
    if (options.companions) {
      result.removed.push_back(old.shown);
    } else {
      result.warnings.push_back(Quoted(old.shown) + " is left beside the new package (" +
                                options.noCompanionsHow + ")");
    }
  }
  if (!options.companions) stale.clear();
  std::string other;
  if (OtherPackageOfSet(outPath, result.output, &other)) {
    return OtherPackageRefusal(other, result.output);
  }
  for (const Planned& p : planned) {
    const std::string& name = p.shown;
    IoFailure against;
    if (!Replaceable(p.target, &against)) {
      return Failure(CannotWriteStatus(against), name,
                     "cannot write " + Quoted(name) + ": " + against.why + "; nothing written");
    }
    result.written.push_back(name);
    if (p.from != nullptr) result.copied.push_back(name);
  }
  if (options.dryRun) {
    // The backups the replacement would make: of each file there that it replaces or removes
    // (the package first, its companions, the removals).
    if (options.backup) {
      for (const Planned& p : planned) {
        if (KindOf(p.target) == FileKind::kRegular) result.backups.push_back(p.shown + ".bak");
      }
      for (const std::string& name : result.removed) result.backups.push_back(name + ".bak");
    }
    return result;
  }
  if (options.cancel != nullptr && options.cancel->load()) {
    return Failure(SetStatus::kCancelled, result.output,
                   "stopped before writing " + Quoted(result.output));
  }

  IoFailure reason;
  OutputFolders folders(outPath);
  if (!folders.Make(&reason)) {
    return Failure(
        CannotWriteStatus(reason), result.output,
        "cannot create the folder of " + Quoted(result.output) + ": " + Describe(reason));
  }
  std::vector<std::unique_ptr<TempFile>> temporaries;
  for (const Planned& p : planned) {
    temporaries.push_back(std::unique_ptr<TempFile>(new TempFile));
    TempFile& temp = *temporaries.back();
    bool ok = temp.Create(p.target, &reason);
    folders.Entered();
    if (ok && p.from == nullptr) {
      ok = temp.Write(bytes.data(), bytes.size(), &reason);
    } else if (ok && p.from->inMemory) {
      ok = temp.Write(p.from->bytes.data(), p.from->bytes.size(), &reason);
    } else if (ok) {
      ok = temp.CopyFrom(p.from->path, &reason);
    }
    ok = ok && temp.Flush(&reason);
    if (!ok) {
      return Failure(
          CannotWriteStatus(reason), p.shown,
          "cannot write " + Quoted(p.shown) + ": " + Describe(reason) + "; nothing replaced");
    }
  }
  if (options.cancel != nullptr && options.cancel->load()) {
    return Failure(SetStatus::kCancelled, result.output,
                   "stopped before replacing " + Quoted(result.output));
  }
  SetReplacement set;
  set.folder = FolderOf(outPath);
  set.stem = StemOf(outPath);
  // The package file is moved last: a reader opens it first.
  for (size_t i = 1; i < temporaries.size(); ++i) set.files.push_back(temporaries[i].get());
  set.files.push_back(temporaries[0].get());
  set.remove = stale;
  set.backup = options.backup;
  set.others.assign(std::begin(kPackageExtensions), std::end(kPackageExtensions));
  const ReplaceResult replaced = ReplaceSet(set, options.waitMilliseconds);
  switch (replaced.failure) {
    case ReplaceFailure::kNone:
      folders.Keep();
      result.removed.clear();
      for (const NativePath& name : replaced.removed) {
        result.removed.push_back(
            GivenWithExtension(result.output, Utf8FromNative(ExtensionOf(name)).c_str()));
      }
      for (const NativePath& name : replaced.backups) {
        // "Hero.uexp.bak": the output's name with the kept file's extension, then ".bak".
        const std::string extension = Utf8FromNative(ExtensionOf(StemOf(name)));
        const std::string shown = GivenWithExtension(result.output, extension.c_str()) + ".bak";
        // The package's own first, as a dry run lists them; the replacement moves it last.
        if (SameFileName(StemOf(name), NameOf(outPath))) {
          result.backups.insert(result.backups.begin(), shown);
        } else {
          result.backups.push_back(shown);
        }
      }
      if (!replaced.warning.empty()) result.warnings.push_back(replaced.warning);
      return result;
    case ReplaceFailure::kBusy:
      return Failure(SetStatus::kBusy, result.output,
                     Quoted(result.output) +
                         " is busy: another rename into it did not finish in time; try again");
    case ReplaceFailure::kSetFile:
      return Failure(SetStatus::kSetFileBad, result.output, replaced.reason + "; nothing written");
    case ReplaceFailure::kOtherFile:
      return OtherPackageRefusal(
          GivenWithExtension(result.output, Utf8FromNative(ExtensionOf(replaced.file)).c_str()),
          result.output);
    case ReplaceFailure::kUnfinished:
      return Failure(
          SetStatus::kUnfinished, result.output,
          "an earlier rename into " + Quoted(result.output) + " was cut short: " + replaced.reason +
              "; " + FinishAdvice(replaced.damaged, options, result.output) + "; nothing written");
    case ReplaceFailure::kStep:
      if (replaced.partly) {
        return Failure(SetStatus::kPartlyReplaced, result.output,
                       Quoted(result.output) + " is partly replaced: " + replaced.reason + "; " +
                           options.finishHow + " " + Quoted(result.output) +
                           " once that is mended, or restore from the .bak");
      }
      break;
    case ReplaceFailure::kLock:
    case ReplaceFailure::kRecord: break;
  }
  return Failure(
      CannotWriteStatus(replaced.cause), result.output,
      "cannot replace " + Quoted(result.output) + ": " + replaced.reason + "; nothing replaced");
}

SetRenameResult RenameSetAt(const std::string& identity, const std::string& content,
                            const std::string& output, const SetRenameOptions& options) {
  InputSet identitySet, contentSet;
  SetRenameResult failure;
  if (!LoadInputSet(identity, false, &identitySet, &failure.status, &failure.message)) {
    failure.path = identity;
    return failure;
  }
  if (!LoadInputSet(content, false, &contentSet, &failure.status, &failure.message)) {
    failure.path = content;
    return failure;
  }
  return RenameSet(identitySet, contentSet, output, options);
}

}  // namespace vantrel
