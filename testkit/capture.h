// What the C runtime's stdout receives, including the library's messages (the library and its
// tests share one C runtime). Both calls write stdout to one private temporary file (in memory
// on Linux), made once per process, and read it back with "\r\n" line ends as "\n". Neither is
// for use from several threads at once.
#ifndef VANTREL_TESTKIT_CAPTURE_H
#define VANTREL_TESTKIT_CAPTURE_H

#include <functional>
#include <string>

namespace vantrel_test {

// What stdout received while body ran; stdout goes back where it was afterwards.
std::string CaptureStdout(const std::function<void()>& body);

// For fuzz targets, which print nothing of their own: stdout stays with the capture file for
// the rest of the run, and each call returns what arrived since the previous one (the first
// call starts the capture and returns ""). No file is made per call.
std::string TakeStdout();

// One of the library's message lines (base/messages.h) as it prints it for this path.
std::string Format(const char* format, const std::string& path);
// One whose format takes a name behind the path.
std::string Format(const char* format, const std::string& path, const std::string& name);

}  // namespace vantrel_test

#endif
