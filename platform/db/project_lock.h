// Holding a project database for one run of a host: create, refresh, report and save of one
// report, with no other run of any host on the same file in between.
//
// The lock is an open-file-description lock (F_OFD_SETLK) on one byte of the file that SQLite
// never locks (its locks lie at 1 GiB to 1 GiB + 512), so it neither meets SQLite's own locks,
// in this process or another, nor goes away when another descriptor of the file is closed (as
// a process's POSIX locks do). It is advisory: only runs that take it wait for each other; a
// library caller working on its own connection is not affected.
//
// Closing any descriptor of a file drops the POSIX locks the process holds on it, SQLite's
// among them, and the lock's own descriptor is closed when the lock goes: a ProjectLock must
// outlive the connections of this process to the file (or go while they hold no lock).
#ifndef QZV_PLATFORM_DB_PROJECT_LOCK_H_
#define QZV_PLATFORM_DB_PROJECT_LOCK_H_

#include <chrono>
#include <string>

namespace qzv::db {

class ProjectLock {
 public:
  // Takes the lock on the file at `path`, waiting up to `wait` while another run holds it.
  // Throws Error naming the file when it is still held then ("in use by another run"), or when
  // the file cannot be opened or locked. A file this process may only read is held for reading:
  // no run can change it anyway.
  ProjectLock(const std::string& path, std::chrono::milliseconds wait);
  ~ProjectLock();
  ProjectLock(const ProjectLock&) = delete;
  ProjectLock& operator=(const ProjectLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace qzv::db

#endif  // QZV_PLATFORM_DB_PROJECT_LOCK_H_
