// The C boundary: each export hands its arguments to the internal function that does the work,
// prints the lines the core reports, and keeps any C++ exception from crossing into the host.
#define VANTREL_BUILDING_LIBRARY
#include "exports/VantrelLib.h"

#include <stdio.h>

#include <new>

#include "base/report.h"
#include "exports/export_files.h"
#include "package/name_search.h"
#include "package/path.h"
#include "text/search.h"

namespace {

// The exports' sink: each line is one printf to the C runtime's stdout, its path (and name)
// the arguments of the fixed format.
void PrintLine(void*, const vantrel::ReportedLine& line) {
  printf(vantrel::LineFormat(line.kind), line.path, line.name);
}

const vantrel::Sink kPrint{PrintLine, nullptr};

}  // namespace

extern "C" {

unsigned int FindPath(const char* name, int nameLen, const char* text, unsigned int textLen) {
  return vantrel::FindPath(name, nameLen, text, textLen);
}

void FindTwoStringPositions(const char* name, const char* text, unsigned int textLen,
                            unsigned int* pos1, unsigned int* pos2) {
  vantrel::FindNameEntries(name, text, textLen, pos1, pos2, kPrint);
}

void RemoveExtension(char* path) { vantrel::RemoveExtension(path); }

int RenameUasset(char* file1Path, char* file2Path, char* outputPath) {
  try {
    return vantrel::RenamePackages(file1Path, file2Path, outputPath, kPrint).written;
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
