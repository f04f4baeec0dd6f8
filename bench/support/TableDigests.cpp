/*
 * Reads each table of the open project in full and hashes its values as text, so two maps can be
 * compared to find the tables that differ.
 */
#include "support/TableDigests.h"

#include <QCryptographicHash>
#include <QStringList>

#include "core/ProjectDatabase.h"

QMap<QString, QByteArray> TableDigests(bool withEngineTables) {
  QMap<QString, QByteArray> out;
  Database& db = *Db();
  QStringList tables;
  Statement names = db.Prepare(
      withEngineTables ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")
                       : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                        "'sqlite_%' ORDER BY name"));
  while (names.Next()) tables << names.Text(0);
  for (const QString& t : tables) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    Statement st = db.Prepare(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(Database::QuoteName(t)));
    qint64 rows = 0;
    while (st.Next()) {
      ++rows;
      for (int i = 0; i < st.ColumnCount(); ++i) {
        const QByteArrayView bytes = st.TextBytes(i);
        // A null view gets a marker of its own, so it does not digest like an empty text.
        h.addData(bytes.isNull() ? QByteArrayView("\x01N") : bytes);
        // The zero byte closes each value, so that "ab", "c" and "a", "bc" differ. Its length is
        // given because a literal's length would otherwise end at that byte.
        h.addData(QByteArrayView("\x00", 1));
      }
    }
    out.insert(t, h.result() + ' ' + QByteArray::number(rows));
  }
  return out;
}
