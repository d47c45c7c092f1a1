/*
 * Makes damaged variants of a well-formed package, each with a description and whether the damage
 * is sure to break the header. The variants start from copies, so one change never builds on
 * another. The last function instead edits a single package until its bytes fit two layouts, and
 * returns the offset fields as each layout sees them.
 */
#include "damaged_package.h"

#include <algorithm>

namespace vantrel_test {

namespace {

// Stores the low f.size bytes, lowest first: -2 in a 4-byte field becomes FE FF FF FF.
void SetField(Bytes& bytes, const RealPackage::Field& f, int64_t value) {
  for (uint32_t i = 0; i < f.size; ++i) {
    bytes[f.pos + i] = static_cast<char>(static_cast<uint64_t>(value) >> (8 * i));
  }
}

int64_t GetField(const Bytes& bytes, const RealPackage::Field& f) {
  uint64_t v = 0;
  for (uint32_t i = 0; i < f.size; ++i) {
    v |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[f.pos + i])) << (8 * i);
  }
  // A 4-byte value is sign-extended, so a stored FF FF FF FF reads as -1 and not 4294967295.
  return f.size == 4 ? static_cast<int32_t>(static_cast<uint32_t>(v)) : static_cast<int64_t>(v);
}

Mutation Changed(const RealPackage& p, const std::string& what, bool breaks) {
  return Mutation{what, p.uasset, p.uexp, breaks};
}

// Whether a count changed from `from` to `to` breaks the header for sure: its table is walked,
// or it shapes the summary itself (cooked: the summary must end at the name map), or it must be 0.
bool CountChangeBreaks(const std::string& name, int64_t from, int64_t to, bool cooked) {
  if (name == "PreloadDependencyCount") return !(from == -1 && to == 0);  // -1 and 0: none
  if (name == "GenerationCount" || name == "ChunkIDCount" || name == "CustomVersionCount" ||
      name == "AdditionalPackagesToCookCount") {
    return cooked;
  }
  return name == "NameCount" || name == "ImportCount" || name == "ExportCount" ||
         name == "SoftPackageReferencesCount" || name == "SoftObjectPathsCount" ||
         name == "CompressedChunkCount";
}

}  // namespace

std::vector<Mutation> HeaderTruncations(const RealPackage& package, uint32_t step) {
  std::vector<Mutation> out;
  // A step of 0 would never advance the loop.
  if (step == 0) step = 1;
  // The full header size is left out, as nothing would be missing from the header: size 10 with
  // step 4 gives cuts to 0, 4 and 8 bytes.
  for (uint32_t size = 0; size < package.totalHeaderSize; size += step) {
    Mutation m{"cut to " + std::to_string(size) + " bytes",
               Bytes(package.uasset.begin(), package.uasset.begin() + size), package.uexp, true};
    out.push_back(std::move(m));
  }
  return out;
}

std::vector<Mutation> CorruptedOffsets(const RealPackage& p) {
  std::vector<Mutation> out;
  // Offsets count through both files as if joined, so the end lies behind the export data.
  const int64_t end = static_cast<int64_t>(p.uasset.size() + p.uexp.size());
  for (const RealPackage::Field& f : p.offsets) {
    const int64_t value = GetField(p.uasset, f);
    const bool bulk = f.name == "BulkDataStartOffset";
    struct Change {
      const char* what;
      int64_t value;
      bool breaks;
    };
    const Change changes[] = {{" into the summary", 8, true},
                              {" + 1", value + 1, !bulk},  // bulk data may start further on
                              {" - 1", value - 1, true},
                              {" past the end", end + 4, true}};
    for (const Change& c : changes) {
      Mutation m = Changed(p, f.name + c.what, c.breaks);
      SetField(m.uasset, f, c.value);
      out.push_back(std::move(m));
    }
  }
  return out;
}

std::vector<Mutation> CorruptedCounts(const RealPackage& p) {
  std::vector<Mutation> out;
  for (const RealPackage::Field& f : p.counts) {
    const int64_t value = GetField(p.uasset, f);
    // One too many, a negative that differs from the -1 some counts use for none, and the largest
    // the field can hold.
    const int64_t values[] = {value + 1, -2, 0x7FFFFFFF};
    for (int64_t v : values) {
      Mutation m = Changed(p, f.name + " = " + std::to_string(v),
                           CountChangeBreaks(f.name, value, v, p.layout.cooked));
      SetField(m.uasset, f, v);
      out.push_back(std::move(m));
    }
  }
  return out;
}

