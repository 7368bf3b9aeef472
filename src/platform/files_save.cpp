// Saves that are whole or not at all: the way a file is written is settled
// when it is opened, before anything is written (see files.h).
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"
#include "platform/files_pending.h"
#include "platform/keyboard.h"
#include "platform/write_all.h"

namespace platform {

namespace {

constexpr int LinkHopsMax = 40;         // as the system follows them
constexpr size_t NewNameBaseMax = 200;  // of the target's name in the new file's, within a name's limit

// Opens for writing; an open that blocks (a FIFO without a reader, a
// device) is tried again after every signal but the break. Returns the
// descriptor, or -1 with errno set.
int OpenUntilBreak(const std::string& path, int flags) {
  for (;;) {
    const int fd = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 || errno != EINTR || BreakRequested) return fd;
  }
}

// The file `path` finally names, its symbolic links followed: `exists`
// false when nothing is there yet (the new file is made under that name).
int FinalTarget(const std::string& path, std::string& target, struct stat& st, bool& exists) {
  target = path;
  for (int hop = 0; hop <= LinkHopsMax; ++hop) {
    if (::lstat(target.c_str(), &st) != 0) {
      exists = false;
      return errno == ENOENT ? 0 : errno;
    }
    if (!S_ISLNK(st.st_mode)) {
      exists = true;
      return 0;
    }
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0) return errno;
    if (static_cast<size_t>(n) >= link.size()) return ENAMETOOLONG;  // grew meanwhile
    link.resize(static_cast<size_t>(n));
    const size_t slash = target.rfind('/');
    target = link.empty() || link[0] == '/' || slash == std::string::npos ? link : target.substr(0, slash + 1) + link;
  }
  return ELOOP;
}

#ifdef __wasi__
// The page's files belong to no one and have no permission bits; its one
// program makes one new file at a time, numbered.
int MakeUniqueFile(std::string& path) {
  static unsigned serial = 0;
  const size_t xs = path.size() - 6;
  for (int tries = 0; tries < 100; ++tries) {
    const std::string number = std::to_string(++serial % 1000000);
    path.replace(xs, 6, std::string(6 - number.size(), '0') + number);
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}
int KeepOldFilesRights(int, const struct stat*) { return 0; }
// The page's files are in its memory: there is no disk to sync.
int SyncToDisk(int) { return 0; }
#else
constexpr mode_t PermissionBits = 07777;

int SyncToDisk(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

int MakeUniqueFile(std::string& path) { return ::mkostemp(path.data(), O_CLOEXEC); }

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The old file's permission bits, or those a file made anew would get, and
// its owner: EPERM when the owner cannot be kept.
int KeepOldFilesRights(int fd, const struct stat* old) {
  if (::fchmod(fd, old ? old->st_mode & PermissionBits : 0666 & ~CurrentUmask()) != 0) return errno;
  if (old && (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) && ::fchown(fd, old->st_uid, old->st_gid) != 0)
    return EPERM;
  return 0;
}
#endif

void Describe(SaveFile& f, int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return;
  f.Regular = S_ISREG(st.st_mode);
  f.Device = st.st_dev;
  f.Inode = st.st_ino;
}

void WriteInPlace(SaveFile& f, int fd) {
  f.Way = SaveWay::InPlace;
  f.Fd = fd;
  f.Written = false;
  Describe(f, fd);
}

// Makes the new file beside `target`, with the permission bits (and the
// owner) of `old` when there is one. EPERM when the owner cannot be kept.
int MakeNewBeside(SaveFile& f, const std::string& target, const struct stat* old) {
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1);
  if (base.size() > NewNameBaseMax) base.resize(NewNameBaseMax);
  std::string path = dir + "." + base + ".XXXXXX";
  // The file and its entry in the pending table come together: no signal
  // may end the program between them.
  SignalMask before;
  BlockEndingSignals(before);
  const int fd = MakeUniqueFile(path);
  const int made = fd < 0 ? errno : 0;
  if (fd >= 0) f.Pending = AddPendingFile(path);
  RestoreSignals(before);
  if (fd < 0) return made;
  f.NewPath = path;
  if (const int err = KeepOldFilesRights(fd, old)) {
    ::close(fd);
    ::unlink(path.c_str());
    DropPendingFile(f.Pending);
    f.Pending = -1;
    f.NewPath.clear();
    return err;
  }
  f.Way = SaveWay::NewBeside;
  f.Fd = fd;
  f.TargetPath = target;
  return 0;
}

bool SameFile(const struct stat& a, uint64_t device, uint64_t inode) {
  return static_cast<uint64_t>(a.st_dev) == device && static_cast<uint64_t>(a.st_ino) == inode;
}

}  // namespace

