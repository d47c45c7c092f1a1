/*
 * Extends the library's package check with search hits and the header shift, both taken from the
 * package as read.
 */
#include "check_report.h"

#include "name_strings.h"

namespace vantrel_cli {

CheckReport CheckPackage(const std::string& path, const std::string& searchedName,
                         PackageRead* read) {
  PackageRead own;
  PackageRead& package = read != nullptr ? *read : own;
  CheckReport report;
  // Assigns only the base part, so the added fields are filled in afterwards.
  static_cast<vantrel::PackageCheck&>(report) = vantrel::CheckPackage(path, &package);
  report.searchedName = searchedName;
  report.headerShift = package.header.recognised;
  report.searchHits = StringsHolding(searchedName, package.data).size();
  return report;
}

}  // namespace vantrel_cli
