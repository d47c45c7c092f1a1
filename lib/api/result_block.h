// A result or a report for the host: one block from malloc holding the struct, its lists and
// its strings, so that freeing it is one free() and nothing in it outlives it.
#ifndef VANTREL_API_RESULT_BLOCK_H
#define VANTREL_API_RESULT_BLOCK_H

#include <string>

#include "api/vantrel.h"
#include "sets/package_check.h"
#include "sets/rename_set.h"

namespace vantrel {

// nullptr when memory runs out.
vantrel_result* NewResult(vantrel_status status, const SetRenameResult& result);
vantrel_report* NewReport(vantrel_status status, const PackageCheck& check);

// A result or a report that holds nothing but a status, a message and the path concerned (a
// call refused before it started).
vantrel_result* NewFailedResult(vantrel_status status, const std::string& message,
                                const std::string& path);
vantrel_report* NewFailedReport(vantrel_status status, const std::string& message,
                                const std::string& path);

}  // namespace vantrel

#endif
