// An output file that replaces its target in one step: the bytes go to a temporary file beside
// the target (io/temp_file.h), which is flushed and then moved over the target as a set of one
// file under the target's stem (io/replace_set.h), under the set's lock; no companion of the
// target is ever removed. Until the move, whatever is at the target stays as it was; after a
// failure no temporary is left. Only a regular file is ever replaced.
#ifndef VANTREL_IO_OUTPUT_FILE_H
#define VANTREL_IO_OUTPUT_FILE_H

#include "io/native_path.h"
#include "io/temp_file.h"

namespace vantrel {

// Holds an output until it is committed; one that is not is abandoned when the holder goes.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens a temporary file beside target (a path in the ANSI code page on Windows, as the
  // library's callers give it; bytes elsewhere). False when target exists but is not a regular
  // file (a folder, a device, a FIFO, a socket) or cannot be opened for writing (a read-only
  // or locked file), when its name is that of its set's record or lock ("<stem>.vset",
  // "<stem>.vlock"), or when the temporary cannot be created (missing folder, no permission, a
  // path too long for its name); then nothing was created.
  bool Begin(const char* target);
  // Appends count bytes; false on any write error.
  bool Write(const char* bytes, unsigned int count);
  // Flushes the temporary and moves it over the target. False when either fails (another
  // writer of the target's set holding its lock for kStemLockWaitMilliseconds included); the
  // temporary is then removed and the target is untouched.
  bool Commit();
  // Removes the temporary; the target is untouched.
  void Abandon();

 private:
  TempFile temp_;
};

// The platform's part: the target as a native path, on Windows in the form that every wide
// file function takes at any length (output_path_windows.h); false when it cannot be converted.
bool OutputTargetPath(const char* target, NativePath* path);
// The platform's part: whether an existing target could be replaced (a missing one can).
bool OutputTargetReplaceable(const NativePath& target);

inline bool BeginOutput(const char* target, OutputFile* out) { return out->Begin(target); }
inline bool WriteOutput(OutputFile* out, const char* bytes, unsigned int count) {
  return out->Write(bytes, count);
}
inline bool CommitOutput(OutputFile* out) { return out->Commit(); }
inline void AbandonOutput(OutputFile* out) { out->Abandon(); }

}  // namespace vantrel

#endif
