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
  bytes.clear();
  char buf[65536];
  bool ok = true;
  while (bytes.size() < limit) {
    ssize_t n = ::read(fd, buf, sizeof(buf));
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  if (bytes.size() > limit) bytes.resize(limit);
  ::close(fd);
  return ok;
}

}  // namespace platform
