// Every line the library prints. Each is one printf to the C runtime's stdout; a path is
// always an argument of the format, never the format itself.
#ifndef VANTREL_BASE_MESSAGES_H
#define VANTREL_BASE_MESSAGES_H

#define VANTREL_MSG_ATTACHED "DllMain DLL_PROCESS_ATTACH: Vantrel.dll attached\n"
#define VANTREL_MSG_NOT_TWO "Error: Failed to find first or second occurance of filename.\n"
#define VANTREL_MSG_MORE_THAN_TWO "Error: Found more than 2 occurances of filename.\n"
#define VANTREL_MSG_READ_FAILED "VantrelLib.RenameUasset Error: Failed to read %s\n"
#define VANTREL_MSG_BAD_LAYOUT "VantrelLib.RenameUasset Error: Unexpected package layout in %s\n"
// A rename by identity refused; nothing is written. The first %s is always the package's path
// as the rename holds it at that moment; a second %s is a name (UTF-8).
#define VANTREL_MSG_NO_OWN_PATH                                                          \
  "VantrelLib.RenameUasset Error: No name of %s is its own package path; check it with " \
  "vantrel-rename check.\n"
#define VANTREL_MSG_SEVERAL_OWN_PATHS                                                            \
  "VantrelLib.RenameUasset Error: Several names of %s could be its package path; name the file " \
  "after its object.\n"
#define VANTREL_MSG_NO_OBJECT_NAME                                                               \
  "VantrelLib.RenameUasset Error: No export of %s is named after its package %s; check it with " \
  "vantrel-rename check.\n"
#define VANTREL_MSG_NUMBERED_NAME                                                                \
  "VantrelLib.RenameUasset Error: The object name of %s, %s, ends in _ and a number, which the " \
  "engine keeps apart from the name; rename to and from names without such an end.\n"
#define VANTREL_MSG_OWN_NAME_IMPORTED                                                           \
  "VantrelLib.RenameUasset Error: %s uses its own name %s for an import too; rename the other " \
  "way.\n"
#define VANTREL_MSG_NAME_TAKEN                                                                  \
  "VantrelLib.RenameUasset Error: Renaming %s would give two of its names the text %s; rename " \
  "the other way.\n"
#define VANTREL_MSG_REFERS_TO_FIRST                                                                \
  "VantrelLib.RenameUasset Error: %s refers to %s, the package it would become; rename the other " \
  "way, or rename the package it refers to as well.\n"
#define VANTREL_MSG_OPEN_FAILED "VantrelLib.RenameUasset: Failed to open %s for writing.\n"
#define VANTREL_MSG_WRITE_FAILED "VantrelLib.RenameUasset Error: Failed to write %s\n"
#define VANTREL_MSG_WROTE "VantrelLib.RenameUasset: Wrote %s\n"

#endif
