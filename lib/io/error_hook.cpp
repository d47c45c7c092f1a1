// The error hook of the tests of a full disk, a denied permission and a busy file
// (io/error_hook.h): compiled into the test program that defines VANTREL_ERROR_HOOK, never into
// the library.
#if defined(VANTREL_ERROR_HOOK)

#include "io/error_hook.h"

#include <errno.h>

#include <atomic>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace vantrel {
namespace error_hook {

namespace {

constexpr int kPoints = 4;
std::atomic<long> codes[kPoints];

}  // namespace

void FailAt(Point point, long code) { codes[static_cast<int>(point)] = code; }

void Clear() {
  for (std::atomic<long>& code : codes) code = 0;
}

bool Fails(Point point) {
  const long code = codes[static_cast<int>(point)];
  if (code == 0) return false;
#if defined(_WIN32)
  SetLastError(static_cast<DWORD>(code));
#else
  errno = static_cast<int>(code);
#endif
  return true;
}

}  // namespace error_hook
}  // namespace vantrel

#endif
