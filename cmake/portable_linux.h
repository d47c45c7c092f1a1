// For the files that vantrel_portable_shared_library links into a Linux shared library
// (cmake/portable_linux.cmake).
#ifndef VANTREL_PORTABLE_LINUX_H
#define VANTREL_PORTABLE_LINUX_H

// glibc's first symbol version on the processor: that of every function it had from the start.
#if defined(__x86_64__)
#define VANTREL_GLIBC_FIRST_VERSION "GLIBC_2.2.5"
#elif defined(__aarch64__)
#define VANTREL_GLIBC_FIRST_VERSION "GLIBC_2.17"
#else
#error "glibc's first symbol version on this processor is not known here"
#endif

// Inside the library only: the static runtime's references bind to it, no host sees it.
#define VANTREL_HIDDEN __attribute__((visibility("hidden")))

#endif
