#include "args.h"

#include <stdlib.h>

#include <algorithm>

namespace vantrel_cli {

namespace {

struct Option {
  const char* name;
  bool rename, check, batch, finish;  // the verbs that take it
};

const Option kOptions[] = {
    {"--help", true, true, true, true},
    {"--summary", true, false, true, false},
    {"--no-companions", true, false, true, false},
    {"--no-check", true, false, true, false},
    {"--json", true, true, true, true},
    {"--dry-run", true, false, true, true},
    {"--backup", true, false, true, false},
    {"--allow-other-version", true, false, true, false},
    {"-q", true, false, true, false},
    {"--quiet", true, false, true, false},
    {"-v", true, true, true, false},
    {"--verbose", true, true, true, false},
    {"--version", true, true, true, true},
    {"--batch", true, false, true, false},
    {"-j", false, false, true, false},
    {"--jobs", false, false, true, false},
    {"--as", false, true, false, false},
};

const char* VerbName(Verb verb) {
  switch (verb) {
    case Verb::kCheck: return "check";
    case Verb::kBatch: return "batch";
    case Verb::kFinish: return "finish";
    default: return "rename";
  }
}

size_t Distance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string Unknown(const std::string& option) {
  std::string best;
  size_t bestDistance = 3;
  for (const Option& known : kOptions) {
    const size_t d = Distance(option, known.name);
    if (d < bestDistance) {
      bestDistance = d;
      best = known.name;
    }
  }
  return "unknown option " + option + (best.empty() ? "" : " (did you mean " + best + "?)");
}

bool Takes(const Option& option, Verb verb) {
  switch (verb) {
    case Verb::kCheck: return option.check;
    case Verb::kBatch: return option.batch;
    case Verb::kFinish: return option.finish;
    default: return option.rename;
  }
}

bool ParseJobs(const std::string& text, unsigned* jobs) {
  if (text.empty() || text.size() > 4 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  *jobs = static_cast<unsigned>(atoi(text.c_str()));
  return *jobs > 0;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  size_t i = 0;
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
  const Verb given = line.verb;
  bool optionsEnd = false;
  for (; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (optionsEnd || a.empty() || a[0] != '-' || a == "-") {
      line.paths.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnd = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      line.helpTopic = i == 0 ? "" : VerbName(given);
      line.verb = Verb::kHelp;
      return line;
    }
    if (a == "--version") {
      line.verb = Verb::kVersion;
      return line;
    }
    if (a == "--batch") {
      if (line.verb == Verb::kCheck || line.verb == Verb::kFinish) {
        line.error = std::string("--batch is not an option of ") + VerbName(line.verb);
        return line;
      }
      line.verb = Verb::kBatch;
      continue;
    }
    std::string name = a, value;
    const size_t equals = a.find('=');
    if (a.compare(0, 2, "--") == 0 && equals != std::string::npos) {
      name = a.substr(0, equals);
      value = a.substr(equals + 1);
    } else if (a.compare(0, 2, "-j") == 0 && a.size() > 2) {
      name = "-j";
      value = a.substr(2);
    }
    const Option* known = nullptr;
    for (const Option& option : kOptions) {
      if (name == option.name) known = &option;
    }
    if (known == nullptr) {
      line.error = Unknown(a);
      return line;
    }
    if (name == "--as") {
      if (equals == std::string::npos) {
        if (i + 1 >= arguments.size()) {
          line.error = "--as needs the package whose identity SECOND would take, FIRST";
          return line;
        }
        value = arguments[++i];
      }
      if (value.empty()) {
        line.error = "--as needs the package whose identity SECOND would take, FIRST";
        return line;
      }
      line.as = true;
      line.asFirst = value;
    } else if (name == "-j" || name == "--jobs") {
      if (value.empty() && equals == std::string::npos && a.size() == name.size()) {
        if (i + 1 >= arguments.size()) {
          line.error = name + " needs a number of threads";
          return line;
        }
        value = arguments[++i];
      }
      if (!ParseJobs(value, &line.jobs)) {
        line.error = name + " needs a number of threads from 1 to 9999, not \"" + value + "\"";
        return line;
      }
    } else if (!value.empty()) {
      line.error = name + " takes no value";
      return line;
    } else if (name == "--summary") {
      line.summary = true;
    } else if (name == "--no-companions") {
      line.companions = false;
    } else if (name == "--no-check") {
      line.check = false;
    } else if (name == "--json") {
      line.json = true;
    } else if (name == "--dry-run") {
      line.dryRun = true;
    } else if (name == "--backup") {
      line.backup = true;
    } else if (name == "--allow-other-version") {
      line.allowOtherVersion = true;
    } else if (name == "-q" || name == "--quiet") {
      line.quiet = true;
    } else if (name == "-v" || name == "--verbose") {
      line.verbose = true;
    }
    // Checked once the verb is known (--batch may come after the option).
    (void)known;
  }
  for (const Option& option : kOptions) {
    const bool used =
        (line.summary && std::string(option.name) == "--summary") ||
        (!line.companions && std::string(option.name) == "--no-companions") ||
        (!line.check && std::string(option.name) == "--no-check") ||
        (line.json && std::string(option.name) == "--json") ||
        (line.jobs != 0 && std::string(option.name) == "-j") ||
        (line.as && std::string(option.name) == "--as") ||
        (line.dryRun && std::string(option.name) == "--dry-run") ||
        (line.backup && std::string(option.name) == "--backup") ||
        (line.allowOtherVersion && std::string(option.name) == "--allow-other-version") ||
        (line.quiet && std::string(option.name) == "-q") ||
        (line.verbose && std::string(option.name) == "-v");
    if (used && !Takes(option, line.verb)) {
      line.error = std::string(option.name) + " is not an option of " + VerbName(line.verb);
      return line;
    }
  }
  if (line.quiet && line.verbose) {
    line.error = "-q and -v exclude each other";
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
