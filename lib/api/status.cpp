/*
 * Translates between the library's internal SetStatus and the numbered statuses of the C API, and
 * gives each of the latter a word. Both functions are plain switches without shared state. They
 * are kept in step by hand: a status that both enums have needs a case in each switch, or a host
 * sees an internal error or no word for it.
 */
#include "api/status.h"

namespace vantrel {

// The switch has no default, so a compiler that warns about unhandled enum values can point out a
// SetStatus added without a case.
vantrel_status ApiStatusOf(SetStatus status) {
  switch (status) {
    case SetStatus::kOk: return VANTREL_OK;
    case SetStatus::kCannotRead: return VANTREL_CANNOT_READ;
    case SetStatus::kNotPackage: return VANTREL_NOT_A_PACKAGE;
    case SetStatus::kDamaged: return VANTREL_DAMAGED;
    case SetStatus::kCompanionMissing: return VANTREL_COMPANION_MISSING;
    case SetStatus::kCompanionBad: return VANTREL_COMPANION_BAD;
    case SetStatus::kOutputName: return VANTREL_OUTPUT_NAME;
    case SetStatus::kOtherVersion: return VANTREL_OTHER_VERSION;
    case SetStatus::kRefused: return VANTREL_REFUSED;
    case SetStatus::kCannotWrite: return VANTREL_CANNOT_WRITE;
    case SetStatus::kBusy: return VANTREL_BUSY;
    case SetStatus::kCheckFailed: return VANTREL_CHECK_FAILED;
    case SetStatus::kUnfinished: return VANTREL_UNFINISHED;
    case SetStatus::kSetFileBad: return VANTREL_SET_FILE_BAD;
    case SetStatus::kPartlyReplaced: return VANTREL_PARTLY_REPLACED;
    case SetStatus::kDiskFull: return VANTREL_DISK_FULL;
    case SetStatus::kPermissionDenied: return VANTREL_PERMISSION_DENIED;
    case SetStatus::kFileBusy: return VANTREL_FILE_BUSY;
    // A single rename is never cancelled and belongs to no batch.
    case SetStatus::kCancelled:
    case SetStatus::kConflict:
    case SetStatus::kEarlierFailed: break;
  }
  // Reached by the three batch statuses above and by a value outside the enum. The host then gets
  // a failure and never VANTREL_OK by accident.
  return VANTREL_INTERNAL_ERROR;
}

const char* ApiStatusName(vantrel_status status) {
  // The statuses that are the library's own share its words (the program's JSON "status").
  switch (status) {
    case VANTREL_OK: return SetStatusName(SetStatus::kOk);
    // No SetStatus maps to this one: the API layer itself raises it for bad arguments, so its word
    // is written here. The same goes for the out-of-memory word below.
    case VANTREL_INVALID_ARGUMENT: return "invalid-argument";
    case VANTREL_CANNOT_READ: return SetStatusName(SetStatus::kCannotRead);
    case VANTREL_NOT_A_PACKAGE: return SetStatusName(SetStatus::kNotPackage);
    case VANTREL_DAMAGED: return SetStatusName(SetStatus::kDamaged);
    case VANTREL_COMPANION_MISSING: return SetStatusName(SetStatus::kCompanionMissing);
    case VANTREL_COMPANION_BAD: return SetStatusName(SetStatus::kCompanionBad);
    case VANTREL_OUTPUT_NAME: return SetStatusName(SetStatus::kOutputName);
    case VANTREL_OTHER_VERSION: return SetStatusName(SetStatus::kOtherVersion);
    case VANTREL_REFUSED: return SetStatusName(SetStatus::kRefused);
    case VANTREL_CANNOT_WRITE: return SetStatusName(SetStatus::kCannotWrite);
    case VANTREL_BUSY: return SetStatusName(SetStatus::kBusy);
    case VANTREL_CHECK_FAILED: return SetStatusName(SetStatus::kCheckFailed);
    case VANTREL_UNFINISHED: return SetStatusName(SetStatus::kUnfinished);
    case VANTREL_OUT_OF_MEMORY: return "out-of-memory";
    case VANTREL_INTERNAL_ERROR: return "internal-error";
    case VANTREL_SET_FILE_BAD: return SetStatusName(SetStatus::kSetFileBad);
    case VANTREL_PARTLY_REPLACED: return SetStatusName(SetStatus::kPartlyReplaced);
    case VANTREL_DISK_FULL: return SetStatusName(SetStatus::kDiskFull);
    case VANTREL_PERMISSION_DENIED: return SetStatusName(SetStatus::kPermissionDenied);
    case VANTREL_FILE_BUSY: return SetStatusName(SetStatus::kFileBusy);
  }
  // A C host can pass an integer that matches no enumerator. vantrel_status_name turns this null
  // into "unknown", so the host still receives a string.
  return nullptr;
}

}  // namespace vantrel
