// How io/ words a failure: the file concerned, then why ("<path>: why"), handed to a caller's
// reason when it gave one.
#ifndef VANTREL_IO_REASON_H
#define VANTREL_IO_REASON_H

#include <string>

#include "io/native_path.h"

namespace vantrel {

inline std::string Because(const NativePath& path, const std::string& why) {
  return Utf8FromNative(path) + ": " + why;
}

inline void Say(std::string* reason, const std::string& text) {
  if (reason != nullptr) *reason = text;
}

}  // namespace vantrel

#endif
