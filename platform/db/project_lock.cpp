// The run's lock on a project database.
#include "platform/db/project_lock.h"

#include <fcntl.h>
#include <qzv/qzv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

namespace qzv::db {

namespace {

// Beyond SQLite's lock bytes (PENDING_BYTE 0x40000000 and the 512 bytes after it).
constexpr off_t kLockByte = 0x40000000 + 4096;

}  // namespace

ProjectLock::ProjectLock(const std::string& path, std::chrono::milliseconds wait) {
  bool writable = true;
  fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    writable = false;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd_ < 0) {
    throw Error("Cannot open the project \"" + path + "\": " + std::strerror(errno));
  }
  // The braces zero the struct, l_pid included, which F_OFD_SETLK requires to be 0.
  struct flock lock {};
  // A write lock needs a descriptor open for writing, so the read-only fallback asks for a shared
  // lock: several such runs can hold it together.
  lock.l_type = writable ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kLockByte;
  lock.l_len = 1;
  const auto until = std::chrono::steady_clock::now() + wait;
  // The lock is tried before the clock is looked at, so a `wait` of 0 still makes one attempt.
  // F_OFD_SETLK returns at once, hence the pauses of 50 ms.
  while (::fcntl(fd_, F_OFD_SETLK, &lock) != 0) {
    const int error = errno;
    if ((error != EAGAIN && error != EACCES && error != EINTR) ||
        std::chrono::steady_clock::now() >= until) {
      ::close(fd_);
      // The destructor does not run when a constructor throws, so the descriptor is closed here by
      // hand.
      fd_ = -1;
      if (error == EAGAIN || error == EACCES || error == EINTR) {
        char waited[32];
        std::snprintf(waited, sizeof waited, "%.1f", static_cast<double>(wait.count()) / 1000);
        throw Error("The project \"" + path + "\" is in use by another run (waited " + waited +
                    " s)");
      }
      throw Error("Cannot lock the project \"" + path + "\": " + std::strerror(error));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

ProjectLock::~ProjectLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace qzv::db
