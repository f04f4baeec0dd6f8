#pragma once
// Copies the committed pages of a WAL-mode project file back into the file
// on a thread of its own, over a second connection, so that the fsyncs of a
// checkpoint never hold the user-interface thread. The import's connection
// turns its own checkpoints off while this one runs. SQLite lets one
// connection checkpoint while another writes: a passive checkpoint copies
// what the writer's last commit left and never blocks it.

#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

class WalCheckpointer {
 public:
  WalCheckpointer() = default;
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  // Starts the thread, which opens the second connection (the key's
  // derivation then costs this thread nothing). When the system gives no
  // thread there are no background checkpoints (neither Ready nor Opening).
  void Start(const QString& path, const QString& key);
  // The connection is open and checkpoints may be asked for; false while it
  // opens, and for good when it could not be opened.
  bool Ready();
  // The thread is still opening its connection.
  bool Opening();
  // Asks for a checkpoint of everything committed so far; one asked for
  // while the connection opens runs as soon as it is open (and is dropped
  // when it cannot be opened).
  void Request();
  // Waits up to millis for the checkpoints asked for to end; true once none
  // is pending.
  bool WaitIdle(int millis);
  // Ends the thread after the checkpoint under way and closes the connection.
  void Stop();

 private:
  void Loop(const QString& path, QString key);

  sqlite3* db_ = nullptr;  // used on the thread only
  bool ready_ = false;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  bool wanted_ = false, busy_ = false, quit_ = false, opening_ = false;
};
