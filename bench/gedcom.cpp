// Timings of the ancestor imports: LoadGedcom of a synthetic GEDCOM file of
// 100,000 people and 35,000 families against the plainest read of the same
// file (line by line, one prepared INSERT per person in one transaction),
// Load Ancestors of a 20-generation pedigree into a synthetic project of
// 50,000 relatives and 500,000 segments, and a pasted list of 32,767 lines.

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "CurrentProfileSeam.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "import/ahnentafel/PastedAhnentafel.h"
#include "import/gedcom/GedcomImporter.h"
#include "model/AhnentafelRows.h"
#include "model/GroupMethods.h"
#include "support/SyntheticDb.h"
#include "support/SyntheticGedcom.h"

namespace {

// The file is built once in main and kept in memory. Both readers open it through a read-only
// QBuffer, so they meet the same bytes and no disk access is timed. g_root is set by
// SyntheticGedcom and g_own by main, both before a benchmark runs.
QByteArray g_file;
qint64 g_root = -1;
qint64 g_own = -1;
// Milliseconds summed over the runs, with the number of runs beside them, so that main can print
// means and ratios after the library's own report. A count stays 0 when a filter leaves its
// benchmark out, and main tests for that before dividing.
double g_loadMs = 0, g_plainMs = 0, g_writeMs = 0, g_pasteMs = 0;
int g_loadRuns = 0, g_plainRuns = 0, g_writeRuns = 0, g_pasteRuns = 0;
int g_people = 0, g_written = 0;

double Now() {
  // The steady clock cannot jump when the system time is set. Its start is arbitrary, so only the
  // difference of two calls has a meaning.
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BM_LoadGedcom(benchmark::State& state) {
  for (auto _ : state) {
    const double t0 = Now();
    // A new importer for each run, so no run finds people left by the one before. Its construction
    // is inside g_loadMs, while its destruction comes after the sum is taken.
    gedcom::GedcomImporter importer;
    QBuffer in(&g_file);
    in.open(QIODevice::ReadOnly);
    const gedcom::LoadOutcome o = importer.LoadGedcom(in, nullptr);
    const size_t rows = importer.PersonList().size();
    g_loadMs += Now() - t0;
    ++g_loadRuns;
    g_people = o.people;
    benchmark::DoNotOptimize(rows);
  }
}

// The plainest form of the same read: every line split off, one prepared
// INSERT per person head in one transaction of an in-memory database.
void BM_PlainRead(benchmark::State& state) {
  for (auto _ : state) {
    const double t0 = Now();
    // Each run gets its own empty database, so opening it and creating the table are part of the
    // plain figure.
    Database db;
    db.OpenInMemory();
    db.Execute(QStringLiteral("create table Ancestors (Id INTEGER PRIMARY KEY, GedcomId INTEGER, Name TEXT)"));
    Statement add = db.Prepare(QStringLiteral("INSERT INTO Ancestors (GedcomId, Name) VALUES (?, ?)"));
    db.Begin();
    QBuffer in(&g_file);
    in.open(QIODevice::ReadOnly);
    qint64 id = 0;
    while (!in.atEnd()) {
      const QString line = QString::fromUtf8(in.readLine()).trimmed();
      // Only the head of a person record is stored: "0 @I12@ INDI" matches, while "0 @F3@ FAM" and
      // "1 NAME Anna" do not. The other lines are still read, decoded and trimmed, which is the
      // cost being compared.
      if (line.startsWith(QLatin1String("0 @I"))) {
        ++id;
        // The statement is prepared once and reset before it takes new values, so the SQL is not
        // parsed again for each person.
        add.Reset();
        add.BindAll({id, line});
        add.Execute();
      }
    }
    db.Commit();
    g_plainMs += Now() - t0;
    ++g_plainRuns;
  }
}

// Loaded once in main and used by every Load Ancestors run, so reading the file is no part of the
// write timings.
std::unique_ptr<gedcom::GedcomImporter> g_loaded;
qint64 g_scratch = -1;

// The project as generated, put back before every timed run of a write (with
// the timing paused), so each run writes into the same state: the two
// relatives' entries, the group colours, the surname table and the lock.
class GeneratedState {
 public:
  // Runs once, after g_own and g_scratch are set and before the first write. The copies are temp
  // tables, which belong to one connection, so Restore has to run on that same connection.
  void Save() {
    Database& db = *Db();
    db.Execute(QStringLiteral("Create temp table BenchAhnentafels as Select * from Ahnentafels where RelativeId in "
                              "(?, ?)"),
               {g_own, g_scratch});
    db.Execute(QStringLiteral("Create temp table BenchSurnames as Select * from Surnames"));
    db.Execute(QStringLiteral("Create temp table BenchLocks as Select Id, AhnentafelLocked from Relatives where Id in "
                              "(?, ?)"),
               {g_own, g_scratch});
    // The highest colour Id marks the generated state: with a highest Id of 6, rows from 7 up
    // count as added. An empty table gives 0, so every later row is above the mark.
    RowSetPtr rs = db.Select(QStringLiteral("Select coalesce(max(Id), 0) from GroupColors"));
    lastColour_ = rs ? rs->At(0, 0).IntegerValue() : 0;
  }
  // Needs Save to have run. The deletes and inserts share one transaction, so the tables change
  // over together.
  void Restore() {
    Database& db = *Db();
    db.Begin();
    db.Execute(QStringLiteral("Delete from Ahnentafels where RelativeId in (?, ?)"), {g_own, g_scratch});
    // The copy holds the Id column too, so the rows return under their old Ids. The delete has to
    // come first, or those Ids would collide with rows still present.
    db.Execute(QStringLiteral("Insert into Ahnentafels Select * from temp.BenchAhnentafels"));
    db.Execute(QStringLiteral("Delete from GroupColors where Id > ?"), {lastColour_});
    db.Execute(QStringLiteral("Delete from Surnames"));
    db.Execute(QStringLiteral("Insert into Surnames Select * from temp.BenchSurnames"));
    // Each of the two relatives gets its own saved value back. Without the outer where clause, all
    // other relatives would be set to null, as they have no row in BenchLocks.
    db.Execute(QStringLiteral("Update Relatives set AhnentafelLocked = (Select AhnentafelLocked from temp.BenchLocks "
                              "l where l.Id = Relatives.Id) where Id in (?, ?)"),
               {g_own, g_scratch});
    db.Commit();
    // What is held in memory is not undone by the SQL above, so it is refreshed after the commit.
    // Otherwise colours of deleted rows could still be answered from the cache.
    GroupMethods::ClearGroupColorCache();
    App().LoadMySurnames();
  }
  qint64 LastColour() const { return lastColour_; }
  // Has to be asked before the next Restore, which deletes the rows counted here. A query without
  // a result gives -1, which keeps it apart from a run that added no colours.
  qint64 ColoursAdded() const {
    RowSetPtr rs = Db()->Select(QStringLiteral("Select count(*) from GroupColors where Id > ?"), {lastColour_});
    return rs ? rs->At(0, 0).IntegerValue() : -1;
  }

 private:
  qint64 lastColour_ = 0;
};
GeneratedState g_generated;
qint64 g_coloursAdded = 0;

void BM_LoadAncestors(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    g_generated.Restore();
    // The importer outlives the run, so its ancestor, relative and profile are all set again
    // before LoadAncestors. This happens while the timing is paused and before t0, so neither
    // clock counts it.
    g_loaded->aId = -1;
    RowSetPtr rs = g_loaded->GetAncestor(g_root);
    g_loaded->aId = rs->At(0, QStringLiteral("Id")).IntegerValue();
    g_loaded->rId = g_own;
    g_loaded->ImportProfile = App().Main().CurrentProfile();
    state.ResumeTiming();
    const double t0 = Now();
    const gedcom::WriteOutcome w = g_loaded->LoadAncestors();
    g_writeMs += Now() - t0;
    ++g_writeRuns;
    g_written = w.entries;
    // Counted after g_writeMs is taken, so the query does not enter the printed mean.
    g_coloursAdded = g_generated.ColoursAdded();
  }
  // The loop restores before a run, not after it, so the last run's rows are removed here for the
  // benchmarks that follow.
  g_generated.Restore();
}

// The plainest form of the same writes into the project: the very rows a
// Load Ancestors stored (its entries, every column but Id, and its colour
// rows), inserted with prepared statements in one transaction.
std::vector<QVariantList> g_storedEntries, g_storedColours;
// RelativeId has to stay first, because CaptureStoredRows replaces row[0]. The 15 names also match
// the 15 placeholders in BM_PlainAhnentafelWrite, so a column added here needs one there.
const char* const kEntryColumns =
    "RelativeId, Seq, Surname, Name, Sex, BirthYear, BirthPlace, MarriageYear, MarriagePlace, DeathYear, DeathPlace, "
    "EventSummary, StdSurname, GroupName, isBold";

// One Load Ancestors, untimed, for the rows the plain write stores.
void CaptureStoredRows() {
  // Starting from the generated state makes the colour rows above the mark exactly those that this
  // one call adds.
  g_generated.Restore();
  g_loaded->aId = g_loaded->GetAncestor(g_root)->At(0, QStringLiteral("Id")).IntegerValue();
  g_loaded->rId = g_own;
  g_loaded->ImportProfile = App().Main().CurrentProfile();
  g_loaded->LoadAncestors();
  auto capture = [](const QString& sql, const Params& params, std::vector<QVariantList>& out) {
    RowSetPtr rs = Db()->Select(sql, params);
    // A failed query gives no row set, and the list then stays empty.
    for (int r = 0; rs && r < rs->RowCount(); ++r) {
      QVariantList row;
      for (int c = 0; c < rs->ColumnCount(); ++c) row << rs->At(r, c).Value();
      out.push_back(row);
    }
  };
  // Ordered by Id, so the plain write inserts the rows in the order of their Ids.
  capture(QStringLiteral("Select %1 from Ahnentafels where RelativeId = ? order by Id").arg(kEntryColumns), {g_own},
          g_storedEntries);
  capture(QStringLiteral("Select GroupName, ColorMe from GroupColors where Id > ? order by Id"),
          {g_generated.LastColour()}, g_storedColours);
  // The plain write goes to the scratch relative, so the captured rows are given its id in place
  // of g_own.
  for (QVariantList& row : g_storedEntries) row[0] = g_scratch;
  // Comes after both captures, since it deletes the colour rows just read. The plain write can
  // then insert them afresh.
  g_generated.Restore();
}

double g_plainWriteMs = 0;
int g_plainWriteRuns = 0;

// Timed runs of a plain form from the generated state: the scratch
// relative's entries deleted, then write's statements, all in one
// transaction.
template <typename Write>
void TimedPlainWrite(benchmark::State& state, double& ms, int& runs, Write write) {
  Database& db = *Db();
  for (auto _ : state) {
    state.PauseTiming();
    g_generated.Restore();
    state.ResumeTiming();
    const double t0 = Now();
    // The transaction is opened and committed here, inside the measured time, so write must only
    // run statements and not begin or commit by itself.
    db.Begin();
    db.Execute(QStringLiteral("Delete from Ahnentafels where RelativeId = ?"), {g_scratch});
    write(db);
    db.Commit();
    ms += Now() - t0;
    ++runs;
  }
  g_generated.Restore();
}

void BM_PlainAhnentafelWrite(benchmark::State& state) {
  TimedPlainWrite(state, g_plainWriteMs, g_plainWriteRuns, [](Database& db) {
    Statement add = db.Prepare(QStringLiteral("INSERT INTO Ahnentafels (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                              "?, ?, ?, ?)")
                                   .arg(kEntryColumns));
    // Neither insert names an Id, so the database assigns them. New colour rows land above the
    // mark, where the next Restore finds and deletes them.
    Statement colour = db.Prepare(QStringLiteral("INSERT INTO GroupColors (GroupName, ColorMe) VALUES (?, ?)"));
    for (const QVariantList& row : g_storedEntries) {
      add.Reset();
      add.BindAll(row);
      add.Execute();
    }
    for (const QVariantList& row : g_storedColours) {
      colour.Reset();
      colour.BindAll(row);
      colour.Execute();
    }
  });
}

// The panel's store without its widgets.
class RowsHost : public pasted::Host {
 public:
  void RemoveAncestors(bool) override {}
  void RemoveAllRows() override { rows.clear(); }
  void AddARow(qint64 seq, const QString& name, const QString& surname, qint64 birthYear, const QString& birthPlace,
               qint64 deathYear, const QString& deathPlace, const QString& group, qint64 id, bool bold) override {
    // The one name fills both name arguments of MakeRow. Rows are only collected here and reach
    // the database in SaveAhnentafel.
    rows.push_back(AhnentafelRows::MakeRow(ctx, seq, name, name, surname, birthYear, birthPlace, deathYear, deathPlace,
                                           group, id, bold));
  }
  void SaveAhnentafel(bool replaceAll) override { AhnentafelRows::SaveAhnentafel(rows, g_own, replaceAll); }
  // Built with each host, so its cost is part of every pasted run. It reads the current profile
  // and g_own, which main has to set first.
  AhnentafelRows::LoadContext ctx =
      AhnentafelRows::MakeContext(App().Main().CurrentProfile(), g_own, {}, {}, {}, {}, {});
  AhnentafelRows::Rows rows;
};

void BM_PastedList(benchmark::State& state) {
  QString text;
  for (int n = 1; n <= 32767; ++n)
    text += QStringLiteral("%1. Anna Maria Berg%2 born: 12 Mar %3 Kirkby, Yorkshire died: 1901 Leeds\n")
                .arg(n)
                .arg(n % 97)
                .arg(1500 + n % 400);
  for (auto _ : state) {
    const double t0 = Now();
    // Normalising, parsing, building the rows and saving them all count, whereas the plain form
    // below only writes.
    const std::vector<pasted::Entry> entries = pasted::Parse(pasted::Normalise(text), 1);
    RowsHost host;
    pasted::Store(host, entries, 1);
    g_pasteMs += Now() - t0;
    ++g_pasteRuns;
  }
}

// The plainest form of the paste's store: the relative's entries deleted and
// 32,767 entries inserted with one prepared statement in one transaction.
double g_plainPasteMs = 0;
int g_plainPasteRuns = 0;

void BM_PlainPastedWrite(benchmark::State& state) {
  TimedPlainWrite(state, g_plainPasteMs, g_plainPasteRuns, [](Database& db) {
    Statement add = db.Prepare(QStringLiteral(
        "INSERT INTO Ahnentafels (Name, Surname, BirthYear, BirthPlace, DeathYear, DeathPlace, RelativeId, Seq) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    // The values follow the formulas of the pasted text, so seq 100 is again Berg3, born 1600. The
    // rows go in from the highest number down to 1.
    for (qint64 seq = 32767; seq >= 1; --seq) {
      add.Reset();
      add.BindAll({QStringLiteral("Anna Maria Berg%1").arg(seq % 97), QStringLiteral("Berg%1").arg(seq % 97),
                   1500 + seq % 400, QStringLiteral("Kirkby, Yorkshire"), 1901, QStringLiteral("Leeds"), g_scratch,
                   seq});
      add.Execute();
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qapp(argc, argv);
  QTemporaryDir dir;
  SyntheticSpec shape;  // 50,000 relatives, 500,000 segments
  SyntheticInfo info;
  QString error;
  if (!CreateSyntheticProject(dir.path(), shape, &info, &error)) {
    std::fprintf(stderr, "synthetic project failed: %s\n", error.toUtf8().constData());
    return 1;
  }
  auto profile = std::make_shared<Profile>();
  profile->Id = info.Profiles[0].Id;
  profile->RelativeId = g_own = info.Profiles[0].RelativeId;
  SetTestProfile(profile);

  // Save copies the rows of both relatives, so g_own and g_scratch have to be set before it.
  g_scratch = info.Relatives.at(0);
  g_generated.Save();
  g_file = SyntheticGedcom(SyntheticGedcomSpec{}, &g_root);
  std::printf("GEDCOM file %.1f MB\n", double(g_file.size()) / 1e6);
  g_loaded = std::make_unique<gedcom::GedcomImporter>();
  {
    QBuffer in(&g_file);
    in.open(QIODevice::ReadOnly);
    g_loaded->LoadGedcom(in, nullptr);
  }

  // Needs the saved state, the current profile and the loaded importer, so it comes after all
  // three.
  CaptureStoredRows();
  std::printf("plain write: %zu entries and %zu colour rows as Load Ancestors stored them\n", g_storedEntries.size(),
              g_storedColours.size());

  // A short run for profiling: GEDCOM_BENCH_ITERATIONS=1.
  const int iterations = std::max(1, qEnvironmentVariableIntValue("GEDCOM_BENCH_ITERATIONS"));
  // Unset gives 3 runs. A value of 5 gives 5, and 0 or text that is no number gives 1 through the
  // max above. The fixed count keeps the library from choosing its own.
  const int runs = qEnvironmentVariableIsSet("GEDCOM_BENCH_ITERATIONS") ? iterations : 3;
  benchmark::RegisterBenchmark("LoadGedcom/100000", BM_LoadGedcom)->Unit(benchmark::kMillisecond)->Iterations(runs);
  benchmark::RegisterBenchmark("PlainRead/100000", BM_PlainRead)->Unit(benchmark::kMillisecond)->Iterations(runs);
  benchmark::RegisterBenchmark("LoadAncestors/20generations", BM_LoadAncestors)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(runs);
  benchmark::RegisterBenchmark("PlainAhnentafelWrite/65535", BM_PlainAhnentafelWrite)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(runs);
  benchmark::RegisterBenchmark("PastedList/32767", BM_PastedList)->Unit(benchmark::kMillisecond)->Iterations(runs);
  benchmark::RegisterBenchmark("PlainPastedWrite/32767", BM_PlainPastedWrite)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(runs);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // A ratio needs both halves, so it is printed only if both benchmarks ran. Means of 300 ms and
  // 200 ms print as 1.50.
  if (g_loadRuns && g_plainRuns) {
    const double load = g_loadMs / g_loadRuns, plain = g_plainMs / g_plainRuns;
    std::printf("LoadGedcom %.0f ms for %d people, plain read %.0f ms, ratio %.2f\n", load, g_people, plain,
                load / plain);
  }
  if (g_writeRuns)
    std::printf("Load Ancestors %.0f ms, %d entries written, %lld colour rows added\n", g_writeMs / g_writeRuns,
                g_written, static_cast<long long>(g_coloursAdded));
  if (g_writeRuns && g_plainWriteRuns) {
    const double plain = g_plainWriteMs / g_plainWriteRuns;
    std::printf("plain write of the same 65535 entries and colour rows %.0f ms, ratio %.2f\n", plain,
                g_writeMs / g_writeRuns / plain);
  }
  if (g_pasteRuns) std::printf("Pasted list of 32767 lines %.0f ms\n", g_pasteMs / g_pasteRuns);
  if (g_pasteRuns && g_plainPasteRuns) {
    const double plain = g_plainPasteMs / g_plainPasteRuns;
    std::printf("plain write of 32767 pasted entries %.0f ms, ratio %.2f\n", plain, g_pasteMs / g_pasteRuns / plain);
  }
  return 0;
}
