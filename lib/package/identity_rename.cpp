#include "package/identity_rename.h"

#include <stddef.h>

#include <algorithm>
#include <unordered_map>

#include "package/little_endian.h"
#include "package/name_hash.h"

namespace vantrel {

namespace {

bool Ascii(const NameText& text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

void AppendU32(std::string* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(value >> (8 * i)));
}

void AppendU16(std::string* out, uint16_t value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>(value >> 8));
}

// An FString of `text`: 8-bit when it is ASCII, UTF-16 otherwise; the text's bytes (without
// the length and the terminator) go to *textBytes.
std::string EncodeFString(const NameText& text, std::string* textBytes) {
  std::string out;
  const int64_t length = static_cast<int64_t>(text.size()) + 1;
  textBytes->clear();
  if (Ascii(text)) {
    AppendU32(&out, static_cast<uint32_t>(length));
    for (char16_t c : text) textBytes->push_back(static_cast<char>(c));
    out += *textBytes;
    out.push_back('\0');
  } else {
    AppendU32(&out, static_cast<uint32_t>(-length));
    for (char16_t c : text) AppendU16(textBytes, c);
    out += *textBytes;
    AppendU16(&out, 0);
  }
  return out;
}

// Each whole part `from` of text becomes `to`.
NameText ReplaceWholeParts(const NameText& text, const NameText& from, const NameText& to) {
  NameText out;
  size_t done = 0;
  for (size_t at : WholeParts(text, from)) {
    out += text.substr(done, at - done);
    out += to;
    done = at + from.size();
  }
  out += text.substr(done);
  return out;
}

// The bytes from an FString's length field to its end (without anything behind it).
uint32_t FStringSize(const char* data, uint32_t at) {
  const int32_t length =
      static_cast<int32_t>(LoadU32(reinterpret_cast<const unsigned char*>(data) + at));
  const uint64_t bytes = length >= 0 ? static_cast<uint64_t>(length)
                                     : 2 * static_cast<uint64_t>(-static_cast<int64_t>(length));
  return static_cast<uint32_t>(4 + bytes);
}

bool HoldsIgnoringCase(const NameText& text, const NameText& part) {
  return !part.empty() && FoldName(text).find(FoldName(part)) != NameText::npos;
}

// The value an offset field takes when the replacements are made; false when it points into a
// replaced string or the moved value leaves the field's signed range.
bool Moved(const OffsetField& field, const std::vector<Replacement>& cuts, int64_t* moved) {
  const int64_t value = field.value;
  *moved = value;
  if (value == 0 || value == -1) return true;
  if (value < 0) return true;  // not a position: left as it is
  const uint64_t v = static_cast<uint64_t>(value);
  int64_t shift = 0;
  for (const Replacement& cut : cuts) {
    if (v >= cut.end) {
      shift += static_cast<int64_t>(cut.bytes.size()) - (static_cast<int64_t>(cut.end) - cut.start);
    } else if (v > cut.start) {
      return false;
    }
  }
  const int64_t limit = field.width == 4 ? INT32_MAX : INT64_MAX;
  if (shift > 0 && value > limit - shift) return false;
  *moved = value + shift;
  return *moved >= 0;
}

}  // namespace

