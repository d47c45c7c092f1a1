// The rename of a package set, as the program and hosts do it: everything checked before any
// byte is written, the new set built as temporaries and checked, then the output set replaced
// as one (io/replace_set.h).
//
// Checked first: both packages' headers are recognised (damaged or unknown ones are refused),
// the content package's companions are regular files and its .uexp is there, long enough and
// closed where its header needs one, the output ends in .uasset or .umap (or is a folder: the
// file is then named after the identity package's object name; a path that is not there and has
// no extension is one), without companions the output's own .uexp fits the new header, both
// packages are of the same engine layout (unless allowed), and the rename by identity can be done
// soundly. The new set is the renamed package with the content package's companions; old companions
// of the output that the new set lacks are removed (kept as .bak with backup).
#ifndef VANTREL_SETS_RENAME_SET_H
#define VANTREL_SETS_RENAME_SET_H

#include <stdint.h>

#include <atomic>
#include <string>
#include <vector>

#include "package/refusal.h"
#include "sets/package_set.h"
#include "sets/set_status.h"

namespace vantrel {

struct SetRenameOptions {
  bool companions = true;          // carry the content package's companions, remove stale ones
  bool allowOtherVersion = false;  // rename between packages of different engine layouts
  bool backup = false;             // keep each file replaced or removed as "<name>.bak"
  bool dryRun = false;             // check and plan only, write nothing
  // How the caller's user allows another engine layout, for the refusal's words.
  const char* allowOtherVersionHow = "give --allow-other-version";
  // How the caller's user carries the content's companions, for the refusal of an output's
  // .uexp that does not fit the new header when companions are not carried.
  const char* companionsHow = "leave out --no-companions";
  // How the caller's user finishes a set left partly replaced, before the set's path.
  const char* finishHow = "run vantrel-rename finish";
  // Where the caller's user sees a package's names, for the refusals by identity that they
  // explain.
  const char* showNamesHow = "`vantrel-rename check` shows its names";
  // How the caller's user asked for the companions to be left, for the warning about them.
  const char* noCompanionsHow = "--no-companions";
  unsigned waitMilliseconds = 30000;
  const std::atomic<bool>* cancel = nullptr;  // when set, nothing more is replaced
};

// A changed name: a name-map entry (entry >= 0) or, -1, a UE5 summary's PackageName.
struct ChangedName {
  int64_t entry;
  std::string before, after;  // UTF-8
};

struct SetRenameResult {
  SetStatus status = SetStatus::kOk;
  std::string message;  // for anything but kOk: the reason and what to do, in one line
  std::string path;     // the file concerned (as given)
  // A refusal by identity (kRefused, or kDamaged for a damaged identity): its kind
  // (package/refusal.h) and the name it concerns; kNone for any other status.
  RefusalKind refusal = RefusalKind::kNone;
  std::string refusalName;
  std::string output;                  // the output package file (UTF-8)
  std::vector<ChangedName> changes;    // in file order
  std::vector<std::string> leftovers;  // texts that still hold the content package's name
  uint64_t outputSize = 0;             // the new package file's size in bytes (0: none planned)
  std::string contentName;             // that name: the content package's object name (UTF-8)
  std::vector<std::string> written;    // files written (or, dry run, to be written)
  std::vector<std::string> copied;     // of those, the companions copied
  std::vector<std::string> removed;    // old companions removed (or to be)
  std::vector<std::string> backups;    // the ".bak" files made or replaced (or to be), UTF-8
  std::vector<std::string> warnings;
};

// Renames: the content of `content` under the identity of `identity`, written to output (UTF-8, as
// given). The input sets are loaded by the caller (a batch may hold snapshots).
SetRenameResult RenameSet(const InputSet& identity, const InputSet& content,
                          const std::string& output, const SetRenameOptions& options);

// True when output (as given, UTF-8; path its native form) names a folder: an existing one, a
// path ending in a separator, or a path that is not there and has no extension (no '.' in its
// last part).
bool NamesAFolder(const std::string& output, const NativePath& path);

// The output package file for output as given: itself, or for a folder (NamesAFolder) the file in
// it named after the identity package's object name with the identity package's extension. False
// when the identity package's identity cannot be read then.
bool OutputFileFor(const std::string& output, const InputSet& identity, std::string* file);

// Loads both input sets and renames.
SetRenameResult RenameSetAt(const std::string& identity, const std::string& content,
                            const std::string& output, const SetRenameOptions& options);

}  // namespace vantrel

#endif
