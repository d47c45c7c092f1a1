// The program's parts that decide on their own: the command line, the batch list, the engine
// releases of a layout, the JSON text. The program as a whole is tested in cli_test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files.h"
#include "tools/args.h"
#include "tools/batch_list.h"
#include "tools/help.h"
#include "package/engine_releases.h"
#include "tools/json.h"

namespace {

using vantrel_cli::CommandLine;
using vantrel_cli::ParseCommandLine;
using vantrel_cli::Verb;

TEST(CommandLine, VerbsOptionsAndMistakes) {
  // On a row with an error the verb is not compared; there it only tells the reader which verb the
  // mistake is about.
  struct Case {
    std::vector<std::string> arguments;
    Verb verb;
    std::string error;  // empty: accepted
  };
  // Without a verb's word the verb is rename, unless --batch, --help or --version says otherwise,
  // and --batch may come after the list. "--" ends the options, so "-a" after it is a path. An
  // option is named in an error as it was typed: "-q and -v" or "--quiet and --verbose". A near
  // miss gets a suggestion, --frobnicate none. For the threads, 0 and 10000 are the values just
  // outside the range of 1 to 9999.
  const Case cases[] = {
      {{"a", "b", "c"}, Verb::kRename, ""},
      {{"rename", "--no-check", "a", "b", "c"}, Verb::kRename, ""},
      {{"--summary", "--no-companions", "a", "b", "c"}, Verb::kRename, ""},
      {{"--", "-a", "b", "c"}, Verb::kRename, ""},
      {{"check", "--json", "a", "b"}, Verb::kCheck, ""},
      {{"check", "--as", "a", "b"}, Verb::kCheck, ""},
      {{"check", "b", "--as=a", "--json"}, Verb::kCheck, ""},
      {{"check", "-v", "a"}, Verb::kCheck, ""},
      {{"check", "--verbose", "--as", "a", "b"}, Verb::kCheck, ""},
      {{"finish", "-v", "a"}, Verb::kFinish, "-v is not an option of finish"},
      {{"--batch", "list", "-j", "3"}, Verb::kBatch, ""},
      {{"batch", "list", "-j3"}, Verb::kBatch, ""},
      {{"list", "--jobs=2", "--batch"}, Verb::kBatch, ""},
      {{"--help"}, Verb::kHelp, ""},
      {{"check", "--help"}, Verb::kHelp, ""},
      {{}, Verb::kRename, "rename takes three paths, FIRST SECOND OUTPUT; got 0"},
      {{"a", "b"}, Verb::kRename, "rename takes three paths, FIRST SECOND OUTPUT; got 2"},
      {{"--sumary", "a", "b", "c"},
       Verb::kRename,
       "unknown option --sumary (did you mean --summary?)"},
      {{"--no-chek", "a", "b", "c"},
       Verb::kRename,
       "unknown option --no-chek (did you mean --no-check?)"},
      {{"--frobnicate", "a", "b", "c"}, Verb::kRename, "unknown option --frobnicate"},
      {{"--json", "a", "b", "c"}, Verb::kRename, ""},
      {{"--dry-run", "--backup", "--allow-other-version", "a", "b", "c"}, Verb::kRename, ""},
      {{"-q", "a", "b", "c", "--quiet"}, Verb::kRename, ""},
      {{"--verbose", "a", "b", "c"}, Verb::kRename, ""},
      {{"--version"}, Verb::kVersion, ""},
      {{"check", "--version"}, Verb::kVersion, ""},
      {{"--batch", "list", "--dry-run", "--json", "-q"}, Verb::kBatch, ""},
      {{"-q", "-v", "a", "b", "c"}, Verb::kRename, "-q and -v exclude each other"},
      {{"--verbose", "a", "b", "c", "--quiet"},
       Verb::kRename,
       "--quiet and --verbose exclude each other"},
      {{"--jobs", "3", "a", "b", "c"}, Verb::kRename, "--jobs is not an option of rename"},
      {{"check", "--quiet", "a"}, Verb::kCheck, "--quiet is not an option of check"},
      {{"batch", "list", "--jobs=0"},
       Verb::kBatch,
       "--jobs needs a number of threads from 1 to 9999, not \"0\""},
      {{"batch", "list", "--jobs"}, Verb::kBatch, "--jobs needs a number of threads"},
      {{"--quite", "a", "b", "c"}, Verb::kRename, "unknown option --quite (did you mean --quiet?)"},
      {{"--json=1", "a", "b", "c"}, Verb::kRename, "--json takes no value"},
      {{"--dry-rn", "a", "b", "c"},
       Verb::kRename,
       "unknown option --dry-rn (did you mean --dry-run?)"},
      {{"--backup=yes", "a", "b", "c"}, Verb::kRename, "--backup takes no value"},
      {{"check", "--dry-run", "a"}, Verb::kCheck, "--dry-run is not an option of check"},
      {{"check", "-q", "a"}, Verb::kCheck, "-q is not an option of check"},
      {{"check", "--allow-other-version", "a"},
       Verb::kCheck,
       "--allow-other-version is not an option of check"},
      {{"--batch", "list", "-j", "10000"},
       Verb::kBatch,
       "-j needs a number of threads from 1 to 9999, not \"10000\""},
      {{"check", "--summary", "a"}, Verb::kCheck, "--summary is not an option of check"},
      {{"check", "--batch", "a"}, Verb::kCheck, "--batch is not an option of check"},
      {{"check"}, Verb::kCheck, "check takes one or more packages; got none"},
      {{"finish", "--dry-run", "--json", "out/"}, Verb::kFinish, ""},
      {{"finish"}, Verb::kFinish, "finish takes one or more paths; got none"},
      {{"finish", "--backup", "a"}, Verb::kFinish, "--backup is not an option of finish"},
      {{"finish", "--batch", "a"}, Verb::kFinish, "--batch is not an option of finish"},
      {{"check", "--as", "a"},
       Verb::kCheck,
       "check --as FIRST takes one more package, SECOND; got 0"},
      {{"check", "--as", "a", "b", "c"},
       Verb::kCheck,
       "check --as FIRST takes one more package, SECOND; got 2"},
      {{"check", "b", "--as"},
       Verb::kCheck,
       "--as needs the package whose identity SECOND would take, FIRST"},
      {{"check", "--as=", "b"},
       Verb::kCheck,
       "--as needs the package whose identity SECOND would take, FIRST"},
      {{"--as", "a", "b", "c", "d"}, Verb::kRename, "--as is not an option of rename"},
      {{"--batch"}, Verb::kBatch, "batch takes one list file; got 0 paths"},
      {{"--batch", "a", "b"}, Verb::kBatch, "batch takes one list file; got 2 paths"},
      {{"--batch", "list", "-j"}, Verb::kBatch, "-j needs a number of threads"},
      {{"--batch", "list", "-j", "0"},
       Verb::kBatch,
       "-j needs a number of threads from 1 to 9999, not \"0\""},
      {{"--batch", "list", "-jx"},
       Verb::kBatch,
       "-j needs a number of threads from 1 to 9999, not \"x\""},
      {{"-j", "2", "a", "b", "c"}, Verb::kRename, "-j is not an option of rename"},
      {{"--no-check=yes", "a", "b", "c"}, Verb::kRename, "--no-check takes no value"},
      {{"help", "frob"}, Verb::kHelp, "no help on frob (verbs: rename, check, batch, finish)"},
  };
  for (const Case& c : cases) {
    // The arguments joined by spaces, to tell in a failure which row it was.
    std::string shown;
    for (const std::string& a : c.arguments) shown += a + " ";
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.error, c.error) << shown;
    // The verb is checked for accepted command lines only.
    if (c.error.empty()) {
      EXPECT_EQ(line.verb, c.verb) << shown;
    }
  }
  // The table above sees only the verb and the error; from here on the values that the options
  // leave behind are checked.
  const CommandLine batch = ParseCommandLine({"--batch", "list", "-j", "3", "--no-check"});
  EXPECT_EQ(batch.list, "list");
  EXPECT_EQ(batch.jobs, 3u);
  EXPECT_FALSE(batch.check);
  // Companions are on unless --no-companions turns them off, so --no-check must leave them as they
  // were.
  EXPECT_TRUE(batch.companions);
  const CommandLine options = ParseCommandLine(
      {"--dry-run", "--backup", "--allow-other-version", "-v", "--json", "a", "b", "c"});
  EXPECT_TRUE(options.dryRun);
  EXPECT_TRUE(options.backup);
  EXPECT_TRUE(options.allowOtherVersion);
  EXPECT_TRUE(options.verbose);
  EXPECT_TRUE(options.json);
  EXPECT_FALSE(options.quiet);
  // The options are gone from the paths and the order is kept, which matters because rename reads
  // them as FIRST, SECOND and OUTPUT.
  EXPECT_EQ(options.paths, (std::vector<std::string>{"a", "b", "c"}));
  const CommandLine as = ParseCommandLine({"check", "--as", "Hero.uasset", "Villain.uasset"});
  EXPECT_TRUE(as.as);
  // The argument after --as goes to asIdentity and not to the paths, so only SECOND is left there.
  EXPECT_EQ(as.asIdentity, "Hero.uasset");
  EXPECT_EQ(as.paths, std::vector<std::string>{"Villain.uasset"});
}

