// Writing a whole buffer to a file descriptor: the files of the PC and the
// terminal's output both go through this one loop.
//
// The terminal's signal handlers keep a loop of their own: a handler may
// call only async-signal-safe functions, and this loop is free to grow
// beyond write(2), which a handler must never reach.
#pragma once
#include <cstddef>

namespace platform {

// Writes all `size` bytes, going on after a partial write and after a
// signal interrupted the write (EINTR). Returns 0, or the operating
// system's error number of the write that failed.
int WriteAll(int fd, const void* data, size_t size);

// The same for the PC's files, whose writes may block for as long as the
// other end pleases (a FIFO, a device): only a break ends the wait. A write
// that a signal interrupts, wholly or in part, goes on unless the break flag
// is set; then EINTR is returned and the caller ends the program as a break.
// (The terminal's output goes on: a picture cut short would leave the
// terminal inside its escape sequence.)
int WriteAllUntilBreak(int fd, const void* data, size_t size);

}  // namespace platform
