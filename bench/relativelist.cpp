// Timings of the relative list page on a one-profile synthetic project of
// 50,000 relatives, offscreen: the full list into the list box; its query
// against the plain form of the same reads (prepared statements in one
// transaction); the per-candidate path of a link query and five look-ups
// per row on 2,000 candidates; one source, "Names", the recent adds, a
// group list; and the refresh of one row with its re-sort.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

#include "core/App.h"
#include "core/UserOptions.h"
#include "model/AhnentafelMethods.h"
#include "model/ICWMethods.h"
#include "core/Profile.h"
#include "model/ProfileMethods.h"
#include "model/RelativeListActions.h"
#include "model/RelativeListData.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "support/SyntheticDb.h"
#include "ui/CustomControls.h"
#include "ui/ListBox.h"

namespace {

using namespace RelativeListData;

SyntheticInfo g_info;
RelativeListContainer* g_page = nullptr;
constexpr int kCandidates = 2000;

ListFilters AllFilters() {
  ListFilters f;
  f.ProfileId = g_info.Profiles[0].Id;
  f.OwnRelativeId = g_info.Profiles[0].RelativeId;
  f.MinCMS = 0;
  f.MaxCMS = 7200;
  f.Source = 9999;
  return f;
}

void Choose(QComboBox* box, const QString& text) { box->setCurrentIndex(box->findText(text)); }

// The same reads as the joined query, as plain prepared statements in one
// transaction: the candidates, then each one's link, in memory.
std::vector<LinkRow> PlainForm(const std::vector<qint64>& candidates) {
  Database& db = *App().db;
  const ListFilters f = AllFilters();
  std::vector<LinkRow> rows;
  rows.reserve(candidates.size());
  Transaction t(db);
  Statement link = db.Prepare(QStringLiteral("SELECT ") + LinkColumns() +
                              QStringLiteral(" FROM ProfileToRelative p LEFT OUTER JOIN Relatives r ON p.RelativeId = "
                                             "r.Id WHERE p.ProfileId = ? AND p.RelativeId = ? LIMIT 1"));
  Statement pair = db.Prepare(QStringLiteral(
      "SELECT cMs, NumSegments, LargestSegment FROM ICWs WHERE RelativeId1 = ? AND RelativeId2 = ? LIMIT 1"));
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    link.Reset();
    link.BindAll({f.ProfileId, *it});
    if (!link.Next()) continue;
    LinkRow row = ReadLink(link);
    pair.Reset();
    pair.BindAll({std::min(*it, f.OwnRelativeId), std::max(*it, f.OwnRelativeId)});
    if (pair.Next()) {
      row.HasTotals = true;
      row.cMs = pair.Double(0);
      row.Segments = pair.Int(1);
      row.Largest = pair.Double(2);
    }
    if (SidePasses(row.Side, true, true, true)) rows.push_back(std::move(row));
  }
  t.Commit();
  return rows;
}

// The path as first described: a link query per candidate through the
// row-set reader, and five look-ups for every row it lists.
int PerCandidatePath(const std::vector<qint64>& candidates) {
  const ListFilters f = AllFilters();
  RowLookups lookups;
  lookups.Load({}, true);
  ui::ListBox& list = *g_page->RelativeListBox();
  list.DeleteAllRows();
  const QDateTime now = QDateTime::currentDateTime();
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    RowSetPtr rs = App().GetData(
        QStringLiteral("Select * from ProfileToRelative Left Outer Join Relatives on "
                       "ProfileToRelative.RelativeId=Relatives.Id where (ProfileId = ? and RelativeId = ?)"),
        {f.ProfileId, *it});
    if (!rs) continue;
    LinkRow row;
    row.ProfileId = rs->Column(QStringLiteral("ProfileId")).IntegerValue();
    row.RelativeId = rs->Column(QStringLiteral("RelativeId")).IntegerValue();
    row.RelativeName = rs->Column(QStringLiteral("RelativeName")).StringValue();
    row.Side = rs->Column(QStringLiteral("Side")).StringValue();
    row.Status = rs->Column(QStringLiteral("Status")).IntegerValue();
    row.StatusDate = rs->Column(QStringLiteral("StatusDate")).StringValue();
    row.DataSource = rs->Column(QStringLiteral("DataSource")).IntegerValue();
    if (!SidePasses(row.Side, true, true, true)) continue;
    // The five look-ups of a row.
    lookups.Initials[row.ProfileId] = ProfileMethods::ToProfileInitials(row.ProfileId);
    const qint64 own = ProfileMethods::toProfileRelativeId(row.ProfileId);
    const auto totals = ICWMethods::ToICWValues(row.RelativeId, own, true);
    row.HasTotals = true;
    row.cMs = totals[0];
    row.Segments = static_cast<qint64>(totals[1]);
    row.Largest = totals[2];
    row.HasAhnentafel = AhnentafelMethods::hasAhnentafel(row.RelativeId);
    row.MRCANote = ProfileMethods::GetProfileMRCANote(row.ProfileId, row.RelativeId);
    list.AddRow(BuildRowCells(row, lookups, now));
  }
  return list.RowCount();
}

