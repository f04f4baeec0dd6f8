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

#include "core/App.h"
#include "core/UserOptions.h"
#include "model/AhnentafelMethods.h"
#include "model/ICWMethods.h"
#include "model/Profile.h"
#include "model/ProfileMethods.h"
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
