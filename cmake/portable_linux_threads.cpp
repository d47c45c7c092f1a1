// Linked into a Linux shared library that starts threads (vantrel_portable_shared_library's
// THREADS, cmake/portable_linux.cmake): std::thread's calls of pthread_create, pthread_join and
// pthread_detach, sent here by the linker's --wrap, bound to the functions' first version. glibc
// 2.34 moved them from libpthread into libc under a new version; before 2.34 they are in
// libpthread.so.0 only, which the library therefore names as needed (since 2.34 it is an empty
// library kept for programs like this one).
#include <pthread.h>

#include "portable_linux.h"

extern "C" {

extern int vantrel_glibc_pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                                        void* (*start)(void*), void* argument);
extern int vantrel_glibc_pthread_join(pthread_t thread, void** result);
extern int vantrel_glibc_pthread_detach(pthread_t thread);
__asm__(".symver vantrel_glibc_pthread_create, pthread_create@" VANTREL_GLIBC_FIRST_VERSION);
__asm__(".symver vantrel_glibc_pthread_join, pthread_join@" VANTREL_GLIBC_FIRST_VERSION);
__asm__(".symver vantrel_glibc_pthread_detach, pthread_detach@" VANTREL_GLIBC_FIRST_VERSION);

VANTREL_HIDDEN int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                                         void* (*start)(void*), void* argument) {
  return vantrel_glibc_pthread_create(thread, attributes, start, argument);
}

VANTREL_HIDDEN int __wrap_pthread_join(pthread_t thread, void** result) {
  return vantrel_glibc_pthread_join(thread, result);
}

VANTREL_HIDDEN int __wrap_pthread_detach(pthread_t thread) {
  return vantrel_glibc_pthread_detach(thread);
}

}  // extern "C"
