// The loader's entry callback. Windows calls it through the DLL's entry point; the Linux build's
// constructor and destructor (posix_loader.cpp) call it in the loader's place.
#ifndef VANTREL_LIB_DLLMAIN_H
#define VANTREL_LIB_DLLMAIN_H

#include "base/platform.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

#endif
