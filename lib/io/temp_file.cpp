// Locked temporaries (temp_file.h). The race between a writer and a sweep is closed on the
// writer's side: a writer creates its file and then locks it, so a sweep may find the file in
// between, lock it and remove it. A writer therefore checks, once its lock is taken, that the
// name still names its file (StillNamedBy: Linux: still linked, and the path's inode; Windows:
// not marked for deletion, and the path opens to the same file id), and takes the next name
// when it does not. A sweep removes a file only while it holds the file's lock and after the
// same check, so it never removes a file that a live writer locked, nor one that took the
// name after it opened the old one (Windows removes through the sweep's own handle, which is
// that file whatever the name names by then).
//
// Windows: the writer's handle shares every access, deletion included, so that the file can be
// moved while it is open and locked, and a sweep can open it to try its lock; the lock alone
// tells a live writer. A sweep (and a writer discarding its own) takes the name away before
// its lock goes (file_lock.h, RemoveOpenFile: POSIX semantics, or moved aside and then marked
// for deletion), so the writer's check that its name still opens to its file fails.
#include "io/temp_file.h"

#include <utility>
#include <vector>

#include "io/file_lock.h"
#include "io/file_ops.h"
#include "io/flush_hook.h"
#include "io/size_hook.h"
#include "io/temp_name.h"

