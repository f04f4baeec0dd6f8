// The relative list's full list: the profile's relatives in a shared-cM
// range under the list's filters, read a part at a time by RelativeReader
// (the profile's own relative first, then the partners largest total
// first) or whole by LoadRelatives.
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>

#include "common/FileMethods.h"
#include "core/IndexNames.h"
#include "core/ProjectDatabase.h"
#include "model/RelativeListData.h"
#include "model/RelativeListLinkSql.h"
#include "model/RelativeMethods.h"
#include "model/SourceMethods.h"

namespace RelativeListData {

namespace {

const QString kLoadContext = QStringLiteral("RelativeList/LoadRelatives");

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
//
// Each partner's link and relative are either looked up as its pair row is
// read (probed: in the order of the totals, a seek of the link's, the
// relative's and the ahnentafels' indexes per row, each a page out of a
// large file) or taken from the profile's links, read
// once beforehand in relative-id order, where the pages come in key order
// (joined). The first part probes, so that it shows at once; the joined
// statements then read from the top again, and the partners listed before
// are passed over as the repeats they are.
struct RelativeReader::State {
  ListFilters filters;
  const RelativeMethods::DuplicateNames* names = nullptr;
  Database* db = nullptr;
  Links how = Links::ProbeFirstPart;
  enum class Stage { Own, Partners, Links, Done } stage = Stage::Own;
  bool joined = false;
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
  // The profile's links by relative id, the first link of each relative,
  // once joined; their relative ids apart, so that a look-up touches little
  // memory. A deque: a vector's growth would move every link read so far
  // inside one part.
  std::deque<Pending> links;
  std::vector<qint64> linkIds;
  Statement linkSt;

