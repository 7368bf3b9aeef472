#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/cp865.h"
#include "platform/keyboard.h"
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

namespace {

// Opens for writing; an open that blocks (a FIFO without a reader, a
// device) is tried again after every signal but the break. Returns the
// descriptor, or -1 with errno set.
int OpenUntilBreak(const std::string& path, int flags) {
  for (;;) {
    const int fd = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 || errno != EINTR || BreakRequested) return fd;
  }
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes `path` when it still names the regular file `written` itself.
void RemoveWrittenFile(const std::string& path, const struct stat& written) {
  struct stat now {};
  if (S_ISREG(written.st_mode) && ::lstat(path.c_str(), &now) == 0 && SameFile(now, written)) ::unlink(path.c_str());
}

int WriteFile(const std::string& name, int flags, const uint8_t* data, size_t size) {
  const std::string path = FileNameForOs(name);
  if (path.empty()) return ENOENT;
  const int fd = OpenUntilBreak(path, flags);
  if (fd < 0) return errno;
  struct stat written {};
  const bool known = ::fstat(fd, &written) == 0;
  int err = WriteAllUntilBreak(fd, data, size);
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0 && known && (flags & O_TRUNC)) RemoveWrittenFile(path, written);
  return err;
}

}  // namespace

int CreateByteFile(const std::string& name, const uint8_t* data, size_t size) {
  return WriteFile(name, O_CREAT | O_TRUNC, data, size);
}

int AppendByteFile(const std::string& name, const uint8_t* data, size_t size) {
  return WriteFile(name, O_CREAT | O_APPEND, data, size);
}

void StartSaveFile(SaveFile& file, const std::string& name, bool toStdout) {
  file.Name = name;
  file.ToStdout = toStdout;
  file.Fd = -1;
  file.Regular = false;
  file.Device = file.Inode = 0;
}

int WriteSavePiece(SaveFile& file, const uint8_t* data, size_t size) {
  if (file.ToStdout) return WriteAll(STDOUT_FILENO, data, size);
  if (file.Fd < 0) {
    const std::string path = FileNameForOs(file.Name);
    if (path.empty()) return ENOENT;
    file.Fd = OpenUntilBreak(path, O_CREAT | O_TRUNC);
    if (file.Fd < 0) return errno;
    struct stat st {};
    if (::fstat(file.Fd, &st) == 0) {
      file.Regular = S_ISREG(st.st_mode);
      file.Device = st.st_dev;
      file.Inode = st.st_ino;
    }
  }
  return WriteAllUntilBreak(file.Fd, data, size);
}

int CloseSaveFile(SaveFile& file) {
  if (file.Fd < 0) return 0;
  const int err = ::close(file.Fd) == 0 ? 0 : errno;
  file.Fd = -1;
  return err;
}

void AbandonSaveFile(SaveFile& file) {
  CloseSaveFile(file);
  if (!file.Regular) return;
  file.Regular = false;
  struct stat written {};
  written.st_mode = S_IFREG;
  written.st_dev = static_cast<dev_t>(file.Device);
  written.st_ino = static_cast<ino_t>(file.Inode);
  RemoveWrittenFile(FileNameForOs(file.Name), written);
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
