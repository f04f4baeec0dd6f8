// Upserting imported relatives against the fewest plain inserts of the same
// rows: 50,000 synthetic relatives at two sources, each with a primary and a
// secondary key, a profile link and the profile's shared-match row.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "CurrentProfileSeam.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/Relative.h"

namespace {

constexpr int kRelatives = 50000;
// Relatives per transaction, the same for upserts and plain inserts, so that both pay for equally
// many commits: ten full ones here, then an empty one at the end.
constexpr int kChunk = 5000;

// A fresh project in a temporary folder, set up as the program's one open database. Db() and App()
// are global, so only one Project may live at a time; each run makes its own and starts from empty
// tables.
struct Project {
  QTemporaryDir dir;
  qint64 profileId = -1;
  qint64 ownId = -1;

  Project() {
    Application& app = App();
    if (Db()) Db()->Close();
    app.Options = std::make_unique<UserOptions>();
    app.InitializeStaticArrays();
    Db() = std::make_unique<Database>();
    Db()->Open(dir.filePath("bench.db"), app.eKey, true);
    app.isConnected = true;
    app.CreateDatabaseTables();
    app.SetupStatusCodes();
    app.SetupSources();
    // The relative goes in first, because the profile row stores its id.
    ownId = Db()->AddRow("Relatives", DatabaseRow().Set("RelativeName", "Profile").Set("isProfileRelative", true));
    profileId = Db()->AddRow(
        "Profiles", DatabaseRow().Set("Name", "Profile").Set("ProfileInitials", "PR").Set("RelativeId", ownId));
    auto p = std::make_shared<Profile>();
    p->Id = profileId;
    p->RelativeId = ownId;
    SetTestProfile(p);
  }
  // Runs before the members are destroyed, so the database is closed by the time dir deletes its
  // folder.
  ~Project() {
    SetTestProfile(nullptr);
    Db()->Close();
    App().isConnected = false;
  }
};

// Even numbers go to source 1, odd ones to source 6, half the relatives each.
qint64 SourceOf(int i) { return i % 2 == 0 ? 1 : 6; }

// Upserts every relative once (all new), then, with reimport, once more
// (all known) and gives the rate of the second pass.
double RunUpserts(bool reimport = false) {
  // Made before the timer starts, so that creating the schema is not measured.
  Project project;
  QElapsedTimer timer;
  timer.start();
  // One scope spans both passes. Declared after project, it is destroyed first, while the database
  // is still open, and only after the rate has been worked out.
  RelativeImportScope scope;
  Database& db = *Db();
  for (int pass = 0; pass < (reimport ? 2 : 1); ++pass) {
    // Drops the time of the first pass, which only served to store the relatives.
    if (pass == 1) timer.restart();
    db.Begin();
    for (int i = 0; i < kRelatives; ++i) {
      Relative r;
      r.Constructor();
      r.PrimaryKey = QStringLiteral("KEY-%1").arg(i);
      r.SecondaryKey = QStringLiteral("OLD-%1").arg(i);
      r.RelativeName = QStringLiteral("Relative Number %1").arg(i);
      r.DataSource = SourceOf(i);
      // RunPlainInserts repeats these formulas and both must change together. Relative 1234 gets
      // 241 cM in 15 segments, the largest 41.
      r.TotalCMS = 7.0 + (i % 500);
      r.TotalSegments = 1 + i % 20;
      r.LargestSegment = 7.0 + (i % 50);
      // A failed relative is only reported and still counts in the rate, so the figures hold only
      // for a run without such messages.
      if (r.AddRelativeToDatabase(App().Main().CurrentProfile(), false) < 0)
        std::fprintf(stderr, "upsert failed: %s\n", qPrintable(r.ErrorMsg));
      if ((i + 1) % kChunk == 0) {
        db.Commit();
        db.Begin();
      }
    }
    db.Commit();
  }
  return kRelatives / (timer.nsecsElapsed() / 1e9);
}

// Writes five rows a relative: the relative, two keys, the profile link and the shared-match row.
// Each statement is prepared once and reset before every new binding, which SQLite requires after
// a statement has run.
double RunPlainInserts() {
  Project project;
  QElapsedTimer timer;
  timer.start();
  Database& db = *Db();
  Statement relative = db.Prepare(
      "Insert into Relatives (RelativeName, DataSource, Status, StatusDate, AhnentafelLocked, isProfileRelative) "
      "values (?, ?, 0, ?, 0, 0)");
  Statement key = db.Prepare(
      "Insert into MatchKeys (MatchSource, MatchKey, RelativeId, MatchName, isPrimaryKey) values (?, ?, ?, ?, 1)");
  Statement link = db.Prepare(
      "Insert into ProfileToRelative (ProfileId, RelativeId, Relationship, Side, FamilyGroup, MRCANote, Hint) "
      "values (?, ?, ?, '', '', '', 0)");
  Statement icw = db.Prepare(
      "Insert into ICWs (RelativeId1, RelativeId2, MatchSource, cMs, NumSegments, LargestSegment, DateAdded) "
      "values (?, ?, ?, ?, ?, ?, ?)");
  const QString today = QDate::currentDate().toString("yyyy-MM-dd");
  db.Begin();
  for (int i = 0; i < kRelatives; ++i) {
    const QString name = QStringLiteral("Relative Number %1").arg(i);
    const qint64 source = SourceOf(i);
    relative.Reset();
    relative.BindAll({name, source, today});
    relative.Execute();
    // Read at once, since the key insert that follows would replace it.
    const qint64 id = db.LastInsertId();
    key.Reset();
    key.BindAll({source, QStringLiteral("KEY-%1").arg(i), id, name});
    key.Execute();
    key.Reset();
    key.BindAll({source, QStringLiteral("OLD-%1").arg(i), id, QString()});
    key.Execute();
    link.Reset();
    link.BindAll({project.profileId, id, QStringLiteral("3rd Cousin")});
    link.Execute();
    icw.Reset();
    icw.BindAll({project.ownId, id, source, 7.0 + (i % 500), qint64(1 + i % 20), 7.0 + (i % 50), today});
    icw.Execute();
    if ((i + 1) % kChunk == 0) {
      db.Commit();
      db.Begin();
    }
  }
  db.Commit();
  return kRelatives / (timer.nsecsElapsed() / 1e9);
}

// Ratio is the insert rate over the upsert rate, so it tells how many times longer an upsert
// takes: 100,000 against 40,000 a second gives 2.5.
void BM_UpsertAgainstPlainInserts(benchmark::State& state) {
  double upserts = 0, inserts = 0, reimports = 0;
  for (auto _ : state) {
    upserts = RunUpserts();
    inserts = RunPlainInserts();
    reimports = RunUpserts(true);
  }
  state.counters["reimports_per_s"] = reimports;
  state.counters["upserts_per_s"] = upserts;
  state.counters["inserts_per_s"] = inserts;
  state.counters["ratio"] = inserts / upserts;
  std::printf("upsert: %.0f relatives/s, plain inserts: %.0f relatives/s, plain/upsert ratio: %.2f\n", upserts, inserts,
              inserts / upserts);
  std::printf("re-import of the same relatives (all known): %.0f relatives/s\n", reimports);
}
// One iteration already handles 200,000 relatives, and a further one would only overwrite the
// figures.
BENCHMARK(BM_UpsertAgainstPlainInserts)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
