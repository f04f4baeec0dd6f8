// Timings of the relative page on the synthetic project: the search results
// for 50,000 ids in current-profile and all-profiles mode (one query per
// chunk of ids) beside the per-id reads they replace, the reads of opening
// a relative, and deleting a relative with everything that refers to it.
// Run with QT_QPA_PLATFORM=offscreen.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "core/App.h"
#include "model/ICWMethods.h"
#include "model/Profile.h"
#include "model/RelativeMethods.h"
#include "model/RelativePageData.h"
#include "pages/relative/RelativeContainer.h"
#include "support/SyntheticDb.h"

namespace {

SyntheticInfo g_info;
RelativeContainer* g_page = nullptr;
std::vector<qint64> g_ids;

void Fill(const std::vector<qint64>& ids, bool all) {
  g_page->RelativeList->DeleteAllRows();
  g_page->MergeRelatives->MergeFromList->DeleteAllRows();
  for (const auto& r : RelativePageData::SearchResultRows(ids, all, g_info.Profiles[0].Id))
    g_page->AddRelativeListRow(r, false);
}

// The rows as one read per id makes them: the join, the initials, the
// ahnentafel test and the merge candidate's own read.
void FillPerId(const std::vector<qint64>& ids, bool all) {
  g_page->RelativeList->DeleteAllRows();
  g_page->MergeRelatives->MergeFromList->DeleteAllRows();
  const QString join = QStringLiteral(
      "Select * from ProfileToRelative Left Outer Join Relatives on ProfileToRelative.RelativeId=Relatives.Id where ");
  for (qint64 id : ids) {
    RowSetPtr rs = all ? App().GetData(join + QStringLiteral("RelativeId = ? Order By RelativeId"), {id})
                       : App().GetData(join + QStringLiteral("ProfileId = ? and RelativeId = ? Order By RelativeId"),
                                       {g_info.Profiles[0].Id, id});
    if (!rs) continue;
    RelativePageData::ResultRow r = RelativePageData::ResultFromJoin(rs);
    const int row = g_page->RelativeList->AddRow({r.name, QString::number(r.dataSource), r.initials});
    g_page->RelativeList->SetRowTag(row, r.relativeId);
    g_page->MergeRelatives->AddMergeListRow(r.relativeId, -1);
  }
}

void BM_SearchResults(benchmark::State& state) {
  const bool all = state.range(0) != 0;
  for (auto _ : state) Fill(g_ids, all);
  state.counters["rows"] = g_page->RelativeList->RowCount();
}

void BM_SearchResultsPerId(benchmark::State& state) {
  const bool all = state.range(0) != 0;
  const std::vector<qint64> ids(g_ids.begin(), g_ids.begin() + std::min<size_t>(2000, g_ids.size()));
  for (auto _ : state) FillPerId(ids, all);
  state.counters["rows"] = g_page->RelativeList->RowCount();
}

void BM_OpenReads(benchmark::State& state) {
  const SyntheticProfile& p = g_info.Profiles[0];
  // The relative of this profile with the most segments.
  RowSetPtr rs = App().db->Select(QStringLiteral(
      "Select RelativeId2, count(*) n from Matches where RelativeId1 = ? group by RelativeId2 order by n desc limit 1"),
      {p.RelativeId});
  const qint64 id = rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : g_ids[0];
  for (auto _ : state) {
    RelativePageData::OpenResult o = RelativePageData::OpenRelative(id, p.Id, p.RelativeId);
    benchmark::DoNotOptimize(ICWMethods::ToICWValues(id, p.RelativeId, false));
    benchmark::DoNotOptimize(RelativePageData::RelativeKeys(id));
    benchmark::DoNotOptimize(o.Opened());
  }
  state.counters["segments"] = rs && !rs->IsEmpty() ? rs->ColumnAt(1).DoubleValue() : 0;
}

void BM_Delete(benchmark::State& state) {
  size_t next = g_ids.size();
  for (auto _ : state) {
    if (next == 0) break;
    benchmark::DoNotOptimize(RelativeMethods::DeleteRelative(g_ids[--next], false));
  }
}

// One timed pass of each, so the ratio is printed beside the figures.
void PrintRatio() {
  const std::vector<qint64> few(g_ids.begin(), g_ids.begin() + std::min<size_t>(2000, g_ids.size()));
  QElapsedTimer t;
  t.start();
  FillPerId(few, true);
  const double perId = static_cast<double>(t.nsecsElapsed()) / few.size();
  t.restart();
  Fill(g_ids, true);
  const double chunked = static_cast<double>(t.nsecsElapsed()) / g_ids.size();
  std::printf("per id %.1f us, chunked %.1f us per row: %.1fx\n", perId / 1000, chunked / 1000, perId / chunked);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  QTemporaryDir dir;
  SyntheticSpec shape;
  QString error;
  if (!CreateSyntheticProject(dir.path(), shape, &g_info, &error)) {
    std::fprintf(stderr, "synthetic project failed: %s\n", error.toUtf8().constData());
    return 1;
  }
  auto profile = std::make_shared<Profile>();
  profile->Id = g_info.Profiles[0].Id;
  profile->RelativeId = g_info.Profiles[0].RelativeId;
  App().Main().CurrentProfile = profile;
  App().AppLoaded = true;
  g_ids = g_info.Relatives;
  RelativeContainer page;
  g_page = &page;
  PrintRatio();

  benchmark::RegisterBenchmark("SearchResults/50000", BM_SearchResults)
      ->Arg(0)->Arg(1)->ArgName("allProfiles")->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("SearchResultsPerId/2000", BM_SearchResultsPerId)
      ->Arg(0)->Arg(1)->ArgName("allProfiles")->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("OpenRelativeReads", BM_OpenReads)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("DeleteRelative", BM_Delete)->Unit(benchmark::kMillisecond)->Iterations(20);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
