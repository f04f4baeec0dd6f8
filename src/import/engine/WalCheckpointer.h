#pragma once
// Copies the committed pages of a WAL-mode project file back into the file
// on a thread of its own, over a second connection (a ConnectionBeside), so
// that the fsyncs of a checkpoint never hold the user-interface thread. The
// import's connection turns its own checkpoints off while this one runs.
// SQLite lets one connection checkpoint while another writes: a passive
// checkpoint copies what the writer's last commit left and never blocks it.
// It runs until Stop, a checkpoint each time one is asked for.

#include <QString>

#include "core/ConnectionBeside.h"

class WalCheckpointer : public ConnectionBeside {
  Q_OBJECT

 public:
  WalCheckpointer() = default;
  ~WalCheckpointer() override;

  // Starts the thread, which opens the second connection (the key's
  // derivation then costs this thread nothing); false while one runs. When
  // the system gives no thread there are no background checkpoints (neither
  // Ready nor Opening).
  bool Start(const QString& path, const QString& key);
  // The connection is open and checkpoints may be asked for; false while it
  // opens, and for good when it could not be opened.
  bool Ready();
  // The thread is still opening its connection.
  using ConnectionBeside::Opening;
  // Asks for a checkpoint of everything committed so far; one asked for
  // while the connection opens runs as soon as it is open (and is dropped
  // when it cannot be opened).
  void Request();
  // Waits up to millis for the checkpoints asked for to end; true once none
  // is pending.
  bool WaitIdle(int millis);

 protected:
  void Body(Database& db) override;

 private:
  // Under the base's lock.
  bool wanted_ = false, busy_ = false;
};
