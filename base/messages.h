// Every line the library prints. Each is one printf to the C runtime's stdout; a path is
// always an argument of the format, never the format itself.
#ifndef VANTREL_BASE_MESSAGES_H
#define VANTREL_BASE_MESSAGES_H

#define VANTREL_MSG_ATTACHED "DllMain DLL_PROCESS_ATTACH: Vantrel.dll attached\n"
#define VANTREL_MSG_NOT_TWO "Error: Failed to find first or second occurance of filename.\n"
#define VANTREL_MSG_MORE_THAN_TWO "Error: Found more than 2 occurances of filename.\n"
#define VANTREL_MSG_READ_FAILED "VantrelLib.RenameUasset Error: Failed to read %s\n"
#define VANTREL_MSG_BAD_LAYOUT "VantrelLib.RenameUasset Error: Unexpected package layout in %s\n"
#define VANTREL_MSG_OPEN_FAILED "VantrelLib.RenameUasset: Failed to open %s for writing.\n"
#define VANTREL_MSG_WRITE_FAILED "VantrelLib.RenameUasset Error: Failed to write %s\n"
#define VANTREL_MSG_WROTE "VantrelLib.RenameUasset: Wrote %s\n"

#endif
