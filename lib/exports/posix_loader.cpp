// Linux build only: the shared object's constructor and destructor play the Windows loader's
// part, calling DllMain with process attach on load and process detach on unload.
#include "exports/dllmain.h"

__attribute__((constructor)) static void OnLoad() { DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr); }

__attribute__((destructor)) static void OnUnload() {
  DllMain(nullptr, DLL_PROCESS_DETACH, nullptr);
}
