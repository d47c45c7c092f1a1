// A package's identity, read from its recognised header: its own path and its own names.
//
// Other packages find a package's objects by its path and their names: `/Game/Chars/Hero` and
// `Hero` for an asset, `Hero_C` and `Default__Hero_C` for a blueprint's class and default object,
// `E_Hero::Value` for the values of a user enum. Inside the package every use of a name is an
// index into the name map, so an entry's text is all there is to change.
// - Own path: UE5: the summary's PackageName, and the name entry equal to it when there is one;
//   the summary holds the own path only when a name entry equals it or an export is named after
//   its last part (the name map of some UE5 packages lacks the path). A summary path that is
//   none of the names and names no export is damage.
//   UE4: the name entry that is a long package name (`/Root/...`, no '.' or ':', not under
//   `/Script/`), that no import and no soft package reference names, and whose last part is a
//   whole part of an export's object name; of several, the one whose last part is the file's
//   name.
// - Object name N: the own path's last part.
// - Own names: the entries that are an export's object name and hold N as a whole part (no
//   letter or digit right before or after it, letter case ignored), and the entries that begin
//   `N::` (a user enum's values).
// An entry an import uses never belongs to the package, whatever its text holds.
#ifndef VANTREL_PACKAGE_IDENTITY_H
#define VANTREL_PACKAGE_IDENTITY_H

#include <stdint.h>

#include <string>
#include <vector>

#include "package/header.h"

namespace vantrel {

// A name's text as UTF-16 code units (an 8-bit FString's bytes widened one by one).
using NameText = std::u16string;

// For each name entry: whether an import uses it (as class package, class, object or package
// name) or, withSoftReferences, a soft package reference names it: a name of another package.
std::vector<bool> NamesOtherPackagesUse(const PackageHeader& header, bool withSoftReferences);

// The text of the FString whose length field is at `at` (inside a recognised header), without
// its terminator.
NameText FStringText(const char* data, uint32_t at);
// The text of name entry `entry`.
NameText NameEntryText(const char* data, const PackageHeader& header, uint32_t entry);

// The text with a-z as A-Z: two names are the same when their folded texts are.
NameText FoldName(const NameText& text);
// Equal ignoring the letter case of A-Z; other characters compare as they are.
bool SameName(const NameText& a, const NameText& b);

// The positions in `text` where `part` stands as a whole part: letter case ignored, no letter
// or digit right before or after it (any character above 0x7F counts as a letter).
std::vector<size_t> WholeParts(const NameText& text, const NameText& part);

// An object name that ends in '_' and a number without leading zero (`M_Cube_1`): the engine
// stores it as the name in front (`M_Cube`) with a number, in every use.
bool EndsInNameNumber(const NameText& name);

enum class IdentityProblem : uint8_t {
  kNone,
  kNoOwnPath,        // no entry (UE5: no PackageName) can be the package's own path
  kSeveralOwnPaths,  // several entries can, and not exactly one is named like the file
  kNoObjectName,     // no export's object name holds the own path's last part
  kNumberedName,     // the object name ends in '_' and a number
  kOwnNameImported,  // an own name (or the own path) is also an import's name
  // UE5: the summary's PackageName (in problemName) equals no name entry and no export is named
  // after its last part: the package is damaged, it has no own path.
  kDamagedSummaryPath,
};

// Whether the problem is damage of the package itself rather than an identity that a rename
// cannot take: a check finds the package damaged, a rename of package sets refuses it as
// damaged. The one place that says which problems are.
bool IdentityDamaged(IdentityProblem problem);

struct PackageIdentity {
  IdentityProblem problem;
  int64_t problemEntry;            // the name entry concerned, -1 for none
  NameText problemName;            // its text (kDamagedSummaryPath: the summary's PackageName)
  NameText path;                   // the own path
  NameText objectName;             // N, the path's last part
  bool pathInSummary;              // UE5: the summary's PackageName holds the path
  int64_t pathEntry;               // the name entry holding the path; -1 when none does
  std::vector<uint32_t> ownNames;  // name entries, ascending (never the path's entry)
};

// Reads the identity of the package data[0, size) whose recognised header is `header`.
// `fileStem` is the file's name without folder and extension (UTF-8 or the system's code page:
// only ASCII letters fold), used only to choose between several own paths; it may be "".
PackageIdentity ReadIdentity(const char* data, const PackageHeader& header, const char* fileStem);

}  // namespace vantrel

#endif
