// The check report for people (ReportText, VerdictLine) and for programs (ReportJson).
#include <ctype.h>
#include <stdio.h>

#include "check_report.h"
#include "base/path_parts.h"
#include "base/text.h"
#include "json.h"
#include "name_strings.h"

namespace vantrel_cli {

namespace {

using vantrel::Hex;
using vantrel::NameOf;
using vantrel::StemOf;

std::string Where(const CheckReport& report) {
  if (!report.problemHasPosition) return std::string();
  return " (at byte " + std::to_string(report.problemAt) + ", " + Hex(report.problemAt, 6) +
         ", of " + NameOf(report.problemFile) + ")";
}

std::string LayoutLine(const CheckReport& report) {
  // Each early return leaves out what the report has no ground for: without the tag no version is
  // printed, and without a fitting layout neither the releases nor the cooked and split flags.
  if (!report.tagged) return "not a package file";
  std::string line = "LegacyFileVersion " + std::to_string(report.legacyFileVersion);
  if (!report.layoutKnown) return line + ", no engine layout fits";
  line += ", UE " + (report.releases.empty() ? std::string("?") : report.releases);
  line += report.versioned ? " (versioned: " : " (unversioned: ";
  line += report.objectVersions + ")";
  line += report.cooked ? ", cooked" : ", editor";
  line += report.split ? ", split (.uasset + .uexp)" : ", single file";
  return line;
}

using vantrel::Quoted;

// Equal length is settled first, so the loop can index both strings with one counter. Bytes pass
// through unsigned char because tolower is undefined for negative values other than EOF, which
// bytes above 127 become where char is signed.
bool SameLetters(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Where the own path is held: the UE5 summary, a name entry, or both.
std::string PathPlace(const IdentityFacts& id) {
  const std::string entry = "name entry " + std::to_string(id.pathEntry);
  // Without a path in the summary the entry number is returned untested, so the caller must have a
  // path that came from one of the two places. A negative pathEntry means that no name entry holds
  // the path; 0 is a real entry.
  if (!id.pathInSummary) return entry;
  return id.pathEntry >= 0 ? "the summary's PackageName and " + entry
                           : "the summary's PackageName; no name entry holds it";
}

// The path, the problem and the own names are tested separately, so a package can show a path and
// a problem together; the problem then goes under the path without a second "identity:" label.
std::string IdentityLines(const IdentityFacts& id, const std::string& stem) {
  std::string text;
  if (!id.path.empty()) {
    text += "  identity:   " + id.path + " (" + PathPlace(id) + "), object name " + id.objectName;
    if (!SameLetters(id.objectName, stem)) text += " (not the file's name, " + stem + ")";
    text += "\n";
  }
  if (!id.problem.empty())
    text += (id.path.empty() ? "  identity:   " : "              ") + std::string("problem: ") +
            id.problem + "\n";
  for (size_t i = 0; i < id.ownNames.size(); ++i) {
    text += (i == 0 ? "  own names:  " : "              ") + id.ownNames[i] + "\n";
  }
  if (id.ownNames.empty() && id.problemKind != "header") text += "  own names:  none\n";
  return text;
}

// How many strings the library's search finds, which its rename needs two of.
std::string SearchLine(const CheckReport& report) {
  const size_t hits = report.searchHits;
  std::string line = Quoted(SearchedName(report.path)) + " (the file name up to its first '.'): ";
  line += hits == 0   ? "no string holds it"
          : hits == 1 ? "1 string holds it"
                      : std::to_string(hits) + " strings hold it";
  line += hits >= 2 ? "; the library's rename needs two"
                    : "; the library's rename stops (\"Failed to find first or second occurance of "
                      "filename.\")";
  return line;
}

// The six outer keys are written whatever was found, with null standing for a missing value, so a
// reading program meets one shape.
std::string IdentityJson(const IdentityFacts& id) {
  JsonObject object;
  const bool found = !id.path.empty();
  object.Raw("path", found ? JsonString(id.path) : "null");
  object.Raw("objectName", found ? JsonString(id.objectName) : "null");
  object.Raw("pathEntry", found && id.pathEntry >= 0 ? std::to_string(id.pathEntry) : "null");
  object.Bool("pathInSummary", id.pathInSummary);
  std::string names = "[";
  // names begins as "[", so a size above 1 means that an element is already there and a comma is
  // due.
  for (const std::string& name : id.ownNames)
    names += (names.size() > 1 ? "," : "") + JsonString(name);
  object.Raw("ownNames", names + "]");
  if (id.problem.empty()) {
    object.Raw("problem", "null");
  } else {
    JsonObject problem;
    problem.Text("kind", id.problemKind).Text("what", id.problem);
    // Entry 0 is valid; a negative number marks a problem tied to no name entry, and both keys are
    // then left out.
    if (id.problemEntry >= 0) problem.Number("entry", id.problemEntry).Text("name", id.problemName);
    object.Raw("problem", problem.Close());
  }
  return object.Close();
}

// What the package is: its own path, whether an asset or a map (by its file), its object.
std::string PackageLine(const CheckReport& report) {
  const IdentityFacts& id = report.identity;
  const std::string name = vantrel::NameOf(report.path);
  const size_t dot = name.rfind('.');
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  const std::string kind = SameLetters(extension, ".umap") ? "a map" : "an asset";
  if (id.path.empty()) return kind + " whose own path the rename does not find";
  return id.path + ", " + kind + " (object " + id.objectName + ")";
}

std::string EngineLine(const CheckReport& report) {
  if (!report.tagged) return "none: not an Unreal package file";
  if (!report.layoutKnown) return "unknown: no layout this program knows (UE 4.12 to 5.7) fits";
  const std::string releases = report.releases.empty() ? "?" : report.releases;
  return "Unreal Engine " + releases + (report.cooked ? ", cooked" : ", editor (not cooked)");
}

// "split: Hero.uasset + Hero.uexp, with Hero.ubulk" or "single file: Hero.uasset".
std::string FilesLine(const CheckReport& report) {
  const std::string name = vantrel::NameOf(report.path);
  std::string line = report.split ? "split: " + name + " + " : "single file: " + name;
  std::string with;
  bool uexp = false;
  for (const FoundCompanion& companion : report.companions) {
    if (report.split && companion.extension == ".uexp") {
      uexp = true;
      line += vantrel::NameOf(companion.path);
    } else {
      with += (with.empty() ? ", with " : ", ") + vantrel::NameOf(companion.path);
    }
  }
  if (report.split && !uexp) line += vantrel::StemOf(report.path) + ".uexp (missing)";
  return line + with;
}

// Whether a rename can take its identity (FIRST) and its content (SECOND), and why not.
std::string RoleLines(const CheckReport& report) {
  const IdentityFacts& id = report.identity;
  const bool header = report.tagged && report.layoutKnown &&
                      report.status != vantrel::SetStatus::kDamaged &&
                      report.status != vantrel::SetStatus::kNotPackage;
  std::string asIdentity, asContent;
  if (!header) {
    asIdentity = asContent = "no: " + report.problem;
  } else if (!id.problem.empty()) {
    asIdentity = asContent = "no: " + id.problem;
  } else {
    asIdentity = "yes: its identity, " + id.path + ", can be given to another package's content";
    asContent = report.verdict == Verdict::kConsistent
                    ? "yes: its content can be written as another package"
                    : "no: " + report.problem;
  }
  return "  as FIRST:   " + asIdentity + "\n  as SECOND:  " + asContent + "\n";
}

// What a modder needs: what the package is, its engine, its files, what a rename can take of it.
std::string ModderLines(const CheckReport& report) {
  return "  package:    " + PackageLine(report) + "\n  engine:     " + EngineLine(report) +
         "\n  files:      " + FilesLine(report) + "\n" + RoleLines(report);
}

// The library's details, for -v.
std::string DetailLines(const CheckReport& report) {
  std::string text = "  size:       " + std::to_string(report.size) + " bytes\n";
  text += "  layout:     " + LayoutLine(report) + "\n";
  if (report.companions.empty()) {
    text += "  companions: none\n";
  } else {
    for (size_t i = 0; i < report.companions.size(); ++i) {
      text += i == 0 ? "  companions: " : "              ";
      text += NameOf(report.companions[i].path) + " (" + std::to_string(report.companions[i].size) +
              " bytes)\n";
    }
  }
  text += IdentityLines(report.identity, StemOf(report.path));
  text += "  search:     " + SearchLine(report) + "\n";
  text += std::string("  rename:     ") +
          (report.headerShift ? "keeping this content, moves the offsets read from the header"
                              : "keeping this content, shifts the words at the fixed positions "
                                "(cooked 4.14 layout; safe only for names of equal length)") +
          "\n";
  return text;
}

}  // namespace

std::string VerdictLine(const CheckReport& report) {
  switch (report.verdict) {
    case Verdict::kConsistent: return "consistent";
    case Verdict::kInconsistent: return "NOT consistent: " + report.problem + Where(report);
    case Verdict::kUnreadable: break;
  }
  return "cannot be read: " + report.problem;
}

std::string ReportText(const CheckReport& report, bool verbose) {
  std::string text = report.path + "\n";
  if (report.verdict == Verdict::kUnreadable)
    return text + "  verdict:    " + VerdictLine(report) + "\n";
  text += ModderLines(report);
  if (verbose) text += DetailLines(report);
  text += "  verdict:    " + VerdictLine(report) + "\n";
  return text;
}

std::string ReportJson(const CheckReport& report) { return ReportJsonObject(report) + "\n"; }

std::string ReportJsonObject(const CheckReport& report) {
  JsonObject object;
  object.Text("path", report.path);
  object.Text("verdict", report.verdict == Verdict::kConsistent     ? "consistent"
                         : report.verdict == Verdict::kInconsistent ? "inconsistent"
                                                                    : "unreadable");
  if (report.verdict == Verdict::kUnreadable) {
    object.Text("problem", report.problem);
    return object.Close();
  }
  object.Number("size", static_cast<int64_t>(report.size));
  object.Bool("package", report.tagged);
  object.Number("legacyFileVersion", report.legacyFileVersion);
  object.Bool("versioned", report.versioned);
  object.Text("engineVersions", report.releases);
  object.Text("objectVersions", report.objectVersions);
  object.Bool("cooked", report.cooked);
  object.Bool("split", report.split);
  std::string companions = "[";
  for (const FoundCompanion& companion : report.companions) {
    if (companions.size() > 1) companions += ",";
    companions += JsonObject()
                      .Text("path", companion.path)
                      .Number("size", static_cast<int64_t>(companion.size))
                      .Close();
  }
  object.Raw("companions", companions + "]");
  object.Raw("identity", IdentityJson(report.identity));
  object.Raw("search", JsonObject()
                           .Text("name", SearchedName(report.path))
                           .Number("strings", static_cast<int64_t>(report.searchHits))
                           .Close());
  object.Text("shift", report.headerShift ? "header" : "fixed");
  if (report.verdict == Verdict::kInconsistent) {
    JsonObject problem;
    // A problem of the set's replacement (cut short, or a lock or record that is no file) is
    // the set's, not the package's: its own kind and word.
    if (report.status == vantrel::SetStatus::kUnfinished ||
        report.status == vantrel::SetStatus::kSetFileBad) {
      problem.Text("kind", "set").Text("status", vantrel::SetStatusName(report.status));
    }
    problem.Text("what", report.problem);
    if (report.problemHasPosition) {
      problem.Number("at", static_cast<int64_t>(report.problemAt)).Text("file", report.problemFile);
    }
    object.Raw("problem", problem.Close());
  } else {
    object.Raw("problem", "null");
  }
  return object.Close();
}

}  // namespace vantrel_cli
