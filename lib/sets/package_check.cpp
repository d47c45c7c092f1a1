#include "sets/package_check.h"

#include <stdint.h>
#include <string.h>

#include <algorithm>

#include "io/file_ops.h"
#include "io/native_path.h"
#include "io/replace_set.h"
#include "io/stem_lock.h"
#include "package/damage.h"
#include "package/engine_releases.h"
#include "sets/package_set.h"

namespace vantrel {

namespace {

// Compared byte by byte with the last four bytes of a .uexp, so the host's byte order doesn't
// matter.
const unsigned char kPackageTag[4] = {0xC1, 0x83, 0x2A, 0x9E};

// Overwrites whatever verdict and problem the report held. It marks the position as valid, so a
// caller with no byte to point at must clear that flag afterwards.
void SetProblem(PackageCheck* report, SetStatus status, const std::string& what, uint64_t at,
                const std::string& file) {
  report->verdict = Verdict::kInconsistent;
  report->status = status;
  report->problem = what;
  report->problemAt = at;
  report->problemHasPosition = true;
  report->problemFile = file;
}

// Merges all fitting layouts into one span, gaps included: UE4 510-514 and 517-520 become "UE4
// 510-520". The UE5 part is left out when no layout reaches above 0.
void DescribeLayouts(const PackageHeader& header, PackageCheck* report) {
  if (header.versions.empty()) return;
  int32_t ue4Min = header.versions.front().ue4Min, ue4Max = header.versions.front().ue4Max;
  int32_t ue5Min = header.versions.front().ue5Min, ue5Max = header.versions.front().ue5Max;
  for (const VersionRange& layout : header.versions) {
    ue4Min = std::min(ue4Min, layout.ue4Min);
    ue4Max = std::max(ue4Max, layout.ue4Max);
    ue5Min = std::min(ue5Min, layout.ue5Min);
    ue5Max = std::max(ue5Max, layout.ue5Max);
  }
  report->releases = ReleasesOf(ue4Min, ue4Max, ue5Min, ue5Max);
  auto range = [](int32_t low, int32_t high) {
    return low == high ? std::to_string(low) : std::to_string(low) + "-" + std::to_string(high);
  };
  report->objectVersions = "UE4 " + range(ue4Min, ue4Max);
  if (ue5Max > 0) report->objectVersions += ", UE5 " + range(ue5Min, ue5Max);
}

// Export data against the file, or against the .uexp beside it (package format, section 6).
void CheckExportData(const PackageHeader& header, const std::vector<char>& data,
                     PackageCheck* report) {
  uint64_t end = static_cast<uint64_t>(header.totalHeaderSize);
  for (const ExportRecord& record : header.exports) {
    if (record.serialOffset >= 0 && record.serialSize >= 0) {
      end = std::max(end, static_cast<uint64_t>(record.serialOffset + record.serialSize));
    }
  }
  const FoundCompanion* uexp = nullptr;
  for (const FoundCompanion& companion : report->companions) {
    if (companion.extension == ".uexp") uexp = &companion;
  }
  const uint64_t size = data.size();
  if (uexp == nullptr) {
    if (end > size) {
      report->split = true;
      SetProblem(report, SetStatus::kCompanionMissing,
                 "the .uexp is missing: the export data runs to byte " + std::to_string(end) +
                     " (as if .uasset and .uexp were one file), "
                     "behind the end of the file",
                 size, report->path);
    }
    return;
  }
  if (static_cast<uint64_t>(header.totalHeaderSize) != size) {
    SetProblem(report, SetStatus::kCompanionBad,
               "a .uexp lies beside a package whose header (TotalHeaderSize " +
                   std::to_string(header.totalHeaderSize) + ") is not the whole file",
               static_cast<uint64_t>(header.totalHeaderSize), report->path);
    return;
  }
  report->split = true;
  const uint64_t whole = size + uexp->size;
  std::vector<char> tail;
  bool tagged = false;
  NativePath uexpPath;
  if (uexp->size >= 4 && NativeFromUtf8(uexp->path, &uexpPath) &&
      ReadFileRange(uexpPath, uexp->size - 4, 4, &tail, nullptr) && tail.size() == 4) {
    tagged = memcmp(tail.data(), kPackageTag, 4) == 0;
  }
  const uint64_t dataEnd = tagged ? whole - 4 : whole;
  int64_t bulkStart = -1, dataResources = -1;
  for (const OffsetField& field : header.offsets) {
    if (field.kind == OffsetKind::kBulkDataStartOffset) bulkStart = field.value;
    if (field.kind == OffsetKind::kDataResourceOffset) dataResources = field.value;
  }
  // Bulk data may follow the exports in the .uexp, from BulkDataStartOffset on. A UE4 header
  // does not say how much; from UE5 1009 the data resource table does, so a UE5 .uexp longer
  // than its export data needs that table.
  const bool ue5 = report->legacyFileVersion <= -8;
  const bool bulkFollows = end < dataEnd && bulkStart >= 0 &&
                           static_cast<uint64_t>(bulkStart) == end && (!ue5 || dataResources > 0);
  if (end != dataEnd && !bulkFollows) {
    SetProblem(report, SetStatus::kCompanionBad,
               "the export data ends at byte " + std::to_string(end - size) +
                   " of the .uexp, which holds " + std::to_string(dataEnd - size) + " bytes" +
                   (tagged ? " before its tag" : "") +
                   (end < dataEnd ? ", and no bulk data accounts for the rest" : ""),
               std::min(end, dataEnd) - size, uexp->path);
    return;
  }
  if (bulkStart > 0 && static_cast<uint64_t>(bulkStart) < end) {
    SetProblem(report, SetStatus::kDamaged,
               "BulkDataStartOffset (" + std::to_string(bulkStart) +
                   ") lies in front of the end of the export data (" + std::to_string(end) + ")",
               end, report->path);
  }
}

}  // namespace

PackageCheck CheckPackage(const std::string& path, PackageRead* read) {
  PackageCheck report;
  report.path = path;
  PackageRead own;
  PackageRead& package = read != nullptr ? *read : own;
  std::vector<char>& data = package.data;
  data.clear();
  IoFailure reason;
  uint64_t fileSize = 0;
  NativePath native;
  const bool named = NativeFromUtf8(path, &native);
  if (named && KindOf(native, &fileSize) == FileKind::kRegular && fileSize >= (uint64_t{1} << 32)) {
    report.problem = "cannot read " + path + ": it is 4 GiB or larger";
    return report;
  }
  // A replacement of the set that was cut short comes first: what else looks wrong in the set
  // may be its doing. Under the set's lock, taken shared, a record is a dead writer's, never a
  // live one's, and the set's files are read whole or not at all; a folder that takes no lock
  // file has no writer at work either. A lock or record that is no file comes before that.
  const NativePath folder = FolderOf(native), stem = StemOf(native);
  const std::string odd = !named ? std::string()
                          : !WhyNotASetFile(folder + LockNameOf(stem)).empty()
                              ? WhyNotASetFile(folder + LockNameOf(stem))
                              : WhyNotASetFile(folder + RecordNameOf(stem));
  StemLock lock;
  if (named && odd.empty()) {
    lock.AcquireShared(folder, stem, kStemLockWaitMilliseconds, nullptr, nullptr);
  }
  // Only a regular file is read: a FIFO or a device is refused at once, never waited on or
  // read without end.
  if (!named || !ReadRegularFile(native, UINT32_MAX, &data, &reason)) {
    data.clear();
    report.problem =
        "cannot read " + path + ": " + (!named ? std::string("not a path") : reason.why);
    return report;
  }
  report.size = data.size();
  const bool unfinished = odd.empty() && HasUnfinishedSet(folder, stem);
  std::vector<std::string> strangers;
  for (const CompanionFile& file : FindCompanions(native, path)) {
    if (file.kind == FileKind::kRegular) {
      report.companions.push_back({file.extension, file.shown, file.size});
    } else {
      strangers.push_back(file.shown + " is not a regular file (" + file.reason + ")");
    }
  }
  if (!strangers.empty() && !unfinished && odd.empty()) {
    data.clear();
    report.companions.clear();
    report.status = SetStatus::kCompanionBad;
    report.problem = "cannot judge the set of " + path + ": " + strangers.front();
    return report;
  }

  PackageHeader& header = package.header;
  ReadPackageHeader(data.data(), static_cast<uint32_t>(data.size()), &header);
  report.tagged = header.tagged;
  report.legacyFileVersion = header.legacyFileVersion;
  report.versioned = header.versioned;
  report.fileVersionUE4 = header.fileVersionUE4;
  report.fileVersionUE5 = header.fileVersionUE5;
  report.layoutKnown = !header.versions.empty();
  report.cooked = report.layoutKnown && header.cooked;
  DescribeLayouts(header, &report);

  // The identity, as the library's rename reads it; the whole file name (without its
  // extension) chooses between several own paths.
  if (header.recognised) {
    const std::string stem = Utf8FromNative(StemOf(native));
    package.identity = ReadIdentity(data.data(), header, stem.c_str());
    report.identity = FactsOf(data.data(), header, package.identity, stem);
  } else {
    package.identity = PackageIdentity{};
    report.identity = UnreadIdentity();
  }

  // The verdict says whether this is a sound package, whatever its names hold, unless the
  // identity shows damage (IdentityDamaged: a UE5 summary path that is none of its names).
  report.verdict = Verdict::kConsistent;
  report.status = SetStatus::kOk;
  if (!odd.empty()) {
    SetProblem(&report, SetStatus::kSetFileBad, odd, 0, path);
    report.problemHasPosition = false;
  } else if (unfinished) {
    SetProblem(&report, SetStatus::kUnfinished,
               "a rename into this package's set was cut short and is unfinished: finish it "
               "(vantrel-rename finish, vantrel_finish), or rename into it again",
               0, path);
    report.problemHasPosition = false;
  } else if (!header.tagged) {
    SetProblem(&report, SetStatus::kNotPackage,
               "not a package file: it does not start with the package tag", 0, path);
  } else if (!header.recognised) {
    SetProblem(&report,
               KindOfHeader(header) == HeaderKind::kOtherFile ? SetStatus::kNotPackage
                                                              : SetStatus::kDamaged,
               header.problem.what != nullptr ? header.problem.what : "the header does not read",
               header.problem.at, path);
  } else {
    CheckExportData(header, data, &report);
    // Damage the identity shows lies in the summary, in front of the export data.
    if (IdentityDamaged(package.identity.problem)) {
      SetProblem(&report, SetStatus::kDamaged, report.identity.problem, header.packageNameAt, path);
    }
  }
  return report;
}

}  // namespace vantrel
