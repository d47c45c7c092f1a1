#include "library.h"

#include <mutex>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

#include "library_lines.h"

namespace vantrel_cli {

namespace {

using RenameFunction = int (*)(char*, char*, char*);
RenameFunction renameUasset = nullptr;
std::string loadError;
std::once_flag loaded;

#if defined(_WIN32)
const char kLibraryName[] = "VantrelLib.dll";
void* LoadByName(std::string* error) {
  void* module = reinterpret_cast<void*>(LoadLibraryA(kLibraryName));
  if (module == nullptr) *error = "cannot load " + std::string(kLibraryName);
  return module;
}
void* Export(void* module, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}
#else
const char kLibraryName[] = "libVantrelLib.so";
// As Windows does, the program's own folder first, then the system's search path.
void* LoadByName(std::string* error) {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length > 0) {
    std::string beside(self, static_cast<size_t>(length));
    beside = beside.substr(0, beside.rfind('/') + 1) + kLibraryName;
    if (void* module = dlopen(beside.c_str(), RTLD_NOW)) return module;
  }
  void* module = dlopen(kLibraryName, RTLD_NOW);
  if (module == nullptr) *error = "cannot load " + std::string(kLibraryName) + ": " + dlerror();
  return module;
}
void* Export(void* module, const char* name) { return dlsym(module, name); }
#endif

std::vector<char> Writable(const std::string& text) {
  std::vector<char> copy(text.begin(), text.end());
  copy.push_back('\0');
  return copy;
}

}  // namespace

bool LoadLibraryOnce(std::string* lines, std::string* error) {
  std::call_once(loaded, [lines]() {
    // The load prints the attach line before the library's lines are routed to the program.
    void* module = nullptr;
    *lines = CatchStdout([&module]() { module = LoadByName(&loadError); });
    *lines += CatchLibraryLines([&module]() {
      if (module == nullptr) return;
      RouteLibraryLines(module);
      renameUasset = reinterpret_cast<RenameFunction>(Export(module, "RenameUasset"));
      if (renameUasset == nullptr) loadError = std::string(kLibraryName) + " has no RenameUasset";
    });
  });
  *error = loadError;
  return renameUasset != nullptr;
}

int CallRename(const std::string& first, const std::string& second, const std::string& output,
               std::string* lines) {
  std::vector<char> a = Writable(first), b = Writable(second), out = Writable(output);
  int result = 0;
  *lines = CatchLibraryLines([&]() { result = renameUasset(a.data(), b.data(), out.data()); });
  return result;
}

}  // namespace vantrel_cli
