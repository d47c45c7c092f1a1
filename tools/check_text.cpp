// The check report for people (ReportText, VerdictLine) and for programs (ReportJson).
#include <stdio.h>

#include "check_report.h"
#include "files.h"
#include "json.h"
#include "text_bytes.h"

namespace vantrel_cli {

namespace {

std::string Hex(uint64_t value) {
  char text[32];
  snprintf(text, sizeof text, "0x%06llx", static_cast<unsigned long long>(value));
  return text;
}

std::string Where(const CheckReport& report) {
  if (!report.problemHasPosition) return std::string();
  return " (at byte " + std::to_string(report.problemAt) + ", " + Hex(report.problemAt) + ", of " +
         NamePart(report.problemFile) + ")";
}

std::string LayoutLine(const CheckReport& report) {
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

std::string Quoted(const std::string& text) { return "\"" + Latin1ToUtf8(text) + "\""; }

}  // namespace

std::string VerdictLine(const CheckReport& report) {
  switch (report.verdict) {
    case Verdict::kConsistent: return "consistent";
    case Verdict::kInconsistent: return "NOT consistent: " + report.problem + Where(report);
    case Verdict::kUnreadable: break;
  }
  return "cannot be read: " + report.problem;
}

std::string ReportText(const CheckReport& report) {
  std::string text = report.path + "\n";
  if (report.verdict == Verdict::kUnreadable) return text + "  verdict:    " + VerdictLine(report) + "\n";
  text += "  size:       " + std::to_string(report.size) + " bytes\n";
  text += "  layout:     " + LayoutLine(report) + "\n";
  if (report.companions.empty()) {
    text += "  companions: none\n";
  } else {
    for (size_t i = 0; i < report.companions.size(); ++i) {
      text += i == 0 ? "  companions: " : "              ";
      text += NamePart(report.companions[i].path) + " (" + std::to_string(report.companions[i].size) +
              " bytes)\n";
    }
  }
  text += "  name:       " + Quoted(report.searchedName) + " (the file name up to its first '.')\n";
  for (size_t i = 0; i < report.strings.size(); ++i) {
    const NameString& s = report.strings[i];
    text += i == 0 ? "  replaced:   " : i == 2 ? "  also holds: " : "              ";
    text += Hex(s.entry) + " " + Quoted(s.text) + "\n";
  }
  if (report.strings.size() < 2) text += "  replaced:   fewer than two strings hold the name\n";
  text += std::string("  rename:     ") +
          (report.headerShift ? "keeping this content, shifts the offsets read from the header"
                              : "keeping this content, shifts the words at the fixed positions "
                                "(cooked 4.14 layout; safe only for names of equal length)") +
          "\n";
  text += "  verdict:    " + VerdictLine(report) + "\n";
  return text;
}

std::string ReportJson(const CheckReport& report) {
  JsonObject object;
  object.Text("path", report.path);
  object.Text("verdict", report.verdict == Verdict::kConsistent     ? "consistent"
                         : report.verdict == Verdict::kInconsistent ? "inconsistent"
                                                                    : "unreadable");
  if (report.verdict == Verdict::kUnreadable) {
    object.Text("problem", report.problem);
    return object.Close() + "\n";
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
  for (const Companion& companion : report.companions) {
    if (companions.size() > 1) companions += ",";
    companions += JsonObject()
                      .Text("path", companion.path)
                      .Number("size", static_cast<int64_t>(companion.size))
                      .Close();
  }
  object.Raw("companions", companions + "]");
  object.Text("name", report.searchedName);
  std::string replaced = "[", later = "[";
  for (size_t i = 0; i < report.strings.size(); ++i) {
    std::string& list = i < 2 ? replaced : later;
    if (list.size() > 1) list += ",";
    list += JsonObject()
                .Number("at", report.strings[i].entry)
                .Text("text", Latin1ToUtf8(report.strings[i].text))
                .Close();
  }
  object.Raw("replaced", replaced + "]");
  object.Raw("laterHolders", later + "]");
  object.Bool("ownNames", report.identityOk);
  object.Text("shift", report.headerShift ? "header" : "fixed");
  if (report.verdict == Verdict::kInconsistent) {
    JsonObject problem;
    problem.Text("what", report.problem);
    if (report.problemHasPosition) {
      problem.Number("at", static_cast<int64_t>(report.problemAt)).Text("file", report.problemFile);
    }
    object.Raw("problem", problem.Close());
  } else {
    object.Raw("problem", "null");
  }
  return object.Close() + "\n";
}

}  // namespace vantrel_cli
