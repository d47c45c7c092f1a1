// The output file: one temporary, replaced over its target as a set of one file.
#include "io/output_file.h"

#include <string>

#include "io/replace_set.h"
#include "io/stem_lock.h"

namespace vantrel {

bool OutputFile::Begin(const char* target) {
  NativePath path;
  if (!OutputTargetPath(target, &path)) return false;
  const NativePath name = NameOf(path), stem = StemOf(path);
  // For the target "Hero.vset" the stem is "Hero", so the output would land on the very record
  // that ReplaceSet writes for that stem. The temporary is created last, after every refusal.
  if (SameFileName(name, Append(stem, ".vset")) || SameFileName(name, Append(stem, ".vlock"))) {
    return false;
  }
  if (!OutputTargetReplaceable(path)) return false;
  std::string ignored;
  return temp_.Create(path, &ignored);
}

bool OutputFile::Write(const char* bytes, unsigned int count) {
  std::string ignored;
  return temp_.Write(bytes, count, &ignored);
}

bool OutputFile::Commit() {
  std::string ignored;
  // Bytes that could not be flushed must not replace a good target.
  if (!temp_.Flush(&ignored)) {
    temp_.Discard();
    return false;
  }
  SetReplacement set;
  // Folder and stem come from the target given to Create, so they match the names that Begin
  // checked.
  set.folder = FolderOf(temp_.target());
  set.stem = StemOf(temp_.target());
  set.files.push_back(&temp_);
  const bool replaced = ReplaceSet(set, kStemLockWaitMilliseconds).failure == ReplaceFailure::kNone;
  temp_.Close();
  return replaced;
}

void OutputFile::Abandon() { temp_.Discard(); }

}  // namespace vantrel
