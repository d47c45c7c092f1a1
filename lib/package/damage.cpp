#include "package/damage.h"

namespace vantrel {

HeaderKind KindOfHeader(const PackageHeader& header) {
  if (header.recognised) return HeaderKind::kRecognised;
  if (!header.knownLayout) return HeaderKind::kOtherFile;
  // The reader keeps the fitting version ranges also when their readings disagree.
  return header.versions.empty() ? HeaderKind::kDamaged : HeaderKind::kAmbiguous;
}

bool FixedPositionsMayRename(const PackageHeader& header, bool lengthsKept) {
  switch (KindOfHeader(header)) {
    case HeaderKind::kOtherFile: return true;
    case HeaderKind::kAmbiguous: return lengthsKept;
    case HeaderKind::kRecognised:
    case HeaderKind::kDamaged: return false;
  }
  return false;
}

}  // namespace vantrel
