// The relative list's reads of links by relative: the link row and its
// columns, the recent adds, a segment group's relatives, one relative's
// links, and the links of a list of ids, whole or a part at a time
// (LinkReader), with their totals.
#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <limits>

#include "common/FileMethods.h"
#include "common/TextUtilities.h"
#include "core/ProjectDatabase.h"
#include "model/BatchInsert.h"
#include "model/ProfileMethods.h"
#include "model/RelativeListData.h"
#include "model/RelativeListLinkSql.h"
#include "model/SourceMethods.h"

namespace RelativeListData {

QString LinkColumns() { return kLinkColumns; }

namespace {

// The columns of ReadLink that come from the relative, and those of the
// link itself; text(st, column) reads a text column.
template <class Text>
void ReadRelativeColumns(const Statement& st, LinkRow& row, Text text) {
  row.RelativeName = st.Text(2);
  row.Status = st.Int(6);
  row.StatusDate = text(st, 7);
  row.DataSource = st.Int(8);
  row.isBold = st.Int(10) != 0;
  row.UserDefined = st.Text(12);
  row.HasAhnentafel = st.Int(13) != 0;
}

void CopyRelativeColumns(const LinkRow& from, LinkRow& row) {
  row.RelativeName = from.RelativeName;
  row.Status = from.Status;
  row.StatusDate = from.StatusDate;
  row.DataSource = from.DataSource;
  row.isBold = from.isBold;
  row.UserDefined = from.UserDefined;
  row.HasAhnentafel = from.HasAhnentafel;
}

template <class Text>
void ReadOwnColumns(const Statement& st, LinkRow& row, Text text) {
  row.ProfileId = st.Int(0);
  row.RelativeId = st.Int(1);
  row.Side = text(st, 3);
  row.FamilyGroup = text(st, 4);
  row.Relationship = text(st, 5);
  row.Hint = st.Int(9) != 0;
  row.MRCANote = st.Text(11);
}

// Short texts that repeat down a long read (a side, a family group, a
// relationship, a date) are converted once and shared by the rows that
// carry them, instead of one allocation a row; past a few distinct values a
// column is read as it comes.
class RepeatedTexts {
 public:
  QString Read(const Statement& st, int column) {
    const QByteArrayView bytes = st.TextBytes(column);
    if (bytes.isNull()) return QString();
    for (const Seen& seen : seen_)
      if (seen.bytes == bytes) return seen.text;
    QString text = QString::fromUtf8(bytes);
    if (seen_.size() < kKept) seen_.push_back({bytes.toByteArray(), text});
    return text;
  }

