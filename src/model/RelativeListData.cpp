#include "model/RelativeListData.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "common/FileMethods.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/IndexNames.h"
#include "core/ProjectDatabase.h"
#include "model/BatchInsert.h"
#include "model/ICWMethods.h"
#include "model/InPlaceEdit.h"
#include "model/OwnRelatives.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"
#include "model/SourceMethods.h"

namespace RelativeListData {

namespace {

const QString kLoadContext = QStringLiteral("RelativeList/LoadRelatives");

// The link columns every loader reads, in the order ReadLink takes them.
const QString kLinkColumns = QStringLiteral(
    "p.ProfileId, p.RelativeId, r.RelativeName, p.Side, p.FamilyGroup, p.Relationship, r.Status, r.StatusDate, "
    "r.DataSource, p.Hint, r.isBold, p.MRCANote, r.UserDefined, "
    "EXISTS (SELECT 1 FROM Ahnentafels a WHERE a.RelativeId = p.RelativeId AND a.Seq = 1)");
constexpr int kLinkColumnCount = 14;
const QString kLinkFrom =
    QStringLiteral(" FROM ProfileToRelative p LEFT OUTER JOIN Relatives r ON p.RelativeId = r.Id");

}  // namespace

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

// Runs a link query; each row goes to keep, which says whether it stays.
// False after a database error, reported under context.
template <class Keep>
bool RunLinks(Database& db, const QString& sql, const Params& params, const QString& context, Keep keep) {
  Statement st = db.Prepare(sql);
  if (!st.IsValid() || !st.BindAll(params)) {
    FileMethods::myDatabaseException(context, db.LastError(), false);
    return false;
  }
  while (st.Next()) keep(st);
  if (st.Failed()) {
    FileMethods::myDatabaseException(context, db.LastError(), false);
    return false;
  }
  return true;
}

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

QString OneDecimal(double value) { return QString::number(value, 'f', 1); }

QString Flag(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace

QStringList Headings() {
  QStringList h = {QStringLiteral("Profile"),      QStringLiteral("Relative"),     QStringLiteral("Side"),
                   QStringLiteral("Family Group"), QStringLiteral("Relationship"), QStringLiteral("cMs"),
                   QStringLiteral("Segs"),         QStringLiteral("Largest"),      QStringLiteral("Status"),
                   QStringLiteral("Date"),         QStringLiteral("MRCA Note")};
  while (h.size() < ColumnCount) h << QString();
  return h;
}

bool SidePasses(const QString& side, bool maternal, bool paternal, bool unknown) {
  const QString s = side.trimmed().toUpper();
  if (s == QLatin1String("M")) return maternal;
  if (s == QLatin1String("P")) return paternal;
  if (s == QLatin1String("B")) return maternal || paternal;
  return unknown;
}

namespace {

bool Passes(const ListFilters& f, const RelativeMethods::DuplicateNames* names, const LinkRow& row) {
  if (!SidePasses(row.Side, f.Maternal, f.Paternal, f.Unknown)) return false;
  if (f.Status >= 0 && row.Status != f.Status) return false;
  if (f.Hint && !row.Hint) return false;
  // The dearest test last, and only for rows that passed the others.
  if (f.DupNames && !(names && names->Has(row.RelativeName, row.RelativeId))) return false;
  return true;
}

}  // namespace

// The partners come from two statements, one per id column of ICWs, each
// largest total first through its (RelativeIdN, cMs) index, so neither
// sorts before its first row. A partner is listed with its first pair row
// in range (the first id column before the second, then by Id) and its
// first link: the NOT EXISTS tests keep only that pair row, and a run of
// equal totals is gathered from both statements and put in relative-id
// order, then link order, before the repeated links go.
struct RelativeReader::State {
  ListFilters filters;
  const RelativeMethods::DuplicateNames* names = nullptr;
  Database* db = nullptr;
  enum class Stage { Own, Partners, Done } stage = Stage::Own;
  bool failed = false;
  bool waiting = false, withoutWaiting = false;
  struct Pending {
    LinkRow row;
    qint64 linkId = 0;
  };
  struct Arm {
    Statement st;
    bool has = false;
    Pending head;
  };
  std::array<Arm, 2> arms;
  QSet<qint64> seen;

  void Fail() {
    FileMethods::myDatabaseException(kLoadContext, db->LastError(), false);
    failed = true;
    stage = Stage::Done;
  }
  bool Advance(Arm& arm) {
    arm.has = arm.st.Next();
    if (arm.has) {
      LinkRow& row = arm.head.row;
      row = ReadLink(arm.st);
      row.HasTotals = true;
      row.cMs = arm.st.Double(kLinkColumnCount);
      row.Segments = arm.st.Int(kLinkColumnCount + 1);
      row.Largest = arm.st.Double(kLinkColumnCount + 2);
      arm.head.linkId = arm.st.Int(kLinkColumnCount + 3);
      return true;
    }
    if (arm.st.Failed()) Fail();
    return false;
  }
  bool ReadOwn(std::vector<LinkRow>& out);
  bool OpenPartners();
  // The run of equal totals being gathered.
  bool inRun = false;
  double runCMs = 0;
  std::vector<Pending> run;
  size_t ReadRun(std::vector<LinkRow>& out, size_t budget);
  bool Read(std::vector<LinkRow>& out, size_t rows);
};

RelativeReader::RelativeReader(const ListFilters& filters, const RelativeMethods::DuplicateNames* names)
    : s_(std::make_unique<State>()) {
  s_->filters = filters;
  s_->names = names;
  s_->db = Db();
}

RelativeReader::~RelativeReader() = default;

bool RelativeReader::Exhausted() const { return s_->stage == State::Stage::Done; }
bool RelativeReader::Waiting() const { return s_->waiting; }
void RelativeReader::ReadWithoutWaiting() { s_->withoutWaiting = true; }

namespace {

// The source test on p.RelativeId, its value bound as parameter `index`.
QString SourceTest(const ListFilters& f, int index) {
  if (f.Source == SourceMethods::AllSourcesTag) return QString();
  return QStringLiteral(
             " AND EXISTS (SELECT 1 FROM MatchKeys k WHERE k.RelativeId = p.RelativeId AND k.MatchSource = ?%1)")
      .arg(index);
}

}  // namespace

// The profile's own relative comes first. Its totals with itself are 0.
bool RelativeReader::State::ReadOwn(std::vector<LinkRow>& out) {
  const ListFilters& f = filters;
  const QString sql = QStringLiteral("SELECT ") + kLinkColumns + kLinkFrom +
                      QStringLiteral(" WHERE p.ProfileId = ?1 AND p.RelativeId = ?2") + SourceTest(f, 3) +
                      QStringLiteral(" ORDER BY p.Id LIMIT 1");
  Params params{f.ProfileId, f.OwnRelativeId};
  if (f.Source != SourceMethods::AllSourcesTag) params << f.Source;
  return RunLinks(*db, sql, params, kLoadContext, [&](const Statement& st) {
    LinkRow row = ReadLink(st);
    row.HasTotals = true;
    if (Passes(f, names, row)) out.push_back(std::move(row));
  });
}

bool RelativeReader::State::OpenPartners() {
  const ListFilters& f = filters;
  const bool ranged = f.MaxCMS > 0;
  // ?1 the own relative, ?2 the profile, then the range and the source.
  Params params{f.OwnRelativeId, f.ProfileId};
  // The pair tests seek the pair through pairICW: "+x" keeps the range off
  // the (RelativeId2, cMs) index, which would walk the partner's pairs.
  auto range = [&](const QString& alias) {
    return ranged ? QStringLiteral(" AND %1.cMs >= ?3 AND %1.cMs <= ?4").arg(alias) : QString();
  };
  if (ranged)
    params << static_cast<qint64>(std::llround(static_cast<double>(f.MinCMS)))
           << static_cast<qint64>(std::llround(static_cast<double>(f.MaxCMS)));
  const QString source = SourceTest(f, static_cast<int>(params.size()) + 1);
  if (f.Source != SourceMethods::AllSourcesTag) params << f.Source;
  // Without a range a total may be empty or a text, which reads as a number:
  // the order is then of that number, which no index gives.
  const QString order = ranged ? QStringLiteral(" ORDER BY i.cMs DESC")
                               : QStringLiteral(" ORDER BY CAST(coalesce(i.cMs, 0) AS REAL) DESC");
  // Each partner's link and relative from the covering indexes, when the
  // file has them (an older one may be building them): the tables' rows,
  // read in the list's order, are each a page read on a large project. The
  // repeated terms are the partial indexes' own, true of every row.
  const bool covers =
      db->HasIndex(IndexNames::Name(IndexNames::kPtRCover)) && db->HasIndex(IndexNames::Name(IndexNames::kRelCover));
  db->ClearError();
  const QString head = QStringLiteral("SELECT ") + kLinkColumns +
                       QStringLiteral(
                           ", i.cMs, i.NumSegments, i.LargestSegment, p.Id FROM ICWs i CROSS JOIN "
                           "ProfileToRelative p ") +
                       (covers ? IndexNames::IndexedBy(IndexNames::kPtRCover) : QString()) +
                       QStringLiteral("ON p.ProfileId = ?2 AND p.RelativeId = i.");
  const QString tail = covers ? QStringLiteral(" AND p.RelativeId = p.RelativeId LEFT OUTER JOIN Relatives r") +
                                    IndexNames::IndexedBy(IndexNames::kRelCover) +
                                    QStringLiteral("ON p.RelativeId = r.Id AND r.Id = r.Id")
                              : QStringLiteral(" LEFT OUTER JOIN Relatives r ON p.RelativeId = r.Id");
  const QString first = head + QStringLiteral("RelativeId2") + tail + QStringLiteral(" WHERE i.RelativeId1 = ?1") +
                        range(QStringLiteral("i")) +
                        QStringLiteral(
                            " AND i.RelativeId2 <> ?1 AND NOT EXISTS (SELECT 1 FROM ICWs x WHERE x.RelativeId1 = ?1 "
                            "AND x.RelativeId2 = i.RelativeId2 AND x.Id < i.Id") +
                        range(QStringLiteral("+x")) + QStringLiteral(")") + source + order;
  const QString second =
      head + QStringLiteral("RelativeId1") + tail + QStringLiteral(" WHERE i.RelativeId2 = ?1") +
      range(QStringLiteral("i")) +
      QStringLiteral(
          " AND i.RelativeId1 <> ?1 AND NOT EXISTS (SELECT 1 FROM ICWs x WHERE x.RelativeId1 = ?1 AND "
          "x.RelativeId2 = i.RelativeId1") +
      range(QStringLiteral("+x")) +
      QStringLiteral(
          ") AND NOT EXISTS (SELECT 1 FROM ICWs x WHERE x.RelativeId1 = i.RelativeId1 AND x.RelativeId2 = ?1 AND "
          "x.Id < i.Id") +
      range(QStringLiteral("+x")) + QStringLiteral(")") + source + order;
  const QString* sql[2] = {&first, &second};
  for (size_t a = 0; a < arms.size(); ++a) {
    arms[a].st = db->Prepare(*sql[a]);
    if (!arms[a].st.IsValid() || !arms[a].st.BindAll(params)) {
      Fail();
      return false;
    }
  }
  for (Arm& arm : arms) {
    Advance(arm);
    if (failed) return false;
  }
  return true;
}

// Reads on in the run of equal totals, up to `budget` rows; a run read to
// its end is listed. The rows read.
size_t RelativeReader::State::ReadRun(std::vector<LinkRow>& out, size_t budget) {
  if (!inRun) {
    const Arm* top = nullptr;
    for (const Arm& arm : arms)
      if (arm.has && (!top || arm.head.row.cMs > top->head.row.cMs)) top = &arm;
    if (!top) {
      stage = Stage::Done;
      return 0;
    }
    inRun = true;
    runCMs = top->head.row.cMs;
    run.clear();
  }
  size_t read = 0;
  for (Arm& arm : arms) {
    while (!failed && read < budget && arm.has && arm.head.row.cMs == runCMs) {
      run.push_back(std::move(arm.head));
      ++read;
      Advance(arm);
    }
  }
  // After a failure the rows read so far are listed.
  for (const Arm& arm : arms)
    if (!failed && arm.has && arm.head.row.cMs == runCMs) return read;
  inRun = false;
  std::stable_sort(run.begin(), run.end(), [](const Pending& a, const Pending& b) {
    return a.row.RelativeId != b.row.RelativeId ? a.row.RelativeId < b.row.RelativeId : a.linkId < b.linkId;
  });
  for (Pending& p : run) {
    if (seen.contains(p.row.RelativeId)) continue;
    seen.insert(p.row.RelativeId);
    if (Passes(filters, names, p.row)) out.push_back(std::move(p.row));
  }
  run.clear();
  return read;
}

bool RelativeReader::Part(size_t rows) {
  const bool more = s_->Read(rows_, rows);
  if (s_->failed) Fail();
  return more;
}

bool RelativeReader::State::Read(std::vector<LinkRow>& out, size_t rows) {
  State& s = *this;
  size_t read = 0;
  if (s.stage == State::Stage::Own) {
    // The plans are chosen when the statements are made, so the wait comes
    // before the first of them.
    const Application& app = App();
    s.waiting = !s.withoutWaiting && (app.IndexReadPending(QStringLiteral("r1cMsCover")) ||
                                      app.IndexReadPending(QStringLiteral("r2cMsCover")));
    if (s.waiting) return true;
    if (!s.ReadOwn(out)) {
      s.failed = true;
      s.stage = State::Stage::Done;
      return true;
    }
    s.stage = State::Stage::Partners;
    if (!s.OpenPartners()) return true;
    read = 1;
  }
  const size_t budget = std::max<size_t>(rows, 1);
  while (s.stage == State::Stage::Partners && read < budget) read += s.ReadRun(out, budget - read);
  return true;
}

LoadResult LoadRelatives(const ListFilters& f, const RelativeMethods::DuplicateNames* names) {
  LoadResult result;
  RelativeReader reader(f, names);
  reader.ReadWithoutWaiting();
  while (reader.Next(std::numeric_limits<size_t>::max())) {
  }
  result.Rows = reader.Take();
  result.Failed = reader.Failed();
  return result;
}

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
  RunLinks(*db, sql, params, context, [&](const Statement& st) {
    LinkRow row = ReadLink(st);
    if (Utilities::DaysApart(row.StatusDate, now) <= showNewDays) rows.push_back(std::move(row));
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

void RowLookups::Load(const QList<qint64>& mutualrIds, bool showMRCA) {
  Initials.clear();
  OwnRelatives.clear();
  MutualPositions.clear();
  ShowMRCA = showMRCA;
  DaysByDate.clear();
  NumberTexts.clear();
  DecimalTexts.clear();
  StatusNames = App().StatusCodes;
  for (int i = 0; i < mutualrIds.size(); ++i) {
    if (!MutualPositions.contains(mutualrIds[i])) MutualPositions.insert(mutualrIds[i], i);
  }
  RowSetPtr rs = GetData(QStringLiteral("SELECT Id, ProfileInitials FROM Profiles ORDER BY Id"));
  // A failed read of the profiles is said once, and leaves both empty.
  if (const Database* db = OpenDb(); !rs && db && db->LastFailed()) return;
  for (int i = 0; rs && i < rs->RowCount(); ++i)
    Initials.insert(rs->At(i, 0).IntegerValue(), rs->At(i, 1).StringValue());
  OwnRelatives = ::OwnRelatives::ReadOrEmpty().ByProfile();
}

QStringList BuildRowCells(const std::shared_ptr<Profile>& profile, const LinkRow& row, const RowLookups& lookups,
                          const QDateTime& now) {
  auto cached = lookups.DaysByDate.constFind(row.StatusDate);
  if (cached == lookups.DaysByDate.constEnd())
    cached = lookups.DaysByDate.insert(row.StatusDate, {Utilities::ToYYYYMMDD(row.StatusDate),
                                                        QString::number(Utilities::DaysApart(row.StatusDate, now))});
  auto number = [&](qint64 value) {
    auto it = lookups.NumberTexts.constFind(value);
    if (it == lookups.NumberTexts.constEnd()) it = lookups.NumberTexts.insert(value, QString::number(value));
    return *it;
  };
  auto decimal = [&](double value) {
    const quint64 bits = std::bit_cast<quint64>(value);
    auto it = lookups.DecimalTexts.constFind(bits);
    if (it == lookups.DecimalTexts.constEnd()) it = lookups.DecimalTexts.insert(bits, OneDecimal(value));
    return *it;
  };
  QString note;
  if (lookups.ShowMRCA) {
    note = row.MRCANote;
    note.replace(QChar(10), QLatin1Char('/'));
    note.replace(QChar(13), QLatin1Char('/'));
  } else {
    note = row.UserDefined;
  }
  double cms = row.cMs, largest = row.Largest;
  qint64 segments = row.Segments;
  if (!row.HasTotals) {
    const qint64 own = lookups.OwnRelatives.value(row.ProfileId, -1);
    const std::array<double, 3> v = ICWMethods::ToICWValues(profile, row.RelativeId, own, false);
    cms = v[0];
    segments = static_cast<qint64>(std::llround(v[1]));
    largest = v[2];
  }
  const QString status = row.Status >= 0 && row.Status < lookups.StatusNames.size()
                             ? lookups.StatusNames[static_cast<int>(row.Status)]
                             : QStringLiteral("New");
  QStringList cells;
  cells.reserve(ColumnCount);
  cells << lookups.Initials.value(row.ProfileId)
        << Utilities::ToPrivatizedRelativeName(row.RelativeId, row.RelativeName) << row.Side << row.FamilyGroup
        << row.Relationship << decimal(cms) << number(segments) << decimal(largest) << status << cached->Shown << note
        << cached->Days << number(row.DataSource) << Flag(row.Hint) << Flag(row.HasAhnentafel)
        << number(lookups.MutualPositions.value(row.RelativeId, -1)) << number(row.ProfileId) << Flag(row.isBold);
  return cells;
}

Background ChooseBackground(bool selected, const QStringList& cells, const QString& rowTag, qint64 openRelativeId,
                            qint64 showNewDays) {
  if (selected) return Background::Selected;
  if (cells.value(ColMutual) != QLatin1String("-1")) return Background::Mutual;
  if (rowTag == QString::number(openRelativeId)) return Background::OpenRelative;
  const qint64 days = static_cast<qint64>(std::trunc(Utilities::toNumber(cells.value(ColDays))));
  if (cells.value(ColStatus).compare(QLatin1String("New"), Qt::CaseInsensitive) == 0 && showNewDays > 0 &&
      days <= showNewDays)
    return Background::New;
  return Background::Plain;
}

TextStyle ChooseTextStyle(int column, const QStringList& cells, bool duplicateName) {
  TextStyle style;
  style.Colour = SourceMethods::ColorMe(Utilities::toNumber(cells.value(ColSource)));
  auto isTrue = [&](int c) { return cells.value(c).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; };
  if (column == ColRelative) {
    style.Underline = isTrue(ColAncestors);
    style.Italic = duplicateName;
  } else if (column == ColRelationship) {
    style.Italic = isTrue(ColHint);
  }
  return style;
}

namespace {

using InPlaceEdit::Store;
constexpr InPlaceEdit::EditableColumn kEdits[] = {{ColSide, Store::Side, nullptr},
                                                  {ColFamilyGroup, Store::LinkText, "FamilyGroup"},
                                                  {ColRelationship, Store::LinkText, "Relationship"},
                                                  {ColCMs, Store::SharedTotal, "cMs"},
                                                  {ColSegs, Store::SharedTotal, "NumSegments"},
                                                  {ColLargest, Store::SharedTotal, "LargestSegment"},
                                                  {ColNote, Store::LinkText, "MRCANote"}};
// Without the MRCA notes shown, the note column holds the relative's own note.
constexpr InPlaceEdit::EditableColumn kUserNote = {ColNote, Store::RelativeText, "UserDefined"};

}  // namespace

bool IsEditableColumn(int column) { return InPlaceEdit::Find(kEdits, column) != nullptr; }

QString WriteEdit(int column, qint64 relativeId, qint64 profileId, const QString& text, bool showMRCA) {
  if (column == ColNote && !showMRCA) return InPlaceEdit::Write(kUserNote, relativeId, profileId, text);
  return InPlaceEdit::Write(kEdits, column, relativeId, profileId, text);
}

qint64 ClampMinimum(const QString& text) { return std::clamp<qint64>(Utilities::toInt(text), 0, kMinimumLimit); }

qint64 ClampMaximum(const QString& text, qint64 minimum) {
  return std::max(std::min(Utilities::toInt(text), kMaximumLimit), minimum);
}

}  // namespace RelativeListData
