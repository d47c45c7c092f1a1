// A package's set of files: the .uasset or .umap and, beside it under the same stem, the
// companions a cooked package may have (.uexp with the export data, .ubulk and .uptnl with bulk
// data). An input set is read for a rename: the package file whole, the companions found (and,
// for a snapshot, read whole too, so that the set can be used as it was after its files were
// replaced).
#ifndef VANTREL_SETS_PACKAGE_SET_H
#define VANTREL_SETS_PACKAGE_SET_H

#include <stdint.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "io/file_ops.h"
#include "io/native_path.h"
#include "sets/set_status.h"

namespace vantrel {

constexpr int kCompanionKinds = 3;
extern const char* const kCompanionExtensions[kCompanionKinds];  // ".uexp", ".ubulk", ".uptnl"
// The package file's: a .uasset and a .umap of one stem share its companions, so are one set.
extern const char* const kPackageExtensions[2];  // ".uasset", ".umap"

// True when the path's extension is .uasset or .umap (letter case ignored).
bool IsPackageFileName(const NativePath& path);
// True when it is one of the companions' extensions.
bool IsCompanionFileName(const NativePath& path);

struct CompanionFile {
  const char* extension;
  NativePath path;
  std::string shown;  // the path as messages show it
  FileKind kind;      // never kMissing: only what is there is listed
  uint64_t size;
  std::string reason;      // for kOther: what it is
  std::vector<char> tail;  // a .uexp's last four bytes (fewer when it is shorter)
  bool inMemory = false;   // a snapshot: bytes holds the whole file
  std::vector<char> bytes;
};

// The companions beside package (any kind of file standing at their names).
std::vector<CompanionFile> FindCompanions(const NativePath& package, const std::string& given);

struct InputSet {
  std::string given;  // the path as given (UTF-8)
  NativePath path;
  std::vector<char> bytes;  // the package file
  std::vector<CompanionFile> companions;
};

// Reads the package file at given whole and finds its companions (with snapshot, reads them
// whole too). False with the status and a message naming the file when it cannot be read.
bool LoadInputSet(const std::string& given, bool snapshot, InputSet* set, SetStatus* status,
                  std::string* message);

// A path as given (UTF-8) with its file name's last extension replaced by extension: the
// companions' paths as messages show them.
std::string GivenWithExtension(const std::string& given, const char* extension);

}  // namespace vantrel

#endif
