// How a rename of a package set ended. The values are stable: a caller may store or pass them
// on, so one is never renumbered or reused; new ones are added at the end.
#ifndef VANTREL_SETS_SET_STATUS_H
#define VANTREL_SETS_SET_STATUS_H

#include <stdint.h>

#include "io/failure.h"

namespace vantrel {

enum class SetStatus : uint8_t {
  kOk = 0,
  kCannotRead = 1,         // an input cannot be read (missing, not a regular file, too large)
  kNotPackage = 2,         // an input's header is not one of a known layout
  kDamaged = 3,            // an input names a known layout but its header does not read whole,
                           // or (UE5) its summary's PackageName is none of its names
  kCompanionMissing = 4,   // the .uexp the header needs is not there
  kCompanionBad = 5,       // a companion is not a regular file, too short, or lacks its tag
  kOutputName = 6,         // the output does not end in .uasset or .umap
  kOtherVersion = 7,       // the packages are of different engine layouts
  kRefused = 8,            // the rename cannot be done soundly (the package's identity)
  kCannotWrite = 9,        // an output file cannot be written or replaced
  kBusy = 10,              // another writer held the output set for the whole wait
  kCheckFailed = 11,       // the new set did not read back as sound: nothing replaced
  kCancelled = 12,         // stopped (Ctrl-C) before anything was replaced
  kConflict = 13,          // a batch line writes a file another line writes
  kEarlierFailed = 14,     // a batch line needs what an earlier line failed to write
  kUnfinished = 15,        // an unfinished replacement of the output set cannot be finished
  kSetFileBad = 16,        // the set's lock, record or a temporary is not a regular file
  kPartlyReplaced = 17,    // a step of the replacement failed after others were done: the set
                           // is unfinished until it is finished
  kDiskFull = 18,          // an output cannot be written or replaced: the disk (or quota) is full
  kPermissionDenied = 19,  // an output cannot be written or replaced: permission denied
  kFileBusy = 20,          // an output cannot be written or replaced: another program holds it
};

// The status of a write or replacement that failed as failure says: kDiskFull,
// kPermissionDenied or kFileBusy when the system's error tells so, kCannotWrite otherwise.
SetStatus CannotWriteStatus(const IoFailure& failure);

// "ok", "cannot-read", ...: the status as a word for reports (JSON).
const char* SetStatusName(SetStatus status);

}  // namespace vantrel

#endif
