/*
 * Runs the core's rename on zero-terminated copies of the paths, because the core cuts them in
 * place, and gathers its report lines in the caller's string.
 */
#include "library.h"

#include <vector>

#include "base/report.h"
#include "package/rename.h"

namespace vantrel_cli {

namespace {

std::vector<char> Writable(const std::string& text) {
  std::vector<char> copy(text.begin(), text.end());
  copy.push_back('\0');
  return copy;
}

}  // namespace

int CallRename(const std::string& first, const std::string& second, const std::string& output,
               std::string* lines) {
  // These buffers must outlive the call below.
  std::vector<char> a = Writable(first), b = Writable(second), out = Writable(output);
  lines->clear();
  return vantrel::RenamePackages(a.data(), b.data(), out.data(), vantrel::Collect(lines)).written;
}

}  // namespace vantrel_cli
