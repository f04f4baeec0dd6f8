#include "core/KitKeys.h"

#include "core/App.h"
#include "core/Database.h"
#include "core/IndexNames.h"
#include "core/ProjectDatabase.h"
#include "core/Sources.h"

namespace KitKeys {

bool IsKitSourceName(const QString& sourceName) {
  return sourceName.compare(QLatin1String("GedMatch"), Qt::CaseInsensitive) == 0;
}

qint64 KitSourceCode() {
  for (const auto& s : App().SourceList)
    if (s && IsKitSourceName(s->Name)) return s->SourceCode;
  return -1;
}

QString Form(const QString& sourceName, const QString& key) {
  return IsKitSourceName(sourceName) ? key.trimmed().toUpper() : key;
}

QString Form(qint64 sourceCode, const QString& key) {
  // The first source with the code names it, as SourceMethods reads it.
  for (const auto& s : App().SourceList)
    if (s && s->SourceCode == sourceCode) return Form(s->Name, key);
  return key;
}

namespace {

// A kit in the form holds capitals and digits only: the others are read,
// from the keys' covering index rather than a table row per key, and
// stepped through rather than held, since on a large project they are many.
Statement OutOfForm(Database& db, qint64 source) {
  const bool covered = db.HasIndex(IndexNames::Name(IndexNames::kMatchKey));
  db.ClearError();
  Statement st = db.Prepare(QStringLiteral("Select Id, MatchKey from MatchKeys") +
                            (covered ? IndexNames::IndexedBy(IndexNames::kMatchKey) : QStringLiteral(" ")) +
                            QStringLiteral("where MatchSource = ? and MatchKey GLOB '*[^A-Z0-9]*'"));
  if (st.IsValid() && !st.BindAll({source})) st = Statement();
  return st;
}

}  // namespace

QString Stored(qint64 sourceCode, const QString& key) {
  const QString form = Form(sourceCode, key);
  if (!App().KitsPending() || sourceCode != KitSourceCode() || form.isEmpty()) return form;
  Database* db = OpenDb();
  if (!db) return form;
  if (GetData(QStringLiteral("Select Id from MatchKeys where MatchKey = ? and MatchSource = ? Limit 1"),
              {form, sourceCode}) ||
      db->LastFailed())
    return form;
  // Only until the build beside the window has brought the kits into their
  // form, which reads the same rows once.
  Statement st = OutOfForm(*db, sourceCode);
  if (!st.IsValid()) return form;
  qint64 first = -1;
  QString spelling;
  while (st.Next()) {
    if (st.Text(1).trimmed().toUpper() != form || (first >= 0 && st.Int(0) > first)) continue;
    first = st.Int(0);
    spelling = st.Text(1);
  }
  return first < 0 || st.Failed() ? form : spelling;
}

bool StoreInOneForm(Database& db, qint64 source, const std::function<void()>& beforeCommit) {
  if (source < 0) return true;
  db.ClearError();
  if (!db.Execute(QStringLiteral("BEGIN IMMEDIATE"))) return false;
  const auto undo = [&db] {
    const DatabaseError e = db.LastError();
    db.Execute(QStringLiteral("ROLLBACK"));
    db.SetError(e.code, e.message);
    return false;
  };
  Statement st = OutOfForm(db, source);
  if (!st.IsValid()) return undo();
  QList<QPair<qint64, QString>> changes;
  while (st.Next()) {
    const QString key = st.Text(1);
    const QString form = key.trimmed().toUpper();
    if (form != key) changes.append({st.Int(0), form});
  }
  if (st.Failed()) return undo();
  st = Statement();
  for (const auto& [id, form] : changes)
    if (!db.Execute(QStringLiteral("Update MatchKeys set MatchKey = ? where Id = ?"), {form, id})) return undo();
  if (beforeCommit) beforeCommit();
  if (!db.Execute(QStringLiteral("COMMIT"))) return undo();
  return true;
}

bool StoreInOneForm(Database& db) { return StoreInOneForm(db, KitSourceCode()); }

}  // namespace KitKeys
