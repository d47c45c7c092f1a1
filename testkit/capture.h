// What the C runtime's stdout receives, including the lines the library's exports print (the
// library and its tests share one C runtime): stdout goes to one private temporary file (in
// memory on Linux), made once per process, and is read back with "\r\n" line ends as "\n". Not
// for use from several threads at once. Tests of the core take its lines from a sink
// (base/report.h) instead.
#ifndef VANTREL_TESTKIT_CAPTURE_H
#define VANTREL_TESTKIT_CAPTURE_H

#include <functional>
#include <string>

namespace vantrel_test {

// What stdout received while body ran; stdout goes back where it was afterwards.
std::string CaptureStdout(const std::function<void()>& body);

// One of the library's message lines (base/messages.h) as it prints it for this path.
std::string Format(const char* format, const std::string& path);
// One whose format takes a name behind the path.
std::string Format(const char* format, const std::string& path, const std::string& name);

}  // namespace vantrel_test

#endif
