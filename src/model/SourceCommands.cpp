/*
 * Reads and edits the Sources table and keeps the records that depend on it in step. Other tables
 * refer to a source by its code, but Templates refer to it by name, so deleting works mainly
 * through the code while renaming and restoring must also update Templates. Commands that touch
 * several tables hold a Transaction and return early on failure, which rolls everything back;
 * single-row writes stand alone. GetData gives null both for no rows and for a failed read, and
 * where that difference matters ReadFailed is asked straight after the read. The edits of a name,
 * colour or flag write the table and leave App().SourceList as it was.
 */
#include "model/SourceCommands.h"

#include <QHash>
#include <QSet>

#include "common/FileMethods.h"
#include "core/ProjectDatabase.h"
#include "core/Sources.h"

namespace SourceCommands {

namespace {

// Tells a failed read from an empty result after GetData returned null. Ask it before any other
// database call, since it looks at the state the last one left; having no open database counts as
// failure.
bool ReadFailed() {
  const Database* db = OpenDb();
  return !db || db->LastFailed();
}

// Covers the seven codes 0 to 6 that RestoreDefaults writes again and counts afterwards. It
// includes SkippedCode, so code 4 is treated as a default although AddSource never hands it out.
bool IsDefaultCode(qint64 code) { return code >= 0 && code <= 6; }

// True when any record refers to the source by its code, or a template by
// its name.
std::optional<bool> InUse(qint64 code, const QString& name) {
  // ?1 is used five times but bound once, so two parameters suffice. A select of Exists always
  // yields one row, which is why null here can only mean a failed read and becomes nullopt instead
  // of "unused". A caller about to delete must not confuse the two.
  RowSetPtr rs = GetData(QStringLiteral("Select (Exists(Select 1 from MatchKeys where MatchSource = ?1) or "
                                        "Exists(Select 1 from Matches where MatchSource = ?1) or "
                                        "Exists(Select 1 from ICWs where MatchSource = ?1) or "
                                        "Exists(Select 1 from Relatives where DataSource = ?1) or "
                                        "Exists(Select 1 from RelativeLinks where DataSource = ?1) or "
                                        "Exists(Select 1 from Templates where lower(DataSource) = lower(?2))) as Used"),
                         {code, name});
  if (!rs) return std::nullopt;
  return rs->Column(QStringLiteral("Used")).BooleanValue();
}

}  // namespace

int AddSource() {
  Application& app = App();
  RowSetPtr rs = GetData(QStringLiteral("Select SourceCode, SourceName from Sources"));
  // Null without an error is an empty table: both sets then stay empty and the new source gets
  // FirstCode.
  if (!rs && ReadFailed()) return -1;
  QSet<qint64> used;
  QSet<QString> names;
  if (rs)
    for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
      used.insert(rs->Column(QStringLiteral("SourceCode")).IntegerValue());
      names.insert(rs->Column(QStringLiteral("SourceName")).StringValue().trimmed().toLower());
    }
  // The source list keeps one source per name, so a second "Name Me" would
  // vanish from every lookup.
  QString name = QStringLiteral("Name Me");
  // Compares in lower case against trimmed stored names. With "Name Me" and "name me 2" present, n
  // = 2 is taken and the new source becomes "Name Me 3".
  for (int n = 2; names.contains(name.toLower()); ++n) name = QStringLiteral("Name Me %1").arg(n);
  // Codes freed by a deletion are handed out again: with 1, 2, 3 and 5 in use, 4 is skipped and 6
  // is returned.
  for (int code = FirstCode; code <= LastCode; ++code) {
    if (code == SkippedCode || used.contains(code)) continue;
    DatabaseRow row;
    row.Set(QStringLiteral("SourceCode"), code)
        .Set(QStringLiteral("ShortName"), QStringLiteral("xx"))
        .Set(QStringLiteral("ColorMe"), Sources::ColorText(app.GetColor(app.RandomGen())))
        .Set(QStringLiteral("SourceName"), name)
        .Set(QStringLiteral("NoDelete"), false)
        .Set(QStringLiteral("HasSegmentData"), true)
        .Set(QStringLiteral("DivideBasePairs"), true);
    // A failed insert ends the search; the next code is not tried, since the code was already
    // known to be free.
    if (Db()->AddRow(QStringLiteral("Sources"), row) >= 0) return code;
    FileMethods::myDatabaseException(QStringLiteral("Sources/AddSource"), Db()->LastError(), false);
    return -1;
  }
  return -1;
}

