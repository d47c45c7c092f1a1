// Ctrl-C, SIGTERM and the console's close events: the program stops taking new renames, lets
// the one in hand finish or drop its temporaries, and leaves every target not yet replaced as
// it was. SIGPIPE is ignored, so that a closed stdout is a failed write the program sees.
#ifndef VANTREL_TOOLS_INTERRUPT_H
#define VANTREL_TOOLS_INTERRUPT_H

#include <atomic>

namespace vantrel_cli {

// Installs the handlers (once, first thing in main).
void InstallInterruptHandlers();

// Set by the handlers (and by the program when its report cannot be written).
std::atomic<bool>& StopRequested();

}  // namespace vantrel_cli

#endif
