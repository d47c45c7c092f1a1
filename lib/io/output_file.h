// An output file that replaces its target in one step: the bytes go to a new temporary file in
// the target's folder (named as temp_name.h says), which is flushed to disk, closed, and then
// moved over the target. Until the move, whatever is at the target stays as it was; after a
// failure no temporary is left. Only a regular file is ever replaced.
#ifndef VANTREL_PACKAGE_OUTPUT_FILE_H
#define VANTREL_PACKAGE_OUTPUT_FILE_H

#include <wchar.h>

namespace vantrel {

struct OutputFile {
#if defined(_WIN32)
  // Created, moved and removed through the wide-character functions, in one form of path that
  // they all take at any length (output_path_windows.h).
  void* handle;
  wchar_t* tempPath;
  wchar_t* targetPath;
#else
  int fd;
  char* tempPath;
  const char* target;
#endif
};

// Opens a temporary file beside target. False when target exists but is not a regular file
// (a folder, a device, a FIFO, a socket) or cannot be opened for writing (a read-only or
// locked file), or when the temporary cannot be created (missing folder, no permission, a
// path too long for its name); then nothing was created. Before it creates its own, it removes
// the temporaries of target that renames in processes which no longer run left behind.
bool BeginOutput(const char* target, OutputFile* out);

// Appends count bytes; false on any write error.
bool WriteOutput(OutputFile* out, const char* bytes, unsigned int count);

// Flushes and closes the temporary and moves it over the target. False when any of these
// fails; the temporary is then removed and the target is untouched.
bool CommitOutput(OutputFile* out);

// Closes and removes the temporary; the target is untouched.
void AbandonOutput(OutputFile* out);

}  // namespace vantrel

#endif
