#include "plan_report.h"

#include "base/utf.h"
#include "base/path_parts.h"
#include "package/identity_facts.h"
#include "package/damage.h"
#include "package/identity_rename.h"

namespace vantrel_cli {

namespace {

void Refuse(PlanReport* plan, const char* kind, const char* package, const std::string& why,
            const std::string& name = std::string()) {
  plan->refusalKind = kind;
  plan->refusalPackage = package;
  plan->refusal = why;
  plan->refusalName = name;
}

// Whether an import of the package names `path` (as its object or its package).
bool Imports(const PackageRead& package, const vantrel::NameText& path) {
  const size_t count = package.header.nameEntries.size();
  for (const vantrel::ImportRecord& r : package.header.imports) {
    for (int32_t n : {r.objectName, r.packageName}) {
      if (n >= 0 && static_cast<size_t>(n) < count &&
          vantrel::SameName(
              vantrel::NameEntryText(package.data.data(), package.header, static_cast<uint32_t>(n)),
              path)) {
        return true;
      }
    }
  }
  return false;
}

// Why the library refuses the plan, in words naming the package concerned.
void DescribeRefusal(const vantrel::IdentityPlan& made, const PlanReport& report,
                     const PackageRead& first, const PackageRead& second, PlanReport* plan) {
  const std::string name = vantrel::Utf8FromUtf16(made.name);
  switch (made.refusal) {
    case vantrel::RenameRefusal::kNone: break;
    case vantrel::RenameRefusal::kFirstIdentity:
      Refuse(plan, "firstIdentity", "first",
             "the identity of " + report.first + " cannot be read: " +
                 vantrel::IdentityProblemWords(made.problem, first.identity,
                                               first.header.packageNameAt != 0,
                                               vantrel::StemOf(report.first)));
      break;
    case vantrel::RenameRefusal::kSecondIdentity:
      Refuse(plan, "secondIdentity", "second",
             "the identity of " + report.second + " cannot be read: " +
                 vantrel::IdentityProblemWords(made.problem, second.identity,
                                               second.header.packageNameAt != 0,
                                               vantrel::StemOf(report.second)));
      break;
    case vantrel::RenameRefusal::kNameTaken:
      Refuse(plan, "nameTaken", "second",
             "renaming " + report.second + " would give two of its names the text \"" + name + "\"",
             name);
      break;
    case vantrel::RenameRefusal::kRefersToFirst: {
      const std::string path = vantrel::Utf8FromUtf16(first.identity.path);
      Refuse(plan, "refersToFirst", "second",
             Imports(second, made.name)
                 ? report.second + " imports " + path + ", the package it would become (" +
                       report.first + "): renamed, it would import itself"
                 : report.second + " holds " + path +
                       ", the path of the package it would become (" + report.first +
                       "), in a name it does not import: renamed, it would hold its "
                       "own path twice",
             name);
      break;
    }
    case vantrel::RenameRefusal::kOffset:
      Refuse(plan, "offset", "second",
             "an offset in the header of " + report.second +
                 " points into a string that changes, "
                 "or would leave its field's range");
      break;
    case vantrel::RenameRefusal::kTooLarge:
      Refuse(plan, "tooLarge", "second", "the output would be 4 GiB or larger");
      break;
  }
}

}  // namespace

PlanReport PlanRename(const CheckReport& firstReport, const PackageRead& first,
                      const CheckReport& secondReport, const PackageRead& second) {
  PlanReport plan;
  plan.first = firstReport.path;
  plan.second = secondReport.path;
  plan.size = secondReport.size;
  if (firstReport.searchHits < 2) {
    plan.searchStops = plan.first;
  } else if (secondReport.searchHits < 2) {
    plan.searchStops = plan.second;
  }
  for (const CheckReport* report : {&firstReport, &secondReport}) {
    if (report->verdict == Verdict::kUnreadable) {
      Refuse(&plan, "unreadable", report == &firstReport ? "first" : "second",
             report->path + " cannot be read");
      return plan;
    }
  }
  // The second package's header first: a damaged one is refused everywhere; a file of no
  // known layout only the exports rename, at the fixed positions.
  if (!second.header.recognised) {
    const bool damaged = vantrel::KindOfHeader(second.header) != vantrel::HeaderKind::kOtherFile;
    Refuse(&plan, "secondHeader", "second",
           "the header of " + plan.second +
               (damaged ? " names a known layout but does not read whole: it is damaged, and "
                          "every rename refuses it"
                        : " is not of a layout the library knows: no rename by identity (the "
                          "program refuses it; the exports rename such a file at the fixed "
                          "positions of a cooked 4.14 package, sound only for names of equal "
                          "length)"));
    return plan;
  }
  if (!first.header.recognised) {
    Refuse(&plan, "firstHeader", "first",
           "the header of " + plan.first +
               " is not recognised, so its identity cannot be read "
               "(the library stops: \"Unexpected package layout\")");
    return plan;
  }
  const vantrel::IdentityPlan made =
      vantrel::PlanIdentityRename(second.data.data(), static_cast<uint32_t>(second.data.size()),
                                  second.header, second.identity, first.identity);
  if (made.refusal != vantrel::RenameRefusal::kNone) {
    DescribeRefusal(made, plan, first, second, &plan);
    return plan;
  }
  for (const vantrel::NameChange& change : made.changes) {
    plan.changes.push_back({change.entry, vantrel::Utf8FromUtf16(change.before),
                            vantrel::Utf8FromUtf16(change.after)});
  }
  for (const vantrel::NameText& text : made.leftovers)
    plan.leftovers.push_back(vantrel::Utf8FromUtf16(text));
  plan.outputSize = made.outputSize;
  return plan;
}

}  // namespace vantrel_cli
