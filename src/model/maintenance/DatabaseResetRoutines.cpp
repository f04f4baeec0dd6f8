// The panel's whole-database work: the bulk half of deleting all relative
// data and the removal of every segment and shared match (routines in
// slices), the reset of the data tables, and further
// FamilyTreeDNA keys from a saved match list, both at once on the
// user-interface thread. Each runs in one transaction, so a failure leaves
// the database as it was.

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "common/ConvertToTabDelimitedLine.h"
#include "common/ImportFileLines.h"
#include "core/ProjectDatabase.h"
#include "model/RelativeMethods.h"
#include "model/SourceMethods.h"
#include "model/maintenance/MaintenanceRoutines.h"
#include "model/maintenance/RoutineSupport.h"

namespace MaintenanceRoutines {

namespace {

// The profiles' own relatives. A NULL in a NOT IN list would make every
// test unknown, so it is left out.
const char* const kOwnRelatives = "(SELECT RelativeId FROM Profiles WHERE RelativeId IS NOT NULL)";

// One table's rows that match a condition (none: every row), counted a
// window of rowids at a time, then deleted: the rows of a condition read a
// window at a time and deleted a chunk of their rowids at a time, a whole
// table a window of rows at a time (TableInWindows: a read of every rowid
// first would pass over a large table's pages once more, and hold every
// rowid in memory). A condition never names a subquery of many rows (it
// would be built again for every window and every chunk): a relative is
// tested by its key.
class TablePart : public CollectThenApply {
 public:
  TablePart(QString table, QString where, std::shared_ptr<qint64> removed = nullptr)
      : table_(std::move(table)), where_(std::move(where)), removed_(std::move(removed)) {}

  // Counts a window at a time into *total, until the slice is over; true
  // once every row is counted or the count failed (then run.Failed()).
  bool Count(MaintenanceRunner& run, const QElapsedTimer& slice, qint64* total) {
    if (!counting_) {
      counting_ = true;
      if (!count_.OpenWindowed(run, QStringLiteral("SELECT count(*) FROM ") + table_ + Where(), {}, table_,
                               QStringLiteral("rowid")))
        return true;
    }
    return count_.Read(run, slice, [total](Statement& st) { *total += st.Int(0); });
  }
  void Begin(MaintenanceRunner& run) override {
    if (where_.isEmpty()) {
      whole_.Open(run, table_);
      return;
    }
    if (read_.OpenWindowed(run, QStringLiteral("SELECT rowid FROM ") + table_ + Where(), {}, table_,
                           QStringLiteral("rowid")))
      byIds_.Prepare(run, QStringLiteral("DELETE FROM ") + table_ + QStringLiteral(" WHERE rowid IN (%1)"));
  }
  bool Step(MaintenanceRunner& run, const QElapsedTimer& slice) override {
    if (!where_.isEmpty()) return CollectThenApply::Step(run, slice);
    return whole_.Run(run, slice, removed_.get());
  }

 protected:
  // A statement costs what its rows cost: the chunk follows the time the
  // last one took (the relatives' deletes check every table that refers to
  // them).
  size_t ChunkSize() const override { return ByIdChunk::kSize; }
  bool Apply(MaintenanceRunner& run, qint64 id) override { return ApplyChunk(run, &id, 1); }
  bool ApplyChunk(MaintenanceRunner& run, const qint64* ids, size_t n) override {
    if (!byIds_.Run(ids, n)) return false;
    for (size_t i = 0; i < n; ++i) run.Count();
    if (removed_) *removed_ += static_cast<qint64>(n);
    return true;
  }

 private:
  // With the window's bounds after it.
  QString Where() const {
    return (where_.isEmpty() ? QStringLiteral(" WHERE")
                             : QStringLiteral(" WHERE (") + where_ + QStringLiteral(") AND")) +
           QStringLiteral(" rowid > ? AND rowid <= ?");
  }

  QString table_, where_;
  std::shared_ptr<qint64> removed_;
  SlicedRead count_;
  bool counting_ = false;
  TableInWindows whole_;
  ByIdChunk byIds_;
};

// Tables emptied (or their rows of a condition deleted) in order, all or
// nothing: an Escape takes every part back. The parts are counted first, in
// slices, so the status line shows "n of N".
class TablesInOrder : public MaintenanceRoutine {
 public:
  bool KeepsStoppedWork() const override { return false; }

  bool Step(MaintenanceRunner& run, const QElapsedTimer& slice) override {
    if (counted_ < parts_.size()) {
      while (counted_ < parts_.size()) {
        if (run.SliceOver(slice)) return false;
        if (!parts_[counted_]->Count(run, slice, &total_)) return false;
        if (run.Failed()) return true;
        ++counted_;
      }
      run.TotalRecords = total_;
      run.ProgressUpdate();
    }
    while (next_ < parts_.size()) {
      TablePart& part = *parts_[next_];
      if (!begun_) {
        begun_ = true;
        part.Begin(run);
        if (run.Failed()) return true;
      }
      if (!part.Step(run, slice)) return false;
      if (run.Failed()) return true;
      ++next_;
      begun_ = false;
    }
    return true;
  }