TEST(BatchList, LinesCommentsAndMistakes) {
  vantrel_test::TempFolder folder;
  const std::string path = folder / "list.txt";
  // The number beside each line is the one the parser must report: the comments and the blank line
  // count, and the byte order mark neither adds a line nor hides the '#' after it.
  const std::string text =
      "\xEF\xBB\xBF# a comment\n"                 // 1, after a byte order mark
      "a.uasset\tb.uasset\tout/a.uasset\n"        // 2
      "\n"                                        // 3
      "   # indented comment\r\n"                 // 4
      "c.uasset\td.uasset\r\n"                    // 5: two fields
      "c.uasset\t\tout/c.uasset\n"                // 6: an empty path
      "c.uasset\td.uasset\tout/a.uasset\n"        // 7: line 2's output (the batch refuses both)
      "e.uasset\tf.uasset\tout/e.uasset\tx\n"     // 8: four fields
      "\xD0\xBC.uasset\tg.uasset\tout/g.uasset";  // 9: UTF-8, no line end
  // Binary mode keeps the line ends as written, since on Windows text mode would turn each LF into
  // CR LF. The stream is a temporary, closed at the end of this statement, so the file is complete
  // before it is read below.
  std::ofstream(path, std::ios::binary) << text;
  vantrel_cli::BatchList list;
  std::string error;
  ASSERT_TRUE(vantrel_cli::ReadBatchListFile(path, &list, &error)) << error;
  const std::vector<vantrel_cli::BatchLine>& lines = list.lines;
  // ASSERT, because the checks below index the lines up to 2.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].number, 2);
  EXPECT_EQ(lines[0].output, "out/a.uasset");
  EXPECT_EQ(lines[1].number, 7);
  EXPECT_EQ(lines[2].number, 9);
  EXPECT_EQ(lines[2].identity, "\xD0\xBC.uasset");
  const std::vector<std::string> expected = {
      path + ":5: expected FIRST<TAB>SECOND<TAB>OUTPUT, found 2 fields",
      path + ":6: an empty path",
      path + ":8: expected FIRST<TAB>SECOND<TAB>OUTPUT, found 4 fields",
  };
  std::vector<std::string> skipped;
  for (const vantrel_cli::BatchListError& e : list.errors) skipped.push_back(e.text);
  // The errors come in the order of their lines, each opening with the path the list was read
  // from.
  EXPECT_EQ(skipped, expected);

  EXPECT_FALSE(vantrel_cli::ReadBatchListFile(folder / "none.txt", &list, &error));
  EXPECT_EQ(error.rfind("cannot read the list " + (folder / "none.txt") + ": ", 0), 0u) << error;
}

