// Timings of the relative comparison and surname analysis pages of the real
// main window, offscreen, on a synthetic project of 50,000 relatives and
// 500,000 segments, with 5,000 relatives of 63-entry ahnentafels that all
// hold "Shared-Group" on Seq 2 and are all the profile's relatives: opening
// the comparison on that group (against one joined query returning the same
// relative rows), selecting 200 and all 5,000 of them (lines of descent and
// segment rows), the surname load over all 50,000 ids with 1% of the
// entries lacking their standard surname (against one query reading the
// same entries and writing the same standard surnames in one transaction),
// and the entries of the most frequent surname. Each figure is the fastest
// run, wall and processor time.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <cstdio>

#include "core/ProjectDatabase.h"
#include "model/AhnentafelMethods.h"
#include "model/GroupCompareData.h"
#include "model/SurnameAnalysisData.h"
#include "pages/groupanalysis/GroupCompareContainer.h"
#include "pages/groupanalysis/SurnameAnalysisContainer.h"
#include "shell/MainFrame.h"
#include "support/AhnentafelFixture.h"
#include "support/PageBench.h"
#include "ui/ListBox.h"

namespace {

PageBench* g_bench = nullptr;  // lives in main, so the window goes before the application
GroupCompareContainer* g_compare = nullptr;
SurnameAnalysisContainer* g_surnames = nullptr;
QString g_topSurname;
Fastest g_open, g_joined, g_select200, g_selectAll, g_load, g_read, g_surnameRows;

void BM_OpenComparison(benchmark::State& state) {
  for (auto _ : state)
    Timed(g_open, [] {
      g_compare->GroupName->setText(SharedGroup());
      g_compare->AddRelatives();
    });
  state.counters["rows"] = g_compare->RelativeListBox->RowCount();
}

// The plain form: one query over the same tables for the same rows.
void BM_OneJoinedQuery(benchmark::State& state) {
  size_t n = 0;
  for (auto _ : state)
    Timed(g_joined, [&] {
      Statement st = Db()->Prepare(
          QStringLiteral("SELECT DISTINCT r.Id, r.RelativeName, t.Side, t.MRCANote FROM Ahnentafels a "
                         "JOIN ProfileToRelative t ON t.RelativeId = a.RelativeId AND t.ProfileId = ? "
                         "JOIN Relatives r ON r.Id = a.RelativeId WHERE lower(a.GroupName) = lower(?) "
                         "AND EXISTS (SELECT 1 FROM ProfileToMatches m WHERE m.RelativeId = a.RelativeId)"));
      st.BindAll({g_bench->profile->Id, SharedGroup()});
      std::vector<std::pair<qint64, QStringList>> rows;
      while (st.Next()) rows.emplace_back(st.Int(0), QStringList{st.Text(1), st.Text(2), st.Text(3)});
      n = rows.size();
    });
  state.counters["rows"] = double(n);
}

// Selects the first count rows of the relative list in one selection change.
void BM_Select(benchmark::State& state) {
  ui::ListBox* list = g_compare->RelativeListBox;
  const int count = std::min(int(state.range(0)), list->RowCount());
  Fastest& fastest = count <= 200 ? g_select200 : g_selectAll;
  for (auto _ : state) {
    state.PauseTiming();
    list->clearSelection();
    state.ResumeTiming();
    Timed(fastest, [&] {
      list->selectionModel()->select(QItemSelection(list->model()->index(0, 0), list->model()->index(count - 1, 0)),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    });
  }
  state.counters["relatives"] = count;
  state.counters["line rows"] = g_compare->DescendantList->RowCount();
  state.counters["segment rows"] = g_compare->SegmentListBox->RowCount();
}

// Blanks the standard surname of 1% of the entries of the handed-over
// relatives; the count of blanked entries, which the load writes back.
int BlankStandardSurnames() {
  Database& db = *Db();
  db.Execute(QStringLiteral("UPDATE Ahnentafels SET StdSurname = '' WHERE Id % 100 = 0 AND RelativeId >= ? AND "
                            "RelativeId NOT IN (SELECT RelativeId FROM Profiles)"),
             {g_bench->info.Relatives.front()});
  return db.Changes();
}

void BM_LoadSurnames(benchmark::State& state) {
  int writes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    writes = BlankStandardSurnames();
    state.ResumeTiming();
    Timed(g_load, [] { g_surnames->LoadSurnames(g_bench->info.Relatives); });
  }
  state.counters["entries"] = g_surnames->Entries.size();
  state.counters["writes"] = writes;
  state.counters["surnames"] = g_surnames->SurnameList->RowCount();
}

// The plain form of the same work: one query reading RelativeId and
// StdSurname of the same rows, and the same writes in one transaction.
void BM_PlainSurnames(benchmark::State& state) {
  Database& db = *Db();
  size_t n = 0;
  int writes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BlankStandardSurnames();
    state.ResumeTiming();
    Timed(g_read, [&] {
      Transaction t(db);
      Statement st = db.Prepare(QStringLiteral(
          "SELECT Id, RelativeId, StdSurname, Surname FROM Ahnentafels WHERE RelativeId >= ? AND RelativeId NOT IN "
          "(SELECT RelativeId FROM Profiles)"));
      Statement write = db.Prepare(QStringLiteral("UPDATE Ahnentafels SET StdSurname = ? WHERE Id = ?"));
      st.BindAll({g_bench->info.Relatives.front()});
      std::vector<std::pair<qint64, QString>> rows;
      writes = 0;
      while (st.Next()) {
        QString surname = st.Text(2);
        if (surname.isEmpty()) {
          surname = AhnentafelMethods::ToStdSurname(st.Text(3));
          write.Reset();
          write.BindAll({surname, st.Int(0)});
          write.Execute();
          ++writes;
        }
        rows.emplace_back(st.Int(1), surname);
      }
      write = Statement();
      st = Statement();
      t.Commit();
      n = rows.size();
    });
  }
  state.counters["entries"] = double(n);
  state.counters["writes"] = writes;
}

