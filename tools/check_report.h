// What a modder needs to know about a package before swapping it: whether it is a sound package
// (its header reads as consistent, the export data against the .uexp included: package format,
// section 6), its layout and companions, and beside that its identity as the library's rename
// reads it, whether the library's search finds its file name, and how a rename moves its offsets.
#ifndef VANTREL_TOOLS_CHECK_REPORT_H
#define VANTREL_TOOLS_CHECK_REPORT_H

#include <stdint.h>

#include <string>
#include <vector>

#include "companions.h"
#include "identity_facts.h"
#include "package/header.h"
#include "package/identity.h"

namespace vantrel_cli {

enum class Verdict { kConsistent, kInconsistent, kUnreadable };

struct CheckReport {
  std::string path;
  Verdict verdict = Verdict::kUnreadable;
  std::string problem;  // the first problem found, or why the file cannot be read
  uint64_t problemAt = 0;
  bool problemHasPosition = false;
  std::string problemFile;  // the file the position counts in (the .uasset or the .uexp)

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
  std::vector<Companion> companions;

  IdentityFacts identity;  // apart from the verdict: a sound package may have none

  std::string searchedName;  // the name the library's search looks for
  size_t searchHits = 0;     // the strings holding it; the library's rename needs two
  bool headerShift = false;  // a rename moves the offsets read from the header
};

// The package as the check read it, for a rename plan made from it (check --as).
struct PackageRead {
  std::vector<char> data;
  vantrel::PackageHeader header{};
  vantrel::PackageIdentity identity{};  // read when header.recognised
};

// Checks the package at path (UTF-8); searchedName is the name the library would search
// (the file name up to its first '.', in the library's code page). When read is given, it
// receives the package as read (its data is empty when the file cannot be read).
CheckReport CheckPackage(const std::string& path, const std::string& searchedName,
                         PackageRead* read = nullptr);

// The report as lines for people, and as one line of JSON (both end in "\n").
std::string ReportText(const CheckReport& report);
std::string ReportJson(const CheckReport& report);
// The same object without its line end, to stand inside another.
std::string ReportJsonObject(const CheckReport& report);

// One line for a batch: "consistent" or the problem.
std::string VerdictLine(const CheckReport& report);

}  // namespace vantrel_cli

#endif
