#include "rename_model.h"

#include <stdio.h>

#include <vector>

#include "base/messages.h"
#include "capture.h"
#include "expected_rename.h"
#include "package/header.h"
#include "package/layout.h"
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
  if (length < 0 || static_cast<uint64_t>(at) + static_cast<uint64_t>(length) + kNameEntryOverhead > size) {
    return false;
  }
  entry->at = at;
  entry->size = static_cast<uint32_t>(length) + kNameEntryOverhead;
  return true;
}

// A package's two entries in order without overlap: the first package's are copied, the
// second's cut out.
bool InOrder(const Entry& a, const Entry& b) { return static_cast<uint64_t>(a.at) + a.size <= b.at; }

// The second package is patched and cut: its entries in order, the summary whole, and the word
// the table position points at inside.
bool SecondPatchable(const Bytes& second, const Entry& a, const Entry& b) {
  if (!InOrder(a, b)) return false;
  if (second.size() < vantrel::kHeaderWordsEnd) return false;
  const uint64_t tableWord = static_cast<uint64_t>(Word(second, vantrel::kIndirectWordSource)) +
                             vantrel::kIndirectWordDistance;
  return tableWord + 4 <= second.size();
}

// One replaced string of the second package, as the header rename sees it: [at, end) gives
// way to the first package's [from, from + size).
struct Unit {
  uint64_t at, end;
  uint64_t from, size;
  int64_t delta;
};

// How many bytes behind a replaced string's text go with it (4 hashes of a name entry in a
// name map with hashes; nothing behind a UE5 PackageName or a name entry without hashes), or -1
// when the string is neither.
int KeptBehind(const vantrel::PackageHeader& h, uint32_t at) {
  if (h.packageNameAt != 0 && at == h.packageNameAt) return 0;
  for (uint32_t entry : h.nameEntries) {
    if (entry == at) return h.nameHashes ? 4 : 0;
  }
  return -1;
}

// The first package's string at `at` may give its 4 bytes as hashes: it is a name entry of a
// name map with hashes, or the package is not recognised (its bytes are taken as they are).
bool GivesHashes(const Bytes& first, uint32_t at) {
  vantrel::PackageHeader h;
  if (!vantrel::ReadPackageHeader(first.data(), static_cast<uint32_t>(first.size()), &h)) return true;
  if (!h.nameHashes) return false;
  for (uint32_t entry : h.nameEntries) {
    if (entry == at) return true;
  }
  return false;
}

void Store(Bytes& bytes, uint32_t at, unsigned width, int64_t value) {
  for (unsigned i = 0; i < width; ++i) {
    bytes[at + i] = static_cast<char>(static_cast<uint64_t>(value) >> (8 * i));
  }
}

// The rename of a recognised second package: the replaced strings (with what goes with them)
// give way to the first package's, and each offset field that holds a position moves by the
// change in size of the replaced strings in front of what it points at. Returns the line to
// print when it refuses (or "" when it writes *output).
std::string HeaderRenameOf(const Bytes& first, const Entry& a1, const Entry& b1, const Bytes& second,
                           const Entry& a2, const Entry& b2, const vantrel::PackageHeader& h,
                           const std::string& firstCut, const std::string& secondCut,
                           Bytes* output, int64_t* sizeDelta) {
  const int keepA = KeptBehind(h, a2.at), keepB = KeptBehind(h, b2.at);
  const uint64_t lengthA = a2.size - kNameEntryOverhead, lengthB = b2.size - kNameEntryOverhead;
  if (keepA < 0 || keepB < 0 || a2.at + 4 + lengthA + keepA > b2.at) {
    return Format(VANTREL_MSG_BAD_LAYOUT, secondCut);
  }
  if ((keepA == 4 && !GivesHashes(first, a1.at)) || (keepB == 4 && !GivesHashes(first, b1.at))) {
    return Format(VANTREL_MSG_BAD_LAYOUT, firstCut);
  }
  const Unit units[2] = {
      {a2.at, a2.at + 4 + lengthA + keepA, a1.at, 4 + (a1.size - kNameEntryOverhead) + keepA,
       static_cast<int64_t>(a1.size) - static_cast<int64_t>(a2.size)},
      {b2.at, b2.at + 4 + lengthB + keepB, b1.at, 4 + (b1.size - kNameEntryOverhead) + keepB,
       static_cast<int64_t>(b1.size) - static_cast<int64_t>(b2.size)}};
  Bytes patched = second;
  for (const vantrel::OffsetField& f : h.offsets) {
    if (f.value == 0 || f.value == -1 || f.value < 0) continue;
    const uint64_t value = static_cast<uint64_t>(f.value);
    int64_t moved = f.value;
    for (const Unit& u : units) {
      if (value > u.at && value < u.end) return Format(VANTREL_MSG_BAD_LAYOUT, secondCut);
      if (value >= u.end) moved += u.delta;
    }
    if (moved > (f.width == 4 ? int64_t{INT32_MAX} : INT64_MAX) || moved < 0) {
      return Format(VANTREL_MSG_BAD_LAYOUT, secondCut);
    }
    Store(patched, f.at, f.width, moved);
  }
  Bytes out(patched.begin(), patched.begin() + units[0].at);
  out.insert(out.end(), first.begin() + units[0].from, first.begin() + units[0].from + units[0].size);
  out.insert(out.end(), patched.begin() + units[0].end, patched.begin() + units[1].at);
  out.insert(out.end(), first.begin() + units[1].from, first.begin() + units[1].from + units[1].size);
  out.insert(out.end(), patched.begin() + units[1].end, patched.end());
  *output = out;
  *sizeDelta = units[0].delta + units[1].delta;
  return "";
}

}  // namespace

std::string CutAtFirstDot(const std::string& path) { return path.substr(0, path.find('.')); }

ExpectedRename ExpectRename(const Bytes& first, const std::string& firstPath, const Bytes& second,
                            const std::string& secondPath, const std::string& outputPath,
                            bool outputOpens) {
  ExpectedRename expected{0, "", false, false, 0, {}};
  uint32_t pos1, pos2, pos3, pos4;
  if (!FindEntries(first, firstPath, &pos1, &pos2, &expected.printed)) return expected;
  expected.secondRead = true;
  if (!FindEntries(second, secondPath, &pos3, &pos4, &expected.printed)) return expected;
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
  // A second package whose header is recognised is renamed by its header.
  vantrel::PackageHeader header;
  if (vantrel::ReadPackageHeader(second.data(), static_cast<uint32_t>(second.size()), &header)) {
    expected.byHeader = true;
    const std::string refused =
        HeaderRenameOf(first, a1, b1, second, a2, b2, header, CutAtFirstDot(firstPath),
                       CutAtFirstDot(secondPath), &expected.output, &expected.sizeDelta);
    if (!refused.empty()) {
      expected.printed += refused;
      expected.output.clear();
      expected.sizeDelta = 0;
      return expected;
    }
    if (!outputOpens) {
      expected.printed += Format(VANTREL_MSG_OPEN_FAILED, outputPath);
      expected.output.clear();
      expected.sizeDelta = 0;
      return expected;
    }
    expected.printed += Format(VANTREL_MSG_WROTE, outputPath);
    expected.result = 1;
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
