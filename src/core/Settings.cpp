#include "core/Settings.h"

#include <QDir>

#include <sqlite3.h>

#include "core/DatabaseErrors.h"
#include "core/ProjectDatabase.h"

namespace SettingsMethods {

namespace {

// Starts an encoded entry. Preference texts never begin with a control
// character, so rows written the plain way are never mistaken for encoded.
const QChar kMarker(0x0001);

bool NeedsEncoding(const QString& entry) { return entry.contains(',') || entry.contains(kMarker); }

QString Encode(const QString& entry) {
  QString out(kMarker);
  for (const QChar c : entry) {
    if (c == '%') out += QStringLiteral("%25");
    else if (c == ',') out += QStringLiteral("%2C");
    else if (c == kMarker) out += QStringLiteral("%01");
    else out += c;
  }
  return out;
}

QString Decode(const QString& stored) {
  QString out;
  for (int i = 1; i < stored.size(); ++i) {
    if (stored[i] == '%' && i + 2 < stored.size()) {
      bool ok = false;
      const int code = stored.mid(i + 1, 2).toInt(&ok, 16);
      if (ok) {
        out += QChar(code);
        i += 2;
        continue;
      }
    }
    out += stored[i];
  }
  return out;
}

// The stored privacy mode: 0 off, 1 on with pseudonyms, 2 on with initials
// plus surname (a reader that takes the column as a flag still sees it on).
constexpr qint64 kPrivacyInitials = 2;

qint64 PrivacyCode(const Application& app) {
  if (!app.Privatize) return 0;
  return app.UseInitialsLastName ? kPrivacyInitials : 1;
}

// The privacy mode from a Settings row; none: off.
void ReadPrivacy(Application& app, const RowSet* row) {
  const FieldValue stored = row ? row->Column(QStringLiteral("Privatize")) : FieldValue();
  app.Privatize = stored.BooleanValue();
  app.UseInitialsLastName = app.Privatize && stored.IntegerValue() == kPrivacyInitials;
}

}  // namespace

QString JoinOptionList(const QStringList& entries) {
  QStringList out;
  out.reserve(entries.size());
  for (const QString& e : entries) out << (NeedsEncoding(e) ? Encode(e) : e);
  return out.join(',');
}

QStringList SplitOptionList(const QString& stored) {
  if (stored.isEmpty()) return {};
  QStringList out = stored.split(',');
  for (QString& e : out) {
    if (e.startsWith(kMarker)) e = Decode(e);
  }
  return out;
}

void LoadSettings() {
  Application& app = App();
  RowSetPtr rs = GetData(QStringLiteral("Select * from Settings"));
  // A failed read has been reported and changes nothing.
  if (!app.isConnected || !app.Options || (!rs && Db() && Db()->LastFailed())) return;
  UserOptions& o = *app.Options;
  // A project that was never closed has no row yet: its options are the
  // defaults, applied to the pages as a stored row's are, and nothing is
  // written until the project closes.
  const bool stored = rs && !rs->AfterLastRow();
  if (stored) {
    o.VersionNotes = rs->Column(QStringLiteral("Version")).IntegerValue();
    o.MatchPageOptions = SplitOptionList(rs->Column(QStringLiteral("MatchPageOptions")).StringValue());
    o.BackupDirectory = rs->Column(QStringLiteral("BackupFolder")).StringValue();
    o.DisplayOptions = SplitOptionList(rs->Column(QStringLiteral("DisplayOptions")).StringValue());
    o.ImportOptions = SplitOptionList(rs->Column(QStringLiteral("ImportOptions")).StringValue());
    o.BackupLocation = rs->Column(QStringLiteral("BackupLocation")).StringValue();
  }
  // Privacy mode is kept with the project, so that names shown for sharing
  // examples stay private after a reopening.
  ReadPrivacy(app, stored ? rs.get() : nullptr);
  o.SetMatchPageOptions();
  o.SetDisplayOptions();
  o.SetImportOptions();
  if (stored) app.SetInMemoryJournaling(o.UseMemoryJournal, true);
}

void LoadPrivacy() {
  Application& app = App();
  if (!OpenDb()) return;
  RowSetPtr rs = GetData(QStringLiteral("Select Privatize from Settings"));
  // A failed read has been reported and changes nothing.
  if (!rs && Db()->LastFailed()) return;
  ReadPrivacy(app, rs && !rs->AfterLastRow() ? rs.get() : nullptr);
}

bool ApplyJournalMode(bool inMemory) {
  if (!OpenDb()) return false;
  Database& db = *Db();
  // Both modes leave a whole file after a crash at any moment. WAL makes a
  // commit an append (and NORMAL is safe there); the rollback journal needs
  // FULL, since NORMAL can lose a commit's consistency on a power cut.
  const QLatin1String mode = inMemory ? QLatin1String("wal") : QLatin1String("truncate");
  RowSetPtr rs = db.Select(QStringLiteral("PRAGMA journal_mode = ") + mode);
  if (!rs) return false;
  // A file that cannot change its mode now (inside a transaction, or held by
  // another connection) keeps its own and says so in the answer.
  if (rs->IsEmpty() || rs->ColumnAt(0).StringValue().compare(mode, Qt::CaseInsensitive) != 0) {
    db.SetError(SQLITE_BUSY, QStringLiteral("the journal mode cannot be changed now"));
    return false;
  }
  return db.Execute(inMemory ? QStringLiteral("PRAGMA synchronous = NORMAL")
                             : QStringLiteral("PRAGMA synchronous = FULL"));
}

void SaveSettings() {
  Application& app = App();
  if (!app.isConnected || !app.Options) return;
  Q_EMIT app.Events().SavingSettings();
  UserOptions& o = *app.Options;
  o.UpdateMatchPageOptions();
  o.UpdateDisplayOptions();
  o.UpdateImportOptions();
  if (!OpenDb() || app.ReadOnly) return;

  RowSetPtr rs = GetData(QStringLiteral("Select * from Settings"));
  if (rs && !rs->AfterLastRow()) {
    rs->EditRow();
    rs->SetColumn(QStringLiteral("BackupLocation"), o.BackupLocation);
    rs->SetColumn(QStringLiteral("DisplayOptions"), JoinOptionList(o.DisplayOptions));
    rs->SetColumn(QStringLiteral("ImportOptions"), JoinOptionList(o.ImportOptions));
    rs->SetColumn(QStringLiteral("MatchPageOptions"), JoinOptionList(o.MatchPageOptions));
    rs->SetColumn(QStringLiteral("Privatize"), PrivacyCode(app));
    rs->SetColumn(QStringLiteral("BackupFolder"), o.BackupDirectory);
    rs->SetColumn(QStringLiteral("Version"), o.VersionNotes);
    if (!rs->SaveRow()) FileMethods::myDatabaseException(QStringLiteral("SaveSettings"), Db()->LastError(), false);
    return;
  }
  // A failed read has been reported; adding a row then could duplicate it.
  if (Db()->LastFailed()) return;
  DatabaseRow row;
  row.Set(QStringLiteral("BackupLocation"), o.BackupLocation);
  row.Set(QStringLiteral("DisplayOptions"), JoinOptionList(o.DisplayOptions));
  row.Set(QStringLiteral("ImportOptions"), JoinOptionList(o.ImportOptions));
  row.Set(QStringLiteral("MatchPageOptions"), JoinOptionList(o.MatchPageOptions));
  row.Set(QStringLiteral("Privatize"), PrivacyCode(app));
  row.Set(QStringLiteral("BackupFolder"), QDir::toNativeSeparators(app.GetDefaultFolder()));
  row.Set(QStringLiteral("Version"), o.VersionNotes);
  row.Set(QStringLiteral("NewFormat"), 1);
  if (Db()->AddRow(QStringLiteral("Settings"), row) < 0) {
    FileMethods::myDatabaseException(QStringLiteral("SaveSettings"), Db()->LastError(), false);
  }
}

}  // namespace SettingsMethods
