#pragma once
// A second connection to the project that works beside the window: opened
// keyed as the project is (at the Start, or on the worker when the body asks),
// its temporary files beside the project when asked, run on a worker thread
// of its own, and closed on the window's thread once the worker has
// returned. A body (the check after an unclean end, the
// index build, the Vacuum, the WAL checkpointer) gives the work the worker
// runs; the rest is the same for every body:
// - a Start while a run is under way is refused (false): the caller stops
//   the first when it means to;
// - Stop sets the flag first, then interrupts the step under way: what the
//   interrupt ends, and a statement that begins after it, find the flag set
//   (the progress handler, a body's waits and handlers read it);
// - a failure is a DatabaseError (the engine's, or the body's own);
// - Finished follows each run that was not stopped, once, on this object's
//   thread, with the run's serial, also when the open failed.
// The worker tells this thread by a queued signal, never by a posted functor:
// what it wrote crosses through atomics and the worker's join, which the
// thread checks see, not through Qt's event queue, whose lock they do not.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "core/Database.h"
#include "core/WorkerStatement.h"

class TempFilesBeside;
struct sqlite3;

class ConnectionBesideRelay : public QObject {
  Q_OBJECT

 Q_SIGNALS:
  void Told();
};

class ConnectionBeside : public QObject {
  Q_OBJECT

 public:
  // A body's own destructor stops (or waits for) its run: the worker runs
  // the body's code.
  ~ConnectionBeside() override;

  // From Start until Finished, or until Stop.
  bool isRunning() const { return running_; }
  // The serial of the last run started (1, 2, ...), which Finished carries.
  int Serial() const { return run_; }
  // Cuts the run short and waits for its thread; no Finished follows and no
  // failure is kept. Nothing is written to the file after it is asked.
  void Stop();
  // Stop's first half: the run is asked to end, without a wait for its
  // thread. Once StopAnswered, Stop no longer waits; meanwhile no Finished
  // follows.
  void AskStop();
  bool StopAnswered() { return !running_ || worker_.Returned(); }
  bool Stopping() const { return stopping_.load(); }
  // The last run was cut short by Stop.
  bool Interrupted() const { return interrupted_; }
  // After Finished: why the run failed; no error when it did not.
  bool Failed() const { return error_.IsError(); }
  const DatabaseError& Error() const { return error_; }

  // How far a WAL checkpoint goes: Passive copies what the last commits
  // left and never waits for another connection; Whole also empties the WAL
  // (for when no other connection reads or writes meanwhile).
  enum class Copy { Passive, Whole };
  // The one checkpoint of a connection beside the window. A checkpoint cut
  // short is harmless: the next one, or the journal mode's return, copies
  // the rest.
  static bool CheckpointWal(Database& db, Copy how);

 Q_SIGNALS:
  void Finished(int run);

 protected:
  struct Setup {
    // A VFS of the body's own to open the file through.
    QByteArray vfs;
    // Sorts and copies go to files beside the project, not to memory.
    bool tempFilesBeside = false;
    // The progress handler's period in steps (0: none): it calls OnSteps
    // and ends the statement once a stop is asked.
    int progressSteps = 0;
    // The body waits for requests: without a thread of its own it does not
    // run at all (the connection is not opened) rather than hold this one.
    bool threadOnly = false;
    // The worker opens the connection (the key's derivation and the first
    // read then cost this thread nothing); else Start opens it here.
    bool openOnWorker = false;
    // On the worker, a read that finds the file locked by another connection
    // (the window's rebuilding the WAL's index, say) waits and tries again,
    // up to MostBusyWaitMillis, rather than failing; a stop ends the wait.
    bool waitWhenBusy = false;
  };

  explicit ConnectionBeside(QObject* parent = nullptr);

  // Starts a run: the worker opens path with key as Setup says, then runs
  // Body. False, and nothing changed, while a run is under way.
  bool Begin(const QString& path, const QString& key, const Setup& setup);
  // The run's work, on the worker, the connection open.
  virtual void Body(Database& db) = 0;
  // On the worker, every progressSteps steps of a statement.
  virtual void OnSteps() {}
  // On this thread at the run's end, before its connection closes.
  virtual void BeforeClose(Database&) {}
  // On this thread after a Stop, before its connection closes.
  virtual void BeforeStoppedClose(Database&) {}
  // From the worker: the run failed (read here after Finished).
  void Fail(const DatabaseError& error) { error_ = error; }
  // From the worker, once what it tells is in atomics: Heard follows on this
  // object's thread (before the end, when the worker has returned too).
  void Tell() { Q_EMIT relay_.Told(); }
  virtual void Heard() {}
  // For a body that cannot be stopped: waits for the run to end by itself;
  // no Finished follows.
  void WaitForEnd();
  // The worker is still opening the connection.
  bool Opening() const { return opening_.load(); }
  // From the worker: the waits of waitWhenBusy end here (a checkpoint that
  // should not wait for the window's readers follows).
  static void StopWaitingWhenBusy(Database& db);

 public:
  // How many times the run's connection found the file locked and waited.
  int BusyWaits() const { return busyWaits_.load(); }
  // Only a test that must see the wait given up lowers it.
  static inline int MostBusyWaitMillis = 60000;

 protected:
  // State that a body shares between its worker and this thread, kept
  // under one lock: Locked reads it, Change writes it and wakes Await, which
  // waits until pred holds or a stop is asked (within millis, unless
  // negative) and answers pred.
  template <class F>
  auto Locked(F f) {
    std::lock_guard<std::mutex> lock(mutex_);
    return f();
  }
  template <class F>
  void Change(F f) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      f();
    }
    changed_.notify_all();
  }
  template <class Pred>
  bool Await(Pred pred, int millis = -1) {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto done = [&] { return pred() || stopping_.load(); };
    if (millis < 0) changed_.wait(lock, done);
    else changed_.wait_for(lock, std::chrono::milliseconds(millis), done);
    return pred();
  }
  // Under that lock: the connection is open and the body may run (until it
  // returns, or the open is found stopped).
  bool BodyRuns() const { return handle_ != nullptr; }

 private:
  void Open(Database& db, const QString& path, const QString& key, const QByteArray& vfs, const Setup& setup);
  void Work(Database& db, const QString& path, const QString& key, const QByteArray& vfs, const Setup& setup);
  void Told();
  void Close();

  // Sends the worker's word: an object of its own, so that the worker's
  // signal meets no connection the window's thread makes, ends or drops
  // (a single-shot one dropped would be freed on the worker).
  ConnectionBesideRelay relay_;
  std::unique_ptr<TempFilesBeside> temp_;  // outlives db_
  std::unique_ptr<Database> db_;
  WorkerStatement worker_;
  bool running_ = false, interrupted_ = false;
  int run_ = 0;                   // the run a queued end belongs to
  std::atomic<int> returned_{0};  // the run whose worker has returned
  std::atomic<int> busyWaits_{0};
  std::atomic<bool> stopping_{false}, opening_{false};
  DatabaseError error_;
  std::mutex mutex_;
  std::condition_variable changed_;
  sqlite3* handle_ = nullptr;  // under mutex_: open, and the worker has not returned
};
