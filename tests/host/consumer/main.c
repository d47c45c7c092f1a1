/* Calls the library through its import library (Windows) or shared object (Linux), as a C host
 * linked at build time does, and checks the results. Exits with 0 when all agree. */
#include <stdio.h>
#include <string.h>

#include <VantrelLib.h>

static int failures = 0;

static void Check(int ok, const char* what) {
  printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  if (!ok) ++failures;
}

int main(void) {
  char path[] = "C:\\mods.new\\Hero.uasset";
  char* name = path;
  /* A name table of two entries (length, text with its zero, 4 more bytes) after 4 bytes. */
  static const char text[] =
      "\x11\x11\x11\x11"
      "\x0b\0\0\0"
      "/Game/Hero\0"
      "\x01\x02\x03\x04"
      "\x05\0\0\0"
      "Hero\0"
      "\x01\x02\x03\x04"
      "\x11\x11";
  unsigned int pos1 = 0, pos2 = 0;
  char missing[] = "Missing.uasset", other[] = "Other.uasset", output[] = "Out.uasset";

  printf("VantrelLib.h %s\n", VANTREL_VERSION_STRING);

  RemoveExtension(path);
  Check(strcmp(path, "C:\\mods") == 0, "RemoveExtension cuts at the first '.'");

  TurnPathIntoFilename(&name);
  Check(name == path + 3 && strcmp(name, "mods") == 0, "TurnPathIntoFilename");

  Check(FindPath("hero", 4, text, sizeof text - 1) == 8, "FindPath, case-insensitive");
  Check(FindPath("Villain", 7, text, sizeof text - 1) == 0, "FindPath, no match");

  FindTwoStringPositions("Hero", text, sizeof text - 1, &pos1, &pos2);
  Check(pos1 == 4 && pos2 == 23, "FindTwoStringPositions");

  Check(RenameUasset(missing, other, output) == 0 && strcmp(missing, "Missing.uasset") == 0,
        "RenameUasset of a missing file fails and keeps its path");

  unmanaged_delete(NULL);

  fflush(stdout);
  return failures == 0 ? 0 : 1;
}
