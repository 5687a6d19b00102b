#include "engine/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/clock.h"
#include "engine/services.h"

namespace engine {

namespace {

std::string Reason(const std::string& what, const std::string& path, int err) {
  return what + " " + path + ": " + std::strerror(err);
}

// Closes the descriptor when the scope ends, unless it was handed over.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports the result: close can be the first to report a write error.
  int Close() {
    int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

bool WriteFully(int fd, std::span<const uint8_t> bytes, int& err) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

FileState ProbeFile(const std::string& path, std::string* error) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return FileState::kExists;
  if (errno == ENOENT || errno == ENOTDIR) return FileState::kMissing;
  if (error) *error = Reason("cannot examine", path, errno);
  return FileState::kUnknown;
}

bool ReadAllBytes(const std::string& path, size_t max_bytes, std::vector<uint8_t>& out, std::string& error,
                  ReadFailure* why) {
  out.clear();
  auto failed = [&](ReadFailure kind, std::string what) {
    error = std::move(what);
    if (why) *why = kind;
    out.clear();
    return false;
  };
  // O_NONBLOCK: opening a named pipe put there by mistake must not wait for a writer.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    // A directory opens for reading; what does not open at all is in the way of nobody.
    return failed(errno == EISDIR ? ReadFailure::kNotAFile : ReadFailure::kUnreadable,
                  Reason("cannot open", path, errno));
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return failed(ReadFailure::kUnreadable, Reason("cannot examine", path, errno));
  if (!S_ISREG(st.st_mode)) return failed(ReadFailure::kNotAFile, path + " is not a regular file");
  if (static_cast<uint64_t>(st.st_size) > max_bytes) {
    return failed(ReadFailure::kTooLarge, path + " is " + std::to_string(st.st_size) + " bytes, more than the " +
                                              std::to_string(max_bytes) + " accepted");
  }
  // The size is only a hint: the file may grow while it is read. Read in chunks and stop
  // one byte past the cap, so such a file is refused as well.
  out.reserve(static_cast<size_t>(st.st_size));
  uint8_t chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failed(ReadFailure::kUnreadable, Reason("cannot read", path, errno));
    }
    if (n == 0) return true;
    out.insert(out.end(), chunk, chunk + n);
    if (out.size() > max_bytes) {
      return failed(ReadFailure::kTooLarge,
                    path + " grew beyond the " + std::to_string(max_bytes) + " bytes accepted while it was read");
    }
  }
}

bool WriteAllBytes(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
  // O_NONBLOCK: a named pipe at the path with nothing reading it fails at once (ENXIO)
  // instead of holding the game until a reader comes; the writes then wait as usual.
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644));
  if (fd.get() < 0) {
    error = errno == ENXIO ? path + " is a pipe that nothing reads" : Reason("cannot create", path, errno);
    return false;
  }
  int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    error = Reason("cannot write", path, errno);
    return false;
  }
  int err = 0;
  if (!WriteFully(fd.get(), bytes, err)) {
    error = Reason("cannot write", path, err);
    return false;
  }
  if (fd.Close() != 0) {
    error = Reason("cannot write", path, errno);
    return false;
  }
  return true;
}

bool ReplaceFileAtomically(const std::string& link, std::span<const uint8_t> bytes, std::string& error,
                           Durability durability, Access access) {
  return ReplaceFileAtomically(link, {bytes}, error, durability, access);
}

