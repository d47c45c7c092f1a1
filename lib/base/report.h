// How the core says what happened: each line the library would print goes, in order, to a sink
// that its caller gives (the exports' sink prints it with printf; the program and tests keep
// it). The core itself never prints.
#ifndef VANTREL_BASE_REPORT_H
#define VANTREL_BASE_REPORT_H

#include <stdint.h>

#include <string>

namespace vantrel {

// One kind for each line of base/messages.h but the attach line, which only the entry callback
// prints.
enum class LineKind : uint8_t {
  kNotTwo,           // the search found fewer than two strings
  kMoreThanTwo,      // the search found a third
  kReadFailed,       // an input cannot be read: path
  kBadLayout,        // a package's layout is not what a sound rename needs: path
  kNoOwnPath,        // refused by identity: path
  kSeveralOwnPaths,  // path
  kNoObjectName,     // path, the package path
  kNumberedName,     // path, the object name
  kOwnNameImported,  // path, the name
  kNameTaken,        // path, the name
  kRefersToFirst,    // path, the first package's path
  kOpenFailed,       // the output cannot be opened: path
  kWriteFailed,      // the output cannot be written: path
  kWrote,            // the output is in place: path
};

// A line: its kind, the path it names and, for some kinds, a name (UTF-8); nullptr for none.
struct ReportedLine {
  LineKind kind;
  const char* path;
  const char* name;
};

struct Sink {
  void (*line)(void* context, const ReportedLine& line);
  void* context;
};

// A sink that drops every line.
Sink Silent();

inline void Report(const Sink& sink, LineKind kind, const char* path = nullptr,
                   const char* name = nullptr) {
  sink.line(sink.context, ReportedLine{kind, path, name});
}

// The line's printf format (base/messages.h): a path, then a name, as its arguments.
const char* LineFormat(LineKind kind);

// The line as the exports print it, for callers that keep lines rather than print them.
std::string FormatLine(const ReportedLine& line);

// A sink that appends each line, formatted, to the std::string at context.
Sink Collect(std::string* lines);

}  // namespace vantrel

#endif
