// Whether a renamed package carries the content of the package it came from: its exports'
// serialised data, compared export by export (for --summary).
#ifndef VANTREL_TOOLS_EXPORT_DATA_H
#define VANTREL_TOOLS_EXPORT_DATA_H

#include <string>
#include <vector>

namespace vantrel_cli {

// One line: "export data: 4 exports, 612 bytes, the same as in <before>", or what differs; empty
// when either header does not read. Data held in a .uexp is not in these bytes and is skipped.
std::string ExportDataText(const std::string& beforeName, const std::vector<char>& before,
                           const std::vector<char>& after);

}  // namespace vantrel_cli

#endif
