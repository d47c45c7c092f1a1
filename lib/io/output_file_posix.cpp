// The output file's target on Linux and other POSIX systems: the path's bytes as given.
#if !defined(_WIN32)

#include "io/file_ops.h"
#include "io/output_file.h"

namespace vantrel {

bool OutputTargetPath(const char* target, NativePath* path) {
  *path = target;
  return true;
}

// An existing target must be a regular file that could be opened for writing, as replacing it
// in place would require (io/file_ops.h: the one judgement every writer asks).
bool OutputTargetReplaceable(const NativePath& target) {
  IoFailure ignored;
  return Replaceable(target, &ignored);
}

}  // namespace vantrel

#endif
