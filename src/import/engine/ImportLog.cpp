/*
 * Keeps the record of an import run in three places: a CSV log file, the tallies per outcome in
 * memory, and a history row in the project database. AddToLog takes in the events: a header resets
 * the title, file and tallies, a record is counted and, when its outcome is worth reading about,
 * written, and a trailer closes the file and sets the final status. The trailer then passes the
 * title to WriteImportList, which stores the history row beside the window before it runs the
 * caller's continuation. KeepStoredCounts and DropUncommittedCounts let the tallies go back to an
 * earlier snapshot.
 */
#include "import/engine/ImportEngine.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <iterator>
#include <memory>
#include <utility>

#include "common/FileMethods.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/CommitBeside.h"
#include "core/CooperativeTask.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/Sources.h"
#include "import/engine/EngineSupport.h"
#include "model/Ahnentafel.h"
#include "model/Relative.h"
#include "model/SourceMethods.h"

using namespace StringFunctions;
using namespace EngineSupport;

// ---------------------------------------------------------------- the log

QString ImportEngine::LogFilePath() {
  // An empty path means that there is no log; WriteToLog then returns without writing.
  const QString folder = App().GetDefaultFolder();
  return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("Import_Logfile.csv"));
}

QString ImportEngine::ToLogValue(const QString& value) {
  QString v = value;
  if (!v.isEmpty()) {
    const QChar c = v.at(0);
    // Only text that does not parse as a number is quoted: -12.5 stays as it is, while -Smith
    // becomes '-Smith.
    if (c == '=' || c == '+' || c == '-' || c == '@') {
      bool number = false;
      v.toDouble(&number);
      // A spreadsheet would run a formula from names of other people's profiles.
      if (!number) v.prepend(QLatin1Char('\''));
    }
  }
  return Utilities::toCSV(v, false);
}

void ImportEngine::CloseLog() {
  if (log_) {
    log_->close();
    log_.reset();
  }
}

// Header text starts a new file, while other text reopens the file for appending if the stream is
// closed. Exceptions are swallowed and a failed open leaves log_ empty, so trouble with the log
// does not stop the import.
void ImportEngine::WriteToLog(const QString& text, int kind) {
  try {
    if (!LogFileAvailable) return;
    if (kind == LogHeader) {
      CloseLog();
      logPath_ = LogFilePath();
      if (logPath_.isEmpty()) return;
      FileMethods::SetPermissions(logPath_);
      if (QFileInfo::exists(logPath_)) QFile::remove(logPath_);
      log_ = std::make_unique<QFile>(logPath_);
      if (!log_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        log_.reset();
        return;
      }
    } else if (!log_) {
      // Appends only to a file this run made; a missing file is not re-created.
      if (logPath_.isEmpty()) logPath_ = LogFilePath();
      if (logPath_.isEmpty() || !QFileInfo::exists(logPath_)) return;
      log_ = std::make_unique<QFile>(logPath_);
      if (!log_->open(QIODevice::WriteOnly | QIODevice::Append)) {
        log_.reset();
        return;
      }
    }
    // One whole line per write, flushed, so the file is complete at every moment.
    log_->write((text + QStringLiteral("\r\n")).toUtf8());
    log_->flush();
    if (kind == LogTrailer) CloseLog();
  } catch (const std::exception&) {
  }
}

// For a trailer, number is the elapsed minutes of the history row. The continuation stays outside
// the try block, so it still runs after an exception in the switch, either here or through
// WriteImportList.
void ImportEngine::AddToLog(const QString& message, const QString& line, int kind, qint64 number,
                            std::function<void()> then) {
  QString listed;  // the trailer's import-history row, written last
  try {
    switch (kind) {
      case LogHeader:
        CloseLog();  // a new run replaces the last one's stream
        logPath_.clear();
        ImportTitle = line;
        WriteToLog(QStringLiteral("-----   ") + line + QLatin1Char(' ') + DateTimeText() + QStringLiteral("  -----"),
                   LogHeader);
        ErrorMessages.clear();
        RecordsAdded = 0;
        break;
      case LogRecord: {
        // The line is copied before the reset because the nested call still needs its text. That
        // call passes no continuation, so then runs only once, from the outer call.
        if (repeatedLine_ && Same(message, QStringLiteral("Updated"))) {
          // The upsert's report of a relative line whose key an earlier line
          // of this import added: its own reason, with the whole line.
          const QString repeated = *repeatedLine_;
          repeatedLine_.reset();
          AddToLog(QStringLiteral("Same Key as Earlier Line"), repeated, LogRecord, number);
          break;
        }
        // Counting comes before the filters below, so outcomes that never reach the file are in
        // the tallies too.
        ErrorMessage(message).AddError(message, ErrorMessages);
        if (Same(message, QStringLiteral("Added")) || Same(message, QStringLiteral("Added/Updated"))) {
          ++RecordsAdded;
          break;
        }
        static const char* const kQuiet[] = {"Merged", "Updated", "Duplicate", "Ahnentafel Locked"};
        if (message.isEmpty()) break;
        if (std::any_of(std::begin(kQuiet), std::end(kQuiet),
                        [&message](const char* q) { return Same(message, QLatin1String(q)); }))
          break;
        QString text = ToLogValue(message);
        // A record without fields is the message alone.
        if (!line.isEmpty()) {
          // The fields arrive joined by tildes: Smith~John gives two values after the message,
          // each escaped by itself.
          for (const QString& f : line.split(QLatin1Char('~'))) text += ToLogValue(f);
        }
        WriteToLog(text, LogRecord);
        break;
      }
      case LogTrailer: {
        WriteToLog(QStringLiteral("-----   Finished at ") + DateTimeText() + QStringLiteral("  -----"), LogTrailer);
        CloseLog();
        if (Hooks.Signal) Hooks.Signal();
        if (ErrorMessages.isEmpty()) {
          if (Hooks.isImportRunning && Hooks.isImportRunning()) {
            // the running test has set its own status
          } else if (Hooks.SetStatus) {
            if (Same(line, QStringLiteral("Completed"))) Hooks.SetStatus(QStringLiteral("Import complete"));
            else if (Same(line, QStringLiteral("Aborted"))) Hooks.SetStatus(QStringLiteral("Import aborted"));
          }
        }
        // Taking the title out leaves ImportTitle empty, so a second trailer without a new header
        // adds no second history row.
        listed = std::exchange(ImportTitle, QString());
        break;
      }
      default: break;
    }
  } catch (const std::exception&) {
  }
  if (!listed.isEmpty()) return WriteImportList(listed, RecordsAdded, number, std::move(then));
  if (then) then();
}

