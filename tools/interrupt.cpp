#include "interrupt.h"

#include <signal.h>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace vantrel_cli {

namespace {

std::atomic<bool> stop{false};

#if defined(_WIN32)
BOOL WINAPI OnConsoleEvent(DWORD event) {
  stop = true;
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    // The system ends the process when this returns: give the rename in hand a moment to
    // drop its temporaries first.
    Sleep(2000);
  }
  return TRUE;
}
#else
void OnSignal(int) {
  stop = true;
  // A second Ctrl-C ends the program at once.
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
}
#endif

}  // namespace

void InstallInterruptHandlers() {
#if defined(_WIN32)
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
#endif
}

std::atomic<bool>& StopRequested() { return stop; }

}  // namespace vantrel_cli
