// What a modder or a host needs to know about a package before swapping it: whether it is a
// sound package with its set (its header reads as consistent, the export data against the .uexp
// included: package format, section 6, and no replacement of the set left unfinished), its
// layout and companions, and beside that its identity as the rename reads it.
#ifndef VANTREL_SETS_PACKAGE_CHECK_H
#define VANTREL_SETS_PACKAGE_CHECK_H

#include <stdint.h>

#include <string>
#include <vector>

#include "package/header.h"
#include "package/identity.h"
#include "package/identity_facts.h"
#include "sets/set_status.h"

namespace vantrel {

enum class Verdict { kConsistent, kInconsistent, kUnreadable };

// A companion file found beside the package, a regular file.
struct FoundCompanion {
  std::string extension;  // ".uexp", ".ubulk" or ".uptnl"
  std::string path;       // UTF-8, beside the package's path as given
  uint64_t size;
};

struct PackageCheck {
  std::string path;
  Verdict verdict = Verdict::kUnreadable;
  // kOk when consistent; else what the problem is: kCannotRead, kNotPackage, kDamaged,
  // kCompanionMissing, kCompanionBad or kUnfinished.
  SetStatus status = SetStatus::kCannotRead;
  std::string problem;  // the first problem found, or why the file cannot be read
  uint64_t problemAt = 0;
  bool problemHasPosition = false;
  std::string problemFile;  // the file the problem concerns (the .uasset or the .uexp)

  uint64_t size = 0;
  bool tagged = false;
  int32_t legacyFileVersion = 0;
  bool versioned = false;
  int32_t fileVersionUE4 = 0, fileVersionUE5 = 0;
  std::string releases;        // "4.14", "4.16-4.27"; empty when no layout fits
  std::string objectVersions;  // "UE4 508-509", "UE4 522, UE5 1009-1013"
  bool layoutKnown = false;    // at least one layout fits
  bool cooked = false;
  bool split = false;
  std::vector<FoundCompanion> companions;

  IdentityFacts identity;  // apart from the verdict: a sound package may have none
};

// The package as the check read it, for whatever is made from it next (a rename's plan).
struct PackageRead {
  std::vector<char> data;
  PackageHeader header{};
  PackageIdentity identity{};  // read when header.recognised
};

// Checks the package at path (UTF-8). When read is given, it receives the package as read (its
// data is empty when the file cannot be read).
PackageCheck CheckPackage(const std::string& path, PackageRead* read = nullptr);

}  // namespace vantrel

#endif
