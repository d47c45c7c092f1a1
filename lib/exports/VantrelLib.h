/*
 * VantrelLib: rewrites Unreal Engine package files (.uasset).
 *
 * The library is a Windows x64 DLL (VantrelLib.dll) with seven C exports; the same sources
 * build as libVantrelLib.so on Linux. Every function runs to completion on the calling thread.
 * The library keeps no state between calls, so any function may be called from any thread,
 * also concurrently, as long as concurrent calls do not share writable strings; concurrent
 * renames into one output path each replace it whole, the last one's move winning (docs/ABI.md
 * section 7 says what Windows and Wine add). Messages go to the C runtime's stdout, one printf
 * call each.
 */
#ifndef VANTREL_LIB_H
#define VANTREL_LIB_H

#define VANTREL_VERSION_MAJOR 1
#define VANTREL_VERSION_MINOR 5
#define VANTREL_VERSION_PATCH 0
#define VANTREL_VERSION_STRING "1.5.0"

#if defined(_WIN32)
#if defined(VANTREL_BUILDING_LIBRARY)
/* The export table is named by VantrelLib.def, with fixed ordinals. */
#define VANTREL_API
#else
#define VANTREL_API __declspec(dllimport)
#endif
#else
#define VANTREL_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * FindPath finds the first place in text[0, textLen) where name[0, nameLen) occurs, comparing
 * bytes after the C runtime's tolower in the process's current locale (and '\' equal to '/'),
 * and returns the start of the zero-terminated string holding it: the position after the
 * nearest zero byte in front of the match. It returns 0 when there is no match, when the
 * first match has no zero byte at positions 1..match-1 in front of it, when nameLen <= 0 or
 * textLen <= nameLen. An occurrence that ends on the last byte of the text is not found.
 * Nothing is written, allocated or printed.
 */
VANTREL_API unsigned int FindPath(const char* name, int nameLen, const char* text,
                                  unsigned int textLen);

/*
 * FindTwoStringPositions locates the first two zero-terminated strings of text that hold
 * name (as FindPath, name zero-terminated) and stores their name-entry positions (string
 * start - 4, 32-bit wrap-around) in *pos1 and *pos2. A position that is not found keeps the
 * caller's preset value. Prints "Error: Failed to find first or second occurance of
 * filename." when fewer than two are found, "Error: Found more than 2 occurances of
 * filename." when a third string holds the name (both positions are still stored).
 */
VANTREL_API void FindTwoStringPositions(const char* name, const char* text, unsigned int textLen,
                                        unsigned int* pos1, unsigned int* pos2);

/*
 * RemoveExtension cuts the writable string path at its first '.', wherever it stands
 * (C:\mods.new\Hero.uasset becomes C:\mods). At most one byte is written.
 */
VANTREL_API void RemoveExtension(char* path);

/*
 * RenameUasset writes to outputPath a copy of the package file2Path that carries the identity
 * of the package file1Path: the first two name entries holding file2Path's base name are
 * replaced by file1Path's, and the package header's offsets are shifted by the change in
 * size. Returns 1 when the output was written, 0 on any failure (with a message on stdout).
 * file1Path and file2Path are writable strings and are cut at their first '.' once read.
 * The output replaces outputPath in one step; on failure, whatever was there is untouched.
 */
VANTREL_API int RenameUasset(char* file1Path, char* file2Path, char* outputPath);

/* SwapFiles is RenameUasset under a second name: same arguments, result and messages. */
VANTREL_API int SwapFiles(char* file1Path, char* file2Path, char* outputPath);

/*
 * TurnPathIntoFilename moves *path past the last '\' or '/' of the string; the characters are
 * not changed. Without a separator, *path is left as it is.
 */
VANTREL_API void TurnPathIntoFilename(char** path);

/*
 * unmanaged_delete releases a block of this library's heap with C++'s scalar delete of an
 * untyped pointer (::operator delete), which hands it to the library's C runtime free (msvcrt's
 * on Windows). NULL does nothing. No export hands memory to the host today; the entry exists
 * so that a host never frees this library's memory with its own runtime.
 */
VANTREL_API void unmanaged_delete(void* block);

#ifdef __cplusplus
}
#endif

#endif
