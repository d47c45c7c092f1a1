// The C API's statuses: what each of the library's set statuses is for a host, and each
// status's fixed word.
#ifndef VANTREL_API_STATUS_H
#define VANTREL_API_STATUS_H

#include "api/vantrel.h"
#include "sets/set_status.h"

namespace vantrel {

vantrel_status ApiStatusOf(SetStatus status);

// "ok", "cannot-read", ...; nullptr for a value that is no status.
const char* ApiStatusName(vantrel_status status);

}  // namespace vantrel

#endif
