// The set layer through the UTF-8 C API (api/vantrel.h) in a scratch folder of its own for each
// input (set_scene.h), as a host sees it:
// - every call returns a status vantrel.h lists for it, the same as its result's or report's,
//   with a message exactly when it failed; never invalid-argument, busy, out-of-memory or an
//   internal error, and never a refusal where both packages are sound, of one layout, with
//   sound companions, written to a package path with nothing in the way (without companions,
//   a single-file package only: a split one keeps the .uexp beside the output, if it fits);
// - vantrel_check and vantrel_plan (and a dry run) change no file;
// - a rename that failed leaves every file as it was, but what a dead writer left of the output
//   set (its record, lock and temporaries), which it may have cleared; or, where the status
//   says the set could not be replaced or an unfinished replacement finished, the set's record
//   is still there;
// - a rename that succeeded leaves the output set exactly the new one: the renamed package
//   (the builder's own bytes), the second package's companions, none of the old set's that the
//   new one lacks (kept as .bak with backup, as every file replaced), an earlier record whole
//   finished first, no record, lock or temporary of the set but a live writer's; its lists
//   name those files; everything else as it was; and the new package checks as sound.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../common/fuzz_target.h"
#include "api/vantrel.h"
#include "files.h"
#include "io/flush_hook.h"
#include "io/native_path.h"
#include "io/temp_file.h"
#include "real_package.h"
#include "set_input.h"
#include "set_scene.h"
#include "set_tree.h"

