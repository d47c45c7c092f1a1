// The intent record of a set's replacement (replace_set.h): "<stem>.vset" in the set's folder, a
// text of lines that name files of that folder only (each name as its length in bytes, a colon
// and the name's UTF-8 bytes):
//   vantrel set 1
//   move 28:Hero.uasset.4242-4243-0.vtmp 11:Hero.uasset
//   remove 10:Hero.ubulk
//   end 2 87 fc7604a8b66945df
// The last line counts the steps and the bytes before it, and holds the FNV-1a hash (64 bits,
// hexadecimal) of those bytes; nothing follows it. Bytes in, steps out: no file is touched here.
#ifndef VANTREL_IO_INTENT_RECORD_H
#define VANTREL_IO_INTENT_RECORD_H

#include <stdint.h>

#include <string>
#include <vector>

#include "io/native_path.h"

namespace vantrel {

// One step of a record: a move of the temporary `from` over `to`, or (from empty) the removal
// of `to`. Both are plain names in the set's folder.
struct RecordStep {
  NativePath from;
  NativePath to;
};

// A record names a few files; anything longer is not one.
constexpr uint64_t kMaxRecordBytes = 1u << 20;

// The record's text; false when a name cannot be written in it (Windows: a lone surrogate).
bool FormatRecord(const std::vector<RecordStep>& steps, std::string* text);

// The steps of a whole record of the set named stem; false for anything else (a record cut
// short, changed, or naming files that are not the set's). A move's source must be a temporary
// of the very file it is moved over.
bool ParseRecord(const std::string& text, const NativePath& stem, std::vector<RecordStep>* steps);

// The temporaries of the set a record names, each once, in the order it names them: of a whole
// record, the sources of its moves; of a record that does not parse whole, every
// "<length>:<name>" field that can be read, wherever it stands, whose name is a temporary of one
// of the set's files (damage elsewhere in the text does not hide it).
std::vector<NativePath> TemporariesNamedIn(const std::string& text, const NativePath& stem);

// Of a record that does not parse whole: the temporary its first step moves, when the record is
// whole up to that name (steps are done in order: while it is there, no step was done).
bool FirstMoveOf(const std::string& text, const NativePath& stem, NativePath* temporary);

// A plain name of one of the set's files: no folder part, not "." or "..", and the stem itself
// or the stem followed by an extension (compared as the file system compares names).
bool NameOfSet(const NativePath& name, const NativePath& stem);

}  // namespace vantrel

#endif
