#include "help.h"

#include "args.h"

namespace vantrel_cli {

namespace {

const char kProgram[] =
    "Usage: vantrel-rename [rename] [OPTIONS] FIRST SECOND OUTPUT\n"
    "       vantrel-rename check [--json] PACKAGE...\n"
    "       vantrel-rename check [--json] --as FIRST SECOND\n"
    "       vantrel-rename --batch LIST [-j N] [OPTIONS]\n"
    "       vantrel-rename finish [--dry-run] [--json] PATH...\n"
    "       vantrel-rename help [rename|check|batch|finish]\n"
    "       vantrel-rename --version\n"
    "\n"
    "Swaps Unreal Engine packages (.uasset, .umap): writes to OUTPUT the content of the package\n"
    "SECOND under the identity of the package FIRST, so that it can stand in for it, with\n"
    "SECOND's companions (.uexp, .ubulk, .uptnl) beside it.\n"
    "\n"
    "  FIRST    the identity: the package whose own path and names OUTPUT takes\n"
    "  SECOND   the content: the package whose content OUTPUT holds\n"
    "\n"
    "Verbs:\n"
    "  rename   (the default) rename one package set, checked before and after\n"
    "  check    say whether packages are sound and what their identity is; with --as, what a\n"
    "           rename of SECOND under FIRST's identity would change\n"
    "  batch    rename the lines of a list file, on several threads (also: --batch LIST)\n"
    "  finish   complete the sets a cut-short rename left unfinished\n"
    "\n"
    "Each verb has its own help: vantrel-rename VERB --help.\n"
    "Exit status: 0 success, 1 a rename was refused or failed (check: a package is not\n"
    "consistent), 2 the command line or the list is wrong (check: a file cannot be read).\n";

const char kRename[] =
    "Usage: vantrel-rename [rename] [OPTIONS] FIRST SECOND OUTPUT\n"
    "\n"
    "  FIRST    the identity: the package whose own path and names OUTPUT takes\n"
    "  SECOND   the content: the package whose content OUTPUT holds, with its companions\n"
    "  OUTPUT   the package file written, or the folder it is written into\n"
    "\n"
    "Writes to OUTPUT a copy of the package SECOND that carries the identity of the package\n"
    "FIRST (its own path and own names, read from its header): SECOND's content under FIRST's\n"
    "name. SECOND's companions (.uexp, .ubulk, .uptnl) are copied beside OUTPUT under its name;\n"
    "companions of the old OUTPUT that SECOND lacks are removed. OUTPUT must end in .uasset or\n"
    ".umap, or be a folder (the file is then named after FIRST's object); missing folders are\n"
    "created.\n"
    "\n"
    "Nothing is written unless both packages read as sound, SECOND's .uexp is there and whole\n"
    "where its header needs one, both are of one engine layout, and the rename can be done\n"
    "soundly. The new files are written as temporaries and checked; then the whole set replaces\n"
    "the old one together: after a failure, a kill or Ctrl-C, OUTPUT's set is the old one or the\n"
    "new one, never a mix.\n"
    "\n";

const char kRenameEnd[] =
    "\n"
    "Exit status: 0 when the set was written and OUTPUT checks as sound (--dry-run: when it\n"
    "would be written), 1 otherwise, 2 when the command line is wrong.\n";

const char kCheck[] =
    "Usage: vantrel-rename check [--json] [-v] PACKAGE...\n"
    "       vantrel-rename check [--json] [-v] --as FIRST SECOND\n"
    "\n"
    "For each package: what it is (its own path, an asset or a map, its object name), its\n"
    "engine (the releases whose layout fits, cooked or editor), its files (split: .uasset +\n"
    ".uexp, or a single file, and the companions beside it), whether a rename can take its\n"
    "identity (as FIRST) and its content (as SECOND) and why not, and the verdict: consistent,\n"
    "or the first problem found (what, at which byte of which file), the export data against\n"
    "the .uexp included. The verdict says only whether the file is a sound package. With -v,\n"
    "also the details: its size, layout (LegacyFileVersion, the object versions), the\n"
    "companions' sizes, its identity as a rename reads it (own path, object name, own names),\n"
    "how many strings hold the file name up to its first '.' (the seven-export library's\n"
    "rename stops unless two do), and whether a rename moves the offsets read from the header\n"
    "or the words at the fixed positions.\n"
    "\n"
    "With --as, both packages are checked, then the rename of SECOND under FIRST's identity is\n"
    "planned without writing anything: each changed string, old -> new, the strings that would\n"
    "still hold SECOND's name, and the output's size; or why the rename would be refused.\n"
    "\n";

const char kCheckEnd[] =
    "\n"
    "Exit status: 0 every package is consistent, 1 one is not, 2 one cannot be read (or the\n"
    "command line is wrong). With --as too: a refused plan does not change it.\n";

const char kBatch[] =
    "Usage: vantrel-rename --batch LIST [-j N] [OPTIONS]\n"
    "       vantrel-rename batch LIST [...]\n"
    "\n"
    "Renames every line of the text file LIST: FIRST<TAB>SECOND<TAB>OUTPUT (UTF-8 with or\n"
    "without BOM, UTF-16 with BOM, or the ANSI code page on Windows; quotes around a path and\n"
    "trailing blanks are dropped; a line starting with '#' is a comment). Each line is renamed\n"
    "as by `vantrel-rename rename`, all or nothing; the batch as a whole is not (--backup is the\n"
    "undo). A batch means the same whatever -j: every input is read as it was when the batch\n"
    "began (so A B A / B A B swaps two packages in place), except an input that an earlier line\n"
    "writes and that did not exist before: that line waits for it. Lines that write the same\n"
    "file, or files of one set (X.uasset and X.umap share X.uexp), are all refused. Reports come\n"
    "in list order; a count ends the run: \"118 written, 2 failed\". Ctrl-C stops the batch:\n"
    "no new line starts, and each output is left as it was or wholly renamed.\n"
    "\n";

const char kBatchEnd[] =
    "\n"
    "Exit status: 0 when every line was renamed and checks as sound, 1 when one was not, 2 when\n"
    "the list cannot be read or the command line is wrong.\n";

const char kFinish[] =
    "Usage: vantrel-rename finish [--dry-run] [--json] PATH...\n"
    "\n"
    "Completes what a rename cut short (killed, a power cut, a folder made read-only meanwhile)\n"
    "left unfinished: for a PATH that is a file of a set (OUTPUT.uasset, or OUTPUT without its\n"
    "extension), its set; for a folder, every set in it with an unfinished rename. The steps\n"
    "left are done under the set's lock, as the next rename into the set would do them, so the\n"
    "set is then the new one; nothing else is written. A set whose record (NAME.vset) is damaged\n"
    "after some steps were done is left as it is: restore it from its .bak files. check reports\n"
    "such sets; it never finishes them.\n"
    "\n";

const char kFinishEnd[] =
    "\n"
    "Exit status: 0 when every set is finished or had nothing to finish, 1 when one cannot be\n"
    "finished, 2 when the command line is wrong.\n";

}  // namespace

std::string HelpText(const std::string& topic) {
  // Each verb's text, its options from the program's table between the two parts.
  if (topic == "rename") return kRename + OptionLines(Verb::kRename) + kRenameEnd;
  if (topic == "check") return kCheck + OptionLines(Verb::kCheck) + kCheckEnd;
  if (topic == "batch") return kBatch + OptionLines(Verb::kBatch) + kBatchEnd;
  if (topic == "finish") return kFinish + OptionLines(Verb::kFinish) + kFinishEnd;
  return kProgram;
}

}  // namespace vantrel_cli
