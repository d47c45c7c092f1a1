#include "package/identity_output.h"

#include "package/little_endian.h"

namespace vantrel {

std::vector<char> IdentityOutput(const char* data2, uint32_t size2, const PackageHeader& header2,
                                 const IdentityPlan& plan) {
  // The moves change fields in front of, between and behind the replacements, at positions of
  // the second package: made on a copy of it first.
  std::vector<char> moved(data2, data2 + size2);
  unsigned char* bytes = reinterpret_cast<unsigned char*>(moved.data());
  for (const OffsetMove& m : plan.moves) {
    const OffsetField& field = header2.offsets[m.field];
    if (field.width == 4) {
      StoreU32(bytes + field.at, static_cast<uint32_t>(m.value));
    } else {
      StoreU64(bytes + field.at, static_cast<uint64_t>(m.value));
    }
  }
  std::vector<char> out;
  out.reserve(plan.outputSize);
  uint32_t from = 0;
  for (const Replacement& r : plan.replacements) {
    out.insert(out.end(), moved.begin() + from, moved.begin() + r.start);
    out.insert(out.end(), r.bytes.begin(), r.bytes.end());
    from = r.end;
  }
  out.insert(out.end(), moved.begin() + from, moved.end());
  return out;
}

}  // namespace vantrel
