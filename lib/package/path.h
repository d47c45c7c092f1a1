// In-place path trimming that turns a package path into the base name a package stores.
#ifndef VANTREL_PACKAGE_PATH_H
#define VANTREL_PACKAGE_PATH_H

namespace vantrel {

// Cuts path at its first '.', wherever it stands. At most one byte is written.
void RemoveExtension(char* path);

// Moves *path past the last '\' or '/'; leaves it as it is when there is none.
void TurnPathIntoFilename(char** path);

}  // namespace vantrel

#endif
