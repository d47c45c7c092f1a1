#include "header.h"

namespace vantrel {

const char* OffsetKindName(OffsetKind) { return "offset"; }

bool ReadPackageHeader(const char*, uint32_t, PackageHeader* header) {
  *header = PackageHeader();
  header->problem = {"not read yet", 0};
  return false;
}

int64_t NameEntryAt(const PackageHeader&, uint32_t) { return -1; }

}  // namespace vantrel
