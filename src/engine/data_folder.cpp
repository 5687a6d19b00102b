#include "engine/data_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/product.h"

namespace engine {

namespace {

#ifdef __EMSCRIPTEN__
// Set by the page's script before the game starts: false when another tab holds the storage.
// The formatter reads the script as C++ and would split its `===`.
// clang-format off
EM_JS(int, PageOwnsStorage, (), { return Module['engineOwnsData'] === false ? 0 : 1; });
// clang-format on
#endif

}  // namespace

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::string DataFolderLock::FileName() { return product().name + ".lock"; }

DataFolderLock::Claim DataFolderLock::Take(const std::string& folder) {
#ifdef __EMSCRIPTEN__
  (void)folder;
  claim_ = PageOwnsStorage() ? Claim::kOwned : Claim::kHeldByAnother;
  return claim_;
#else
  if (fd_ >= 0) return claim_;
  const std::string path = folder + "/" + FileName();
  // A lock file that may not be written can still be locked.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why_ = "cannot open " + path + ": " + std::strerror(errno);
    return claim_ = Claim::kUnguarded;
  }
  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    fd_ = fd;
    return claim_ = Claim::kOwned;
  }
  const int err = errno;
  ::close(fd);
  if (err == EWOULDBLOCK) return claim_ = Claim::kHeldByAnother;
  // A file system without locks (some network shares).
  why_ = "cannot lock " + path + ": " + std::strerror(err);
  return claim_ = Claim::kUnguarded;
#endif
}

}  // namespace engine