std::vector<Mutation> DamagedCompanions(const RealPackage& p) {
  std::vector<Mutation> out;
  // A package without a companion file has nothing to damage here.
  if (p.uexp.empty()) return out;
  out.push_back(Mutation{".uexp missing", p.uasset, Bytes(), true});
  Mutation cut{".uexp cut inside the last export", p.uasset, p.uexp, true};
  // Export offsets count from the start of the header, so the header size comes off first. With a
  // header of 1000 and a last export at 1300, 301 bytes stay: all earlier exports and one byte of
  // the last.
  cut.uexp.resize(static_cast<size_t>(p.serialOffsets.back() - p.totalHeaderSize) + 1);
  out.push_back(std::move(cut));
  return out;
}

std::vector<Mutation> HeaderMutations(const RealPackage& package, uint32_t truncationStep) {
  std::vector<Mutation> all = HeaderTruncations(package, truncationStep);
  // The three makers share one signature, so they can be called in turn; their results follow the
  // truncations in this order.
  for (auto* make : {CorruptedOffsets, CorruptedCounts, DamagedCompanions}) {
    std::vector<Mutation> more = make(package);
    for (Mutation& m : more) all.push_back(std::move(m));
  }
  return all;
}

AmbiguousPackage BuildAmbiguousPackage(const std::string& folder, const std::string& base,
                                       bool offsetsDisagree) {
  // Start from a cooked 4.15 package with one export (the 4.14 reading's generation holds
  // the export count where the 4.15 reading has its generation count).
  RealPackage p = BuildRealPackage(StandardPlan(LayoutNamed("4.15"), folder, base, 1, 1));
  Bytes& b = p.uasset;
  const uint32_t names = static_cast<uint32_t>(p.nameEntries.size());
  SetWord(b, 105, 1);      // 4.15: Guid's last word; 4.14: GenerationCount
  SetWord(b, 113, names);  // 4.15: generation's ExportCount; 4.14: its NameCount
  SetWord(b, 117, 0);      // 4.15: generation's NameCount; 4.14: engine Major and Minor
  SetWord(b, 127, 4);      // 4.15: engine Changelist; 4.14: engine branch length (4 zeros)
  if (offsetsDisagree) {
    // An empty thumbnail table (n = 0) in front of the asset registry, at the word at 89.
    const uint32_t at = Word(b, 165);  // AssetRegistryDataOffset
    // Values are changed while the fields are still at their old positions; the bytes go in after
    // that. With at = 900, an offset of 900 becomes 904, while 899, 0 and -1 stay.
    for (RealPackage::Field& f : p.offsets) {
      const int64_t v = GetField(b, f);
      if (v >= at) SetField(b, f, v + 4);
    }
    b.insert(b.begin() + at, 4, '\0');
    // Fields stored behind the inserted bytes have moved too, so their recorded positions follow.
    for (RealPackage::Field& f : p.offsets) {
      if (f.pos >= at) f.pos += 4;
    }
    for (RealPackage::Table& t : p.tables) {
      if (t.start >= at) t.start += 4, t.end += 4;
    }
    // The new table takes the place the asset registry had. It is added after the shift, which
    // would otherwise move it as well.
    p.tables.push_back({"ThumbnailTable", at, at + 4});
    std::sort(
        p.tables.begin(), p.tables.end(),
        [](const RealPackage::Table& x, const RealPackage::Table& y) { return x.start < y.start; });
    // Written after the value loop for the same reason: it must hold the old position, where the
    // four zeros now are.
    SetWord(b, 89, at);
    p.offsets.push_back({"ThumbnailTableOffset", 89, 4});
    std::sort(
        p.offsets.begin(), p.offsets.end(),
        [](const RealPackage::Field& x, const RealPackage::Field& y) { return x.pos < y.pos; });
    p.totalHeaderSize += 4;
    p.bulkDataStartOffset += 4;
    // The recorded positions of the export data follow the longer header, as the stored offsets
    // did above.
    for (uint64_t& s : p.serialOffsets) s += 4;
  }
  AmbiguousPackage a;
  a.as415 = p.offsets;
  // The 4.14 list is derived from the finished 4.15 one: it lacks the word at 89 and names the one
  // at 85 differently. Both words lie in front of the insertion, so their positions are still the
  // original ones.
  for (const RealPackage::Field& f : p.offsets) {
    if (f.pos == 89) continue;  // the 4.14 reading's Guid
    a.as414.push_back(f);
    if (f.pos == 85) a.as414.back().name = "ThumbnailTableOffset";
  }
  // The package is moved out last, because the lists above are copied from it.
  a.package = std::move(p);
  return a;
}

}  // namespace vantrel_test
