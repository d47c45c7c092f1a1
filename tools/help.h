// The program's help texts: one for the program, one per verb.
#ifndef VANTREL_TOOLS_HELP_H
#define VANTREL_TOOLS_HELP_H

#include <string>

namespace vantrel_cli {

// topic: "" (the program), "rename", "check" or "batch".
std::string HelpText(const std::string& topic);

}  // namespace vantrel_cli

#endif
