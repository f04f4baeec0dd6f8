#pragma once
// Before-and-after pictures of every table a merge touches: per table the
// row count and every row's columns in Id order, so a test can say exactly
// which tables a merge changed.

#include <QCryptographicHash>
#include <QMap>
#include <QStringList>

#include "core/Database.h"
#include "core/ProjectDatabase.h"

struct TableDigest {
  int rows = -1;
  QByteArray digest;
  bool operator==(const TableDigest& o) const { return rows == o.rows && digest == o.digest; }
};

inline const QStringList& MergeTables() {
  static const QStringList tables = {"Relatives",        "MatchKeys", "ProfileToRelative", "Matches",
                                     "ProfileToMatches", "ICWs",      "RelativeLinks",     "RelativeNotes",
                                     "Ahnentafels",      "Profiles"};
  return tables;
}

inline QMap<QString, TableDigest> DigestTables() {
  QMap<QString, TableDigest> out;
  for (const QString& table : MergeTables()) {
    RowSetPtr rs = Db()->Select(QStringLiteral("Select * from %1 Order By Id").arg(table));
    TableDigest d;
    if (rs) {
      QCryptographicHash h(QCryptographicHash::Sha1);
      d.rows = rs->RowCount();
      for (int r = 0; r < rs->RowCount(); ++r) {
        for (int c = 0; c < rs->ColumnCount(); ++c) {
          const QVariant v = rs->At(r, c).Value();
          h.addData(
              (v.isNull() ? QStringLiteral("<null>") : v.typeName() + QStringLiteral(":") + v.toString()).toUtf8());
          h.addData("\x1f");
        }
        h.addData("\x1e");
      }
      d.digest = h.result();
    }
    out.insert(table, d);
  }
  return out;
}

// The tables whose digest differs.
inline QStringList ChangedTables(const QMap<QString, TableDigest>& before, const QMap<QString, TableDigest>& after) {
  QStringList changed;
  for (const QString& t : MergeTables())
    if (!(before.value(t) == after.value(t))) changed << t;
  return changed;
}