// The code selects the dependent records while the row id selects the Sources row, so both must
// come from the same source. Otherwise one source loses its records and another its row.
bool DeleteSource(qint64 sourceRowId, int sourceCode) {
  Application& app = App();
  if (!OpenDb()) return false;
  // Every return before Commit leaves the scope with the transaction open, which undoes all steps
  // run so far.
  Transaction tx(*Db());
  if (!tx.IsActive()) {
    FileMethods::myDatabaseException(QStringLiteral("Delete Source"), Db()->LastError(), false);
    return false;
  }
  // The relatives of the source, without the profiles' own records, which
  // the relative cascade never deletes.
  const QString ids = QStringLiteral("(Select Id from temp.SourceRelatives)");
  const Params code{sourceCode};
  struct Step {
    QString sql;
    Params params;
  };
  // The order matters. The temp table is emptied first, because it outlives a single call on the
  // same connection, and filled while Relatives still has its rows. Links in ProfileToMatches go
  // before the Matches rows through which they are found, and Relatives and Sources go last.
  // Segments are removed when either end is in the set: if relative 7 belongs to this source and 9
  // to another, their shared segment goes even when its MatchSource is a different code.
  const std::vector<Step> steps = {
      {QStringLiteral("Create temp table if not exists SourceRelatives (Id INTEGER PRIMARY KEY)"), {}},
      {QStringLiteral("Delete from temp.SourceRelatives"), {}},
      {QStringLiteral("Insert into temp.SourceRelatives (Id) Select Id from Relatives where DataSource = ? and "
                      "Id not in (Select RelativeId from Profiles where RelativeId is not null)"),
       code},
      {QStringLiteral("Delete from MatchKeys where MatchSource = ?"), code},
      {QStringLiteral("Delete from ProfileToMatches where MatchId in (Select Id from Matches where MatchSource = ?)"),
       code},
      {QStringLiteral("Delete from Matches where MatchSource = ?"), code},
      {QStringLiteral("Delete from RelativeLinks where DataSource = ?"), code},
      {QStringLiteral("Delete from ProfileToMatches where RelativeId in ") + ids +
           QStringLiteral(" or MatchId in (Select Id from Matches where RelativeId1 in ") + ids +
           QStringLiteral(" or RelativeId2 in ") + ids + ')',
       {}},
      {QStringLiteral("Delete from Matches where RelativeId1 in ") + ids + QStringLiteral(" or RelativeId2 in ") + ids,
       {}},
      {QStringLiteral("Delete from ICWs where RelativeId1 in ") + ids + QStringLiteral(" or RelativeId2 in ") + ids,
       {}},
      {QStringLiteral("Delete from ProfileToRelative where RelativeId in ") + ids, {}},
      {QStringLiteral("Delete from MatchKeys where RelativeId in ") + ids, {}},
      {QStringLiteral("Delete from Ahnentafels where RelativeId in ") + ids, {}},
      {QStringLiteral("Delete from RelativeLinks where RelativeId in ") + ids, {}},
      {QStringLiteral("Delete from RelativeNotes where RelativeId in ") + ids, {}},
      {QStringLiteral("Delete from Relatives where Id in ") + ids, {}},
      {QStringLiteral("Delete from Sources where Id = ?"), {sourceRowId}},
  };
  for (const Step& step : steps)
    if (!dbExecute(step.sql, step.params)) return false;  // reported; the transaction rolls back

  // The ids are collected before the temp table is cleared, but announced only after the commit,
  // so a rolled-back deletion never removes relatives from the pages' lists.
  std::vector<qint64> deleted;
  if (RowSetPtr rs = GetData(QStringLiteral("Select Id from temp.SourceRelatives")))
    for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow())
      deleted.push_back(rs->Column(QStringLiteral("Id")).IntegerValue());
  dbExecute(QStringLiteral("Delete from temp.SourceRelatives"));
  if (!tx.Commit()) {
    FileMethods::myDatabaseException(QStringLiteral("Delete Source"), Db()->LastError(), false);
    return false;
  }
  // The pages drop the deleted relatives from their lists.
  for (qint64 id : deleted) Q_EMIT app.Events().RelativeDeleted(id);
  return true;
}

