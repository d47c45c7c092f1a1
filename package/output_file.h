// An output file that replaces its target in one step: the bytes go to a new temporary file in
// the target's folder, which is flushed to disk, closed, and then moved over the target. Until
// the move, whatever is at the target stays as it was; after a failure no temporary is left.
#ifndef VANTREL_PACKAGE_OUTPUT_FILE_H
#define VANTREL_PACKAGE_OUTPUT_FILE_H

namespace vantrel {

struct OutputFile {
  int fd;
  char* tempPath;
  const char* target;
};

// Opens a temporary file beside target. False when target exists but cannot be opened for
// writing (a directory, a read-only file) or the temporary cannot be created (missing folder,
// no permission); then nothing was created.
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
