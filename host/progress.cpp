/*
 * Draws a status line on stderr from a worker thread that runs only when enabled. Phase changes
 * and the stop flag reach that thread under one mutex. Destruction sets the flag, wakes the worker
 * and joins it, and the worker erases what it drew before it ends.
 */
#include "host/progress.h"

#include <unistd.h>

#include <cstdio>

namespace qzv::host {
namespace {

// The line appears once a run has taken this long, and is redrawn this often.
constexpr auto kQuietPeriod = std::chrono::milliseconds(700);
constexpr auto kRedrawPeriod = std::chrono::milliseconds(200);

}  // namespace

Progress::Progress(std::string label, bool enabled)
    : label_(std::move(label)), start_(std::chrono::steady_clock::now()) {
  if (enabled) thread_ = std::thread([this] { Run(); });
}

Progress::~Progress() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void Progress::Phase(std::string name) {
  std::lock_guard lock(mutex_);
  phase_ = std::move(name);
}

bool Progress::StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

void Progress::Run() {
  std::unique_lock lock(mutex_);
  // wait_for returns the predicate's value, so a timeout gives false and leads to a redraw, while
  // stop_ ends the loop without waiting out the period.
  while (!wake_.wait_for(lock, kRedrawPeriod, [this] { return stop_; })) {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    if (elapsed < kQuietPeriod) continue;
    const double seconds = std::chrono::duration<double>(elapsed).count();
    std::fprintf(stderr, "\r\033[K%s: %s %.1f s", label_.c_str(), phase_.c_str(), seconds);
    std::fflush(stderr);
    drawn_ = true;
  }
  if (drawn_) {
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
  }
}

}  // namespace qzv::host
