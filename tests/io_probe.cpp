// A second process for io_test, built in both builds, so that a temporary's and a set lock's
// holder can live (and be killed) in another process, another pid namespace, or under Wine
// beside a Linux process. Paths are UTF-8 (a folder with its trailing separator).
//   io_probe temp <target>               creates a locked temporary of target, prints
//                                        "ready <its path>", keeps it until stdin ends
//   io_probe lock <folder> <stem> <ms>   takes the set's lock (waiting up to ms), prints
//                                        "ready", holds it until stdin ends; exit 3 when busy
//   io_probe trylock <folder> <stem>     takes and releases the lock at once; exit 3 when busy
//   io_probe sweep <folder> <stem>       SweepTemporaries
// Exit 0 when done, 1 on a failure (the reason on stderr), 2 on a wrong command line.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "io/native_path.h"
#include "io/stem_lock.h"
#include "io/temp_file.h"

namespace {

vantrel::NativePath Native(const char* utf8) {
  vantrel::NativePath path;
  if (!vantrel::NativeFromUtf8(utf8, &path)) {
    fprintf(stderr, "not a path: %s\n", utf8);
    exit(2);
  }
  return path;
}

// The stem is a name, not a path: taken as it is (ASCII in the tests).
vantrel::NativePath Name(const char* ascii) {
  return vantrel::Append(vantrel::NativePath(), ascii);
}

void WaitForEndOfInput() {
  while (fgetc(stdin) != EOF) {
  }
}

void Say(const std::string& line) {
  fputs((line + "\n").c_str(), stdout);
  fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  std::string reason;
  if (command == "temp" && argc == 3) {
    vantrel::TempFile temp;
    if (!temp.Create(Native(argv[2]), &reason)) {
      fprintf(stderr, "%s\n", reason.c_str());
      return 1;
    }
    Say("ready " + vantrel::Utf8FromNative(temp.path()));
    WaitForEndOfInput();
    return 0;
  }
  if ((command == "lock" && argc == 5) || (command == "trylock" && argc == 4)) {
    vantrel::StemLock lock;
    bool busy = false;
    const unsigned wait = command == "lock" ? static_cast<unsigned>(atoi(argv[4])) : 0;
    if (!lock.Acquire(Native(argv[2]), Name(argv[3]), wait, &busy, &reason)) {
      if (busy) return 3;
      fprintf(stderr, "%s\n", reason.c_str());
      return 1;
    }
    if (command == "lock") {
      Say("ready");
      WaitForEndOfInput();
    }
    return 0;
  }
  if (command == "sweep" && argc == 4) {
    vantrel::SweepTemporaries(Native(argv[2]), Name(argv[3]));
    return 0;
  }
  fprintf(stderr, "usage: io_probe temp|lock|trylock|sweep ...\n");
  return 2;
}
