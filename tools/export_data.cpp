/*
 * Parses the headers of both packages and compares their exports pairwise by index, stopping at
 * the first difference. Each side's data is found through its own header, so data that merely
 * moved still counts as the same. Data outside either buffer ends the comparison with an empty
 * text, even when earlier exports matched.
 */
#include "export_data.h"

#include <string.h>

#include "package/header.h"

namespace vantrel_cli {

namespace {

bool Read(const std::vector<char>& bytes, vantrel::PackageHeader* header) {
  // ReadPackageHeader takes a 32-bit size, so a file of 4 GiB or more is turned away before the
  // cast could cut its length.
  return bytes.size() < (uint64_t{1} << 32) &&
         vantrel::ReadPackageHeader(bytes.data(), static_cast<uint32_t>(bytes.size()), header);
}

// The export's data when it lies in these bytes.
bool Data(const std::vector<char>& bytes, const vantrel::ExportRecord& record, const char** data) {
  if (record.serialOffset < 0 || record.serialSize < 0 ||
      static_cast<uint64_t>(record.serialOffset + record.serialSize) > bytes.size()) {
    return false;
  }
  *data = bytes.data() + record.serialOffset;
  return true;
}

}  // namespace

std::string ExportDataText(const std::string& beforeName, const std::vector<char>& before,
                           const std::vector<char>& after) {
  vantrel::PackageHeader a, b;
  if (!Read(before, &a) || !Read(after, &b)) return std::string();
  if (a.exports.size() != b.exports.size()) {
    return "export data: " + std::to_string(b.exports.size()) + " exports, " + beforeName +
           " has " + std::to_string(a.exports.size()) + "\n";
  }
  uint64_t total = 0;
  for (size_t i = 0; i < a.exports.size(); ++i) {
    const char* x = nullptr;
    const char* y = nullptr;
    const bool here = Data(before, a.exports[i], &x) && Data(after, b.exports[i], &y);
    if (!here) return std::string();  // in the .uexp: compared as a file
    // The sizes must be compared first: memcmp is given one length for both sides.
    if (a.exports[i].serialSize != b.exports[i].serialSize ||
        memcmp(x, y, static_cast<size_t>(a.exports[i].serialSize)) != 0) {
      return "export data: export " + std::to_string(i) + " is NOT the same as in " + beforeName +
             "\n";
    }
    total += static_cast<uint64_t>(a.exports[i].serialSize);
  }
  return "export data: " + std::to_string(a.exports.size()) + " exports, " + std::to_string(total) +
         " bytes, the same as in " + beforeName + "\n";
}

}  // namespace vantrel_cli
