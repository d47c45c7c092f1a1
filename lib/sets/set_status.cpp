/*
 * Two stateless switches: one narrows a failed write's IoFailure to a status, the other turns any
 * status into its report word, so a full disk becomes kDiskFull and then "disk-full".
 */
#include "sets/set_status.h"

namespace vantrel {

// The words are string literals, never to be freed, and some differ from their enumerators:
// kEarlierFailed gives "earlier-line-failed".
const char* SetStatusName(SetStatus status) {
  switch (status) {
    case SetStatus::kOk: return "ok";
    case SetStatus::kCannotRead: return "cannot-read";
    case SetStatus::kNotPackage: return "not-a-package";
    case SetStatus::kDamaged: return "damaged";
    case SetStatus::kCompanionMissing: return "companion-missing";
    case SetStatus::kCompanionBad: return "companion-bad";
    case SetStatus::kOutputName: return "output-name";
    case SetStatus::kOtherVersion: return "other-version";
    case SetStatus::kRefused: return "refused";
    case SetStatus::kCannotWrite: return "cannot-write";
    case SetStatus::kBusy: return "busy";
    case SetStatus::kCheckFailed: return "check-failed";
    case SetStatus::kCancelled: return "cancelled";
    case SetStatus::kConflict: return "conflict";
    case SetStatus::kEarlierFailed: return "earlier-line-failed";
    case SetStatus::kUnfinished: return "unfinished-set";
    case SetStatus::kSetFileBad: return "set-file-bad";
    case SetStatus::kPartlyReplaced: return "partly-replaced";
    case SetStatus::kDiskFull: return "disk-full";
    case SetStatus::kPermissionDenied: return "permission-denied";
    case SetStatus::kFileBusy: return "file-busy";
  }
  // Reached only by a value with no enumerator, such as a stored 21 cast back; the uint8_t base
  // can hold it.
  return "unknown";
}

SetStatus CannotWriteStatus(const IoFailure& failure) {
  switch (failure.kind) {
    case IoFailureKind::kDiskFull: return SetStatus::kDiskFull;
    case IoFailureKind::kPermissionDenied: return SetStatus::kPermissionDenied;
    case IoFailureKind::kBusy: return SetStatus::kFileBusy;
    // Listed without a default, so compilers that check enum switches can warn when a kind is
    // added.
    case IoFailureKind::kOther: break;
  }
  return SetStatus::kCannotWrite;
}

}  // namespace vantrel
