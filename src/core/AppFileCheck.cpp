// The work that the open of a project leaves to run beside the window: the
// check of the whole file after an unclean end, and the indexes that a file
// of an earlier version lacks.
#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>

#include <sqlite3.h>

#include "core/App.h"
#include "core/CommitBeside.h"
#include "core/IndexBuild.h"
#include "core/IntegrityCheck.h"
#include "core/KitKeys.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/Version.h"

namespace {

// The library's own default.
constexpr int kWalAutoCheckpointPages = 1000;
// How often the event loop looks whether a stopped check's worker returned.
constexpr int kStopLookMillis = 10;

void ShowDamage(const QString& path, const QString& fault) {
  Utilities::ShowMsg(App().Main().Window(),
                     QFileInfo(path).fileName() +
                         QStringLiteral(" was not closed properly, and a check of the whole file found it damaged: ") +
                         fault,
                     QStringLiteral("Restore a backup with File > Restore Database before you go on working with it."));
}

void ShowUnchecked(const QString& path, const QString& reason) {
  Utilities::ShowMsg(App().Main().Window(),
                     QFileInfo(path).fileName() +
                         QStringLiteral(" was not closed properly, and its check could not be finished: ") + reason,
                     QStringLiteral("It is checked again at its next open."));
}

void ShowIndexFault(const QString& name, const QString& fault) {
  Utilities::ShowMsg(App().Main().Window(), name + QStringLiteral(" could not be updated for this version: ") + fault,
                     QStringLiteral("It works as before, some lists more slowly; the update is tried again at its "
                                    "next open."));
}

// The user's journal mode again, the connection's last error kept.
WorkerStatement::Work JournalModeWork(bool inMemory) {
  return [inMemory](Database& d) {
    const DatabaseError kept = d.LastError();
    d.Execute(QStringLiteral("PRAGMA wal_autocheckpoint = %1").arg(kWalAutoCheckpointPages));
    const bool ok = SettingsMethods::ApplyJournalMode(inMemory);
    d.SetError(kept.code, kept.message);
    return ok;
  };
}

void SetMainCache(Database& d, qint64 kib) {
  const DatabaseError kept = d.LastError();
  d.Execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kib));
  d.SetError(kept.code, kept.message);
}

}  // namespace

bool Application::EnterWal() {
  if (db->JournalMode() == QLatin1String("wal")) return true;
  RowSetPtr rs = db->Select(QStringLiteral("PRAGMA journal_mode = WAL"));
  if (rs && !rs->IsEmpty() && !rs->ColumnAt(0).StringValue().compare(QLatin1String("wal"), Qt::CaseInsensitive))
    return true;
  db->ClearError();
  return false;
}

void Application::StartFileCheck(const QString& path) {
  // Owed until it has said its result: a close, a switch or a kill before
  // then leaves it to the next open. A read-only open writes nothing beside.
  if (!ReadOnly) IntegrityCheck::MarkOwed(path);
  // The check holds one read of the file from its start to its end. Under a
  // rollback journal every commit of the window's connection would wait for
  // it; in WAL mode (crash-safe, and the synchronous setting kept) they go
  // on beside it and it does not see them.
  if (!ReadOnly && !EnterWal()) {
    // A file that cannot take WAL mode is checked before it is used.
    const QString fault = IntegrityCheck::FirstFault(*db, true);
    db->ClearError();
    IntegrityCheck::ClearOwed(path);
    if (!fault.isEmpty()) ShowDamage(path, fault);
    RestoreJournalMode();
    StartIndexBuild(path);
    return;
  }
  if (!check_) check_ = std::make_unique<IntegrityCheck::FileCheck>();
  // Until every page has read back whole, work that writes waits for it;
  // reads, lists and page switches go on beside it from the start.
  checkHolds_ = true;
  checkPath_ = path;
  checkStatus_ = QStringLiteral("Checking ") + QFileInfo(path).fileName() + QStringLiteral(" after an unclean end…");
  Main().SetStatus(checkStatus_);
  QObject::connect(
      check_.get(), &IntegrityCheck::FileCheck::PagesChecked, check_.get(), [this] { checkHolds_ = false; },
      Qt::SingleShotConnection);
  QObject::connect(
      check_.get(), &IntegrityCheck::FileCheck::Finished, check_.get(),
      [this, path] {
        const DatabaseError error = check_->Error();
        EndFileCheck();
        // A file another program kept locked past the wait is not known to
        // be damaged: its check stays owed to the next open.
        if (error.code == SQLITE_BUSY || error.code == SQLITE_LOCKED) {
          ShowUnchecked(path, error.message);
          return;
        }
        if (!ReadOnly) IntegrityCheck::ClearOwed(path);
        if (!error.message.isEmpty()) {
          ShowDamage(path, error.message);
          return;
        }
        StartIndexBuild(path);
      },
      Qt::SingleShotConnection);
  check_->Start(path, eKey);
}

