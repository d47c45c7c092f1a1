// The output a rename must write, made from the builder's own record of where its entries are
// (not from a search): the second package with its header words and indirect word shifted and
// its entries sa and sb replaced by the first package's entries fa and fb.
#ifndef VANTREL_TESTKIT_EXPECTED_RENAME_H
#define VANTREL_TESTKIT_EXPECTED_RENAME_H

#include <stddef.h>

#include "package_builder.h"
#include "real_package.h"

namespace vantrel_test {

Bytes ExpectedRename(const Package& first, size_t fa, size_t fb, Package second, size_t sa,
                     size_t sb);

// The same from the positions of the four entries' length fields; each entry's size comes from
// its own length field. The entries must lie inside their packages.
Bytes ExpectedSplice(const Bytes& first, uint32_t first1, uint32_t first2, Bytes second,
                     uint32_t second1, uint32_t second2);

// The rename of a package the builder wrote (second) as it was made before names were read from
// the header: the two name entries at second1 and second2 (whole: string and hashes) give way to
// the first package's entries at first1 and first2, and every offset the builder recorded moves
// by the change in size of the entries in front of what it points at.
Bytes ExpectedEntrySplice(const Bytes& first, uint32_t first1, uint32_t first2,
                          const RealPackage& second, uint32_t second1, uint32_t second2);

}  // namespace vantrel_test

#endif
