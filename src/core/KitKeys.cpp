#include "core/KitKeys.h"

#include "core/App.h"
#include "core/Database.h"
#include "core/IndexNames.h"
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

bool StoreInOneForm(Database& db) {
  const qint64 source = KitSourceCode();
  if (source < 0) return true;
  // A kit in the form holds capitals and digits only: the rest are read,
  // from the keys' covering index rather than a table row per key, and
  // stepped through rather than held, since on a large project they are
  // many and this runs before the window first paints.
  const bool covered = db.HasIndex(IndexNames::Name(IndexNames::kMatchKey));
  db.ClearError();
  Statement st = db.Prepare(QStringLiteral("Select Id, MatchKey from MatchKeys") +
                            (covered ? IndexNames::IndexedBy(IndexNames::kMatchKey) : QStringLiteral(" ")) +
                            QStringLiteral("where MatchSource = ? and MatchKey GLOB '*[^A-Z0-9]*'"));
  if (!st.IsValid() || !st.BindAll({source})) return false;
  QList<QPair<qint64, QString>> changes;
  while (st.Next()) {
    const QString key = st.Text(1);
    const QString form = key.trimmed().toUpper();
    if (form != key) changes.append({st.Int(0), form});
  }
  if (st.Failed()) return false;
  st = Statement();
  if (changes.isEmpty()) return true;
  CallTransaction tx(db);
  for (const auto& [id, form] : changes) {
    if (!db.Execute(QStringLiteral("Update MatchKeys set MatchKey = ? where Id = ?"), {form, id})) {
      tx.Rollback();
      return false;
    }
  }
  return tx.Commit();
}

}  // namespace KitKeys