bool Application::FileCheckRunning() const { return check_ && check_->isRunning(); }

QString Application::CheckHoldMessage() const {
  return QFileInfo(checkPath_).fileName() +
         QStringLiteral(
             " is being checked after an unclean end: try again in a moment, once its pages have been read.");
}

bool Application::RefuseWhileChecked() {
  if (!checkHolds_) return false;
  Utilities::ShowMsg(Main().Window(), CheckHoldMessage());
  return true;
}

bool Application::StopFileCheck() {
  if (!check_ || !check_->isRunning()) return false;
  check_->Stop();
  // Only the window's own listeners: the check keeps its connection to its end.
  QObject::disconnect(check_.get(), &IntegrityCheck::FileCheck::Finished, nullptr, nullptr);
  QObject::disconnect(check_.get(), &IntegrityCheck::FileCheck::PagesChecked, nullptr, nullptr);
  // The project closes next. A killed session's WAL, which the check's end
  // folds beside the window, stays for the next open's check: a fold here,
  // or at the close, would hold the window for as long as it grows.
  if (db && db->IsOpen()) db->LeaveWalAtClose();
  EndFileCheck(false);
  // The mark stays: the next open checks the file again.
  if (!ReadOnly && !isClosing)
    Utilities::ShowMsg(Main().Window(), QStringLiteral("The check of ") + QFileInfo(checkPath_).fileName() +
                                            QStringLiteral(" after an unclean end was cut short: it runs again when "
                                                           "the file is next opened."));
  return true;
}

Steps<bool> Application::StopFileCheckSteps() {
  if (!FileCheckRunning()) co_return false;
  // The worker ends its statement at its next step, which on a large file
  // may be a while: the window goes on meanwhile.
  check_->AskStop();
  co_await Until(
      QCoreApplication::instance(), [this] { return !FileCheckRunning() || check_->StopAnswered(); }, kStopLookMillis);
  co_return StopFileCheck();
}

void Application::EndFileCheck(bool restoreJournal) {
  checkHolds_ = false;
  if (Main().StatusText() == checkStatus_) Main().SetStatus(Version::LegalNotice());
  if (restoreJournal) RestoreJournalMode();
}

bool Application::MayRestoreJournalMode() const {
  // Inside a task's transaction or its commit beside the window the file
  // keeps WAL mode until the project closes; the next open sets it.
  return db && db->IsOpen() && !ReadOnly && Options && !db->IsLent() && db->TransactionDepth() == 0 &&
         sqlite3_get_autocommit(db->Handle());
}

void Application::RestoreJournalMode() {
  // The user's journal mode again, now that no other connection reads the file.
  if (MayRestoreJournalMode()) JournalModeWork(Options->UseMemoryJournal)(*db);
}

// ---- The indexes of this version, built beside the window