TEST(EngineVersions, ReleasesOfALayout) {
  struct Case {
    // Two ranges of versions, each given by its lowest and highest number; the rows expecting a
    // 4.x release have 0 and 0 as the UE5 pair.
    int32_t ue4Min, ue4Max, ue5Min, ue5Max;
    const char* releases;
  };
  // One release is written alone, as 4.14 for 508 to 509, and several as first and last with a
  // dash, as 4.16-4.27 for 511 to 522. In the rows for 5.x the UE4 pair is 522 and 522 both times,
  // so the UE5 pair alone tells them apart: 1009 to 1013 gives 5.2-5.5, 1017 to 1018 gives
  // 5.6-5.7.
  const Case cases[] = {
      {508, 509, 0, 0, "4.14"},          {511, 522, 0, 0, "4.16-4.27"},
      {482, 507, 0, 0, "4.11-4.13"},     {522, 522, 1009, 1013, "5.2-5.5"},
      {522, 522, 1017, 1018, "5.6-5.7"}, {511, 512, 0, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vantrel::ReleasesOf(c.ue4Min, c.ue4Max, c.ue5Min, c.ue5Max), c.releases)
        << c.ue4Min << "-" << c.ue4Max << " " << c.ue5Min << "-" << c.ue5Max;
  }
}

