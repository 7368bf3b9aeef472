// Files of the emulated PC. Names are code page 865 texts as the user typed
// them and are opened under their UTF-8 form. Every failure is returned as
// the operating system's error number (0 = success).
//
// A file written may be a FIFO or a device (a plotter on a serial line):
// an open or a write that blocks waits for the other end, and only a break
// ends the wait, with EINTR; a resize or any other signal does not.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Creates or replaces a file with the bytes. A regular file that was
// created or emptied but could not take all the bytes is removed again:
// what it held is gone already, and a part of the bytes is no file.
int CreateByteFile(const std::string& name, const uint8_t* data, size_t size);
// Appends the bytes; creates the file when it has vanished.
int AppendByteFile(const std::string& name, const uint8_t* data, size_t size);
// A file that a save writes piece by piece through one descriptor, held
// open from the first piece to the close: the first piece opens it (a
// regular file of the name is replaced), the later ones follow it; or
// standard output, which takes every piece as it comes.
struct SaveFile {
  std::string Name;  // code page 865; not used for standard output
  bool ToStdout;
  int Fd;                  // -1 until the first piece opens the file
  bool Regular;            // the file opened is a regular file
  uint64_t Device, Inode;  // which file that is
};

void StartSaveFile(SaveFile& file, const std::string& name, bool toStdout);
// Writes the piece; returns 0, or the system's error number.
int WriteSavePiece(SaveFile& file, const uint8_t* data, size_t size);
// Closes the file once every piece is written; returns 0, or the error
// number of the close.
int CloseSaveFile(SaveFile& file);
// Closes the file after a failure; a regular file that holds only a part
// of the drawing is removed, as long as the name is still that file.
void AbandonSaveFile(SaveFile& file);

// Reads the whole file; false when it is no regular file (a FIFO, a
// terminal, a device or a directory is never waited for) or cannot be
// opened or read. Reads at most `limit` bytes.
bool ReadWholeFile(const std::string& name, std::string& bytes, size_t limit);

std::string FileNameForOs(const std::string& cp865Name);

}  // namespace platform