double Seconds(const std::function<void()>& work, int repeats = 3) {
  double best = 1e9;
  for (int i = 0; i < repeats; ++i) {
    QElapsedTimer t;
    t.start();
    work();
    best = std::min(best, t.nsecsElapsed() / 1e9);
  }
  return best;
}

void BM_PageLoad(benchmark::State& state, QString source, bool names) {
  Choose(g_page->SourceList(), QStringLiteral("Select Source"));
  g_page->Processing = true;
  g_page->btnDupNames()->setChecked(names);
  g_page->Processing = false;
  Choose(g_page->SourceList(), source);
  for (auto _ : state) g_page->LoadRelatives();
  state.counters["rows"] = g_page->RelativeListBox()->RowCount();
  g_page->Processing = true;
  g_page->btnDupNames()->setChecked(false);
  g_page->Processing = false;
}

void BM_RecentAdds(benchmark::State& state) {
  Choose(g_page->SourceList(), QStringLiteral("All Sources"));
  App().Options->ShowNewDays = 7;
  for (auto _ : state) g_page->LoadRecentAdds();
  state.counters["rows"] = g_page->RelativeListBox()->RowCount();
}

void BM_GroupList(benchmark::State& state) {
  Choose(g_page->SourceList(), QStringLiteral("Select Source"));
  for (auto _ : state) {
    QComboBox* groups = g_page->btnSelectGroup();
    groups->setCurrentIndex(0);
    groups->setCurrentIndex(1);
  }
  state.counters["rows"] = g_page->RelativeListBox()->RowCount();
}


// ---- The context menu's bulk actions

struct Timing {
  double wall = 1e9, cpu = 1e9;
};

// The best of a few runs, each inside a transaction rolled back afterwards,
// so every run starts from the same project.
Timing Undone(const std::function<void()>& work, int repeats = 3) {
  Timing best;
  for (int i = 0; i < repeats; ++i) {
    Database& db = *App().db;
    db.Begin();
    QElapsedTimer t;
    const std::clock_t c0 = std::clock();
    t.start();
    work();
    best.wall = std::min(best.wall, t.nsecsElapsed() / 1e9);
    best.cpu = std::min(best.cpu, double(std::clock() - c0) / CLOCKS_PER_SEC);
    db.Rollback();
  }
  return best;
}

Timing Kept(const std::function<void()>& work, int repeats = 3) {
  Timing best;
  for (int i = 0; i < repeats; ++i) {
    QElapsedTimer t;
    const std::clock_t c0 = std::clock();
    t.start();
    work();
    best.wall = std::min(best.wall, t.nsecsElapsed() / 1e9);
    best.cpu = std::min(best.cpu, double(std::clock() - c0) / CLOCKS_PER_SEC);
  }
  return best;
}

void Ratio(const char* what, const Timing& action, const Timing& plain, double limit) {
  const double ratio = action.wall / std::max(plain.wall, 1e-9);
  std::printf("%-34s %.3f s (cpu %.3f) vs plain %.3f s (cpu %.3f): %.2fx  (%s %.0fx)\n", what, action.wall, action.cpu,
              plain.wall, plain.cpu, ratio, ratio <= limit ? "within" : "OVER", limit);
}

void Under(const char* what, const Timing& t, double limit, int rows) {
  std::printf("%-34s %.3f s (cpu %.3f), %d rows  (%s %.2f s)\n", what, t.wall, t.cpu, rows,
              t.wall < limit ? "under" : "OVER", limit);
}