void BM_SurnameRelatives(benchmark::State& state) {
  for (auto _ : state) Timed(g_surnameRows, [] { g_surnames->GetSurnameRelatives(g_topSurname); });
  state.counters["rows"] = g_surnames->RelativeListBox->RowCount();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  PageBench bench;
  g_bench = &bench;
  if (!bench.Open("TARNWICK_BENCH_COMPARISON_DB", SyntheticSpec{})) return 1;
  App().AppLoaded = true;
  const SyntheticInfo& info = g_bench->info;
  PrepareAhnentafelFixture(info);
  Database& db = *Db();
  // The surname load stores the standard form of Surname where it is missing.
  db.Execute(QStringLiteral("UPDATE Ahnentafels SET Surname = StdSurname WHERE Surname IS NULL"));
  // Every one of the 5,000 is the profile's relative.
  db.Begin();
  Statement link = db.Prepare(
      QStringLiteral("INSERT INTO ProfileToRelative (ProfileId, RelativeId, Side, MRCANote) SELECT ?, ?, 'P', 'note' "
                     "WHERE NOT EXISTS (SELECT 1 FROM ProfileToRelative WHERE ProfileId = ? AND RelativeId = ?)"));
  for (int i = 0; i < AhnentafelFixture::Relatives(); ++i) {
    const qint64 r = info.Relatives[size_t(i)];
    link.Reset();
    link.BindAll({g_bench->profile->Id, r, g_bench->profile->Id, r});
    link.Execute();
  }
  db.Commit();
  RowSetPtr top = db.Select(QStringLiteral(
      "SELECT StdSurname, count(DISTINCT RelativeId) AS c FROM Ahnentafels WHERE RelativeId NOT IN "
      "(SELECT RelativeId FROM Profiles) AND StdSurname <> '' GROUP BY lower(StdSurname) ORDER BY c DESC LIMIT 1"));
  if (top && !top->IsEmpty()) g_topSurname = top->ColumnAt(0).StringValue();

  MainFrame* frame = g_bench->window->Frame();
  g_compare = frame->GroupCompare();
  g_surnames = frame->SurnameAnalysis();
  frame->SelectPage(Page::GroupCompare);
  g_compare->GroupName->setText(SharedGroup());
  g_compare->AddRelatives();
  std::printf("%d relatives listed for %s; most frequent surname %s\n", g_compare->RelativeListBox->RowCount(),
              SharedGroup().toUtf8().constData(), g_topSurname.toUtf8().constData());

  benchmark::RegisterBenchmark("OpenComparison/Shared-Group", BM_OpenComparison)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("OneJoinedQuery/Shared-Group", BM_OneJoinedQuery)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Select", BM_Select)
      ->Arg(200)
      ->Arg(AhnentafelFixture::Relatives())
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LoadSurnames/50000ids", BM_LoadSurnames)->Iterations(4)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("PlainSurnames/oneQueryAndWrites", BM_PlainSurnames)
      ->Iterations(4)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("GetSurnameRelatives/top", BM_SurnameRelatives)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  PrintFastest("opening the comparison (5,000 relatives)", g_open, &g_joined);
  PrintFastest("one joined query, same rows", g_joined);
  PrintFastest("selecting 200", g_select200);
  PrintFastest("selecting all of them", g_selectAll);
  PrintFastest("LoadSurnames, 50,000 ids (1% writes)", g_load, &g_read);
  PrintFastest("one query of RelativeId, StdSurname + writes", g_read);
  PrintFastest("GetSurnameRelatives, most frequent surname", g_surnameRows);
  return 0;
}
