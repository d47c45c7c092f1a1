/* A shim that tests/kill_campaign_test.cpp preloads (LD_PRELOAD) into the writers it kills: it
 * stands in front of the C library's calls that change a folder or make a change of it durable,
 * counts those that concern one folder, and ends the process with SIGKILL at the N-th of them,
 * before the real call or after it. Linux only.
 *
 * Counted, when their path (or the file an fd stands for) lies in VANTREL_KILL_DIR: rename,
 * renameat, renameat2, link, linkat, unlink, unlinkat, mkdir, mkdirat, rmdir, open, open64,
 * openat and openat64 with O_CREAT or O_TMPFILE (a file may be created), creat, fsync and
 * fdatasync. The C library's own inner calls do not pass through here, and neither does a
 * system call made without the library; none of the writers makes one.
 *
 * The environment says what to do; without VANTREL_KILL_DIR the shim only passes calls on:
 *   VANTREL_KILL_DIR   the folder whose changes are counted (the folder itself and what lies
 *                      below it, after links are resolved)
 *   VANTREL_KILL_AT    N > 0: the N-th counted call ends the process with SIGKILL
 *   VANTREL_KILL_WHEN  "before" (the default: the call is not made) or "after" (it is made,
 *                      whatever its result)
 *   VANTREL_KILL_LOG   a file to which each counted call appends one line, "N call path"
 *                      (two paths for a rename or link; the fd's file for fsync), written
 *                      before the process is killed; the line of a killing call ends in
 *                      " killed" */
#undef _FORTIFY_SOURCE
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#ifndef O_TMPFILE
#define O_TMPFILE 0
#endif

/* What the environment said, read once when the shim is loaded. */
static int counting;
static char folder[PATH_MAX];
static size_t folder_length;
static unsigned long kill_at;
static int kill_after;
static int log_fd = -1;
static unsigned long calls;

/* The C library's function of that name, behind this shim. */
static void* next(const char* name) {
  void* function = dlsym(RTLD_NEXT, name);
  if (function == NULL) {
    static const char says[] = "kill_shim: a C library function is missing\n";
    ssize_t ignored = write(2, says, sizeof says - 1);
    (void)ignored;
    abort();
  }
  return function;
}

__attribute__((constructor)) static void read_environment(void) {
  const char* dir = getenv("VANTREL_KILL_DIR");
  if (dir == NULL || dir[0] == '\0' || realpath(dir, folder) == NULL) return;
  folder_length = strlen(folder);
  const char* at = getenv("VANTREL_KILL_AT");
  kill_at = at != NULL ? strtoul(at, NULL, 10) : 0;
  const char* when = getenv("VANTREL_KILL_WHEN");
  kill_after = when != NULL && strcmp(when, "after") == 0;
  const char* log = getenv("VANTREL_KILL_LOG");
  if (log != NULL && log[0] != '\0') {
    int (*open_file)(const char*, int, ...) = (int (*)(const char*, int, ...))next("open");
    log_fd = open_file(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  }
  counting = 1;
}

/* True when resolved (a canonical path) is the folder or lies below it. */
static int below_folder(const char* resolved) {
  return strncmp(resolved, folder, folder_length) == 0 &&
         (resolved[folder_length] == '\0' || resolved[folder_length] == '/' ||
          (folder_length == 1 && folder[0] == '/'));
}

/* The file an fd stands for, as the kernel names it; "" when it cannot say. */
static void fd_path(int fd, char* path) {
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, path, PATH_MAX - 1);
  path[length > 0 ? length : 0] = '\0';
}

/* Whether path, taken relative to dirfd as the *at calls take it, names an entry of the folder
 * or of a folder below it: its parent folder, resolved, is. */
static int in_folder(int dirfd, const char* path) {
  char parent[PATH_MAX], resolved[PATH_MAX];
  const char* slash = strrchr(path, '/');
  if (slash == NULL) {
    snprintf(parent, sizeof parent, ".");
  } else if (slash == path) {
    snprintf(parent, sizeof parent, "/");
  } else {
    snprintf(parent, sizeof parent, "%.*s", (int)(slash - path), path);
  }
  if (parent[0] != '/' && dirfd != AT_FDCWD) {
    char base[PATH_MAX];
    fd_path(dirfd, base);
    if (base[0] == '\0') return 0;
    char joined[PATH_MAX * 2 + 2];
    snprintf(joined, sizeof joined, "%s/%s", base, parent);
    return realpath(joined, resolved) != NULL && below_folder(resolved);
  }
  return realpath(parent, resolved) != NULL && below_folder(resolved);
}

