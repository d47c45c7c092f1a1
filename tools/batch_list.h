// The list file of a batch: one rename a line, FIRST<TAB>SECOND<TAB>OUTPUT.
//
// The list as people save it:
// - Text: UTF-8, with or without a byte order mark; UTF-16 LE or BE with their byte order mark.
//   Without a mark, bytes that are not well-formed UTF-8 are read in the ANSI code page on
//   Windows (the whole list, as Notepad's "ANSI" saves it); on Linux each line that is not
//   UTF-8 is an error. A line of a UTF-8 list with a mark that is not UTF-8, or a UTF-16 line
//   with a lone surrogate, is an error too.
// - Lines end in LF or CR LF. Blank lines (spaces and tabs only) are skipped.
// - A line whose first character other than a space or a tab is '#' is a comment. A '#'
//   anywhere else is part of a path ("mods/#old/Hero.uasset", "a.uasset\tb#2.uasset\t..."):
//   paths may hold '#' and there are no comments at a line's end. A first path that starts with
//   '#' is written in quotes: "\"#1/Hero.uasset\"\t...".
// - Fields are separated by one TAB each, and a line has exactly three, none empty. Spaces and
//   tabs at the end of the line, and spaces at the end of each field, are dropped; spaces at a
//   field's start are part of its path. A field that starts with '"' ends with '"' (before the
//   dropped spaces) and loses both; inside, spaces at the end and '#' stay. Other quotes are part
//   of the path. A field cannot hold a TAB.
// - A line that breaks a rule is an error naming its line, "LIST:N: what", and is not run; the
//   other lines are.
#ifndef VANTREL_TOOLS_BATCH_LIST_H
#define VANTREL_TOOLS_BATCH_LIST_H

#include <string>
#include <vector>

namespace vantrel_cli {

struct BatchLine {
  int number;                             // line number in the file, from 1
  std::string identity, content, output;  // UTF-8
};

struct BatchListError {
  int number;        // line number in the file, from 1
  std::string text;  // "LIST:N: what"
};

struct BatchList {
  std::vector<BatchLine> lines;        // the lines to run, in file order
  std::vector<BatchListError> errors;  // the lines not run, in file order
};

// The list in bytes, read by the rules above; name is the LIST of the error texts. Nothing
// here touches the disk (the ANSI code page is the system's setting).
BatchList ParseBatchList(const std::string& name, const std::string& bytes);

// The list file at path, read whole and parsed. False, with "cannot read the list PATH: reason"
// in *error, when it is missing, a folder, not a regular file, or cannot be read: the caller's
// usage error.
bool ReadBatchListFile(const std::string& path, BatchList* list, std::string* error);

}  // namespace vantrel_cli

#endif
