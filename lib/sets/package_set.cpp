/*
 * Finds the files that make up one package's set and reads them for a rename. LoadInputSet reads
 * the package file whole, takes the companions beside it from FindCompanions, and gives each
 * regular one its last bytes or, for a snapshot, its whole content. Paths are kept in two forms: a
 * native one to open, and one built from the path as given for messages.
 */
#include "sets/package_set.h"

#include <stdint.h>

namespace vantrel {

const char* const kCompanionExtensions[kCompanionKinds] = {".uexp", ".ubulk", ".uptnl"};
const char* const kPackageExtensions[2] = {".uasset", ".umap"};

namespace {

// The extension of path, ASCII letters folded to lower case.
std::string LowerExtension(const NativePath& path) {
  std::string text;
  for (NativeChar c : ExtensionOf(path)) {
    // Without this a wide character could narrow to an ASCII letter: U+0175 would become "u". The
    // empty result matches no extension.
    if (static_cast<unsigned>(c) > 0x7F) return std::string();
    text += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return text;
}

}  // namespace

bool IsPackageFileName(const NativePath& path) {
  const std::string extension = LowerExtension(path);
  return extension == ".uasset" || extension == ".umap";
}

bool IsCompanionFileName(const NativePath& path) {
  const std::string extension = LowerExtension(path);
  for (const char* companion : kCompanionExtensions) {
    if (extension == companion) return true;
  }
  return false;
}

std::string GivenWithExtension(const std::string& given, const char* extension) {
  return given.substr(0, ExtensionStart(given)) + extension;
}

std::vector<CompanionFile> FindCompanions(const NativePath& package, const std::string& given) {
  std::vector<CompanionFile> found;
  for (const char* extension : kCompanionExtensions) {
    CompanionFile file;
    // Keeps the table's own pointer: RenameSet and CheckCompanions compare it by address with the
    // table's entries, so a copy of the text would not match.
    file.extension = extension;
    file.path = WithExtension(package, extension);
    file.shown = GivenWithExtension(given, extension);
    file.size = 0;
    IoFailure why;
    file.kind = KindOf(file.path, &file.size, &why);
    if (file.kind == FileKind::kMissing) continue;
    file.reason = file.kind == FileKind::kFolder ? "a folder" : why.why;
    found.push_back(std::move(file));
  }
  return found;
}

bool LoadInputSet(const std::string& given, bool snapshot, InputSet* set, SetStatus* status,
                  std::string* message) {
  set->given = given;
  if (!NativeFromUtf8(given, &set->path)) {
    *status = SetStatus::kCannotRead;
    *message = "cannot read " + Quoted(given) + ": not a path";
    return false;
  }
  IoFailure reason;
  // Every position in a package is a 32-bit word: a package of 4 GiB or more is not one.
  if (!ReadRegularFile(set->path, UINT32_MAX, &set->bytes, &reason)) {
    *status = SetStatus::kCannotRead;
    *message = "cannot read " + Quoted(given) + ": " + reason.why;
    return false;
  }
  set->companions = FindCompanions(set->path, given);
  for (CompanionFile& file : set->companions) {
    // Stays listed without bytes or tail, so that CheckCompanions can refuse it by name.
    if (file.kind != FileKind::kRegular) continue;
    const std::string& name = file.shown;
    if (snapshot) {
      if (!ReadRegularFile(file.path, UINT64_MAX, &file.bytes, &reason)) {
        *status = SetStatus::kCannotRead;
        *message = "cannot read " + Quoted(name) + ": " + reason.why;
        return false;
      }
      file.inMemory = true;
      // The size found earlier may be out of date; from here size, tail and bytes describe the
      // same read.
      file.size = file.bytes.size();
      const size_t keep = file.bytes.size() < 4 ? file.bytes.size() : 4;
      file.tail.assign(file.bytes.end() - static_cast<long>(keep), file.bytes.end());
    } else if (file.size > 0) {
      // A file of 10 bytes is read from byte 6, one of 3 bytes from byte 0; an empty one keeps an
      // empty tail.
      const uint64_t from = file.size < 4 ? 0 : file.size - 4;
      if (!ReadFileRange(file.path, from, static_cast<size_t>(file.size - from), &file.tail,
                         &reason)) {
        *status = SetStatus::kCannotRead;
        *message = "cannot read " + Quoted(name) + ": " + reason.why;
        return false;
      }
    }
  }
  return true;
}

}  // namespace vantrel
