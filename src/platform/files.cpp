#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/cp865.h"

namespace platform {

std::string FileNameForOs(const std::string& cp865Name) {
  std::string out;
  for (unsigned char b : cp865Name) {
    // Control cells keep their byte: a file name holds no pictures.
    if (b < 0x80)
      out += static_cast<char>(b);
    else
      AppendUtf8(out, Cp865Unicode[b]);
  }
  return out;
}

bool ReadWholeFile(const std::string& name, std::string& bytes, size_t limit) {
  const std::string path = FileNameForOs(name);
  // Without blocking: a FIFO without a writer or a device would hold the
  // open up. What is no regular file is not read at all.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // Read straight into the text, a piece at a time: no buffer on the stack.
  constexpr size_t Piece = 65536;
  bytes.clear();
  bool ok = true;
  while (bytes.size() < limit) {
    const size_t have = bytes.size();
    const size_t want = limit - have < Piece ? limit - have : Piece;
    bytes.resize(have + want);
    const ssize_t n = ::read(fd, bytes.data() + have, want);
    bytes.resize(have + (n > 0 ? static_cast<size_t>(n) : 0));
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
  }
  ::close(fd);
  return ok;
}

}  // namespace platform
