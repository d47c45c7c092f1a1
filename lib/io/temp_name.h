// The names of temporaries (temp_file.h): the one place that makes them and reads them back.
//
// A temporary of the file named T (a name in the folder both are in) is named, in the regular
// form, T followed by ".<process>-<thread>-<n>.vtmp", where n counts the attempts of one call to
// find a free name. The numbers only keep the names of concurrent writers apart: whether a
// temporary's writer still runs is told by its lock (temp_file.h), never by the process id.
//
// A name holds at most kMaxNameLength units (Linux: bytes; Windows: UTF-16 units). When T fits
// but T and the suffix do not, the temporary has the shortened form
//   "<prefix of T>~<hash of T>.<process>-<thread>-<n>.vtmp"
// with the longest prefix of T that fits, cut on a character boundary (Linux: never inside a
// UTF-8 sequence; Windows: never inside a surrogate pair), and the FNV-1a hash (64 bits, 16
// lowercase hexadecimal digits) of T's UTF-8 bytes as T is spelled: on Windows too, so that
// processes on both sides of Wine name and recognise the same temporaries (a Windows name with
// a lone surrogate, which has no UTF-8, hashes its UTF-16 units, little-endian). Every other
// name keeps the regular form, as every earlier version wrote it.
//
// The target cannot be read back from a shortened name: IsTemporaryOf tells whether a name is a
// temporary of a given target. A name whose part before the suffix ends in "~" and 16 lowercase
// hexadecimal digits reads as shortened, whatever made it: reading a target back from it could
// take another file's shortened temporary (of another set) for a temporary of the name it
// spells. A regular temporary of a file whose own name ends so (no file of a package's set
// does: those end in their extension) is still a temporary of that file to IsTemporaryOf.
#ifndef VANTREL_PACKAGE_TEMP_NAME_H
#define VANTREL_PACKAGE_TEMP_NAME_H

#include <stddef.h>
#include <wchar.h>

#include "io/native_path.h"

namespace vantrel {

// The longest name a file system holds (ext4, NTFS and most others): Linux bytes, Windows
// UTF-16 units.
constexpr size_t kMaxNameLength = 255;

// Room for the longest suffix, terminator included.
constexpr size_t kTempSuffixRoom = 48;

// Writes the suffix, zero-terminated, into suffix (kTempSuffixRoom characters).
void FormatTempSuffix(char* suffix, unsigned long process, unsigned long thread,
                      unsigned int attempt);

// True when text is exactly such a suffix with a process id other than 0; then *process holds
// it. The numbers are decimal digits without a sign, each at most 32 bits.
bool ParseTempSuffix(const char* text, unsigned long* process);
bool ParseTempSuffix(const wchar_t* text, unsigned long* process);

// The name of the temporary of the file named targetName with these numbers: the one home of
// that name (new files, backups' second links, the intent record's own temporary, and on
// Windows a file moved aside while it is removed).
NativePath TemporaryNameOf(const NativePath& targetName, unsigned long process,
                           unsigned long thread, unsigned int attempt);

// A temporary's name, with these numbers, of the same target as name: when name is a
// temporary's, of its target (a shortened one keeps its prefix and hash, the prefix cut further
// where the numbers take more room); otherwise of name itself.
NativePath TemporaryNameOfSameTarget(const NativePath& name, unsigned long process,
                                     unsigned long thread, unsigned int attempt);

// True when name is a temporary's name of either form; *process then holds its process number.
// *targetName holds the target's name of a regular one, and is empty for a shortened one.
bool ParseTemporaryName(const NativePath& name, NativePath* targetName, unsigned long* process);

// ParseTemporaryName without the process number (targetName may be null).
bool IsTemporaryName(const NativePath& name, NativePath* targetName);

// True when name is a temporary's name of the file named targetName: of the regular form with
// that target (compared as the file system compares names), or of the shortened form with
// targetName's hash and a prefix that starts targetName and is shorter than it, targetName
// being a name that can have shortened temporaries (MayBeShortened). The hash is of the name as
// spelled: on Windows a shortened temporary made for another spelling of the same file is not
// told here (a sweep leaves it alone; it is never taken for another file's).
bool IsTemporaryOf(const NativePath& name, const NativePath& targetName);

// True when name ends as the part of a shortened temporary's name before its suffix does (the
// marker, then the hash's digits): the regular temporary of a file so named reads as a shortened
// one, which cannot say its target.
bool ReadsAsShortened(const NativePath& name);

// True when some temporary of targetName has the shortened form: it fits a name, and the
// longest suffix beside it does not.
bool MayBeShortened(const NativePath& targetName);

}  // namespace vantrel

#endif
