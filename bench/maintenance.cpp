// The maintenance routines on the generated project, each run through the
// runner from the event loop, as the window runs it, on a fresh copy of the
// file, against the same work written as a few plain statements in one
// transaction on another fresh copy. A 10 ms timer runs beside each routine,
// commit included: "window pause" is the longest it was held up, the commit
// printed apart. Both sides have the page cache the routines panel gives a
// routine's transaction. A second run of each is stopped half way, as
// Escape stops it, and the tables are compared with the state before.
//
// TARNWICK_BENCH_MAINTENANCE names a folder that keeps the projects between
// runs, so that runs are comparable: Synthetic<N>.db, and Cleanup<N>.db with
// the clean-up cases' extras, N the scale (TARNWICK_BENCH_SCALE). Each is
// kept once whole (its ".ready" mark written after it); a file whose mark
// names another shape is made again. Only copies of them are opened.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>

#include <unistd.h>

#include "CurrentProfileSeam.h"
#include "core/FalsePositive.h"
#include "core/IntegrityCheck.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/Settings.h"
#include "core/Sources.h"
#include "core/UserOptions.h"
#include "model/GroupMethods.h"
#include "model/Match.h"
#include "model/PreferenceList.h"
#include "model/SegmentMethods.h"
#include "model/maintenance/DatabaseDefrag.h"
#include "model/maintenance/MaintenanceRoutines.h"
#include "model/maintenance/MaintenanceRunner.h"
#include "support/PauseTrace.h"
#include "support/SyntheticAhnentafel.h"
#include "support/SyntheticDb.h"
#include "support/TableDigests.h"
#include "support/WindowPause.h"

namespace {

double CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Times {
  double wall = 0, cpu = 0;
};

template <typename Work>
Times Time(Work&& work) {
  QElapsedTimer wall;
  const double cpu = CpuMs();
  wall.start();
  work();
  return {wall.nsecsElapsed() / 1e6, CpuMs() - cpu};
}

QString g_base, g_work;
SyntheticInfo g_info;

// A fresh copy of the generated project (or of another base), opened as
// the program's database. The copy is on the disk before it opens: else the
// first commit's sync writes the whole copy out, and that side pays for it.
bool OpenCopy(const QString& base = g_base) {
  Application& app = App();
  if (Db()) Db()->Close();
  // A journal left by a run that was killed would play into the fresh copy.
  for (const char* end : {"", "-journal", "-wal", "-shm"}) QFile::remove(g_work + QLatin1String(end));
  if (!QFile::copy(base, g_work)) return false;
  {
    QFile copy(g_work);
    if (!copy.open(QIODevice::ReadWrite) || ::fsync(copy.handle()) != 0) return false;
  }
  if (!Db()->Open(g_work, app.eKey)) return false;
  app.isConnected = true;
  // The PRAGMAs of a real open: the page cache and the user's journal mode.
  app.CreateDatabaseTables();
  SettingsMethods::ApplyJournalMode(app.Options->UseMemoryJournal);
  auto profile = std::make_shared<Profile>();
  profile->Id = g_info.Profiles[0].Id;
  profile->RelativeId = g_info.Profiles[0].RelativeId;
  SetTestProfile(profile);
  FalsePositiveMethods::LoadFalsePositives();
  return true;
}

void Exec(Database& db, const QString& sql, const Params& params = {}) {
  if (!db.Execute(sql, params)) std::fprintf(stderr, "plain: %s\n", qPrintable(db.ErrorMessage()));
}

// Plain statements of one case, in one transaction, with the page cache the
// window's runner has while its transaction is open.
template <typename Work>
Times Plain(Work&& work) {
  Database& db = *Db();
  const QString before = db.Select(QStringLiteral("PRAGMA cache_size"))->ColumnAt(0).StringValue();
  Exec(db, QStringLiteral("PRAGMA cache_size = -%1").arg(MaintenanceRunner::kBulkCacheKiB));
  const Times took = Time([&] {
    Transaction t(db);
    work(db);
    if (!t.Commit()) std::fprintf(stderr, "plain form failed: %s\n", qPrintable(db.ErrorMessage()));
  });
  Exec(db, QStringLiteral("PRAGMA cache_size = ") + before);
  db.ReleaseMemory();
  return took;
}

// The keep-maximum pair write as a plain prepared upsert (this SQLite has no UPSERT).
struct PairUpsert {
  explicit PairUpsert(Database& db)
      : find(db.Prepare(QStringLiteral("SELECT Id, MatchSource, cMs, NumSegments, LargestSegment FROM ICWs "
                                       "WHERE RelativeId1 = ? AND RelativeId2 = ?"))),
        update(
            db.Prepare(QStringLiteral("UPDATE ICWs SET MatchSource = ?, cMs = ?, NumSegments = ?, LargestSegment = ?, "
                                      "DateAdded = ? WHERE Id = ?"))),
        insert(db.Prepare(QStringLiteral("INSERT INTO ICWs (RelativeId1, RelativeId2, MatchSource, cMs, NumSegments, "
                                         "LargestSegment, DateAdded) VALUES (?, ?, ?, ?, ?, ?, ?)"))) {}
  void Run(qint64 a, qint64 b, qint64 source, double cms, qint64 n, double largest, bool replace) {
    if (a == b || a < 0 || b < 0) return;
    if (b < a) std::swap(a, b);
    find.Reset();
    find.BindAll({a, b});
    if (find.Next()) {
      const qint64 id = find.Int(0), stored = find.Int(1);
      double c = find.Double(2), l = find.Double(4);
      qint64 s = find.Int(3);
      find.Reset();
      if (replace) c = cms, s = n, l = largest;
      else c = std::max(c, cms), s = std::max(s, n), l = std::max(l, largest);
      update.Reset();
      update.BindAll({stored == source ? stored : qint64(0), c, s, l, QStringLiteral("2026-01-01"), id});
      update.Execute();
    } else {
      find.Reset();
      insert.Reset();
      insert.BindAll({a, b, source, cms, n, largest, QStringLiteral("2026-01-01")});
      insert.Execute();
    }
  }
  Statement find, update, insert;
};

struct Case {
  const char* label;
  const char* routine;
  bool ans;
  std::function<qint64()> total;
  std::function<void(Database&)> plain;
  // A body of the caller's in place of the dispatch table's.
  std::function<std::unique_ptr<MaintenanceRoutine>()> make = nullptr;
  // Options of the case, set before each of its runs.
  std::function<void()> before = nullptr;
};

// The process's resident memory in MiB from /proc/self/status ("VmHWM": its
// peak since the last reset, "VmRSS": now); -1 where there is none.
double MemoryMiB(const char* field) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(field))
      return line.mid(int(qstrlen(field)) + 1).trimmed().split(' ').value(0).toDouble() / 1024;
  return -1;
}
// Starts the peak over from the memory held now.
void ResetPeakMemory() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// ---- What the window feels: a 10 ms timer on this thread, beside the work.

