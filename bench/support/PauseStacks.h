#pragma once
// TARNWICK_BENCH_PAUSE_STACKS=N: while the window's thread has not turned
// for N ms, its stack is printed to stderr every N ms (addresses as
// "file(+offset)", for addr2line -f -C -e file offset). A tool for finding
// what holds a pause; header only, for the benchmarks.

#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

class PauseStacks {
 public:
  PauseStacks() : every_(qEnvironmentVariableIntValue("TARNWICK_BENCH_PAUSE_STACKS")) {}
  ~PauseStacks() { Stop(); }
  bool Wanted() const { return every_ > 0; }
  // Call on the window's thread.
  void Start() {
    if (!Wanted() || watcher_.joinable()) return;
    window_ = pthread_self();
    // The first backtrace loads the unwinder, which allocates: in the
    // handler that deadlocked a window thread stopped inside malloc.
    void* warm[1];
    backtrace(warm, 1);
    struct sigaction sa {};
    sa.sa_handler = &PauseStacks::Dump;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGUSR2, &sa, nullptr);
    clock_.start();
    Tick();
    stop_ = false;
    watcher_ = std::thread([this] {
      qint64 dumped = 0;
      while (!stop_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const qint64 now = clock_.elapsed(), last = last_.load();
        if (now - last >= every_ && now - dumped >= every_) {
          dumped = now;
          std::fprintf(stderr, "PAUSESTACK %lld ms into a pause\n", static_cast<long long>(now - last));
          pthread_kill(window_, SIGUSR2);
        }
      }
    });
  }
  // Call at each turn of the window's thread.
  void Tick() {
    if (Wanted()) last_ = clock_.elapsed();
  }
  void Stop() {
    stop_ = true;
    if (watcher_.joinable()) watcher_.join();
  }

 private:
  static void Dump(int) {
    void* frames[64];
    const int n = backtrace(frames, 64);
    backtrace_symbols_fd(frames, n, STDERR_FILENO);
    static const char end[] = "PAUSESTACK end\n";
    (void)!write(STDERR_FILENO, end, sizeof end - 1);
  }
  const int every_;
  pthread_t window_{};
  QElapsedTimer clock_;
  std::atomic<qint64> last_{0};
  std::atomic<bool> stop_{false};
  std::thread watcher_;
};
