// The steps of a set's replacement (io/replace_set.h), for the tests that kill a writer at each
// of them. ReplaceSet and FinishUnfinishedSet call Reached after every step they take: the new
// temporaries written, the set's lock taken, backups made, the intent record written, each move
// or removal done, the record removed; the finishing of a record after each of its steps and
// after its removal. A test that says KillAtStep(k) has the process end at the k-th such call
// the way a kill from outside ends it: no destructor runs, nothing is flushed or removed, and
// what the process held open is closed by the system.
//
// Only a test program that compiles lib/io/replace_set.cpp and lib/io/step_hook.cpp itself
// with VANTREL_STEP_HOOK defined has it (tests/CMakeLists.txt, replace_set_child); everywhere
// else Reached does nothing, and the library as built and shipped has none of it.
#ifndef VANTREL_IO_STEP_HOOK_H
#define VANTREL_IO_STEP_HOOK_H

namespace vantrel {
namespace step_hook {

#if defined(VANTREL_STEP_HOOK)

// The exit status of a process ended by the hook.
constexpr int kKilledStatus = 86;

// Ends the process at the at-th step reached from now on (1 the next); 0 turns it off.
void KillAtStep(unsigned at);
// The steps reached since the last KillAtStep.
unsigned StepsReached();
// One step taken; what names it.
void Reached(const char* what);

#else

inline void Reached(const char*) {}

#endif

}  // namespace step_hook
}  // namespace vantrel

#endif