// TARNWICK_BENCH_ONLY=a,b runs only the lines whose label holds one of the
// texts (the project is built all the same), for looking at a few cases.
bool Wanted(const char* label) {
  static const QStringList only =
      qEnvironmentVariable("TARNWICK_BENCH_ONLY").split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (only.isEmpty()) return true;
  for (const QString& o : only)
    if (QLatin1String(label).contains(o)) return true;
  return false;
}

// TARNWICK_BENCH_PAUSES=1: what ran in each run's longest pause.
const bool kPauses = PauseTraceWanted();

// Starts the case's routine and lets the event loop run its slices to the
// end, the probe beside it; the window pause, and in *work the longest pause
// of the slices before the commit's.
qint64 RunAsTheWindowDoes(MaintenanceRunner& runner, const Case& c, qint64 total, qint64 stopAfter = -1,
                          qint64* work = nullptr) {
  WindowPauseProbe probe;
  if (kPauses) probe.TraceOn(Db()->Handle());
  probe.working = [&runner] { return runner.isRunning() && !runner.Saving(); };
  // stopAfter >= 0: Escape answered Yes that many ms after the start.
  probe.onTick = [stopAfter](qint64 now) mutable {
    if (stopAfter >= 0 && now >= stopAfter) {
      App().Tasks().RequestAbortAll();  // Escape answered Yes
      stopAfter = -1;
    }
  };
  probe.Start();
  runner.RunProfile = App().Main().CurrentProfile();
  // The routines panel's cache, as the window runs them.
  runner.CacheKiB = MaintenanceRunner::kBulkCacheKiB;
  if (c.make) runner.Start(c.make(), total, QLatin1String(c.routine), QStringLiteral("Done"));
  else runner.Start(total, QLatin1String(c.routine), QStringLiteral("Done"));
  probe.Until([&] { return !runner.isRunning(); });
  if (work) *work = probe.WorkLongest();
  return probe.Longest();
}

bool KeepsStoppedWork(const Case& c) {
  if (c.make) return c.make()->KeepsStoppedWork();
  for (const RoutineEntry& e : MaintenanceDispatchTable())
    if (e.Name == QLatin1String(c.routine) && e.Make) return e.Make()->KeepsStoppedWork();
  return true;
}

const char* kBelowMinimums =
    "Chr > 0 AND (ifnull(cMs, 0) < 4.0 OR (ifnull(SNPs, 0) > 0 AND ifnull(SNPs, 0) < 300.0) OR "
    "ifnull(EndPoint, 0) - ifnull(StartPoint, 0) < 2.0)";

