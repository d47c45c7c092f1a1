// Package strings for display: FStrings with a positive length are Latin-1 (ANSI) bytes.
#ifndef VANTREL_TOOLS_TEXT_BYTES_H
#define VANTREL_TOOLS_TEXT_BYTES_H

#include <string>

namespace vantrel_cli {

// text unchanged when it is valid UTF-8; otherwise each byte taken as Latin-1.
std::string ValidUtf8(const std::string& text);

// Latin-1 bytes as UTF-8.
std::string Latin1ToUtf8(const std::string& text);

}  // namespace vantrel_cli

#endif
