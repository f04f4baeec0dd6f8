// Timings of the chromosome analysis page and the false-positive regions on
// a synthetic project: the rebuild of chromosome 1 with both side rows
// expanded (10 partitions and 10 confirmations added for the run); the
// confirmed-group row with the most segments under its range, against the
// overlap query alone over the same range; the 33 default regions stored as
// pseudo-relative segments, against the same rows written as plain
// prepared inserts in one transaction. A repaint of the expanded list is
// traced and must run no statement.
//
// TARNWICK_CHROMOSOMEANALYSIS_DB=<folder> keeps the database there.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>  // ListBox.h reaches its editor through a QPointer
#include <cstdio>

#include "core/FalsePositive.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/ChromosomeAnalysisData.h"
#include "model/FalsePositiveRegions.h"
#include "model/MapSegment.h"
#include "model/SegmentMethods.h"
#include "pages/chromosomeanalysis/SegmentAnalysisContainer.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "support/PageBench.h"
#include "support/SyntheticDb.h"
#include "ui/ListBox.h"

using namespace ChromosomeAnalysisData;

namespace {

SegmentAnalysisContainer* g_page = nullptr;
std::shared_ptr<Profile> g_profile;
Fastest g_rebuild, g_group, g_overlap, g_fp, g_plainFp;
int g_groupRow = -1;
double g_groupStart = 0, g_groupEnd = 0;
QString g_groupSide;
int g_groupSegments = 0;

void RebuildAndExpand() {
  g_page->AddParentalGroups();
  ui::ListBox& list = *g_page->MatchListBox;
  // Expanding the lower row first keeps the upper one's index.
  list.SetRowExpanded(1, true);
  list.SetRowExpanded(0, true);
}

void BM_RebuildAndExpand(benchmark::State& state) {
  for (auto _ : state) Timed(g_rebuild, RebuildAndExpand);
  state.counters["rows"] = g_page->MatchListBox->RowCount();
}

void BM_ExpandGroup(benchmark::State& state) {
  ui::ListBox& list = *g_page->MatchListBox;
  for (auto _ : state) {
    list.SetRowExpanded(g_groupRow, false);
    Timed(g_group, [&] { list.SetRowExpanded(g_groupRow, true); });
  }
  state.counters["segments"] = g_groupSegments;
}

void BM_OverlapQuery(benchmark::State& state) {
  for (auto _ : state)
    Timed(g_overlap, [] {
      benchmark::DoNotOptimize(MatchMethods::ToOverlappingSegments(g_profile->Id, 1, g_groupStart, g_groupEnd));
    });
}

std::vector<FalsePositiveRegions::Region> DefaultRegions() {
  std::vector<FalsePositiveRegions::Region> regions;
  for (const auto& d : App().FalsePositiveDefault)
    regions.push_back({QString::number(d->Chr), FalsePositiveRegions::PositionText(d->StartPoint),
                       FalsePositiveRegions::PositionText(d->EndPoint)});
  return regions;
}

void BM_AddFP2Profile(benchmark::State& state) {
  const auto regions = DefaultRegions();
  for (auto _ : state) {
    Timed(g_fp, [&] { FalsePositiveRegions::AddFP2Profile(regions, g_profile->Id, g_profile->RelativeId); });
    // Each run starts as the plain form does, with no segments to replace.
    state.PauseTiming();
    FalsePositiveRegions::DeleteFPfromProfile(g_profile->Id, false);
    state.ResumeTiming();
  }
}

// The same Matches and ProfileToMatches rows as plain prepared inserts.
void BM_PlainFPInserts(benchmark::State& state) {
  Database& db = *Db();
  RowSetPtr rs = db.Select(QStringLiteral("Select Id from Relatives where RelativeName = 'False_Positive_Region'"));
  const qint64 pseudo = rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
  const qint64 own = g_profile->RelativeId;
  const qint64 lo = std::min(own, pseudo), hi = std::max(own, pseudo);
  for (auto _ : state) {
    Timed(g_plainFp, [&] {
      Transaction t(db);
      Statement m =
          db.Prepare(QStringLiteral("INSERT INTO Matches (RelativeId1, RelativeId2, MatchSource, Chr, StartPoint, "
                                    "EndPoint, cMs, SNPs, DateAdded) "
                                    "VALUES (?, ?, 0, ?, ?, ?, 7.0, 200, '2026-01-01')"));
      Statement l = db.Prepare(QStringLiteral(
          "INSERT INTO ProfileToMatches (ProfileId, MatchId, RelativeId, Side, GroupName, isConfirmed, isHidden) "
          "VALUES (?, ?, ?, 'B', 'FPR', 1, 1)"));
      for (const auto& d : App().FalsePositiveDefault) {
        m.Reset();
        m.BindAll({lo, hi, d->Chr, d->StartPoint, d->EndPoint});
        m.Execute();
        l.Reset();
        l.BindAll({g_profile->Id, db.LastInsertId(), pseudo});
        l.Execute();
      }
      t.Commit();
    });
    state.PauseTiming();
    FalsePositiveRegions::DeleteFPfromProfile(g_profile->Id, false);
    state.ResumeTiming();
  }
}

// The confirmed-group row whose range holds the most of the profile's
// confirmed segments of its group and side.
void FindBusiestGroup() {
  RebuildAndExpand();
  ui::ListBox& list = *g_page->MatchListBox;
  int best = -1;
  for (int r = 0; r < list.RowCount(); ++r) {
    if (KindOf(list.RowDepth(r), list.RowTag(r)) != Kind::ConfirmedGroup) continue;
    const int n = static_cast<int>(SegmentRows(g_profile->Id, 1, list.Cell(r, ColSide), list.Cell(r, ColGroup),
                                               CellNumber(list.Cell(r, ColStart)), CellNumber(list.Cell(r, ColEnd)))
                                       .size());
    if (n > best) {
      best = n;
      g_groupRow = r;
    }
  }
  g_groupSegments = best;
  if (g_groupRow >= 0) {
    g_groupStart = CellNumber(list.Cell(g_groupRow, ColStart));
    g_groupEnd = CellNumber(list.Cell(g_groupRow, ColEnd));
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  SyntheticSpec spec;
  spec.profiles = 1;
  PageBench bench;
  if (!bench.Open("TARNWICK_CHROMOSOMEANALYSIS_DB", spec)) return 1;
  g_profile = bench.profile;
  App().AppLoaded = true;
  App().Options->AnalysisChr = 1;
  MainFrame* frame = bench.window->Frame();
  g_page = frame->SegmentAnalysis();
  frame->SelectPage(Page::ChromosomeAnalysis);
  MatchMethods::SelectMapSegments(App().Main().CurrentProfile(), 1);  // rebuilds the painted blocks once

  // Ten partitions and ten confirmations on chromosome 1 for the run.
  Database& db = *Db();
  // Ten of each: five per side, spread along the chromosome.
  for (int i = 0; i < 20; ++i) {
    const QString name = QStringLiteral("Bench %1").arg(i);
    db.AddRow(QStringLiteral("Gaps"), DatabaseRow()
                                          .Set(QStringLiteral("ProfileId"), g_profile->Id)
                                          .Set(QStringLiteral("GapName"), name)
                                          .Set(QStringLiteral("GroupName"), name)
                                          .Set(QStringLiteral("Side"), QString::fromLatin1(i % 2 == 0 ? "P" : "M"))
                                          .Set(QStringLiteral("Chr"), 1)
                                          .Set(QStringLiteral("StartPoint"), 24.0 * (i % 10))
                                          .Set(QStringLiteral("EndPoint"), 24.0 * (i % 10) + 8)
                                          .Set(QStringLiteral("Confirmed"), i >= 10));
  }
  FindBusiestGroup();
  if (g_groupRow < 0) {
    std::fprintf(stderr, "no confirmed-group row on chromosome 1\n");
    return 1;
  }

  benchmark::RegisterBenchmark("RebuildAndExpandBothSides/chr1", BM_RebuildAndExpand)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  benchmark::RegisterBenchmark("ExpandBusiestGroup/chr1", BM_ExpandGroup)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(10);
  benchmark::RegisterBenchmark("ToOverlappingSegments/sameRange", BM_OverlapQuery)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(10);
  benchmark::RegisterBenchmark("AddFP2Profile/33", BM_AddFP2Profile)->Unit(benchmark::kMillisecond)->Iterations(10);
  benchmark::RegisterBenchmark("PlainInserts/33", BM_PlainFPInserts)->Unit(benchmark::kMillisecond)->Iterations(10);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  auto figure = [](const char* what, const Fastest& f) {
    if (f.Measured()) std::printf("%s: %.1f ms wall, %.1f ms CPU\n", what, f.wall, f.cpu);
    else std::printf("%s: not run\n", what);
  };
  auto ratio = [](const char* what, const Fastest& f, const Fastest& base, const char* target) {
    if (f.Measured() && base.Measured())
      std::printf("%s: %.2fx wall, %.2fx CPU (%s)\n", what, f.wall / base.wall, base.cpu > 0 ? f.cpu / base.cpu : 0.0,
                  target);
  };
  figure("rebuild of chromosome 1 with both sides expanded (target under 100 ms)", g_rebuild);
  std::printf("busiest confirmed group: %d segments\n", g_groupSegments);
  figure("expanding the busiest confirmed group (target under 100 ms)", g_group);
  figure("ToOverlappingSegments alone over the same range", g_overlap);
  ratio("group expansion to the overlap query alone", g_group, g_overlap, "no target");
  figure("AddFP2Profile with the 33 default regions", g_fp);
  figure("the same rows as plain prepared inserts in one transaction", g_plainFp);
  ratio("AddFP2Profile to plain inserts", g_fp, g_plainFp, "target within 3x");
  RebuildAndExpand();
  std::printf("statements run by a repaint of the expanded list: %d\n",
              CountStatements([] { g_page->MatchListBox->viewport()->grab(); }));
  return 0;
}
