// The output file's target on Windows: the caller's path in the ANSI code page, converted once
// into the one form of path that every wide-character file function takes at any length
// (output_path_windows.h), so that a temporary that could be created beside it can also be
// moved and removed.
#if defined(_WIN32)

#include <windows.h>

#include <string>

#include "io/file_ops.h"
#include "io/output_file.h"
#include "io/output_path_windows.h"
#include "io/stem_lock.h"
#include "io/temp_name.h"

namespace vantrel {

bool OutputTargetPath(const char* target, NativePath* path) {
  size_t length = 0;
  wchar_t* wide = WideOutputPath(target, kTempSuffixRoom, &length);
  if (wide == nullptr) return false;
  path->assign(wide, length);
  delete[] wide;
  return true;
}

// An existing target must be a file on disk that could be opened for writing, as replacing it
// in place would require (io/file_ops.h: the one judgement every writer asks). The probe is made
// under the set's lock where the folder takes the lock's file: Wine refuses to move a file over one
// that any handle holds open, and a writer's file just moved over the target is open until the
// writer closes it, so the probe and every writer's moves (made under that lock) never overlap, in
// any process.
bool OutputTargetReplaceable(const NativePath& target) {
  StemLock lock;
  bool busy = false;
  std::string ignored;
  if (!lock.Acquire(FolderOf(target), StemOf(target), kStemLockWaitMilliseconds, &busy, &ignored) &&
      busy) {
    return false;
  }
  IoFailure against;
  return Replaceable(target, &against);
}

}  // namespace vantrel

#endif
