// One decision, four front ends: `vantrel-rename check --as FIRST SECOND`, `rename --dry-run`,
// `rename` (the program, as its own process) and vantrel_plan (the C API) must agree on every
// pair, sound or refused: whether it is written, the status, the kind of a refusal by identity
// and its words (the C API's naming its own means where the program names its options). check
// --as plans the rename into SECOND's own path, so every front end is given that output.
#include <gtest/gtest.h>

#include <stdio.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files.h"
#include "real_package.h"
#include "vantrel.h"

namespace {

using vantrel_test::Bytes;
using vantrel_test::PackagePlan;
using vantrel_test::TempFolder;

int32_t NameIndex(PackagePlan& plan, const std::string& name) {
  for (size_t i = 0; i < plan.names.size(); ++i) {
    if (plan.names[i] == name) return static_cast<int32_t>(i);
  }
  plan.names.push_back(name);
  return static_cast<int32_t>(plan.names.size() - 1);
}

// An import of the package at path and, when object is given, of its object of that name.
void AddImport(PackagePlan& plan, const std::string& path, const std::string& object = "") {
  const int32_t core = NameIndex(plan, "/Script/CoreUObject");
  plan.imports.push_back({core, NameIndex(plan, "Package"), NameIndex(plan, path), 0});
  const int32_t outer = -static_cast<int32_t>(plan.imports.size());
  if (!object.empty()) {
    plan.imports.push_back({NameIndex(plan, "/Script/Engine"), NameIndex(plan, "StaticMesh"),
                            NameIndex(plan, object), outer});
  }
}

// The value of the JSON string "key" at or after `from` in text ("" when there is none); the
// escapes the program writes for ASCII texts undone.
std::string JsonText(const std::string& text, const std::string& key, size_t from = 0) {
  const std::string start = "\"" + key + "\":\"";
  size_t at = text.find(start, from);
  if (at == std::string::npos) return "";
  std::string value;
  for (at += start.size(); at < text.size() && text[at] != '"'; ++at) {
    if (text[at] == '\\' && at + 1 < text.size()) ++at;
    value += text[at];
  }
  return value;
}

struct Decision {
  std::string status;   // "ok", "refused", ...
  std::string kind;     // check --as only: the refusal's kind ("" when it is written)
  std::string message;  // "" when it is written
  std::string changes;  // the program's: the JSON list of the names changed
};

// The JSON list "changes" at or after `from` ("" when there is none); its texts hold no ']'.
std::string JsonChanges(const std::string& text, size_t from = 0) {
  const size_t at = text.find("\"changes\":[", from);
  return at == std::string::npos ? "" : text.substr(at, text.find(']', at) + 1 - at);
}

// Runs the program from folder; its stdout.
std::string Run(const std::string& folder, const std::vector<std::string>& arguments) {
  std::string command =
      "cd '" + folder + "' && '" + vantrel_test::ProgramBeside("vantrel-rename") + "'";
  for (const std::string& a : arguments) command += " '" + a + "'";
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  std::string out;
  if (pipe == nullptr) return out;
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
  pclose(pipe);
  return out;
}

Decision CheckAs(const std::string& folder, const std::string& first, const std::string& second) {
  const std::string out = Run(folder, {"check", "--json", "--as", first, second});
  const size_t plan = out.find(",\"plan\":{");
  if (plan == std::string::npos) return Decision{"no plan: " + out, "", "", ""};
  const size_t refusal = out.find("\"refusal\":", plan);
  if (out.compare(refusal, 15, "\"refusal\":null,") == 0) {
    return Decision{"ok", "", "", JsonChanges(out, plan)};
  }
  return Decision{JsonText(out, "status", refusal), JsonText(out, "kind", refusal),
                  JsonText(out, "what", refusal), ""};
}

Decision Rename(const std::string& folder, const std::vector<std::string>& arguments) {
  const std::string out = Run(folder, arguments);
  return Decision{JsonText(out, "status"), "", JsonText(out, "reason"), JsonChanges(out)};
}

Decision Plan(const std::string& folder, const std::string& first, const std::string& second) {
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  vantrel_result* result = nullptr;
  const vantrel_status status =
      vantrel_plan(first.c_str(), second.c_str(), second.c_str(), nullptr, &result);
  std::filesystem::current_path(here);
  Decision d{vantrel_status_name(status), "", result != nullptr ? result->message : "(none)", ""};
  vantrel_result_free(result);
  return d;
}

// The program's message as the C API words it: its own means where the program names its
// options and verbs.
std::string AsTheApiSaysIt(std::string message) {
  const std::pair<std::string, std::string> terms[] = {
      {"`vantrel-rename check` shows its names", "vantrel_check reports its names"},
      {"give --allow-other-version", "set allow_other_version in vantrel_options"},
  };
  for (const auto& term : terms) {
    const size_t at = message.find(term.first);
    if (at != std::string::npos) message.replace(at, term.first.size(), term.second);
  }
  return message;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

void RemoveFile(const std::string& folder, const std::string& name) {
  std::filesystem::remove(folder + "/" + name);
}

// The folder's files, named and read, in name order.
std::vector<Bytes> Contents(const TempFolder& folder) {
  std::vector<Bytes> files;
  for (const std::string& name : folder.Names()) {
    files.push_back(Bytes(name.begin(), name.end()));
    files.push_back(vantrel_test::ReadFile(folder / name));
  }
  return files;
}

void NoChange(PackagePlan&, PackagePlan&) {}
void NoFiles(const std::string&, std::string*, std::string*) {}

enum Advice { kAny, kOtherWay, kNotOtherWay };

struct Case {
  std::string what;
  std::string layout;
  void (*change)(PackagePlan& hero, PackagePlan& villain);
  // Changes the files written (folder/Hero.*, folder/Villain.*), or the names given.
  void (*files)(const std::string& folder, std::string* first, std::string* second);
  std::string status;  // the status word all four give
  std::string kind;    // the refusal's kind in check --as ("" when written)
  Advice advice;       // whether the refusal advises renaming the other way
};

const Case kRefusals[] = {
    {"the second imports the first (the other way is sound)", "4.27",
     [](PackagePlan&, PackagePlan& v) { AddImport(v, "/Game/Chars/Hero", "Hero"); }, NoFiles,
     "refused", "refersToFirst", kOtherWay},
    {"each imports the other", "4.27",
     [](PackagePlan& h, PackagePlan& v) {
       AddImport(v, "/Game/Chars/Hero", "Hero");
       AddImport(h, "/Game/Chars/Villain", "Villain");
     },
     NoFiles, "refused", "refersToFirst", kNotOtherWay},
    {"the second holds the first's path without importing it", "5.1",
     [](PackagePlan&, PackagePlan& v) { NameIndex(v, "/game/chars/HERO"); }, NoFiles, "refused",
     "refersToFirst", kOtherWay},
    {"a changed name takes another's text (the other way is sound)", "4.27",
     [](PackagePlan&, PackagePlan& v) { AddImport(v, "/Game/Shared/Heroes", "Hero"); }, NoFiles,
     "refused", "nameTaken", kOtherWay},
    {"a changed name takes another's text either way", "5.1",
     [](PackagePlan& h, PackagePlan& v) {
       AddImport(v, "/Game/Shared/Heroes", "Hero");
       AddImport(h, "/Game/Shared/Villains", "Villain");
     },
     NoFiles, "refused", "nameTaken", kNotOtherWay},
    // The other way takes that package's identity, which no rename can.
    {"an own name is an import's too", "4.27",
     [](PackagePlan&, PackagePlan& v) { AddImport(v, "/Game/Other/Villain", "Villain"); }, NoFiles,
     "refused", "ownNameImported", kNotOtherWay},
    {"the first's object name ends in a number", "4.27",
     [](PackagePlan& h, PackagePlan&) {
       for (std::string& n : h.names) {
         if (n == "Hero") n = "Hero_1";
         if (n == "/Game/Chars/Hero") n = "/Game/Chars/Hero_1";
       }
     },
     NoFiles, "refused", "numberedName", kAny},
    {"no name is the second's own path", "4.27",
     [](PackagePlan&, PackagePlan& v) {
       for (std::string& n : v.names) {
         if (n == "/Game/Chars/Villain") n = "/Game/Chars/Villainous";
       }
     },
     NoFiles, "refused", "noOwnPath", kAny},
    {"two names could be the second's own path", "4.27",
     [](PackagePlan&, PackagePlan& v) { NameIndex(v, "/Game/Backup/Villain"); }, NoFiles, "refused",
     "severalOwnPaths", kAny},
    {"no export is named after the second's summary path", "5.6",
     [](PackagePlan&, PackagePlan& v) {
       for (std::string& name : v.names) {
         if (name == v.packageName) name = "/Game/Chars/Henchman";
       }
       v.packageName = "/Game/Chars/Henchman";
     },
     NoFiles, "refused", "noObjectName", kAny},
    {"the second's summary path is none of its names", "5.6",
     [](PackagePlan&, PackagePlan& v) { v.packageName = "/Game/Chars/Henchman"; }, NoFiles,
     "damaged", "damagedSummaryPath", kAny},
    {"another engine layout", "4.27", NoChange,
     [](const std::string& folder, std::string* first, std::string*) {
       *first = "Old.uasset";
       vantrel_test::WriteRealPackage(
           folder, "Old",
           vantrel_test::BuildRealPackage(vantrel_test::StandardPlan(
               vantrel_test::LayoutNamed("4.14"), "Chars", "Old", 3, 7)));
     },
     "other-version", "other-version", kAny},
    {"the second's .uexp missing", "4.27-split", NoChange,
     [](const std::string& folder, std::string*, std::string*) {
       RemoveFile(folder, "Villain.uexp");
     },
     "companion-missing", "companion-missing", kAny},
    {"the second's .uexp cut short", "4.27-split", NoChange,
     [](const std::string& folder, std::string*, std::string*) {
       Bytes uexp = vantrel_test::ReadFile(folder + "/Villain.uexp");
       uexp.resize(uexp.size() / 2);
       vantrel_test::WriteFile(folder + "/Villain.uexp", uexp);
     },
     "companion-bad", "companion-bad", kAny},
    {"the second not named as a package file", "4.27", NoChange,
     [](const std::string& folder, std::string*, std::string* second) {
       std::filesystem::rename(folder + "/Villain.uasset", folder + "/Villain.pkg");
       *second = "Villain.pkg";
     },
     "output-name", "output-name", kAny},
    {"the second's set holds another package", "4.27", NoChange,
     [](const std::string& folder, std::string*, std::string*) {
       vantrel_test::WriteFile(folder + "/Villain.umap",
                               vantrel_test::ReadFile(folder + "/Villain.uasset"));
     },
     "output-name", "output-name", kAny},
    {"a missing first package", "4.27", NoChange,
     [](const std::string&, std::string* first, std::string*) { *first = "Nobody.uasset"; },
     "cannot-read", "cannot-read", kAny},
    {"a first that is not a package", "4.27", NoChange,
     [](const std::string& folder, std::string*, std::string*) {
       vantrel_test::WriteFile(folder + "/Hero.uasset", Bytes(300, 'x'));
     },
     "not-a-package", "not-a-package", kAny},
    {"a damaged second package", "4.27", NoChange,
     [](const std::string& folder, std::string*, std::string*) {
       Bytes uasset = vantrel_test::ReadFile(folder + "/Villain.uasset");
       uasset.resize(uasset.size() * 3 / 4);
       vantrel_test::WriteFile(folder + "/Villain.uasset", uasset);
     },
     "damaged", "damaged", kAny},
};

void ExpectAgreement(const Case& c) {
  SCOPED_TRACE(c.what + " (" + c.layout + ")");
  TempFolder folder;
  const vantrel_test::Layout& layout = vantrel_test::LayoutNamed(c.layout);
  PackagePlan hero = vantrel_test::StandardPlan(layout, "Chars", "Hero", layout.standardExports, 3);
  PackagePlan villain =
      vantrel_test::StandardPlan(layout, "Chars", "Villain", layout.standardExports, 5);
  c.change(hero, villain);
  vantrel_test::WriteRealPackage(folder.path(), "Hero", vantrel_test::BuildRealPackage(hero));
  vantrel_test::WriteRealPackage(folder.path(), "Villain", vantrel_test::BuildRealPackage(villain));
  std::string first = "Hero.uasset", second = "Villain.uasset";
  c.files(folder.path(), &first, &second);

  const std::vector<Bytes> before = Contents(folder);
  const Decision check = CheckAs(folder.path(), first, second);
  const Decision dryRun = Rename(folder.path(), {"--dry-run", "--json", first, second, second});
  const Decision api = Plan(folder.path(), first, second);
  EXPECT_TRUE(Contents(folder) == before) << "a plan wrote";
  const Decision rename = Rename(folder.path(), {"--json", first, second, second});

  EXPECT_EQ(check.status, c.status);
  EXPECT_EQ(dryRun.status, c.status);
  EXPECT_EQ(api.status, c.status);
  EXPECT_EQ(rename.status, c.status);
  EXPECT_EQ(check.kind, c.kind);
  // One reason, in the program's words and the C API's.
  EXPECT_EQ(check.message, dryRun.message);
  EXPECT_EQ(check.message, rename.message);
  EXPECT_EQ(check.changes, dryRun.changes);
  EXPECT_EQ(check.changes, rename.changes);
  EXPECT_EQ(check.changes.empty(), c.status != "ok") << check.changes;
  EXPECT_EQ(api.message, AsTheApiSaysIt(check.message));
  EXPECT_FALSE(Contains(api.message, "vantrel-rename")) << api.message;
  EXPECT_FALSE(Contains(api.message, "--")) << api.message;
  EXPECT_EQ(check.message.empty(), c.status == "ok") << check.message;
  if (c.advice != kAny) {
    EXPECT_EQ(Contains(check.message, "rename the other way"), c.advice == kOtherWay)
        << check.message;
  }
}

TEST(DecisionAgreement, EveryRefusalIsTheSameDecisionEverywhere) {
  for (const Case& c : kRefusals) ExpectAgreement(c);
}

// The test kit's standard pair in every layout it builds is written by all four alike.
TEST(DecisionAgreement, SoundPairsAreWrittenEverywhere) {
  for (const vantrel_test::Layout& layout : vantrel_test::Layouts()) {
    ExpectAgreement(Case{"the standard pair", layout.label, NoChange, NoFiles, "ok", "", kAny});
  }
}

}  // namespace
