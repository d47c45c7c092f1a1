// The C boundary: each export hands its arguments to the internal function that does the work
// and keeps any C++ exception from crossing into the host.
#define VANTREL_BUILDING_LIBRARY
#include "exports/VantrelLib.h"

#include <new>

#include "package/name_search.h"
#include "package/path.h"
#include "package/rename.h"
#include "text/search.h"

extern "C" {

unsigned int FindPath(const char* name, int nameLen, const char* text, unsigned int textLen) {
  return vantrel::FindPath(name, nameLen, text, textLen);
}

void FindTwoStringPositions(const char* name, const char* text, unsigned int textLen,
                            unsigned int* pos1, unsigned int* pos2) {
  vantrel::FindTwoStringPositions(name, text, textLen, pos1, pos2);
}

void RemoveExtension(char* path) { vantrel::RemoveExtension(path); }

int RenameUasset(char* file1Path, char* file2Path, char* outputPath) {
  try {
    return vantrel::RenameUasset(file1Path, file2Path, outputPath);
  } catch (...) {
    return 0;
  }
}

int SwapFiles(char* file1Path, char* file2Path, char* outputPath) {
  return RenameUasset(file1Path, file2Path, outputPath);
}

void TurnPathIntoFilename(char** path) { vantrel::TurnPathIntoFilename(path); }

void unmanaged_delete(void* block) { ::operator delete(block); }

}  // extern "C"
