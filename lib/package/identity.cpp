#include "package/identity.h"

#include <string.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "package/little_endian.h"

namespace vantrel {

namespace {

char16_t Fold(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// '_' is neither, so it separates words: `Default__Hero_C` consists of DEFAULT, HERO and C once
// folded.
bool LetterOrDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
         c > 0x7F;
}

bool StartsWith(const NameText& text, const NameText& prefix) {
  return text.size() >= prefix.size() && SameName(text.substr(0, prefix.size()), prefix);
}

// A long package name: `/Root/...`, no '.' or ':', not a script package.
bool LongPackageName(const NameText& text) {
  // A trailing '/' would leave LastPart empty.
  if (text.size() < 2 || text[0] != u'/' || text.back() == u'/') return false;
  // A second '/' is required: `/Hero` is refused, `/Game/Hero` passes.
  if (text.find(u'/', 1) == NameText::npos) return false;
  if (text.find_first_of(u".:") != NameText::npos) return false;
  return !StartsWith(text, u"/Script/");
}

// Without a '/' rfind gives npos, and npos + 1 wraps to 0, so the whole text is returned.
NameText LastPart(const NameText& path) { return path.substr(path.rfind(u'/') + 1); }

// `M_Cube_1` without its number: `M_Cube`; other names as they are.
NameText WithoutNumber(const NameText& name) {
  return EndsInNameNumber(name) ? name.substr(0, name.rfind(u'_')) : name;
}

// The export names, found by their words (maximal runs of letters and digits, folded): a whole
// part of a name begins with a whole word of it, so a name's first word leads to the export
// names that can hold it. Packages hold many names and exports; this keeps finding the
// own path linear in them.
struct ExportNames {
  std::vector<uint32_t> all;  // entries that are an export's object name, each once
  // Folded word to the entries that hold it; look it up with folded text only.
  std::unordered_map<NameText, std::vector<uint32_t>> byWord;
};

ExportNames IndexExportNames(const std::vector<NameText>& names,
                             const std::vector<bool>& exportName) {
  ExportNames index;
  for (uint32_t i = 0; i < names.size(); ++i) {
    if (!exportName[i]) continue;
    index.all.push_back(i);
    const NameText folded = FoldName(names[i]);
    // A set, so that a name repeating a word, such as `Cube_Cube`, is listed once under it.
    std::unordered_set<NameText> words;
    for (size_t at = 0; at < folded.size();) {
      if (!LetterOrDigit(folded[at])) {
        ++at;
        continue;
      }
      size_t end = at;
      while (end < folded.size() && LetterOrDigit(folded[end])) ++end;
      words.insert(folded.substr(at, end - at));
      at = end;
    }
    for (const NameText& w : words) index.byWord[w].push_back(i);
  }
  return index;
}

// Some export name holds `part` as a whole part.
bool NamesAnExport(const ExportNames& index, const std::vector<NameText>& names,
                   const NameText& part) {
  const NameText folded = FoldName(part);
  size_t at = 0;
  while (at < folded.size() && !LetterOrDigit(folded[at])) ++at;
  size_t end = at;
  while (end < folded.size() && LetterOrDigit(folded[end])) ++end;
  // A part that starts with its word can only stand where that word is a whole word; one that
  // starts otherwise (or has no word) is looked for everywhere.
  const std::vector<uint32_t>* candidates = &index.all;
  // For `Hero_C` the first word is HERO, and no entry under it means no export can match. `_Hero`
  // starts with a separator, so it keeps the full list.
  if (at == 0 && end > 0) {
    const auto it = index.byWord.find(folded.substr(0, end));
    if (it == index.byWord.end()) return false;
    candidates = &it->second;
  }
  // Sharing the first word is not enough: `Hero_D` is listed under HERO but does not hold
  // `Hero_C`.
  for (uint32_t i : *candidates) {
    if (!WholeParts(names[i], part).empty()) return true;
  }
  return false;
}

}  // namespace

std::vector<bool> NamesOtherPackagesUse(const PackageHeader& header, bool withSoftReferences) {
  std::vector<bool> used(header.nameEntries.size(), false);
  const auto mark = [&](int32_t index) {
    // Indices outside the name map are ignored.
    if (index >= 0 && static_cast<size_t>(index) < used.size())
      used[static_cast<size_t>(index)] = true;
  };
  for (const ImportRecord& i : header.imports) {
    mark(i.classPackage);
    mark(i.className);
    mark(i.objectName);
    mark(i.packageName);
  }
  if (withSoftReferences) {
    for (int32_t index : header.softPackageReferenceNames) mark(index);
  }
  return used;
}

NameText FStringText(const char* data, uint32_t at) {
  // Nothing is checked against the buffer's size here; the position must come from a header whose
  // strings were already checked.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(data) + at;
  const int32_t length = static_cast<int32_t>(LoadU32(p));
  NameText text;
  // The stored length counts the terminator: 5 gives four characters from single bytes, -5 gives
  // four UTF-16 units, and 0 gives empty text.
  if (length > 0) {
    text.resize(static_cast<size_t>(length) - 1);
    for (size_t i = 0; i < text.size(); ++i) text[i] = p[4 + i];
  } else if (length < 0) {
    text.resize(static_cast<size_t>(-static_cast<int64_t>(length)) - 1);
    for (size_t i = 0; i < text.size(); ++i) text[i] = LoadU16(p + 4 + 2 * i);
  }
  return text;
}

NameText NameEntryText(const char* data, const PackageHeader& header, uint32_t entry) {
  return FStringText(data, header.nameEntries[entry]);
}

NameText FoldName(const NameText& text) {
  NameText folded(text);
  for (char16_t& c : folded) c = Fold(c);
  return folded;
}

bool SameName(const NameText& a, const NameText& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

std::vector<size_t> WholeParts(const NameText& text, const NameText& part) {
  std::vector<size_t> found;
  // An empty part is found nowhere; letting it through could stall the scan below, which advances
  // by the part's size.
  if (part.empty() || part.size() > text.size()) return found;
  const auto matchesAt = [&](size_t at) {
    for (size_t k = 0; k < part.size(); ++k) {
      if (Fold(text[at + k]) != Fold(part[k])) return false;
    }
    return true;
  };
  for (size_t at = 0; at + part.size() <= text.size();) {
    // `Hero` is found in `Default__Hero_C` at 9, but not in `Heroes`, where a letter follows.
    // After a hit the scan resumes behind it, so hits never overlap.
    const bool here = matchesAt(at) && (at == 0 || !LetterOrDigit(text[at - 1])) &&
                      (at + part.size() == text.size() || !LetterOrDigit(text[at + part.size()]));
    if (here) {
      found.push_back(at);
      at += part.size();
    } else {
      ++at;
    }
  }
  return found;
}

bool EndsInNameNumber(const NameText& name) {
  size_t digits = 0;
  while (digits < name.size() && name[name.size() - 1 - digits] >= u'0' &&
         name[name.size() - 1 - digits] <= u'9') {
    ++digits;
  }
  // Refuses names without trailing digits, names of digits alone, and digits not preceded by '_',
  // such as `Cube1`.
  if (digits == 0 || digits == name.size() || name[name.size() - 1 - digits] != u'_') return false;
  // A lone 0 counts as a number, so `Cube_0` passes while `Cube_01` does not.
  return digits == 1 || name[name.size() - digits] != u'0';
}

bool IdentityDamaged(IdentityProblem problem) {
  return problem == IdentityProblem::kDamagedSummaryPath;
}

PackageIdentity ReadIdentity(const char* data, const PackageHeader& header, const char* fileStem) {
  PackageIdentity id{IdentityProblem::kNone, -1, {}, {}, {}, false, -1, {}};
  const size_t count = header.nameEntries.size();
  std::vector<NameText> names(count);
  for (size_t i = 0; i < count; ++i)
    names[i] = NameEntryText(data, header, static_cast<uint32_t>(i));
  std::vector<bool> exportName(count, false);
  for (const ExportRecord& e : header.exports) {
    if (e.objectName >= 0 && static_cast<size_t>(e.objectName) < count) {
      exportName[static_cast<size_t>(e.objectName)] = true;
    }
  }
  const ExportNames exportNames = IndexExportNames(names, exportName);

  if (header.packageNameAt != 0) {
    // UE5: the summary says it, when a name entry says so too or an export is named after its
    // last part (a numbered object name, `M_Cube_1`, stored as `M_Cube`: found, then refused
    // below). A summary path that is none of the names and names no export is not the
    // package's: it is damaged.
    const NameText summary = FStringText(data, header.packageNameAt);
    if (!LongPackageName(summary)) {
      id.path = summary;
      id.problem = IdentityProblem::kNoOwnPath;
      return id;
    }
    for (size_t i = 0; i < count; ++i) {
      if (SameName(names[i], summary)) id.pathEntry = static_cast<int64_t>(i);
    }
    if (id.pathEntry < 0 && !NamesAnExport(exportNames, names, WithoutNumber(LastPart(summary)))) {
      id.problem = IdentityProblem::kDamagedSummaryPath;
      id.problemName = summary;
      return id;
    }
    id.path = summary;
    id.pathInSummary = true;
  } else {
    // UE4: the one long package name that is nobody else's and names an export.
    std::vector<bool> elsewhere = NamesOtherPackagesUse(header, true);
    std::unordered_set<NameText> referenced;
    for (uint32_t at : header.softPackageReferenceStrings) {
      referenced.insert(FoldName(FStringText(data, at)));
    }
    std::vector<size_t> candidates;
    for (size_t i = 0; i < count; ++i) {
      if (elsewhere[i] || !LongPackageName(names[i])) continue;
      if (referenced.count(FoldName(names[i])) != 0) continue;
      // A numbered object name (`M_Cube_1`) is stored as `M_Cube`: found, then refused below.
      if (NamesAnExport(exportNames, names, WithoutNumber(LastPart(names[i])))) {
        candidates.push_back(i);
      }
    }
    if (candidates.empty()) {
      id.problem = IdentityProblem::kNoOwnPath;
      return id;
    }
    if (candidates.size() > 1) {
      NameText stem;
      for (const char* p = fileStem; *p != '\0'; ++p)
        stem.push_back(static_cast<unsigned char>(*p));
      std::vector<size_t> named;
      for (size_t i : candidates) {
        if (SameName(LastPart(names[i]), stem)) named.push_back(i);
      }
      if (named.size() != 1) {
        id.problem = IdentityProblem::kSeveralOwnPaths;
        return id;
      }
      candidates = named;
    }
    id.pathEntry = static_cast<int64_t>(candidates[0]);
    id.path = names[candidates[0]];
  }
  id.objectName = LastPart(id.path);
  if (EndsInNameNumber(id.objectName)) {
    id.problem = IdentityProblem::kNumberedName;
    return id;
  }
  NameText scoped = id.objectName + u"::";
  for (size_t i = 0; i < count; ++i) {
    if (static_cast<int64_t>(i) == id.pathEntry) continue;
    if ((exportName[i] && !WholeParts(names[i], id.objectName).empty()) ||
        StartsWith(names[i], scoped)) {
      id.ownNames.push_back(static_cast<uint32_t>(i));
    }
  }
  if (!std::any_of(id.ownNames.begin(), id.ownNames.end(),
                   [&](uint32_t i) { return exportName[i]; })) {
    id.problem = IdentityProblem::kNoObjectName;
    return id;
  }
  const std::vector<bool> imported = NamesOtherPackagesUse(header, false);
  if (id.pathEntry >= 0 && imported[static_cast<size_t>(id.pathEntry)]) {
    id.problem = IdentityProblem::kOwnNameImported;
    id.problemEntry = id.pathEntry;
    id.problemName = names[static_cast<size_t>(id.pathEntry)];
    return id;
  }
  for (uint32_t i : id.ownNames) {
    if (imported[i]) {
      id.problem = IdentityProblem::kOwnNameImported;
      id.problemEntry = i;
      id.problemName = names[i];
      return id;
    }
  }
  return id;
}

}  // namespace vantrel
