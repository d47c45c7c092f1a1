/*
 * Turns the library's C++ results into C structs that sit in a single malloc block with their
 * lists and strings. NewBlock runs the same Lay twice, first with a Measure to size the block and
 * then with a Fill to write it, so both passes must make the same calls on unchanged input. The
 * New functions add the status and flags afterwards, because Lay leaves those alone.
 */
#include "api/result_block.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

namespace vantrel {

namespace {

// The block's layout is described once, by Lay below, and walked twice: a Measure counts the
// bytes of the lists (pointer-aligned, right behind the struct) and of the strings (behind the
// lists); a Fill then hands out those places in the same order.
class Measure {
 public:
  // The extra byte is for the terminator, so an empty string still takes one. The null returned
  // lands in NewBlock's scratch struct, which is thrown away.
  const char* String(const std::string& text) {
    text_ += text.size() + 1;
    return nullptr;
  }
  const char* const* List(const std::vector<std::string>& items, size_t* count) {
    *count = items.size();
    // The pointers and the characters go to separate totals: with 8-byte pointers, "out/A" and
    // "out/B" add 16 bytes to lists_ and 12 to text_.
    lists_ += items.size() * sizeof(const char*);
    for (const std::string& item : items) String(item);
    return nullptr;
  }
  const vantrel_name_change* Changes(const std::vector<ChangedName>& changes, size_t* count) {
    *count = changes.size();
    lists_ += changes.size() * sizeof(vantrel_name_change);
    for (const ChangedName& change : changes) {
      String(change.before);
      String(change.after);
    }
    return nullptr;
  }
  size_t lists() const { return lists_; }
  size_t text() const { return text_; }

 private:
  size_t lists_ = 0;
  size_t text_ = 0;
};

// Holds one cursor for each region and does no bounds check of its own. It stays inside the block
// because Measure counted the same items, so a change to what one class takes must be made in the
// other too.
class Fill {
 public:
  Fill(char* lists, char* text) : lists_(lists), text_(text) {}
  const char* String(const std::string& text) {
    char* at = text_;
    memcpy(at, text.data(), text.size());
    at[text.size()] = '\0';
    text_ += text.size() + 1;
    return at;
  }
  const char* const* List(const std::vector<std::string>& items, size_t* count) {
    *count = items.size();
    // An empty list gets a null pointer, as the C header promises, and leaves the cursor where it
    // is; Measure added nothing for it either.
    if (items.empty()) return nullptr;
    const char** list = reinterpret_cast<const char**>(lists_);
    lists_ += items.size() * sizeof(const char*);
    for (size_t i = 0; i < items.size(); ++i) list[i] = String(items[i]);
    return list;
  }
  const vantrel_name_change* Changes(const std::vector<ChangedName>& changes, size_t* count) {
    *count = changes.size();
    if (changes.empty()) return nullptr;
    vantrel_name_change* list = reinterpret_cast<vantrel_name_change*>(lists_);
    // The whole array is claimed before its strings are written. They go to the other region, so
    // the array stays contiguous.
    lists_ += changes.size() * sizeof(vantrel_name_change);
    for (size_t i = 0; i < changes.size(); ++i) {
      list[i].entry = changes[i].entry;
      list[i].before = String(changes[i].before);
      list[i].after = String(changes[i].after);
    }
    return list;
  }