// The delete cascade as plain set statements over the ids, in one transaction.
void PlainCascade(const std::vector<qint64>& ids, const std::vector<qint64>& unlink, qint64 profileId) {
  Database& db = *App().db;
  Transaction tx(db);
  db.Execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS PlainIds (Id INTEGER PRIMARY KEY)"));
  db.Execute(QStringLiteral("DELETE FROM temp.PlainIds"));
  Statement add = db.Prepare(QStringLiteral("INSERT INTO temp.PlainIds VALUES (?)"));
  for (qint64 id : ids) {
    add.Reset();
    add.Bind(1, id);
    add.Execute();
  }
  const QString in = QStringLiteral(" IN (SELECT Id FROM temp.PlainIds)");
  for (const QString& sql :
       {QStringLiteral("DELETE FROM ProfileToMatches WHERE MatchId IN (SELECT Id FROM Matches WHERE RelativeId1") + in +
            QStringLiteral(" UNION ALL SELECT Id FROM Matches WHERE RelativeId2") + in + ')',
        QStringLiteral("DELETE FROM ProfileToMatches WHERE RelativeId") + in,
        QStringLiteral("DELETE FROM Matches WHERE RelativeId1") + in, QStringLiteral("DELETE FROM Matches WHERE RelativeId2") + in,
        QStringLiteral("DELETE FROM ICWs WHERE RelativeId1") + in, QStringLiteral("DELETE FROM ICWs WHERE RelativeId2") + in,
        QStringLiteral("DELETE FROM ProfileToRelative WHERE RelativeId") + in,
        QStringLiteral("DELETE FROM MatchKeys WHERE RelativeId") + in, QStringLiteral("DELETE FROM Ahnentafels WHERE RelativeId") + in,
        QStringLiteral("DELETE FROM RelativeLinks WHERE RelativeId") + in,
        QStringLiteral("DELETE FROM RelativeNotes WHERE RelativeId") + in, QStringLiteral("DELETE FROM Relatives WHERE Id") + in})
    db.Execute(sql);
  Statement del = db.Prepare(QStringLiteral("DELETE FROM ProfileToRelative WHERE ProfileId = ? AND RelativeId = ?"));
  for (qint64 id : unlink) {
    del.Reset();
    del.Bind(1, profileId);
    del.Bind(2, id);
    del.Execute();
  }
  tx.Commit();
}

