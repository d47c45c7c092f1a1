#include "exports/export_files.h"

#include <stdint.h>

#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "base/report.h"
#include "io/output_file.h"
#include "io/reader.h"
#include "package/output_plan.h"
#include "package/rename.h"

namespace vantrel {

namespace {

// A package file read whole; the buffer is the reader's.
struct PackageFile {
  std::unique_ptr<char[]> bytes;
  Package package;
};

// Reads one package and finds its two entries, cutting path to the base name on the way.
// Returns false, having reported why (or silently for an entry at position 0), when the
// package cannot be read or lacks an entry.
bool LoadPackage(char* path, PackageFile* file, const Sink& sink) {
  char* data = nullptr;
  unsigned int size = 0;
  if (!ReadFileIntoBuffer(path, &data, &size)) {
    Report(sink, LineKind::kReadFailed, path);
    return false;
  }
  file->bytes.reset(data);
  return FindPackageEntries(path, data, size, &file->package, sink);
}

// The output plan's writer: each slice goes on to the output's temporary.
bool WriteSlice(void* context, const char* bytes, uint32_t count) {
  return WriteOutput(static_cast<OutputFile*>(context), bytes, count);
}

// Writes the plan's output through a temporary file straight from the second package's bytes.
// Reports the outcome: 1 written ("Wrote"), 0 when the output cannot be opened or written.
int WriteRenamed(const char* outputPath, const Package& second, const OutputPlan& plan,
                 const Sink& sink) {
  OutputFile out;
  if (!BeginOutput(outputPath, &out)) {
    Report(sink, LineKind::kOpenFailed, outputPath);
    return 0;
  }
  if (!ApplyOutputPlan(second.data, second.size, plan, WriteSlice, &out)) {
    AbandonOutput(&out);
    Report(sink, LineKind::kWriteFailed, outputPath);
    return 0;
  }
  if (!CommitOutput(&out)) {
    Report(sink, LineKind::kWriteFailed, outputPath);
    return 0;
  }
  Report(sink, LineKind::kWrote, outputPath);
  return 1;
}

// Passes each line on to the caller's sink and keeps the last one in the result.
struct Recorder {
  const Sink* sink;
  RenameResult* result;
};

void Record(void* context, const ReportedLine& line) {
  Recorder* r = static_cast<Recorder*>(context);
  ++r->result->lines;
  r->result->last = line.kind;
  r->result->path = line.path != nullptr ? line.path : "";
  r->sink->line(r->sink->context, line);
}

}  // namespace

RenameResult RenamePackages(char* file1Path, char* file2Path, char* outputPath, const Sink& sink) {
  RenameResult result{0, 0, LineKind::kWrote, "", {}};
  Recorder recorder{&sink, &result};
  const Sink recording{Record, &recorder};
  PackageFile first;
  if (!LoadPackage(file1Path, &first, recording)) return result;
  PackageFile second;
  if (!LoadPackage(file2Path, &second, recording)) return result;
  try {
    OutputPlan plan;
    std::vector<NameChange> changes;
    if (PlanRename(first.package, second.package, file1Path, file2Path, recording, &plan,
                   &changes)) {
      result.written = WriteRenamed(outputPath, second.package, plan, recording);
      if (result.written == 1) result.changes = std::move(changes);
    }
  } catch (const std::bad_alloc&) {
    // The header's tables did not fit in memory: the package could not be read as a whole.
    result.written = 0;
    result.changes.clear();
    Report(recording, LineKind::kReadFailed, file2Path);
  }
  return result;
}

}  // namespace vantrel
