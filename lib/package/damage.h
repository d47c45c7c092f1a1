// What a header that the reader does not recognise is. A file that is no package of a layout
// the reader knows (no package tag, a LegacyFileVersion other than -6 to -9, a stored object
// version that its LegacyFileVersion does not allow) is left to the fixed positions, which were
// made for files the header reader cannot read. A package that names a known layout, but whose
// header no layout reads whole (cut short, an offset or count changed), is damaged; one whose
// fitting layouts read it with fields in different places is ambiguous. The fixed positions
// would write either with offsets that are wrong somewhere whenever the size changes.
#ifndef VANTREL_PACKAGE_DAMAGE_H
#define VANTREL_PACKAGE_DAMAGE_H

#include <stdint.h>

#include "package/header.h"

namespace vantrel {

enum class HeaderKind : uint8_t {
  kRecognised,  // one reading of the whole header: the rename by identity
  kOtherFile,   // not a package of a layout the reader knows
  kDamaged,     // a known layout, and no layout reads the whole header as consistent
  kAmbiguous,   // the layouts that fit put a field, a name entry or the summary's string apart
};

// The kind of a header as ReadPackageHeader filled it in.
HeaderKind KindOfHeader(const PackageHeader& header);

// Whether the rename by fixed positions may write a package with this header: a file of
// another kind always (it gets the fixed positions exactly as it always did); an ambiguous
// package only when no replaced string changes length (then no header word changes, and the
// readings cannot differ on what moves); a damaged or a recognised one never.
bool FixedPositionsMayRename(const PackageHeader& header, bool lengthsKept);

}  // namespace vantrel

#endif
