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
#include <ctime>
#include <cstdio>

#include "core/App.h"
#include "model/AhnentafelRows.h"
#include "model/GroupMethods.h"
#include "model/Profile.h"
#include "support/SyntheticAhnentafel.h"
#include "support/SyntheticDb.h"

namespace {

constexpr int kOwnEntries = 2047;
constexpr int kRelatives = 5000;
constexpr int kRelativeEntries = 63;
constexpr int kDocuments = 200;
constexpr int kAssociated = 1000;

SyntheticInfo g_info;
qint64 g_own = -1;
qint64 g_relative = -1;  // one of the 5,000
QStringList g_surnames, g_places, g_groups, g_maternal, g_paternal;
const QString kShared = QStringLiteral("Shared-Group");

QStringList Distinct(const QString& column) {
  QStringList out;
  RowSetPtr rs = App().db->Select(
      QStringLiteral("Select distinct %1 from Ahnentafels where RelativeId = ? and %1 <> ''").arg(column), {g_own});
  for (int i = 0; rs && i < rs->RowCount(); ++i) out << rs->At(i, 0).StringValue();
  return out;
}

void Prepare() {
  Database& db = *App().db;
  const qint64 profileId = g_info.Profiles[0].Id;
  db.Execute(QStringLiteral("Delete from Ahnentafels where RelativeId = ?"), {g_own});
  AddSyntheticAhnentafel(g_own, kOwnEntries);
  db.Begin();
  static const char* kPlaces[] = {"Leeds, Yorkshire, England", "Boston, Suffolk, Massachusetts, USA",
                                  "springfield, il", "Cork, Ireland", "York, Yorkshire, England"};
  Statement place = db.Prepare(QStringLiteral("Update Ahnentafels set BirthPlace = ?, DeathPlace = ? where "
                                              "RelativeId = ? and Seq = ?"));
  for (int seq = 1; seq <= kOwnEntries; ++seq) {
    place.Reset();
    place.BindAll({QLatin1String(kPlaces[seq % 5]), QLatin1String(kPlaces[(seq + 2) % 5]), g_own, seq});
    place.Execute();
  }
  db.Commit();
  GroupMethods::AssignGroupNames(g_own);
  g_surnames = Distinct(QStringLiteral("StdSurname"));
  g_places = Distinct(QStringLiteral("BirthPlace"));
  g_groups = Distinct(QStringLiteral("GroupName"));
  g_maternal = GroupMethods::GetValidGroups(GroupMethods::toGrpName(g_own, 3));
  g_paternal = GroupMethods::GetValidGroups(GroupMethods::toGrpName(g_own, 2));

  db.Begin();
  for (int i = 0; i < kDocuments; ++i) {
    const QString g = g_groups[i % g_groups.size()];
    const qint64 n = db.AddRow(QStringLiteral("Narratives"),
                               DatabaseRow().Set(QStringLiteral("ProfileId"), profileId).Set(QStringLiteral("GroupName"), g));
    const qint64 w = db.AddRow(QStringLiteral("WorkingDocuments"), DatabaseRow()
                                                                       .Set(QStringLiteral("ProfileId"), profileId)
                                                                       .Set(QStringLiteral("Seq"), i * 7 + 1)
                                                                       .Set(QStringLiteral("GroupName"), g));
    db.AddRow(QStringLiteral("DocumentPointers"), DatabaseRow()
                                                      .Set(QStringLiteral("ProfileId"), profileId)
                                                      .Set(QStringLiteral("GroupName"), g)
                                                      .Set(QStringLiteral("WorkingKey"), w)
                                                      .Set(QStringLiteral("NarrativeKey"), n));
  }
  db.AddRow(QStringLiteral("Narratives"), DatabaseRow()
                                              .Set(QStringLiteral("ProfileId"), profileId)
                                              .Set(QStringLiteral("GroupName"), kShared));
  // 5,000 relatives of 63 entries; about a fifth of their values are the profile's.
  Statement add = db.Prepare(QStringLiteral("Insert into Ahnentafels (RelativeId, Seq, Name, StdSurname, BirthPlace, "
                                            "DeathPlace, GroupName) values (?, ?, ?, ?, ?, ?, ?)"));
  for (int r = 0; r < kRelatives; ++r) {
    const qint64 rel = g_info.Relatives[r];
    for (int seq = 1; seq <= kRelativeEntries; ++seq) {
      const bool shared = (r + seq) % 5 == 0;
      const int k = r * 131 + seq;
      add.Reset();
      add.BindAll({rel, seq, QStringLiteral("Rel%1 Person%2").arg(r).arg(seq),
                   shared ? g_surnames[k % g_surnames.size()] : QStringLiteral("Other%1").arg(k % 97),
                   shared ? g_places[k % g_places.size()] : QStringLiteral("Town%1, Shire, England").arg(k % 89),
                   QString(),
                   seq == 2 ? kShared : (shared ? g_groups[k % g_groups.size()] : QStringLiteral("Oth%1-Er").arg(k % 83))});
      add.Execute();
    }
  }
  for (int i = 0; i < kAssociated; ++i)
    db.AddRow(QStringLiteral("AssociatedGroups"), DatabaseRow()
                                                      .Set(QStringLiteral("AssociatedGroup"), g_groups[i % g_groups.size()])
                                                      .Set(QStringLiteral("MRCAGroup"), QStringLiteral("Mrca%1-X").arg(i % 40)));
  // The other profiles' trees hold the shared group too, so sharing the
  // report writes a pointer for each of them.
  for (size_t p = 1; p < g_info.Profiles.size(); ++p)
    db.AddRow(QStringLiteral("Ahnentafels"), DatabaseRow()
                                                 .Set(QStringLiteral("RelativeId"), g_info.Profiles[p].RelativeId)
                                                 .Set(QStringLiteral("Seq"), 2)
                                                 .Set(QStringLiteral("Name"), QStringLiteral("Shared Father"))
                                                 .Set(QStringLiteral("GroupName"), kShared));
  db.Commit();
  g_relative = g_info.Relatives[7];
}

void BM_LoadOwnRows(benchmark::State& state) {
  size_t n = 0;
  for (auto _ : state) {
    AhnentafelRows::LoadContext ctx = AhnentafelRows::MakeContext(g_own, g_surnames, g_places, g_groups, {}, {});
    n = AhnentafelRows::LoadRows(ctx).size();
  }
  state.counters["rows"] = double(n);
}

void BM_LoadRelativeRows(benchmark::State& state) {
  size_t n = 0;
  for (auto _ : state) {
    AhnentafelRows::LoadContext ctx =
        AhnentafelRows::MakeContext(g_relative, g_surnames, g_places, g_groups, g_maternal, g_paternal);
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
    App().db->Execute(QStringLiteral("Delete from DocumentPointers where GroupName = ? and ProfileId <> ?"),
                      {kShared, g_info.Profiles[0].Id});
    state.ResumeTiming();
    updated = AhnentafelRows::LinkConfirmation(kShared);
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
  Database& db = *App().db;
  for (auto _ : state) {
    const double t0 = CpuMs();
    RowSetPtr rs = db.Select(
        QStringLiteral("Select Id, BirthPlace, MarriagePlace, DeathPlace from Ahnentafels where RelativeId = ?"), {g_own});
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
  App().Main().CurrentProfile = profile;
  Prepare();
  std::printf("own ahnentafel %d entries, %lld groups; %d relatives of %d entries\n", kOwnEntries,
              static_cast<long long>(g_groups.size()), kRelatives, kRelativeEntries);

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
