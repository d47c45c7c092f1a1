// Loads the built library the way a host does (LoadLibrary/GetProcAddress on Windows, dlopen on
// Linux) and finds its exports, so that tests exercise the real export table.
#ifndef VANTREL_TESTKIT_LIBRARY_H
#define VANTREL_TESTKIT_LIBRARY_H

#include <string>

namespace vantrel_test {

struct Api {
  unsigned int (*FindPath)(const char*, int, const char*, unsigned int);
  void (*FindTwoStringPositions)(const char*, const char*, unsigned int, unsigned int*,
                                 unsigned int*);
  void (*RemoveExtension)(char*);
  int (*RenameUasset)(char*, char*, char*);
  int (*SwapFiles)(char*, char*, char*);
  void (*TurnPathIntoFilename)(char**);
  void (*unmanaged_delete)(void*);
};

// The export names in ordinal order: ordinal n is kExportNames[n - 1].
extern const char* const kExportNames[7];

void* LoadLibraryModule();
void UnloadLibraryModule(void* module);
void* FindExport(void* module, const char* name);
// Windows only: the export with this ordinal; nullptr elsewhere.
void* FindExportByOrdinal(void* module, unsigned int ordinal);

// The library loaded once for the whole test program, with every export resolved.
const Api& Library();

// RenameUasset through the loaded library on writable copies of the three paths: its result
// and the lines it printed on stdout.
struct LibraryRename {
  int result;
  std::string printed;
};
LibraryRename RenameThroughLibrary(const std::string& first, const std::string& second,
                                   const std::string& output);

}  // namespace vantrel_test

#endif
