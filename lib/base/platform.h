// The Windows types the library's entry callback uses. On Windows that is <windows.h>; elsewhere
// a few stand-in types with the same sizes and the loader reason codes.
#ifndef VANTREL_BASE_PLATFORM_H
#define VANTREL_BASE_PLATFORM_H

#if defined(_WIN32)
#include <windows.h>
#else
#include <stdint.h>
typedef int BOOL;
typedef uint32_t DWORD;
typedef void* HINSTANCE;
typedef void* LPVOID;
#define WINAPI
#define TRUE 1
#define FALSE 0
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3
#endif

#endif
