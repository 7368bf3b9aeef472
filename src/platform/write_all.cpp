#include "platform/write_all.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/keyboard.h"

namespace platform {

namespace {

int WriteLoop(int fd, const void* data, size_t size, bool breakEnds) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno != EINTR) return errno;
      if (breakEnds && BreakRequested) return EINTR;
      continue;
    }
    // A write that takes nothing of a non-empty buffer would take nothing
    // the next time either.
    if (n == 0) return EIO;
    p += n;
    size -= static_cast<size_t>(n);
    // A signal cut the write short: the rest would wait again.
    if (size > 0 && breakEnds && BreakRequested) return EINTR;
  }
  return 0;
}

}  // namespace

int WriteAll(int fd, const void* data, size_t size) { return WriteLoop(fd, data, size, false); }

int WriteAllUntilBreak(int fd, const void* data, size_t size) { return WriteLoop(fd, data, size, true); }

}  // namespace platform
