// What a modder needs to know about a package before swapping it: its layout, its companions,
// the strings a rename replaces, how a rename shifts its offsets, and whether its header reads
// as consistent (package format, section 6), the export data against the .uexp included.
#ifndef VANTREL_TOOLS_CHECK_REPORT_H
#define VANTREL_TOOLS_CHECK_REPORT_H

#include <stdint.h>

#include <string>
#include <vector>

#include "companions.h"
#include "name_strings.h"

namespace vantrel_cli {

enum class Verdict { kConsistent, kInconsistent, kUnreadable };

struct CheckReport {
  std::string path;
  Verdict verdict = Verdict::kUnreadable;
  std::string problem;   // the first problem found, or why the file cannot be read
  uint64_t problemAt = 0;
  bool problemHasPosition = false;
  std::string problemFile;  // the file the position counts in (the .uasset or the .uexp)

  uint64_t size = 0;
  bool tagged = false;
  int32_t legacyFileVersion = 0;
  bool versioned = false;
  int32_t fileVersionUE4 = 0, fileVersionUE5 = 0;
  std::string releases;            // "4.14", "4.16-4.27"; empty when no layout fits
  std::string objectVersions;      // "UE4 508-509", "UE4 522, UE5 1009-1013"
  bool layoutKnown = false;        // at least one layout fits
  bool cooked = false;
  bool split = false;
  std::vector<Companion> companions;

  std::string searchedName;
  std::vector<NameString> strings;  // first two: replaced by a rename; then later ones
  bool identityOk = false;          // the two replaced are the package's path and object name
  std::string identityNote;         // why not, when not
  bool headerShift = false;         // a rename shifts the offsets read from the header
};

// Checks the package at path (UTF-8); searchedName is the name the library would search
// (the file name up to its first '.', in the library's code page).
CheckReport CheckPackage(const std::string& path, const std::string& searchedName);

// The report as lines for people, and as one line of JSON (both end in "\n").
std::string ReportText(const CheckReport& report);
std::string ReportJson(const CheckReport& report);

// One line for a batch: "consistent" or the problem.
std::string VerdictLine(const CheckReport& report);

}  // namespace vantrel_cli

#endif
