// The step hook of the tests that kill a set's writer part way (io/step_hook.h): compiled into
// the test program that defines VANTREL_STEP_HOOK, never into the library.
#if defined(VANTREL_STEP_HOOK)

#include "io/step_hook.h"

#include <stdlib.h>

#include <atomic>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vantrel {
namespace step_hook {

namespace {

std::atomic<unsigned> killAt{0};
std::atomic<unsigned> reached{0};

}  // namespace

void KillAtStep(unsigned at) {
  reached = 0;
  killAt = at;
}

unsigned StepsReached() { return reached; }

void Reached(const char*) {
  const unsigned count = ++reached;
  if (killAt == 0 || count != killAt) return;
#if defined(_WIN32)
  TerminateProcess(GetCurrentProcess(), kKilledStatus);
#endif
  _exit(kKilledStatus);
}

}  // namespace step_hook
}  // namespace vantrel

#endif
