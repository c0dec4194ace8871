// A progress line on stderr for runs that take more than a moment: the current phase and the
// time since the run began, redrawn in place. Silent when stderr is not a terminal, so logs and
// pipes see only the result line and the messages.
#ifndef QZV_HOST_PROGRESS_H_
#define QZV_HOST_PROGRESS_H_

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace qzv::host {

class Progress {
 public:
  // `label` leads the line (the unit's name). With `enabled` false nothing is ever written.
  Progress(std::string label, bool enabled);
  // Stops the line and clears it, so the result line stands alone.
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // The phase now running ("create", "refresh", "report", "save").
  void Phase(std::string name);

  // Whether stderr is a terminal.
  static bool StderrIsTerminal();

 private:
  void Run();

  std::string label_;
  std::chrono::steady_clock::time_point start_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string phase_;
  bool stop_ = false;
  bool drawn_ = false;
  std::thread thread_;
};

}  // namespace qzv::host

#endif  // QZV_HOST_PROGRESS_H_
