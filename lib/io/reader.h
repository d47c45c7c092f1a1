// Reads a whole file into a buffer of exactly its size.
#ifndef VANTREL_IO_READER_H
#define VANTREL_IO_READER_H

namespace vantrel {

// On true, *data holds the file's bytes (release with delete[]) and *dataSize their count.
// False when the file cannot be opened, is not a regular file (a FIFO, a socket, a device, a
// folder: refused at once, never waited on), is 4 GiB or larger, its size cannot be found, it
// delivers fewer bytes than its size, or the buffer cannot be allocated; then nothing is
// allocated and neither out-value is written.
bool ReadFileIntoBuffer(const char* filename, char** data, unsigned int* dataSize);

}  // namespace vantrel

#endif
