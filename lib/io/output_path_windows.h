// Windows: the one form in which an output path and its temporary's path are handed to the
// wide-character file functions, so that a temporary that could be created can also be moved
// and removed, whatever its length.
#ifndef VANTREL_PACKAGE_OUTPUT_PATH_WINDOWS_H
#define VANTREL_PACKAGE_OUTPUT_PATH_WINDOWS_H

#if defined(_WIN32)

#include <stddef.h>
#include <wchar.h>

namespace vantrel {

// path (in the ANSI code page, as the caller's strings are) as a new[] wide string with room
// for `extra` more characters behind it, *length its characters. A path that already has the
// "\\?\" form is kept as it is; any other is made absolute as the ANSI functions would make it,
// and when it, extended by `extra` characters, would reach MAX_PATH, it takes the "\\?\" form
// ("\\?\UNC\" for a network path). nullptr when the path cannot be converted or no memory is
// left.
wchar_t* WideOutputPath(const char* path, size_t extra, size_t* length);

}  // namespace vantrel

#endif

#endif
