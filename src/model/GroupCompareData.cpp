/*
 * Gathers from the project database what is needed to compare the relatives of a group or of
 * chosen ancestors, and copies a group's name and side onto their links. GroupRelatives or
 * AncestorRelatives yields the ids, RelativeRows lists them, and DescendantRows and SegmentRows
 * fill the details of the selected ones. The reads by ids go into hash maps first, and the rows
 * are then built by walking the caller's ids, so the caller's order decides the output order.
 * AncestorRelatives returns two parallel vectors that DescendantRows needs unchanged in ancestor
 * mode. SetGroupFields writes, inside one transaction.
 */
#include "model/GroupCompareData.h"

#include <QHash>
#include <functional>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "common/FileMethods.h"
#include "common/TextUtilities.h"
#include "core/Database.h"
#include "core/IdChunks.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/GroupMethods.h"
#include "model/MRCAClusterData.h"
#include "model/ProfileMethods.h"
#include "model/RelativePageData.h"
#include "model/SourceMethods.h"

namespace GroupCompareData {

const QString kErrorContext = QStringLiteral("Relative Comparison");

namespace {

// The result is false in every case, so a caller can report and fail in one expression. Call it
// before another database call can replace the last error.
bool ReportRead() {
  FileMethods::myDatabaseException(kErrorContext, Db()->LastError(), false);
  return false;
}

// A read by ids (IdChunks::ForEach); a failure is reported under the page.
bool ForIds(const std::vector<qint64>& ids, const QString& sql, const Params& leading,
            const std::function<void(Statement&)>& take) {
  // The leading values fill the placeholders that stand before the id list, as the profile id does
  // in SegmentRows. Rows may already have been taken when a later read fails, so callers return
  // without using what was gathered.
  return IdChunks::ForEach(*Db(), ids, sql, leading, take) || ReportRead();
}

// Keeps the first place of each id, since that order becomes the order of the rows: 7, 3, 7 gives
// 7, 3.
std::vector<qint64> Distinct(const std::vector<qint64>& ids) {
  std::vector<qint64> out;
  std::unordered_set<qint64> seen;
  for (qint64 id : ids)
    if (seen.insert(id).second) out.push_back(id);
  return out;
}

struct Named {
  QString name;
  qint64 source = 0;
};

// RelativeName and DataSource of each relative.
bool ReadNames(const std::vector<qint64>& ids, std::unordered_map<qint64, Named>& names) {
  return ForIds(ids, QStringLiteral("SELECT Id, RelativeName, DataSource FROM Relatives WHERE Id IN (%1)"), {},
                [&](Statement& st) {
                  names[st.Int(0)] = {st.Text(1), st.Int(2)};
                });
}

// Identifies one ahnentafel entry: a number means a person only together with the relative whose
// tree it belongs to.
struct Key {
  qint64 relative;
  qint64 seq;
  bool operator==(const Key& o) const { return relative == o.relative && seq == o.seq; }
};
struct KeyHash {
  size_t operator()(const Key& k) const {
    // The arithmetic is unsigned, so a large product wraps instead of overflowing. Two keys with
    // the same hash only cost time, because equality compares both fields.
    return std::hash<quint64>()(quint64(k.relative) * 1000003u ^ quint64(k.seq));
  }
};

// The texts and years of one ahnentafel row as DescendantRows shows them; a year of 0 stands for
// none and is shown blank by FormatYear.
struct Entry {
  QString name, birthPlace, deathPlace;
  qint64 birthYear = 0, deathYear = 0;
};

}  // namespace

QString AncestorCaption() { return QStringLiteral("Ancestor Comparison"); }
// The caption doubles as the mode switch: DescendantRows takes any other text as a group name.
bool IsAncestorMode(const QString& caption) { return caption.compare(AncestorCaption(), Qt::CaseInsensitive) == 0; }

QString FormatPosition(double value) { return QString::number(value, 'f', 1); }
QString FormatYear(qint64 year) { return year == 0 ? QString() : QString::number(year); }

// Returns each relative with a row in the group once, in the order of the first such row. The
// current profile's own relative passes without a link; others need one to this profile.
std::vector<qint64> GroupRelatives(const std::shared_ptr<Profile>& current, const QString& group) {
  std::vector<qint64> ids;
  if (!current || !OpenDb()) return ids;
  // EXISTS yields one flag per row, where a join would repeat the row for each link. Its
  // placeholder comes first in the text, so the profile id is bound before the group.
  Statement st = Db()->Prepare(QStringLiteral(
      "SELECT a.RelativeId, EXISTS (SELECT 1 FROM ProfileToRelative t WHERE t.RelativeId = a.RelativeId AND "
      "t.ProfileId = ?) FROM Ahnentafels a WHERE lower(a.GroupName) = lower(?) ORDER BY a.Id"));
  if (!st.IsValid() || !st.BindAll({current->Id, group})) {
    ReportRead();
    return ids;
  }
  std::unordered_set<qint64> seen;
  while (st.Next()) {
    if (st.ColumnValue(0).isNull()) continue;
    const qint64 id = st.Int(0);
    if ((id == current->RelativeId || st.Int(1) != 0) && seen.insert(id).second) ids.push_back(id);
  }
  // The loop ends the same way at the last row and on an error. After an error the partial list is
  // dropped, so that it can't pass for the whole group.
  if (st.Failed()) {
    ReportRead();
    ids.clear();
  }
  return ids;
}

// Fills two vectors that match by index: each relative once, at the place of its first entry, with
// its highest Seq. Entries (5, 4), (8, 6), (5, 12) as (relative, Seq) give rIds 5, 8 and seqs 12,
// 6. Both stay empty when the read fails.
void AncestorRelatives(const std::vector<qint64>& entryIds, std::vector<qint64>& rIds, std::vector<qint64>& seqs) {
  rIds.clear();
  seqs.clear();
  if (!OpenDb()) return;
  std::unordered_map<qint64, std::pair<qint64, qint64>> entries;  // Id -> (RelativeId, Seq)
  if (!ForIds(Distinct(entryIds), QStringLiteral("SELECT Id, RelativeId, Seq FROM Ahnentafels WHERE Id IN (%1)"), {},
              [&](Statement& st) {
                if (!st.ColumnValue(1).isNull()) entries[st.Int(0)] = {st.Int(1), st.Int(2)};
              }))
    return;
  std::unordered_map<qint64, size_t> at;
  // Walks the given ids rather than the map, whose order is arbitrary. Ids without a row or
  // without a relative were never stored and are passed over.
  for (qint64 id : entryIds) {
    const auto it = entries.find(id);
    if (it == entries.end()) continue;
    const auto [relative, seq] = it->second;
    const auto found = at.find(relative);
    if (found == at.end()) {
      at[relative] = rIds.size();
      rIds.push_back(relative);
      seqs.push_back(seq);
    } else if (seqs[found->second] < seq) {
      seqs[found->second] = seq;
    }
  }
}

// Gives one row per relative that has a link to some profile, not necessarily the current one.
// Relatives that are profiles themselves are left out, except the current profile's own. With
// segmentOnly a relative also needs a match row, of whichever profile.
std::vector<RelativeRow> RelativeRows(const std::shared_ptr<Profile>& current, const std::vector<qint64>& rIds,
                                      bool segmentOnly) {
  std::vector<RelativeRow> rows;
  if (!current || !OpenDb()) return rows;
  const QSet<qint64> own = ProfileMethods::ProfileRelativeIds(kErrorContext);
  std::vector<qint64> wanted;
  for (qint64 id : Distinct(rIds))
    if (id == current->RelativeId || !own.contains(id)) wanted.push_back(id);

  struct Link {
    qint64 profile = 0;
    qint64 linkId = 0;
    QString side, note, name;
    bool segments = false;
  };
  std::unordered_map<qint64, Link> links;  // the chosen link of each relative
  // The query has no ORDER BY; the callback ranks the links itself, so the chosen one does not
  // depend on the order they arrive in.
  const bool ok = ForIds(wanted,
                         QStringLiteral("SELECT t.RelativeId, t.ProfileId, t.Id, t.Side, t.MRCANote, r.RelativeName, "
                                        "EXISTS (SELECT 1 FROM ProfileToMatches m WHERE m.RelativeId = t.RelativeId) "
                                        "FROM ProfileToRelative t LEFT JOIN Relatives r ON r.Id = t.RelativeId "
                                        "WHERE t.RelativeId IN (%1)"),
                         {}, [&](Statement& st) {
                           const qint64 id = st.Int(0);
                           Link l{st.Int(1), st.Int(2), st.Text(3), st.Text(4), st.Text(5), st.Int(6) != 0};
                           auto it = links.find(id);
                           if (it == links.end()) {
                             links.emplace(id, std::move(l));
                             return;
                           }
                           // The current profile's link first, then the lowest profile.
                           const Link& have = it->second;
                           // With current profile 3 and links arriving from profiles 5, 2, 3, 1,
                           // the choice moves from 5 to 2 to 3 and stays there. Within one profile
                           // the lowest link id wins.
                           const bool haveCurrent = have.profile == current->Id, isCurrent = l.profile == current->Id;
                           if (haveCurrent && !isCurrent) return;
                           if ((isCurrent && !haveCurrent) || l.profile < have.profile ||
                               (l.profile == have.profile && l.linkId < have.linkId))
                             it->second = std::move(l);
                         });
  if (!ok) return rows;
  for (qint64 id : wanted) {
    const auto it = links.find(id);
    if (it == links.end()) continue;
    if (segmentOnly && !it->second.segments) continue;
    rows.push_back({id,
                    {Utilities::ToPrivatizedRelativeName(id, it->second.name), it->second.side,
                     MRCAClusterData::FlattenNote(it->second.note)}});
  }
  return rows;
}

// Lists the numbers from the group's couple down to the relative's parent; halving an ahnentafel
// number gives the child. Row s names the couple at 2s and 2s + 1, so s = 12 gives 24, 12, 6, 3.
// Number 1, the relative, is left out, and s of 0 or less gives nothing.
std::vector<qint64> LineNumbers(qint64 s) {
  std::vector<qint64> out;
  if (s <= 0) return out;
  // The walk halves 4s; its first number is 2s, formed only when it fits.
  qint64 a = s <= std::numeric_limits<qint64>::max() / 2 ? 2 * s : s;
  for (; a > 1; a /= 2) out.push_back(a);
  return out;
}

// Works in three steps: find the Seq where each relative's line starts, read the entries on that
// line with their spouses, then build the rows. The start comes from the relative's group row, or
// in ancestor mode from rIds and seqs. A failed read returns no rows.
std::vector<DescendantRow> DescendantRows(const std::vector<qint64>& selected, const QString& caption,
                                          const std::vector<qint64>& rIds, const std::vector<qint64>& seqs) {
  std::vector<DescendantRow> rows;
  if (!OpenDb() || selected.empty()) return rows;
  const bool ancestorMode = IsAncestorMode(caption);
  const std::vector<qint64> ids = Distinct(selected);
  const QString lowerCaption = caption.toLower();

  // First where each relative's line starts, then only the entries on the
  // lines and their spouses: a relative's other entries are never read.
  std::unordered_map<qint64, std::pair<qint64, qint64>> groupSeq;  // relative -> (Seq, Id) of its first group row
  const auto takeGroupRow = [&](qint64 relative, qint64 seq, qint64 id) {
    // Pairs compare by Seq first and then by Id, so the row nearest to the relative wins when a
    // group name occurs more than once in its tree.
    const std::pair<qint64, qint64> here{seq, id};
    auto it = groupSeq.find(relative);
    if (it == groupSeq.end() || here < it->second) groupSeq[relative] = here;
  };
  if (!ancestorMode && lowerCaption.isEmpty()) {
    // Only entries without a group match an empty caption.
    if (!ForIds(ids, QStringLiteral("SELECT RelativeId, Seq, GroupName, Id FROM Ahnentafels WHERE RelativeId IN (%1)"),
                {}, [&](Statement& st) {
                  if (!st.ColumnValue(1).isNull() && st.Text(2).isEmpty())
                    takeGroupRow(st.Int(0), st.Int(1), st.Int(3));
                }))
      return rows;
  } else if (!ancestorMode) {
    // The group's spellings (any letter case) from the group index, then
    // their rows through it.
    Database& db = *Db();
    QStringList spellings;
    Statement names = db.Prepare(QStringLiteral("SELECT DISTINCT GroupName FROM Ahnentafels WHERE GroupName <> ''"));
    // Compared here because Qt's toLower also folds letters outside ASCII, which SQLite's built-in
    // lower leaves alone.
    while (names.Next())
      if (names.Text(0).toLower() == lowerCaption) spellings << names.Text(0);
    if (!names.IsValid() || names.Failed()) {
      ReportRead();
      return rows;
    }
    const std::unordered_set<qint64> wanted(ids.begin(), ids.end());
    Statement group = db.Prepare(QStringLiteral("SELECT RelativeId, Seq, Id FROM Ahnentafels WHERE GroupName = ?"));
    for (const QString& spelling : spellings) {
      // One prepared statement serves every spelling. SQLite refuses new values on a statement
      // that has been stepped and not reset.
      group.Reset();
      if (!group.IsValid() || !group.BindAll({spelling})) {
        ReportRead();
        return rows;
      }
      while (group.Next())
        if (!group.ColumnValue(1).isNull() && wanted.count(group.Int(0)))
          takeGroupRow(group.Int(0), group.Int(1), group.Int(2));
      if (group.Failed()) {
        ReportRead();
        return rows;
      }
    }
  }
  std::unordered_map<qint64, qint64> chosen;  // ancestor mode: relative -> Seq
  // Stops at the shorter vector, and emplace keeps the first Seq if a relative is repeated.
  for (size_t i = 0; i < rIds.size() && i < seqs.size(); ++i) chosen.emplace(rIds[i], seqs[i]);
  // The 0 for a relative without a start needs no special case later, since LineNumbers turns it
  // into an empty line.
  const auto startOf = [&](qint64 r) -> qint64 {
    if (ancestorMode) {
      const auto it = chosen.find(r);
      return it == chosen.end() ? 0 : it->second;
    }
    const auto it = groupSeq.find(r);
    return it == groupSeq.end() ? 0 : it->second.first;
  };

  // Each entry of a line and its spouse, by its number; of two rows with
  // one number the first (lowest Id) holds.
  std::unordered_map<Key, Entry, KeyHash> entries;
  {
    Statement entry =
        Db()->Prepare(QStringLiteral("SELECT Name, BirthYear, BirthPlace, DeathYear, DeathPlace FROM Ahnentafels "
                                     "WHERE RelativeId = ? AND Seq = ? ORDER BY Id LIMIT 1"));
    const auto read = [&](const Key& key) {
      if (entries.count(key)) return true;
      entry.Reset();
      if (!entry.IsValid() || !entry.BindAll({key.relative, key.seq})) return false;
      // A number without a row is no failure: nothing is stored and the caller goes on. The
      // columns are picked out of order because Entry declares its texts before its years.
      if (entry.Next())
        entries.emplace(key, Entry{entry.Text(0), entry.Text(2), entry.Text(4), entry.Int(1), entry.Int(3)});
      return !entry.Failed();
    };
    // A couple holds the numbers 2n and 2n + 1, so the spouse of an even number is one above and
    // of an odd number one below: 24 pairs with 25, 13 with 12.
    for (qint64 r : ids)
      for (qint64 a : LineNumbers(startOf(r)))
        if (!read({r, a}) || !read({r, Utilities::isEven(a) ? a + 1 : a - 1})) {
          ReportRead();
          return rows;
        }
  }
  std::unordered_map<qint64, Named> names;
  if (!ReadNames(ids, names)) return rows;

  for (qint64 r : ids) {
    const qint64 s = startOf(r);  // 0 when the relative has no line: no row
    const Named& who = names[r];
    const QString relative = Utilities::ToPrivatizedRelativeName(r, who.name);
    for (qint64 a : LineNumbers(s)) {
      const auto e = entries.find({r, a});
      // A gap in the tree drops just this row; the walk goes on to the next generation. A missing
      // spouse row keeps the row and shows "Unknown".
      if (e == entries.end()) continue;
      const auto spouse = entries.find({r, Utilities::isEven(a) ? a + 1 : a - 1});
      const Entry& x = e->second;
      rows.push_back(
          {r,
           {relative, QString::number(a), x.name,
            spouse == entries.end() ? QStringLiteral("Unknown") : spouse->second.name, FormatYear(x.birthYear),
            x.birthPlace, FormatYear(x.deathYear), x.deathPlace, QString::number(who.source), QString(), QString()}});
    }
  }
  return rows;
}

// Lists the current profile's matches with the selected relatives. They are collected per
// relative, so that rows follow the selection, and by match row id within each relative.
std::vector<SegmentRow> SegmentRows(const std::shared_ptr<Profile>& current, const std::vector<qint64>& selected) {
  std::vector<SegmentRow> rows;
  if (!current || !OpenDb() || selected.empty()) return rows;
  const std::vector<qint64> ids = Distinct(selected);
  std::unordered_map<qint64, std::vector<QStringList>> byRelative;
  if (!ForIds(ids,
              QStringLiteral("SELECT p.RelativeId, p.GroupName, p.Side, m.Chr, m.StartPoint, m.EndPoint, m.cMs "
                             "FROM ProfileToMatches p LEFT JOIN Matches m ON p.MatchId = m.Id "
                             "WHERE p.ProfileId = ? AND p.RelativeId IN (%1) ORDER BY p.Id"),
              {current->Id}, [&](Statement& st) {
                // The first cell is a place for the relative's name, filled in once the names are
                // read. The LEFT JOIN keeps a row even when its Matches entry does not exist.
                byRelative[st.Int(0)].push_back({QString(), st.Text(1), st.Text(2), QString::number(st.Int(3)),
                                                 FormatPosition(st.Double(4)), FormatPosition(st.Double(5)),
                                                 FormatPosition(st.Double(6)), QString()});
              }))
    return rows;
  std::unordered_map<qint64, Named> names;
  if (!ReadNames(ids, names)) return rows;
  for (qint64 r : ids) {
    const auto it = byRelative.find(r);
    if (it == byRelative.end()) continue;
    const QString name = Utilities::ToPrivatizedRelativeName(r, names[r].name);
    for (QStringList& cells : it->second) {
      cells[0] = name;
      rows.push_back({r, std::move(cells)});
    }
  }
  return rows;
}

// Alternates two backgrounds whenever the relative's name changes: names A, A, B, C give grid,
// grid, white, grid. A profile's own relative is rose, and the next different name starts again at
// grid. Neighbouring rows with equal names share a band even if their ids differ, unless one is a
// profile's own.
std::vector<QColor> BandColours(const std::vector<BandInput>& rows, const QSet<qint64>& ownRelatives) {
  const Application& app = App();
  std::vector<QColor> out;
  out.reserve(rows.size());
  QColor bg = app.ColorBlack;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (ownRelatives.contains(rows[i].relativeId)) bg = app.ColorRose;
    else if (i == 0) bg = app.ColorGrid;
    else if (rows[i - 1].relative.compare(rows[i].relative, Qt::CaseInsensitive) != 0)
      bg = bg == app.ColorGrid ? app.ColorWhite : app.ColorGrid;
    out.push_back(bg);
  }
  return out;
}