std::vector<Case> Cases() {
  return {
      {"DeleteChrBelowMinCMS", "DeleteChrBelowMinCMS", false, [] { return -1; },
       [](Database& db) {
         Exec(db, QStringLiteral("DELETE FROM ProfileToMatches WHERE MatchId IN (SELECT Id FROM Matches WHERE Chr > 0 "
                                 "AND cMs < 4)"));
         Exec(db, QStringLiteral("DELETE FROM Matches WHERE Chr > 0 AND cMs < 4"));
       }},
      // A read that finds nothing: no segment has fewer than one SNP.
      {"DeleteChrBelowMinSNPS (none below)", "DeleteChrBelowMinSNPS", false, [] { return -1; },
       [](Database& db) { Exec(db, QStringLiteral("DELETE FROM Matches WHERE Chr > 0 AND SNPs < 1 AND SNPs > 0")); },
       nullptr, [] { App().Options->ImportSNPs = 1; }},
      {"DeleteMatchesBelowMinimums", "DeleteMatchesBelowMinimums", false, [] { return -1; },
       [](Database& db) {
         Exec(db, QStringLiteral("DELETE FROM ProfileToMatches WHERE MatchId IN (SELECT Id FROM Matches WHERE %1)")
                      .arg(QLatin1String(kBelowMinimums)));
         Exec(db, QStringLiteral("DELETE FROM Matches WHERE %1").arg(QLatin1String(kBelowMinimums)));
       }},
      {"HideFalsePositiveSegments (hide)", "HideFalsePositiveSegments", true, [] { return -1; },
       [](Database& db) {
         const QHash<qint64, qint64> profiles = MatchMethods::ToProfileRelativeMap();
         std::vector<qint64> hits;
         Statement read = db.Prepare(QStringLiteral(
             "SELECT p.Id, m.Chr, m.RelativeId1, m.RelativeId2, m.StartPoint, m.EndPoint FROM ProfileToMatches p "
             "JOIN Matches m ON m.Id = p.MatchId WHERE p.ProfileId = ? AND m.Chr > 0"));
         read.BindAll({g_info.Profiles[0].Id});
         while (read.Next())
           if (MatchMethods::isFalsePositive(static_cast<int>(read.Int(1)), read.Int(2), read.Int(3), read.Double(4),
                                             read.Double(5), profiles))
             hits.push_back(read.Int(0));
         Statement hide = db.Prepare(QStringLiteral("UPDATE ProfileToMatches SET isHidden = 1 WHERE Id = ?"));
         for (qint64 id : hits) {
           hide.Reset();
           hide.Bind(1, id);
           hide.Execute();
         }
       }},
      {"ConvertICWs (50,000 old rows)", "ConvertICWs", false, [] { return MaintenanceRoutines::ConvertICWsTotal(); },
       [](Database& db) {
         PairUpsert up(db);
         RowSetPtr old =
             db.Select(QStringLiteral("SELECT Id, RelativeId1, RelativeId2, MatchSource, cMs, NumSegments, "
                                      "LargestSegment FROM Matches WHERE Chr = 0"));
         Statement del = db.Prepare(QStringLiteral("DELETE FROM Matches WHERE Id = ?"));
         for (int i = 0; old && i < old->RowCount(); ++i) {
           up.Run(old->At(i, 1).IntegerValue(), old->At(i, 2).IntegerValue(), old->At(i, 3).IntegerValue(),
                  old->At(i, 4).DoubleValue(), old->At(i, 5).IntegerValue(), old->At(i, 6).DoubleValue(), false);
           del.Reset();
           del.Bind(1, old->At(i, 0).IntegerValue());
           del.Execute();
         }
         RowSetPtr links = db.Select(QStringLiteral(
             "SELECT p.RelativeId, f.RelativeId, r.DataSource, p.DNAShared, p.Segments, p.LargestSegment FROM "
             "ProfileToRelative p JOIN Profiles f ON f.Id = p.ProfileId JOIN Relatives r ON r.Id = p.RelativeId"));
         for (int i = 0; links && i < links->RowCount(); ++i)
           up.Run(links->At(i, 0).IntegerValue(), links->At(i, 1).IntegerValue(), links->At(i, 2).IntegerValue(),
                  links->At(i, 3).DoubleValue(), links->At(i, 4).IntegerValue(), links->At(i, 5).DoubleValue(), false);
       }},
      {"RemoveAllTriangICWs (unlinked segments)", "RemoveAllTriangICWs", false, [] { return -1; },
       [](Database& db) {
         Exec(db, QStringLiteral("DELETE FROM Matches WHERE Id NOT IN (SELECT MatchId FROM ProfileToMatches)"));
       }},
      {"RecalcCMSbyProfile", "RecalcCMSbyProfile", false, [] { return -1; },
       [](Database& db) {
         PairUpsert up(db);
         QHash<qint64, qint64> own;
         for (const auto& p : g_info.Profiles) own.insert(p.Id, p.RelativeId);
         Statement read = db.Prepare(QStringLiteral(
             "SELECT p.RelativeId, p.ProfileId, total(CASE WHEN m.Chr < 23 THEN m.cMs ELSE 0 END), count(*), "
             "max(m.cMs), max(m.MatchSource) FROM ProfileToMatches p LEFT OUTER JOIN Matches m ON m.Id = p.MatchId "
             "GROUP BY p.RelativeId, p.ProfileId"));
         struct T {
           qint64 r, p, n, s;
           double c, l;
         };
         std::vector<T> totals;
         while (read.Next())
           totals.push_back({read.Int(0), read.Int(1), read.Int(3), read.Int(5), read.Double(2), read.Double(4)});
         for (const T& t : totals) up.Run(t.r, own.value(t.p, -1), t.s, t.c, t.n, t.l, true);
       }},
      {"RemoveICWsOnWrongSide (source-5 pairs)", "RemoveICWsOnWrongSide", false, [] { return -1; },
       [](Database& db) {
         Exec(db,
              QStringLiteral("DELETE FROM ICWs WHERE Id IN (SELECT i.Id FROM ICWs i "
                             "JOIN ProfileToRelative a ON a.RelativeId = i.RelativeId1 AND a.ProfileId = ?1 "
                             "JOIN ProfileToRelative b ON b.RelativeId = i.RelativeId2 AND b.ProfileId = ?1 "
                             "WHERE i.MatchSource = 5 AND ((a.Side = 'M' AND b.Side = 'P') OR "
                             "(a.Side = 'P' AND b.Side = 'M')))"),
              {g_info.Profiles[0].Id});
       }},
  };
}

// Sides and source-5 shared matches among the first profile's relatives.
bool AddWrongSidePairs(Database& db) {
  const qint64 p0 = g_info.Profiles[0].Id;
  Transaction t(db);
  if (!db.Execute(QStringLiteral("UPDATE ProfileToRelative SET Side = CASE RelativeId % 3 WHEN 0 THEN 'M' WHEN 1 THEN "
                                 "'P' ELSE '?' END WHERE ProfileId = ?"),
                  {p0}))
    return false;
  std::vector<qint64> rel;
  Statement read = db.Prepare(QStringLiteral("SELECT RelativeId FROM ProfileToRelative WHERE ProfileId = ?"));
  read.BindAll({p0});
  while (read.Next()) rel.push_back(read.Int(0));
  std::mt19937 gen(7);
  std::uniform_int_distribution<size_t> pick(0, rel.size() - 1);
  Statement ins =
      db.Prepare(QStringLiteral("INSERT INTO ICWs (RelativeId1, RelativeId2, MatchSource, cMs, NumSegments, "
                                "LargestSegment, DateAdded) VALUES (?, ?, 5, 30, 2, 15, '2026-01-01')"));
  for (int i = 0; i < 50000; ++i) {
    qint64 a = rel[pick(gen)], b = rel[pick(gen)];
    if (a == b) continue;
    ins.Reset();
    ins.BindAll({std::min(a, b), std::max(a, b)});
    if (!ins.Execute()) return false;
  }
  return t.Commit();
}