// Applies the same two tests as RestoreDefaults, default code and use, so the names shown match
// what it would remove if nothing changes in between. An empty table gives an empty list.
std::optional<QStringList> SourcesRestoreRemoves() {
  RowSetPtr rs = GetData(QStringLiteral("Select * from Sources Order By SourceName, Id"));
  if (!rs) {
    if (ReadFailed()) return std::nullopt;
    return QStringList();
  }
  QStringList names;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    const qint64 code = rs->Column(QStringLiteral("SourceCode")).IntegerValue();
    if (IsDefaultCode(code)) continue;
    const QString name = rs->Column(QStringLiteral("SourceName")).StringValue();
    const std::optional<bool> used = InUse(code, name);
    // One unanswered check voids the whole list, because a partial one would understate what is
    // lost.
    if (!used) return std::nullopt;
    if (!*used) names << name;
  }
  return names;
}

bool RestoreDefaults() {
  Application& app = App();
  if (!OpenDb()) return false;
  // Everything needed from the old rows is gathered before the delete, and any failed read ends
  // the command while the table is still untouched.
  RowSetPtr before = GetData(QStringLiteral("Select * from Sources Order By SourceCode, Id"));
  if (!before && ReadFailed()) return false;

  // Sources the user added that records still use stay, exactly as stored.
  std::vector<DatabaseRow> kept;
  QHash<qint64, QString> defaultNames;  // the names the default codes had
  if (before) {
    for (before->MoveToFirstRow(); !before->AfterLastRow(); before->MoveToNextRow()) {
      const qint64 code = before->Column(QStringLiteral("SourceCode")).IntegerValue();
      const QString name = before->Column(QStringLiteral("SourceName")).StringValue();
      if (IsDefaultCode(code)) {
        // When rows share a default code, the one with the lowest Id gives the name, following the
        // query's order.
        if (!defaultNames.contains(code)) defaultNames.insert(code, name);
        continue;
      }
      const std::optional<bool> used = InUse(code, name);
      if (!used) return false;
      if (!*used) continue;
      DatabaseRow row;
      // Copies whatever columns the table has, Id included, so a column added later is carried
      // over without a change here.
      for (int c = 0; c < before->ColumnCount(); ++c) row.Set(before->ColumnName(c), before->ColumnAt(c).Value());
      kept.push_back(row);
    }
  }

  Transaction tx(*Db());
  // The table must be emptied before SetupSources runs, as that is what makes it write the
  // defaults.
  if (!tx.IsActive() || !dbExecute(QStringLiteral("Delete from Sources"))) return false;
  app.SetupSources();  // the table is empty: it writes the seven defaults and loads them
  // SetupSources hands back no result here, so the rows are counted instead; anything but seven
  // gives up and rolls back to the old table.
  RowSetPtr written = GetData(QStringLiteral("Select count(*) as n from Sources where SourceCode between 0 and 6"));
  if (!written || written->Column(QStringLiteral("n")).IntegerValue() != 7) return false;
  for (const DatabaseRow& row : kept) {
    if (Db()->AddRow(QStringLiteral("Sources"), row) < 0) {
      FileMethods::myDatabaseException(QStringLiteral("Restore Defaults"), Db()->LastError(), false);
      return false;
    }
  }
  // By now SourceList holds the new default names. If code 2 was stored as "Mine" and is now
  // "Default", templates naming "Mine" are changed to "Default"; a default whose name did not
  // change needs no update.
  for (const auto& s : app.SourceList) {
    if (!IsDefaultCode(s->SourceCode) || !defaultNames.contains(s->SourceCode)) continue;
    const QString old = defaultNames.value(s->SourceCode);
    if (old == s->Name) continue;
    if (!dbExecute(QStringLiteral("Update Templates set DataSource = ? where DataSource = ?"), {s->Name, old}))
      return false;
  }
  if (!tx.Commit()) {
    FileMethods::myDatabaseException(QStringLiteral("Restore Defaults"), Db()->LastError(), false);
    return false;
  }
  return true;
}