 private:
  static constexpr size_t kKept = 16;
  struct Seen {
    QByteArray bytes;
    QString text;
  };
  std::vector<Seen> seen_;
};

}  // namespace

LinkRow ReadLink(const Statement& st) {
  LinkRow row;
  auto text = [](const Statement& s, int column) { return s.Text(column); };
  ReadOwnColumns(st, row, text);
  ReadRelativeColumns(st, row, text);
  return row;
}

namespace {

// Fills the totals of links from each profile's shared-match rows, one
// query per own relative; the first row of a pair (by Id) counts.
void AttachTotals(Database& db, std::vector<LinkRow>& rows, const QString& context) {
  QHash<qint64, QList<int>> byProfile;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) byProfile[rows[static_cast<size_t>(i)].ProfileId] << i;
  for (auto it = byProfile.constBegin(); it != byProfile.constEnd(); ++it) {
    const qint64 own = ProfileMethods::GetProfileRelativeId(it.key());
    if (own < 0) continue;
    QSet<qint64> wanted;
    for (int i : it.value()) wanted.insert(rows[static_cast<size_t>(i)].RelativeId);
    struct Totals {
      double cMs;
      qint64 segments;
      double largest;
    };
    QHash<qint64, Totals> totals;
    Statement st =
        db.Prepare(QStringLiteral("SELECT RelativeId1, RelativeId2, cMs, NumSegments, LargestSegment FROM ICWs "
                                  "WHERE RelativeId1 = ?1 OR RelativeId2 = ?1 ORDER BY Id"));
    if (!st.IsValid() || !st.Bind(1, own)) {
      FileMethods::myDatabaseException(context, db.LastError(), false);
      return;
    }
    while (st.Next()) {
      const qint64 a = st.Int(0), b = st.Int(1);
      // The pair's own row has the lower id first.
      if (a > b) continue;
      const qint64 partner = a == own ? b : a;
      if (!wanted.contains(partner) || totals.contains(partner)) continue;
      totals.insert(partner, {st.Double(2), st.Int(3), st.Double(4)});
    }
    if (st.Failed()) {
      FileMethods::myDatabaseException(context, db.LastError(), false);
      return;
    }
    for (int i : it.value()) {
      LinkRow& row = rows[static_cast<size_t>(i)];
      const auto t = totals.constFind(row.RelativeId);
      if (t == totals.constEnd()) continue;
      row.HasTotals = true;
      row.cMs = t->cMs;
      row.Segments = t->segments;
      row.Largest = t->largest;
    }
  }
}

// Only the first link of a pair counts.
void KeepFirstPerRelative(std::vector<LinkRow>& rows) {
  QSet<QPair<qint64, qint64>> seen;
  std::vector<LinkRow> kept;
  kept.reserve(rows.size());
  for (LinkRow& row : rows) {
    const QPair<qint64, qint64> key{row.ProfileId, row.RelativeId};
    if (seen.contains(key)) continue;
    seen.insert(key);
    kept.push_back(std::move(row));
  }
  rows.swap(kept);
}

}  // namespace

std::vector<LinkRow> LoadRecentAdds(qint64 profileId, qint64 source, qint64 showNewDays, const QDateTime& now) {
  std::vector<LinkRow> rows;
  Database* db = OpenDb();
  if (!db || profileId < 0) return rows;
  QString sql = QStringLiteral("SELECT ") + kLinkColumns + kLinkFrom +
                QStringLiteral(" WHERE p.ProfileId = :profile AND r.Status = 0");
  Params params{profileId};
  if (source != SourceMethods::AllSourcesTag) {
    sql += QStringLiteral(" AND r.DataSource = :source");
    params << source;
  }
  sql += QStringLiteral(" ORDER BY p.Id");
  const QString context = QStringLiteral("RelativeList/LoadRecentAdds");
  // A project's status dates are few and repeat down the read, and each
  // count converts local time: each date is counted once.
  QHash<QString, qint64> daysByDate;
  RunLinks(*db, sql, params, context, [&](const Statement& st) {
    LinkRow row = ReadLink(st);
    auto days = daysByDate.constFind(row.StatusDate);
    if (days == daysByDate.constEnd())
      days = daysByDate.insert(row.StatusDate, Utilities::DaysApart(row.StatusDate, now));
    if (*days <= showNewDays) rows.push_back(std::move(row));
  });
  KeepFirstPerRelative(rows);
  AttachTotals(*db, rows, context);
  return rows;
}

std::vector<LinkRow> LoadGroupRelatives(qint64 profileId, const QString& group, qint64 status, bool maternal,
                                        bool paternal, bool unknown) {
  std::vector<LinkRow> rows;
  Database* db = OpenDb();
  if (!db || profileId < 0) return rows;
  const QString sql = QStringLiteral("SELECT ") + kLinkColumns + kLinkFrom +
                      QStringLiteral(
                          " WHERE p.ProfileId = :profile AND p.RelativeId IN (SELECT m.RelativeId FROM "
                          "ProfileToMatches m WHERE m.ProfileId = :profile AND m.GroupName = :grp) "
                          "ORDER BY p.Id");
  const QString context = QStringLiteral("RelativeList/LoadSegmentGroupRelatives");
  RunLinks(*db, sql, {profileId, group}, context, [&](const Statement& st) { rows.push_back(ReadLink(st)); });
  KeepFirstPerRelative(rows);
  std::erase_if(rows, [&](const LinkRow& row) {
    return !SidePasses(row.Side, maternal, paternal, unknown) || (status >= 0 && row.Status != status);
  });
  AttachTotals(*db, rows, context);
  return rows;
}

