// Timings of the group module on a synthetic project: naming a profile's
// ahnentafel of 2,047 entries, a painted list asking for a group colour per
// row (with the colour cache and with it emptied before every row), and
// loading the segment-group pop-up's choices.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "CurrentProfileSeam.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/GroupMethods.h"
#include "support/SyntheticAhnentafel.h"
#include "support/SyntheticDb.h"

namespace {

// Filled by main before the benchmarks run. They read the profile ids from g_info and the colour
// names from g_groups, so both have to be complete by then.
SyntheticInfo g_info;
QStringList g_groups;  // the names of the named ahnentafel
// 2^11 - 1, the size of a complete pedigree of eleven generations with the person at its root
// counted.
constexpr int kEntries = 2047;
constexpr int kPaintedRows = 2000;

void BM_AssignGroupNames(benchmark::State& state) {
  // main has already named this ahnentafel once, so each run names entries that have been through
  // it before.
  for (auto _ : state) GroupMethods::AssignGroupNames(App().Main().CurrentProfile(), g_info.Profiles[0].RelativeId);
}

void BM_PaintColours(benchmark::State& state) {
  // The argument given at registration: 1 keeps the cache between rows, 0 empties it before each
  // one. The emptying is then part of the time.
  const bool cached = state.range(0) != 0;
  for (auto _ : state) {
    for (int row = 0; row < kPaintedRows; ++row) {
      if (!cached) GroupMethods::ClearGroupColorCache();
      // The rows take the names in turn and start over at the end: with 10 names, row 23 asks for
      // index 3. The list must not be empty, as the remainder by 0 is undefined.
      benchmark::DoNotOptimize(
          GroupMethods::toGroupColor(App().Main().CurrentProfile(), g_groups[row % g_groups.size()]));
    }
  }
  state.counters["rows"] = kPaintedRows;
}

void BM_SegmentGroupChoices(benchmark::State& state) {
  size_t n = 0;
  for (auto _ : state)
    n = static_cast<size_t>(
        GroupMethods::ToGroupChoices(App().Main().CurrentProfile(), QStringLiteral("btnSelectGroup")).size());
  state.counters["groups"] = static_cast<double>(n);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qapp(argc, argv);
  QTemporaryDir dir;
  SyntheticSpec shape;
  shape.relatives = 20000;
  shape.segments = 200000;
  shape.confirmedShare = 0.2;
  QString error;
  if (!CreateSyntheticProject(dir.path(), shape, &g_info, &error)) {
    std::fprintf(stderr, "synthetic project failed: %s\n", error.toUtf8().constData());
    return 1;
  }
  auto profile = std::make_shared<Profile>();
  profile->Id = g_info.Profiles[0].Id;
  profile->RelativeId = g_info.Profiles[0].RelativeId;
  SetTestProfile(profile);
  // The relative's generated entries go first, so that only the kEntries added next are named and
  // read back.
  Db()->Execute(QStringLiteral("Delete from Ahnentafels where RelativeId = ?"), {profile->RelativeId});
  AddSyntheticAhnentafel(profile->RelativeId, kEntries);
  GroupMethods::AssignGroupNames(App().Main().CurrentProfile(), profile->RelativeId);
  RowSetPtr rs =
      Db()->Select(QStringLiteral("Select GroupName from Ahnentafels where RelativeId = ?"), {profile->RelativeId});
  // One name is added per entry and repeats are kept, so a group with many entries is asked for
  // more often when painting.
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) g_groups << rs->ColumnAt(0).StringValue();
  std::printf("ahnentafel of %d entries, %lld groups\n", kEntries, static_cast<long long>(g_groups.size()));

  benchmark::RegisterBenchmark("AssignGroupNames/2047", BM_AssignGroupNames)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("toGroupColor/paint2000rows", BM_PaintColours)
      ->Arg(1)
      ->Arg(0)
      ->ArgName("cached")
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ToGroupChoices/segments", BM_SegmentGroupChoices)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
