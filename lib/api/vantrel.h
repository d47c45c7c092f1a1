/* vantrel: renames Unreal Engine packages (.uasset, .umap) with their companion files.
 *
 * A rename writes the content of one package under the identity of another: its own path and its
 * own names become the other's, nothing else changes, and the content's .uexp, .ubulk and .uptnl
 * are carried beside it. The output's whole set of files is replaced as one: after a failure, a
 * kill or a power cut it is the old set or the new one, never a mix.
 *
 * Conventions of every function here:
 * - Paths are UTF-8 (on Windows too; long paths work). Nothing is cut at a '.', nothing printed.
 * - A function returns a vantrel_status: VANTREL_OK (0) or why not. Where it takes a pointer to a
 *   result pointer, it sets *result to a result the caller owns and frees with the matching
 *   _free function, or to NULL when there is none (out of memory, a NULL argument); passing NULL
 *   there asks for the status alone.
 * - Every function may be called from any thread at once. The library has no global state and
 *   no lock of its own across file operations; two renames into one output set wait for each
 *   other through a lock file beside the set.
 * - No C++ exception leaves the library.
 *
 * Linux: libvantrel.so.1 (link with -lvantrel). Windows: vantrel.dll (libvantrel.dll.a, or
 * vantrel.def for other linkers). docs/API.md answers the questions of a host author. */
#ifndef VANTREL_H
#define VANTREL_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(VANTREL_BUILDING_API)
#define VANTREL_PUBLIC __declspec(dllexport)
#else
#define VANTREL_PUBLIC __declspec(dllimport)
#endif
#else
#define VANTREL_PUBLIC __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* How a call ended. The values are part of the ABI: one is never renumbered or reused, and new
 * ones are added at the end. vantrel_status_name gives each a fixed word. */
typedef enum vantrel_status {
  VANTREL_OK = 0,
  VANTREL_INVALID_ARGUMENT = 1,  /* a path NULL, empty or not UTF-8; options of an unknown size */
  VANTREL_CANNOT_READ = 2,       /* an input cannot be read: missing, not a regular file, 4 GiB+ */
  VANTREL_NOT_A_PACKAGE = 3,     /* an input is not a package of a known layout */
  VANTREL_DAMAGED = 4,           /* an input names a known layout but its header is damaged */
  VANTREL_COMPANION_MISSING = 5, /* the .uexp that the package's header needs is missing */
  VANTREL_COMPANION_BAD = 6,     /* a companion is not a regular file, is short or lacks its tag */
  VANTREL_OUTPUT_NAME = 7,       /* the output ends in neither .uasset nor .umap */
  VANTREL_OTHER_VERSION = 8,     /* the packages are of different engine layouts */
  VANTREL_REFUSED = 9,           /* the rename cannot be done soundly (the packages' identity) */
  VANTREL_CANNOT_WRITE = 10,     /* an output file cannot be written or replaced */
  VANTREL_BUSY = 11,             /* another writer held the output set for the whole wait */
  VANTREL_CHECK_FAILED = 12,     /* the new set did not read back as sound: nothing replaced */
  VANTREL_UNFINISHED = 13,       /* a cut-short replacement of the set cannot be finished */
  VANTREL_OUT_OF_MEMORY = 14,    /* memory ran out: nothing replaced */
  VANTREL_INTERNAL_ERROR = 15,   /* a fault of the library: nothing replaced */
  VANTREL_SET_FILE_BAD = 16,    /* the set's lock, record or a temporary is not a file: remove it */
  VANTREL_PARTLY_REPLACED = 17, /* a step failed after others: finish the set (vantrel_finish) */
  VANTREL_DISK_FULL = 18,       /* an output cannot be written or replaced: the disk is full */
  VANTREL_PERMISSION_DENIED = 19, /* an output cannot be written or replaced: permission denied */
  VANTREL_FILE_BUSY = 20 /* an output cannot be written or replaced: another program has it */
} vantrel_status;

/* Options of a rename. Set size to sizeof(vantrel_options) and every other field to 0 for the
 * defaults (or pass NULL); fields are only ever added at the end, so a host built against an
 * older header keeps working. A size larger than this library knows is accepted only when the
 * fields it does not know are all 0. */
typedef struct vantrel_options {
  size_t size;
  int dry_run;             /* check and plan only: nothing is written */
  int no_companions;       /* write the package file alone: no companion carried or removed */
  int allow_other_version; /* rename between packages of different engine layouts */
  int backup;              /* keep each replaced or removed file as "<name>.bak" */
  unsigned int wait_milliseconds; /* how long to wait for another writer of the set; 0: 30000 */
} vantrel_options;

/* A name the rename changed: a name-map entry (entry >= 0), or (-1) a UE5 summary's PackageName. */
typedef struct vantrel_name_change {
  int64_t entry;
  const char* before; /* UTF-8 */
  const char* after;
} vantrel_name_change;