IdentityPlan PlanIdentityRename(const char* data2, uint32_t size2, const PackageHeader& header2,
                                const PackageIdentity& second, const PackageIdentity& first) {
  IdentityPlan plan{RenameRefusal::kNone, IdentityProblem::kNone, {}, {}, {}, {}, size2};
  if (first.problem != IdentityProblem::kNone) {
    plan.refusal = RenameRefusal::kFirstIdentity;
    plan.problem = first.problem;
    return plan;
  }
  if (second.problem != IdentityProblem::kNone) {
    plan.refusal = RenameRefusal::kSecondIdentity;
    plan.problem = second.problem;
    return plan;
  }
  const size_t count = header2.nameEntries.size();
  std::vector<NameText> names(count);
  for (size_t i = 0; i < count; ++i)
    names[i] = NameEntryText(data2, header2, static_cast<uint32_t>(i));

  // The output must not refer to the package it becomes: no entry but its own path may be the
  // first package's path (an import of it, or a stray copy).
  for (size_t i = 0; i < count; ++i) {
    if (static_cast<int64_t>(i) != second.pathEntry && SameName(names[i], first.path)) {
      plan.refusal = RenameRefusal::kRefersToFirst;
      plan.name = names[i];
      return plan;
    }
  }

  // The new texts, entry by entry.
  std::vector<NameText> after(names);
  std::vector<bool> changed(count, false);
  if (second.pathEntry >= 0) after[static_cast<size_t>(second.pathEntry)] = first.path;
  for (uint32_t i : second.ownNames) {
    after[i] = ReplaceWholeParts(names[i], second.objectName, first.objectName);
  }
  for (size_t i = 0; i < count; ++i) changed[i] = after[i] != names[i];

  // No changed entry may take the text of another (names compare ignoring case).
  std::unordered_map<NameText, size_t> texts;
  for (size_t i = 0; i < count; ++i) ++texts[FoldName(after[i])];
  for (size_t i = 0; i < count; ++i) {
    if (changed[i] && texts[FoldName(after[i])] > 1) {
      plan.refusal = RenameRefusal::kNameTaken;
      plan.name = after[i];
      return plan;
    }
  }

  // The replacements in file order: the summary's PackageName first, then the name map.
  if (second.pathInSummary) {
    const NameText before = FStringText(data2, header2.packageNameAt);
    if (before != first.path) {
      std::string ignored;
      plan.output.replacements.push_back(Replacement{
          header2.packageNameAt, header2.packageNameAt + FStringSize(data2, header2.packageNameAt),
          EncodeFString(first.path, &ignored)});
      plan.changes.push_back(NameChange{-1, before, first.path});
    }
  }
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data2);
  for (size_t i = 0; i < count; ++i) {
    if (!changed[i]) continue;
    const uint32_t at = header2.nameEntries[i];
    const uint32_t stringEnd = at + FStringSize(data2, at);
    std::string text;
    std::string entry = EncodeFString(after[i], &text);
    uint32_t end = stringEnd;
    if (header2.nameHashes) {
      end += 4;
      const bool zero = LoadU32(bytes + stringEnd) == 0;
      const unsigned char* t = reinterpret_cast<const unsigned char*>(text.data());
      const NameHashes h = zero ? NameHashes{0, 0}
                           : Ascii(after[i])
                               ? HashNarrowName(t, static_cast<uint32_t>(after[i].size()))
                               : HashWideName(t, static_cast<uint32_t>(after[i].size()));
      AppendU16(&entry, h.nonCasePreserving);
      AppendU16(&entry, h.casePreserving);
    }
    plan.output.replacements.push_back(Replacement{at, end, entry});
    plan.changes.push_back(NameChange{static_cast<int64_t>(i), names[i], after[i]});
  }

  int64_t growth = 0;
  for (const Replacement& r : plan.output.replacements) {
    growth += static_cast<int64_t>(r.bytes.size()) - (static_cast<int64_t>(r.end) - r.start);
  }
  if (static_cast<int64_t>(size2) + growth > static_cast<int64_t>(UINT32_MAX)) {
    plan.refusal = RenameRefusal::kTooLarge;
    return plan;
  }
  plan.outputSize = static_cast<uint64_t>(static_cast<int64_t>(size2) + growth);

  for (size_t f = 0; f < header2.offsets.size(); ++f) {
    int64_t value;
    if (!Moved(header2.offsets[f], plan.output.replacements, &value)) {
      plan.refusal = RenameRefusal::kOffset;
      plan.output.words.clear();
      return plan;
    }
    const OffsetField& field = header2.offsets[f];
    if (value != field.value) {
      plan.output.words.push_back(
          WordChange{field.at, field.width, false, static_cast<uint64_t>(value)});
    }
  }

  // What still holds the second package's name: entries that are not its own and not another
  // package's, and the editor's table strings.
  const auto leftover = [&](const NameText& text) {
    return !WholeParts(text, second.objectName).empty() || HoldsIgnoringCase(text, second.path);
  };
  const std::vector<bool> imported = NamesOtherPackagesUse(header2, false);
  for (size_t i = 0; i < count; ++i) {
    if (!changed[i] && !imported[i] && static_cast<int64_t>(i) != second.pathEntry &&
        leftover(names[i])) {
      plan.leftovers.push_back(names[i]);
    }
  }
  for (uint32_t at : header2.tableStrings) {
    const NameText text = FStringText(data2, at);
    if (leftover(text)) plan.leftovers.push_back(text);
  }
  return plan;
}

}  // namespace vantrel