// Runs each case through the runner on a fresh copy of base, then its plain
// form on another, and prints one line per case; then the same routine
// stopped half way on a third copy. False when a copy fails.
bool RunCases(const std::vector<Case>& cases, const QString& base) {
  std::printf("%-42s %10s %10s %10s %10s %7s %9s %10s %10s %10s\n", "routine", "wall ms", "cpu ms", "plain ms",
              "plain cpu", "ratio", "count", "pause ms", "commit ms", "work ms");
  for (const Case& c : cases) {
    if (!Wanted(c.label)) continue;
    if (!OpenCopy(base)) return false;
    const auto set = [&] {
      App().Options->ImportSNPs = 300;
      if (c.before) c.before();
    };
    set();
    MaintenanceRunner runner;
    runner.ans = c.ans;
    const qint64 total = c.total();
    qint64 pause = 0, slice = 0;
    ResetPeakMemory();
    const Times routine = Time([&] { pause = RunAsTheWindowDoes(runner, c, total, -1, &slice); });
    const double peak = MemoryMiB("VmHWM:");
    if (runner.Failed()) std::fprintf(stderr, "%s failed: %s\n", c.routine, qPrintable(runner.ErrorText()));
    const qint64 count = runner.Progress, commit = runner.CommitMillis();
    if (!OpenCopy(base)) return false;
    const Times plain = Plain(c.plain);
    std::printf(
        "%-42s %10.1f %10.1f %10.1f %10.1f %7.2f %9lld %10lld %10lld %10lld   window pause %lld ms (%s 250), "
        "commit %lld ms, work slices %lld ms, peak memory %.0f MiB\n",
        c.label, routine.wall, routine.cpu, plain.wall, plain.cpu, routine.wall / plain.wall,
        static_cast<long long>(count), static_cast<long long>(pause), static_cast<long long>(commit),
        static_cast<long long>(slice), static_cast<long long>(pause), pause < 250 ? "under" : "OVER",
        static_cast<long long>(commit), static_cast<long long>(slice), peak);
    std::fflush(stdout);

    // Escape at half way, on a fresh copy.
    if (!OpenCopy(base)) return false;
    set();
    const auto before = TableDigests(true);
    MaintenanceRunner stopped;
    stopped.ans = c.ans;
    qint64 stopWork = 0;
    const qint64 stopPause =
        RunAsTheWindowDoes(stopped, c, c.total(), static_cast<qint64>(routine.wall / 2), &stopWork);
    const bool same = TableDigests(true) == before;
    const bool keeps = KeepsStoppedWork(c);
    const char* tables = same    ? "every table as before"
                         : keeps ? "tables changed: this routine keeps what a stopped run did"
                                 : "TABLES CHANGED by a stopped all-or-nothing routine";
    std::printf("%-42s Escape at half way: window pause %lld ms (%s 250), %s %lld ms, work slices %lld ms; %s\n", "",
                static_cast<long long>(stopPause), stopPause < 250 ? "under" : "OVER",
                !stopped.Aborted() ? "it ended first; commit"
                : keeps            ? "commit"
                                   : "rollback",
                static_cast<long long>(stopped.CommitMillis()), static_cast<long long>(stopWork), tables);
    std::fflush(stdout);
  }
  return true;
}

// ---- The relative clean-up, key and ahnentafel routines, on their own copy
// of the project: every tenth ordinary relative linked to no profile, a
// tenth of the keys secondary, and 5,000 ahnentafels on linked relatives of
// the first profile (4,000 of 15 entries with group names, 1,000 of their
// Seq 1 entry alone); 2,000 of the full trees have their MRCA found, the
// family group on one of entries 8 to 15.

// The shapes a kept project's mark names.
QByteArray Shape(const char* what) {
  return QByteArray(what) + ", scale " + QByteArray::number(BenchScale()) +
         ", 50000 old rows, 40 false-positive regions, 50000 unlinked segments, wrong-side pairs";
}

bool Kept(const QString& path, const QByteArray& shape) {
  QFile mark(path + QStringLiteral(".ready"));
  return QFileInfo::exists(path) && mark.open(QIODevice::ReadOnly) && mark.readAll() == shape;
}

bool MarkKept(const QString& path, const QByteArray& shape) {
  QFile mark(path + QStringLiteral(".ready"));
  return mark.open(QIODevice::WriteOnly) && mark.write(shape) == shape.size();
}

QString g_cleanupBase;
constexpr int kTrees = 5000, kWithoutParents = 1000, kMrcaFound = 2000;

bool AddCleanupExtras(Database& db) {
  Transaction t(db);
  auto ok = [&](bool b) {
    if (!b) std::fprintf(stderr, "clean-up extras: %s\n", qPrintable(db.ErrorMessage()));
    return b;
  };
  if (!ok(db.Execute(QStringLiteral("CREATE TEMP TABLE unlinked (Id INTEGER PRIMARY KEY)")))) return false;
  Statement mark = db.Prepare(QStringLiteral("INSERT INTO temp.unlinked (Id) VALUES (?)"));
  for (size_t i = 0; i < g_info.Relatives.size(); i += 10) {
    mark.Reset();
    if (!ok(mark.BindAll({g_info.Relatives[i]}) && mark.Execute())) return false;
  }
  if (!ok(db.Execute(
          QStringLiteral("DELETE FROM ProfileToRelative WHERE RelativeId IN (SELECT Id FROM temp.unlinked)"))))
    return false;
  if (!ok(db.Execute(QStringLiteral("UPDATE MatchKeys SET isPrimaryKey = 0 WHERE Id % 10 = 3")))) return false;
  if (!ok(db.Execute(QStringLiteral("UPDATE Relatives SET Status = 1 WHERE Status = 5")))) return false;

  std::vector<qint64> trees;
  Statement pick = db.Prepare(
      QStringLiteral("SELECT DISTINCT p.RelativeId FROM ProfileToRelative p WHERE p.ProfileId = ? AND NOT EXISTS "
                     "(SELECT 1 FROM Ahnentafels a WHERE a.RelativeId = p.RelativeId) ORDER BY p.RelativeId LIMIT ?"));
  pick.BindAll({g_info.Profiles[0].Id, kTrees});
  while (pick.Next()) trees.push_back(pick.Int(0));
  if (!ok(!pick.Failed()) || trees.size() < size_t(kTrees)) return false;
  for (int i = 0; i < kTrees; ++i) AddSyntheticAhnentafel(trees[size_t(i)], i < kWithoutParents ? 1 : 15);

  Statement name = db.Prepare(QStringLiteral(
      "UPDATE Ahnentafels SET GroupName = 'Fam' || Seq || '-Line' || (RelativeId % 40) WHERE RelativeId = ?"));
  Statement found = db.Prepare(QStringLiteral("UPDATE Relatives SET Status = 5 WHERE Id = ?"));
  Statement family = db.Prepare(QStringLiteral(
      "UPDATE ProfileToRelative SET FamilyGroup = (SELECT GroupName FROM Ahnentafels a WHERE a.RelativeId = ?1 "
      "AND a.Seq = 8 + ?1 % 8) WHERE RelativeId = ?1 AND ProfileId = ?2"));
  for (int i = kWithoutParents; i < kTrees; ++i) {
    const qint64 r = trees[size_t(i)];
    name.Reset();
    if (!ok(name.BindAll({r}) && name.Execute())) return false;
    if (i >= kWithoutParents + kMrcaFound) continue;
    found.Reset();
    family.Reset();
    if (!ok(found.BindAll({r}) && found.Execute() && family.BindAll({r, g_info.Profiles[0].Id}) && family.Execute()))
      return false;
  }
  return ok(db.Execute(QStringLiteral("DROP TABLE temp.unlinked")) && t.Commit());
}