namespace {

using vantrel_fuzz::Call;
using vantrel_fuzz::Damage;
using vantrel_fuzz::OutputKind;
using vantrel_fuzz::Scene;
using vantrel_fuzz::SetInput;
using vantrel_fuzz::Tree;
using vantrel_fuzz::TreeEntry;

const char* const kCompanions[3] = {".uexp", ".ubulk", ".uptnl"};

std::string Describe(const SetInput& in, const Scene& scene) {
  return "output " + std::to_string(static_cast<int>(in.output)) + " damage " +
         std::to_string(static_cast<int>(in.damage)) + " call " +
         std::to_string(static_cast<int>(in.call)) + " (" + scene.output + ")";
}

void Expect(bool holds, const std::string& what, const std::string& where) {
  if (holds) return;
  fprintf(stderr, "set api: %s\n  in %s\n", what.c_str(), where.c_str());
  abort();
}

// The name with its last extension taken off ("Hero.uasset" -> "Hero"); a dot that starts it
// does not count.
std::string StemOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string ExtensionOf(const std::string& name) { return name.substr(StemOf(name).size()); }

// A temporary of one of the set's files: its target the stem and one extension, or such a
// name's backup.
bool TemporaryOfSet(const std::string& name, const std::string& stem) {
  vantrel::NativePath target;
  if (!vantrel::IsTemporaryName(vantrel::Append(vantrel::NativePath(), name.c_str()), &target)) {
    return false;
  }
  const std::string t = vantrel::Utf8FromNative(target);
  if (ExtensionOf(t).empty()) return false;
  if (StemOf(t) == stem) return true;
  return ExtensionOf(t) == ".bak" && !ExtensionOf(StemOf(t)).empty() && StemOf(StemOf(t)) == stem;
}

// What a writer of the set leaves behind when it dies, in the output's folder: the record, the
// lock, the temporaries.
bool Leftover(const std::string& path, const Scene& scene) {
  if (path.compare(0, scene.folder.size(), scene.folder) != 0) return false;
  const std::string name = path.substr(scene.folder.size());
  return name == scene.stem + ".vset" || name == scene.stem + ".vlock" ||
         TemporaryOfSet(name, scene.stem);
}

// A leftover a writer of the set may clear: all but a live writer's temporary.
bool Clearable(const std::string& path, const Scene& scene) {
  return Leftover(path, scene) && (scene.live.empty() || path != scene.folder + scene.live);
}

// One of the set's files (and backups) in the output's folder.
bool SetFile(const std::string& path, const Scene& scene) {
  if (path.compare(0, scene.folder.size(), scene.folder) != 0) return false;
  std::string name = path.substr(scene.folder.size());
  if (ExtensionOf(name) == ".bak") name = StemOf(name);
  if (StemOf(name) != scene.stem) return false;
  const std::string extension = ExtensionOf(name);
  return extension == ".uasset" || extension == ".umap" || extension == ".uexp" ||
         extension == ".ubulk" || extension == ".uptnl";
}

// The tree without what matches.
template <typename Drop>
Tree Without(const Tree& tree, const Drop& drop) {
  Tree kept;
  for (const auto& entry : tree) {
    // A folder's contents go with it.
    bool dropped = drop(entry.first);
    for (size_t slash = entry.first.find('/'); !dropped && slash != std::string::npos;
         slash = entry.first.find('/', slash + 1)) {
      dropped = drop(entry.first.substr(0, slash));
    }
    if (!dropped) kept.insert(entry);
  }
  return kept;
}

bool IsFile(const Tree& tree, const std::string& path) {
  const auto it = tree.find(path);
  return it != tree.end() && !it->second.folder;
}

void CheckStatusWords(vantrel_status status, const std::string& where) {
  const std::string word = vantrel_status_name(status);
  Expect(word != "unknown" && !word.empty(), "a status without its word", where);
}

// The status is one vantrel.h lists and a sound call may return.
void CheckRenameStatus(vantrel_status status, const vantrel_result* result, bool asked,
                       const std::string& where) {
  Expect(status >= VANTREL_OK && status <= VANTREL_PARTLY_REPLACED,
         "status " + std::to_string(status) + " is none of vantrel.h's", where);
  CheckStatusWords(status, where);
  Expect(status != VANTREL_INVALID_ARGUMENT && status != VANTREL_BUSY &&
             status != VANTREL_OUT_OF_MEMORY && status != VANTREL_INTERNAL_ERROR,
         std::string("status ") + vantrel_status_name(status), where);
  if (!asked) return;
  Expect(result != nullptr, "no result", where);
  Expect(result->status == status, "the result's status is not the one returned", where);
  Expect(result->message != nullptr && result->path != nullptr && result->output != nullptr,
         "a string of the result is NULL", where);
  Expect((status == VANTREL_OK) == (result->message[0] == 0),
         std::string("a message \"") + result->message + "\" with status " +
             vantrel_status_name(status),
         where);
}

std::vector<std::string> Sorted(const char* const* list, size_t count) {
  std::vector<std::string> items(list, list + count);
  std::sort(items.begin(), items.end());
  return items;
}

// The tree a successful rename leaves: the old one with an earlier record whole finished, the
// new set in the output's folder, the backups of what it replaced, the old companions it lacks
// gone (kept as backups), and what a dead writer left cleared. The lists of the result: the
// files written, the companions among them, the old companions removed (as shown: the output's
// path with its extension replaced).
Tree ExpectedAfterRename(const SetInput& in, const Scene& scene, const Tree& before,
                         const TreeEntry& renamed, std::vector<std::string>* written,
                         std::vector<std::string>* copied, std::vector<std::string>* removed) {
  Tree old = before;
  const std::string stem = scene.folder + scene.stem;
  if (scene.record && scene.recordWhole) {
    for (const vantrel_fuzz::EarlierStep& step : scene.steps) {
      if (step.from.empty()) {
        old.erase(scene.folder + step.to);
      } else if (old.count(scene.folder + step.from) != 0) {
        old[scene.folder + step.to] = old[scene.folder + step.from];
        old.erase(scene.folder + step.from);
      }
    }
  }
  Tree after = Without(old, [&](const std::string& path) { return Clearable(path, scene); });
  // The output's folders, made where they were missing.
  for (size_t slash = scene.folder.find('/'); slash != std::string::npos;
       slash = scene.folder.find('/', slash + 1)) {
    after[scene.folder.substr(0, slash)].folder = true;
  }
  const std::string shown = scene.root + "/" + stem;
  // The new set: the package, then the second's companions.
  std::vector<std::pair<std::string, TreeEntry>> made{{scene.extension, renamed}};
  written->push_back(shown + scene.extension);
  const std::string secondStem = StemOf(scene.second.substr(scene.root.size() + 1));
  for (const char* extension : kCompanions) {
    const auto it = before.find(secondStem + extension);
    if (in.noCompanions || it == before.end()) continue;
    made.push_back({extension, it->second});
    written->push_back(shown + extension);
    copied->push_back(shown + extension);
  }
  for (const auto& file : made) {
    const std::string path = stem + file.first;
    if (in.backup && IsFile(old, path)) after[path + ".bak"] = old[path];
    after[path] = file.second;
  }
  if (!in.noCompanions) {
    for (const char* extension : kCompanions) {
      const std::string path = stem + extension;
      bool kept = false;
      for (const auto& file : made) kept = kept || file.first == extension;
      if (kept || old.count(path) == 0) continue;
      if (in.backup && IsFile(old, path)) after[path + ".bak"] = old[path];
      after = Without(after, [&](const std::string& p) { return p == path; });
      removed->push_back(shown + extension);
    }
  }
  std::sort(written->begin(), written->end());
  std::sort(copied->begin(), copied->end());
  std::sort(removed->begin(), removed->end());
  return after;
}

// Whether the rename must be written: both packages as built, of one layout (or another
// allowed), the second's companions sound, an output path with nothing in the way, and at most
// what a dead writer leaves that the next writer clears (a whole record, a stray temporary, a
// lock file, a live writer's temporary beside).
bool MustSucceed(const SetInput& in, const Scene& scene) {
  if (!scene.intact || in.ubulkFolder) return false;
  if (in.first.layout != in.second.layout && !in.allowOtherVersion) return false;
  const bool split = vantrel_test::Layouts()[in.second.layout].split;
  if (split ? in.uexp != vantrel_fuzz::UexpFault::kAsBuilt
            : in.uexp == vantrel_fuzz::UexpFault::kMissingOrStray) {
    return false;
  }
  // Without companions the new package keeps the .uexp beside the output, which is refused
  // unless it fits the new header: whether the old set's does is the library's to judge.
  if (in.noCompanions && split) return false;
  switch (in.output) {
    case OutputKind::kOtherExtension:
    case OutputKind::kUnderAFile: return false;
    default: break;
  }
  switch (in.damage) {
    case Damage::kNone:
    case Damage::kStray:
    case Damage::kLockFile:
    case Damage::kLiveTemporary: return true;
    case Damage::kRecord:
    case Damage::kRecordAndStray: return scene.recordWhole;
    case Damage::kFolder:
    case Damage::kRecordFolder: return false;
  }
  return false;
}

void CheckCheck(const std::string& path, const Scene& scene, const Tree& before,
                const std::string& where) {
  vantrel_report* report = nullptr;
  const vantrel_status status = vantrel_check(path.c_str(), &report);
  CheckStatusWords(status, where);
  Expect(status == VANTREL_OK || status == VANTREL_CANNOT_READ || status == VANTREL_NOT_A_PACKAGE ||
             status == VANTREL_DAMAGED || status == VANTREL_COMPANION_MISSING ||
             status == VANTREL_COMPANION_BAD || status == VANTREL_UNFINISHED ||
             status == VANTREL_SET_FILE_BAD,
         std::string("vantrel_check returned ") + vantrel_status_name(status), where);
  Expect(report != nullptr && report->status == status, "the report's status differs", where);
  Expect(report->message != nullptr && (status == VANTREL_OK) == (report->message[0] == 0),
         "a check's message where it is sound, or none where it is not", where);
  vantrel_report_free(report);
  // The set's lock file is the library's own: check takes the lock shared, and the last reader
  // out removes the file, also one a dead writer left.
  const auto lock = [&](const std::string& name) {
    return name.size() > 6 && name.compare(name.size() - 6, 6, ".vlock") == 0;
  };
  const std::string changed = vantrel_fuzz::FirstDifference(
      Without(before, lock), Without(vantrel_fuzz::ReadTree(scene.root), lock));
  Expect(changed.empty(), "vantrel_check changed a file: " + changed, where);
}

void Run(const SetInput& in, const Scene& scene) {
  const Tree before = vantrel_fuzz::ReadTree(scene.root);
  const std::string where = Describe(in, scene);
  if (in.call == Call::kCheck) {
    const std::string paths[4] = {scene.outputFile, scene.second, scene.first, scene.outputFile};
    CheckCheck(paths[in.checked], scene, before, where);
    return;
  }
  vantrel_options options = {};
  options.size = sizeof options;
  options.dry_run = in.dryRun;
  options.backup = in.backup;
  options.no_companions = in.noCompanions;
  options.allow_other_version = in.allowOtherVersion;
  options.wait_milliseconds = 2000;
  vantrel_result* result = nullptr;
  vantrel_result** asked = in.noResult ? nullptr : &result;
  const char* first = scene.first.c_str();
  const char* second = scene.second.c_str();
  const char* output = scene.output.c_str();
  const bool plan = in.call == Call::kPlan || in.dryRun;
  const vantrel_status status = in.call == Call::kPlan
                                    ? vantrel_plan(first, second, output, &options, asked)
                                    : vantrel_rename(first, second, output, &options, asked);
  CheckRenameStatus(status, result, !in.noResult, where);
  const std::string message = result != nullptr ? result->message : "";
  const std::string said = where + ": " + vantrel_status_name(status) + " " + message;
  Expect(status == VANTREL_OK || !MustSucceed(in, scene), "a sound rename refused", said);
  const Tree after = vantrel_fuzz::ReadTree(scene.root);

  if (plan || status != VANTREL_OK) {
    // Nothing changed but what a dead writer left of the output set; or, where the set could
    // not be replaced or finished, its record is still there.
    const bool recordThere = after.count(scene.folder + scene.stem + ".vset") != 0;
    const bool partly = !plan && recordThere &&
                        (status == VANTREL_CANNOT_WRITE || status == VANTREL_UNFINISHED ||
                         status == VANTREL_PARTLY_REPLACED);
    const auto ignored = [&](const std::string& path) {
      return (!plan && Clearable(path, scene)) || (partly && SetFile(path, scene));
    };
    const std::string changed =
        vantrel_fuzz::FirstDifference(Without(before, ignored), Without(after, ignored));
    Expect(changed.empty(),
           (plan ? "a plan changed a file: " : "a failed rename changed a file: ") + changed, said);
    if (!plan) {
      for (const auto& entry : after) {
        if (!Clearable(entry.first, scene)) continue;
        const auto old = before.find(entry.first);
        Expect(partly || (old != before.end() && old->second == entry.second),
               entry.first + " left behind", said);
      }
    }
    vantrel_result_free(result);
    return;
  }

  const auto it = after.find(scene.outputFile.substr(scene.root.size() + 1));
  Expect(it != after.end() && !it->second.folder, "no output package", said);
  const TreeEntry renamed =
      scene.intact ? TreeEntry{false, std::string(scene.renamed.begin(), scene.renamed.end())}
                   : it->second;
  std::vector<std::string> written, copied, removed;
  const Tree expected =
      ExpectedAfterRename(in, scene, before, renamed, &written, &copied, &removed);
  const std::string differs = vantrel_fuzz::FirstDifference(expected, after);
  Expect(differs.empty(), "the output set is not the new one: " + differs, said);
  if (result != nullptr) {
    Expect(std::string(result->output) == scene.outputFile,
           std::string("the result's output is ") + result->output, said);
    Expect(Sorted(result->written, result->written_count) == written,
           "the files written are not the new set's", said);
    Expect(Sorted(result->copied, result->copied_count) == copied,
           "the companions copied are not the second's", said);
    Expect(Sorted(result->removed, result->removed_count) == removed,
           "the companions removed are not the old ones the new set lacks", said);
  }
  vantrel_result_free(result);
  if (!in.noCompanions) {
    vantrel_report* report = nullptr;
    const vantrel_status checked = vantrel_check(scene.outputFile.c_str(), &report);
    Expect(checked == VANTREL_OK,
           std::string("the new set does not check as sound: ") +
               (report != nullptr ? report->message : ""),
           said);
    vantrel_report_free(report);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#if defined(VANTREL_FLUSH_HOOK)
  // Nothing here is kept past a power cut: the flushes only cost time (io/flush_hook.h).
  vantrel::flush_hook::SetFlushes(false);
#endif
  const SetInput input = vantrel_fuzz::SplitSetInput(data, size, vantrel_test::Layouts().size());
  vantrel_test::TempFolder folder;
  Scene scene;
  vantrel_fuzz::BuildScene(input, folder.path(), &scene);
  Run(input, scene);
  vantrel_fuzz::EndScene(&scene);
  return 0;
}
