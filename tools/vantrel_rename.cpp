// vantrel-rename: a small host of the library, and an example of how to call it. It loads the
// library by name at run time, as mod managers do, and passes writable copies of the paths,
// since the library cuts the two input paths in place.
#include <stdio.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

#include "diff_summary.h"

namespace {

#if defined(_WIN32)
const char kLibraryName[] = "VantrelLib.dll";
void* LoadByName() { return reinterpret_cast<void*>(LoadLibraryA(kLibraryName)); }
void* Export(void* module, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}
#else
const char kLibraryName[] = "libVantrelLib.so";
// As Windows does, the program's own folder first, then the system's search path.
void* LoadByName() {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length > 0) {
    std::string beside(self, static_cast<size_t>(length));
    beside = beside.substr(0, beside.rfind('/') + 1) + kLibraryName;
    if (void* module = dlopen(beside.c_str(), RTLD_NOW)) return module;
  }
  void* module = dlopen(kLibraryName, RTLD_NOW);
  if (module == nullptr) fprintf(stderr, "vantrel-rename: %s\n", dlerror());
  return module;
}
void* Export(void* module, const char* name) { return dlsym(module, name); }
#endif

const char kUsage[] =
    "Usage: vantrel-rename [--summary] FIRST SECOND OUTPUT\n"
    "\n"
    "Writes to OUTPUT a copy of the package SECOND that carries the identity of the package\n"
    "FIRST: SECOND's content under FIRST's name, so that it can stand in for FIRST.\n"
    "Each package must name itself after its file (Hero.uasset holds /Game/.../Hero); the\n"
    "name is the file name up to the first '.' of the whole path, so use folders without dots.\n"
    "OUTPUT is replaced in one step; if anything fails, whatever was there is kept.\n"
    "\n"
    "  --summary  afterwards, print the sizes and where OUTPUT differs from SECOND\n"
    "  --help     print this text\n"
    "\n"
    "Exit status: 0 when OUTPUT was written, 1 otherwise. The lines the library prints say why.\n";

std::vector<char> Writable(const char* text) { return std::vector<char>(text, text + strlen(text) + 1); }

std::vector<char> ReadWhole(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  bool summary = false;
  std::vector<const char*> paths;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
      fputs(kUsage, stdout);
      return 0;
    }
    if (strcmp(argv[i], "--summary") == 0) {
      summary = true;
    } else {
      paths.push_back(argv[i]);
    }
  }
  if (paths.size() != 3) {
    fputs(kUsage, stderr);
    return 1;
  }

  void* library = LoadByName();
  if (library == nullptr) {
    fprintf(stderr, "vantrel-rename: cannot load %s\n", kLibraryName);
    return 1;
  }
  using RenameFunction = int (*)(char*, char*, char*);
  const RenameFunction renameUasset = reinterpret_cast<RenameFunction>(Export(library, "RenameUasset"));
  if (renameUasset == nullptr) {
    fprintf(stderr, "vantrel-rename: %s has no RenameUasset\n", kLibraryName);
    return 1;
  }

  // The second package is kept for the summary: the output may replace it.
  const std::vector<char> second = summary ? ReadWhole(paths[1]) : std::vector<char>();
  std::vector<char> first = Writable(paths[0]), secondPath = Writable(paths[1]),
                    output = Writable(paths[2]);
  const int result = renameUasset(first.data(), secondPath.data(), output.data());
  fflush(stdout);
  if (result != 1) return 1;
  if (summary) {
    vantrel_tools::PrintDiffSummary(stdout, paths[1], second, paths[2], ReadWhole(paths[2]), 20);
  }
  return 0;
}
