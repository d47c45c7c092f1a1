// The companion copy: the system's own file copy (CopyFileExW on Windows, copy_file_range on
// Linux, with reads and writes where the kernel cannot copy), flushed to disk like the
// library's output.
#ifndef VANTREL_TOOLS_FILE_COPY_H
#define VANTREL_TOOLS_FILE_COPY_H

#include <string>

namespace vantrel_cli {

// Copies from to a new file to (which must not exist) with the system's own file copy, and
// flushes it to disk. On failure nothing is left at to.
bool CopyToNew(const std::string& from, const std::string& to, std::string* reason);

}  // namespace vantrel_cli

#endif
