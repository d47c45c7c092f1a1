// Paths as the system's wide or narrow file functions take them: UTF-16 on Windows (made
// absolute and, when long, in the "\\?\" form, so that no length stops a file function), the
// UTF-8 bytes as given elsewhere. Callers above io/ hold UTF-8 and convert at this line.
#ifndef VANTREL_IO_NATIVE_PATH_H
#define VANTREL_IO_NATIVE_PATH_H

#include <string>

#include "base/path_parts.h"

namespace vantrel {

#if defined(_WIN32)
using NativeChar = wchar_t;
#else
using NativeChar = char;
#endif
using NativePath = std::basic_string<NativeChar>;

// A UTF-8 path as a native path; false when the text is not UTF-8 (Windows) or empty.
bool NativeFromUtf8(const std::string& utf8, NativePath* path);
// The path in the system's words (without a "\\?\" form).
std::string Utf8FromNative(const NativePath& path);
// Windows: a wide path made absolute and, when it or a temporary's name beside it
// (kTempSuffixRoom more characters) would reach MAX_PATH, in the "\\?\" form ("\\?\UNC\" for a
// network path); one already in that form, or a device path ("\\.\"), as it is. Elsewhere
// the path as it is.
NativePath LongForm(const NativePath& path);

// A native path's parts (FolderOf, NameOf, StemOf, ExtensionOf) are base/path_parts.h's.
// The path with the name's last extension replaced by extension (with its dot, ASCII).
NativePath WithExtension(const NativePath& path, const char* extension);
// Appends ASCII text to a path.
NativePath Append(const NativePath& path, const char* ascii);

// How a key takes the path's last name when that is a link: followed to its target (the file a
// reader of the path opens), or kept (the entry that a file moved to the path replaces: the link
// itself).
enum class LastLink { kFollowed, kKept };

// The path absolute and free of "." and ".." parts, with every link followed that the system
// follows to reach it (the last name's as `last` says), in the form the file system compares:
// on Windows case-folded as NTFS folds names. Two paths name the same file when their keys are
// equal, also before the folders a writer makes for it are there: from the first name that is
// not there yet (a folder not made, or the target of a link to one) the rest is appended as it
// stands, ".." taking off the name before it, as it will once those folders are made (POSIX;
// Windows takes ".." off the name before it in any case). Empty when a folder cannot be
// searched, a link cannot be read or links loop.
NativePath FileKey(const NativePath& path, LastLink last = LastLink::kFollowed);

// Two names compared as the file system compares them (case-insensitively on Windows).
bool SameFileName(const NativePath& a, const NativePath& b);

}  // namespace vantrel

#endif