/* One counted call: its number, or 0 when it is not counted. */
static unsigned long count(int counted, const char* call, const char* path, const char* other) {
  if (!counting || !counted) return 0;
  const unsigned long number = __atomic_add_fetch(&calls, 1, __ATOMIC_SEQ_CST);
  if (log_fd >= 0) {
    char line[PATH_MAX * 2 + 128];
    const int length = snprintf(line, sizeof line, "%lu %s %s%s%s%s\n", number, call, path,
                                other != NULL ? " " : "", other != NULL ? other : "",
                                number == kill_at ? " killed" : "");
    if (length > 0) {
      const size_t size = (size_t)length < sizeof line ? (size_t)length : sizeof line - 1;
      ssize_t ignored = write(log_fd, line, size);
      (void)ignored;
    }
  }
  return number;
}

static void kill_if(unsigned long number, int after) {
  if (number != 0 && number == kill_at && kill_after == after) raise(SIGKILL);
}

/* The body of every shimmed call: count it, kill before, make it, kill after. errno is the
 * real call's. */
#define SHIM_CALL(type, counted, call, path, other, real_call)      \
  do {                                                              \
    const unsigned long number = count(counted, call, path, other); \
    kill_if(number, 0);                                             \
    const type result = real_call;                                  \
    const int saved = errno;                                        \
    kill_if(number, 1);                                             \
    errno = saved;                                                  \
    return result;                                                  \
  } while (0)

static int counting_path(int dirfd, const char* path) {
  return counting && path != NULL && in_folder(dirfd, path);
}

static int counting_fd(int fd, char* path) {
  if (!counting) return 0;
  fd_path(fd, path);
  return path[0] != '\0' && below_folder(path);
}

static int creates(int flags) {
  return (flags & O_CREAT) != 0 || (O_TMPFILE != 0 && (flags & O_TMPFILE) == O_TMPFILE);
}

int rename(const char* from, const char* to) {
  static int (*real)(const char*, const char*);
  if (real == NULL) real = (int (*)(const char*, const char*))next("rename");
  SHIM_CALL(int, counting_path(AT_FDCWD, from) || counting_path(AT_FDCWD, to), "rename", from, to,
            real(from, to));
}

int renameat(int fromfd, const char* from, int tofd, const char* to) {
  static int (*real)(int, const char*, int, const char*);
  if (real == NULL) real = (int (*)(int, const char*, int, const char*))next("renameat");
  SHIM_CALL(int, counting_path(fromfd, from) || counting_path(tofd, to), "renameat", from, to,
            real(fromfd, from, tofd, to));
}

int renameat2(int fromfd, const char* from, int tofd, const char* to, unsigned int flags) {
  static int (*real)(int, const char*, int, const char*, unsigned int);
  if (real == NULL) {
    real = (int (*)(int, const char*, int, const char*, unsigned int))next("renameat2");
  }
  SHIM_CALL(int, counting_path(fromfd, from) || counting_path(tofd, to), "renameat2", from, to,
            real(fromfd, from, tofd, to, flags));
}

int link(const char* from, const char* to) {
  static int (*real)(const char*, const char*);
  if (real == NULL) real = (int (*)(const char*, const char*))next("link");
  SHIM_CALL(int, counting_path(AT_FDCWD, to), "link", from, to, real(from, to));
}

int linkat(int fromfd, const char* from, int tofd, const char* to, int flags) {
  static int (*real)(int, const char*, int, const char*, int);
  if (real == NULL) real = (int (*)(int, const char*, int, const char*, int))next("linkat");
  SHIM_CALL(int, counting_path(tofd, to), "linkat", from, to, real(fromfd, from, tofd, to, flags));
}

