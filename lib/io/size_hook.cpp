// The size hook of the tests of the 4 GiB limits (io/size_hook.h): compiled into the test
// program that defines VANTREL_SIZE_HOOK, never into the library.
#if defined(VANTREL_SIZE_HOOK)

#include "io/size_hook.h"

#include <string.h>

#include <atomic>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vantrel {
namespace size_hook {

namespace {

std::atomic<uint64_t> holeFrom{0};

uintptr_t PageSize() {
#if defined(_WIN32)
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
#else
  return static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
#endif
}

// Gives whole pages back to the system, which maps them as zeros when they are next touched
// (a private anonymous mapping on Linux; decommitted and committed again on Windows). Reading
// them costs no memory: every one maps the same page of zeros.
bool ReleasePages(char* start, size_t count) {
#if defined(_WIN32)
  return VirtualFree(start, count, MEM_DECOMMIT) != 0 &&
         VirtualAlloc(start, count, MEM_COMMIT, PAGE_READWRITE) == start;
#else
  if (madvise(start, count, MADV_DONTNEED) != 0) return false;
  // Read in huge pages where the system offers them: a gigabyte read then takes some 500 page
  // faults instead of 250 000. The advice is only a wish.
  madvise(start, count, MADV_HUGEPAGE);
  return true;
#endif
}

bool AllZero(const char* bytes, size_t count) {
  static const char zeros[4096] = {};
  for (size_t done = 0; done < count;) {
    const size_t part = count - done < sizeof zeros ? count - done : sizeof zeros;
    if (memcmp(bytes + done, zeros, part) != 0) return false;
    done += part;
  }
  return true;
}

}  // namespace

void SetHoleFrom(uint64_t from) { holeFrom = from; }

uint64_t HoleFrom() { return holeFrom; }

unsigned int BytesToRead(unsigned int size) {
  const uint64_t from = holeFrom;
  return from == 0 || from >= size ? size : static_cast<unsigned int>(from);
}

void FillHole(char* start, size_t count) {
  if (count == 0) return;
  const uintptr_t page = PageSize();
  const uintptr_t begin = reinterpret_cast<uintptr_t>(start), end = begin + count;
  const uintptr_t first = (begin + page - 1) / page * page;  // the whole pages: [first, last)
  const uintptr_t last = end / page * page;
  if (first >= last) {
    memset(start, 0, count);
    return;
  }
  memset(start, 0, first - begin);
  char* pages = reinterpret_cast<char*>(first);
  if (!ReleasePages(pages, last - first)) memset(pages, 0, last - first);
  memset(reinterpret_cast<char*>(last), 0, end - last);
}

unsigned int NextRun(const char* bytes, unsigned int count, bool* hole) {
  *hole = false;
  if (holeFrom == 0) return count;
  // Units of kHoleUnit bytes (the last one may be shorter, and is never a hole) as long as
  // they are of the kind of the first.
  unsigned int run = 0;
  while (run < count) {
    const unsigned int part = count - run < kHoleUnit ? count - run : kHoleUnit;
    const bool zeros = part == kHoleUnit && AllZero(bytes + run, part);
    if (run == 0) {
      *hole = zeros;
    } else if (zeros != *hole) {
      break;
    }
    run += part;
  }
  return run;
}

}  // namespace size_hook
}  // namespace vantrel

#endif
