// A slow disk for runs of the real binary, loaded into it with LD_PRELOAD: every flush of
// a file to the disk (fsync, fdatasync) takes a quarter of a second longer, as on a busy
// phone's flash. A save the game hands its writer is then still on its way for a while,
// for a test to end the run meanwhile.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <time.h>

static void Linger(void) {
  struct timespec quarter = {0, 250 * 1000 * 1000};
  while (nanosleep(&quarter, &quarter) != 0) {
  }
}

// The C library's own, found as POSIX says a function is taken from dlsym.
static int Next(const char* name, int fd) {
  int (*next)(int);
  *(void**)(&next) = dlsym(RTLD_NEXT, name);
  return next(fd);
}

int fsync(int fd) {
  Linger();
  return Next("fsync", fd);
}

int fdatasync(int fd) {
  Linger();
  return Next("fdatasync", fd);
}
