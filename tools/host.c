/* vantrel-host FIRST SECOND OUTPUT: a C host of the library's seven exports, as the README shows
 * one. It writes SECOND's content under FIRST's identity; make runs it on the bundled samples,
 * so that the real library does the job, under Wine on Linux. */
#include <stdio.h>
#include <VantrelLib.h>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  /* argv's strings are writable: the library cuts the two inputs at their first '.'. */
  const int ok = RenameUasset(argv[1], argv[2], argv[3]);
  printf("%s (identity of %s)\n", ok ? "written" : "failed", argv[1]);
  return ok ? 0 : 1;
}
