// The library prints its lines with printf on the C runtime's stdout, which the whole process
// shares. The program takes them per call, on the calling thread, so that each rename's lines
// are shown with that rename (in list order in a batch) while renames run on several threads:
// the library's printf (and puts, which compilers make of a printf without arguments) is routed
// to the program's own function, which appends to the calling thread's buffer while a catch is
// open there. On Linux the program defines printf and puts itself and exports them, so the
// library's calls bind to them when it is loaded; on Windows the library's import slots for
// msvcrt's printf, puts and the stream writes that MinGW's printf uses (fputc, fputs, fwrite,
// fprintf, vfprintf) are pointed at the program's after loading; writes to other streams go on
// to msvcrt.
#ifndef VANTREL_TOOLS_LIBRARY_LINES_H
#define VANTREL_TOOLS_LIBRARY_LINES_H

#include <functional>
#include <string>

namespace vantrel_cli {

// Runs body and returns what the library (and the internal search linked into the program)
// printed on this thread meanwhile, line ends as "\n".
std::string CatchLibraryLines(const std::function<void()>& body);

// The same for the library's internal functions linked into the program (the check's name
// search): on Windows they print through the program's own C runtime calls, which are not
// routed, so they are caught as CatchStdout does.
std::string CatchInternalLines(const std::function<void()>& body);

// For loading the library, before its calls are routed: runs body with the C runtime's stdout
// turned into a pipe and returns what arrived there. One thread at a time.
std::string CatchStdout(const std::function<void()>& body);

// Windows: routes the loaded module's stdout writes to the program (see above). Linux:
// nothing to do.
void RouteLibraryLines(void* module);

}  // namespace vantrel_cli

#endif
