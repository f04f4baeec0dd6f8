/*
 * Parses one GEDCOM file at a time on a worker thread and returns the result through a queued
 * signal. Finish joins the thread before it reads what the worker wrote, and busy_ stays set from
 * Start until then.
 */
#include "import/gedcom/GedcomFileRead.h"

#include <QFile>
#include <system_error>

#include "core/Threads.h"

namespace gedcom {

FileRead::FileRead() { connect(this, &FileRead::Read, this, &FileRead::Finish, Qt::QueuedConnection); }

FileRead::~FileRead() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

bool FileRead::Start(const QString& path, Then then) {
  if (busy_) return false;
  busy_ = true;
  stop_ = false;
  then_ = std::move(then);
  parsed_ = std::make_unique<ParsedFile>();
  ParsedFile* out = parsed_.get();
  auto work = [this, path, out] {
    QFile in(path);
    if (in.open(QIODevice::ReadOnly)) *out = GedcomImporter::Parse(in, nullptr, &stop_);
    else out->filter.status = FilterResult::ReadFailed;
    Q_EMIT Read();
  };
  try {
    thread_ = Threads::Start(work);
  } catch (const std::system_error&) {
    work();
  }
  return true;
}

void FileRead::Finish() {
  if (thread_.joinable()) thread_.join();
  busy_ = false;
  // Both members are emptied before the callback runs, because it may call Start again and fill
  // them.
  const std::unique_ptr<ParsedFile> parsed = std::move(parsed_);
  const Then then = std::move(then_);
  if (then) then(*parsed);
}

}  // namespace gedcom
