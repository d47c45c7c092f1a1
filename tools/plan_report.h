// check --as FIRST SECOND: the plan of the library's rename of SECOND under FIRST's identity
// (package/identity_rename.h), made from the two packages as the check read them; nothing is
// written. Either the changed strings and what still holds SECOND's name, or why the rename
// would be refused.
#ifndef VANTREL_TOOLS_PLAN_REPORT_H
#define VANTREL_TOOLS_PLAN_REPORT_H

#include <stdint.h>

#include <string>
#include <vector>

#include "check_report.h"

namespace vantrel_cli {

// One changed string: a name entry, or (entry -1) the UE5 summary's PackageName.
struct PlanChange {
  int64_t entry;
  std::string before, after;  // UTF-8
};

struct PlanReport {
  std::string first, second;  // the paths as given
  // Empty when the plan can be written; else a word for programs ("refersToFirst", ...), the
  // package it concerns ("first" or "second"), the reason in words and the name concerned.
  std::string refusalKind;
  std::string refusalPackage;
  std::string refusal;
  std::string refusalName;
  std::vector<PlanChange> changes;     // in file order
  std::vector<std::string> leftovers;  // texts that keep SECOND's name
  uint64_t size = 0;                   // SECOND's
  uint64_t outputSize = 0;
  // The package whose file name the library's search does not find twice: its rename stops
  // there, before any plan. Empty when both are found.
  std::string searchStops;
};

PlanReport PlanRename(const CheckReport& firstReport, const PackageRead& first,
                      const CheckReport& secondReport, const PackageRead& second);

// The plan for people (lines ending in "\n") and as a JSON object (no line end).
std::string PlanText(const PlanReport& plan);
std::string PlanJson(const PlanReport& plan);

}  // namespace vantrel_cli

#endif
