// RenameUasset on two packages carved from the input, written to files in a private folder,
// against the model of rename_model.h: the same result and lines, on 1 an output of exactly
// the second package's size plus the change in entry sizes holding the five slices, on 0 no
// output and whatever stood at the output path unchanged; the inputs themselves untouched and
// no temporary file left behind, whatever the outcome.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../common/fuzz_target.h"
#include "base/messages.h"
#include "capture.h"
#include "rename_model.h"
#include "files.h"
#include "package/header.h"
#include "package/identity.h"
#include "exports/export_files.h"
#include "rename_input.h"

namespace fs = std::filesystem;

namespace {

using vantrel_fuzz::Bytes;
using vantrel_fuzz::OutputBefore;
using vantrel_test::FolderNames;
using vantrel_test::Join;
using vantrel_test::Writable;

// What stands at the output path before the rename, when the input asks for an earlier file.
const Bytes kEarlierOutput(100, 'E');

// The private folder: the first package goes to one/, the second to two/, the output beside
// them. Made on the first input, removed with its contents when the program ends.
struct Workspace {
  vantrel_test::TempFolder root;
  std::string one = root / "one";
  std::string two = root / "two";
  std::string output = root / "Out.uasset";
  Workspace() {
    fs::create_directory(one);
    fs::create_directory(two);
  }
};

void Fail(const std::string& what) {
  fprintf(stderr, "RenameUasset: %s\n", what.c_str());
  abort();
}

void Expect(bool holds, const std::string& what) {
  if (!holds) Fail(what);
}

// Each folder holds exactly the files the outcome leaves: no temporary, nothing else.
void ExpectFolders(const Workspace& w, const std::string& first, const std::string& second,
                   bool outputThere) {
  std::vector<std::string> root = {"one", "two"};
  if (outputThere) root.insert(root.begin(), fs::path(w.output).filename().string());
  Expect(FolderNames(w.root.path()) == root, "unexpected files beside the output");
  Expect(FolderNames(w.one) == std::vector<std::string>{fs::path(first).filename().string()},
         "unexpected files beside the first package");
  Expect(FolderNames(w.two) == std::vector<std::string>{fs::path(second).filename().string()},
         "unexpected files beside the second package");
}

// The rename by identity of a recognised second package, judged by what its output must hold:
// the search's lines, then one line: "Wrote" with the output, or an error line. A written
// output reads as a recognised package with the first package's identity, the second
// package's names except its own ones, its imports and its export data byte for byte.
void CheckIdentityRename(const Bytes& first, const std::string& firstStem, const Bytes& second,
                         const std::string& secondStem, int result, const std::string& printed,
                         const std::string& searchLines, const Bytes& written,
                         const std::string& output) {
  Expect(printed.compare(0, searchLines.size(), searchLines) == 0, "search lines not first");
  const std::string last = printed.substr(std::min(searchLines.size(), printed.size()));
  Expect(!last.empty() && last.find('\n') == last.size() - 1, "not one line: \"" + last + "\"");
  if (result == 0) {
    Expect(last.rfind("VantrelLib.RenameUasset", 0) == 0, "refusal line: \"" + last + "\"");
    return;
  }
  Expect(last == vantrel_test::Format(VANTREL_MSG_WROTE, output), "printed \"" + last + "\"");
  vantrel::PackageHeader h1, h2, out;
  Expect(vantrel::ReadPackageHeader(first.data(), static_cast<uint32_t>(first.size()), &h1),
         "renamed under a first package that is not recognised");
  vantrel::ReadPackageHeader(second.data(), static_cast<uint32_t>(second.size()), &h2);
  Expect(vantrel::ReadPackageHeader(written.data(), static_cast<uint32_t>(written.size()), &out),
         "the output does not read as a package");
  if (!out.recognised) return;
  const vantrel::PackageIdentity id1 = vantrel::ReadIdentity(first.data(), h1, firstStem.c_str());
  const vantrel::PackageIdentity id2 = vantrel::ReadIdentity(second.data(), h2, secondStem.c_str());
  const vantrel::PackageIdentity idOut =
      vantrel::ReadIdentity(written.data(), out, firstStem.c_str());
  Expect(idOut.problem == vantrel::IdentityProblem::kNone &&
             vantrel::SameName(idOut.path, id1.path) && idOut.objectName == id1.objectName,
         "the output does not carry the first package's identity");
  Expect(out.nameEntries.size() == h2.nameEntries.size(), "name count changed");
  for (uint32_t i = 0; i < out.nameEntries.size(); ++i) {
    const bool own = static_cast<int64_t>(i) == id2.pathEntry ||
                     std::find(id2.ownNames.begin(), id2.ownNames.end(), i) != id2.ownNames.end();
    Expect(own || vantrel::NameEntryText(written.data(), out, i) ==
                      vantrel::NameEntryText(second.data(), h2, i),
           "a name that is not the second package's own changed");
  }
  Expect(out.imports.size() == h2.imports.size(), "import count changed");
  for (size_t i = 0; i < out.imports.size() && i < h2.imports.size(); ++i) {
    Expect(out.imports[i].objectName == h2.imports[i].objectName &&
               out.imports[i].classPackage == h2.imports[i].classPackage,
           "an import changed");
  }
  Expect(Bytes(written.begin() + out.totalHeaderSize, written.end()) ==
             Bytes(second.begin() + h2.totalHeaderSize, second.end()),
         "export data changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vantrel_fuzz::RenameInput input;
  if (!vantrel_fuzz::SplitRenameInput(data, size, &input)) return 0;
  static Workspace w;
  const std::string first =
      Join(w.one, std::string(vantrel_fuzz::kPackageNames[input.firstName]) + ".uasset");
  const std::string second =
      Join(w.two, std::string(vantrel_fuzz::kPackageNames[input.secondName]) + ".uasset");
  const std::string output = input.output == OutputBefore::kSecondInput ? second : w.output;
  vantrel_test::WriteFile(first, input.first);
  vantrel_test::WriteFile(second, input.second);
  if (input.output == OutputBefore::kEarlierFile) vantrel_test::WriteFile(output, kEarlierOutput);
  if (input.output == OutputBefore::kFolder) fs::create_directory(output);

  const vantrel_fuzz::ExpectedRename expected = vantrel_fuzz::ExpectRename(
      input.first, first, input.second, second, output, input.output != OutputBefore::kFolder);
  std::vector<char> firstPath = Writable(first), secondPath = Writable(second),
                    outputPath = Writable(output);
  std::string printed;
  const int result = vantrel::RenamePackages(firstPath.data(), secondPath.data(), outputPath.data(),
                                             vantrel::Collect(&printed))
                         .written;

  Expect(result == 0 || result == 1, "result " + std::to_string(result));
  Expect(!expected.mustRefuse || result == 0,
         "renamed by or into the identity of a UE5 package whose summary PackageName is none of "
         "its names and names no export");
  if (!expected.byHeader) {
    Expect(result == expected.result,
           "result " + std::to_string(result) + ", expected " + std::to_string(expected.result));
    Expect(printed == expected.printed,
           "printed \"" + printed + "\", expected \"" + expected.printed + "\"");
  }
  Expect(firstPath.data() == vantrel_fuzz::CutAtFirstDot(first), "first path not cut once read");
  Expect(secondPath.data() == (expected.secondRead ? vantrel_fuzz::CutAtFirstDot(second) : second),
         expected.secondRead ? "second path not cut once read" : "second path cut unread");
  Expect(outputPath.data() == output, "output path changed");

  Expect(vantrel_test::ReadFile(first) == input.first, "first package changed");
  bool outputThere = false;
  if (result == 1) {
    const Bytes written = vantrel_test::ReadFile(output, &outputThere);
    Expect(outputThere, "no output");
    if (!expected.byHeader) {
      Expect(static_cast<int64_t>(written.size()) ==
                 static_cast<int64_t>(input.second.size()) + expected.sizeDelta,
             "output of " + std::to_string(written.size()) + " bytes, expected " +
                 std::to_string(static_cast<int64_t>(input.second.size()) + expected.sizeDelta));
      Expect(written == expected.output, "output bytes differ from the five slices");
    } else {
      CheckIdentityRename(input.first, vantrel_fuzz::kPackageNames[input.firstName], input.second,
                          vantrel_fuzz::kPackageNames[input.secondName], result, printed,
                          expected.printed, written, output);
    }
  } else {
    if (expected.byHeader) {
      CheckIdentityRename(input.first, vantrel_fuzz::kPackageNames[input.firstName], input.second,
                          vantrel_fuzz::kPackageNames[input.secondName], result, printed,
                          expected.printed, Bytes(), output);
    }
    switch (input.output) {
      case OutputBefore::kNothing:
        Expect(!vantrel_test::FileExists(output), "output written on failure");
        break;
      case OutputBefore::kEarlierFile:
        Expect(vantrel_test::ReadFile(output, &outputThere) == kEarlierOutput,
               "earlier output changed on failure");
        break;
      case OutputBefore::kFolder:
        outputThere = fs::is_directory(output) && fs::is_empty(output);
        Expect(outputThere, "folder at the output path changed");
        break;
      case OutputBefore::kSecondInput: break;
    }
  }
  if (!(result == 1 && input.output == OutputBefore::kSecondInput)) {
    Expect(vantrel_test::ReadFile(second) == input.second, "second package changed");
  }
  ExpectFolders(w, first, second, outputThere && input.output != OutputBefore::kSecondInput);

  fs::remove_all(output);
  fs::remove(first);
  fs::remove(second);
  return 0;
}
