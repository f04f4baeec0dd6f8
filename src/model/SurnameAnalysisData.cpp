/*
 * Turns relative ids into a pair of parallel lists, relative and surname, and derives the page's
 * rows from them. CollectEntries reads the ancestor entries and must run first, since the
 * counting, sorting and row functions take the Entries it returns. Those functions work in memory
 * except AncestorRows, which goes back to the database for the details of one surname. Surnames
 * are matched without letter case in the in-memory work, and sets of relative ids keep a relative
 * with several entries from counting twice.
 */
#include "model/SurnameAnalysisData.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "common/FileMethods.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/Database.h"
#include "core/IdChunks.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/AhnentafelMethods.h"
#include "model/GroupCompareData.h"
#include "model/MRCAClusterData.h"
#include "model/ProfileMethods.h"

namespace SurnameAnalysisData {

namespace {

// The page's title is empty, so the message reads " Database Error: ...".
void Report() { FileMethods::myDatabaseException(QString(), Db()->LastError(), false); }

// order[n] is the old index of the entry that goes to place n, so {2, 0, 1} puts the third entry
// first. Both lists are rebuilt in the same loop to stay parallel. An index left out of order
// would drop its entry, so callers pass each index once.
void Reorder(Entries& entries, const std::vector<size_t>& order) {
  Entries out;
  out.ids.reserve(order.size());
  out.surnames.reserve(static_cast<qsizetype>(order.size()));
  for (size_t i : order) {
    out.ids.push_back(entries.ids[i]);
    out.surnames.push_back(entries.surnames[static_cast<qsizetype>(i)]);
  }
  entries = std::move(out);
}

}  // namespace

std::optional<Entries> CollectEntries(const std::vector<qint64>& relativeIds) {
  if (!OpenDb()) return std::nullopt;
  Database& db = *Db();
  // These ids stay in relativeIds but are never read, so they have no key in byRelative and the
  // loops further down pass over them.
  const QSet<qint64> own = ProfileMethods::ProfileRelativeIds(GroupCompareData::kErrorContext);
  std::vector<qint64> distinct;
  std::unordered_map<qint64, int> times;
  for (qint64 id : relativeIds) {
    if (own.contains(id)) continue;
    // The old count is tested before it grows, so {7, 7, 9} gives distinct {7, 9} and the query
    // reads relative 7 once.
    if (times[id]++ == 0) distinct.push_back(id);
  }

  std::unordered_map<qint64, std::vector<QString>> byRelative;
  Statement write;
  bool writing = false;
  // The error is reported before the rollback, which is a database call of its own and could
  // replace the last error. The rollback is left out when no transaction was begun.
  auto fail = [&] {
    Report();
    if (writing) db.Rollback();
    return std::nullopt;
  };
  bool wrote = true;  // false from the first write that fails: the rest of the read is not used
  const bool read =
      IdChunks::ForEach(db, distinct,
                        QStringLiteral("SELECT Id, RelativeId, Name, Surname, StdSurname FROM Ahnentafels "
                                       "WHERE RelativeId IN (%1) ORDER BY RelativeId, Seq, Id"),
                        {}, [&](Statement& st) {
                          if (!wrote || st.Text(2).isEmpty())
                            return;  // an entry without a name is not counted (and stays)
                          QString std = st.Text(4);
                          // A missing standard surname is derived from Surname. When that also
                          // comes out empty, the entry is neither stored nor counted.
                          if (std.isEmpty()) {
                            std = AhnentafelMethods::ToStdSurname(st.Text(3));
                            if (std.isEmpty()) return;
                            // The transaction begins at the first surname to store, so a run with
                            // nothing missing only reads. The update changes StdSurname, which is
                            // in neither the WHERE nor the ORDER BY of the read still under way.
                            if (!writing) {
                              if (!db.Begin()) {
                                wrote = false;
                                return;
                              }
                              // Set before the statement is prepared, so that a failed Prepare is
                              // also rolled back by fail.
                              writing = true;
                              write = db.Prepare(QStringLiteral("UPDATE Ahnentafels SET StdSurname = ? WHERE Id = ?"));
                              if (!write.IsValid()) {
                                wrote = false;
                                return;
                              }
                            }
                            write.Reset();
                            if (!write.BindAll({std, st.Int(0)}) || !write.Execute()) {
                              wrote = false;
                              return;
                            }
                          }
                          byRelative[st.Int(1)].push_back(std);
                        });
  if (!read || !wrote) return fail();
  if (writing) {
    // Lets go of the update statement first: SQLite refuses a commit while a write statement is
    // still pending.
    write = Statement();
    if (!db.Commit()) {
      Report();
      return std::nullopt;
    }
  }

  Entries entries;
  size_t total = 0;
  // Sizes the lists before they are filled. Both loops walk relativeIds and not distinct, so a
  // repeated id adds its entries again.
  for (qint64 id : relativeIds) {
    const auto it = byRelative.find(id);
    if (it != byRelative.end()) total += it->second.size();
  }
  entries.ids.reserve(total);
  entries.surnames.reserve(static_cast<qsizetype>(total));
  for (qint64 id : relativeIds) {
    const auto it = byRelative.find(id);
    if (it == byRelative.end()) continue;
    for (const QString& s : it->second) {
      entries.ids.push_back(id);
      entries.surnames.push_back(s);
    }
  }
  // A stable sort by surname, letter case ignored: the entries fall into one
  // bucket per case-folded surname, in entry order, and the few buckets are
  // taken in order. Each spelling is folded once.
  QHash<QString, size_t> bucketOfSpelling;
  // The ordered map supplies the sort. With Smith, SMITH, Adams the buckets are 0 = {0, 1} and 1 =
  // {2}; the map yields adams before smith, so order becomes 2, 0, 1.
  std::map<QString, size_t> bucketOfFolded;
  std::vector<std::vector<size_t>> buckets;
  for (size_t k = 0; k < entries.ids.size(); ++k) {
    const QString& spelling = entries.surnames[static_cast<qsizetype>(k)];
    auto it = bucketOfSpelling.find(spelling);
    if (it == bucketOfSpelling.end()) {
      // buckets.size() is the index the next bucket will get. It is used only when the folded name
      // is new, and the bucket is then added at once, so index and vector keep in step.
      const auto [folded, added] = bucketOfFolded.try_emplace(spelling.toCaseFolded(), buckets.size());
      if (added) buckets.emplace_back();
      it = bucketOfSpelling.insert(spelling, folded->second);
    }
    buckets[*it].push_back(k);
  }
  std::vector<size_t> order;
  order.reserve(entries.ids.size());
  for (const auto& [folded, bucket] : bucketOfFolded)
    order.insert(order.end(), buckets[bucket].begin(), buckets[bucket].end());
  Reorder(entries, order);
  return entries;
}

void SortByRelative(Entries& entries) {
  std::vector<size_t> order(entries.ids.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Sorts indices, not entries, so that one order can be applied to both lists. Being stable, it
  // keeps the surname order from CollectEntries within each relative.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return entries.ids[a] < entries.ids[b]; });
  Reorder(entries, order);
}

// Scans every entry; a surname nobody carries gives 0.
qint64 CountRelatives(const Entries& entries, const QString& surname) {
  std::unordered_set<qint64> carriers;
  for (int k = 0; k < entries.size(); ++k)
    if (entries.surnames[k].compare(surname, Qt::CaseInsensitive) == 0) carriers.insert(entries.ids[k]);
  return static_cast<qint64>(carriers.size());
}

std::vector<SurnameRow> SurnameRows(const Entries& entries, const QStringList& marked) {
  std::vector<SurnameRow> rows;
  if (entries.size() < 3) return rows;
  // One pass: the carriers of each surname, with its first spelling.
  struct Carriers {
    QString spelling;
    QSet<qint64> ids;
  };
  std::vector<Carriers> carriers;
  QHash<QString, size_t> byLower;
  QHash<QString, size_t> bySpelling;  // each spelling lowered once
  for (int k = 0; k < entries.size(); ++k) {
    const QString& spelling = entries.surnames[k];
    auto at = bySpelling.constFind(spelling);
    if (at == bySpelling.constEnd()) {
      const QString lower = spelling.toLower();
      auto l = byLower.constFind(lower);
      if (l == byLower.constEnd()) {
        // The index is taken before push_back, so it is that of the carrier about to be added.
        // Entries (1, Lee), (2, LEE), (1, Lee), (3, Kim) give Lee with ids {1, 2} and Kim with
        // {3}; only Lee is shared, with count 2.
        l = byLower.insert(lower, carriers.size());
        carriers.push_back({spelling, {}});
      }
      at = bySpelling.insert(spelling, *l);
    }
    carriers[*at].ids.insert(entries.ids[k]);
  }
  QStringList shared;
  for (const Carriers& c : carriers)
    if (c.ids.size() >= 2) shared << c.spelling;
  StringFunctions::ToSortedList(shared);
  for (const QString& s : shared) {
    // Sorting leaves only the spellings, so the count is found again by lowered name.
    // CountRelatives covers a string that is not among the keys.
    const auto it = byLower.constFind(s.toLower());
    const qint64 count = it != byLower.constEnd() ? carriers[*it].ids.size() : CountRelatives(entries, s);
    rows.push_back({s, count, marked.contains(s, Qt::CaseInsensitive)});
  }
  return rows;
}

// A null profile or a surname without carriers gives no rows and runs no query. A database error
// is reported and also returns an empty list, dropping rows already read.
std::vector<AncestorRow> AncestorRows(const std::shared_ptr<Profile>& current, const Entries& entries,
                                      const QString& surname) {
  std::vector<AncestorRow> rows;
  if (!current || !OpenDb()) return rows;
  std::unordered_set<qint64> carriers;
  for (int k = 0; k < entries.size(); ++k)
    if (entries.surnames[k].compare(surname, Qt::CaseInsensitive) == 0) carriers.insert(entries.ids[k]);
  if (carriers.empty()) return rows;

  // One read of the surname's entries through its index, kept for the
  // carriers: the same rows as a read per group of ids, and in Id order.
  Statement st = Db()->Prepare(
      QStringLiteral("SELECT a.Id, a.RelativeId, a.Name, a.BirthYear, a.BirthPlace, a.DeathYear, a.DeathPlace, "
                     "a.GroupName, r.RelativeName, r.DataSource, t.FamilyGroup, t.MRCANote "
                     "FROM Ahnentafels a JOIN ProfileToRelative t ON t.RelativeId = a.RelativeId AND t.ProfileId = ? "
                     "JOIN Relatives r ON r.Id = a.RelativeId "
                     "WHERE a.StdSurname = ? ORDER BY a.Id, t.Id"));
  if (!st.IsValid() || !st.BindAll({current->Id, surname})) {
    Report();
    return {};
  }
  std::unordered_set<qint64> listed;  // a relative with two links to the profile still lists each entry once
  while (st.Next()) {
    // The carrier test comes first, so only carriers' entries are marked as listed. With two links
    // to the profile, the row kept is the one with the lower t.Id, and its family group and note
    // are shown.
    if (!carriers.count(st.Int(1)) || !listed.insert(st.Int(0)).second) continue;
    // The cells do not follow the SELECT order: after GroupName come the note, data source, family
    // group and, last, the entry's own Id.
    rows.push_back({st.Int(1),
                    {Utilities::ToPrivatizedRelativeName(st.Int(1), st.Text(8)), st.Text(2),
                     GroupCompareData::FormatYear(st.Int(3)), st.Text(4), GroupCompareData::FormatYear(st.Int(5)),
                     st.Text(6), st.Text(7), MRCAClusterData::FlattenNote(st.Text(11)), QString::number(st.Int(9)),
                     st.Text(10), QString::number(st.Int(0))}});
  }
  // Next returns false at the end and on an error alike; without this test a partial list would
  // pass for a complete one.
  if (st.Failed()) {
    Report();
    return {};
  }
  return rows;
}

QString StatusText(const QString& note, const QString& familyGroup) {
  return note.isEmpty() ? QStringLiteral("Family Group:  ") + familyGroup : note;
}

std::optional<QStringList> MenuItems(bool rowSelected, bool onRow) {
  // Tested before onRow, so onRow without a selected row still gives nullopt and not an empty
  // list.
  if (!rowSelected) return std::nullopt;
  if (!onRow) return QStringList{};
  return QStringList{QStringLiteral("Open the Relative's page"),
                     QStringLiteral("-"),
                     QStringLiteral("Compare Group Relatives"),
                     QStringLiteral("Compare Selected Ancestors"),
                     QStringLiteral("-"),
                     QStringLiteral("Export Displayed Data to .csv file")};
}

}  // namespace SurnameAnalysisData
