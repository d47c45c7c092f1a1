// System errors made on purpose, for the tests that show how a full disk, a denied permission or
// a busy file comes out: the system's part of io (file_ops_posix.cpp, file_ops_windows.cpp) asks
// Fails before each write, flush, move and probe of a target, and a call the test chose fails as
// the system would fail it, with the test's error code (errno, or GetLastError's on Windows).
//
// Only a test program that compiles lib/io/file_ops_posix.cpp, file_ops_windows.cpp and
// error_hook.cpp itself with VANTREL_ERROR_HOOK defined has it (tests/CMakeLists.txt,
// io_failure_test); everywhere else Fails is false, and the library as built and shipped has
// none of it.
#ifndef VANTREL_IO_ERROR_HOOK_H
#define VANTREL_IO_ERROR_HOOK_H

namespace vantrel {
namespace error_hook {

enum class Point {
  kWrite,  // a write of a temporary's bytes (and the kernel's copy into one)
  kFlush,  // the flush of a temporary
  kMove,   // a move over a target
  kProbe,  // the open of an existing target for writing, to tell whether it can be replaced
};

#if defined(VANTREL_ERROR_HOOK)

// Every call at point fails with code from now on; code 0 turns point off.
void FailAt(Point point, long code);
// Turns every point off.
void Clear();
// True when the call at point is to fail: the system's error state then holds the code.
bool Fails(Point point);

#else

inline bool Fails(Point) { return false; }

#endif

}  // namespace error_hook
}  // namespace vantrel

#endif