// The source code arrives as cell text, which is why it is converted; text that is no number
// counts as 0.
QColor TextColour(int column, const QString& sourceCode) {
  return column == 0 ? SourceMethods::ColorMe(sourceCode.toDouble()) : App().ColorBlack;
}

QStringList MenuItems(bool rowSelected, bool profileGroup) {
  if (!rowSelected) return {};
  QStringList items{QStringLiteral("Merge Selected Relatives")};
  if (profileGroup) items << QStringLiteral("Set Relative Family Group, Side & Status");
  return items;
}

// Copies the group's name and side from the current profile's own tree to its links with the given
// relatives. Relatives without a link are skipped without failing the call, and any failure inside
// the transaction undoes the writes for all of them.
bool SetGroupFields(const std::shared_ptr<Profile>& current, const std::vector<qint64>& relativeIds,
                    const QString& group) {
  if (!current || !OpenDb()) return false;
  Database& db = *Db();
  // Success of the helpers below is judged by LastFailed, so an error left over from earlier work
  // must be cleared first.
  db.ClearError();
  // The lowest Seq supplies both values if the group occurs several times. The name is read back
  // because the stored spelling may differ from the argument in letter case.
  RowSetPtr entry = GetData(
      QStringLiteral("SELECT Seq, GroupName FROM Ahnentafels WHERE RelativeId = ? AND lower(GroupName) = lower(?) "
                     "ORDER BY Seq, Id"),
      {current->RelativeId, group});
  if (!entry) return false;  // a failed read was reported; no entry means nothing to copy
  const QString family = entry->Column(QStringLiteral("GroupName")).StringValue();
  const QString side = GroupMethods::toSequenceSide(entry->Column(QStringLiteral("Seq")).IntegerValue());
  const QString today = RelativePageData::TodaySql();

  if (!db.Begin()) return ReportRead();
  // Each early exit after Begin has to go through this, or the transaction would stay open.
  auto fail = [&db] {
    db.Rollback();
    return false;
  };
  for (qint64 id : Distinct(relativeIds)) {
    if (id == current->RelativeId) continue;
    db.ClearError();
    // A null result can mean no link or a failed read; the error check that follows tells them
    // apart before the relative is skipped.
    const bool linked = ProfileMethods::ToProfileToRelative(id, current->Id) != nullptr;
    if (db.LastFailed()) return fail();
    if (!linked) continue;
    ProfileMethods::SetP2RField(id, QStringLiteral("FamilyGroup"), family, current->Id);
    if (db.LastFailed()) return fail();
    ProfileMethods::SetP2RField(id, QStringLiteral("Side"), side, current->Id);
    if (db.LastFailed()) return fail();
    // An empty note leaves the stored one untouched instead of blanking it.
    const QString note = RelativePageData::AddCopyMRCANote(id, group, false);
    if (db.LastFailed()) return fail();
    if (!note.isEmpty()) {
      ProfileMethods::SetP2RField(id, QStringLiteral("MRCANote"), note, current->Id);
      if (db.LastFailed()) return fail();
    }
    if (!RelativePageData::WriteStatus(id, 5, today)) return fail();
  }
  if (!db.Commit()) {
    FileMethods::myDatabaseException(kErrorContext, db.LastError(), false);
    return false;
  }
  return true;
}

}  // namespace GroupCompareData
