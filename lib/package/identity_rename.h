// The rename by identity of a recognised second package: what its output is made of, worked out
// before anything is written.
// - Its own path becomes the first package's (the name entry and, UE5, the summary's
//   PackageName, whose 4 bytes behind are PackageFlags and stay).
// - In each own name every whole part that is the second package's object name becomes the
//   first package's (`Default__Villain_C` -> `Default__Hero_C`).
// - A changed entry is written 8-bit when its text is ASCII, UTF-16 otherwise, with the hashes
//   of its new text where the name map has hashes; an entry whose hashes are both zero keeps
//   them zero.
// - Every absolute offset of the header that points behind a changed string moves by the change
//   in size in front of what it points at; 0 and -1 stay. Every other byte stays.
// Entries that hold the old path with an object suffix and the editor's table strings keep their
// text: the plan lists them as leftovers.
#ifndef VANTREL_PACKAGE_IDENTITY_RENAME_H
#define VANTREL_PACKAGE_IDENTITY_RENAME_H

#include <stdint.h>

#include <string>
#include <vector>

#include "package/header.h"
#include "package/identity.h"
#include "package/output_plan.h"

namespace vantrel {

enum class RenameRefusal : uint8_t {
  kNone,
  kFirstIdentity,   // the first package's identity cannot be read: see `problem`
  kSecondIdentity,  // nor the second's
  kNameTaken,       // a changed own name would equal another entry: see `name`
  kRefersToFirst,   // the second package imports the first or holds its path in an entry
  kOffset,          // an offset points into a changed string, or would leave its field's range
  kTooLarge,        // the output would be 4 GiB or more
};

// One changed string: a name entry, or (entry -1) the UE5 summary's PackageName.
struct NameChange {
  int64_t entry;
  NameText before;
  NameText after;
};

struct IdentityPlan {
  RenameRefusal refusal;
  IdentityProblem problem;          // for kFirstIdentity and kSecondIdentity
  NameText name;                    // the name concerned by a refusal, when there is one
  std::vector<NameChange> changes;  // in file order
  std::vector<NameText> leftovers;  // texts that still hold the second package's name
  // The output: the changed strings' replacements, and the offset fields that move stored with
  // their new values.
  OutputPlan output;
  uint64_t outputSize;
};

// Plans the rename of the second package data2[0, size2) (header2, identity `second`) under the
// identity `first`. The plan's refusal says whether it can be written.
IdentityPlan PlanIdentityRename(const char* data2, uint32_t size2, const PackageHeader& header2,
                                const PackageIdentity& second, const PackageIdentity& first);

}  // namespace vantrel

#endif