namespace {

// Converts the row that rs currently stands on and does not move it, so the caller must have
// positioned it on a row.
SourceRow ToSourceRow(const RowSet& rs) {
  SourceRow row;
  row.Id = rs.Column(QStringLiteral("Id")).IntegerValue();
  row.Code = rs.Column(QStringLiteral("SourceCode")).IntegerValue();
  row.ShortName = rs.Column(QStringLiteral("ShortName")).StringValue();
  row.Name = rs.Column(QStringLiteral("SourceName")).StringValue();
  row.HasSegmentData = rs.Column(QStringLiteral("HasSegmentData")).BooleanValue();
  row.DivideBasePairs = rs.Column(QStringLiteral("DivideBasePairs")).BooleanValue();
  row.NoDelete = rs.Column(QStringLiteral("NoDelete")).BooleanValue();
  row.Color = rs.Column(QStringLiteral("ColorMe")).StringValue();
  return row;
}

// One column of the source's row; false after a database error, reported
// under place.
bool WriteColumn(qint64 id, const QString& column, const QVariant& value, const QString& place) {
  // A single update needs no transaction of its own; called from RenameSource, it runs inside the
  // one opened there and is undone with it.
  if (!OpenDb()) return false;
  if (Db()->UpdateRow(QStringLiteral("Sources"), id, DatabaseRow().Set(column, value))) return true;
  FileMethods::myDatabaseException(place, Db()->LastError(), false);
  return false;
}

}  // namespace

std::optional<std::vector<SourceRow>> ListedSources() {
  RowSetPtr rs = GetData(QStringLiteral("Select * from Sources Order By SourceName, Id"));
  if (!rs) return std::nullopt;
  std::vector<SourceRow> rows;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    SourceRow row = ToSourceRow(*rs);
    // Rows with code 0 or below are dropped after the read. A table holding only such rows
    // therefore gives an empty list, not nullopt, and the grid is cleared.
    if (row.Code > 0) rows.push_back(std::move(row));
  }
  return rows;
}

std::optional<SourceRow> ReadSource(qint64 id) {
  RowSetPtr rs = GetData(QStringLiteral("Select * from Sources where Id = ?"), {id});
  if (!rs) return std::nullopt;
  return ToSourceRow(*rs);
}

bool NameIsDupBlank(const QString& name) {
  // Spaces matter only for the blank test: the lookup uses the name untrimmed. A source's own row
  // counts as well, so changing just the letter case of its name is reported as taken.
  if (name.trimmed().isEmpty()) return true;
  return GetData(QStringLiteral("Select Id from Sources where lower(SourceName) = ?"), {name.toLower()}) != nullptr;
}

bool SetSourceColor(qint64 id, const QColor& color) {
  return WriteColumn(id, QStringLiteral("ColorMe"), Sources::ColorText(color), QStringLiteral("Sources/Color"));
}

bool SetSourceFlag(qint64 id, SourceFlag flag, bool value) {
  // Anything other than HasSegmentData falls to DivideBasePairs, so a new SourceFlag value needs
  // its own branch here.
  const QString column =
      flag == SourceFlag::HasSegmentData ? QStringLiteral("HasSegmentData") : QStringLiteral("DivideBasePairs");
  return WriteColumn(id, column, value, QStringLiteral("Sources/Flags"));
}

bool SetShortName(qint64 id, const QString& shortName) {
  return WriteColumn(id, QStringLiteral("ShortName"), shortName, QStringLiteral("Sources/Rename"));
}

// Templates are matched on oldName exactly, letter case included, so pass the name as it is
// stored; a different spelling would rename the source and leave its templates behind.
bool RenameSource(qint64 id, const QString& oldName, const QString& name) {
  if (!OpenDb()) return false;
  const QString place = QStringLiteral("Sources/Rename");
  Transaction tx(*Db());
  if (!tx.IsActive()) {
    FileMethods::myDatabaseException(place, Db()->LastError(), false);
    return false;
  }
  // Templates name their source by its name: they follow the rename.
  if (!dbExecute(QStringLiteral("Update Templates set DataSource = ? where DataSource = ?"), {name, oldName}))
    return false;
  // A failure here also takes back the Templates update above, so the two never disagree about the
  // name.
  if (!WriteColumn(id, QStringLiteral("SourceName"), name, place)) return false;
  if (tx.Commit()) return true;
  FileMethods::myDatabaseException(place, Db()->LastError(), false);
  return false;
}

}  // namespace SourceCommands