void ActionFigures(RelativeListContainer& page, const Profile& profile) {
  namespace A = RelativeListActions;
  Database& db = *App().db;
  std::printf("\n-- context menu actions\n");

  // Segments of one source.
  int removed = 0;
  const Timing segments = Undone([&] { removed = A::RemoveSourceSegments(1); });
  const Timing segmentsPlain = Undone([&] {
    Transaction tx(db);
    db.Execute(QStringLiteral("DELETE FROM ProfileToMatches WHERE MatchId IN (SELECT Id FROM Matches WHERE MatchSource = ?)"), {1});
    db.Execute(QStringLiteral("DELETE FROM Matches WHERE MatchSource = ?"), {1});
    tx.Commit();
  });
  std::printf("segments of source 1: %d\n", removed);
  Ratio("Remove DNA Segment Data (source 1)", segments, segmentsPlain, 3);

  // The two per-source deletions.
  A::BulkResult below, bare;
  const Timing belowT = Undone([&] { below = A::DeleteRelativesBelowMinCMS(profile.Id, profile.RelativeId, 1, 30.0); });
  const Timing belowPlain = Undone([&] { PlainCascade(below.Deleted, below.Unlinked, profile.Id); });
  std::printf("below 30 cM, source 1: %zu deleted, %zu unlinked\n", below.Deleted.size(), below.Unlinked.size());
  Ratio("DeleteRelativesBelowMinCMS", belowT, belowPlain, 3);
  const Timing bareT = Undone([&] { bare = A::DeleteRelativeNoSegments(profile.Id, 1); });
  const Timing barePlain = Undone([&] { PlainCascade(bare.Deleted, bare.Unlinked, profile.Id); });
  std::printf("without segments, source 1: %zu deleted, %zu unlinked\n", bare.Deleted.size(), bare.Unlinked.size());
  Ratio("DeleteRelativeNoSegments", bareT, barePlain, 3);

  // "Delete Selected Relatives" on 1,000 rows.
  Choose(page.SourceList(), QStringLiteral("All Sources"));
  page.LoadRelatives();
  ui::ListBox& list = *page.RelativeListBox();
  std::vector<qint64> thousand;
  for (int row = 1; row <= list.LastIndex() && thousand.size() < 1000; row += 7)
    thousand.push_back(list.RowTag(row).toLongLong());
  std::optional<std::vector<qint64>> deleted;
  const Timing selected = Undone([&] { deleted = A::DeleteRelatives(thousand); });
  const Timing selectedPlain = Undone([&] { PlainCascade(thousand, {}, profile.Id); });
  std::printf("selected: %zu deleted\n", deleted ? deleted->size() : 0);
  Ratio("Delete Selected Relatives (1,000)", selected, selectedPlain, 3);

  // "Set the Side Values" over the whole list.
  std::vector<qint64> listed;
  for (int row = 0; row <= list.LastIndex(); ++row) listed.push_back(list.RowTag(row).toLongLong());
  const Timing sides = Undone([&] { A::SetSideValues(listed, profile.Id); });
  const Timing sidesPlain = Undone([&] {
    Transaction tx(db);
    db.Execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS PlainIds (Id INTEGER PRIMARY KEY)"));
    db.Execute(QStringLiteral("DELETE FROM temp.PlainIds"));
    Statement add = db.Prepare(QStringLiteral("INSERT INTO temp.PlainIds VALUES (?)"));
    for (qint64 id : listed) {
      add.Reset();
      add.Bind(1, id);
      add.Execute();
    }
    QHash<qint64, QString> side;
    Statement read = db.Prepare(QStringLiteral(
        "SELECT m.RelativeId, m.Side FROM ProfileToMatches m LEFT OUTER JOIN Matches x ON m.MatchId = x.Id WHERE "
        "m.ProfileId = ? AND m.RelativeId IN (SELECT Id FROM temp.PlainIds) ORDER BY m.RelativeId, x.Chr, "
        "x.StartPoint, x.EndPoint"));
    read.Bind(1, profile.Id);
    while (read.Next())
      if (!side.contains(read.Int(0))) side.insert(read.Int(0), read.Text(1));
    Statement write = db.Prepare(QStringLiteral("UPDATE ProfileToRelative SET Side = ? WHERE ProfileId = ? AND RelativeId = ?"));
    for (auto it = side.constBegin(); it != side.constEnd(); ++it) {
      write.Reset();
      write.Bind(1, *it);
      write.Bind(2, profile.Id);
      write.Bind(3, it.key());
      write.Execute();
    }
    tx.Commit();
  });
  Ratio("Set the Side Values", sides, sidesPlain, 3);

  // The filters, the e-mail list and the duplicate names, each with the list refill.
  const int rows = list.RowCount();
  for (const char* caption : {"Show Relatives with Hints", "Show Relatives Unique to this Profile",
                              "Show Relatives on Multiple Profiles"}) {
    Timing t;
    for (int i = 0; i < 3; ++i) {
      page.LoadRelatives();
      list.SetSelected(1, true);
      const Timing one = Kept([&] { page.ContextualMenuAction(QString::fromLatin1(caption)); }, 1);
      t.wall = std::min(t.wall, one.wall);
      t.cpu = std::min(t.cpu, one.cpu);
    }
    Under(caption, t, 1.0, list.RowCount());
  }
  page.LoadRelatives();
  list.SetSelected(1, true);
  const Timing email = Kept([&] {
    list.clearSelection();
    list.SetSelected(1, true);
    page.ContextualMenuAction(QStringLiteral("Show Relatives with same Email"));
  }, 1);
  Under("Show Relatives with same Email", email, 1.0, list.RowCount());
  const Timing names = Kept([&] { page.RelativesWithIdenticalNames(); });
  Under("RelativesWithIdenticalNames", names, 1.0, list.RowCount());
  std::printf("(the list held %d rows before each filter)\n", rows);

  // The report for the relative with the most segment partners.
  qint64 busiest = -1;
  RowSetPtr most = db.Select(QStringLiteral(
      "SELECT r, count(DISTINCT p) n FROM (SELECT RelativeId1 r, RelativeId2 p FROM Matches WHERE Chr > 0 UNION ALL "
      "SELECT RelativeId2, RelativeId1 FROM Matches WHERE Chr > 0) GROUP BY r ORDER BY n DESC LIMIT 1"));
  if (most && !most->IsEmpty()) busiest = most->ColumnAt(0).IntegerValue();
  QString report;
  const Timing top = Kept([&] { report = A::ShowRelativeRelationships(busiest, profile.Id); });
  Under("ShowRelativeRelationships", top, 0.1, static_cast<int>(report.count(QLatin1Char('\n'))) - 1);
  std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  QTemporaryDir dir;
  SyntheticSpec shape;
  shape.relatives = 50000;
  shape.segments = 150000;
  shape.profiles = 1;
  shape.confirmedShare = 0.05;
  QString error;
  if (!CreateSyntheticProject(dir.path(), shape, &g_info, &error)) {
    std::fprintf(stderr, "synthetic project failed: %s\n", error.toUtf8().constData());
    return 1;
  }
  // A realistic mix of sides, statuses and recent dates.
  Database& db = *App().db;
  db.Execute(QStringLiteral("UPDATE ProfileToRelative SET Side = CASE Id % 5 WHEN 0 THEN 'M' WHEN 1 THEN 'P' "
                            "WHEN 2 THEN 'B' WHEN 3 THEN '?' ELSE '' END"));
  db.Execute(QStringLiteral("UPDATE Relatives SET Status = Id % 4, StatusDate = date('now', '-' || (Id % 30) || ' "
                            "days')"));
  auto profile = std::make_shared<Profile>();
  profile->Id = g_info.Profiles[0].Id;
  profile->RelativeId = g_info.Profiles[0].RelativeId;
  App().Main().CurrentProfile = profile;
  App().Options->MinimumTotalCMS = 0;
  App().Options->MaxTotalCMS = 7200;

  RelativeListContainer page;
  g_page = &page;
  page.resize(1240, 650);
  page.show();
  page.OnPageChange();
  QApplication::processEvents();

  // ---- The figures the page is held to.
  const std::vector<qint64> candidates = ICWMethods::ToICWs(profile->RelativeId, 0, 7200);
  std::vector<qint64> few(candidates.end() - std::min<size_t>(candidates.size(), kCandidates + 1), candidates.end());
  size_t joinedRows = 0, plainRows = 0;
  const double joined = Seconds([&] { joinedRows = LoadRelatives(AllFilters(), nullptr).Rows.size(); });
  const double plain = Seconds([&] { plainRows = PlainForm(candidates).size(); });
  Choose(page.SourceList(), QStringLiteral("All Sources"));
  const double pageLoad = Seconds([&] { page.LoadRelatives(); });
  const int listed = page.RelativeListBox()->RowCount();
  const qint64 refreshed = page.RelativeListBox()->RowTag(listed / 2).toLongLong();
  const double refresh = Seconds([&] { page.UpdateRelativeListRow(refreshed, true, -1); });
  // The parts of a load: building the cells, then filling the list box.
  const std::vector<LinkRow> links = LoadRelatives(AllFilters(), nullptr).Rows;
  std::vector<QStringList> built;
  const double cells = Seconds([&] {
    RowLookups lookups;
    lookups.Load({}, true);
    const QDateTime now = QDateTime::currentDateTime();
    built.clear();
    built.reserve(links.size());
    for (const LinkRow& l : links) built.push_back(BuildRowCells(l, lookups, now));
  });
  const double fill = Seconds([&] {
    ui::ListBox& list = *page.RelativeListBox();
    list.DeleteAllRows();
    for (const QStringList& c : built) list.AddRow(c);
  });
  std::printf("building the cells:            %.3f s; filling the list box %.3f s\n", cells, fill);
  int perCandidateRows = 0;
  const double perCandidate = Seconds([&] { perCandidateRows = PerCandidatePath(few); }, 1);
  page.RelativeListBox()->DeleteAllRows();
  std::printf("list query, joined:            %zu rows in %.3f s\n", joinedRows, joined);
  std::printf("same reads, prepared per row:  %zu rows in %.3f s  (joined is %.1fx faster)\n", plainRows, plain,
              plain / joined);
  std::printf("page load into the list box:   %d rows in %.3f s  (%s 1 s)\n", listed, pageLoad,
              pageLoad < 1.0 ? "under" : "OVER");
  std::printf("per-candidate path:            %d rows in %.3f s = %.3f ms/row; joined %.4f ms/row: ratio %.0fx\n",
              perCandidateRows, perCandidate, 1000 * perCandidate / std::max(1, perCandidateRows),
              1000 * joined / std::max<size_t>(1, joinedRows),
              (perCandidate / std::max(1, perCandidateRows)) / (joined / std::max<size_t>(1, joinedRows)));
  std::printf("row refresh with re-sort:      %.3f s on %d rows  (%s 0.5 s)\n", refresh, listed,
              refresh < 0.5 ? "under" : "OVER");
  std::fflush(stdout);
  db.Execute(QStringLiteral("UPDATE Relatives SET ContactEmail = 'kin' || (Id % 500) || '@example.com'"));
  ActionFigures(page, *profile);
  Choose(page.SourceList(), QStringLiteral("Select Source"));

  benchmark::RegisterBenchmark("LoadRelatives/AllSources", BM_PageLoad, QStringLiteral("All Sources"), false)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LoadRelatives/OneSource", BM_PageLoad, page.SourceList()->itemText(1), false)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LoadRelatives/Names", BM_PageLoad, QStringLiteral("All Sources"), true)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LoadRecentAdds/7days", BM_RecentAdds)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LoadSegmentGroupRelatives", BM_GroupList)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