void Application::StartIndexBuild(const QString& path) {
  if ((pendingIndexes_.isEmpty() && !kitsDue_) || ReadOnly || !db || !db->IsOpen()) return;
  build_ = std::make_unique<IndexBuild>();
  ++buildSerial_;
  const QString name = QFileInfo(path).fileName();
  buildStatus_ = QStringLiteral("Updating ") + name + QStringLiteral(" for this version…");
  Main().SetStatus(buildStatus_);
  // An import, a routine or a file command waits for it.
  buildHold_ = std::make_unique<TaskList::Hold>();
  // Started in a later turn: the open's own writes (the settings, the
  // sources) and the first paint come first. Each index holds the file's
  // write lock while it is built; the window's reads go on beside it in WAL
  // mode, and a write meanwhile is refused in these words.
  IndexBuild* build = build_.get();
  QMetaObject::invokeMethod(
      build,
      [this, build, path, name] {
        if (build_.get() != build) return;  // stopped before it began
        if (!EnterWal()) {
          // A file that cannot take WAL mode gets its indexes in place.
          bool built = !kitsDue_ || KitKeys::StoreInOneForm(*db);
          if (built) kitsDue_ = false;
          for (const QString& statement : pendingIndexes_) built = built && db->Execute(statement);
          if (built) db->Execute(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaMark));
          const QString fault = built ? QString() : db->ErrorMessage();
          db->ClearError();
          EndIndexBuild();
          if (!fault.isEmpty()) ShowIndexFault(name, fault);
          return;
        }
        db->SetBusyNote(BesideWorkMessage());
        // Pages beyond the bound leave the window's cache now, before the
        // build's cache and sorts grow beside it.
        SetMainCache(*db, MainCacheKiBBesideBuild(QFileInfo(path).size()));
        QObject::connect(
            build_.get(), &IndexBuild::Finished, build_.get(),
            [this, name] {
              const QString fault = build_->Error().message;
              if (fault.isEmpty()) pendingIndexes_.clear();
              EndIndexBuild(true);
              if (!fault.isEmpty()) ShowIndexFault(name, fault);
            },
            Qt::SingleShotConnection);
        build_->Start(path, eKey, pendingIndexes_, kSchemaMark, kitsDue_ ? KitKeys::KitSourceCode() : -1);
      },
      Qt::QueuedConnection);
}

bool Application::IndexBuildRunning() const { return buildHold_ != nullptr; }

bool Application::KitsPending() const { return kitsDue_ && !(build_ && build_->KitsDone()); }

bool Application::IndexPending(const QString& name) const {
  if (!buildHold_) return false;
  const QString made = QStringLiteral("create index if not exists ") + name + QStringLiteral(" on ");
  for (int i = 0; i < pendingIndexes_.size(); ++i)
    if (pendingIndexes_[i].startsWith(made)) return !build_ || build_->Done() <= i;
  return false;
}

void Application::StopIndexBuild() {
  if (!buildHold_) return;
  if (build_) {
    build_->Stop();
    QObject::disconnect(build_.get(), &IndexBuild::Finished, nullptr, nullptr);
  }
  EndIndexBuild();
}

void Application::EndIndexBuild(bool beside) {
  // A build cut short before the kits leaves them to the next open.
  if (build_ && build_->KitsDone()) kitsDue_ = false;
  // Deleted later: this may run inside a slot of the build.
  if (build_) build_.release()->deleteLater();
  if (db) db->SetBusyNote(QString());
  const int serial = buildSerial_;
  const auto ended = [this, serial] {
    // A stop (a close, a switch) may have ended it already, and another build begun.
    if (serial != buildSerial_ || !buildHold_) return;
    buildHold_.reset();
    // The window's whole cache again, once a statement beside it has given
    // the connection back.
    AfterLoan(QCoreApplication::instance(), [this] {
      if (db && db->IsOpen()) SetMainCache(*db, MainCacheKiB(QFileInfo(db->Path()).size()));
    });
    if (Main().StatusText() == buildStatus_) Main().SetStatus(Version::LegalNotice());
  };
  // Leaving WAL mode copies what the build's last checkpoint could not (the
  // window's reads held part of the WAL back), with a sync: beside the
  // window, the project still held and the status line unchanged until it
  // has returned. At a stop it runs in place.
  if (beside && MayRestoreJournalMode()) {
    const bool inMemory = Options->UseMemoryJournal;
    StatementBeside(*db, JournalModeWork(inMemory), [this, ended, inMemory](bool) {
      ended();
      // The preference changed meanwhile.
      if (Options && Options->UseMemoryJournal != inMemory) RestoreJournalMode();
    });
    return;
  }
  ended();
  RestoreJournalMode();
}