 protected:
  void Add(const char* table, const QString& where = QString(), std::shared_ptr<qint64> removed = nullptr) {
    parts_.push_back(std::make_unique<TablePart>(QLatin1String(table), where, std::move(removed)));
  }

 private:
  std::vector<std::unique_ptr<TablePart>> parts_;
  size_t counted_ = 0, next_ = 0;
  qint64 total_ = 0;
  bool begun_ = false;
};

class DeleteAllRelativeDataRoutine : public TablesInOrder {
 public:
  explicit DeleteAllRelativeDataRoutine(std::shared_ptr<qint64> relativesRemoved) {
    const QString own = QLatin1String(kOwnRelatives);
    // The ordinary relatives the Relatives part removes. Their shared
    // matches go first: the foreign keys refuse the delete otherwise.
    const QString doomed = QStringLiteral("isProfileRelative = 0 AND Id NOT IN %1").arg(own);
    const auto doomedPartner = [&](const char* column) {
      return QStringLiteral(
                 "EXISTS (SELECT 1 FROM Relatives r WHERE r.Id = ICWs.%1 AND r.isProfileRelative = 0 AND "
                 "r.Id NOT IN %2)")
          .arg(QLatin1String(column), own);
    };
    Add("ICWs", doomedPartner("RelativeId1") + QStringLiteral(" OR ") + doomedPartner("RelativeId2"));
    Add("MatchKeys", QStringLiteral("RelativeId IS NULL OR RelativeId NOT IN %1").arg(own));
    for (const char* table :
         {"Ahnentafels", "ProfileToMatches", "Matches", "RelativeNotes", "RelativeLinks", "ProfileToRelative"})
      Add(table);
    Add("Relatives", doomed, std::move(relativesRemoved));
  }
};

// The links first: the foreign keys refuse the segments' delete otherwise.
class RemoveAllSegmentsAndICWsRoutine : public TablesInOrder {
 public:
  RemoveAllSegmentsAndICWsRoutine() {
    for (const char* table : {"ProfileToMatches", "Matches", "ICWs"}) Add(table);
  }
};

}  // namespace

std::unique_ptr<MaintenanceRoutine> MakeDeleteAllRelativeData(std::shared_ptr<qint64> relativesRemoved) {
  return std::make_unique<DeleteAllRelativeDataRoutine>(std::move(relativesRemoved));
}

std::unique_ptr<MaintenanceRoutine> MakeRemoveAllSegmentsAndICWs() {
  return std::make_unique<RemoveAllSegmentsAndICWsRoutine>();
}

bool DeleteAllRelativeData(DatabaseError* error) {
  MaintenanceRunner run;
  run.Start(MakeDeleteAllRelativeData(), -1, QStringLiteral("DeleteRelativeChrData"),
            QStringLiteral("Records Deleted"));
  run.RunToEnd();
  if (run.Failed() && error) *error = run.Error();
  return !run.Failed();
}

const QStringList& ResetDatabaseStatements() {
  static const QStringList statements = [] {
    QStringList out;
    for (const char* table :
         {"ProfileToMatches", "ProfileToRelative", "Ahnentafels", "GroupColors", "FalsePositiveSegments", "ImportList",
          "Narratives", "WorkingDocuments", "ProfileKeys", "Matches", "MatchKeys", "RelativeLinks", "RelativeNotes",
          "Providers", "Surnames", "Templates", "Profiles", "Relatives"})
      out << QStringLiteral("drop table if exists ") + QLatin1String(table);
    return out;
  }();
  return statements;
}

bool ResetDatabaseTables(DatabaseError* error) {
  Application& app = App();
  Database& db = *Db();
  Transaction t(db);
  // Every shared match names relatives the reset removes; kept, they would
  // make the drop of Relatives fail under the foreign keys.
  bool ok = t.IsActive() && db.Execute(QStringLiteral("Delete from ICWs"));
  for (const QString& sql : ResetDatabaseStatements()) ok = ok && db.Execute(sql);
  ok = ok && app.CreateDatabaseTables();
  if (!ok && error) *error = db.LastError();
  if (ok && !t.Commit()) {
    if (error) *error = db.LastError();
    return false;
  }
  return ok;
}

bool IsKeyHeading(const QString& heading) {
  // "Match Key", "MatchKey", "Kit Number", "ResultID", "Match Id" and the like.
  QString letters;
  for (const QChar c : heading.toLower())
    if (c.isLetterOrNumber()) letters += c;
  return letters.endsWith(QLatin1String("key")) || letters.endsWith(QLatin1String("id")) ||
         letters.contains(QLatin1String("kit"));
}

bool IsFamilyFinderFile(const QString& path) {
  return QFileInfo(path).fileName().contains(QLatin1String("Family_Finder_Matches"), Qt::CaseInsensitive);
}

FTDNAKeysResult AddFTDNAKeysFromFile(const QString& path) {
  FTDNAKeysResult result;
  Database& db = *Db();
  const int source = SourceMethods::ToSourceCode(QStringLiteral("FTDNA"));
  if (source == SourceMethods::UnknownSource) return result;

  // The key rows by clean name; a name more than one row carries is never used.
  struct KeyRow {
    qint64 source;
    QString name;
    QVariant relativeId, primary;
  };
  QHash<QString, KeyRow> byName;
  QSet<QString> repeated;
  Statement rows = db.Prepare(
      QStringLiteral("SELECT MatchSource, MatchName, RelativeId, isPrimaryKey FROM MatchKeys WHERE MatchSource = ?"));
  bool ok = rows.IsValid() && rows.Bind(1, source);
  while (ok && rows.Next()) {
    const QString clean = RelativeMethods::toCleanName(rows.Text(1)).toLower();
    // A name that cleans to nothing names nobody.
    if (clean.isEmpty() || repeated.contains(clean)) continue;
    if (byName.contains(clean)) {
      byName.remove(clean);
      repeated.insert(clean);
      continue;
    }
    byName.insert(clean, {rows.Int(0), rows.Text(1), rows.ColumnValue(2), rows.ColumnValue(3)});
  }
  if (!ok || rows.Failed()) {
    result.outcome = FTDNAKeysResult::DatabaseFailed;
    result.error = db.LastError();
    return result;
  }
  if (byName.isEmpty() && repeated.isEmpty()) return result;

  // Every stored key of any source, read once.
  QSet<QString> known;
  Statement keys = db.Prepare(QStringLiteral("SELECT MatchKey FROM MatchKeys WHERE MatchKey IS NOT NULL"));
  ok = keys.IsValid();
  while (ok && keys.Next()) known.insert(keys.Text(0));
  if (!ok || keys.Failed()) {
    result.outcome = FTDNAKeysResult::DatabaseFailed;
    result.error = db.LastError();
    return result;
  }

  ImportFileLines file;
  if (!file.Open(path)) {
    result.outcome = FTDNAKeysResult::FileFailed;
    return result;
  }
  Transaction t(db);
  Statement insert = db.Prepare(QStringLiteral(
      "INSERT INTO MatchKeys (MatchSource, MatchKey, MatchName, RelativeId, isPrimaryKey) VALUES (?, ?, ?, ?, ?)"));
  if (!t.IsActive() || !insert.IsValid()) {
    result.outcome = FTDNAKeysResult::DatabaseFailed;
    result.error = db.LastError();
    return result;
  }
  qint64 added = 0;
  QString line;
  bool header = true;
  while (file.ReadLine(line)) {
    // Bytes that are not UTF-8 came through as replacement characters: the
    // names and keys of such a file cannot be trusted.
    if (line.contains(QChar::ReplacementCharacter)) {
      result.outcome = FTDNAKeysResult::FileFailed;
      return result;
    }
    const QStringList fields = ImportLines::ConvertToTabDelimitedLine(line).trimmed().split(QLatin1Char('~'));
    if (std::exchange(header, false)) {
      // A list whose twelfth column is no key (today's download has the
      // mtDNA haplogroup there) would give relatives haplogroups as keys.
      if (fields.size() < 12 || !IsKeyHeading(fields[11])) {
        result.outcome = FTDNAKeysResult::FileFailed;
        return result;
      }
      continue;
    }
    if (fields.size() < 12) continue;
    const QString key = fields[11].trimmed();
    if (key.isEmpty() || known.contains(key)) continue;
    const QString clean = RelativeMethods::toCleanName(fields[0]).toLower();
    if (clean.isEmpty()) continue;
    const auto match = byName.constFind(clean);
    if (match == byName.constEnd()) continue;
    insert.Reset();
    if (!insert.BindAll({match->source, key, match->name, match->relativeId, match->primary}) || !insert.Execute()) {
      result.outcome = FTDNAKeysResult::DatabaseFailed;
      result.error = db.LastError();
      return result;
    }
    known.insert(key);
    ++added;
  }
  if (file.Failed()) {
    result.outcome = FTDNAKeysResult::FileFailed;
    return result;
  }
  if (!t.Commit()) {
    result.outcome = FTDNAKeysResult::DatabaseFailed;
    result.error = db.LastError();
    return result;
  }
  result.outcome = FTDNAKeysResult::Added;
  result.added = added;
  return result;
}

}  // namespace MaintenanceRoutines
