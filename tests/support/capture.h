// Captures what the C runtime's stdout receives while a piece of code runs, including the
// library's messages (the library and the tests share one C runtime).
#ifndef VANTREL_TESTS_CAPTURE_H
#define VANTREL_TESTS_CAPTURE_H

#include <functional>
#include <string>

namespace vantrel_test {

// Line ends come back as "\n" on every platform.
std::string CaptureStdout(const std::function<void()>& body);

// One of the library's message lines (lib/messages.h) as it prints it for this path.
std::string Format(const char* format, const std::string& path);

}  // namespace vantrel_test

#endif
