// An open file as the system holds it, in one type on every system: a HANDLE on Windows, a file
// descriptor elsewhere, each kept in an intptr_t, so that io's classes hold one without knowing
// which. kNoFile is neither (INVALID_HANDLE_VALUE and -1 are both -1). The operations on one are
// the system's part (file_ops_posix.cpp, file_ops_windows.cpp).
#ifndef VANTREL_IO_FILE_HANDLE_H
#define VANTREL_IO_FILE_HANDLE_H

#include <stdint.h>

#include "io/failure.h"
#include "io/native_path.h"

namespace vantrel {

using FileHandle = intptr_t;
constexpr FileHandle kNoFile = -1;
inline FileHandle NoFile() { return kNoFile; }

// Creates a new file at path for reading and writing (never following a link that took the
// name; Windows: sharing every access, deletion included). kNoFile when it cannot be, with
// *taken when something already has the name; failure says why otherwise.
FileHandle CreateNewFile(const NativePath& path, bool* taken, FailureOut failure);

// Opens the file at path for reading and writing, creating it when it is not there (never
// following a link; Windows: sharing every access, deletion included), and only a file on disk.
// kNoFile when it cannot be: *retry when another holder's removal is in the way (Windows).
FileHandle OpenOrCreateFile(const NativePath& path, bool* retry, FailureOut failure);

// Writes count bytes at the file's position, all of them; false with failure at path.
bool WriteAllTo(FileHandle file, const char* bytes, unsigned int count, const NativePath& path,
                FailureOut failure);

// Grows the file by count zero bytes as a hole: all but the last skipped (a hole where the file
// system makes one).
bool WriteHoleTo(FileHandle file, unsigned int count, const NativePath& path, FailureOut failure);

// Appends size bytes of from to to through the kernel's copy, where the system has one between
// these files. False with *fallBack when it has none and nothing was copied (the caller copies
// through its own buffer then); false with failure at path otherwise.
bool KernelCopy(FileHandle from, FileHandle to, uint64_t size, bool* fallBack,
                const NativePath& path, FailureOut failure);

// Flushes the file's bytes to disk.
bool FlushFile(FileHandle file, const NativePath& path, FailureOut failure);

void CloseFile(FileHandle file);

}  // namespace vantrel

#endif