 private:
  char* lists_;
  char* text_;
};

// The order of these calls decides where each string and list lies in the block. A new string or
// list field of the struct needs a line here, which then serves both passes.
template <class Pass>
void Lay(Pass* pass, const SetRenameResult& from, vantrel_result* to) {
  to->message = pass->String(from.message);
  to->path = pass->String(from.path);
  to->output = pass->String(from.output);
  to->changes = pass->Changes(from.changes, &to->change_count);
  to->written = pass->List(from.written, &to->written_count);
  to->copied = pass->List(from.copied, &to->copied_count);
  to->removed = pass->List(from.removed, &to->removed_count);
  to->leftovers = pass->List(from.leftovers, &to->leftover_count);
  to->warnings = pass->List(from.warnings, &to->warning_count);
  to->backups = pass->List(from.backups, &to->backup_count);
}

// The check's companions and the file its problem concerns, as the report gives them.
struct ReportTexts {
  std::vector<std::string> companions;
  std::string path;
};

// Copies the companion paths into a plain string list, the form that List takes. The path stays
// empty for VANTREL_OK; otherwise it is the problem's file, or the package itself when no such
// file is named.
ReportTexts TextsOf(vantrel_status status, const PackageCheck& check) {
  ReportTexts texts;
  for (const FoundCompanion& companion : check.companions)
    texts.companions.push_back(companion.path);
  if (status != VANTREL_OK) texts.path = check.problemFile.empty() ? check.path : check.problemFile;
  return texts;
}

template <class Pass>
void Lay(Pass* pass, const PackageCheck& from, const ReportTexts& texts, vantrel_report* to) {
  to->message = pass->String(from.problem);
  to->path = pass->String(texts.path);
  to->releases = pass->String(from.releases);
  to->companions = pass->List(texts.companions, &to->companion_count);
  to->own_path = pass->String(from.identity.path);
  to->object_name = pass->String(from.identity.objectName);
  to->own_names = pass->List(from.identity.ownNames, &to->own_name_count);
  to->identity_problem = pass->String(from.identity.problem);
}

// One block for the struct T and what Lay puts behind it; the struct is zeroed, then laid.
template <class T, class LayAll>
T* NewBlock(const LayAll& lay) {
  // Without this the first list could start at an address unfit for a pointer, since it begins
  // right at sizeof(T).
  static_assert(sizeof(T) % alignof(void*) == 0, "the lists follow the struct, aligned");
  T scratch;
  memset(&scratch, 0, sizeof scratch);
  Measure measure;
  lay(&measure, &scratch);
  // Three parts in a row: struct, lists, text. For a message "no", a path "a", an empty output and
  // no lists, the text part is 3 + 2 + 1 = 6 bytes. The text comes last because characters need no
  // alignment.
  char* block = static_cast<char*>(malloc(sizeof(T) + measure.lists() + measure.text()));
  if (block == nullptr) return nullptr;
  T* made = reinterpret_cast<T*>(block);
  // malloc's memory is not cleared, and Lay does not set every field, such as the status.
  memset(made, 0, sizeof(T));
  Fill fill(block + sizeof(T), block + sizeof(T) + measure.lists());
  lay(&fill, made);
  return made;
}

}  // namespace

vantrel_result* NewResult(vantrel_status status, const SetRenameResult& result) {
  vantrel_result* made =
      NewBlock<vantrel_result>([&](auto* pass, vantrel_result* to) { Lay(pass, result, to); });
  if (made != nullptr) made->status = status;
  return made;
}

vantrel_report* NewReport(vantrel_status status, const PackageCheck& check) {
  // Must outlive both passes of NewBlock, which read these strings by reference.
  const ReportTexts texts = TextsOf(status, check);
  vantrel_report* made = NewBlock<vantrel_report>(
      [&](auto* pass, vantrel_report* to) { Lay(pass, check, texts, to); });
  if (made != nullptr) {
    made->status = status;
    made->cooked = check.cooked ? 1 : 0;
    made->split = check.split ? 1 : 0;
  }
  return made;
}

// Takes the same route as a full result, so the host gets the same block shape and frees it the
// same way.
vantrel_result* NewFailedResult(vantrel_status status, const std::string& message,
                                const std::string& path) {
  SetRenameResult result;
  result.message = message;
  result.path = path;
  return NewResult(status, result);
}

// The path reaches the report through TextsOf, which passes it on just for a status other than
// VANTREL_OK, so the status given here must be a failure.
vantrel_report* NewFailedReport(vantrel_status status, const std::string& message,
                                const std::string& path) {
  PackageCheck check;
  check.problem = message;
  check.path = path;
  return NewReport(status, check);
}

}  // namespace vantrel
