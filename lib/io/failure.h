// An io failure as data: the file concerned, why in words, the system's error code and the kind
// of failure that code tells (a full disk, a denied permission, a busy file), so that a caller
// tells them apart without reading the words. Describe gives the words io has always given:
// "<path>: why", or why alone where no file is named.
#ifndef VANTREL_IO_FAILURE_H
#define VANTREL_IO_FAILURE_H

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "io/native_path.h"

namespace vantrel {

enum class IoFailureKind : uint8_t {
  kOther,             // any other failure, or one that is not the system's
  kDiskFull,          // ENOSPC, EDQUOT; ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL
  kPermissionDenied,  // EACCES, EPERM; ERROR_ACCESS_DENIED
  kBusy,              // EBUSY, ETXTBSY; ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION
};

struct IoFailure {
  NativePath path;  // the file concerned; empty when none is named
  std::string why;  // in words (UTF-8): the system's, or io's own ("a folder")
  long code = 0;    // errno, or GetLastError() on Windows; 0 when the system gave none
  IoFailureKind kind = IoFailureKind::kOther;
};

// The kind a system error code tells (file_ops_posix.cpp, file_ops_windows.cpp).
IoFailureKind KindOfSystemError(long code);

// The last failed system call's failure at path (path may be empty): its code, read before
// anything else can change it, its kind and its words (file_ops_posix.cpp,
// file_ops_windows.cpp).
IoFailure SystemFailure(const NativePath& path);

// io's own failure at path, of no system code.
inline IoFailure PlainFailure(const NativePath& path, const std::string& why) {
  IoFailure failure;
  failure.path = path;
  failure.why = why;
  return failure;
}

// The failure in words: "<path>: why", or why alone when no file is named.
inline std::string Describe(const IoFailure& failure) {
  return failure.path.empty() ? failure.why : Utf8FromNative(failure.path) + ": " + failure.why;
}

// Where a failing io function puts its failure: whole, as its words only (Describe), or nowhere.
class FailureOut {
 public:
  FailureOut(std::nullptr_t) {}  // NOLINT: implicit, as the pointers it stands for
  FailureOut(IoFailure* failure) : failure_(failure) {}  // NOLINT
  FailureOut(std::string* words) : words_(words) {}      // NOLINT

  void Set(const IoFailure& failure) const {
    if (failure_ != nullptr) *failure_ = failure;
    if (words_ != nullptr) *words_ = Describe(failure);
  }

 private:
  IoFailure* failure_ = nullptr;
  std::string* words_ = nullptr;
};

}  // namespace vantrel

#endif