bool ReplaceFileAtomically(const std::string& link, std::initializer_list<std::span<const uint8_t>> pieces,
                           std::string& error, Durability durability, Access access) {
  // Renaming onto a symbolic link would put a plain file in its place, and the file it
  // leads to would silently stop being updated: write through the link instead.
  std::string path;
  if (!ResolveLinks(link, path, error)) return false;
  // A unique name, so two running copies of the game never write into the same temporary
  // file. A crash leaves at most this one stray file beside the target.
  std::string temp = path + ".tmp-XXXXXX";
  Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) {
    const int err = errno;
    error = err == ENOENT
                ? "cannot create a temporary file for " + path + ": the folder " + DirectoryOf(path) + " does not exist"
                : Reason("cannot create a temporary file for", path, err);
    return false;
  }
  auto fail = [&](const std::string& what, int err) {
    error = Reason(what, temp, err);
    ::unlink(temp.c_str());
    return false;
  };
  int err = 0;
  for (std::span<const uint8_t> bytes : pieces)
    if (!WriteFully(fd.get(), bytes, err)) return fail("cannot write", err);
  if (durability == Durability::kFlushToDisk && ::fsync(fd.get()) != 0) return fail("cannot flush", errno);
  // mkostemp creates the file for the owner alone; keep the mode of the file it replaces.
  struct stat old;
  mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  if (access == Access::kOwnerOnly) mode = 0600;
  if (::fchmod(fd.get(), mode) != 0) return fail("cannot set the mode of", errno);
  if (fd.Close() != 0) return fail("cannot write", errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot rename " + temp + " to " + path + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  if (durability == Durability::kFlushToDisk) {
    std::string dir = DirectoryOf(path);
    Fd dfd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Opening a directory needs the permission to read it, which writing into it does not:
    // a folder the user made write-only still holds the new, flushed file.
    if (dfd.get() < 0 && errno == EACCES) return true;
    if (dfd.get() < 0 || ::fsync(dfd.get()) != 0) {
      error = Reason("replaced the file but cannot flush the directory", dir, errno);
      return false;
    }
  }
  return true;
}

bool ResolveLinks(const std::string& path, std::string& resolved, std::string& error) {
  resolved = path;
  // As many links as the kernel follows itself before it calls it a loop.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(resolved.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t n = ::readlink(resolved.c_str(), target.data(), target.size());
    if (n < 0) {
      error = Reason("cannot read the link", resolved, errno);
      return false;
    }
    target.resize(static_cast<size_t>(n));
    resolved = target.starts_with('/') ? target : DirectoryOf(resolved) + "/" + target;
  }
  error = "cannot follow " + path + ": too many levels of symbolic links";
  return false;
}

bool ReadOnlyFile(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // The permission bits themselves, since they do not stop a privileged user.
  if ((st.st_mode & 0222) == 0) return true;
  return ::access(path.c_str(), W_OK) != 0 && errno == EACCES;
}

bool MakeFolders(const std::string& path, std::string& error) {
  if (path.empty()) return true;
  // Each folder from the top down; those there already are passed by.
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string folder = path.substr(0, end);
    if (!folder.empty() && folder.back() != '/' && ::mkdir(folder.c_str(), 0777) != 0) {
      const int err = errno;
      struct stat st;
      if (err != EEXIST) {
        error = Reason("cannot make the folder", folder, err);
        return false;
      }
      if (::stat(folder.c_str(), &st) != 0) {
        error = Reason("cannot examine", folder, errno);
        return false;
      }
      if (!S_ISDIR(st.st_mode)) {
        error = "cannot make the folder " + folder + ": a file of that name is in the way";
        return false;
      }
    }
    if (end == std::string::npos) return true;
  }
}

int RemoveStaleTemporaries(const std::string& path, double older_than_seconds) {
  std::string target;
  std::string error;
  if (!ResolveLinks(path, target, error)) return 0;
  const std::string dir = DirectoryOf(target);
  const std::string prefix = target.substr(target.find_last_of('/') + 1) + ".tmp-";
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  int removed = 0;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    // mkostemp's names: the prefix and six characters.
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
    const std::string file = dir + "/" + name;
    if (older_than_seconds > 0) {
      struct stat st;
      if (::lstat(file.c_str(), &st) != 0) continue;
      if (std::difftime(std::time(nullptr), st.st_mtime) <= older_than_seconds) continue;
    }
    if (::unlink(file.c_str()) == 0) ++removed;
  }
  ::closedir(d);
  return removed;
}

bool MoveFile(const std::string& from, const std::string& to, std::string& error) {
  // link + unlink would refuse an existing target atomically, but some file systems have no
  // hard links. The game is the only writer of its data directory, so test, then rename.
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) {
    error = "cannot move " + from + " to " + to + ": the target exists";
    return false;
  }
  if (::rename(from.c_str(), to.c_str()) != 0) {
    error = "cannot move " + from + " to " + to + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool KeepDamagedFileAside(const std::string& path, std::string& aside, std::string& error) {
  const std::string base = path + ".damaged-" + services().clock().PlatformNow().Format("yyyyMMdd-HHmmss");
  error.clear();
  for (int n = 1; n <= 100; ++n) {
    aside = n == 1 ? base : base + "-" + std::to_string(n);
    if (ProbeFile(aside) != FileState::kMissing) continue;
    if (MoveFile(path, aside, error)) return true;
    return false;
  }
  error = "no free name";
  return false;
}

}  // namespace engine
