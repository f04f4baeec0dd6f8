// Timings of the segment map page on a synthetic project: "Map Selected
// Groups" of both sides for the first profile, with two false-positive
// regions added per chromosome, until all 23 strips hold their blocks and
// have painted once, and the event loop has handled what the command left.
// The fastest run is measured against the fastest run of the plain prepared
// read of the same painted rows in one transaction, in the same run. A
// repaint of the map is traced and must run no statement.
//
// TARNWICK_SEGMENTMAP_DB=<folder> keeps the database there (Synthetic.db).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <cstdio>

#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "pages/segmentlist/SegmentControl.h"
#include "pages/segmentmap/ChrSegmentContainer.h"
#include "pages/segmentmap/MapControl.h"
#include "pages/segmentmap/MapSegmentsControl.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "support/PageBench.h"
#include "support/SyntheticDb.h"
#include "ui/ListBox.h"

namespace {

SyntheticInfo g_info;
MapSegmentsControl* g_page = nullptr;
Fastest g_mapFastest, g_plainFastest;

size_t Blocks() {
  size_t n = 0;
  for (auto* s : g_page->SegmentMap->ChrSegmentContainers) n += s->PaternalSegments.size() + s->MaternalSegments.size();
  return n;
}

void BM_MapBothSides(benchmark::State& state) {
  ui::ListBox& list = *g_page->SegmentList;
  for (auto _ : state) {
    list.SetSelected(0, true);
    list.SetSelected(1, true);
    Timed(g_mapFastest, [] {
      g_page->SegmentList_ContextualMenuAction(QStringLiteral("Map Selected Groups"));
      benchmark::DoNotOptimize(g_page->SegmentMap->grab());  // every strip paints once
      QApplication::processEvents();                         // what the event loop does after the command
    });
  }
  state.counters["ids"] = static_cast<double>(g_page->sIds.size());
  state.counters["blocks"] = static_cast<double>(Blocks());
}

// The plain form: the same painted rows, selected with a prepared statement
// in one transaction.
void BM_PlainSelect(benchmark::State& state) {
  size_t rows = 0;
  for (auto _ : state)
    rows = PlainRead(g_plainFastest,
                     QStringLiteral("SELECT Id, ProfileId, Side, Chr, StartPoint, EndPoint, GroupName, isConfirmed, "
                                    "RelativeIds FROM Segments WHERE ProfileId = ? AND (Side = 'P' OR Side = 'M')"),
                     {g_info.Profiles[0].Id}, 8);
  state.counters["rows"] = static_cast<double>(rows);
}

void AddRegions(qint64 profile, qint64 own) {
  Database& db = *Db();
  const qint64 fpr = db.AddRow(QStringLiteral("Relatives"), DatabaseRow().Set(QStringLiteral("RelativeName"),
                                                                              QStringLiteral("False_Positive_Region")));
  Transaction t(db);
  for (int chr = 1; chr <= 23; ++chr) {
    for (double start : {10.0, 40.0}) {
      const qint64 m = db.AddRow(QStringLiteral("Matches"), DatabaseRow()
                                                                .Set(QStringLiteral("RelativeId1"), own)
                                                                .Set(QStringLiteral("RelativeId2"), fpr)
                                                                .Set(QStringLiteral("Chr"), chr)
                                                                .Set(QStringLiteral("StartPoint"), start)
                                                                .Set(QStringLiteral("EndPoint"), start + 3.0));
      db.AddRow(QStringLiteral("ProfileToMatches"), DatabaseRow()
                                                        .Set(QStringLiteral("ProfileId"), profile)
                                                        .Set(QStringLiteral("MatchId"), m)
                                                        .Set(QStringLiteral("RelativeId"), fpr)
                                                        .Set(QStringLiteral("Side"), QStringLiteral("B")));
    }
  }
  t.Commit();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  PageBench bench;
  if (!bench.Open("TARNWICK_SEGMENTMAP_DB", SyntheticSpec())) return 1;
  g_info = bench.info;
  MainWindow* window = bench.window.get();
  App().AppLoaded = true;
  AddRegions(bench.profile->Id, bench.profile->RelativeId);
  Q_EMIT App().Events().SegmentMapOutdated();
  g_page = window->Frame()->MapSegmentsPage();
  window->Frame()->SelectPage(Page::SegmentMap);  // rebuilds the painted segments and lists the two sides
  QApplication::processEvents();

  benchmark::RegisterBenchmark("PlainSelect/painted", BM_PlainSelect)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("MapSelectedGroups/bothSides", BM_MapBothSides)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  if (g_mapFastest.Measured() && g_plainFastest.Measured()) {
    std::printf(
        "map of both sides: %zu ids, %zu blocks, fastest run %.1f ms (processor %.1f ms); the plain read "
        "of the same rows %.2f ms (processor %.2f ms); ratio %.0fx (processor %.0fx)\n",
        g_page->sIds.size(), Blocks(), g_mapFastest.wall, g_mapFastest.cpu, g_plainFastest.wall, g_plainFastest.cpu,
        g_mapFastest.wall / g_plainFastest.wall, g_mapFastest.cpu / g_plainFastest.cpu);
  }
  std::printf("statements run by a repaint of the page: %d\n", CountStatements([] { g_page->grab(); }));
  return 0;
}
