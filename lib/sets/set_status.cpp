#include "sets/set_status.h"

namespace vantrel {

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
  }
  return "unknown";
}

}  // namespace vantrel
