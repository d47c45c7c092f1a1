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
#include "io/reason.h"
#include "io/size_hook.h"
#include "io/temp_name.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#if defined(__linux__)
#include <sys/syscall.h>
#endif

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

#if defined(_WIN32)

// Shares every access (the header says why); FILE_FLAG_OPEN_REPARSE_POINT: a link that took
// the name is never followed.
HANDLE CreateNew(const NativePath& path) {
  return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool NameTaken() {
  const DWORD error = GetLastError();
  return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

bool WriteAll(HANDLE file, const char* bytes, unsigned int count) {
  while (count > 0) {
    const DWORD chunk = count < 0x40000000u ? count : 0x40000000u;
    DWORD written = 0;
    if (!WriteFile(file, bytes, chunk, &written, nullptr) || written == 0) return false;
    bytes += written;
    count -= written;
  }
  return true;
}

// count zero bytes as a hole: all but the last skipped, so that the file grows by count. The
// file is not marked sparse: the skipped bytes are a hole where the file system makes one
// (under Wine, on the Linux file system beneath).
bool WriteHole(HANDLE file, unsigned int count) {
  LARGE_INTEGER distance;
  distance.QuadPart = static_cast<LONGLONG>(count) - 1;
  return SetFilePointerEx(file, distance, nullptr, FILE_CURRENT) != 0 && WriteAll(file, "", 1);
}

#else

int CreateNew(const NativePath& path) {
  return open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
}

bool NameTaken() { return errno == EEXIST; }

bool WriteAll(int fd, const char* bytes, unsigned int count) {
  while (count > 0) {
    const unsigned int chunk = count < 0x40000000u ? count : 0x40000000u;
    const ssize_t written = write(fd, bytes, chunk);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<unsigned int>(written);
  }
  return true;
}

// count zero bytes as a hole: all but the last skipped, so that the file grows by count.
bool WriteHole(int fd, unsigned int count) {
  return lseek(fd, static_cast<off_t>(count) - 1, SEEK_CUR) >= 0 && WriteAll(fd, "", 1);
}

// The kernel's copy (no bytes through this process, a clone where the file system shares
// blocks); false with errno when it cannot copy between these files at all.
bool KernelCopy(int from, int to, uint64_t size, bool* started) {
  loff_t offset = 0;
  while (static_cast<uint64_t>(offset) < size) {
    const uint64_t left = size - static_cast<uint64_t>(offset);
    const size_t chunk = left < 0x40000000u ? static_cast<size_t>(left) : 0x40000000u;
    const ssize_t copied = copy_file_range(from, &offset, to, nullptr, chunk, 0);
    if (copied < 0 && errno == EINTR) continue;
    if (copied < 0) return false;
    if (copied == 0) break;  // the source got shorter
    *started = true;
  }
  return true;
}

#endif

}  // namespace

#if defined(_WIN32)
unsigned long ProcessNumber() { return GetCurrentProcessId(); }
unsigned long ThreadNumber() { return GetCurrentThreadId(); }
#else
unsigned long ProcessNumber() { return static_cast<unsigned long>(getpid()); }
// The kernel's thread id, through the system call: glibc has gettid only since 2.30.
unsigned long ThreadNumber() {
#if defined(__linux__)
  return static_cast<unsigned long>(syscall(SYS_gettid));
#else
  return 0;
#endif
}
#endif

TempFile::~TempFile() { Close(); }

TempFile::TempFile(TempFile&& other) noexcept { *this = std::move(other); }

TempFile& TempFile::operator=(TempFile&& other) noexcept {
  if (this == &other) return *this;
  Close();
#if defined(_WIN32)
  handle_ = other.handle_;
  other.handle_ = nullptr;
#else
  fd_ = other.fd_;
  other.fd_ = -1;
#endif
  path_ = std::move(other.path_);
  target_ = std::move(other.target_);
  moved_ = other.moved_;
  other.path_.clear();
  other.target_.clear();
  other.moved_ = false;
  return *this;
}

bool TempFile::open() const {
#if defined(_WIN32)
  return handle_ != nullptr;
#else
  return fd_ >= 0;
#endif
}

bool TempFile::Create(const NativePath& target, std::string* reason) {
  Close();
  moved_ = false;
  if (target.empty()) {
    Say(reason, "no file named");
    return false;
  }
  const unsigned long process = ProcessNumber(), thread = ThreadNumber();
  for (unsigned int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const NativePath path =
        FolderOf(target) + TemporaryNameOf(NameOf(target), process, thread, attempt);
    const FileHandle file = CreateNew(path);
    if (file == NoFile()) {
      if (NameTaken()) continue;
      Say(reason, Because(path, LastSystemError()));
      return false;
    }
    // A sweep that holds the lock for the whole wait, or that removed the file before the lock
    // was taken, has the file: the next name is tried.
    const LockState state = LockOpenFile(file, kCreateLockWaitMilliseconds);
    if (state == LockState::kHeld || !StillNamedBy(file, path)) {
      CloseFile(file);
      continue;
    }
#if defined(_WIN32)
    handle_ = file;
#else
    fd_ = file;
#endif
    path_ = path;
    target_ = target;
    return true;
  }
  Say(reason, Because(target, "no free name for a temporary beside it"));
  return false;
}

// Without the size hook of the tests (io/size_hook.h) every piece is one run of bytes.
bool TempFile::Write(const char* bytes, uint64_t count, std::string* reason) {
  if (!open()) {
    Say(reason, "no temporary open");
    return false;
  }
  while (count > 0) {
    const unsigned int piece = count < 0x40000000u ? static_cast<unsigned int>(count) : 0x40000000u;
    bool hole = false;
    const unsigned int run = size_hook::NextRun(bytes, piece, &hole);
#if defined(_WIN32)
    const bool written = hole ? WriteHole(handle_, run) : WriteAll(handle_, bytes, run);
#else
    const bool written = hole ? WriteHole(fd_, run) : WriteAll(fd_, bytes, run);
#endif
    if (!written) {
      Say(reason, Because(path_, LastSystemError()));
      return false;
    }
    bytes += run;
    count -= run;
  }
  return true;
}

bool TempFile::CopyFrom(const NativePath& source, std::string* reason) {
  if (!open()) {
    Say(reason, "no temporary open");
    return false;
  }
  RegularFile from;
  if (!from.Open(source, reason)) return false;
#if !defined(_WIN32)
  bool started = false;
  if (KernelCopy(from.fd(), fd_, from.size(), &started)) return true;
  // Only a copy that moved no byte yet falls back: the file position is still where it was.
  if (started || (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP &&
                  errno != EBADF)) {
    Say(reason, Because(path_, LastSystemError()));
    return false;
  }
#endif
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
#if defined(_WIN32)
    const bool written = WriteAll(handle_, buffer.data(), static_cast<unsigned int>(got));
#else
    const bool written = WriteAll(fd_, buffer.data(), static_cast<unsigned int>(got));
#endif
    if (!written) {
      Say(reason, Because(path_, LastSystemError()));
      return false;
    }
    offset += got;
  }
  return true;
}

bool TempFile::Flush(std::string* reason) {
  if (!open()) {
    Say(reason, "no temporary open");
    return false;
  }
  if (!flush_hook::Flushes()) return true;
#if defined(_WIN32)
  const bool flushed = FlushFileBuffers(handle_) != 0;
#else
  const bool flushed = fsync(fd_) == 0;
#endif
  if (!flushed) Say(reason, Because(path_, LastSystemError()));
  return flushed;
}

bool TempFile::MoveOverTarget(std::string* reason) {
  if (!open() || moved_) {
    Say(reason, moved_ ? "the temporary was moved already" : "no temporary open");
    return false;
  }
  if (!MoveReplacing(path_, target_, reason)) return false;
  moved_ = true;
  return true;
}

void TempFile::Discard() {
  if (!open()) return;
#if defined(_WIN32)
  if (!moved_) RemoveOpenFile(handle_, path_, nullptr);
  CloseHandle(handle_);
  handle_ = nullptr;
#else
  // The lock is held: no sweep removed the name, and no other file took it.
  if (!moved_) RemoveOpenFile(fd_, path_, nullptr);
  close(fd_);
  fd_ = -1;
#endif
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
