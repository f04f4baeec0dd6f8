// Timings of the segment map page on a synthetic project: "Map Selected
// Groups" of both sides for the first profile, with two false-positive
// regions added per chromosome, until all 23 strips hold their blocks and
// have painted once. Measured against the plain prepared read of the same
// painted rows in one transaction, in the same run. A repaint of the map is
// traced and must run no statement.
//
// TARNWICK_SEGMENTMAP_DB=<folder> keeps the database there (Synthetic.db).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>

#include <sqlcipher/sqlite3.h>

#include "core/App.h"
#include "model/MapSegment.h"
#include "model/Profile.h"
#include "pages/segmentlist/SegmentControl.h"
#include "pages/segmentmap/ChrSegmentContainer.h"
#include "pages/segmentmap/MapControl.h"
#include "pages/segmentmap/MapSegmentsControl.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "support/SyntheticDb.h"
#include "ui/ListBox.h"

namespace {

SyntheticInfo g_info;
MapSegmentsControl* g_page = nullptr;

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
    g_page->SegmentList_ContextualMenuAction(QStringLiteral("Map Selected Groups"));
    benchmark::DoNotOptimize(g_page->SegmentMap->grab());  // every strip paints once
    QApplication::processEvents();  // what the event loop does after the command
  }
  state.counters["ids"] = static_cast<double>(g_page->sIds.size());
  state.counters["blocks"] = static_cast<double>(Blocks());
}

// The plain form: the same painted rows, selected with a prepared statement
// in one transaction.
void BM_PlainSelect(benchmark::State& state) {
  Database& db = *App().db;
  const qint64 profile = g_info.Profiles[0].Id;
  size_t rows = 0;
  for (auto _ : state) {
    Transaction t(db);
    Statement st = db.Prepare(QStringLiteral(
        "SELECT Id, ProfileId, Side, Chr, StartPoint, EndPoint, GroupName, isConfirmed, RelativeIds FROM Segments "
        "WHERE ProfileId = ? AND (Side = 'P' OR Side = 'M')"));
    st.BindAll({profile});
    rows = 0;
    while (st.Next()) {
      benchmark::DoNotOptimize(st.Text(8));
      ++rows;
    }
    t.Commit();
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void AddRegions(qint64 profile, qint64 own) {
  Database& db = *App().db;
  const qint64 fpr = db.AddRow(QStringLiteral("Relatives"),
                               DatabaseRow().Set(QStringLiteral("RelativeName"), QStringLiteral("False_Positive_Region")));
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

int CountRepaintStatements() {
  int statements = 0;
  sqlite3_trace_v2(
      App().db->Handle(), SQLITE_TRACE_STMT,
      [](unsigned, void* counter, void*, void*) {
        ++*static_cast<int*>(counter);
        return 0;
      },
      &statements);
  g_page->grab();
  sqlite3_trace_v2(App().db->Handle(), 0, nullptr, nullptr);
  return statements;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  QTemporaryDir temp;
  const QString keep = qEnvironmentVariable("TARNWICK_SEGMENTMAP_DB");
  const QString folder = keep.isEmpty() ? temp.path() : keep;
  QDir().mkpath(folder);
  SyntheticSpec spec;
  QString error;
  QElapsedTimer build;
  build.start();
  if (!CreateSyntheticProject(folder, spec, &g_info, &error)) {
    std::fprintf(stderr, "synthetic project failed: %s\n", error.toUtf8().constData());
    return 1;
  }
  std::printf("synthetic project: %d relatives, %d segments, built in %.1f s\n", spec.relatives, spec.segments,
              build.elapsed() / 1000.0);

  App().ChrSize = {250, 243, 200, 192, 181, 171, 160, 147, 142, 136, 135, 134,
                   116, 108, 102, 91,  82,  78,  64,  63,  49,  52,  155};
  auto window = std::make_unique<MainWindow>();
  App().SetMainHooks(window.get());
  window->resize(1280, 760);
  window->show();
  App().AppLoaded = true;
  auto profile = std::make_shared<Profile>();
  profile->Id = g_info.Profiles[0].Id;
  profile->RelativeId = g_info.Profiles[0].RelativeId;
  App().Main().CurrentProfile = profile;
  AddRegions(profile->Id, profile->RelativeId);
  App().UpdateMapSegments = true;
  g_page = window->Frame()->MapSegmentsPage();
  window->Frame()->SelectPage(5);  // rebuilds the painted segments and lists the two sides
  QApplication::processEvents();

  benchmark::RegisterBenchmark("PlainSelect/painted", BM_PlainSelect)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("MapSelectedGroups/bothSides", BM_MapBothSides)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // The ratio from one timed pass of each, in this run.
  QElapsedTimer t;
  t.start();
  ui::ListBox& list = *g_page->SegmentList;
  list.SetSelected(0, true);
  list.SetSelected(1, true);
  g_page->SegmentList_ContextualMenuAction(QStringLiteral("Map Selected Groups"));
  g_page->SegmentMap->grab();
  const double mapMs = t.nsecsElapsed() / 1e6;
  t.restart();
  RowSetPtr plain = App().db->Select(QStringLiteral("SELECT * FROM Segments WHERE ProfileId = ?"), {profile->Id});
  const double plainMs = t.nsecsElapsed() / 1e6;
  std::printf("map of both sides: %zu ids, %zu blocks in %.1f ms; plain read of the rows %.2f ms: %.0fx\n",
              g_page->sIds.size(), Blocks(), mapMs, plainMs, plainMs > 0 ? mapMs / plainMs : 0.0);
  std::printf("statements run by a repaint of the page: %d\n", CountRepaintStatements());
  App().Main().CurrentProfile.reset();
  App().SetMainHooks(nullptr);
  window.reset();
  return 0;
}
