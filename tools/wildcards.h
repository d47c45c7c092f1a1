// Wildcards in the package arguments of check. A shell on Linux expands '*' and '?' before the
// program starts; Windows' does not, so there the program lists the folder itself.
#ifndef VANTREL_TOOLS_WILDCARDS_H
#define VANTREL_TOOLS_WILDCARDS_H

#include <string>
#include <vector>

namespace vantrel_cli {

// Whether the UTF-8 file name matches the pattern: '*' stands for any run of characters (none
// too), '?' for one character, every other character for itself. With ignoreCase, letters of
// the Latin, Greek and Cyrillic alphabets match in either case (ASCII, Latin-1, Latin
// Extended-A, Greek, Cyrillic); other characters compare as they are. Bytes that are not UTF-8
// match only themselves, each as one character.
bool WildcardMatch(const std::string& pattern, const std::string& name, bool ignoreCase);

// The names that match the pattern, sorted: by their letters in one case, then by their bytes,
// with ignoreCase; by their bytes (code points) without.
std::vector<std::string> MatchingNames(const std::string& pattern,
                                       const std::vector<std::string>& names, bool ignoreCase);

// The arguments with their wildcards expanded. On Windows an argument whose file name holds '*'
// or '?' becomes the files (not folders) of its folder whose names match it, in either case,
// sorted as MatchingNames sorts them and each written with the argument's folder part; an
// argument that matches none, or with a wildcard in a folder's name, stays as it is, so that
// the error about it names it. Elsewhere the arguments as they are.
std::vector<std::string> ExpandWildcards(const std::vector<std::string>& arguments);

}  // namespace vantrel_cli

#endif
