// The program's own text on its standard streams, and its command line, as UTF-8 inside the
// program. On Windows a console gets UTF-16 through WriteConsoleW (readable whatever its code
// page); a file or a pipe gets UTF-8. The library's lines come in the ANSI code page and are
// turned into the same form before they are shown.
#ifndef VANTREL_TOOLS_CONSOLE_H
#define VANTREL_TOOLS_CONSOLE_H

#include <string>
#include <vector>

namespace vantrel_cli {

// Call once, first: keeps a handle of the process's standard output for the program's own
// lines, so that they are not caught while the library's stdout is being captured.
void InitConsole();

// The command line without the program's name: on Windows read as UTF-16 and given as UTF-8.
std::vector<std::string> Arguments(int argc, char** argv);

// False when the text could not be written whole (a closed pipe, a full disk); OutFailed then
// stays true.
bool Out(const std::string& text);
bool OutFailed();
void Err(const std::string& text);
// One line "vantrel-rename: <text>" on stderr.
void ErrLine(const std::string& text);

// True when stderr is a terminal (a progress line is shown only then).
bool ErrIsTerminal();
// Replaces the current progress line on stderr; an empty text clears it.
void Progress(const std::string& text);

// The library's text (ANSI code page on Windows, bytes as they are elsewhere) as UTF-8.
std::string FromLibraryText(const std::string& text);

}  // namespace vantrel_cli

#endif
