// Writing a whole buffer to a file descriptor: the files of the PC and the
// terminal's output both go through this one loop.
//
// The terminal's signal handlers keep a loop of their own: a handler may
// call only async-signal-safe functions, and this loop is free to grow
// beyond write(2) (a break during a blocking write may one day end the
// program here), which a handler must never reach.
#pragma once
#include <cstddef>

namespace platform {

// Writes all `size` bytes, going on after a partial write and after a
// signal interrupted the write (EINTR). Returns 0, or the operating
// system's error number of the write that failed.
int WriteAll(int fd, const void* data, size_t size);

}  // namespace platform