// Every option, in each of its forms, under every verb: taken by the verbs of its row, with its
// effect, and refused by the others with the form given named.
TEST(CommandLine, EveryFormOfEveryOptionUnderEveryVerb) {
  using vantrel_cli::OptionField;
  // What each option does to the command line, said here apart from the parser.
  const auto effect = [](OptionField field, const CommandLine& line) {
    // There is no default, so a compiler that warns of unhandled enumerators can point out a new
    // option here.
    switch (field) {
      case OptionField::kHelp: return line.verb == Verb::kHelp;
      case OptionField::kVersion: return line.verb == Verb::kVersion;
      case OptionField::kBatch: return line.verb == Verb::kBatch;
      // "first" is the value that the loop below gives to --as; the two must change together, as
      // must the 3 of --jobs.
      case OptionField::kAs: return line.as && line.asIdentity == "first";
      case OptionField::kJobs: return line.jobs == 3u;
      case OptionField::kDryRun: return line.dryRun;
      case OptionField::kBackup: return line.backup;
      case OptionField::kAllowOtherVersion: return line.allowOtherVersion;
      case OptionField::kNoCompanions: return !line.companions;
      case OptionField::kNoCheck: return !line.check;
      // --summary and --verbose are checked against each other, so an option that set both fields
      // would fail.
      case OptionField::kSummary: return line.summary && !line.verbose;
      case OptionField::kVerbose: return line.verbose && !line.summary;
      case OptionField::kQuiet: return line.quiet;
      case OptionField::kJson: return line.json;
    }
    // Reached by a field without a case above; the check then fails for that option until its
    // effect is added.
    return false;
  };
  // The paths are as many as each verb accepts, so an error can come only from the option being
  // tried.
  const struct {
    Verb verb;
    std::vector<std::string> before, paths;  // the verb's word, the paths it needs
  } verbs[] = {
      {Verb::kRename, {"rename"}, {"a", "b", "c"}},
      {Verb::kCheck, {"check"}, {"b"}},
      {Verb::kBatch, {"batch"}, {"list"}},
      {Verb::kFinish, {"finish"}, {"out/"}},
  };
  size_t count = 0;
  // The table is the parser's own, returned as a pointer with its length in count, so an option
  // added to it is tried here without a change to the loop.
  const vantrel_cli::Option* options = vantrel_cli::Options(&count);
  size_t tried = 0;
  for (size_t k = 0; k < count; ++k) {
    const vantrel_cli::Option& option = options[k];
    // Each form as its own arguments: the name and its value apart, and joined.
    std::vector<std::pair<std::string, std::vector<std::string>>> forms;
    // Options with a value other than --as get "3", which is what the effect of --jobs expects.
    const std::string value = option.field == OptionField::kAs ? "first" : "3";
    for (const char* name : {option.longName, option.shortName}) {
      // An option may lack its long or short name, which is then null.
      if (name == nullptr) continue;
      // A null value marks an option that takes none, so its name is its only form.
      if (option.value == nullptr) {
        forms.push_back({name, {name}});
        continue;
      }
      // With a value, each name gives two forms: --jobs gives "--jobs 3" and "--jobs=3", -j gives
      // "-j 3" and "-j3".
      forms.push_back({name, {name, value}});
      // Comparing the pointers is enough, because name was taken from these same two fields.
      const std::string joined =
          name == option.longName ? std::string(name) + "=" + value : std::string(name) + value;
      // The first of the pair stays the bare name, since a refusal names the option without its
      // value: "-j" and not "-j3".
      forms.push_back({name, {joined}});
    }
    for (const auto& v : verbs) {
      // The verbs of an option are a set of bits, one for each verb; no common bit means that the
      // verb refuses it.
      const bool taken = (option.verbs & vantrel_cli::VerbBit(v.verb)) != 0;
      for (const auto& form : forms) {
        for (const bool first : {true, false}) {  // before the paths and after them
          std::vector<std::string> arguments = v.before;
          if (first) arguments.insert(arguments.end(), form.second.begin(), form.second.end());
          // --batch turns the verb into batch, which takes a list.
          const std::vector<std::string> paths = taken && option.field == OptionField::kBatch
                                                     ? std::vector<std::string>{"list"}
                                                     : v.paths;
          // The paths follow the verb's word directly or after the option, so a value given apart,
          // as in "--as first", must not be counted among them in either place.
          arguments.insert(arguments.end(), paths.begin(), paths.end());
          if (!first) arguments.insert(arguments.end(), form.second.begin(), form.second.end());
          std::string shown;
          for (const std::string& a : arguments) shown += a + " ";
          const CommandLine line = ParseCommandLine(arguments);
          ++tried;
          if (taken) {
            // The error is checked as well as the effect, since a field could be set on a command
            // line that was then refused.
            EXPECT_EQ(line.error, "") << shown;
            EXPECT_TRUE(effect(option.field, line)) << shown;
          } else {
            // The whole message is compared, so the refusal has to come before any complaint about
            // the number of paths.
            EXPECT_EQ(line.error,
                      form.first + " is not an option of " + vantrel_cli::VerbName(v.verb))
                << shown;
          }
        }
      }
    }
  }
  // Each form is tried under 4 verbs in 2 places, which makes 8 command lines. The total goes past
  // 8 for each option only if some option has more than one form; with an empty table 0 is not
  // greater than 0, so the test cannot pass without trying anything.
  EXPECT_GT(tried, count * 8);
}

