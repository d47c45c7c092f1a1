// Runs a fuzz target over saved inputs without libFuzzer, so that the seed corpora and the
// inputs kept from earlier findings run as plain tests in every build, the Windows one under
// Wine included: regression_main FOLDER_OR_FILE... feeds each file (a folder's files in name
// order) to LLVMFuzzerTestOneInput once. A failed check aborts; no input at all is a failure.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz_target.h"

namespace fs = std::filesystem;

namespace {

// The files an argument names: itself, or the regular files directly inside a folder.
bool Collect(const char* argument, std::vector<fs::path>* inputs) {
  const fs::path path(argument);
  std::error_code error;
  if (fs::is_regular_file(path, error)) {
    inputs->push_back(path);
    return true;
  }
  if (!fs::is_directory(path, error)) return false;
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
    if (entry.is_regular_file(error)) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  inputs->insert(inputs->end(), files.begin(), files.end());
  return !error;
}

// The whole file, in a buffer of exactly its size as libFuzzer hands inputs over.
bool RunOne(const fs::path& path) {
  FILE* file = fopen(path.string().c_str(), "rb");
  if (file == nullptr) return false;
  std::vector<char> bytes;
  char chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  const bool read = ferror(file) == 0;
  fclose(file);
  if (!read) return false;
  uint8_t* input = new uint8_t[bytes.size()];
  if (!bytes.empty()) memcpy(input, bytes.data(), bytes.size());
  LLVMFuzzerTestOneInput(input, bytes.size());
  delete[] input;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s FOLDER_OR_FILE...\n", argv[0]);
    return 2;
  }
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (!Collect(argv[i], &inputs)) {
      fprintf(stderr, "%s: no such file or folder\n", argv[i]);
      return 2;
    }
  }
  if (inputs.empty()) {
    fprintf(stderr, "no inputs\n");
    return 1;
  }
  // stdout may be taken by the target for the library's messages: progress goes to stderr.
  for (const fs::path& input : inputs) {
    fprintf(stderr, "%s\n", input.string().c_str());
    if (!RunOne(input)) {
      fprintf(stderr, "%s: cannot be read\n", input.string().c_str());
      return 1;
    }
  }
  fprintf(stderr, "%lu inputs passed\n", static_cast<unsigned long>(inputs.size()));
  return 0;
}