void StartSaveFile(SaveFile& f, const std::string& name, bool toStdout) {
  f.Name = name;
  f.ToStdout = toStdout;
  f.Way = SaveWay::Unopened;
  f.Fd = -1;
  f.Written = false;
  f.Regular = false;
  f.Device = f.Inode = 0;
  f.Pending = -1;
  f.NewPath.clear();
  f.TargetPath.clear();
}

int OpenSaveFile(SaveFile& f) {
  if (f.ToStdout) {
    f.Way = SaveWay::Stream;
    f.Fd = STDOUT_FILENO;
    return 0;
  }
  const std::string path = FileNameForOs(f.Name);
  if (path.empty()) return ENOENT;
  std::string target;
  struct stat st {};
  bool exists = false;
  if (const int err = FinalTarget(path, target, st, exists)) return err;
  if (exists && !S_ISREG(st.st_mode)) {
    // A FIFO or a device, opened once for the whole drawing; a directory
    // fails here as it always did.
    const int fd = OpenUntilBreak(target, O_TRUNC);
    if (fd < 0) return errno;
    f.Way = SaveWay::Stream;
    f.Fd = fd;
    return 0;
  }
  // An old file may be replaced only where it may be written: the open
  // fails as the open that emptied it always did, and empties nothing.
  int old = -1;
  if (exists) {
    old = OpenUntilBreak(target, 0);
    if (old < 0) return errno;
    // Its other names would keep the old drawing: it is written in place.
    if (st.st_nlink > 1) {
      WriteInPlace(f, old);
      return 0;
    }
  }
  const int err = MakeNewBeside(f, target, exists ? &st : nullptr);
  if (err == 0) {
    if (old >= 0) ::close(old);
    return 0;
  }
  // No new file may be made beside it (or not as the old file's owner's).
  if (old >= 0 && (err == EACCES || err == EPERM)) {
    WriteInPlace(f, old);
    return 0;
  }
  if (old >= 0) ::close(old);
  return err;
}

int WriteSavePiece(SaveFile& f, const uint8_t* data, size_t size) {
  if (f.ToStdout) return WriteAll(STDOUT_FILENO, data, size);
  if (f.Way == SaveWay::Unopened) {
    const std::string path = FileNameForOs(f.Name);
    if (path.empty()) return ENOENT;
    const int fd = OpenUntilBreak(path, O_CREAT | O_TRUNC);
    if (fd < 0) return errno;
    WriteInPlace(f, fd);
    f.Written = true;
  }
  if (f.Way == SaveWay::InPlace && !f.Written) {
    if (f.Regular && ::ftruncate(f.Fd, 0) != 0) return errno;
    f.Written = true;
  }
  return WriteAllUntilBreak(f.Fd, data, size);
}

int CloseSaveFile(SaveFile& f) {
  if (f.Fd < 0) return 0;
  int err = 0;
  // A file written in place with no piece is emptied all the same.
  if (f.Way == SaveWay::InPlace && !f.Written && f.Regular && ::ftruncate(f.Fd, 0) != 0) err = errno;
  if (err == 0 && f.Way == SaveWay::NewBeside) err = SyncToDisk(f.Fd);
  if (!f.ToStdout && ::close(f.Fd) != 0 && err == 0) err = errno;
  f.Fd = -1;
  return err;
}

int ReplaceSaveFiles(SaveFile* const files[], int count, int& failed) {
  SignalMask before;
  BlockEndingSignals(before);
  int err = 0;
  for (int i = 0; i < count && err == 0; ++i) {
    SaveFile& f = *files[i];
    if (f.Way != SaveWay::NewBeside || f.NewPath.empty()) continue;
    if (::rename(f.NewPath.c_str(), f.TargetPath.c_str()) != 0) {
      err = errno;
      failed = i;
      break;
    }
    DropPendingFile(f.Pending);
    f.Pending = -1;
    f.NewPath.clear();
  }
  RestoreSignals(before);
  return err;
}

void AbandonSaveFile(SaveFile& f) {
  if (f.Fd >= 0 && !f.ToStdout) ::close(f.Fd);
  f.Fd = -1;
  if (f.Way == SaveWay::NewBeside && !f.NewPath.empty()) {
    ::unlink(f.NewPath.c_str());
    DropPendingFile(f.Pending);
    f.Pending = -1;
    f.NewPath.clear();
  }
  if (f.Way == SaveWay::InPlace && f.Written && f.Regular) {
    const std::string path = FileNameForOs(f.Name);
    struct stat now {};
    if (::lstat(path.c_str(), &now) == 0 && S_ISREG(now.st_mode) && SameFile(now, f.Device, f.Inode))
      ::unlink(path.c_str());
  }
  f.Way = SaveWay::Unopened;
}

}  // namespace platform