// Each verb's help lists exactly the options of the table the verb takes, by every name.
TEST(CommandLine, HelpListsTheOptionsOfEachVerb) {
  size_t count = 0;
  const vantrel_cli::Option* options = vantrel_cli::Options(&count);
  for (const Verb verb : {Verb::kRename, Verb::kCheck, Verb::kBatch, Verb::kFinish}) {
    // The help is asked for by the verb's name, the same word that a user types after "help".
    const std::string help = vantrel_cli::HelpText(vantrel_cli::VerbName(verb));
    for (size_t k = 0; k < count; ++k) {
      const vantrel_cli::Option& option = options[k];
      if (option.field == vantrel_cli::OptionField::kBatch) continue;  // the usage's
      const bool taken = (option.verbs & vantrel_cli::VerbBit(verb)) != 0;
      for (const char* name : {option.longName, option.shortName}) {
        if (name == nullptr) continue;
        // In the help a name stands either after two spaces, at the start of its entry, or after a
        // comma and a space, as the second name of an option. A change to that layout has to be
        // made here too.
        const bool listed = help.find(std::string("  ") + name) != std::string::npos ||
                            help.find(std::string(", ") + name) != std::string::npos;
        // The comparison works both ways: an option that the verb takes but its help leaves out
        // fails, and so does one listed under a verb that refuses it.
        EXPECT_EQ(listed, taken) << vantrel_cli::VerbName(verb) << " " << name << "\n" << help;
      }
    }
  }
}

TEST(Json, StringsAreValidJson) {
  struct Case {
    std::string text, json;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"C:\\mods\\\"x\"", "\"C:\\\\mods\\\\\\\"x\\\"\""},
      {"tab\there\nline\x01", "\"tab\\there\\nline\\u0001\""},
      {"\xD0\xBC", "\"\xD0\xBC\""},          // UTF-8 stays
      {"caf\xE9", "\"caf\xC3\xA9\""},        // Latin-1 becomes UTF-8
      {"\xF0\x9F", "\"\xC3\xB0\xC2\x9F\""},  // a cut UTF-8 sequence is taken as Latin-1
  };
  for (const Case& c : cases) EXPECT_EQ(vantrel_cli::JsonString(c.text), c.json) << c.text;
  // The members stand in the order of the calls, with commas only between them. Numbers and
  // booleans are written without quotes, and Close adds the last brace and gives the text.
  EXPECT_EQ(vantrel_cli::JsonObject().Text("a", "b").Number("n", -7).Bool("t", true).Close(),
            "{\"a\":\"b\",\"n\":-7,\"t\":true}");
}

}  // namespace
