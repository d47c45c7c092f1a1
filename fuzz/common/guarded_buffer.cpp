/*
 * Places a copy of the input at the end of a block of readable pages that an inaccessible page
 * follows. The block is kept between calls and replaced only when an input does not fit. A reused
 * block is first made writable and unpoisoned; after the copy, the bytes in front are poisoned and
 * the pages made read-only. A pointer from an earlier call must therefore not be used after the
 * next call on the same buffer.
 */
#include "guarded_buffer.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_FUZZ_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(VANTREL_FUZZ_ASAN)
#define VANTREL_FUZZ_ASAN 1
#endif
#if defined(VANTREL_FUZZ_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace vantrel_fuzz {

namespace {

void Fail(const char* what) {
  fprintf(stderr, "guarded buffer: %s failed\n", what);
  abort();
}

// Under AddressSanitizer, bytes of the readable part that are not the copy's are marked as
// off limits; the mapping itself knows nothing of them.
void Poison(char* at, size_t size) {
#if defined(VANTREL_FUZZ_ASAN)
  ASAN_POISON_MEMORY_REGION(at, size);
#else
  (void)at;
  (void)size;
#endif
}

void Unpoison(char* at, size_t size) {
#if defined(VANTREL_FUZZ_ASAN)
  ASAN_UNPOISON_MEMORY_REGION(at, size);
#else
  (void)at;
  (void)size;
#endif
}

#if defined(_WIN32)
size_t PageSize() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
}

// readable has to be a whole number of pages, or the protected page would not start right behind
// it.
char* Reserve(size_t readable, size_t page) {
  char* pages = static_cast<char*>(
      VirtualAlloc(nullptr, readable + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (pages == nullptr) Fail("VirtualAlloc");
  DWORD old;
  if (!VirtualProtect(pages + readable, page, PAGE_NOACCESS, &old)) Fail("VirtualProtect");
  return pages;
}

// MEM_RELEASE takes a size of 0 and frees the whole reservation, the inaccessible page included.
void Release(char* pages, size_t) { VirtualFree(pages, 0, MEM_RELEASE); }

void SetWritable(char* pages, size_t readable, bool writable) {
  DWORD old;
  if (!VirtualProtect(pages, readable, writable ? PAGE_READWRITE : PAGE_READONLY, &old))
    Fail("VirtualProtect");
}
#else
size_t PageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

char* Reserve(size_t readable, size_t page) {
  void* pages =
      mmap(nullptr, readable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) Fail("mmap");
  char* bytes = static_cast<char*>(pages);
  if (mprotect(bytes + readable, page, PROT_NONE) != 0) Fail("mprotect");
  return bytes;
}

void Release(char* pages, size_t size) { munmap(pages, size); }

void SetWritable(char* pages, size_t readable, bool writable) {
  if (mprotect(pages, readable, writable ? PROT_READ | PROT_WRITE : PROT_READ) != 0)
    Fail("mprotect");
}
#endif

}  // namespace

const char* PlaceBeforeGuard(GuardedBuffer* buffer, const void* data, size_t size) {
  static const size_t page = PageSize();
  if (buffer->pages == nullptr || size > buffer->readable) {
    if (buffer->pages != nullptr) {
      // The poison marks belong to the addresses, and could otherwise outlive the block and hit a
      // later mapping there.
      Unpoison(buffer->pages, buffer->readable);
      Release(buffer->pages, buffer->readable + page);
    }
    // At least one readable page, so that an empty copy still has readable bytes in front.
    const size_t readable = (size / page + 1) * page;
    // With 4096-byte pages, 4095 bytes get one readable page and 4096 bytes get two.
    buffer->pages = Reserve(readable, page);
    buffer->readable = readable;
  } else {
    SetWritable(buffer->pages, buffer->readable, true);
    Unpoison(buffer->pages, buffer->readable);
  }
  // With 8192 readable bytes, a copy of 100 starts at offset 8092 and ends exactly at the
  // inaccessible page.
  char* copy = buffer->pages + buffer->readable - size;
  // memcpy must not be given a null pointer, even for 0 bytes.
  if (size > 0) memcpy(copy, data, size);
  Poison(buffer->pages, buffer->readable - size);
  SetWritable(buffer->pages, buffer->readable, false);
  return copy;
}

}  // namespace vantrel_fuzz
