// The flushes switched off, for the fuzz target of the set layer. A rename flushes every new
// file, its intent record and the folders it moves them in, so that a power cut leaves the old
// set or the new one; that durability is what the tests of lib/io check, and a fuzz target that
// renames sets by the ten thousand only waits for it: it checks what a caller sees of a set,
// never what a disk keeps after a power cut.
//
// With the hook switched off, TempFile::Flush (fsync, FlushFileBuffers) and FlushFolder (fsync
// of a folder) do nothing and say they succeeded, and a move on Windows goes without
// MOVEFILE_WRITE_THROUGH. Only the fuzz targets' own copy of the library's sources is compiled
// with VANTREL_FLUSH_HOOK defined (fuzz/CMakeLists.txt, vantrel_fuzz_core), and only the set
// target switches it; everywhere else Flushes() is true, and the library as built and shipped
// has none of it.
#ifndef VANTREL_IO_FLUSH_HOOK_H
#define VANTREL_IO_FLUSH_HOOK_H

namespace vantrel {
namespace flush_hook {

#if defined(VANTREL_FLUSH_HOOK)

// On (the start) or off, for the whole process.
void SetFlushes(bool on);
bool Flushes();

#else

inline bool Flushes() { return true; }

#endif

}  // namespace flush_hook
}  // namespace vantrel

#endif
