// Timings of the chromosome browser on a synthetic project whose one profile
// holds every segment: chromosome 1 listed into the page's list box under
// the default filters, with a source and with "New"; the reference display
// modes; the search results of 1,000 relatives; the strip's painted blocks.
// The page's read (the segments, then what belongs to their relatives, once
// per relative) is measured against the plain select of the same rows in
// the same run, and the per-row look-ups a row would otherwise cost against
// that read of the same rows. A repaint of the list is traced and must
// run no statement.
//
// TARNWICK_SEGMENTLIST_DB=<folder> keeps the database there (Synthetic.db).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/AhnentafelMethods.h"
#include "model/GroupMethods.h"
#include "model/MapSegment.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"
#include "model/SegmentListData.h"
#include "model/SegmentMethods.h"
#include "pages/segmentlist/MatchControl.h"
#include "pages/segmentlist/SegmentMapContainer.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "support/PageBench.h"
#include "support/SyntheticDb.h"
#include "support/WindowPause.h"
#include "ui/CustomControls.h"
#include "ui/ListBox.h"

namespace {

SyntheticInfo g_info;
MatchControl* g_page = nullptr;
struct Reference {
  qint64 chr = 1, relative = -1;
  double start = 0, end = 0;
} g_ref;
int g_mostPaintedChr = 1;
double g_loadMs = 0, g_perRowMs = 0, g_joinedRowsMs = 0;
// The fastest run of the chromosome-1 load and of the plain select, for the
// printed ratio.
Fastest g_plainFastest, g_loadFastest;
constexpr int kPerRowSample = 2000;

void SetMode(int mode) {
  g_page->DisplayOption = mode;
  g_page->Chr = g_ref.chr;
  g_page->StartPoint = g_ref.start;
  g_page->EndPoint = g_ref.end;
  g_page->RelativeId = g_ref.relative;
}

void BM_Chromosome1(benchmark::State& state) {
  SetMode(0);
  for (auto _ : state)
    Timed(g_loadFastest, [] {
      g_page->AddMatches();
      g_page->FinishList();
    });
  state.counters["rows"] = g_page->MatchListBox->RowCount();
}

void BM_Chromosome1WithSource(benchmark::State& state) {
  SetMode(0);
  g_page->Processing = true;
  g_page->SelectSource->setCurrentIndex(1);
  g_page->Processing = false;
  for (auto _ : state) {
    g_page->AddMatches();
    g_page->FinishList();
  }
  state.counters["rows"] = g_page->MatchListBox->RowCount();
  g_page->Processing = true;
  g_page->SelectSource->setCurrentIndex(0);
  g_page->Processing = false;
}

void BM_Chromosome1New(benchmark::State& state) {
  SetMode(0);
  g_page->Processing = true;
  g_page->btnNew->setChecked(true);
  g_page->Processing = false;
  for (auto _ : state) {
    g_page->AddMatches();
    g_page->FinishList();
  }
  state.counters["rows"] = g_page->MatchListBox->RowCount();
  g_page->Processing = true;
  g_page->btnNew->setChecked(false);
  g_page->Processing = false;
}

void BM_Mode(benchmark::State& state) {
  SetMode(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    g_page->AddMatches();
    g_page->FinishList();
  }
  state.counters["rows"] = g_page->MatchListBox->RowCount();
}

void BM_SearchResults(benchmark::State& state) {
  Main().SetSearchIds({g_info.Relatives.begin(), g_info.Relatives.begin() + 1000});
  for (auto _ : state) {
    Main().SetAllProfiles(true);
    g_page->LoadSearchResults();
    g_page->FinishList();
  }
  state.counters["rows"] = g_page->MatchListBox->RowCount();
  Main().SetAllProfiles(false);
}

void BM_StripBlocks(benchmark::State& state) {
  g_page->btnChr->blockSignals(true);
  g_page->btnChr->setCurrentIndex(g_mostPaintedChr - 1);
  g_page->btnChr->blockSignals(false);
  for (auto _ : state) g_page->ChrMap->AddMapSegments();
  state.counters["blocks"] =
      static_cast<double>(g_page->ChrMap->PaternalSegments.size() + g_page->ChrMap->MaternalSegments.size());
  g_page->btnChr->blockSignals(true);
  g_page->btnChr->setCurrentIndex(0);
  g_page->btnChr->blockSignals(false);
}

// The plain form: the same chromosome's rows of the profile in the same
// order (ties by the segment's and the link's ids), every column taken, with
// a prepared statement in one transaction and the planner's own plan (on
// this one-profile project as fast as the read's).
void BM_PlainSelect(benchmark::State& state) {
  size_t rows = 0;
  Fastest& fastest = g_plainFastest;
  for (auto _ : state) {
    Timed(fastest, [&] {
      rows = 0;
      Database& db = *Db();
      Transaction t(db);
      Statement st = db.Prepare(QStringLiteral(
          "SELECT l.ProfileId, l.MatchId, l.RelativeId, l.Side, l.GroupName, l.isConfirmed, l.isHidden, "
          "m.RelativeId1, m.RelativeId2, m.MatchSource, m.Chr, m.StartPoint, m.EndPoint, m.cMs, m.DateAdded, m.Id "
          "FROM Matches m JOIN ProfileToMatches l ON l.MatchId = m.Id WHERE m.Chr = 1 AND l.ProfileId = ? "
          "ORDER BY m.Chr, m.StartPoint, m.EndPoint, m.Id, l.Id"));
      st.BindAll({g_info.Profiles[0].Id});
      while (st.Next()) {
        for (int c : {0, 1, 2, 5, 6, 7, 8, 9, 10, 15}) benchmark::DoNotOptimize(st.Int(c));
        for (int c : {3, 4, 14}) benchmark::DoNotOptimize(st.Text(c));
        for (int c : {11, 12, 13}) benchmark::DoNotOptimize(st.Double(c));
        ++rows;
      }
      t.Commit();
    });
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void MeasureRatios() {
  const qint64 profile = g_info.Profiles[0].Id;
  const qint64 own = g_info.Profiles[0].RelativeId;
  SegmentListData::LoadRequest q;
  q.ProfileId = profile;
  q.ProfileRelativeId = own;
  QElapsedTimer t;
  t.start();
  std::vector<SegmentListData::SegmentRow> rows = SegmentListData::LoadSegments(q);
  g_loadMs = t.nsecsElapsed() / 1e6;
  // The look-ups each row would make without the read of the relatives.
  t.restart();
  const int n = std::min<int>(kPerRowSample, static_cast<int>(rows.size()));
  for (int i = 0; i < n; ++i) {
    const SegmentListData::SegmentRow& r = rows[static_cast<size_t>(i)];
    benchmark::DoNotOptimize(ProfileMethods::ToProfileInitials(r.ProfileId));
    benchmark::DoNotOptimize(RelativeMethods::ToRelativeField(r.RelativeId, QStringLiteral("RelativeName")));
    benchmark::DoNotOptimize(RelativeMethods::ToRelativeStatus(r.RelativeId));
    benchmark::DoNotOptimize(RelativeMethods::ToRelativeStatus(r.RelativeId1 == own ? r.RelativeId2 : r.RelativeId1));
    benchmark::DoNotOptimize(AhnentafelMethods::hasAhnentafel(r.RelativeId));
  }
  g_perRowMs = t.nsecsElapsed() / 1e6;
  g_joinedRowsMs = rows.empty() ? 0 : g_loadMs * n / static_cast<double>(rows.size());
}

int CountRepaintStatements() {
  return CountStatements([] { g_page->MatchListBox->viewport()->grab(); });
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  SyntheticSpec spec;
  spec.profiles = 1;
  PageBench bench;
  if (!bench.Open("TARNWICK_SEGMENTLIST_DB", spec)) return 1;
  g_info = bench.info;
  const auto& profile = bench.profile;
  MainWindow* window = bench.window.get();
  g_page = window->Frame()->MatchPage();
  g_page->btnChr->setCurrentIndex(0);
  window->Frame()->SelectPage(Page::SegmentList);

  // A reference segment in the middle of chromosome 1, and the chromosome
  // with the most painted blocks.
  RowSetPtr ref = Db()->Select(
      QStringLiteral("SELECT l.RelativeId, m.StartPoint, m.EndPoint FROM Matches m JOIN ProfileToMatches l ON "
                     "l.MatchId = m.Id WHERE m.Chr = 1 AND m.StartPoint > 100 ORDER BY m.StartPoint LIMIT 1"));
  g_ref.relative = ref->At(0, 0).IntegerValue();
  g_ref.start = ref->At(0, 1).DoubleValue();
  g_ref.end = ref->At(0, 2).DoubleValue();
  MatchMethods::SelectMapSegments(App().Main().CurrentProfile(), 1);  // rebuilds the painted blocks once
  if (RowSetPtr kept = Db()->Select(QStringLiteral("SELECT Blocks, Digest FROM SegmentMapDigests WHERE ProfileId = ?"),
                                    {profile->Id});
      kept && !kept->IsEmpty())
    std::printf("segment map: %lld blocks, digest %s\n", static_cast<long long>(kept->ColumnAt(0).IntegerValue()),
                qPrintable(kept->ColumnAt(1).StringValue()));
  RowSetPtr painted = Db()->Select(
      QStringLiteral(
          "SELECT Chr, count(*) AS n FROM Segments WHERE ProfileId = ? GROUP BY Chr ORDER BY n DESC LIMIT 1"),
      {profile->Id});
  if (painted && !painted->IsEmpty()) g_mostPaintedChr = static_cast<int>(painted->ColumnAt(0).IntegerValue());

  benchmark::RegisterBenchmark("PlainSelect/chr1", BM_PlainSelect)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("AddMatches/chr1", BM_Chromosome1)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("AddMatches/chr1+source", BM_Chromosome1WithSource)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("AddMatches/chr1+new", BM_Chromosome1New)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("AddMatches/mode", BM_Mode)
      ->Arg(1)
      ->Arg(2)
      ->Arg(3)
      ->Arg(4)
      ->Arg(10)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LoadSearchResults/1000", BM_SearchResults)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("AddMapSegments/mostPainted", BM_StripBlocks)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  if (g_loadFastest.wall < 1e300 && g_plainFastest.wall < 1e300) {
    std::printf(
        "chromosome 1 into the list, fastest run: %.0f ms (processor %.0f ms); the plain select of the same "
        "rows: %.0f ms (processor %.0f ms); ratio %.1fx (processor %.1fx)\n",
        g_loadFastest.wall, g_loadFastest.cpu, g_plainFastest.wall, g_plainFastest.cpu,
        g_loadFastest.wall / g_plainFastest.wall, g_loadFastest.cpu / g_plainFastest.cpu);
  }
  MeasureRatios();
  std::printf(
      "read of chromosome 1: %.0f ms; the per-row look-ups for %d rows: %.0f ms, against %.1f ms for "
      "the same rows read together: %.0fx\n",
      g_loadMs, kPerRowSample, g_perRowMs, g_joinedRowsMs, g_joinedRowsMs > 0 ? g_perRowMs / g_joinedRowsMs : 0.0);
  // What the window feels: chromosome 1 listed, and the page opened from
  // another page as a user opens it (the group colours and the
  // false-positive segments first read on that open).
  SetMode(0);
  for (int run = 0; run < 2; ++run) {
    WindowPauseProbe pause;
    QElapsedTimer whole;
    pause.Start();
    whole.start();
    g_page->AddMatches();
    g_page->FinishList();
    const qint64 wholeMs = whole.elapsed();
    pause.Stop();
    std::printf(
        "chromosome 1 listed (%d rows): first turn of the window after %lld ms, window pause %lld ms, "
        "whole %lld ms\n",
        g_page->MatchListBox->RowCount(), pause.FirstTurn(), pause.Longest(), wholeMs);
  }
  for (int run = 0; run < 2; ++run) {
    window->Frame()->SelectPage(Page::Profiles);
    GroupMethods::ClearGroupColorCache();
    WindowPauseProbe pause;
    QElapsedTimer whole;
    pause.Start();
    whole.start();
    window->Frame()->SelectPage(Page::SegmentList);
    const qint64 wholeMs = whole.elapsed();
    pause.Stop();
    std::printf(
        "Chromosome Browser opened (%d rows): first turn of the window after %lld ms, window pause %lld ms, "
        "whole %lld ms\n",
        g_page->MatchListBox->RowCount(), pause.FirstTurn(), pause.Longest(), wholeMs);
  }
  // The page opened as after a start, when the map is checked against the
  // profile's links: proven current, then rebuilt (its digest forgotten).
  for (bool rebuild : {false, true}) {
    window->Frame()->SelectPage(Page::Profiles);
    if (rebuild) Db()->Execute(QStringLiteral("DELETE FROM SegmentMapDigests WHERE ProfileId = ?"), {profile->Id});
    Q_EMIT App().Events().SegmentMapOutdated();
    int shown = 0;
    QObject told;
    QObject::connect(&App().Events(), &ProjectEvents::SegmentMapRebuilt, &told, [&shown] { ++shown; });
    WindowPauseProbe pause;
    QElapsedTimer whole;
    pause.Start();
    whole.start();
    window->Frame()->SelectPage(Page::SegmentList);
    const qint64 listedMs = whole.elapsed();
    while (shown == 0 && whole.elapsed() < 120000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const qint64 mappedMs = whole.elapsed();
    pause.Stop();
    std::printf(
        "Chromosome Browser opened after a start, map %s (%d rows): first turn of the window after %lld ms, "
        "listed after %lld ms, map shown after %lld ms, window pause %lld ms\n",
        rebuild ? "rebuilt" : "checked", g_page->MatchListBox->RowCount(), pause.FirstTurn(), listedMs, mappedMs,
        pause.Longest());
  }
  std::printf("statements run by a repaint of the list: %d\n", CountRepaintStatements());
  return 0;
}
