// RenameUasset on two packages carved from the input, written to files in a private folder,
// against the model of rename_model.h: the same result and lines, on 1 an output of exactly
// the second package's size plus the change in entry sizes holding the five slices, on 0 no
// output and whatever stood at the output path unchanged; the inputs themselves untouched and
// no temporary file left behind, whatever the outcome.
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../common/fuzz_target.h"
#include "capture.h"
#include "rename_model.h"
#include "files.h"
#include "package/header.h"
#include "package/rename.h"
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
  vantrel_test::TakeStdout();  // starts the capture on the first input, empty afterwards
  const int result = vantrel::RenameUasset(firstPath.data(), secondPath.data(), outputPath.data());
  const std::string printed = vantrel_test::TakeStdout();

  Expect(result == 0 || result == 1, "result " + std::to_string(result));
  Expect(result == expected.result,
         "result " + std::to_string(result) + ", expected " + std::to_string(expected.result));
  Expect(printed == expected.printed,
         "printed \"" + printed + "\", expected \"" + expected.printed + "\"");
  Expect(firstPath.data() == vantrel_fuzz::CutAtFirstDot(first), "first path not cut once read");
  Expect(secondPath.data() == (expected.secondRead ? vantrel_fuzz::CutAtFirstDot(second) : second),
         expected.secondRead ? "second path not cut once read" : "second path cut unread");
  Expect(outputPath.data() == output, "output path changed");

  Expect(vantrel_test::ReadFile(first) == input.first, "first package changed");
  bool outputThere = false;
  if (result == 1) {
    const Bytes written = vantrel_test::ReadFile(output, &outputThere);
    Expect(outputThere, "no output");
    Expect(static_cast<int64_t>(written.size()) ==
               static_cast<int64_t>(input.second.size()) + expected.sizeDelta,
           "output of " + std::to_string(written.size()) + " bytes, expected " +
               std::to_string(static_cast<int64_t>(input.second.size()) + expected.sizeDelta));
    Expect(written == expected.output, "output bytes differ from the five slices");
    // A header rename of a recognised second package, with strings from a recognised first,
    // writes a header that reads as consistent again.
    vantrel::PackageHeader firstHeader, out;
    if (expected.byHeader &&
        vantrel::ReadPackageHeader(input.first.data(), static_cast<uint32_t>(input.first.size()),
                                   &firstHeader)) {
      vantrel::ReadPackageHeader(written.data(), static_cast<uint32_t>(written.size()), &out);
      Expect(!out.layouts.empty(), "the header rename wrote a header that does not read");
    }
  } else {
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
      case OutputBefore::kSecondInput:
        break;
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
