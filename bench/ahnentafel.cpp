// Timings of the ahnentafel panel's rows on a synthetic project of 50,000
// relatives and 500,000 segments: the profile's own 2,047 rows as the
// ancestors page loads them (document flags included), a relative's 63 rows
// as the relative page loads and paints them, sharing a report with every
// profile whose entries hold a group that 5,000 relatives hold, and the
// place reformatting of 2,047 entries against plain prepared UPDATEs of the
// same rows in one transaction.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

#include "CurrentProfileSeam.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/AhnentafelRows.h"
#include "support/AhnentafelFixture.h"
#include "support/SyntheticDb.h"

namespace {

constexpr int kOwnEntries = AhnentafelFixture::kOwnEntries;
constexpr int kRelativeEntries = AhnentafelFixture::kRelativeEntries;

SyntheticInfo g_info;
qint64 g_own = -1;
qint64 g_relative = -1;  // one of the 5,000
QStringList g_surnames, g_places, g_groups, g_maternal, g_paternal;
const QString kShared = SharedGroup();

void Prepare() {
  const AhnentafelFixture f = PrepareAhnentafelFixture(g_info);
  g_relative = f.relative;
  g_surnames = f.surnames;
  g_places = f.places;
  g_groups = f.groups;
  g_maternal = f.maternal;
  g_paternal = f.paternal;
}

void BM_LoadOwnRows(benchmark::State& state) {
  size_t n = 0;
  for (auto _ : state) {
    AhnentafelRows::LoadContext ctx =
        AhnentafelRows::MakeContext(App().Main().CurrentProfile(), g_own, g_surnames, g_places, g_groups, {}, {});
    n = AhnentafelRows::LoadRows(ctx).size();
  }
  state.counters["rows"] = double(n);
}

void BM_LoadRelativeRows(benchmark::State& state) {
  size_t n = 0;
  for (auto _ : state) {
    AhnentafelRows::LoadContext ctx = AhnentafelRows::MakeContext(App().Main().CurrentProfile(), g_relative, g_surnames,
                                                                  g_places, g_groups, g_maternal, g_paternal);
    AhnentafelRows::Rows rows = AhnentafelRows::LoadRows(ctx);
    for (size_t i = 0; i < rows.size(); ++i)
      for (int c : {0, 1, 7}) benchmark::DoNotOptimize(AhnentafelRows::Paint(rows[i], int(i), c, false, ctx));
    n = rows.size();
  }
  state.counters["rows"] = double(n);
}

// Each run starts with no profile pointing at the report, so each one
// writes a pointer for every other profile.
void BM_LinkConfirmation(benchmark::State& state) {
  int updated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Db()->Execute(QStringLiteral("Delete from DocumentPointers where GroupName = ? and ProfileId <> ?"),
                  {kShared, g_info.Profiles[0].Id});
    state.ResumeTiming();
    updated = AhnentafelRows::LinkConfirmation(App().Main().CurrentProfile(), kShared);
  }
  state.counters["profiles updated"] = updated;
}

// Processor time per run (the machine may be shared), summed over the runs.
double g_formatMs = 0, g_plainMs = 0;
int g_formatRuns = 0, g_plainRuns = 0;
double CpuMs() { return 1000.0 * double(std::clock()) / CLOCKS_PER_SEC; }

void BM_UpdateLocationFormat(benchmark::State& state) {
  for (auto _ : state) {
    const double t0 = CpuMs();
    AhnentafelRows::UpdateLocationFormat(g_own);
    g_formatMs += CpuMs() - t0;
    ++g_formatRuns;
  }
}

// The fastest plain form of the same writes: the rows' places, read in one
// query, written back by prepared UPDATEs in one transaction.
void BM_PlainPlaceUpdates(benchmark::State& state) {
  Database& db = *Db();
  for (auto _ : state) {
    const double t0 = CpuMs();
    RowSetPtr rs = db.Select(
        QStringLiteral("Select Id, BirthPlace, MarriagePlace, DeathPlace from Ahnentafels where RelativeId = ?"),
        {g_own});
    db.Begin();
    Statement st = db.Prepare(
        QStringLiteral("Update Ahnentafels set BirthPlace = ?, MarriagePlace = ?, DeathPlace = ? where Id = ?"));
    for (int i = 0; i < rs->RowCount(); ++i) {
      st.Reset();
      st.BindAll({rs->At(i, 1).Value(), rs->At(i, 2).Value(), rs->At(i, 3).Value(), rs->At(i, 0).Value()});
      st.Execute();
    }
    db.Commit();
    g_plainMs += CpuMs() - t0;
    ++g_plainRuns;
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qapp(argc, argv);
  QTemporaryDir dir;
  SyntheticSpec shape;  // 50,000 relatives, 500,000 segments
  QString error;
  if (!CreateSyntheticProject(dir.path(), shape, &g_info, &error)) {
    std::fprintf(stderr, "synthetic project failed: %s\n", error.toUtf8().constData());
    return 1;
  }
  auto profile = std::make_shared<Profile>();
  profile->Id = g_info.Profiles[0].Id;
  profile->RelativeId = g_own = g_info.Profiles[0].RelativeId;
  SetTestProfile(profile);
  Prepare();
  std::printf("own ahnentafel %d entries, %lld groups; %d relatives of %d entries\n", kOwnEntries,
              static_cast<long long>(g_groups.size()), AhnentafelFixture::Relatives(), kRelativeEntries);

  benchmark::RegisterBenchmark("LoadRows/own2047", BM_LoadOwnRows)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LoadRows/relative63+paint", BM_LoadRelativeRows)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LinkConfirmation/5000holders", BM_LinkConfirmation)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("UpdateLocationFormat/2047", BM_UpdateLocationFormat)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("PlainPlaceUpdates/2047", BM_PlainPlaceUpdates)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_plainRuns > 0 && g_formatRuns > 0 && g_plainMs > 0) {
    const double format = g_formatMs / g_formatRuns, plain = g_plainMs / g_plainRuns;
    std::printf("UpdateLocationFormat %.2f ms, plain UPDATEs %.2f ms (processor time per run), ratio %.2f\n", format,
                plain, format / plain);
  }
  return 0;
}
