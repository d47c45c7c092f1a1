#include "rename_model.h"

#include <stdio.h>

#include <vector>

#include "base/messages.h"
#include "capture.h"
#include "expected_rename.h"
#include "package/header.h"
#include "package/fixed_positions.h"
#include "package_builder.h"
#include "reference_search.h"

namespace vantrel_fuzz {

namespace {

using vantrel::kNameEntryOverhead;
using vantrel_test::Format;
using vantrel_test::Word;

// A name entry: its length field, the text of that length, 4 bytes of hash.
struct Entry {
  uint32_t at;    // position of the length field
  uint32_t size;  // of the whole entry: length + 8
};

// The base name the rename searches for: the cut path after its last separator.
std::string BaseName(const std::string& path) {
  const std::string cut = CutAtFirstDot(path);
  const size_t separator = cut.find_last_of("\\/");
  return separator == std::string::npos ? cut : cut.substr(separator + 1);
}

// The first two strings holding the base name, as name-entry positions; 0 stands for not
// found, as the rename presets them. The search's line, if any, is added to *printed.
bool FindEntries(const Bytes& package, const std::string& path, uint32_t* pos1, uint32_t* pos2,
                 std::string* printed) {
  static const char empty = 0;
  const char* text = package.empty() ? &empty : package.data();
  *pos1 = 0;
  *pos2 = 0;
  vantrel_reference::FindTwoStringPositions(
      BaseName(path).c_str(), text, static_cast<unsigned int>(package.size()), pos1, pos2, printed);
  return *pos1 != 0 && *pos2 != 0;
}

// The entry whose length field is at `at`, when the field, a length that is not negative as a
// signed word, the text and the hash all lie inside the package.
bool EntryAt(const Bytes& package, uint32_t at, Entry* entry) {
  const uint64_t size = package.size();
  if (static_cast<uint64_t>(at) + 4 > size) return false;
  const int32_t length = static_cast<int32_t>(Word(package, at));
  if (length < 0 ||
      static_cast<uint64_t>(at) + static_cast<uint64_t>(length) + kNameEntryOverhead > size) {
    return false;
  }
  entry->at = at;
  entry->size = static_cast<uint32_t>(length) + kNameEntryOverhead;
  return true;
}

// A package's two entries in order without overlap: the first package's are copied, the
// second's cut out.
bool InOrder(const Entry& a, const Entry& b) {
  return static_cast<uint64_t>(a.at) + a.size <= b.at;
}

// The second package is patched and cut: its entries in order, the summary whole, and the word
// the table position points at inside.
bool SecondPatchable(const Bytes& second, const Entry& a, const Entry& b) {
  if (!InOrder(a, b)) return false;
  if (second.size() < vantrel::kHeaderWordsEnd) return false;
  const uint64_t tableWord = static_cast<uint64_t>(Word(second, vantrel::kIndirectWordSource)) +
                             vantrel::kIndirectWordDistance;
  return tableWord + 4 <= second.size();
}

// The text of the FString whose length field is at `at` (inside a recognised header), as UTF-16
// code units: an 8-bit text's bytes widened, without the terminator.
std::u16string FStringAt(const Bytes& package, uint32_t at) {
  const int32_t length = static_cast<int32_t>(Word(package, at));
  std::u16string text;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(package.data()) + at + 4;
  for (int64_t i = 0; i + 1 < (length < 0 ? -static_cast<int64_t>(length) : length); ++i) {
    text.push_back(length > 0 ? static_cast<char16_t>(p[i])
                              : static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8)));
  }
  return text;
}

char16_t Folded(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool SameText(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Folded(a[i]) != Folded(b[i])) return false;
  }
  return true;
}

bool LetterOrDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
         c > 0x7F;
}

// `part` stands in `text` with no letter or digit right before or after it, letter case ignored.
bool HoldsWholePart(const std::u16string& text, const std::u16string& part) {
  if (part.empty()) return false;
  for (size_t at = 0; at + part.size() <= text.size(); ++at) {
    if (SameText(text.substr(at, part.size()), part) && (at == 0 || !LetterOrDigit(text[at - 1])) &&
        (at + part.size() == text.size() || !LetterOrDigit(text[at + part.size()]))) {
      return true;
    }
  }
  return false;
}

