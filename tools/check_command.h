// The check verb: a report per package, as text or as JSON lines; with --as, the reports of
// both packages and the plan of renaming the content package under the identity package's
// identity.
#ifndef VANTREL_TOOLS_CHECK_COMMAND_H
#define VANTREL_TOOLS_CHECK_COMMAND_H

#include <string>
#include <vector>

namespace vantrel_cli {

// The name the library's search would look for in the package at path, in its code page.
std::string LibrarySearchName(const std::string& path);

// Returns the exit status: 0 all consistent, 1 one is not, 2 one cannot be read. verbose (-v)
// adds the library's details to the text.
int RunCheck(const std::vector<std::string>& packages, bool json, bool verbose = false);

// check --as FIRST SECOND. The exit status is that of checking both packages, whatever the
// plan says.
int RunCheckAs(const std::string& identity, const std::string& content, bool json,
               bool verbose = false);

}  // namespace vantrel_cli

#endif