// The nine tables' rows of the relatives in temp.gone, as set-based deletes.
void DeleteGone(Database& db) {
  static const char* kDeletes[] = {
      "DELETE FROM ProfileToMatches WHERE MatchId IN (SELECT Id FROM Matches WHERE RelativeId1 IN (SELECT Id FROM "
      "temp.gone) OR RelativeId2 IN (SELECT Id FROM temp.gone))",
      "DELETE FROM ProfileToMatches WHERE RelativeId IN (SELECT Id FROM temp.gone)",
      "DELETE FROM Matches WHERE RelativeId1 IN (SELECT Id FROM temp.gone) OR RelativeId2 IN (SELECT Id FROM "
      "temp.gone)",
      "DELETE FROM ICWs WHERE RelativeId1 IN (SELECT Id FROM temp.gone) OR RelativeId2 IN (SELECT Id FROM temp.gone)",
      "DELETE FROM ProfileToRelative WHERE RelativeId IN (SELECT Id FROM temp.gone)",
      "DELETE FROM MatchKeys WHERE RelativeId IN (SELECT Id FROM temp.gone)",
      "DELETE FROM Ahnentafels WHERE RelativeId IN (SELECT Id FROM temp.gone)",
      "DELETE FROM RelativeLinks WHERE RelativeId IN (SELECT Id FROM temp.gone)",
      "DELETE FROM RelativeNotes WHERE RelativeId IN (SELECT Id FROM temp.gone)",
      "DELETE FROM Relatives WHERE Id IN (SELECT Id FROM temp.gone)",
  };
  for (const char* sql : kDeletes) Exec(db, QString::fromLatin1(sql));
}

