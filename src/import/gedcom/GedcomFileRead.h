#pragma once
// The read of a GEDCOM file beside the window: the filter and the record
// parser touch no connection, so they run on a thread of their own while
// the window keeps its event loop; what they gathered comes back to the
// window's thread, which writes the working tables from it
// (GedcomImporter::Store). Where the system gives no thread, the read runs
// on the caller's thread; what follows it still comes in a later turn.

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "import/gedcom/GedcomImporter.h"

namespace gedcom {

class FileRead : public QObject {
  Q_OBJECT

 public:
  using Then = std::function<void(ParsedFile&)>;

  FileRead();
  // A read under way is stopped and its thread ended; its then never runs.
  ~FileRead() override;
  FileRead(const FileRead&) = delete;
  FileRead& operator=(const FileRead&) = delete;

  // Reads the file at path; then runs once, on this object's thread in a
  // later turn of its event loop, with what the read gave (a file that
  // cannot be opened reads as ReadFailed). False while a read is under way.
  bool Start(const QString& path, Then then);
  bool Busy() const { return busy_; }

 Q_SIGNALS:
  // Sent by the read's thread when it is done: a queued signal, not a
  // posted functor, so that what crosses the threads is Qt's own event.
  void Read();

 private:
  void Finish();

  std::thread thread_;
  std::atomic<bool> stop_{false};
  bool busy_ = false;
  // Written by the thread until it has posted Finish.
  std::unique_ptr<ParsedFile> parsed_;
  Then then_;
};

}  // namespace gedcom
