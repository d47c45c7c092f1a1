#include "help.h"

namespace vantrel_cli {

namespace {

const char kProgram[] =
    "Usage: vantrel-rename [rename] [OPTIONS] FIRST SECOND OUTPUT\n"
    "       vantrel-rename check [--json] PACKAGE...\n"
    "       vantrel-rename check [--json] --as FIRST SECOND\n"
    "       vantrel-rename --batch LIST [-j N] [OPTIONS]\n"
    "       vantrel-rename help [rename|check|batch]\n"
    "\n"
    "Swaps Unreal Engine packages (.uasset) through VantrelLib: writes to OUTPUT the content of\n"
    "the package SECOND under the names of the package FIRST, so that it can stand in for it.\n"
    "\n"
    "Verbs:\n"
    "  rename   (the default) rename one package, copy its companions (.uexp, .ubulk, .uptnl)\n"
    "           beside OUTPUT and check the result\n"
    "  check    say whether packages are sound and what their identity is; with --as, what a\n"
    "           rename of SECOND under FIRST's identity would change\n"
    "  batch    rename the lines of a list file, on several threads (also: --batch LIST)\n"
    "\n"
    "Each verb has its own help: vantrel-rename VERB --help.\n"
    "Exit status: 0 success, 1 failure (check: 1 a package is not consistent, 2 one cannot\n"
    "be read or the command line is wrong).\n";

const char kRename[] =
    "Usage: vantrel-rename [rename] [--no-companions] [--no-check] [--summary] FIRST SECOND "
    "OUTPUT\n"
    "\n"
    "Writes to OUTPUT a copy of the package SECOND that carries the identity of the package\n"
    "FIRST: SECOND's content under FIRST's name. Each package must name itself after its file\n"
    "(Hero.uasset holds /Game/.../Hero): the name searched is the file name up to its first '.'.\n"
    "A path whose folders hold a '.' is handed to the library in another form (relative to the\n"
    "current folder, absolute, or its short 8.3 form on Windows), or refused with the reason.\n"
    "\n"
    "SECOND's companions (.uexp, .ubulk, .uptnl, whichever exist) are copied beside OUTPUT under\n"
    "OUTPUT's base name. Every output file is written as a temporary beside its target first;\n"
    "the targets are replaced only once all are written, so a failure leaves them as they were.\n"
    "Then OUTPUT is checked as by `vantrel-rename check`; `vantrel-rename check --as FIRST\n"
    "SECOND` shows beforehand which strings the rename changes, or why it would refuse.\n"
    "\n"
    "  --no-companions  write the .uasset alone\n"
    "  --no-check       do not check OUTPUT afterwards\n"
    "  --summary        print the sizes and where OUTPUT differs from SECOND\n"
    "  --help           print this text\n"
    "\n"
    "Exit status: 0 when OUTPUT (and its companions) were written, 1 otherwise or when the\n"
    "command line is wrong. The check's verdict is printed; `check` gives it as an exit status.\n";

const char kCheck[] =
    "Usage: vantrel-rename check [--json] PACKAGE...\n"
    "       vantrel-rename check [--json] --as FIRST SECOND\n"
    "\n"
    "For each package: its layout (LegacyFileVersion, the engine versions whose layout fits,\n"
    "cooked or editor, single file or split, the companions beside it with their sizes), and\n"
    "the verdict: consistent, or the first problem found (what, at which byte of which file),\n"
    "the export data against the .uexp included. The verdict says only whether the file is a\n"
    "sound package. Beside it: the package's identity as a rename reads it (its own path, its\n"
    "object name, its own names), or why it has none a rename can take; how many strings hold\n"
    "the file name up to its first '.' (the library's rename stops unless two do); and whether\n"
    "a rename moves the offsets read from the header or the words at the fixed positions.\n"
    "\n"
    "With --as, both packages are checked, then the rename of SECOND under FIRST's identity is\n"
    "planned without writing anything: each changed string, old -> new, the strings that would\n"
    "still hold SECOND's name, and the output's size; or why the rename would be refused.\n"
    "\n"
    "  --as FIRST  plan the rename of the one PACKAGE (SECOND) under FIRST's identity\n"
    "  --json      one JSON object per package, one line each (with --as: one line holding\n"
    "              both reports and the plan)\n"
    "  --help      print this text\n"
    "\n"
    "Exit status: 0 every package is consistent, 1 one is not, 2 one cannot be read (or the\n"
    "command line is wrong). With --as too: a refused plan does not change it.\n";

const char kBatch[] =
    "Usage: vantrel-rename --batch LIST [-j N] [--no-companions] [--no-check]\n"
    "       vantrel-rename batch LIST [...]\n"
    "\n"
    "Renames every line of the text file LIST: FIRST<TAB>SECOND<TAB>OUTPUT, paths in UTF-8,\n"
    "relative ones from the current folder. Lines starting with '#' and blank lines are skipped;\n"
    "a malformed line, or one whose OUTPUT an earlier line writes, is reported with its number "
    "and\n"
    "skipped. Each rename is done as by `vantrel-rename rename` (companions, check); the\n"
    "library's lines and the check's verdict are printed per line, in list order. On a terminal,\n"
    "stderr shows a progress line. A summary ends the run: \"118 written, 2 failed\".\n"
    "\n"
    "  -j N, --jobs N   renames at once (default: the processor count)\n"
    "  --no-companions  write the .uasset files alone\n"
    "  --no-check       do not check the outputs\n"
    "  --help           print this text\n"
    "\n"
    "Exit status: 0 when every line was renamed, 1 when one failed or was skipped, 2 when the\n"
    "list cannot be read or the command line is wrong.\n";

}  // namespace

std::string HelpText(const std::string& topic) {
  if (topic == "rename") return kRename;
  if (topic == "check") return kCheck;
  if (topic == "batch") return kBatch;
  return kProgram;
}

}  // namespace vantrel_cli
