/*
 * Reported lines become text here, and the two ready-made sinks are built. Report calls a sink's
 * function with its context; for a Collect sink that is Append, which has FormatLine fill in the
 * format chosen by LineFormat and adds the text to the caller's string.
 */
#include "base/report.h"

#include <stdio.h>

#include <vector>

#include "base/messages.h"

namespace vantrel {

namespace {

void Drop(void*, const ReportedLine&) {}

void Append(void* context, const ReportedLine& line) {
  *static_cast<std::string*>(context) += FormatLine(line);
}

}  // namespace

Sink Silent() { return Sink{Drop, nullptr}; }

// The sink keeps only the pointer, so the string must outlive it, and threads sharing it need
// their own lock.
Sink Collect(std::string* lines) { return Sink{Append, lines}; }

std::string FormatLine(const ReportedLine& line) {
  const char* path = line.path != nullptr ? line.path : "";
  const char* name = line.name != nullptr ? line.name : "";
  const char* format = LineFormat(line.kind);
  // This call only measures. With the path "a.umap", kWrote needs 38 characters, so the buffer
  // below takes 39 to fit the closing zero, which the returned string leaves out.
  const int size = snprintf(nullptr, 0, format, path, name);
  if (size <= 0) return "";
  std::vector<char> text(static_cast<size_t>(size) + 1);
  snprintf(text.data(), text.size(), format, path, name);
  return std::string(text.data(), static_cast<size_t>(size));
}

const char* LineFormat(LineKind kind) {
  switch (kind) {
    case LineKind::kNotTwo: return VANTREL_MSG_NOT_TWO;
    case LineKind::kMoreThanTwo: return VANTREL_MSG_MORE_THAN_TWO;
    case LineKind::kReadFailed: return VANTREL_MSG_READ_FAILED;
    case LineKind::kBadLayout: return VANTREL_MSG_BAD_LAYOUT;
    case LineKind::kNoOwnPath: return VANTREL_MSG_NO_OWN_PATH;
    case LineKind::kSeveralOwnPaths: return VANTREL_MSG_SEVERAL_OWN_PATHS;
    case LineKind::kNoObjectName: return VANTREL_MSG_NO_OBJECT_NAME;
    case LineKind::kNumberedName: return VANTREL_MSG_NUMBERED_NAME;
    case LineKind::kOwnNameImported: return VANTREL_MSG_OWN_NAME_IMPORTED;
    case LineKind::kNameTaken: return VANTREL_MSG_NAME_TAKEN;
    case LineKind::kRefersToFirst: return VANTREL_MSG_REFERS_TO_FIRST;
    case LineKind::kOpenFailed: return VANTREL_MSG_OPEN_FAILED;
    case LineKind::kWriteFailed: return VANTREL_MSG_WRITE_FAILED;
    case LineKind::kWrote: return VANTREL_MSG_WROTE;
  }
  // An empty format measures 0, so FormatLine returns "" for an unlisted kind.
  return "";
}

}  // namespace vantrel
