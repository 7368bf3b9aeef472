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

// A file that a save writes, whole or not at all. Opening it, before
// anything is written, settles the way:
// - a regular file, or none yet, gets a new file beside it (beside the file
//   a symbolic link finally points to, so the link stays a link), with the
//   old file's permission bits; it takes the old file's place by a rename
//   once the drawing is complete, and until then nothing else is touched;
// - a regular file that may not be written fails as it always did, with
//   its error number; one that has other hard links, or lies in a
//   directory that may not be written, is written in place, emptied by the
//   first piece;
// - a FIFO, a device or standard output is opened once and written piece by
//   piece through that one descriptor, never opened again by name (a
//   directory fails here).
// The pieces go through one descriptor from the first to the close. The new
// file beside the target is removed by every end of the program before its
// rename, a signal that ends it included.
enum class SaveWay : uint8_t { Unopened, NewBeside, InPlace, Stream };

struct SaveFile {
  std::string Name;  // code page 865; not used for standard output
  bool ToStdout;
  SaveWay Way;
  int Fd;                  // -1 while not open
  bool Written;            // in place: the first piece has emptied the file
  bool Regular;            // the file written in place is a regular file
  uint64_t Device, Inode;  // which file that is
  int Pending;             // a new file's place among the pending files, -1 for none
  std::string NewPath;     // the new file beside the target
  std::string TargetPath;  // the file it replaces (a link's final file)
};

void StartSaveFile(SaveFile& file, const std::string& name, bool toStdout);
// Settles the way and opens the file; returns 0, or the system's error
// number (nothing has been written then, and nothing is left).
int OpenSaveFile(SaveFile& file);
// Writes the piece; returns 0, or the system's error number. A file that
// was never opened is opened in place by its first piece (made anew or
// emptied).
int WriteSavePiece(SaveFile& file, const uint8_t* data, size_t size);
// Closes the file once every piece is written, a new file beside its
// target synced to the disk first; returns 0, or the error number.
int CloseSaveFile(SaveFile& file);
// Puts the closed new files in their targets' places by renames that no
// signal of those that end the program comes between. Returns 0, or the
// error number of the rename that failed, with its file in `failed`.
int ReplaceSaveFiles(SaveFile* const files[], int count, int& failed);
// After a failure: closes the file; a new file beside its target is
// removed, and a regular file written in place that holds only a part of
// the drawing is removed as long as the name is still that file.
void AbandonSaveFile(SaveFile& file);

// Removes every new file not yet in its place. Safe in a signal handler.
void RemovePendingFiles();

// Reads the whole file; false when it is no regular file (a FIFO, a
// terminal, a device or a directory is never waited for) or cannot be
// opened or read. Reads at most `limit` bytes.
bool ReadWholeFile(const std::string& name, std::string& bytes, size_t limit);

std::string FileNameForOs(const std::string& cp865Name);

}  // namespace platform