void Gone(Database& db, const QString& select) {
  Exec(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS gone (Id INTEGER PRIMARY KEY)"));
  Exec(db, QStringLiteral("INSERT INTO temp.gone (Id) ") + select);
}

QString SegmentSources() {
  QStringList codes;
  for (const auto& s : App().SourceList)
    if (s->HasSegmentData && s->SourceCode > 0) codes << QString::number(s->SourceCode);
  return codes.join(',');
}

std::vector<Case> CleanupCases() {
  return {
      {"DeleteRelativeNoProfile (10% unlinked)", "DeleteRelativeNoProfile", false, [] { return -1; },
       [](Database& db) {
         Gone(db, QStringLiteral("SELECT r.Id FROM Relatives r WHERE NOT EXISTS (SELECT 1 FROM ProfileToRelative p "
                                 "WHERE p.RelativeId = r.Id) AND NOT EXISTS (SELECT 1 FROM Profiles f WHERE "
                                 "f.RelativeId = r.Id)"));
         DeleteGone(db);
       }},
      {"DeleteRelativesWithoutSegments", "DeleteRelativesWithoutSegments", false, [] { return -1; },
       [](Database& db) {
         Gone(db, QStringLiteral("SELECT r.Id FROM Relatives r WHERE r.DataSource IN (%1) AND NOT EXISTS (SELECT 1 "
                                 "FROM ProfileToMatches m WHERE m.RelativeId = r.Id) AND NOT EXISTS (SELECT 1 FROM "
                                 "Profiles f WHERE f.RelativeId = r.Id)")
                      .arg(SegmentSources()));
         DeleteGone(db);
       }},
      {"ResetPrimaryKeys", "ResetPrimaryKeys", false, [] { return -1; },
       [](Database& db) {
         Exec(db, QStringLiteral("UPDATE MatchKeys SET isPrimaryKey = 1 WHERE isPrimaryKey IS NOT 1"));
       }},
      {"LockAhnentafels", "LockAhnentafels", false, [] { return -1; },
       [](Database& db) {
         Exec(db, QStringLiteral("UPDATE Relatives SET AhnentafelLocked = 1 WHERE Id IN "
                                 "(SELECT RelativeId FROM Ahnentafels WHERE Seq = 1)"));
       }},
      {"RemoveAhnentafelsWithoutParents", "RemoveAhnentafelsWithoutParents", false, [] { return -1; },
       [](Database& db) {
         Gone(db,
              QStringLiteral("SELECT DISTINCT a.RelativeId FROM Ahnentafels a WHERE a.Seq = 1 AND NOT EXISTS "
                             "(SELECT 1 FROM Ahnentafels p WHERE p.RelativeId = a.RelativeId AND p.Seq IN (2, 3))"));
         Exec(db, QStringLiteral("DELETE FROM Ahnentafels WHERE RelativeId IN (SELECT Id FROM temp.gone)"));
         Exec(db, QStringLiteral("UPDATE Relatives SET AhnentafelLocked = 0 WHERE Id IN (SELECT Id FROM temp.gone)"));
       }},
      {"MRCAAssociatedGroups (2,000 status 5)", "MRCAAssociatedGroups", false, [] { return -1; },
       [](Database& db) {
         // One read of their rows, the walks in memory, then the inserts.
         struct Tree {
           QString mrca;
           QHash<qint64, QString> bySeq;
         };
         QHash<qint64, Tree> trees;
         Statement read = db.Prepare(QStringLiteral(
             "SELECT a.RelativeId, a.Seq, a.GroupName, p.FamilyGroup FROM Ahnentafels a JOIN Relatives r ON r.Id = "
             "a.RelativeId JOIN ProfileToRelative p ON p.RelativeId = r.Id AND p.ProfileId = ? WHERE r.Status = 5"));
         read.BindAll({g_info.Profiles[0].Id});
         while (read.Next()) {
           Tree& t = trees[read.Int(0)];
           t.mrca = read.Text(3);
           t.bySeq.insert(read.Int(1), read.Text(2));
         }
         QSet<QPair<QString, QString>> pairs;
         for (const Tree& t : trees) {
           qint64 k = 0;
           for (auto it = t.bySeq.constBegin(); it != t.bySeq.constEnd(); ++it)
             if (it.value() == t.mrca) k = it.key();
           while (k > 1) {
             k /= 2;
             const auto e = t.bySeq.constFind(k);
             if (e == t.bySeq.constEnd()) break;
             pairs.insert({*e, t.mrca});
           }
         }
         Exec(db, QStringLiteral("DELETE FROM AssociatedGroups"));
         Statement insert =
             db.Prepare(QStringLiteral("INSERT INTO AssociatedGroups (AssociatedGroup, MRCAGroup) VALUES (?, ?)"));
         for (const auto& p : pairs) {
           insert.Reset();
           insert.BindAll({p.first, p.second});
           insert.Execute();
         }
       }},
      {"AssignAhnentafelGrpNames (5,000 trees)", "AssignAhnentafelGrpNames", false, [] { return -1; },
       [](Database& db) {
         std::vector<qint64> ids;
         Statement read = db.Prepare(QStringLiteral("SELECT RelativeId FROM Ahnentafels WHERE Seq = 1"));
         while (read.Next()) ids.push_back(read.Int(0));
         for (qint64 id : ids) GroupMethods::AssignGroupNames(App().Main().CurrentProfile(), id);
       }},
  };
}

bool RunCleanupCases() {
  const std::vector<Case> cases = CleanupCases();
  if (std::none_of(cases.begin(), cases.end(), [](const Case& c) { return Wanted(c.label); })) return true;
  const bool keep = !qEnvironmentVariableIsEmpty("TARNWICK_BENCH_MAINTENANCE");
  g_cleanupBase = QFileInfo(g_base).absolutePath() +
                  (keep ? QStringLiteral("/Cleanup%1.db").arg(BenchScale()) : QStringLiteral("/Cleanup.db"));
  if (keep && Kept(g_cleanupBase, Shape("clean-up"))) {
    std::printf("clean-up project: kept from an earlier run (%s)\n", qPrintable(g_cleanupBase));
  } else {
    QFile::remove(g_cleanupBase + QStringLiteral(".ready"));
    if (!OpenCopy(g_base)) return false;
    QElapsedTimer build;
    build.start();
    if (!AddCleanupExtras(*Db())) return false;
    Db()->Close();
    QFile::remove(g_cleanupBase);
    if (!QFile::copy(g_work, g_cleanupBase) || (keep && !MarkKept(g_cleanupBase, Shape("clean-up")))) return false;
    std::printf(
        "clean-up project: every tenth relative unlinked, %d ahnentafels (%d without parents, %d MRCA found), "
        "built in %.1f s\n",
        kTrees, kWithoutParents, kMrcaFound, build.elapsed() / 1000.0);
  }
  const bool ran = RunCases(cases, g_cleanupBase);
  // A kept folder keeps this project too.
  if (!keep) QFile::remove(g_cleanupBase);
  return ran;
}

// Opens a copy of a kept project as the generator's open does, for what
// the cases need to know of it.
bool ReadKeptProject(const QString& base) {
  const bool read = OpenSyntheticCopy(base, g_work, &g_info);
  if (Db()) Db()->Close();
  return read;
}

void BM_MaintenanceAgainstPlainStatements(benchmark::State& state) {
  for (auto _ : state) {
    QTemporaryDir temp;
    const QString keep = qEnvironmentVariable("TARNWICK_BENCH_MAINTENANCE");
    const QString folder = keep.isEmpty() ? temp.path() : keep;
    QDir().mkpath(folder);
    g_base = keep.isEmpty() ? folder + QStringLiteral("/Synthetic.db")
                            : folder + QStringLiteral("/Synthetic%1.db").arg(BenchScale());
    g_work = folder + QStringLiteral("/Work.db");
    SyntheticSpec spec;
    spec.oldFormatRows = 50000;
    spec.falsePositiveRegions = 40;
    spec.unlinkedSegments = 50000;
    QString error;
    QElapsedTimer build;
    build.start();
    if (!keep.isEmpty() && Kept(g_base, Shape("synthetic"))) {
      if (!ReadKeptProject(g_base)) {
        state.SkipWithError("the kept project could not be read");
        return;
      }
      std::printf(
          "synthetic project: %d relatives, %d segments, %d old rows, %d unlinked, kept from an earlier run "
          "(%s)\n",
          ScaledSpec(spec).relatives, ScaledSpec(spec).segments, spec.oldFormatRows, spec.unlinkedSegments,
          qPrintable(g_base));
    } else {
      // The clean-up project is made from this one: it goes too.
      QFile::remove(g_base + QStringLiteral(".ready"));
      QFile::remove(folder + QStringLiteral("/Cleanup%1.db.ready").arg(BenchScale()));
      // Made aside and renamed into place, so that a stopped run leaves no
      // project that looks whole.
      QTemporaryDir making(folder + QStringLiteral("/making-XXXXXX"));
      if (!CreateSyntheticProject(making.path(), spec, &g_info, &error) || !AddWrongSidePairs(*Db())) {
        state.SkipWithError(qPrintable(error));
        return;
      }
      Db()->Close();
      QFile::remove(g_base);
      if (!QFile::rename(making.path() + QStringLiteral("/Synthetic.db"), g_base) ||
          (!keep.isEmpty() && !MarkKept(g_base, Shape("synthetic")))) {
        state.SkipWithError("the project could not be kept");
        return;
      }
      std::printf("synthetic project: %d relatives, %d segments, %d old rows, %d unlinked, built in %.1f s\n",
                  ScaledSpec(spec).relatives, ScaledSpec(spec).segments, spec.oldFormatRows, spec.unlinkedSegments,
                  build.elapsed() / 1000.0);
    }
    UserOptions& o = *App().Options;
    o.ImportCMS = 4;  // about a fifth of the segments below it
    o.ImportSNPs = 300;
    o.ImportLength = 2;

    if (!RunCases(Cases(), g_base) || !RunCleanupCases()) {
      state.SkipWithError("copy failed");
      return;
    }

    // The primary-key set-up of the Preferences page: every key marked
    // primary unless it holds a blank, against the two plain UPDATEs of the
    // marks that change.
    if (Wanted("SetupPrimaryKeys")) {
      if (!OpenCopy()) {
        state.SkipWithError("copy failed");
        return;
      }
      bool classified = false, ended = false;
      // The statements run on the window's thread, the commit beside it.
      qint64 keysPause = 0;
      const Times keys = Time([&] {
        WindowPauseProbe probe;
        probe.Start();
        PreferenceList::ClassifyPrimaryKeys([&](bool done) {
          classified = done;
          ended = true;
        });
        keysPause = probe.Until([&] { return ended; });
      });
      if (!classified) std::fprintf(stderr, "SetupPrimaryKeys failed: %s\n", qPrintable(Db()->ErrorMessage()));
      if (!OpenCopy()) {
        state.SkipWithError("copy failed");
        return;
      }
      const Times plainKeys = Plain([](Database& db) {
        Exec(db, QStringLiteral("UPDATE MatchKeys SET isPrimaryKey = 0 WHERE instr(MatchKey, ' ') > 0 AND "
                                "isPrimaryKey IS NOT 0"));
        Exec(db, QStringLiteral("UPDATE MatchKeys SET isPrimaryKey = 1 WHERE (MatchKey IS NULL OR "
                                "instr(MatchKey, ' ') = 0) AND isPrimaryKey IS NOT 1"));
      });
      std::printf("%-42s %10.0f %10.0f %10.0f %10.0f %7.2f   window pause %lld ms (%s 250)\n", "SetupPrimaryKeys",
                  keys.wall, keys.cpu, plainKeys.wall, plainKeys.cpu, keys.wall / plainKeys.wall,
                  static_cast<long long>(keysPause), keysPause < 250 ? "under" : "OVER");
      std::fflush(stdout);
    }
    // "Delete all Relative and Chromosome Data", both halves: the bulk
    // deletes, then the worker's removal of the relatives left (the tenth
    // without the mark of an ordinary relative), against the eight set-based
    // deletes with the shared matches in one transaction.
    if (Wanted("DeleteRelativeChrData")) {
      const auto markRelatives = [] {
        return Db()->Execute(QStringLiteral(
            "UPDATE Relatives SET isProfileRelative = CASE WHEN Id IN (SELECT RelativeId FROM Profiles) THEN 1 "
            "WHEN Id % 10 = 0 THEN NULL ELSE 0 END"));
      };
      if (!OpenCopy() || !markRelatives()) {
        state.SkipWithError("copy failed");
        return;
      }
      MaintenanceRunner bulkRun, runner;
      const Case bulk{"DeleteRelativeChrData",
                      "DeleteRelativeChrData",
                      false,
                      [] { return -1; },
                      nullptr,
                      [] { return MaintenanceRoutines::MakeDeleteAllRelativeData(); }};
      const Case rest{"DeleteRelativeNoProfile", "DeleteRelativeNoProfile", false, [] { return -1; }, nullptr};
      qint64 bulkPause = 0, restPause = 0, bulkWork = 0, restWork = 0;
      ResetPeakMemory();
      const Times routine = Time([&] {
        // Both halves from the event loop, as the panel runs them.
        bulkPause = RunAsTheWindowDoes(bulkRun, bulk, -1, -1, &bulkWork);
        if (bulkRun.Failed())
          std::fprintf(stderr, "DeleteAllRelativeData failed: %s\n", qPrintable(bulkRun.ErrorText()));
        restPause = RunAsTheWindowDoes(runner, rest, -1, -1, &restWork);
      });
      std::printf(
          "  bulk half: %lld records, window pause %lld ms (%s 250), commit %lld ms, work slices %lld ms; "
          "second half: window pause %lld ms (%s 250), commit %lld ms, work slices %lld ms; peak memory %.0f MiB\n",
          static_cast<long long>(bulkRun.Progress), static_cast<long long>(bulkPause),
          bulkPause < 250 ? "under" : "OVER", static_cast<long long>(bulkRun.CommitMillis()),
          static_cast<long long>(bulkWork), static_cast<long long>(restPause), restPause < 250 ? "under" : "OVER",
          static_cast<long long>(runner.CommitMillis()), static_cast<long long>(restWork), MemoryMiB("VmHWM:"));
      if (runner.Failed()) std::fprintf(stderr, "DeleteRelativeNoProfile failed: %s\n", qPrintable(runner.ErrorText()));
      const qint64 left = Db()->Select(QStringLiteral("SELECT count(*) FROM Relatives"))->ColumnAt(0).IntegerValue();
      if (!OpenCopy() || !markRelatives()) {
        state.SkipWithError("copy failed");
        return;
      }
      const Times plain = Plain([](Database& db) {
        const QString own = QStringLiteral("(SELECT RelativeId FROM Profiles)");
        Exec(db, QStringLiteral("DELETE FROM ICWs WHERE RelativeId1 NOT IN %1 OR RelativeId2 NOT IN %1").arg(own));
        Exec(db, QStringLiteral("DELETE FROM MatchKeys WHERE RelativeId NOT IN %1").arg(own));
        for (const char* t :
             {"Ahnentafels", "ProfileToMatches", "Matches", "RelativeNotes", "RelativeLinks", "ProfileToRelative"})
          Exec(db, QStringLiteral("DELETE FROM ") + QLatin1String(t));
        Exec(db, QStringLiteral("DELETE FROM Relatives WHERE Id NOT IN %1").arg(own));
      });
      std::printf("%-42s %10.0f %10.0f %10.0f %10.0f %7.2f %9lld   (%lld relatives left)\n",
                  "DeleteRelativeChrData (both halves)", routine.wall, routine.cpu, plain.wall, plain.cpu,
                  routine.wall / plain.wall, static_cast<long long>(runner.Progress), static_cast<long long>(left));
      std::fflush(stdout);
      // The bulk half stopped half way: all of it taken back.
      if (!OpenCopy() || !markRelatives()) {
        state.SkipWithError("copy failed");
        return;
      }
      const auto before = TableDigests(true);
      MaintenanceRunner stopped;
      qint64 stopWork = 0;
      const qint64 stopPause = RunAsTheWindowDoes(stopped, bulk, -1, static_cast<qint64>(routine.wall / 4), &stopWork);
      std::printf(
          "%-42s bulk half, Escape at half way: window pause %lld ms (%s 250), %s %lld ms, work slices %lld "
          "ms; %s\n",
          "", static_cast<long long>(stopPause), stopPause < 250 ? "under" : "OVER",
          stopped.Aborted() ? "rollback" : "it ended first; commit", static_cast<long long>(stopped.CommitMillis()),
          static_cast<long long>(stopWork), TableDigests(true) == before ? "every table as before" : "TABLES CHANGED");
      std::fflush(stdout);
    }
    // "Remove all DNA Segment, Triangulation and ICW data" (tag 12), then the
    // compaction that follows it, and the compaction of tag 26 on the project
    // as generated, each against the plain Vacuum of the main connection.
    if (!RunCases({{"RemoveAllSegmentsAndICWs (tag 12)", "RemoveAllSegmentsAndICWs", false, [] { return -1; },
                    [](Database& db) {
                      for (const char* t : {"ProfileToMatches", "Matches", "ICWs"})
                        Exec(db, QStringLiteral("DELETE FROM ") + QLatin1String(t));
                    },
                    MaintenanceRoutines::MakeRemoveAllSegmentsAndICWs}},
                  g_base)) {
      state.SkipWithError("copy failed");
      return;
    }
    for (const bool afterRemoval : {true, false}) {
      if (!Wanted(afterRemoval ? "Defrag after tag 12" : "Defrag (tag 26)")) continue;
      const auto prepare = [&] {
        if (!OpenCopy()) return false;
        if (afterRemoval)
          for (const char* t : {"ProfileToMatches", "Matches", "ICWs"})
            Exec(*Db(), QStringLiteral("DELETE FROM ") + QLatin1String(t));
        return true;
      };
      if (!prepare()) {
        state.SkipWithError("copy failed");
        return;
      }
      const qint64 rows = Db()->Select(QStringLiteral("SELECT count(*) FROM Matches"))->ColumnAt(0).IntegerValue();
      DatabaseDefrag defrag;
      bool finished = false;
      QObject::connect(&defrag, &DatabaseDefrag::Finished, [&] { finished = true; });
      QElapsedTimer open;
      qint64 openMs = 0, pause = 0;
      Db()->ReleaseMemory();
      const double before = MemoryMiB("VmRSS:");
      ResetPeakMemory();
      const Times side = Time([&] {
        WindowPauseProbe probe;
        if (kPauses) probe.TraceOn(Db()->Handle());
        probe.Start();
        open.start();
        defrag.Start(Db()->Path(), App().eKey);
        openMs = open.elapsed();
        pause = probe.Until([&] { return finished; });
      });
      const double peak = MemoryMiB("VmHWM:"), after = MemoryMiB("VmRSS:");
      if (defrag.Failed()) std::fprintf(stderr, "defrag failed: %s\n", qPrintable(defrag.Error().message));
      const bool whole =
          Db()->Select(QStringLiteral("SELECT count(*) FROM Matches"))->ColumnAt(0).IntegerValue() == rows &&
          Db()->Select(QStringLiteral("PRAGMA quick_check"))->ColumnAt(0).StringValue() == QLatin1String("ok");
      if (!prepare()) {
        state.SkipWithError("copy failed");
        return;
      }
      Db()->ReleaseMemory();
      ResetPeakMemory();
      const Times plain = Time([] { Exec(*Db(), QStringLiteral("Vacuum")); });
      // The main connection keeps the library's temporary store (memory).
      const double plainPeak = MemoryMiB("VmHWM:");
      std::printf(
          "%-42s %10.1f %10.1f %10.1f %10.1f %7.2f %9s %10lld %10s %10s   window pause %lld ms (%s 250), "
          "of it the keyed open %lld ms; data %s\n",
          afterRemoval ? "Defrag after tag 12" : "Defrag (tag 26)", side.wall, side.cpu, plain.wall, plain.cpu,
          side.wall / plain.wall, "-", static_cast<long long>(pause), "-", "-", static_cast<long long>(pause),
          pause < 250 ? "under" : "OVER", static_cast<long long>(openMs), whole ? "whole" : "NOT WHOLE");
      std::printf(
          "%-42s resident memory %.0f MiB before, peak %.0f MiB, %.0f MiB after it; the plain Vacuum's peak %.0f "
          "MiB\n",
          "", before, peak, after, plainPeak);
      std::fflush(stdout);
    }
    // The check of the whole file after an unclean end: beside the window
    // on its own connection with a cache sized to the file, against the
    // same check on the main connection with the open's cache, and the
    // quick check (pages only) there.
    if (Wanted("Check after an unclean end")) {
      if (!OpenCopy()) {
        state.SkipWithError("copy failed");
        return;
      }
      IntegrityCheck::FileCheck check;
      bool finished = false;
      QObject::connect(&check, &IntegrityCheck::FileCheck::Finished, [&] { finished = true; });
      qint64 pause = 0;
      const double before = MemoryMiB("VmRSS:");
      ResetPeakMemory();
      const Times side = Time([&] {
        WindowPauseProbe probe;
        if (kPauses) probe.TraceOn(Db()->Handle());
        probe.Start();
        check.Start(Db()->Path(), App().eKey);
        pause = probe.Until([&] { return finished; });
      });
      const double peak = MemoryMiB("VmHWM:");
      QString plainFault, quickFault;
      const Times plain = Time([&] { plainFault = IntegrityCheck::FirstFault(*Db(), true); });
      Db()->Close();
      OpenCopy();
      const Times quick = Time([&] { quickFault = IntegrityCheck::FirstFault(*Db(), false); });
      std::printf(
          "%-42s beside %.1f s (cache %lld MiB of a %lld MiB file), window pause %lld ms (%s 250), memory %.0f MiB "
          "before, peak %.0f MiB; on the main connection %.1f s; quick_check %.1f s; %s\n",
          "Check after an unclean end", side.wall / 1000, static_cast<long long>(check.CacheKiB() / 1024),
          static_cast<long long>(QFileInfo(g_work).size() >> 20), static_cast<long long>(pause),
          pause < 250 ? "under" : "OVER", before, peak, plain.wall / 1000, quick.wall / 1000,
          check.Error().message.isEmpty() && plainFault.isEmpty() && quickFault.isEmpty()
              ? "ok"
              : qPrintable(check.Error().message + plainFault));
      std::fflush(stdout);
    }
    Db()->Close();
    QFile::remove(g_work);
  }
}
BENCHMARK(BM_MaintenanceAgainstPlainStatements)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
