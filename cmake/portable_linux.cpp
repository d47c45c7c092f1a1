// Linked into each Linux shared library that vantrel_portable_shared_library names
// (cmake/portable_linux.cmake), beside the static C++ runtime: what that runtime, built against a
// newer glibc, would take from glibc 2.29 or later is answered here, inside the library, or bound
// to the C library's first version of the function. The linker's --wrap sends the runtime's
// calls of pthread_once, __pthread_key_create and _dl_find_object to the __wrap_ functions
// below. Nothing here is exported (hidden, and local in the version script).
#include <dlfcn.h>
#include <errno.h>
#include <link.h>
#include <pthread.h>
#include <stddef.h>
#include <stdint.h>

#include "portable_linux.h"

namespace __gnu_cxx {
void __freeres() noexcept;
}

extern "C" {

// libstdc++ reads it (glibc 2.32) to leave out atomic operations while the process runs one
// thread. 0 says that it may run several, which is always true.
VANTREL_HIDDEN char __libc_single_threaded = 0;

// The unwinder (the static libgcc) runs its one-time setup through pthread_once and takes
// __pthread_key_create's address to learn whether the process has threads. glibc 2.34 moved both
// from libpthread into libc under a new version; their first one is in libpthread before 2.34
// and in libc since. They are bound weakly, as the unwinder binds them: before 2.34 a process
// that never loaded libpthread has neither, and runs one thread.
extern int vantrel_glibc_pthread_once(pthread_once_t* once, void (*init)(void))
    __attribute__((weak));
extern int vantrel_glibc_pthread_key_create(pthread_key_t* key, void (*destructor)(void*))
    __attribute__((weak));
__asm__(".symver vantrel_glibc_pthread_once, pthread_once@" VANTREL_GLIBC_FIRST_VERSION);
__asm__(
    ".symver vantrel_glibc_pthread_key_create, __pthread_key_create@" VANTREL_GLIBC_FIRST_VERSION);

// Without the C library's function the process has one thread, and the control is only ever
// seen here (the library resolves the function once, when it is loaded).
VANTREL_HIDDEN int __wrap_pthread_once(pthread_once_t* once, void (*init)(void)) {
  if (vantrel_glibc_pthread_once != nullptr) return vantrel_glibc_pthread_once(once, init);
  if (*once == PTHREAD_ONCE_INIT) {
    *once = PTHREAD_ONCE_INIT + 1;
    init();
  }
  return 0;
}

// Its address is never null: the unwinder then takes the process for one with threads, which is
// true or harmless (pthread_once above, and libc's pthread_mutex_lock, which does nothing while
// libpthread is not loaded).
VANTREL_HIDDEN int __wrap___pthread_key_create(pthread_key_t* key, void (*destructor)(void*)) {
  if (vantrel_glibc_pthread_key_create != nullptr) {
    return vantrel_glibc_pthread_key_create(key, destructor);
  }
  return EAGAIN;
}

}  // extern "C"

namespace {

// The unwinder finds the object of a code address, and its PT_GNU_EH_FRAME segment (the
// .eh_frame_hdr), through _dl_find_object, which glibc has since 2.35; older unwinders asked
// dl_iterate_phdr, as this does. It fills what the unwinder reads: the segment, and the bounds
// of the object's loaded segments; dlfo_link_map stays null.
struct ObjectSearch {
  uintptr_t address;
  dl_find_object* result;
};

int SearchObject(dl_phdr_info* info, size_t, void* data) {
  ObjectSearch* search = static_cast<ObjectSearch*>(data);
  uintptr_t start = UINTPTR_MAX, end = 0;
  const ElfW(Phdr)* ehFrame = nullptr;
  bool holds = false;
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type == PT_GNU_EH_FRAME) ehFrame = &segment;
    if (segment.p_type != PT_LOAD) continue;
    const uintptr_t first = info->dlpi_addr + segment.p_vaddr;
    const uintptr_t last = first + segment.p_memsz;
    if (search->address >= first && search->address < last) holds = true;
    if (first < start) start = first;
    if (last > end) end = last;
  }
  if (!holds) return 0;
  dl_find_object* result = search->result;
  result->dlfo_flags = 0;
  result->dlfo_map_start = reinterpret_cast<void*>(start);
  result->dlfo_map_end = reinterpret_cast<void*>(end);
  result->dlfo_link_map = nullptr;
  result->dlfo_eh_frame =
      ehFrame != nullptr ? reinterpret_cast<void*>(info->dlpi_addr + ehFrame->p_vaddr) : nullptr;
  return 1;
}

// libstdc++ allocates its emergency pool, for exceptions thrown while memory runs out (some
// 70 KiB), as the library loads; it is freed as the library unloads, or a host that loads and
// unloads the library again and again would lose one each time.
__attribute__((destructor)) void FreeRuntime() { __gnu_cxx::__freeres(); }

}  // namespace

extern "C" VANTREL_HIDDEN int __wrap__dl_find_object(void* address, dl_find_object* result) {
  ObjectSearch search{reinterpret_cast<uintptr_t>(address), result};
  return dl_iterate_phdr(SearchObject, &search) != 0 ? 0 : -1;
}
