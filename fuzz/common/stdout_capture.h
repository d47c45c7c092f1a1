// The library's messages, read back per fuzz input. The C runtime's stdout is sent for the rest
// of the run to a private temporary file (in memory on Linux), which each take empties again:
// no file is made per input, so a target stays fast.
#ifndef VANTREL_FUZZ_STDOUT_CAPTURE_H
#define VANTREL_FUZZ_STDOUT_CAPTURE_H

#include <string>

namespace vantrel_fuzz {

// What stdout received since the previous call (the first call starts the capture and returns
// ""), with "\r\n" line ends as "\n". Aborts when stdout cannot be redirected or read.
std::string TakeStdout();

}  // namespace vantrel_fuzz

#endif