  void Fail() {
    FileMethods::myDatabaseException(kLoadContext, db->LastError(), false);
    failed = true;
    stage = Stage::Done;
  }
  bool Advance(Arm& arm) {
    while ((arm.has = arm.st.Next())) {
      LinkRow& row = arm.head.row;
      int totals = kLinkColumnCount;
      if (joined) {
        // A pair row of a partner without a link to the profile lists nothing.
        const qint64 id = arm.st.Int(0);
        const auto link = std::lower_bound(linkIds.begin(), linkIds.end(), id);
        if (link == linkIds.end() || *link != id) continue;
        // Taken, not copied: a partner has one pair row in range (the NOT
        // EXISTS tests), and the links' memory goes as the list grows.
        arm.head = std::move(links[static_cast<size_t>(link - linkIds.begin())]);
        totals = 1;
      } else {
        row = ReadLink(arm.st);
        arm.head.linkId = arm.st.Int(kLinkColumnCount + 3);
      }
      row.HasTotals = true;
      row.cMs = arm.st.Double(totals);
      row.Segments = arm.st.Int(totals + 1);
      row.Largest = arm.st.Double(totals + 2);
      return true;
    }
    if (arm.st.Failed()) Fail();
    return false;
  }
  bool ReadOwn(std::vector<LinkRow>& out);
  bool OpenPartners();
  bool OpenLinks();
  void ReadLinks();
  // The run of equal totals being gathered.
  bool inRun = false;
  double runCMs = 0;
  std::vector<Pending> run;
  size_t ReadRun(std::vector<LinkRow>& out, size_t budget);
  bool Read(std::vector<LinkRow>& out, size_t rows);
  // Whether the part under way has run long enough, asked after each row.
  std::function<bool()> overdue;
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
void RelativeReader::SetLinks(Links how) { s_->how = how; }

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
  // ?1 the own relative, then (probed) ?2 the profile, then the range and
  // the source; joined, the links read has done the source test.
  Params params{f.OwnRelativeId};
  if (!joined) params << f.ProfileId;
  const int from = static_cast<int>(params.size()) + 1;
  // The pair tests seek the pair through pairICW: "+x" keeps the range off
  // the (RelativeId2, cMs) index, which would walk the partner's pairs.
  auto range = [&](const QString& alias) {
    return ranged ? QStringLiteral(" AND %1.cMs >= ?%2 AND %1.cMs <= ?%3").arg(alias).arg(from).arg(from + 1)
                  : QString();
  };
  if (ranged)
    params << static_cast<qint64>(std::llround(static_cast<double>(f.MinCMS)))
           << static_cast<qint64>(std::llround(static_cast<double>(f.MaxCMS)));
  QString source;
  if (!joined) {
    source = SourceTest(f, static_cast<int>(params.size()) + 1);
    if (f.Source != SourceMethods::AllSourcesTag) params << f.Source;
  }
  // Without a range a total may be empty or a text, which reads as a number:
  // the order is then of that number, which no index gives.
  const QString order = ranged ? QStringLiteral(" ORDER BY i.cMs DESC")
                               : QStringLiteral(" ORDER BY CAST(coalesce(i.cMs, 0) AS REAL) DESC");
  // Each partner's link and relative from the covering indexes, when the
  // file has them (an older one may be building them): the tables' rows,
  // read in the list's order, are each a page read on a large project. The
  // repeated terms are the partial indexes' own, true of every row.
  const bool covers = !joined && db->HasIndex(IndexNames::Name(IndexNames::kPtRCover)) &&
                      db->HasIndex(IndexNames::Name(IndexNames::kRelCover));
  db->ClearError();
  auto head = [&](const QString& partner) {
    if (joined)
      return QStringLiteral("SELECT i.") + partner +
             QStringLiteral(", i.cMs, i.NumSegments, i.LargestSegment FROM ICWs i");
    return QStringLiteral("SELECT ") + kLinkColumns +
           QStringLiteral(
               ", i.cMs, i.NumSegments, i.LargestSegment, p.Id FROM ICWs i CROSS JOIN "
               "ProfileToRelative p ") +
           (covers ? IndexNames::IndexedBy(IndexNames::kPtRCover) : QString()) +
           QStringLiteral("ON p.ProfileId = ?2 AND p.RelativeId = i.") + partner +
           (covers ? QStringLiteral(" AND p.RelativeId = p.RelativeId LEFT OUTER JOIN Relatives r") +
                         IndexNames::IndexedBy(IndexNames::kRelCover) +
                         QStringLiteral("ON p.RelativeId = r.Id AND r.Id = r.Id")
                   : QStringLiteral(" LEFT OUTER JOIN Relatives r ON p.RelativeId = r.Id"));
  };
  const QString first = head(QStringLiteral("RelativeId2")) + QStringLiteral(" WHERE i.RelativeId1 = ?1") +
                        range(QStringLiteral("i")) +
                        QStringLiteral(
                            " AND i.RelativeId2 <> ?1 AND NOT EXISTS (SELECT 1 FROM ICWs x WHERE x.RelativeId1 = ?1 "
                            "AND x.RelativeId2 = i.RelativeId2 AND x.Id < i.Id") +
                        range(QStringLiteral("+x")) + QStringLiteral(")") + source + order;
  const QString second =
      head(QStringLiteral("RelativeId1")) + QStringLiteral(" WHERE i.RelativeId2 = ?1") + range(QStringLiteral("i")) +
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
    arms[a] = Arm();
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

// The profile's links under the source test, each relative's together: the
// first of them (by link id) is the one a partner is listed with.
bool RelativeReader::State::OpenLinks() {
  const ListFilters& f = filters;
  const bool covers =
      db->HasIndex(IndexNames::Name(IndexNames::kPtRCover)) && db->HasIndex(IndexNames::Name(IndexNames::kRelCover));
  db->ClearError();
  const QString sql =
      QStringLiteral("SELECT ") + kLinkColumns + QStringLiteral(", p.Id FROM ProfileToRelative p") +
      (covers ? IndexNames::IndexedBy(IndexNames::kPtRCover) + QStringLiteral("LEFT OUTER JOIN Relatives r") +
                    IndexNames::IndexedBy(IndexNames::kRelCover) +
                    QStringLiteral("ON p.RelativeId = r.Id AND r.Id = r.Id WHERE p.ProfileId = ?1 AND "
                                   "p.RelativeId = p.RelativeId")
              : QStringLiteral(" LEFT OUTER JOIN Relatives r ON p.RelativeId = r.Id WHERE p.ProfileId = ?1")) +
      SourceTest(f, 2) + QStringLiteral(" ORDER BY p.RelativeId");
  Params params{f.ProfileId};
  if (f.Source != SourceMethods::AllSourcesTag) params << f.Source;
  linkSt = db->Prepare(sql);
  if (!linkSt.IsValid() || !linkSt.BindAll(params)) {
    Fail();
    return false;
  }
  return true;
}

// Reads links for the time of a part (not by the rows asked: a link costs a
// fraction of a listed row, and a part sized by links would list too many
// rows once joined); at their end the partners are read again, joined.
void RelativeReader::State::ReadLinks() {
  for (size_t read = 0; !(read > 0 && overdue()); ++read) {
    if (!linkSt.Next()) {
      if (linkSt.Failed()) {
        Fail();
        return;
      }
      linkSt = Statement();
      joined = true;
      inRun = false;
      run.clear();
      stage = Stage::Partners;
      OpenPartners();
      return;
    }
    const qint64 relative = linkSt.Int(1), linkId = linkSt.Int(kLinkColumnCount);
    if (!links.empty() && links.back().row.RelativeId == relative) {
      if (linkId < links.back().linkId) links.back() = {ReadLink(linkSt), linkId};
      continue;
    }
    links.push_back({ReadLink(linkSt), linkId});
    linkIds.push_back(relative);
  }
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
    while (!failed && read < budget && arm.has && arm.head.row.cMs == runCMs && !(read > 0 && overdue())) {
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
  if (!s_->overdue) s_->overdue = [this] { return Overdue(); };
  const bool more = s_->Read(rows_, rows);
  if (s_->failed) Fail();
  return more;
}

bool RelativeReader::State::Read(std::vector<LinkRow>& out, size_t rows) {
  State& s = *this;
  size_t read = 0;
  // The first part was probed: from the next one the links are read, then
  // the partners joined with them.
  if (s.stage == State::Stage::Partners && !s.joined && s.how == Links::ProbeFirstPart) {
    for (Arm& arm : s.arms) arm = Arm();
    if (!s.OpenLinks()) return true;
    s.stage = State::Stage::Links;
  }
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
    if (s.how == Links::Join) {
      if (!s.OpenLinks()) return true;
      s.stage = State::Stage::Links;
    } else {
      s.stage = State::Stage::Partners;
      if (!s.OpenPartners()) return true;
    }
    read = 1;
  }
  const size_t budget = std::max<size_t>(rows, 1);
  // A part that reads links lists nothing: the rows asked were sized by
  // the time of listed rows, the rows after them by the time of links.
  if (s.stage == State::Stage::Links) {
    if (read == 0) s.ReadLinks();
    return true;
  }
  while (s.stage == State::Stage::Partners && read < budget && !(read > 0 && s.overdue()))
    read += s.ReadRun(out, budget - read);
  if (s.stage == State::Stage::Done) {
    s.links = {};
    s.linkIds = {};
  }
  return true;
}

LoadResult LoadRelatives(const ListFilters& f, const RelativeMethods::DuplicateNames* names) {
  LoadResult result;
  RelativeReader reader(f, names);
  reader.ReadWithoutWaiting();
  reader.SetLinks(RelativeReader::Links::Join);
  while (reader.Next(std::numeric_limits<size_t>::max())) {
  }
  result.Rows = reader.Take();
  result.Failed = reader.Failed();
  return result;
}
}  // namespace RelativeListData
