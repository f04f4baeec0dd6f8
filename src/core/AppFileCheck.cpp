// The check of the whole file after an unclean end, run beside the window.
#include <QFileInfo>

#include <sqlite3.h>

#include "core/App.h"
#include "core/IntegrityCheck.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/Version.h"

namespace {

void ShowDamage(const QString& path, const QString& fault) {
  Utilities::ShowMsg(App().Main().Window(),
                     QFileInfo(path).fileName() +
                         QStringLiteral(" was not closed properly, and a check of the whole file found it damaged: ") +
                         fault,
                     QStringLiteral("Restore a backup with File > Restore Database before you go on working with it."));
}

}  // namespace

void Application::StartFileCheck(const QString& path) {
  // The check holds one read of the file from its start to its end. Under a
  // rollback journal every commit of the window's connection would wait for
  // it; in WAL mode (crash-safe, and the synchronous setting kept) they go
  // on beside it and it does not see them.
  if (!ReadOnly && db->JournalMode() != QLatin1String("wal")) {
    RowSetPtr rs = db->Select(QStringLiteral("PRAGMA journal_mode = WAL"));
    if (!rs || rs->IsEmpty() || rs->ColumnAt(0).StringValue().compare(QLatin1String("wal"), Qt::CaseInsensitive)) {
      // A file that cannot take WAL mode is checked before it is used.
      db->ClearError();
      const QString fault = IntegrityCheck::FirstFault(*db, true);
      db->ClearError();
      if (!fault.isEmpty()) ShowDamage(path, fault);
      return;
    }
  }
  if (!check_) check_ = std::make_unique<IntegrityCheck::FileCheck>();
  // An import, a file command or a change of the journal mode waits for it.
  checkHold_ = std::make_unique<TaskList::Hold>();
  checkStatus_ = QStringLiteral("Checking ") + QFileInfo(path).fileName() + QStringLiteral(" after an unclean end…");
  Main().SetStatus(checkStatus_);
  QObject::connect(
      check_.get(), &IntegrityCheck::FileCheck::Finished, check_.get(),
      [this, path] {
        const QString fault = check_->Fault();
        EndFileCheck();
        if (!fault.isEmpty()) ShowDamage(path, fault);
      },
      Qt::SingleShotConnection);
  check_->Start(path, eKey);
}

bool Application::FileCheckRunning() const { return check_ && check_->isRunning(); }

void Application::StopFileCheck() {
  if (!checkHold_) return;
  if (check_) {
    check_->Stop();
    QObject::disconnect(check_.get(), &IntegrityCheck::FileCheck::Finished, nullptr, nullptr);
  }
  EndFileCheck();
}

void Application::EndFileCheck() {
  checkHold_.reset();
  if (Main().StatusText() == checkStatus_) Main().SetStatus(Version::LegalNotice());
  // The user's journal mode again, now that no other connection reads the
  // file. Inside a task's transaction or its commit beside the window the
  // file keeps WAL mode until the project closes; the next open sets it.
  if (db && db->IsOpen() && !ReadOnly && Options && !db->IsLent() && db->TransactionDepth() == 0 &&
      sqlite3_get_autocommit(db->Handle())) {
    const DatabaseError kept = db->LastError();
    SettingsMethods::ApplyJournalMode(Options->UseMemoryJournal);
    db->SetError(kept.code, kept.message);
  }
}
