// Paths as the system's wide or narrow file functions take them: UTF-16 on Windows (made
// absolute and, when long, in the "\\?\" form, so that no length stops a file function), the
// UTF-8 bytes as given elsewhere. Callers above io/ hold UTF-8 and convert at this line.
#ifndef VANTREL_IO_NATIVE_PATH_H
#define VANTREL_IO_NATIVE_PATH_H

#include <string>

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

// Everything up to and including the last separator ('/', and '\' on Windows); empty if none.
NativePath FolderOf(const NativePath& path);
// What follows the last separator.
NativePath NameOf(const NativePath& path);
// The name without its last extension ("Hero" for .../Hero.uasset; ".x" keeps its dot).
NativePath StemOf(const NativePath& path);
// The extension of the name with its dot (".uasset"), empty if none.
NativePath ExtensionOf(const NativePath& path);
// The path with the name's last extension replaced by extension (with its dot, ASCII).
NativePath WithExtension(const NativePath& path, const char* extension);
// Appends ASCII text to a path.
NativePath Append(const NativePath& path, const char* ascii);

// The path absolute and free of "." and ".." parts, with every link in its existing folders
// resolved (the file itself too when it exists), in the form the file system compares: on
// Windows case-folded as NTFS folds names. Two paths name the same file when their keys are
// equal. Empty when the folder part cannot be resolved.
NativePath FileKey(const NativePath& path);

// Two names compared as the file system compares them (case-insensitively on Windows).
bool SameFileName(const NativePath& a, const NativePath& b);

}  // namespace vantrel

#endif