namespace vantrel {

namespace {

// How long a writer waits for the lock of the file it just created: only a sweep holds it, for
// as long as it takes to check and remove it.
constexpr unsigned kCreateLockWaitMilliseconds = 10000;
constexpr unsigned kNameAttempts = 100;

// A target of the set named stem: stem and one extension ("Hero.uasset"), or such a name's
// backup ("Hero.uasset.bak").
bool InSet(const NativePath& target, const NativePath& stem) {
  if (ExtensionOf(target).empty()) return false;
  if (SameFileName(StemOf(target), stem)) return true;
  const NativePath named = StemOf(target);
  return SameFileName(ExtensionOf(target), Append(NativePath(), ".bak")) &&
         !ExtensionOf(named).empty() && SameFileName(StemOf(named), stem);
}

// The extensions a set's writers give their files: the package's files (sets/), the intent
// record and the lock (replace_set.h). A new file's temporary may be there before the file is.
const char* const kSetExtensions[] = {".uasset", ".umap", ".uexp", ".ubulk",
                                      ".uptnl",  ".vset", ".vlock"};

// The names of the set's files that a shortened temporary can be told to be of (temp_file.h,
// IsTemporaryOfSet): stem with each extension of kSetExtensions, and each of names that is a
// file of the set, each of these also with ".bak".
//
// Why no other set's temporary is taken: a regular name says its target, whose stem says the
// set. A shortened name is taken only for a name of this set whose whole hash it holds and
// which its prefix starts; a file of another set has another name, so another hash (only two
// names of one folder whose 64-bit hashes collide could mislead it). And a shortened name is
// never read back as a regular one: its "target" (prefix, "~" and hash) looks like a file of
// this set when the other set's stem starts with this one's and a dot ("Hero.<...>" beside
// "Hero"). A shortened name whose target is none of these (a file of the set of another
// extension that is not there, or not yet) is left alone, as any name not the set's is.
std::vector<NativePath> SetNamesOf(const NativePath& stem, const std::vector<NativePath>& names) {
  std::vector<NativePath> known;
  for (const char* extension : kSetExtensions) known.push_back(Append(stem, extension));
  for (const NativePath& name : names) {
    if (InSet(name, stem) && !IsTemporaryName(name, nullptr)) known.push_back(name);
  }
  std::vector<NativePath> all;
  for (const NativePath& name : known) {
    all.push_back(name);
    if (InSet(Append(name, ".bak"), stem)) all.push_back(Append(name, ".bak"));
  }
  return all;
}

// True when name is a temporary of one of targets.
bool OfOneOf(const NativePath& name, const std::vector<NativePath>& targets) {
  for (const NativePath& target : targets) {
    if (IsTemporaryOf(name, target)) return true;
  }
  return false;
}

// Removes the temporary at path when its lock can be taken: no writer holds it.
void SweepOne(const NativePath& path) {
  const FileHandle file = OpenForLock(path);
  if (file == NoFile()) return;
  if (LockOpenFile(file, 0) == LockState::kTaken && StillNamedBy(file, path)) {
    RemoveOpenFile(file, path, nullptr);
  }
  CloseFile(file);
}

}  // namespace

TempFile::~TempFile() { Close(); }

TempFile::TempFile(TempFile&& other) noexcept { *this = std::move(other); }

TempFile& TempFile::operator=(TempFile&& other) noexcept {
  if (this == &other) return *this;
  Close();
  file_ = other.file_;
  other.file_ = kNoFile;
  path_ = std::move(other.path_);
  target_ = std::move(other.target_);
  moved_ = other.moved_;
  other.path_.clear();
  other.target_.clear();
  other.moved_ = false;
  return *this;
}

bool TempFile::open() const { return file_ != kNoFile; }

bool TempFile::Create(const NativePath& target, FailureOut reason) {
  Close();
  moved_ = false;
  if (target.empty()) {
    reason.Set(PlainFailure(NativePath(), "no file named"));
    return false;
  }
  const unsigned long process = ProcessNumber(), thread = ThreadNumber();
  for (unsigned int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const NativePath path =
        FolderOf(target) + TemporaryNameOf(NameOf(target), process, thread, attempt);
    bool taken = false;
    const FileHandle file = CreateNewFile(path, &taken, reason);
    if (file == kNoFile) {
      if (taken) continue;
      return false;
    }
    // A sweep that holds the lock for the whole wait, or that removed the file before the lock
    // was taken, has the file: the next name is tried.
    const LockState state = LockOpenFile(file, kCreateLockWaitMilliseconds);
    if (state == LockState::kHeld || !StillNamedBy(file, path)) {
      CloseFile(file);
      continue;
    }
    file_ = file;
    path_ = path;
    target_ = target;
    return true;
  }
  reason.Set(PlainFailure(target, "no free name for a temporary beside it"));
  return false;
}

// Without the size hook of the tests (io/size_hook.h) every piece is one run of bytes.
bool TempFile::Write(const char* bytes, uint64_t count, FailureOut reason) {
  if (!open()) {
    reason.Set(PlainFailure(NativePath(), "no temporary open"));
    return false;
  }
  while (count > 0) {
    const unsigned int piece = count < 0x40000000u ? static_cast<unsigned int>(count) : 0x40000000u;
    bool hole = false;
    const unsigned int run = size_hook::NextRun(bytes, piece, &hole);
    const bool written = hole ? WriteHoleTo(file_, run, path_, reason)
                              : WriteAllTo(file_, bytes, run, path_, reason);
    if (!written) return false;
    bytes += run;
    count -= run;
  }
  return true;
}

bool TempFile::CopyFrom(const NativePath& source, FailureOut reason) {
  if (!open()) {
    reason.Set(PlainFailure(NativePath(), "no temporary open"));
    return false;
  }
  RegularFile from;
  if (!from.Open(source, reason)) return false;
  bool fallBack = false;
  if (KernelCopy(from.handle(), file_, from.size(), &fallBack, path_, reason)) return true;
  if (!fallBack) return false;
  std::vector<char> buffer(1u << 20);
  uint64_t offset = 0;
  while (offset < from.size()) {
    uint64_t got = 0;
    const uint64_t left = from.size() - offset;
    if (!from.ReadSome(offset, buffer.data(), left < buffer.size() ? left : buffer.size(), &got,
                       reason)) {
      return false;
    }
    if (got == 0) break;
    if (!WriteAllTo(file_, buffer.data(), static_cast<unsigned int>(got), path_, reason)) {
      return false;
    }
    offset += got;
  }
  return true;
}

bool TempFile::Flush(FailureOut reason) {
  if (!open()) {
    reason.Set(PlainFailure(NativePath(), "no temporary open"));
    return false;
  }
  if (!flush_hook::Flushes()) return true;
  return FlushFile(file_, path_, reason);
}

bool TempFile::MoveOverTarget(FailureOut reason) {
  if (!open() || moved_) {
    reason.Set(PlainFailure(NativePath(),
                            moved_ ? "the temporary was moved already" : "no temporary open"));
    return false;
  }
  if (!MoveReplacing(path_, target_, reason)) return false;
  moved_ = true;
  return true;
}

void TempFile::Discard() {
  if (!open()) return;
  // The lock is held: no sweep removed the name, and no other file took it.
  if (!moved_) RemoveOpenFile(file_, path_, nullptr);
  CloseFile(file_);
  file_ = kNoFile;
}

void TempFile::Close() { Discard(); }

void TempFile::Leave() {
  moved_ = true;  // nothing of it is removed from here on
  Discard();
}

bool IsTemporaryOfSet(const NativePath& name, const NativePath& stem,
                      const std::vector<NativePath>& names) {
  NativePath target;
  unsigned long process = 0;
  if (!ParseTemporaryName(name, &target, &process)) return false;
  return !target.empty() ? InSet(target, stem) : OfOneOf(name, SetNamesOf(stem, names));
}

void SweepTemporaries(const NativePath& folder, const NativePath& stem) {
  std::vector<NativePath> names;
  ListFolderNames(folder, &names);
  // The locks alone tell live writers from dead ones, this process's included; a name with
  // this process's number is still passed over, so that a file of this process that is a
  // temporary by name but holds no lock (a second link made as a temporary) is never taken.
  // Only a number equal to this process's can make a sweep pass a dead writer's file over,
  // never remove a live one's: another sweep removes it.
  const unsigned long own = ProcessNumber();
  std::vector<NativePath> setNames;  // made when a shortened name first needs them
  bool made = false;
  for (const NativePath& name : names) {
    NativePath target;
    unsigned long process = 0;
    if (!ParseTemporaryName(name, &target, &process) || process == own) continue;
    if (target.empty() && !made) {
      setNames = SetNamesOf(stem, names);
      made = true;
    }
    if (!target.empty() ? InSet(target, stem) : OfOneOf(name, setNames)) {
      SweepOne(folder + name);
    }
  }
}

}  // namespace vantrel