std::vector<LinkRow> LoadLinks(qint64 relativeId, qint64 profileId) {
  std::vector<LinkRow> rows;
  Database* db = OpenDb();
  if (!db) return rows;
  QString sql = QStringLiteral("SELECT ") + kLinkColumns + kLinkFrom + QStringLiteral(" WHERE p.RelativeId = :rel");
  Params params{relativeId};
  if (profileId >= 0) {
    sql += QStringLiteral(" AND p.ProfileId = :profile");
    params << profileId;
  }
  sql += QStringLiteral(" ORDER BY p.Id");
  const QString context = QStringLiteral("RelativeList/LoadLinks");
  RunLinks(*db, sql, params, context, [&](const Statement& st) { rows.push_back(ReadLink(st)); });
  // One profile: only its first link, as a single-row lookup gives it.
  if (profileId >= 0 && rows.size() > 1) rows.resize(1);
  // The own relative's totals are never looked up against itself.
  for (LinkRow& row : rows) {
    if (ProfileMethods::GetProfileRelativeId(row.ProfileId) == row.RelativeId) row.HasTotals = true;
  }
  AttachTotals(*db, rows, context);
  return rows;
}

namespace {

// The links of ids[from, to), each id listed once already: their place in
// the whole list is their index.
std::vector<LinkRow> LinksOf(Database* db, const std::vector<qint64>& ids, size_t from, size_t to, qint64 profileId,
                             bool& failed) {
  std::vector<LinkRow> rows;
  if (from >= to) return rows;
  const QString context = QStringLiteral("RelativeList/LoadLinks");
  // The ids, each once, in a temporary table with their place in the list:
  // one query reads the links of the whole list.
  {
    Transaction t(*db);
    bool ok = db->Execute(
                  QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ListedIds (Id INTEGER PRIMARY KEY, Seq INTEGER)")) &&
              db->Execute(QStringLiteral("DELETE FROM temp.ListedIds"));
    // A repeated id keeps its first place.
    ok = ok && BatchInsert::InsertRows(*db, QStringLiteral("INSERT OR IGNORE INTO temp.ListedIds (Id, Seq)"), 2,
                                       to - from, [&](size_t row, int column) {
                                         return column == 0 ? ids[from + row] : static_cast<qint64>(from + row);
                                       });
    if (!ok || !t.Commit()) {
      FileMethods::myDatabaseException(context, db->LastError(), false);
      failed = true;
      return rows;
    }
  }
  // The totals come with the links: the first shared-match row of the pair
  // (relative, the profile's own relative), by the pair index. The rows are
  // put in the list's order here: a sort of the wide rows in the database
  // costs more than the query.
  QString sql = QStringLiteral("SELECT ") + kLinkColumns +
                QStringLiteral(
                    ", t.Seq, p.Id, coalesce(pf.RelativeId = p.RelativeId, 0), i.Id IS NOT NULL, i.cMs, "
                    "i.NumSegments, i.LargestSegment "
                    "FROM temp.ListedIds t CROSS JOIN ProfileToRelative p ON p.RelativeId = t.Id "
                    "LEFT OUTER JOIN Relatives r ON p.RelativeId = r.Id "
                    "LEFT OUTER JOIN Profiles pf ON pf.Id = p.ProfileId "
                    "LEFT OUTER JOIN ICWs i ON i.Id = (SELECT Id FROM ICWs WHERE RelativeId1 = "
                    "min(pf.RelativeId, p.RelativeId) AND RelativeId2 = max(pf.RelativeId, p.RelativeId) "
                    "ORDER BY Id LIMIT 1)");
  Params params;
  if (profileId >= 0) {
    sql += QStringLiteral(" WHERE p.ProfileId = ?");
    params << profileId;
  }
  struct Place {
    qint64 seq, linkId;
    size_t row;
  };
  std::vector<Place> places;
  std::vector<LinkRow> read;
  // Most relatives have one or two links: room for two each spares moving
  // the rows read so far.
  const size_t expected = profileId >= 0 ? to - from : 2 * (to - from);
  read.reserve(expected);
  places.reserve(expected);
  constexpr int c = kLinkColumnCount;
  std::array<RepeatedTexts, 4> repeated;  // side, family group, relationship, status date
  auto text = [&](const Statement& s, int column) {
    return repeated[static_cast<size_t>(column == 7 ? 3 : column - 3)].Read(s, column);
  };
  failed = !RunLinks(*db, sql, params, context, [&](const Statement& st) {
    LinkRow& row = read.emplace_back();
    ReadOwnColumns(st, row, text);
    // A relative's links come one after another: the relative's columns of
    // the first serve the rest.
    if (read.size() > 1 && read[read.size() - 2].RelativeId == row.RelativeId)
      CopyRelativeColumns(read[read.size() - 2], row);
    else ReadRelativeColumns(st, row, text);
    // The own relative shows 0 unless a pair row says otherwise.
    row.HasTotals = st.Int(c + 2) != 0;
    if (st.Int(c + 3) != 0) {
      row.HasTotals = true;
      row.cMs = st.Double(c + 4);
      row.Segments = st.Int(c + 5);
      row.Largest = st.Double(c + 6);
    }
    places.push_back({st.Int(c), st.Int(c + 1), read.size() - 1});
  });
  auto before = [](const Place& a, const Place& b) { return a.seq != b.seq ? a.seq < b.seq : a.linkId < b.linkId; };
  if (std::is_sorted(places.begin(), places.end(), before)) {
    rows.swap(read);
  } else {
    std::sort(places.begin(), places.end(), before);
    rows.reserve(read.size());
    for (const Place& place : places) rows.push_back(std::move(read[place.row]));
  }
  // One profile: only its first link, as a single-row lookup gives it.
  if (profileId >= 0)
    rows.erase(std::unique(rows.begin(), rows.end(),
                           [](const LinkRow& a, const LinkRow& b) { return a.RelativeId == b.RelativeId; }),
               rows.end());
  return rows;
}

}  // namespace

LinkReader::LinkReader(const std::vector<qint64>& ids, qint64 profileId) : profile_(profileId) {
  // A relative named twice keeps its first place.
  QSet<qint64> seen;
  seen.reserve(static_cast<qsizetype>(ids.size()));
  ids_.reserve(ids.size());
  for (qint64 id : ids)
    if (!seen.contains(id)) {
      seen.insert(id);
      ids_.push_back(id);
    }
}

void LinkReader::Add(const std::vector<qint64>& ids) { ids_.insert(ids_.end(), ids.begin(), ids.end()); }

bool LinkReader::Part(size_t ids) {
  const size_t to = at_ + std::min(std::max<size_t>(ids, 1), ids_.size() - at_);
  bool failed = false;
  std::vector<LinkRow> rows = LinksOf(Db(), ids_, at_, to, profile_, failed);
  if (failed) Fail();
  at_ = to;
  if (rows_.empty()) rows_.swap(rows);
  else rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  return true;
}

std::vector<LinkRow> LoadLinksFor(const std::vector<qint64>& ids, qint64 profileId, bool* failed) {
  std::vector<LinkRow> rows;
  LinkReader reader(ids, profileId);
  while (reader.Next(std::numeric_limits<size_t>::max())) {
  }
  if (failed && reader.Failed()) *failed = true;
  return reader.Take();
}
}  // namespace RelativeListData