/* What a rename (or its plan) did. Every string is UTF-8 and never NULL ("" for none); every
 * list is count items long (its pointer is NULL when the count is 0). */
typedef struct vantrel_result {
  vantrel_status status; /* as returned */
  const char* message;   /* "" when VANTREL_OK; else the reason and what to do, in one line */
  const char* path;      /* the file the message concerns, as given, or "" */
  const char* output;    /* the output package file: the output, or the file in the folder */
  size_t change_count;   /* the names changed, in file order */
  const vantrel_name_change* changes;
  size_t written_count; /* the files written (a plan: that would be written) */
  const char* const* written;
  size_t copied_count; /* of those, the companions copied from the content's set */
  const char* const* copied;
  size_t removed_count; /* old companions of the output removed (or kept as .bak) */
  const char* const* removed;
  size_t leftover_count; /* texts that still hold the content package's name */
  const char* const* leftovers;
  size_t warning_count;
  const char* const* warnings;
  size_t backup_count; /* the ".bak" files made or replaced (a plan: that would be), with backup */
  const char* const* backups;
} vantrel_result;

/* What a check found: a package's set and its identity. Strings and lists as in vantrel_result. */
typedef struct vantrel_report {
  vantrel_status status;  /* as returned: VANTREL_OK when the package and its set are sound */
  const char* message;    /* "" when sound; else the first problem found */
  const char* path;       /* the file the message concerns (the package or a companion), or "" */
  const char* releases;   /* the engine releases of the header's layout ("4.16-4.27"), or "" */
  int cooked;             /* 1 for a cooked package */
  int split;              /* 1 when the export data is in the .uexp */
  size_t companion_count; /* the companion files found beside it */
  const char* const* companions;
  const char* own_path;    /* the package's own path ("/Game/Characters/Hero"), or "" */
  const char* object_name; /* its last part ("Hero"), or "" */
  size_t own_name_count;   /* the own names a rename changes, in name-map order */
  const char* const* own_names;
  const char* identity_problem; /* "" when a rename can take this identity; else why not */
} vantrel_report;

/* Renames: writes the content of the package content_from under the identity of the package
 * names_from to output, with content_from's companions. output is a .uasset or .umap file, or a
 * folder (an existing one, a path ending in a separator, or a path that is not there and has no
 * extension), where the file is named after names_from's object. Everything is checked before a
 * byte is written; output's set is then replaced as one, old companions it no longer has removed.
 * options may be NULL, result too. */
VANTREL_PUBLIC vantrel_status vantrel_rename(const char* names_from, const char* content_from,
                                             const char* output, const vantrel_options* options,
                                             vantrel_result** result);

/* The plan of that rename: every check, the names that would change and the files that would be
 * written or removed; nothing is written (vantrel_rename with dry_run set). */
VANTREL_PUBLIC vantrel_status vantrel_plan(const char* names_from, const char* content_from,
                                           const char* output, const vantrel_options* options,
                                           vantrel_result** result);

/* Checks the package at path with its companions: VANTREL_OK when it and its set are sound. The
 * report (when report is not NULL) says why not, and gives the package's identity either way. */
VANTREL_PUBLIC vantrel_status vantrel_check(const char* path, vantrel_report** report);

/* Finishes what a cut-short rename left unfinished: for a file (a package of a set, or the
 * set's path without an extension), its set; for a folder, every set in it that has an intent
 * record ("<stem>.vset"). Each set's remaining steps are done under its lock, as the next rename
 * into it would do them, and its stale temporaries are removed; nothing else is written. With
 * options->dry_run nothing is changed: the result says what would be done. VANTREL_OK also when
 * there is nothing to finish. The result's output is path; written lists the sets finished (each
 * as its folder and stem, "out/Hero"); warnings names the damaged records of renames that had
 * done no step, which are removed (the set is the old one). A set whose record is damaged after
 * steps were done is VANTREL_UNFINISHED and left as it is: restore it from its .bak files.
 * options->wait_milliseconds as for a rename; other options are ignored. */
VANTREL_PUBLIC vantrel_status vantrel_finish(const char* path, const vantrel_options* options,
                                             vantrel_result** result);

/* Free a result or a report; NULL does nothing. */
VANTREL_PUBLIC void vantrel_result_free(vantrel_result* result);
VANTREL_PUBLIC void vantrel_report_free(vantrel_report* report);

/* The status as a fixed word ("ok", "cannot-read", ...); "unknown" for a value not listed. */
VANTREL_PUBLIC const char* vantrel_status_name(vantrel_status status);

/* The library's version, "MAJOR.MINOR.PATCH". */
VANTREL_PUBLIC const char* vantrel_version(void);

#ifdef __cplusplus
}
#endif

#endif
