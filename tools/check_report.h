// The check verb's report on a package: the library's check of the package and its set
// (sets/package_check.h), and beside it how the seven-export library's search and rename would
// treat the file: whether the search finds its file name, and whether a rename moves its offsets.
#ifndef VANTREL_TOOLS_CHECK_REPORT_H
#define VANTREL_TOOLS_CHECK_REPORT_H

#include <stddef.h>

#include <string>

#include "sets/package_check.h"

namespace vantrel_cli {

using vantrel::FoundCompanion;
using vantrel::IdentityFacts;
using vantrel::PackageRead;
using vantrel::Verdict;

struct CheckReport : vantrel::PackageCheck {
  std::string searchedName;  // the name the library's search looks for
  size_t searchHits = 0;     // the strings holding it; the library's rename needs two
  bool headerShift = false;  // a rename moves the offsets read from the header
};

// Checks the package at path (UTF-8); searchedName is the name the library would search
// (the file name up to its first '.', in the library's code page). When read is given, it
// receives the package as read (its data is empty when the file cannot be read).
CheckReport CheckPackage(const std::string& path, const std::string& searchedName,
                         PackageRead* read = nullptr);

// The report as lines for people, and as one line of JSON (both end in "\n"). The lines say
// what the package is, its engine, its files and whether a rename can take its identity (as
// FIRST) and its content (as SECOND); verbose adds the library's details (layout, versions,
// companions' sizes, own names, the seven-export library's search).
std::string ReportText(const CheckReport& report, bool verbose = false);
std::string ReportJson(const CheckReport& report);
// The same object without its line end, to stand inside another.
std::string ReportJsonObject(const CheckReport& report);

// One line for a batch: "consistent" or the problem.
std::string VerdictLine(const CheckReport& report);

}  // namespace vantrel_cli

#endif
