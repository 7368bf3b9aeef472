#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/cp865.h"
#include "platform/write_all.h"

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

static int WriteFile(const std::string& name, int flags, const uint8_t* data, size_t size) {
  const std::string path = FileNameForOs(name);
  if (path.empty()) return ENOENT;
  int fd = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int err = WriteAll(fd, data, size);
  if (::close(fd) != 0 && err == 0) err = errno;
  return err;
}

int CreateByteFile(const std::string& name, const uint8_t* data, size_t size) {
  return WriteFile(name, O_CREAT | O_TRUNC, data, size);
}

int AppendByteFile(const std::string& name, const uint8_t* data, size_t size) {
  return WriteFile(name, O_CREAT | O_APPEND, data, size);
}

bool ReadWholeFile(const std::string& name, std::string& bytes, size_t limit) {
  const std::string path = FileNameForOs(name);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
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
