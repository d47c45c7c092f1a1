// The loader's entry callback: one line on process attach, nothing else for any reason.
#include <stdio.h>

#include "base/messages.h"
#include "exports/dllmain.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) printf(VANTREL_MSG_ATTACHED);
  return TRUE;
}
