/*
 * Opens the tested library at run time and turns its exports into typed function pointers. A
 * platform branch wraps the system loader, and LoadApi uses those wrappers to fill an Api by name.
 * Library runs LoadApi on its first call and returns the same object from then on; a library or
 * export that cannot be found ends the program, so callers get no null pointers.
 * RenameThroughLibrary builds on Library and adds stdout capture.
 */
#include "library.h"

#include <stdio.h>
#include <stdlib.h>

#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "capture.h"
#include "files.h"

namespace vantrel_test {

const char* const kExportNames[7] = {
    "FindPath",  "FindTwoStringPositions", "RemoveExtension", "RenameUasset",
    "SwapFiles", "TurnPathIntoFilename",   "unmanaged_delete"};

#if defined(_WIN32)
void* LoadLibraryModule() { return reinterpret_cast<void*>(LoadLibraryA("VantrelLib.dll")); }
void UnloadLibraryModule(void* module) { FreeLibrary(static_cast<HMODULE>(module)); }
void* FindExport(void* module, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}
void* FindExportByOrdinal(void* module, unsigned int ordinal) {
  // MAKEINTRESOURCEA puts the number where the name pointer goes, which makes GetProcAddress look
  // up by ordinal.
  return reinterpret_cast<void*>(
      GetProcAddress(static_cast<HMODULE>(module), MAKEINTRESOURCEA(ordinal)));
}
#else
// RTLD_NOW binds undefined symbols here, so an unresolved one fails the load and not a later call;
// RTLD_LOCAL keeps the exports out of the global scope.
void* LoadLibraryModule() { return dlopen(VANTREL_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL); }
void UnloadLibraryModule(void* module) { dlclose(module); }
void* FindExport(void* module, const char* name) { return dlsym(module, name); }
void* FindExportByOrdinal(void*, unsigned int) { return nullptr; }
#endif

namespace {

// F comes from the Api field behind slot, so the cast follows that field's declared signature; a
// changed export needs the field changed too.
template <typename F>
void Resolve(void* module, const char* name, F* slot) {
  void* symbol = FindExport(module, name);
  if (symbol == nullptr) {
    fprintf(stderr, "export %s not found\n", name);
    abort();
  }
  *slot = reinterpret_cast<F>(symbol);
}

Api LoadApi() {
  // The handle is never unloaded, because the pointers in the Api have to stay valid until the
  // program ends.
  void* module = LoadLibraryModule();
  if (module == nullptr) {
    fprintf(stderr, "cannot load the library\n");
    abort();
  }
  Api api;
  Resolve(module, "FindPath", &api.FindPath);
  Resolve(module, "FindTwoStringPositions", &api.FindTwoStringPositions);
  Resolve(module, "RemoveExtension", &api.RemoveExtension);
  Resolve(module, "RenameUasset", &api.RenameUasset);
  Resolve(module, "SwapFiles", &api.SwapFiles);
  Resolve(module, "TurnPathIntoFilename", &api.TurnPathIntoFilename);
  Resolve(module, "unmanaged_delete", &api.unmanaged_delete);
  return api;
}

}  // namespace

const Api& Library() {
  static const Api api = LoadApi();
  return api;
}

LibraryRename RenameThroughLibrary(const std::string& first, const std::string& second,
                                   const std::string& output) {
  const Api& api = Library();  // loaded (its attach line printed) before the capture
  std::vector<char> a = Writable(first), b = Writable(second), c = Writable(output);
  LibraryRename r{-1, ""};
  r.printed = CaptureStdout([&] { r.result = api.RenameUasset(a.data(), b.data(), c.data()); });
  return r;
}

}  // namespace vantrel_test