// A UE5 package (recognised header) whose summary PackageName equals no name entry and whose
// last part is a whole part of no export's object name: damaged, no identity to rename by or to.
bool SummaryPathIsNoneOfItsNames(const Bytes& package, const vantrel::PackageHeader& header) {
  if (header.packageNameAt == 0) return false;
  const std::u16string path = FStringAt(package, header.packageNameAt);
  for (uint32_t at : header.nameEntries) {
    if (SameText(FStringAt(package, at), path)) return false;
  }
  const std::u16string last = path.substr(path.rfind(u'/') + 1);
  for (const vantrel::ExportRecord& e : header.exports) {
    if (e.objectName >= 0 && static_cast<size_t>(e.objectName) < header.nameEntries.size() &&
        HoldsWholePart(FStringAt(package, header.nameEntries[static_cast<size_t>(e.objectName)]),
                       last)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string CutAtFirstDot(const std::string& path) { return path.substr(0, path.find('.')); }

ExpectedRename ExpectRename(const Bytes& first, const std::string& firstPath, const Bytes& second,
                            const std::string& secondPath, const std::string& outputPath,
                            bool outputOpens) {
  ExpectedRename expected{0, "", false, false, false, 0, {}};
  uint32_t pos1, pos2, pos3, pos4;
  if (!FindEntries(first, firstPath, &pos1, &pos2, &expected.printed)) return expected;
  expected.secondRead = true;
  if (!FindEntries(second, secondPath, &pos3, &pos4, &expected.printed)) return expected;
  // A second package whose header is recognised is renamed by identity: what that writes or
  // refuses is checked by its properties (the fuzzer), not modelled byte for byte here.
  vantrel::PackageHeader header;
  if (vantrel::ReadPackageHeader(second.data(), static_cast<uint32_t>(second.size()), &header)) {
    expected.byHeader = true;
    vantrel::PackageHeader firstHeader;
    expected.mustRefuse = SummaryPathIsNoneOfItsNames(second, header) ||
                          (vantrel::ReadPackageHeader(
                               first.data(), static_cast<uint32_t>(first.size()), &firstHeader) &&
                           SummaryPathIsNoneOfItsNames(first, firstHeader));
    return expected;
  }
  Entry a1, b1, a2, b2;
  if (!EntryAt(first, pos1, &a1) || !EntryAt(first, pos2, &b1) || !InOrder(a1, b1)) {
    expected.printed += Format(VANTREL_MSG_BAD_LAYOUT, CutAtFirstDot(firstPath));
    return expected;
  }
  // An output of 4 GiB or more is refused: no position in it could be held in 32 bits.
  if (!EntryAt(second, pos3, &a2) || !EntryAt(second, pos4, &b2) ||
      static_cast<int64_t>(second.size()) - a2.size - b2.size + a1.size + b1.size > UINT32_MAX) {
    expected.printed += Format(VANTREL_MSG_BAD_LAYOUT, CutAtFirstDot(secondPath));
    return expected;
  }
  // A package of a layout the reader knows, whose header no layout reads whole (damaged), is
  // refused; so is one that the fitting layouts read apart (ambiguous), unless both strings
  // keep their lengths and no header word changes.
  const bool lengthsKept = a1.size == a2.size && b1.size == b2.size;
  if (header.knownLayout && (header.versions.empty() || !lengthsKept)) {
    expected.printed += Format(VANTREL_MSG_BAD_LAYOUT, CutAtFirstDot(secondPath));
    return expected;
  }
  if (!SecondPatchable(second, a2, b2)) {
    expected.printed += Format(VANTREL_MSG_BAD_LAYOUT, CutAtFirstDot(secondPath));
    return expected;
  }
  if (!outputOpens) {
    expected.printed += Format(VANTREL_MSG_OPEN_FAILED, outputPath);
    return expected;
  }
  expected.sizeDelta = static_cast<int64_t>(a1.size) + b1.size - a2.size - b2.size;
  expected.output = vantrel_test::ExpectedSplice(first, a1.at, b1.at, second, a2.at, b2.at);
  expected.printed += Format(VANTREL_MSG_WROTE, outputPath);
  expected.result = 1;
  return expected;
}

}  // namespace vantrel_fuzz
