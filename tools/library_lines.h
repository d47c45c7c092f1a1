// The library prints its lines on the C runtime's stdout, which the whole process shares. The
// program catches them per call, so that each rename's lines can be shown with that rename
// (in list order in a batch): one call at a time has stdout turned into a pipe.
#ifndef VANTREL_TOOLS_LIBRARY_LINES_H
#define VANTREL_TOOLS_LIBRARY_LINES_H

#include <functional>
#include <string>

namespace vantrel_cli {

// Runs body with the C runtime's stdout going to a pipe and returns what arrived there (line
// ends as "\n"). Calls from several threads take turns.
std::string CatchLibraryLines(const std::function<void()>& body);

}  // namespace vantrel_cli

#endif
