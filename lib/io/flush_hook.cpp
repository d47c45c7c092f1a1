// The flush hook of the fuzz targets (io/flush_hook.h): compiled into their own copy of the
// library's sources, which defines VANTREL_FLUSH_HOOK, never into the library.
#if defined(VANTREL_FLUSH_HOOK)

#include "io/flush_hook.h"

#include <atomic>

namespace vantrel {
namespace flush_hook {

namespace {

std::atomic<bool> flushes{true};

}  // namespace

void SetFlushes(bool on) { flushes = on; }

bool Flushes() { return flushes; }

}  // namespace flush_hook
}  // namespace vantrel

#endif
