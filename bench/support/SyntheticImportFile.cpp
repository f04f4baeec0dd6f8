/*
 * Turns generated segments into a CSV file that the import can read, together with its template
 * row. KeysAtSource comes first, since SegmentLines writes keys, not relative ids; GroupByPair may
 * reorder the segments in between, and WriteCsv puts the finished lines on disk. Template only
 * fills a struct, which AddTemplateRow then stores.
 */
#include "support/SyntheticImportFile.h"

#include <QFile>
#include <QPair>
#include <algorithm>

namespace SyntheticImportFile {

// Fills the gaps in one statement before reading, so the map covers the relatives that had no key.
// A second call finds nothing left to add. NOT IN needs the RelativeId values at the source to be
// non-null: a single NULL there would make it select nobody.
QHash<qint64, QString> KeysAtSource(Database& db, qint64 source) {
  db.Execute(QStringLiteral("INSERT INTO MatchKeys (MatchSource, MatchKey, MatchName, RelativeId, isPrimaryKey) "
                            "SELECT ?, 'S-' || Id, '', Id, 1 FROM Relatives WHERE Id NOT IN "
                            "(SELECT RelativeId FROM MatchKeys WHERE MatchSource = ?)"),
             {source, source});
  QHash<qint64, QString> keyOf;
  Statement st =
      db.Prepare(QStringLiteral("SELECT RelativeId, MatchKey FROM MatchKeys WHERE MatchSource = ? Order By Id"));
  st.BindAll({source});
  while (st.Next()) {
    const qint64 id = st.Int(0);
    // Rows come in Id order and insert would replace an earlier value, so the check keeps the
    // first key.
    if (!keyOf.contains(id)) keyOf.insert(id, st.Text(1));
  }
  return keyOf;
}

void GroupByPair(std::vector<SyntheticSegment>& segments) {
  // Holds positions in groups, not pointers, because groups moves its elements as it grows.
  QHash<QPair<qint64, qint64>, qsizetype> groupOf;
  std::vector<std::vector<SyntheticSegment>> groups;
  for (const SyntheticSegment& g : segments) {
    // Both orders of a pair count as one: (5,9), (2,3), (9,5) comes out as (5,9), (9,5), (2,3),
    // each segment keeping its own order of ids.
    const auto pair = qMakePair(std::min(g.RelativeId1, g.RelativeId2), std::max(g.RelativeId1, g.RelativeId2));
    auto it = groupOf.find(pair);
    if (it == groupOf.end()) {
      it = groupOf.insert(pair, static_cast<qsizetype>(groups.size()));
      groups.emplace_back();
    }
    groups[static_cast<size_t>(*it)].push_back(g);
  }
  segments.clear();
  for (const auto& group : groups) segments.insert(segments.end(), group.begin(), group.end());
}

// A relative missing from keyOf gets an empty key column. Nothing is quoted, so the keys must hold
// no commas.
QStringList SegmentLines(const std::vector<SyntheticSegment>& segments, const QHash<qint64, QString>& keyOf) {
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(segments.size()));
  for (const SyntheticSegment& g : segments) {
    lines << QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
                 .arg(keyOf.value(g.RelativeId1), keyOf.value(g.RelativeId2))
                 .arg(g.Chr == 23 ? QStringLiteral("X") : QString::number(g.Chr))
                 .arg(qint64(g.StartPoint * 1e6))
                 .arg(qint64(g.EndPoint * 1e6))
                 .arg(g.cMs, 0, 'f', 2)
                 .arg(g.SNPs);
  }
  return lines;
}

bool WriteCsv(const QString& path, const QString& header, const QStringList& lines) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QByteArray bytes = header.toUtf8() + "\r\n";
  for (const QString& l : lines) {
    bytes += l.toUtf8();
    bytes += "\r\n";
    // Writes out about a megabyte at a time, so that the whole file is not held in memory a second
    // time.
    if (bytes.size() > (1 << 20)) {
      if (f.write(bytes) != bytes.size()) return false;
      bytes.clear();
    }
  }
  // With nothing left over this writes 0 bytes and still counts as success.
  return f.write(bytes) == bytes.size();
}

DataTemplate Template(const QString& table, const QString& map) {
  DataTemplate t;
  t.Provider = QStringLiteral("Pellhaven");
  t.DataSource = QStringLiteral("23andMe");
  t.Description = table;
  t.DatabaseTable = table;
  t.InputType = QStringLiteral(".csv");
  t.ProfileLocation = QStringLiteral("Not Applicable");
  t.InputColumns = map;
  t.HasHeaderRow = true;
  return t;
}

// AddRow's result is taken as a row id, and a negative one as failure.
bool AddTemplateRow(Database& db, const DataTemplate& t) {
  return db.AddRow(QStringLiteral("Templates"), DatabaseRow()
                                                    .Set("Provider", t.Provider)
                                                    .Set("DataSource", t.DataSource)
                                                    .Set("Description", t.Description)
                                                    .Set("DatabaseTable", t.DatabaseTable)
                                                    .Set("InputColumns", t.InputColumns)
                                                    .Set("InputType", t.InputType)
                                                    .Set("ProfileLocation", t.ProfileLocation)
                                                    .Set("HasHeaderRow", t.HasHeaderRow)
                                                    .Set("RecordImport", true)) >= 0;
}

}  // namespace SyntheticImportFile
