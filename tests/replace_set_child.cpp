// The writer that tests/replace_set_test.cpp runs as a process of its own and has killed at a
// step of its replacement (io/step_hook.h, compiled in here with VANTREL_STEP_HOOK):
//
//   replace_set_child replace FOLDER STEM TAG KILL BACKUP NEW REMOVED
//     writes the files STEM + each extension of NEW (comma-separated, ".uexp,.uasset") with
//     the contents SetFileContent(TAG, extension), and replaces the set with them, removing
//     those of REMOVED ("-" for none); BACKUP 1 keeps ".bak" copies. KILL k > 0 ends the
//     process at step k.
//   replace_set_child finish FOLDER STEM KILL
//     FinishUnfinishedSet, killed at step KILL (0: never).
//   replace_set_child writer FOLDER STEM WRITER ROUNDS KILL
//     ROUNDS replacements of the set with WriterSet(WRITER, round), killed at step KILL of
//     the last round (0: never).
//   replace_set_child output PATH TAG ROUNDS
//     ROUNDS outputs of the library's single-file writer (io/output_file.h) to PATH.
// Exits with 0 when every replacement succeeded, 1 when one failed, step_hook::kKilledStatus
// when the hook ended it. FOLDER ends with its separator.
#include <stdio.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "io/output_file.h"
#include "io/replace_set.h"
#include "io/stem_lock.h"
#include "io/step_hook.h"
#include "replace_set_files.h"

namespace {

using vantrel::NativePath;

NativePath Native(const std::string& utf8) {
  NativePath path;
  return vantrel::NativeFromUtf8(utf8, &path) ? path : NativePath();
}

// The extensions of a comma-separated list; "-" is none.
std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> parts;
  if (list == "-") return parts;
  size_t start = 0;
  while (start < list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    if (comma > start) parts.push_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return parts;
}

// One replacement of the set FOLDER/STEM with the given files; true when it succeeded.
bool Replace(const std::string& folder, const std::string& stem,
             const vantrel_test::WrittenSet& written, bool backup) {
  const NativePath nativeFolder = vantrel::FolderOf(Native(folder + stem));
  std::vector<std::unique_ptr<vantrel::TempFile>> files;
  vantrel::SetReplacement set;
  set.folder = nativeFolder;
  set.stem = vantrel::NameOf(Native(folder + stem));
  set.backup = backup;
  for (const std::string& extension : written.files) {
    files.push_back(std::make_unique<vantrel::TempFile>());
    const std::string content = vantrel_test::SetFileContent(written.tag, extension);
    std::string reason;
    if (!files.back()->Create(Native(folder + stem + extension), &reason) ||
        !files.back()->Write(content.data(), content.size(), &reason) ||
        !files.back()->Flush(&reason)) {
      fprintf(stderr, "%s\n", reason.c_str());
      return false;
    }
    set.files.push_back(files.back().get());
  }
  for (const std::string& extension : written.removed) {
    set.remove.push_back(vantrel::NameOf(Native(folder + stem + extension)));
  }
  const vantrel::ReplaceResult result =
      vantrel::ReplaceSet(set, vantrel::kStemLockWaitMilliseconds);
  if (result.failure != vantrel::ReplaceFailure::kNone) {
    fprintf(stderr, "%s\n", result.reason.c_str());
    return false;
  }
  return true;
}

int Run(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "replace" && argc == 9) {
    vantrel::step_hook::KillAtStep(static_cast<unsigned>(atoi(argv[5])));
    const vantrel_test::WrittenSet written{argv[4], Split(argv[7]), Split(argv[8])};
    return Replace(argv[2], argv[3], written, argv[6][0] == '1') ? 0 : 1;
  }
  if (mode == "finish" && argc == 5) {
    vantrel::step_hook::KillAtStep(static_cast<unsigned>(atoi(argv[4])));
    const NativePath path = Native(std::string(argv[2]) + argv[3]);
    std::string reason;
    return vantrel::FinishUnfinishedSet(vantrel::FolderOf(path), vantrel::NameOf(path),
                                        vantrel::kStemLockWaitMilliseconds, &reason)
               ? 0
               : 1;
  }
  if (mode == "writer" && argc == 7) {
    const int writer = atoi(argv[4]), rounds = atoi(argv[5]);
    for (int round = 0; round < rounds; ++round) {
      if (round == rounds - 1) vantrel::step_hook::KillAtStep(static_cast<unsigned>(atoi(argv[6])));
      if (!Replace(argv[2], argv[3], vantrel_test::WriterSet(writer, round), false)) return 1;
    }
    return 0;
  }
  if (mode == "output" && argc == 5) {
    const std::string content = vantrel_test::SetFileContent(argv[3], ".uasset");
    for (int round = atoi(argv[4]); round > 0; --round) {
      vantrel::OutputFile out;
      if (!vantrel::BeginOutput(argv[2], &out) ||
          !vantrel::WriteOutput(&out, content.data(), static_cast<unsigned>(content.size())) ||
          !vantrel::CommitOutput(&out)) {
        return 1;
      }
    }
    return 0;
  }
  fprintf(stderr, "replace_set_child: unknown arguments\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) { return Run(argc, argv); }