int unlink(const char* path) {
  static int (*real)(const char*);
  if (real == NULL) real = (int (*)(const char*))next("unlink");
  SHIM_CALL(int, counting_path(AT_FDCWD, path), "unlink", path, NULL, real(path));
}

int unlinkat(int dirfd, const char* path, int flags) {
  static int (*real)(int, const char*, int);
  if (real == NULL) real = (int (*)(int, const char*, int))next("unlinkat");
  SHIM_CALL(int, counting_path(dirfd, path), "unlinkat", path, NULL, real(dirfd, path, flags));
}

int mkdir(const char* path, mode_t mode) {
  static int (*real)(const char*, mode_t);
  if (real == NULL) real = (int (*)(const char*, mode_t))next("mkdir");
  SHIM_CALL(int, counting_path(AT_FDCWD, path), "mkdir", path, NULL, real(path, mode));
}

int mkdirat(int dirfd, const char* path, mode_t mode) {
  static int (*real)(int, const char*, mode_t);
  if (real == NULL) real = (int (*)(int, const char*, mode_t))next("mkdirat");
  SHIM_CALL(int, counting_path(dirfd, path), "mkdirat", path, NULL, real(dirfd, path, mode));
}

int rmdir(const char* path) {
  static int (*real)(const char*);
  if (real == NULL) real = (int (*)(const char*))next("rmdir");
  SHIM_CALL(int, counting_path(AT_FDCWD, path), "rmdir", path, NULL, real(path));
}

/* The mode argument of an open that may create. */
#define OPEN_MODE(flags, mode)          \
  do {                                  \
    if (creates(flags)) {               \
      va_list arguments;                \
      va_start(arguments, flags);       \
      mode = va_arg(arguments, mode_t); \
      va_end(arguments);                \
    }                                   \
  } while (0)

int open(const char* path, int flags, ...) {
  static int (*real)(const char*, int, ...);
  if (real == NULL) real = (int (*)(const char*, int, ...))next("open");
  mode_t mode = 0;
  OPEN_MODE(flags, mode);
  SHIM_CALL(int, creates(flags) && counting_path(AT_FDCWD, path), "open", path, NULL,
            real(path, flags, mode));
}

int open64(const char* path, int flags, ...) {
  static int (*real)(const char*, int, ...);
  if (real == NULL) real = (int (*)(const char*, int, ...))next("open64");
  mode_t mode = 0;
  OPEN_MODE(flags, mode);
  SHIM_CALL(int, creates(flags) && counting_path(AT_FDCWD, path), "open64", path, NULL,
            real(path, flags, mode));
}

int openat(int dirfd, const char* path, int flags, ...) {
  static int (*real)(int, const char*, int, ...);
  if (real == NULL) real = (int (*)(int, const char*, int, ...))next("openat");
  mode_t mode = 0;
  OPEN_MODE(flags, mode);
  SHIM_CALL(int, creates(flags) && counting_path(dirfd, path), "openat", path, NULL,
            real(dirfd, path, flags, mode));
}

int openat64(int dirfd, const char* path, int flags, ...) {
  static int (*real)(int, const char*, int, ...);
  if (real == NULL) real = (int (*)(int, const char*, int, ...))next("openat64");
  mode_t mode = 0;
  OPEN_MODE(flags, mode);
  SHIM_CALL(int, creates(flags) && counting_path(dirfd, path), "openat64", path, NULL,
            real(dirfd, path, flags, mode));
}

int creat(const char* path, mode_t mode) {
  static int (*real)(const char*, mode_t);
  if (real == NULL) real = (int (*)(const char*, mode_t))next("creat");
  SHIM_CALL(int, counting_path(AT_FDCWD, path), "creat", path, NULL, real(path, mode));
}

int fsync(int fd) {
  static int (*real)(int);
  if (real == NULL) real = (int (*)(int))next("fsync");
  char path[PATH_MAX];
  SHIM_CALL(int, counting_fd(fd, path), "fsync", path, NULL, real(fd));
}

int fdatasync(int fd) {
  static int (*real)(int);
  if (real == NULL) real = (int (*)(int))next("fdatasync");
  char path[PATH_MAX];
  SHIM_CALL(int, counting_fd(fd, path), "fdatasync", path, NULL, real(fd));
}
