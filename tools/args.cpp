/*
 * Turns the program's arguments into a CommandLine and lays out the option help, both from one
 * constant table. ParseCommandLine takes the verb from the first argument, then sorts the rest
 * into paths and options, which Find looks up in the table. An option sets its field as soon as it
 * is read, but whether the verb takes it is judged after the loop, once the verb is final. The
 * count of paths is checked last. The first mistake found ends the parse with a message in error,
 * so the other fields may then be half filled.
 */
#include "args.h"

#include <stdlib.h>

#include <algorithm>

namespace vantrel_cli {

namespace {

// These phrases stand in the middle of messages: "-j needs a number of threads from 1 to 9999, not
// "0"".
const char kNeedsThreads[] = "a number of threads";
const char kNeedsIdentity[] = "the package whose identity SECOND would take, FIRST";

// A row that has a value must also have needs, because the parser appends it to a message without
// a null check. longName must be set as well, since Find compares it unchecked. A text may hold
// line breaks, which OptionLines indents.
const Option kOptions[] = {
    {"--as",
     nullptr,
     "FIRST",
     kNeedsIdentity,
     kForCheck,
     OptionField::kAs,
     {{kForCheck,
       "plan the rename of the one PACKAGE (SECOND, the content) under the identity\n"
       "of FIRST (the package the names come from)"}}},
    {"--jobs",
     "-j",
     "N",
     kNeedsThreads,
     kForBatch,
     OptionField::kJobs,
     {{kForBatch, "renames at once, 1 to 9999 (default: the processor count)"}}},
    {"--dry-run",
     nullptr,
     nullptr,
     nullptr,
     kForRename | kForBatch | kForFinish,
     OptionField::kDryRun,
     {{kForFinish, "say what would be finished; nothing is changed"},
      {kForRename | kForBatch, "check and plan only; nothing is written"}}},
    {"--backup",
     nullptr,
     nullptr,
     nullptr,
     kForRename | kForBatch,
     OptionField::kBackup,
     {{kForRename | kForBatch, "keep each file replaced or removed as NAME.bak"}}},
    {"--allow-other-version",
     nullptr,
     nullptr,
     nullptr,
     kForRename | kForBatch,
     OptionField::kAllowOtherVersion,
     {{kForRename | kForBatch, "rename between packages of different engine layouts"}}},
    {"--no-companions",
     nullptr,
     nullptr,
     nullptr,
     kForRename | kForBatch,
     OptionField::kNoCompanions,
     {{kForRename | kForBatch, "write the package file alone, leave OUTPUT's companions alone"}}},
    {"--no-check",
     nullptr,
     nullptr,
     nullptr,
     kForRename | kForBatch,
     OptionField::kNoCheck,
     {{kForRename | kForBatch, "do not check OUTPUT afterwards"}}},
    {"--summary",
     nullptr,
     nullptr,
     nullptr,
     kForRename | kForBatch,
     OptionField::kSummary,
     {{kForRename | kForBatch, "also list the names changed (old -> new) and the leftovers"}}},
    {"--verbose",
     "-v",
     nullptr,
     nullptr,
     kForRename | kForBatch | kForCheck,
     OptionField::kVerbose,
     {{kForCheck, "also the library's details (size, layout, versions, identity, search)"},
      {kForRename | kForBatch, "the same as --summary"}}},
    {"--quiet",
     "-q",
     nullptr,
     nullptr,
     kForRename | kForBatch,
     OptionField::kQuiet,
     {{kForRename | kForBatch, "print failures only"}}},
    {"--json",
     nullptr,
     nullptr,
     nullptr,
     kForAll,
     OptionField::kJson,
     {{kForCheck,
       "one JSON object per package, one line each (with --as: one line holding\n"
       "both reports and the plan)"},
      {kForFinish, "one JSON object per PATH on stdout"},
      {kForRename | kForBatch, "one JSON object per rename on stdout"}}},
    {"--batch",
     nullptr,
     nullptr,
     nullptr,
     kForRename | kForBatch,
     OptionField::kBatch,
     {}},  // not listed: the batch verb itself, which the usage shows
    {"--help", "-h", nullptr, nullptr, kForAll, OptionField::kHelp, {{kForAll, "print this text"}}},
    {"--version",
     nullptr,
     nullptr,
     nullptr,
     kForAll,
     OptionField::kVersion,
     {{kForAll, "print the program's version"}}},
};

// The edit distance: the fewest insertions, deletions and replacements that turn a into b. One row
// of the table is kept and overwritten for each character of a. Two letters swapped count as 2, so
// "--jbos" is 2 away from "--jobs".
size_t Distance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // diagonal holds the previous row's value one column to the left, which the loop has already
    // overwritten in row.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      // At this point row[j] is still the previous row's value and row[j - 1] already this row's,
      // so the order of the loop matters.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The message for an option no row names, with the nearest name of one that is.
std::string Unknown(const std::string& given, const std::string& name) {
  std::string best;
  // Starting at 3 with a strict comparison offers only names at most 2 edits away, and the earlier
  // row wins a tie: "-x" is 1 away from "-j", "-v", "-q" and "-h", and gets "-j".
  size_t bestDistance = 3;
  for (const Option& option : kOptions) {
    for (const char* known : {option.longName, option.shortName}) {
      if (known == nullptr) continue;
      const size_t d = Distance(name, known);
      if (d < bestDistance) {
        bestDistance = d;
        best = known;
      }
    }
  }
  // given is shown with its value while the search used the bare name: "--job=3" is reported whole
  // and suggests "--jobs".
  return "unknown option " + given + (best.empty() ? "" : " (did you mean " + best + "?)");
}

// At most four digits keep atoi far from overflow, and the digit test refuses signs and spaces.
// "0008" gives 8. "0" stores 0 and returns false; the other refusals leave *jobs as it was.
bool ParseJobs(const std::string& text, unsigned* jobs) {
  if (text.empty() || text.size() > 4 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  *jobs = static_cast<unsigned>(atoi(text.c_str()));
  return *jobs > 0;
}

// An option as given: its row, its name as written ("-j" or "--jobs") and its value, when one
// came with it ("--jobs=3", "-j3").
struct Given {
  // Points into kOptions, which lasts as long as the program, so a Given can be copied and kept;
  // nullptr when no row has the name.
  const Option* option = nullptr;
  std::string spelling;
  bool hasValue = false;
  // The parser also puts the following argument here ("-j 3"), and hasValue then stays false.
  std::string value;
};

// A long name must match whole, up to the first '=', so "--as=a=b" has the value "a=b". A short
// name matches whole or, if it takes a value, with the value attached: "-j3" is 3, and "-j=3" is
// "=3", which ParseJobs refuses. Short options can't be joined: "-vq" is unknown.
Given Find(const std::string& argument) {
  Given given;
  if (argument.compare(0, 2, "--") == 0) {
    const size_t equals = argument.find('=');
    // Without an '=' the position is npos, and substr takes the whole argument.
    given.spelling = argument.substr(0, equals);
    if (equals != std::string::npos) {
      given.hasValue = true;
      given.value = argument.substr(equals + 1);
    }
    for (const Option& option : kOptions) {
      if (given.spelling == option.longName) given.option = &option;
    }
    return given;
  }
  given.spelling = argument;
  for (const Option& option : kOptions) {
    if (option.shortName == nullptr) continue;
    const std::string name = option.shortName;
    if (argument == name) {
      given.option = &option;
    } else if (option.value != nullptr && argument.compare(0, name.size(), name) == 0) {
      given.option = &option;
      given.spelling = name;
      given.hasValue = true;
      given.value = argument.substr(name.size());
    }
  }
  return given;
}

// The help's column of names: "-j N, --jobs N".
std::string Names(const Option& option) {
  const std::string value = option.value == nullptr ? "" : std::string(" ") + option.value;
  std::string names;
  if (option.shortName != nullptr) names = option.shortName + value + ", ";
  return names + option.longName + value;
}

// Entries a row leaves out are zeroed, so their verbs match no bit and the loop can run over all
// three.
const char* HelpOf(const Option& option, unsigned verb) {
  for (const OptionHelp& help : option.help) {
    if ((help.verbs & verb) != 0) return help.text;
  }
  return nullptr;
}

}  // namespace

const Option* Options(size_t* count) {
  *count = sizeof kOptions / sizeof kOptions[0];
  return kOptions;
}

unsigned VerbBit(Verb verb) {
  switch (verb) {
    case Verb::kRename: return kForRename;
    case Verb::kCheck: return kForCheck;
    case Verb::kBatch: return kForBatch;
    case Verb::kFinish: return kForFinish;
    case Verb::kHelp:
    case Verb::kVersion: break;
  }
  return 0;
}

const char* VerbName(Verb verb) {
  switch (verb) {
    case Verb::kCheck: return "check";
    case Verb::kBatch: return "batch";
    case Verb::kFinish: return "finish";
    default: return "rename";
  }
}

// The first pass finds the widest column of names among the rows shown, and the second pads to it,
// so both must pick the same rows. For finish the widest is "-h, --help" with 10 characters.
std::string OptionLines(Verb verb) {
  const unsigned bit = VerbBit(verb);
  size_t width = 0;
  for (const Option& option : kOptions) {
    if ((option.verbs & bit) != 0 && HelpOf(option, bit) != nullptr) {
      width = std::max(width, Names(option).size());
    }
  }
  std::string lines;
  for (const Option& option : kOptions) {
    const char* text = (option.verbs & bit) != 0 ? HelpOf(option, bit) : nullptr;
    if (text == nullptr) continue;
    std::string names = Names(option);
    names.resize(width + 2, ' ');
    std::string line = "  " + names;
    for (const char* c = text; *c != '\0'; ++c) {
      line += *c;
      // Two leading spaces, the column and two more make width + 4, so a continued line starts
      // under its text: after 14 spaces for finish.
      if (*c == '\n') line += std::string(width + 4, ' ');
    }
    lines += line + "\n";
  }
  return lines;
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  size_t i = 0;
  // A verb counts only as the first argument. Anything else there leaves i at 0 and is read as an
  // option or path of rename, so a first path called "check" needs the word rename before it.
  if (!arguments.empty()) {
    const std::string& first = arguments[0];
    if (first == "check")
      line.verb = Verb::kCheck, i = 1;
    else if (first == "batch")
      line.verb = Verb::kBatch, i = 1;
    else if (first == "finish")
      line.verb = Verb::kFinish, i = 1;
    else if (first == "rename")
      line.verb = Verb::kRename, i = 1;
    else if (first == "help") {
      line.verb = Verb::kHelp;
      line.helpTopic = arguments.size() > 1 ? arguments[1] : "";
      if (!line.helpTopic.empty() && line.helpTopic != "check" && line.helpTopic != "batch" &&
          line.helpTopic != "rename" && line.helpTopic != "finish") {
        line.error = "no help on " + line.helpTopic + " (verbs: rename, check, batch, finish)";
      }
      return line;
    }
  }
  // Kept for --help, whose topic is the verb written first, whatever --batch makes of line.verb
  // later.
  const Verb named = line.verb;
  // The options given, as written, in order: whether the verb takes them is known at the end
  // (--batch may come after them).
  std::vector<Given> used;
  // The first spelling of each as it was given, for a message such as "-q and --verbose exclude
  // each other".
  std::string quiet, verbose;
  bool optionsEnd = false;
  for (; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // An empty argument and a lone "-" are paths too. The empty test must come before a[0] is
    // looked at.
    if (optionsEnd || a.empty() || a[0] != '-' || a == "-") {
      line.paths.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnd = true;
      continue;
    }
    Given given = Find(a);
    if (given.option == nullptr) {
      line.error = Unknown(a, given.spelling);
      return line;
    }
    const Option& option = *given.option;
    // hasValue is also true for an empty value, so "--json=" is refused like "--json=1".
    if (option.value == nullptr && given.hasValue) {
      line.error = given.spelling + " takes no value";
      return line;
    }
    if (option.value != nullptr && !given.hasValue) {
      if (i + 1 >= arguments.size()) {
        line.error = given.spelling + " needs " + option.needs;
        return line;
      }
      // The next argument is taken whatever it looks like: in "--jobs --json" the value is
      // "--json", which ParseJobs refuses. Stepping i keeps the loop from reading it again.
      given.value = arguments[++i];
    }
    switch (option.field) {
      case OptionField::kHelp:
        // Returns at once, so what follows isn't read and the options before it aren't checked
        // against the verb.
        line.helpTopic = i == 0 ? "" : VerbName(named);
        line.verb = Verb::kHelp;
        return line;
      case OptionField::kVersion: line.verb = Verb::kVersion; return line;
      case OptionField::kBatch:
        // This can't wait for the check after the loop: by then the verb would be batch, which
        // takes --batch, and "check --batch" would pass.
        if ((option.verbs & VerbBit(line.verb)) == 0) {
          line.error = given.spelling + " is not an option of " + VerbName(line.verb);
          return line;
        }
        line.verb = Verb::kBatch;
        break;
      case OptionField::kAs:
        if (given.value.empty()) {
          line.error = given.spelling + " needs " + option.needs;
          return line;
        }
        line.as = true;
        line.asIdentity = given.value;
        break;
      case OptionField::kJobs:
        if (!ParseJobs(given.value, &line.jobs)) {
          line.error = given.spelling + " needs " + option.needs + " from 1 to 9999, not \"" +
                       given.value + "\"";
          return line;
        }
        break;
      case OptionField::kDryRun: line.dryRun = true; break;
      case OptionField::kBackup: line.backup = true; break;
      case OptionField::kAllowOtherVersion: line.allowOtherVersion = true; break;
      case OptionField::kNoCompanions: line.companions = false; break;
      case OptionField::kNoCheck: line.check = false; break;
      case OptionField::kSummary: line.summary = true; break;
      case OptionField::kVerbose:
        line.verbose = true;
        if (verbose.empty()) verbose = given.spelling;
        break;
      case OptionField::kQuiet:
        line.quiet = true;
        if (quiet.empty()) quiet = given.spelling;
        break;
      case OptionField::kJson: line.json = true; break;
    }
    used.push_back(given);
  }
  // With the verb final, "--jobs 2 --batch LIST" passes, while "--jobs 2 A B C" is refused as no
  // option of rename.
  for (const Given& given : used) {
    if ((given.option->verbs & VerbBit(line.verb)) == 0) {
      line.error = given.spelling + " is not an option of " + VerbName(line.verb);
      return line;
    }
  }
  if (line.quiet && line.verbose) {
    line.error = quiet + " and " + verbose + " exclude each other";
    return line;
  }
  switch (line.verb) {
    case Verb::kRename:
      if (line.paths.size() != 3) {
        line.error = "rename takes three paths, FIRST SECOND OUTPUT; got " +
                     std::to_string(line.paths.size());
      }
      break;
    case Verb::kCheck:
      // The package after --as went to asIdentity and isn't counted here, so one path must remain.
      if (line.as && line.paths.size() != 1) {
        line.error = "check --as FIRST takes one more package, SECOND; got " +
                     std::to_string(line.paths.size());
      } else if (line.paths.empty()) {
        line.error = "check takes one or more packages; got none";
      }
      break;
    case Verb::kBatch:
      if (line.paths.size() != 1) {
        line.error =
            "batch takes one list file; got " + std::to_string(line.paths.size()) + " paths";
      } else {
        // The one path moves to list, so a batch command line that parsed well has empty paths.
        line.list = line.paths[0];
        line.paths.clear();
      }
      break;
    case Verb::kFinish:
      if (line.paths.empty()) line.error = "finish takes one or more paths; got none";
      break;
    case Verb::kHelp:
    case Verb::kVersion: break;
  }
  return line;
}

}  // namespace vantrel_cli