// This list differs from the quiet one in AddToLog: "Ahnentafel Locked" is kept out of the file
// but still counts as skipped, while "Same Key as Earlier Line" is written there yet counts as
// stored.
bool ImportEngine::isStoredOutcome(const QString& message) {
  // A line repeating a key this import added did update that relative.
  static const char* const kNotSkipped[] = {"Added",     "Updated",       "Merged",
                                            "Duplicate", "Added/Updated", "Same Key as Earlier Line"};
  for (const char* s : kNotSkipped) {
    if (Same(message, QLatin1String(s))) return true;
  }
  return false;
}

// With Added 10, Duplicate 2 and Ahnentafel Locked 3 the result is 3.
qint64 ImportEngine::CheckForErrors() const {
  qint64 total = 0;
  for (const ErrorMessage& e : ErrorMessages) {
    if (!isStoredOutcome(e.Desc)) total += e.Qty;
  }
  return total;
}

// Takes the snapshot that DropUncommittedCounts returns to. Skip reasons are not part of it, since
// that method leaves them as they are.
void ImportEngine::KeepStoredCounts() {
  committedCounts_.clear();
  for (const ErrorMessage& e : ErrorMessages) {
    if (isStoredOutcome(e.Desc)) committedCounts_.insert(e.Desc.toLower(), e.Qty);
  }
  committedAdded_ = RecordsAdded;
}

void ImportEngine::DropUncommittedCounts() {
  // Runs backwards so that removeAt does not shift entries still to be visited. If the snapshot
  // holds Added 400 and the tally is 650, it goes back to 400; an outcome first met after the
  // snapshot gets 0 and is removed.
  for (qsizetype i = ErrorMessages.size() - 1; i >= 0; --i) {
    ErrorMessage& e = ErrorMessages[i];
    if (!isStoredOutcome(e.Desc)) continue;
    e.Qty = committedCounts_.value(e.Desc.toLower(), 0);
    if (e.Qty == 0) ErrorMessages.removeAt(i);
  }
  RecordsAdded = committedAdded_;
}

void ImportEngine::WriteImportList(const QString& title, qint64 added, qint64 minutes, std::function<void()> then) {
  // Refers to the parameter itself, so it may be used only until then is moved into the commit's
  // callback below.
  auto after = [&then] {
    if (then) then();
  };
  const auto& p = ImportProfile;
  if (!p || p->Id < 0 || !CurrentTemplate || !CurrentTemplate->SaveStats) return after();
  if (!Db() || !App().isConnected) return after();
  // Captures nothing and asks for the database anew, so a copy can go along with the callback that
  // runs after the commit.
  auto fail = [] { FileMethods::myDatabaseException(QStringLiteral("WriteImportList"), Db()->LastError(), false); };
  // The import's end: under the user's journal mode the row's commit syncs
  // the file, which on a busy disk takes a second, so it runs beside the
  // window.
  auto tx = std::make_unique<Transaction>(*Db());
  const qint64 id = Db()->AddRow(QStringLiteral("ImportList"), DatabaseRow()
                                                                   .Set("ProfileId", p->Id)
                                                                   .Set("TemplateName", title)
                                                                   .Set("ImportDate", DateTimeText())
                                                                   .Set("Added", added)
                                                                   .Set("ElapsedTime", minutes));
  if (id < 0) {
    // The error is reported before the transaction is dropped, and the transaction is dropped
    // before the continuation, which may want the database for itself.
    fail();
    tx.reset();
    return after();
  }
  // The transaction's ownership passes to the commit. The continuation runs whether or not the
  // commit succeeds: a lost history row is reported but does not hold up the end of the import.
  CommitBeside(std::move(tx), QStringLiteral("Import"), [fail, then = std::move(then)](bool committed) {
    if (!committed && Db()) fail();
    if (then) then();
  });
}
