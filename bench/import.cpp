// Whole imports of CSV files against plain prepared inserts of the same
// rows, on the 500,000-segment synthetic project:
//   500,000 segment lines (Key1, Key2, Chr, Start, End, cMs, SNPs in base
//   pairs at 23andMe), a fifth of them re-reporting stored segments;
//   50,000 relative lines of new keys with the profile's kit key in column 1.
// Each file, with its header row, goes the import's whole way: the template
// read from its row, the start computations, the record count, the task's
// slices (readers, line routines, commit rule, finish-up) and the log
// trailer. The segment lines list each pair's segments together, as a
// company's download does. The plain inserts run in one transaction on a copy of the same
// database, without planner statistics and with the page cache of the
// import's chunks, twice: under the journal mode the
// import runs in (WAL with synchronous NORMAL, folded back into the file at
// the end, inside the timing as the import's is) and under the user's mode
// (TRUNCATE); the faster is the baseline. The segment file has a second
// plain form that does the import's whole work (re-reported lines merged,
// the touched pairs' totals written), in set statements under both modes;
// its ratio is printed beside, with whether both ended alike. Each file
// runs several times on both sides, the fastest of each counting (below). The import runs as the
// program runs it, in slices from the event loop, while a 10 ms timer on the
// same thread measures the window's longest wait ("window pause", the end's
// commit, fold and log trailer included); the longest slice and the longest
// COMMIT are printed beside it. With TARNWICK_BENCH_SCALE_DIR set, the
// project is a copy of the one bench_scale keeps there for the scale
// (TARNWICK_BENCH_SCALE), when it is whole, rather than one generated here.
// Then the two shared-match files, each on a fresh copy of the project:
//   100,000 shared-match totals lines (Key1, Key2, cMs, Segments, Largest,
//   as 23andMe's shared-match download has them) of pairs of stored
//   relatives, a fifth of them re-reporting a stored pair (its row updated
//   to the larger figures), the rest new pairs;
//   100,000 triangulation lines (Key1, Key2, Chr, Start, End, cMs) between
//   two stored relatives, a fifth of them re-reporting a stored segment
//   as it stands (merged: nothing written), the rest new segments.
// Their plain forms insert the new rows (and update the re-reported totals
// by id) in one transaction. After each, the rows both sides leave are
// counted, for seeing that the two did the same work.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <string>

#include <sqlite3.h>
#include <unistd.h>

#include "CurrentProfileSeam.h"
#include "common/ImportFileLines.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/Settings.h"
#include "import/engine/ImportEngine.h"
#include "import/engine/ImportTransaction.h"
#include "import/task/ImportTask.h"
#include "model/Match.h"
#include "model/SegmentMethods.h"
#include "support/PauseTrace.h"
#include "support/SyntheticDb.h"
#include "support/SyntheticImportFile.h"
#include "support/WindowPause.h"

namespace {

// TARNWICK_BENCH_SMALL=1 runs a tenth of everything, for profiling.
const bool kSmall = qEnvironmentVariableIsSet("TARNWICK_BENCH_SMALL");
const int kSegmentLines = kSmall ? 50000 : 500000;
const int kRelativeLines = kSmall ? 5000 : 50000;
const int kICWLines = kSmall ? 10000 : 100000;
constexpr qint64 kSource = SyntheticImportFile::kSource;

// The longest COMMIT of the running import, on whichever thread it ran.
std::atomic<qint64> gLongestCommitNanos{0};
void NoteCommit(void* stmt, void* nanos) {
  const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
  if (!sql || std::strcmp(sql, "COMMIT") != 0) return;
  const qint64 n = *static_cast<sqlite3_int64*>(nanos);
  qint64 seen = gLongestCommitNanos.load();
  while (n > seen && !gLongestCommitNanos.compare_exchange_weak(seen, n)) {
  }
}
int CommitOnly(unsigned, void*, void* stmt, void* nanos) {
  NoteCommit(stmt, nanos);
  return 0;
}

// Set once every line of the file has been handled: what runs after it (the
// totals of the end, the last commit, the fold) is traced apart.
std::atomic<bool> gLinesDone{false};

// TARNWICK_BENCH_TRACE=1 prints, per statement text, how often it ran and
// the time its steps took (commits included), for finding where a line goes;
// the statements after the last line are marked "[end]". Beside each, the
// page-cache misses since the statement before it ended, most of them its own.
struct StatementTimes {
  struct Entry {
    qint64 count = 0;
    qint64 nanos = 0;
    qint64 misses = 0;
  };
  std::map<std::string, Entry> byText;
  static int Hit(unsigned, void* self, void* stmt, void* nanos) {
    NoteCommit(stmt, nanos);
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
    Entry& e = static_cast<StatementTimes*>(self)->byText[std::string(gLinesDone ? "[end] " : "") + (sql ? sql : "?")];
    ++e.count;
    e.nanos += *static_cast<sqlite3_int64*>(nanos);
    int miss = 0, high = 0;
    sqlite3_db_status(sqlite3_db_handle(static_cast<sqlite3_stmt*>(stmt)), SQLITE_DBSTATUS_CACHE_MISS, &miss, &high, 1);
    e.misses += miss;
    return 0;
  }
  void Install() {
    int miss = 0, high = 0;
    sqlite3_db_status(Db()->Handle(), SQLITE_DBSTATUS_CACHE_MISS, &miss, &high, 1);
    sqlite3_trace_v2(Db()->Handle(), SQLITE_TRACE_PROFILE, &StatementTimes::Hit, this);
  }
  void Print(const char* title) {
    sqlite3_trace_v2(Db()->Handle(), 0, nullptr, nullptr);
    std::vector<std::pair<std::string, Entry>> rows(byText.begin(), byText.end());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second.nanos > b.second.nanos; });
    std::printf("-- %s: statements by step time (seconds, runs, cache misses)\n", title);
    for (const auto& [text, e] : rows) {
      if (e.nanos < 1000000) continue;
      std::printf("%9.3f s %9lld %9lld  %.100s\n", e.nanos / 1e9, static_cast<long long>(e.count),
                  static_cast<long long>(e.misses), text.c_str());
    }
    byText.clear();
  }
};
const bool kTrace = qEnvironmentVariableIsSet("TARNWICK_BENCH_TRACE");

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// A connection's page-cache counters since the last Take (the used bytes
// as they stand).
struct CacheCounts {
  long long hit = 0, miss = 0, write = 0, used = 0;
  static CacheCounts Take(sqlite3* db) {
    CacheCounts c;
    int cur = 0, hi = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_HIT, &cur, &hi, 1);
    c.hit = cur;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &cur, &hi, 1);
    c.miss = cur;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_WRITE, &cur, &hi, 1);
    c.write = cur;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_USED, &cur, &hi, 0);
    c.used = cur;
    return c;
  }
};

// TARNWICK_BENCH_PHASES=1 prints, for each commit of an import, the wall time
// since the previous one, the wall and CPU time of the chunk's totals
// statements and of the COMMIT itself (without the checkpoint after it),
// with the WAL file's size, the chunk's page-cache counts (the pages it
// spilled from a full cache before its commit) and the pages its commit
// wrote.
struct CommitPhases {
  struct Part {
    double wall = 0, cpu = 0;
  };
  QString walPath;
  Part totals, rest;
  CacheCounts beforeCommit;
  double stmtCpu = 0;
  QElapsedTimer sinceCommit;
  int commits = 0;
  static bool IsTotals(const char* sql) {
    return std::strncmp(sql, "SELECT ProfileToMatches.RelativeId", 34) == 0 || std::strstr(sql, "ICWs") ||
           std::strstr(sql, "FROM ProfileToMatches WHERE Id >") || std::strstr(sql, "FROM Matches WHERE Id IN") ||
           std::strstr(sql, "ChunkRelatives") || std::strstr(sql, "ChunkTotals");
  }
  static int Hit(unsigned kind, void* self, void* stmt, void* x) {
    auto* me = static_cast<CommitPhases*>(self);
    if (kind == SQLITE_TRACE_STMT) {
      me->stmtCpu = ThreadCpuSeconds();
      // What the chunk wrote out before its commit: pages spilled from a
      // full cache.
      const char* text = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
      if (text && std::strcmp(text, "COMMIT") == 0)
        me->beforeCommit = CacheCounts::Take(sqlite3_db_handle(static_cast<sqlite3_stmt*>(stmt)));
      return 0;
    }
    NoteCommit(stmt, x);
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
    if (!sql) return 0;
    const double wall = *static_cast<sqlite3_int64*>(x) / 1e9, cpu = ThreadCpuSeconds() - me->stmtCpu;
    if (std::strcmp(sql, "COMMIT") == 0) {
      // The commit runs on a thread of its own: the time since the last one
      // is wall time only.
      const double allWall = me->sinceCommit.nsecsElapsed() / 1e9;
      const CacheCounts c = CacheCounts::Take(sqlite3_db_handle(static_cast<sqlite3_stmt*>(stmt)));
      const CacheCounts& b = me->beforeCommit;
      std::printf(
          "commit %2d: %6.2f s wall | totals %5.2f wall %5.2f cpu | COMMIT %5.2f wall %5.2f cpu | "
          "wal %6.1f MB | chunk: cache hit %lld miss %lld spilled %lld | commit wrote %lld, used %.0f MB\n",
          ++me->commits, allWall, me->totals.wall, me->totals.cpu, wall, cpu, QFileInfo(me->walPath).size() / 1e6,
          b.hit, b.miss, b.write, c.write, c.used / 1e6);
      me->totals = {};
      me->sinceCommit.restart();
    } else if (IsTotals(sql)) {
      me->totals.wall += wall;
      me->totals.cpu += cpu;
    }
    return 0;
  }
  void Install() {
    walPath = Db()->Path() + QStringLiteral("-wal");
    sinceCommit.start();
    sqlite3_trace_v2(Db()->Handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, &CommitPhases::Hit, this);
  }
  void Remove() { sqlite3_trace_v2(Db()->Handle(), 0, nullptr, nullptr); }
};
const bool kPhases = qEnvironmentVariableIsSet("TARNWICK_BENCH_PHASES");
// TARNWICK_BENCH_FRESH=1 has the segment writer read each line's pair afresh,
// to compare the two in alternating runs on a busy machine.
const bool kFresh = qEnvironmentVariableIsSet("TARNWICK_BENCH_FRESH");
// TARNWICK_BENCH_RELATIVES=1 runs the relative file alone (no segment file on
// either side), for profiling its import.
const bool kRelativesOnly = qEnvironmentVariableIsSet("TARNWICK_BENCH_RELATIVES");
// TARNWICK_BENCH_SEGMENTS=1 runs the segment file alone, one round a side,
// for measuring a change to its import step by step.
const bool kSegmentsOnly = qEnvironmentVariableIsSet("TARNWICK_BENCH_SEGMENTS");
// TARNWICK_BENCH_ICW=1 runs the two shared-match files alone.
const bool kICWOnly = qEnvironmentVariableIsSet("TARNWICK_BENCH_ICW");

// A file's written pages onto the disk. A copy of a large project leaves
// gigabytes for the system to write back; written back while a side runs,
// they compete with its own reads and writes, and most with the side that
// reads most. Every side starts with nothing of the bench's own left to write.
bool FlushFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadWrite) && ::fsync(f.handle()) == 0;
}

// A copy of from at to, whole on the disk, made just before a side runs
// on it; empty when it cannot be made.
QString FreshCopy(const QString& from, const QString& to) {
  QFile::remove(to);
  return QFile::copy(from, to) && FlushFile(to) ? to : QString();
}

// A shared-match totals row as the file leaves it: a new pair (storedId -1)
// or a stored row's figures after the update.
struct TotalsRow {
  qint64 lo = -1, hi = -1, storedId = -1, source = 0, segments = 0;
  double cMs = 0, largest = 0;
};

struct Setup {
  QTemporaryDir dir;
  SyntheticInfo info;
  QString pristine, importCopy, plainCopy, plainTruncateCopy;
  QStringList segmentLines, relativeLines, totalsLines, triangulationLines;
  std::vector<SyntheticSegment> segments;
  std::vector<TotalsRow> totals;
  // The triangulation file's new segments (its re-reports write nothing).
  std::vector<SyntheticSegment> triangulations;
};

bool OpenCopy(const QString& path) {
  Application& app = App();
  if (Db()) Db()->Close();
  Db() = std::make_unique<Database>();
  if (!Db()->Open(path, app.eKey, false)) return false;
  app.isConnected = true;
  // The PRAGMAs of a real open (page cache included).
  app.CreateDatabaseTables();
  app.SetupSources();
  return true;
}

void MakeProfileCurrent(const SyntheticInfo& info) {
  auto p = std::make_shared<Profile>();
  p->Id = info.Profiles[0].Id;
  p->RelativeId = info.Profiles[0].RelativeId;
  p->ProfileName = QStringLiteral("Profile 0");
  p->MatchKeys.push_back(MatchKey{-1, QStringLiteral("KIT-0"), kSource, p->RelativeId});
  SetTestProfile(p);
}

// The project bench_scale keeps for this scale in TARNWICK_BENCH_SCALE_DIR,
// once its ".ready" mark says it is whole; empty when there is none (then
// the project is generated here). Only a copy of it is ever opened.
QString KeptProject() {
  const QString folder = qEnvironmentVariable("TARNWICK_BENCH_SCALE_DIR");
  if (folder.isEmpty() || kSmall) return QString();
  const QString path = QDir(folder).filePath(QStringLiteral("Scale%1.db").arg(BenchScale()));
  return QFileInfo::exists(path) && QFileInfo::exists(path + QStringLiteral(".ready")) ? path : QString();
}

bool OpenKeptCopy(Setup& s, const QString& kept) {
  const QString copy = s.dir.filePath("Synthetic.db");
  if (!QFile::copy(kept, copy)) {
    std::fprintf(stderr, "cannot copy %s\n", qPrintable(kept));
    return false;
  }
  Application& app = App();
  if (!app.Options) app.Options = std::make_unique<UserOptions>();
  app.InitializeStaticArrays();
  app.isClosing = false;
  app.AppLoaded = true;
  if (!OpenCopy(copy)) {
    std::fprintf(stderr, "cannot open the copy of %s\n", qPrintable(kept));
    return false;
  }
  app.SetupStatusCodes();
  s.info = ReadSyntheticInfo(*Db());
  std::printf("project: a copy of %s\n", qPrintable(kept));
  return !s.info.Profiles.empty();
}

// The shared-match totals file: kICWLines pairs of ordinary relatives, each
// once, a fifth of them stored ICWs rows re-reported with figures around
// theirs; the rows it leaves in s.totals.
void PrepareTotals(Setup& s, Database& db, const QHash<qint64, QString>& keyOf) {
  std::mt19937 rng(11);
  const auto& rels = s.info.Relatives;
  std::uniform_int_distribution<size_t> pick(0, rels.size() - 1);
  QSet<QPair<qint64, qint64>> used;
  std::vector<TotalsRow> stored;
  if (RowSetPtr rs = db.Select(QStringLiteral("SELECT Id, RelativeId1, RelativeId2, MatchSource, cMs, NumSegments, "
                                              "LargestSegment FROM ICWs WHERE Id % 5 = 0 ORDER BY Id LIMIT ?"),
                               {kICWLines / 5})) {
    for (int i = 0; i < rs->RowCount(); ++i) {
      TotalsRow t;
      t.storedId = rs->At(i, 0).IntegerValue();
      t.lo = std::min(rs->At(i, 1).IntegerValue(), rs->At(i, 2).IntegerValue());
      t.hi = std::max(rs->At(i, 1).IntegerValue(), rs->At(i, 2).IntegerValue());
      t.source = rs->At(i, 3).IntegerValue();
      t.cMs = rs->At(i, 4).DoubleValue();
      t.segments = rs->At(i, 5).IntegerValue();
      t.largest = rs->At(i, 6).DoubleValue();
      if (keyOf.contains(t.lo) && keyOf.contains(t.hi) && !used.contains({t.lo, t.hi})) {
        used.insert({t.lo, t.hi});
        stored.push_back(t);
      }
    }
  }
  Statement known = db.Prepare("SELECT 1 FROM ICWs WHERE RelativeId1 = ? AND RelativeId2 = ?");
  std::vector<TotalsRow> rows = stored;
  while (static_cast<int>(rows.size()) < kICWLines) {
    const qint64 a = rels[pick(rng)], b = rels[pick(rng)];
    TotalsRow t;
    t.lo = std::min(a, b);
    t.hi = std::max(a, b);
    if (a == b || used.contains({t.lo, t.hi})) continue;
    known.Reset();
    known.BindAll({t.lo, t.hi});
    if (known.Next()) continue;
    used.insert({t.lo, t.hi});
    rows.push_back(t);
  }
  std::shuffle(rows.begin(), rows.end(), rng);
  std::uniform_real_distribution<double> cms(8, 300), delta(-5, 5);
  std::uniform_int_distribution<int> segs(1, 20), bump(-2, 2);
  for (TotalsRow& t : rows) {
    double lineCMs = 0, lineLargest = 0;
    qint64 lineSegments = 0;
    if (t.storedId < 0) {
      lineCMs = std::round(cms(rng) * 100) / 100;
      lineSegments = segs(rng);
      lineLargest = std::round(lineCMs / lineSegments * 150) / 100;
      t = {t.lo, t.hi, -1, kSource, lineSegments, lineCMs, lineLargest};
    } else {
      // Some figures above the stored ones, some below: the row keeps the
      // larger of each.
      lineCMs = std::max(1.0, std::round((t.cMs + delta(rng)) * 100) / 100);
      lineSegments = std::max<qint64>(1, t.segments + bump(rng));
      lineLargest = std::max(1.0, std::round((t.largest + delta(rng)) * 100) / 100);
      t.cMs = std::max(t.cMs, lineCMs);
      t.segments = std::max(t.segments, lineSegments);
      t.largest = std::max(t.largest, lineLargest);
      t.source = t.source == kSource ? kSource : 0;
    }
    // Either end may come first in a download.
    const bool flip = rng() % 2;
    s.totalsLines << QStringLiteral("%1,%2,%3,%4,%5")
                         .arg(keyOf.value(flip ? t.hi : t.lo), keyOf.value(flip ? t.lo : t.hi))
                         .arg(lineCMs, 0, 'f', 2)
                         .arg(lineSegments)
                         .arg(lineLargest, 0, 'f', 2);
  }
  s.totals = std::move(rows);
}

// The triangulation file: kICWLines segments between two ordinary
// relatives, a fifth of them stored segments between such relatives as they
// stand, the others new, each pair's segments together.
void PrepareTriangulations(Setup& s, Database& db, const QHash<qint64, QString>& keyOf) {
  std::mt19937 rng(13);
  std::vector<SyntheticSegment> stored;
  if (RowSetPtr rs = db.Select(
          QStringLiteral("SELECT RelativeId1, RelativeId2, Chr, StartPoint, EndPoint, cMs FROM Matches WHERE "
                         "MatchSource = ? AND SNPs >= 0 AND RelativeId1 NOT IN (SELECT RelativeId FROM Profiles) "
                         "AND RelativeId2 NOT IN (SELECT RelativeId FROM Profiles) ORDER BY Id "
                         "LIMIT ?"),
          {kSource, kICWLines / 5})) {
    for (int i = 0; i < rs->RowCount(); ++i)
      stored.push_back({rs->At(i, 0).IntegerValue(), rs->At(i, 1).IntegerValue(),
                        static_cast<int>(rs->At(i, 2).IntegerValue()), rs->At(i, 3).DoubleValue(),
                        rs->At(i, 4).DoubleValue(), rs->At(i, 5).DoubleValue(), 0, kSource});
  }
  const auto& rels = s.info.Relatives;
  std::uniform_int_distribution<size_t> pick(0, rels.size() - 1);
  std::uniform_int_distribution<int> perPair(1, 6);
  std::uniform_real_distribution<double> start(1, 150), length(2, 40), cms(7, 40);
  std::vector<int> chrs(22);
  std::iota(chrs.begin(), chrs.end(), 1);
  std::vector<SyntheticSegment> all = stored;
  Statement known = db.Prepare("SELECT 1 FROM Matches WHERE RelativeId1 = ? AND RelativeId2 = ? LIMIT 1");
  QSet<QPair<qint64, qint64>> used;
  while (static_cast<int>(all.size()) < kICWLines) {
    const qint64 a = rels[pick(rng)], b = rels[pick(rng)];
    // New pairs only, so that no new segment merges with a stored one.
    if (a == b || used.contains({std::min(a, b), std::max(a, b)})) continue;
    known.Reset();
    known.BindAll({std::min(a, b), std::max(a, b)});
    if (known.Next()) continue;
    used.insert({std::min(a, b), std::max(a, b)});
    // A pair's new segments lie on different chromosomes, so that none
    // merges with another.
    std::shuffle(chrs.begin(), chrs.end(), rng);
    for (int n = 0, count = perPair(rng); n < count && static_cast<int>(all.size()) < kICWLines; ++n) {
      SyntheticSegment g;
      g.RelativeId1 = std::min(a, b);
      g.RelativeId2 = std::max(a, b);
      g.Chr = chrs[static_cast<size_t>(n)];
      g.StartPoint = std::floor(start(rng) * 10) / 10;
      g.EndPoint = g.StartPoint + std::floor(length(rng) * 10) / 10;
      g.cMs = std::round(cms(rng) * 100) / 100;
      g.MatchSource = kSource;
      all.push_back(g);
      s.triangulations.push_back(g);
    }
  }
  SyntheticImportFile::GroupByPair(all);
  for (const SyntheticSegment& g : all) {
    const bool flip = rng() % 2;
    // A stored segment's positions are tenths of a megabase: the file's base
    // pairs give them back.
    s.triangulationLines << QStringLiteral("%1,%2,%3,%4,%5,%6")
                                .arg(keyOf.value(flip ? g.RelativeId2 : g.RelativeId1),
                                     keyOf.value(flip ? g.RelativeId1 : g.RelativeId2))
                                .arg(g.Chr == 23 ? QStringLiteral("X") : QString::number(g.Chr))
                                .arg(std::llround(g.StartPoint * 1e6))
                                .arg(std::llround(g.EndPoint * 1e6))
                                .arg(g.cMs, 0, 'f', 2);
  }
}

bool Prepare(Setup& s) {
  QString error;
  SyntheticSpec spec;
  if (kSmall) {
    spec.relatives /= 10;
    spec.segments /= 10;
    spec.relativePairs /= 10;
  }
  if (const QString kept = KeptProject(); !kept.isEmpty()) {
    if (!OpenKeptCopy(s, kept)) return false;
  } else if (!CreateSyntheticProject(s.dir.path(), spec, &s.info, &error)) {
    std::fprintf(stderr, "synthetic project: %s\n", qPrintable(error));
    return false;
  }
  Database& db = *Db();
  // Every relative gets a key at the import's source.
  const QHash<qint64, QString> keyOf = SyntheticImportFile::KeysAtSource(db, kSource);
  if (!kICWOnly) s.segments = SyntheticImportBatch(db, s.info, kSegmentLines, 0.2, 7);
  // TARNWICK_BENCH_SCATTERED=1 keeps the drawn order instead of a
  // download's.
  if (!qEnvironmentVariableIsSet("TARNWICK_BENCH_SCATTERED")) SyntheticImportFile::GroupByPair(s.segments);
  s.segmentLines = SyntheticImportFile::SegmentLines(s.segments, keyOf);
  for (int i = 0; i < (kICWOnly ? 0 : kRelativeLines); ++i) {
    s.relativeLines << QStringLiteral(
                           "KIT-0,NEW-%1,\"Relative %1, Jr\",Contact %1,F,M,r%1@mail.test,H1,R2,%2,%3,%4,,,note "
                           "%1,\"[English, Irish]\",County %5,Smith/Jones")
                           .arg(i)
                           .arg(8 + i % 400)
                           .arg(1 + i % 20)
                           .arg(7 + i % 40)
                           .arg(i % 300);
  }
  if (!kSegmentsOnly && !kRelativesOnly) {
    PrepareTotals(s, db, keyOf);
    PrepareTriangulations(s, db, keyOf);
  }
  // A project file as the program leaves it has no planner statistics (it
  // never runs ANALYZE); the synthetic builder's would hide a query that
  // takes the wrong index.
  db.Execute(QStringLiteral("DROP TABLE IF EXISTS sqlite_stat1"));
  Db()->Close();
  s.pristine = s.dir.filePath("Synthetic.db");
  s.importCopy = s.dir.filePath("import.db");
  s.plainCopy = s.dir.filePath("plain.db");
  s.plainTruncateCopy = s.dir.filePath("plaintruncate.db");
  return FlushFile(s.pristine);
}

std::shared_ptr<DataTemplate> Template(const QString& table, const QString& map) {
  return std::make_shared<DataTemplate>(SyntheticImportFile::Template(table, map));
}

// What the window felt during one import, in milliseconds.
struct Felt {
  qint64 slice = 0, pause = 0, commit = 0;
  void Add(const Felt& o) {
    slice = std::max(slice, o.slice);
    pause = std::max(pause, o.pause);
    commit = std::max(commit, o.commit);
  }
};

// Lines per second of a whole import of a file.
// Wall and CPU seconds of the last timed run.
struct Took {
  double wall = 0, cpu = 0;
};
Took gTook;

double RunImport(ImportEngine& engine, const QString& path, const std::shared_ptr<DataTemplate>& t, qint64* added,
                 Felt* felt) {
  SyntheticImportFile::AddTemplateRow(*Db(), *t);
  QElapsedTimer timer;
  timer.start();
  const double cpu0 = ThreadCpuSeconds();
  RowSetPtr rs = GetData(QStringLiteral("Select * from Templates where Description = ?"), {t->Description});
  engine.CurrentTemplate = std::make_shared<DataTemplate>(rs.get());
  rs.reset();
  engine.rIds.clear();
  engine.StartTime = QDateTime::currentDateTime();
  engine.StartComputations(App().Main().CurrentProfile(), engine.CurrentTemplate->Provider,
                           engine.CurrentTemplate->Description, [] { return true; });
  engine.ImportFile = path;
  const qint64 count = ImportFileLines::CountRecords(path);
  engine.ImportStarted = QDateTime::currentDateTime();
  engine.ProgressSetup(count);
  StatementTimes times;
  CommitPhases phases;
  gLongestCommitNanos = 0;
  if (kTrace) times.Install();
  else if (kPhases) phases.Install();
  else sqlite3_trace_v2(Db()->Handle(), SQLITE_TRACE_PROFILE, &CommitOnly, nullptr);
  // The longest time between two of the probe's turns is the longest the
  // window would have waited.
  WindowPauseProbe probe;
  if (PauseTraceWanted() && !kTrace && !kPhases) probe.TraceOn(Db()->Handle(), &CommitOnly);
  QEventLoop loop;
  ImportTask task(engine);
  gLinesDone = false;
  QElapsedTimer sinceLines;
  probe.onTick = [&](qint64) {
    if (!gLinesDone && engine.Progress >= count) {
      gLinesDone = true;
      sinceLines.start();
    }
    if (!task.isRunning()) loop.quit();
  };
  probe.Start();
  task.ImportData_Run();
  loop.exec();
  engine.TakePosted();
  engine.AddToLog(QString(), QStringLiteral("Completed"), StringFunctions::LogTrailer, 1);
  probe.StopNow();
  felt->pause = probe.LongestGap();
  const double rate = count / (timer.nsecsElapsed() / 1e9);
  gTook = {timer.nsecsElapsed() / 1e9, ThreadCpuSeconds() - cpu0};
  const double endSeconds = sinceLines.isValid() ? sinceLines.nsecsElapsed() / 1e9 : 0;
  gLinesDone = false;
  if (kTrace) {
    std::printf("%s: %.1f s in all, %.1f s of them after the last line\n", qPrintable(t->DatabaseTable),
                timer.nsecsElapsed() / 1e9, endSeconds);
    times.Print(qPrintable(t->DatabaseTable));
  } else if (kPhases) {
    phases.Remove();
    std::printf("%s: %.1f s in all, %.1f s of them after the last line\n", qPrintable(t->DatabaseTable),
                timer.nsecsElapsed() / 1e9, endSeconds);
  } else {
    sqlite3_trace_v2(Db()->Handle(), 0, nullptr, nullptr);
  }
  *added = engine.RecordsAdded;
  felt->slice = task.LongestSliceMillis();
  felt->commit = gLongestCommitNanos / 1000000;
  return rate;
}

// TARNWICK_BENCH_CACHE_KIB=<n> gives both sides a page cache of n KiB when
// that is more than the import's own, for measuring what a larger one gains.
qint64 CacheKiB() {
  return std::max<qint64>(CooperativeTask::kBulkCacheKiB, qEnvironmentVariableIntValue("TARNWICK_BENCH_CACHE_KIB"));
}

// The process's peak resident memory in MiB (VmHWM), or 0.
double PeakMiB() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (QByteArray line = f.readLine(); !line.isEmpty(); line = f.readLine())
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

// The plain inserts' journal mode: the one an import runs in (wal), or the
// user's.
bool gPlainWal = true;
void PlainJournalMode(Database& db) {
  SettingsMethods::ApplyJournalMode(App().Options->UseMemoryJournal);
  // The page cache of the import's chunks.
  db.Execute(QStringLiteral("PRAGMA cache_size = -%1").arg(CacheKiB()));
  if (!gPlainWal || App().Options->UseMemoryJournal) return;
  db.Execute(QStringLiteral("PRAGMA journal_mode = WAL"));
  db.Execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
}

// The end of a run: the user's journal mode back, a WAL folded into the file.
void EndJournalMode() { SettingsMethods::ApplyJournalMode(App().Options->UseMemoryJournal); }

double PlainSegments(const Setup& s) {
  Database& db = *Db();
  PlainJournalMode(db);
  Statement seg = db.Prepare(
      "INSERT INTO Matches (RelativeId1, RelativeId2, MatchSource, Chr, StartPoint, EndPoint, cMs, SNPs, DateAdded) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  Statement link = db.Prepare(
      "INSERT INTO ProfileToMatches (ProfileId, MatchId, RelativeId, Side, GroupName, isConfirmed, isHidden) "
      "VALUES (?, ?, ?, '?', '', 0, 0)");
  QHash<qint64, qint64> profileOf;
  for (const auto& p : s.info.Profiles) profileOf.insert(p.RelativeId, p.Id);
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  StatementTimes times;
  if (kTrace) times.Install();
  QElapsedTimer timer;
  timer.start();
  const double cpu0 = ThreadCpuSeconds();
  if (kPhases) CacheCounts::Take(db.Handle());
  db.Begin();
  for (const SyntheticSegment& g : s.segments) {
    seg.Reset();
    seg.BindAll({g.RelativeId1, g.RelativeId2, kSource, g.Chr, std::floor(g.StartPoint * 10) / 10,
                 std::floor(g.EndPoint * 10) / 10, g.cMs, g.SNPs, today});
    seg.Execute();
    const qint64 id = db.LastInsertId();
    link.Reset();
    link.BindAll({profileOf.value(g.RelativeId1, -1), id, g.RelativeId2});
    link.Execute();
  }
  if (kPhases) {
    const CacheCounts c = CacheCounts::Take(db.Handle());
    std::printf("plain segments (%s) lines: %.2f s, cache hit %lld miss %lld write %lld used %.0f MB\n",
                gPlainWal ? "wal" : "truncate", timer.nsecsElapsed() / 1e9, c.hit, c.miss, c.write, c.used / 1e6);
  }
  db.Commit();
  EndJournalMode();
  gTook = {timer.nsecsElapsed() / 1e9, ThreadCpuSeconds() - cpu0};
  if (kTrace) {
    std::printf("plain segments (%s): %.1f s in all\n", gPlainWal ? "wal" : "truncate", gTook.wall);
    times.Print("plain segments");
  }
  return s.segments.size() / (timer.nsecsElapsed() / 1e9);
}

// What a segment import leaves, for comparing the two ways to it: row
// counts, and whether the totals differ.
struct EndState {
  qint64 matches = -1, links = -1, icws = -1, totals = -1, sources = -1;
  QString Differs(const EndState& o) const {
    QStringList d;
    const auto rows = [&](const char* table, qint64 mine, qint64 theirs) {
      if (mine != theirs)
        d << QStringLiteral("%1 rows: import %2, plain %3").arg(QLatin1String(table)).arg(theirs).arg(mine);
    };
    rows("Matches", matches, o.matches);
    rows("ProfileToMatches", links, o.links);
    rows("ICWs", icws, o.icws);
    if (totals != o.totals) d << QStringLiteral("ICWs totals checksum");
    if (sources != o.sources) d << QStringLiteral("ICWs MatchSource checksum");
    return d.join(QStringLiteral(", "));
  }
};

// Row counts, and checksums of every ICWs row's totals (pair, cMs to the
// hundredth, segments, largest) and of its source; rows are summed apart
// so that their order does not count.
EndState ReadEndState(Database& db) {
  EndState e;
  Statement q = db.Prepare(
      "SELECT (SELECT count(*) FROM Matches), (SELECT count(*) FROM ProfileToMatches), (SELECT count(*) FROM ICWs), "
      "(SELECT sum(((RelativeId1 * 1000003 + RelativeId2) % 1000003 + 1) * "
      "((CAST(round(cMs * 100) AS INTEGER) + NumSegments * 7919 + CAST(round(LargestSegment * 100) AS INTEGER) * "
      "104729) % 1000000007) % 1000000007) FROM ICWs), "
      "(SELECT sum(((RelativeId1 * 1000003 + RelativeId2) % 1000003 + 1) * ifnull(MatchSource, 0)) FROM ICWs)");
  if (q.Next()) e = {q.Int(0), q.Int(1), q.Int(2), q.Int(3), q.Int(4)};
  return e;
}
EndState gImportEnd, gSameEnd;

// The import's end state of the segment file reached the plainest way, in
// one transaction: each line, with the numbers the file carries (positions
// in tenths of a megabase from base pairs, cMs to two places), looked up
// against the stored rows of its pair and put in a temporary table; a line
// that overlaps a segment new in this file widens it in memory instead, as
// the import merges it. Then set statements: the missing links of the
// re-reported segments, those segments widened as the import widens them,
// the new segments and their links in the import's order, and each touched
// relative's totals with each profile written over the pair's first ICWs
// row, or as a new one.
double PlainSameWork(const Setup& s) {
  Database& db = *Db();
  PlainJournalMode(db);
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  const QHash<qint64, qint64> profileOf = MatchMethods::ToProfileRelativeMap();
  const bool fpCheck = !App().Options->ImportFalsePositives;
  StatementTimes times;
  if (kTrace) times.Install();
  QElapsedTimer timer;
  timer.start();
  const double cpu0 = ThreadCpuSeconds();
  db.Begin();
  Statement top = db.Prepare("SELECT ifnull(max(Id), 0) FROM Matches");
  const qint64 before = top.Next() ? top.Int(0) : -1;
  top.Reset();
  // K orders the links as the import adds them: a new line's is its new
  // segment's id, a re-reporting line's falls after the new ids before it.
  bool ok = before >= 0 &&
            db.Execute(QStringLiteral(
                "CREATE TEMP TABLE SameLines (Seq INTEGER PRIMARY KEY, R1 INTEGER, R2 INTEGER, Chr INTEGER, S REAL, "
                "E REAL, cMs REAL, SNPs INTEGER, Hit INTEGER, K REAL)")) &&
            db.Execute(QStringLiteral("CREATE TEMP TABLE SameOwn (RelativeId INTEGER PRIMARY KEY, ProfileId INTEGER)"));
  for (auto it = profileOf.cbegin(); ok && it != profileOf.cend(); ++it)
    ok = db.Execute(QStringLiteral("INSERT INTO SameOwn VALUES (?, ?)"), {it.key(), it.value()});
  {
    // The first stored row the line overlaps, found before any line is
    // written, through the pair's index as the import's read is.
    Statement hit = db.Prepare(
        "SELECT Id, StartPoint, EndPoint FROM Matches WHERE RelativeId1 = ? and RelativeId2 = ? and +Chr = ? and "
        "StartPoint < ? and "
        "EndPoint > ? ORDER BY Id LIMIT 1");
    Statement line =
        db.Prepare("INSERT INTO SameLines (R1, R2, Chr, S, E, cMs, SNPs, Hit, K) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const auto tenths = [](double megabases) { return std::floor(qint64(megabases * 1e6) / 100000.0) / 10.0; };
    // The new segments of each pair, as they stand: a later line that
    // overlaps one widens it, as the import merges it, and is kept for the
    // totals alone (Hit 0). They go in at the end, in id order.
    struct NewRow {
      qint64 id;
      int chr;
      double start, end, cms;
      qint64 snps;
    };
    QHash<QPair<qint64, qint64>, std::vector<NewRow>> newOf;
    // The stored rows widened so far, as they now stand: a later line may
    // overlap them only so (their ids come before every new one).
    QHash<QPair<qint64, qint64>, std::vector<NewRow>> widenedOf;
    const auto overlapping = [&](std::vector<NewRow>& rows, int chr, double start, double end) {
      NewRow* first = nullptr;
      for (NewRow& r : rows)
        if (r.chr == chr && r.start < end && r.end > start && (!first || r.id < first->id)) first = &r;
      return first;
    };
    qint64 added = 0;
    for (const SyntheticSegment& g : s.segments) {
      if (!ok) break;
      const qint64 lo = std::min(g.RelativeId1, g.RelativeId2), hi = std::max(g.RelativeId1, g.RelativeId2);
      const double start = tenths(g.StartPoint), end = tenths(g.EndPoint);
      if (fpCheck && MatchMethods::isFalsePositive(g.Chr, lo, hi, start, end, profileOf)) continue;
      const double cms = QByteArray::number(g.cMs, 'f', 2).toDouble();
      hit.Reset();
      ok = hit.BindAll({lo, hi, g.Chr, end, start});
      const bool found = ok && hit.Next();
      ok = ok && !hit.Failed();
      QVariant hitId, k;
      const QPair<qint64, qint64> pair(lo, hi);
      std::vector<NewRow>& widened = widenedOf[pair];
      NewRow* stored = overlapping(widened, g.Chr, start, end);
      if (found && (!stored || hit.Int(0) < stored->id)) {
        widened.push_back({hit.Int(0), g.Chr, hit.Double(1), hit.Double(2), 0, 0});
        stored = &widened.back();
      }
      if (stored) {
        stored->start = std::min(stored->start, start);
        stored->end = std::max(stored->end, end);
        hitId = stored->id;
        k = before + added + 0.5;
      } else {
        std::vector<NewRow>& rows = newOf[pair];
        NewRow* first = overlapping(rows, g.Chr, start, end);
        if (!first) {
          rows.push_back({before + ++added, g.Chr, start, end, cms, g.SNPs});
          continue;
        }
        first->start = std::min(first->start, start);
        first->end = std::max(first->end, end);
        first->cms = std::max(first->cms, cms);
        first->snps = std::max(first->snps, g.SNPs);
        hitId = 0;
      }
      line.Reset();
      ok = ok && line.BindAll({lo, hi, g.Chr, start, end, cms, g.SNPs, hitId, k}) && line.Execute();
    }
    std::vector<std::pair<QPair<qint64, qint64>, const NewRow*>> order;
    order.reserve(static_cast<size_t>(added));
    for (auto it = newOf.cbegin(); it != newOf.cend(); ++it)
      for (const NewRow& r : it.value()) order.push_back({it.key(), &r});
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second->id < b.second->id; });
    for (const auto& [pair, r] : order) {
      if (!ok) break;
      line.Reset();
      ok = line.BindAll({pair.first, pair.second, r->chr, r->start, r->end, r->cms, r->snps, QVariant(), r->id}) &&
           line.Execute();
    }
  }
  const Params src{kSource};
  // The missing links of every stored row a re-reporting line overlaps, for
  // each end that is a profile's, read before any row is widened.
  ok = ok && db.Execute(QStringLiteral(
                 "CREATE TEMP TABLE SameOld AS SELECT min(l.K) AS K, e.N AS N, m.Id AS MatchId, o.ProfileId AS "
                 "ProfileId, CASE e.N WHEN 0 THEN l.R2 ELSE l.R1 END AS Other "
                 "FROM SameLines l CROSS JOIN Matches m CROSS JOIN (SELECT 0 AS N UNION ALL SELECT 1) e "
                 "CROSS JOIN SameOwn o "
                 "WHERE l.Hit > 0 and m.RelativeId1 = l.R1 and m.RelativeId2 = l.R2 and "
                 "+m.Chr = l.Chr and m.StartPoint < l.E and m.EndPoint > l.S and "
                 "o.RelativeId = CASE e.N WHEN 0 THEN l.R1 ELSE l.R2 END and "
                 "NOT EXISTS (SELECT 1 FROM ProfileToMatches p WHERE p.ProfileId = "
                 "o.ProfileId and p.MatchId = m.Id) GROUP BY o.ProfileId, m.Id"));
  // The first overlapped row of each re-reported segment widened by all its
  // lines (the engine has no UPDATE ... FROM: one keyed read per column);
  // a row the lines would leave as it is is not written.
  ok = ok &&
       db.Execute(QStringLiteral(
           "CREATE TEMP TABLE SameWiden (Hit INTEGER PRIMARY KEY, S REAL, E REAL, C REAL, N INTEGER)")) &&
       db.Execute(QStringLiteral(
           "INSERT INTO SameWiden SELECT Hit, min(S), max(E), max(cMs), max(SNPs) FROM SameLines WHERE Hit > 0 "
           "GROUP BY Hit"));
  ok =
      ok && db.Execute(
                QStringLiteral(
                    "UPDATE Matches SET StartPoint = min(StartPoint, (SELECT S FROM SameWiden WHERE Hit = "
                    "Matches.Id)), EndPoint = max(EndPoint, (SELECT E FROM SameWiden WHERE Hit = Matches.Id)), "
                    "cMs = max(cMs, (SELECT C FROM SameWiden WHERE Hit = Matches.Id)), SNPs = max(SNPs, (SELECT "
                    "N FROM SameWiden WHERE Hit = Matches.Id)), MatchSource = CASE WHEN MatchSource = ?1 THEN ?1 "
                    "ELSE 0 END WHERE Id IN (SELECT w.Hit FROM SameWiden w CROSS JOIN Matches m WHERE m.Id = w.Hit and "
                    "(min(m.StartPoint, w.S) IS NOT m.StartPoint or max(m.EndPoint, w.E) IS NOT m.EndPoint or "
                    "max(m.cMs, w.C) IS NOT m.cMs or max(m.SNPs, w.N) IS NOT m.SNPs or CASE WHEN m.MatchSource "
                    "= ?1 THEN ?1 ELSE 0 END IS NOT m.MatchSource))"),
                src);
  // The new segments in file order: their ids follow the highest.
  ok = ok &&
       db.Execute(
           QStringLiteral("INSERT INTO Matches (RelativeId1, RelativeId2, MatchSource, Chr, StartPoint, EndPoint, "
                          "cMs, SNPs, DateAdded) SELECT R1, R2, ?, Chr, S, E, cMs, SNPs, ? FROM SameLines WHERE Hit IS "
                          "NULL ORDER BY K"),
           {kSource, today});
  ok = ok && db.Execute(QStringLiteral(
                 "INSERT INTO ProfileToMatches (ProfileId, MatchId, RelativeId, Side, GroupName, "
                 "isConfirmed, isHidden) SELECT ProfileId, MatchId, Other, '?', '', 0, 0 FROM ("
                 "SELECT K, N, MatchId, ProfileId, Other FROM SameOld UNION ALL "
                 "SELECT l.K, e.N, CAST(l.K AS INTEGER), o.ProfileId, CASE e.N WHEN 0 THEN l.R2 ELSE l.R1 END "
                 "FROM SameLines l CROSS JOIN (SELECT 0 AS N UNION ALL SELECT 1) e CROSS JOIN SameOwn o "
                 "WHERE l.Hit IS NULL and o.RelativeId = CASE e.N WHEN 0 THEN l.R1 ELSE l.R2 END) "
                 "ORDER BY K, MatchId, N"));
  // The links whose pairs' totals are summed again, as the import's
  // finish-up sums them (each touched relative with each profile): their
  // ids from the relative index alone, one seek a relative in key order;
  // then the links read by those ids in order and sorted by segment, so
  // that both tables are read in id order, not scattered.
  ok = ok && db.Execute(QStringLiteral("CREATE TEMP TABLE SameLinkIds (Id INTEGER PRIMARY KEY)")) &&
       db.Execute(QStringLiteral("INSERT INTO SameLinkIds SELECT p.Id FROM (SELECT R1 AS R FROM SameLines UNION "
                                 "SELECT R2 FROM SameLines) r CROSS JOIN ProfileToMatches p WHERE p.RelativeId = r.R "
                                 "ORDER BY 1")) &&
       db.Execute(
           QStringLiteral("CREATE TEMP TABLE SameLinks (MatchId INTEGER, LinkId INTEGER, P INTEGER, R INTEGER)")) &&
       db.Execute(QStringLiteral(
           "INSERT INTO SameLinks SELECT p.MatchId, p.Id, p.ProfileId, p.RelativeId FROM SameLinkIds k CROSS JOIN "
           "ProfileToMatches p WHERE p.Id = k.Id ORDER BY p.MatchId"));
  // Each pair's totals from its links in their order: the source is the
  // last positive one (sources are small codes, packed below the link id),
  // else 0.
  ok = ok &&
       db.Execute(QStringLiteral(
           "CREATE TEMP TABLE SameTotals (Lo INTEGER, Hi INTEGER, Segments INTEGER, Total REAL, Largest REAL, "
           "Source INTEGER, FirstId INTEGER)")) &&
       db.Execute(QStringLiteral(
           "INSERT INTO SameTotals SELECT min(t.R, w.RelativeId) AS Lo, max(t.R, w.RelativeId) AS Hi, "
           "t.Segments AS Segments, t.Total AS Total, t.Largest AS Largest, t.Source AS Source, "
           "(SELECT min(Id) FROM ICWs i WHERE i.RelativeId1 = min(t.R, w.RelativeId) and i.RelativeId2 = "
           "max(t.R, w.RelativeId)) AS FirstId FROM ("
           "SELECT s.R AS R, s.P AS P, count(*) AS Segments, "
           "total(CASE WHEN ifnull(m.Chr, 0) < 23 THEN ifnull(m.cMs, 0) ELSE 0 END) AS Total, "
           "max(ifnull(m.cMs, 0)) AS Largest, "
           "ifnull(max(CASE WHEN m.MatchSource > 0 THEN s.LinkId * 4096 + m.MatchSource END) % 4096, 0) AS Source "
           "FROM SameLinks s LEFT JOIN Matches m ON m.Id = s.MatchId GROUP BY s.P, s.R) t "
           "JOIN SameOwn w ON w.ProfileId = t.P WHERE w.RelativeId <> t.R"));
  ok = ok && db.Execute(QStringLiteral("CREATE INDEX temp.SameTotalsFirst ON SameTotals (FirstId)"));
  // The source and date of every summed pair's row; then the totals of
  // only those rows whose totals differ (those three columns are in the two
  // totals indexes, which a write of them rewrites), a keyed write a row in
  // pair order, so that the indexes led by each end are met in order.
  ok = ok &&
       db.Execute(
           QStringLiteral("UPDATE ICWs SET MatchSource = CASE WHEN MatchSource = (SELECT Source FROM SameTotals WHERE "
                          "FirstId = ICWs.Id) THEN MatchSource ELSE 0 END, DateAdded = ? WHERE Id IN (SELECT FirstId "
                          "FROM SameTotals)"),
           {today});
  if (ok) {
    Statement changed = db.Prepare(
        "SELECT t.FirstId, t.Total, t.Segments, t.Largest FROM SameTotals t CROSS JOIN ICWs i WHERE i.Id = t.FirstId "
        "and (i.cMs IS NOT t.Total or i.NumSegments IS NOT t.Segments or i.LargestSegment IS NOT t.Largest) ORDER BY "
        "t.Lo, t.Hi");
    std::vector<Params> rows;
    while (changed.Next())
      rows.push_back({changed.ColumnValue(1), changed.ColumnValue(2), changed.ColumnValue(3), changed.ColumnValue(0)});
    ok = !changed.Failed();
    changed.Reset();
    Statement write = db.Prepare("UPDATE ICWs SET cMs = ?, NumSegments = ?, LargestSegment = ? WHERE Id = ?");
    for (const Params& r : rows) {
      if (!ok) break;
      write.Reset();
      ok = write.BindAll(r) && write.Execute();
    }
  }
  ok = ok &&
       db.Execute(QStringLiteral("INSERT INTO ICWs (RelativeId1, RelativeId2, MatchSource, cMs, NumSegments, "
                                 "LargestSegment, DateAdded) SELECT Lo, Hi, Source, Total, Segments, Largest, ? FROM "
                                 "SameTotals WHERE FirstId IS NULL ORDER BY Lo, Hi"),
                  {today});
  if (ok) db.Commit();
  else {
    std::fprintf(stderr, "plain form of the same work: %s\n", qPrintable(db.LastError().message));
    db.Rollback();
  }
  EndJournalMode();
  gTook = {timer.nsecsElapsed() / 1e9, ThreadCpuSeconds() - cpu0};
  const qint64 lines = s.segments.size();
  if (kTrace) {
    std::printf("plain same work (%s): %.1f s in all\n", gPlainWal ? "wal" : "truncate", gTook.wall);
    times.Print("plain same work");
  }
  gSameEnd = ReadEndState(db);
  return ok ? lines / (timer.nsecsElapsed() / 1e9) : 0;
}

double PlainRelatives(const Setup& s) {
  Database& db = *Db();
  PlainJournalMode(db);
  Statement relative = db.Prepare(
      "Insert into Relatives (RelativeName, Sex, MaternalHaplogroup, PaternalHaplogroup, Ethnicity, SurnameList, "
      "FamilyLocations, ContactName, ContactEmail, DataSource, Status, StatusDate, AhnentafelLocked, "
      "isProfileRelative) "
      "values (?, 'F', 'H1', 'R2', ?, ?, ?, ?, ?, ?, 0, ?, 0, 0)");
  Statement key = db.Prepare(
      "Insert into MatchKeys (MatchSource, MatchKey, RelativeId, MatchName, isPrimaryKey) values (?, ?, ?, ?, 1)");
  Statement link = db.Prepare(
      "Insert into ProfileToRelative (ProfileId, RelativeId, Relationship, Side, FamilyGroup, MRCANote, Hint) "
      "values (?, ?, ?, 'M', '', ?, 0)");
  Statement icw = db.Prepare(
      "Insert into ICWs (RelativeId1, RelativeId2, MatchSource, cMs, NumSegments, LargestSegment, DateAdded) "
      "values (?, ?, ?, ?, ?, ?, ?)");
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  const auto& p = s.info.Profiles[0];
  StatementTimes times;
  if (kTrace) times.Install();
  QElapsedTimer timer;
  timer.start();
  const double cpu0 = ThreadCpuSeconds();
  db.Begin();
  for (int i = 0; i < kRelativeLines; ++i) {
    const QString name = QStringLiteral("Relative %1 Jr").arg(i);
    relative.Reset();
    relative.BindAll({name, QStringLiteral("English\r\nIrish"), QStringLiteral("Jones;Smith"),
                      QStringLiteral("County %1").arg(i % 300), QStringLiteral("r%1@mail.test").arg(i), kSource,
                      QStringLiteral("Contact %1").arg(i), today});
    relative.Execute();
    const qint64 id = db.LastInsertId();
    key.Reset();
    key.BindAll({kSource, QStringLiteral("NEW-%1").arg(i), id, name});
    key.Execute();
    link.Reset();
    link.BindAll({p.Id, id, QStringLiteral("3rd Cousin"), QStringLiteral("note %1").arg(i)});
    link.Execute();
    icw.Reset();
    icw.BindAll({p.RelativeId, id, kSource, double(8 + i % 400), qint64(1 + i % 20), double(7 + i % 40), today});
    icw.Execute();
  }
  db.Commit();
  EndJournalMode();
  gTook = {timer.nsecsElapsed() / 1e9, ThreadCpuSeconds() - cpu0};
  if (kTrace) {
    std::printf("plain relatives (%s): %.1f s in all\n", gPlainWal ? "wal" : "truncate", gTook.wall);
    times.Print("plain relatives");
  }
  return kRelativeLines / (timer.nsecsElapsed() / 1e9);
}

// rows written by write in one transaction in the plain form's journal
// mode: rows per second.
double TimedPlain(size_t rows, const std::function<void(const QString& today)>& write) {
  Database& db = *Db();
  PlainJournalMode(db);
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  QElapsedTimer timer;
  timer.start();
  const double cpu0 = ThreadCpuSeconds();
  db.Begin();
  write(today);
  db.Commit();
  EndJournalMode();
  gTook = {timer.nsecsElapsed() / 1e9, ThreadCpuSeconds() - cpu0};
  return rows / (timer.nsecsElapsed() / 1e9);
}

double PlainTotals(const Setup& s) {
  Statement insert = Db()->Prepare(
      "Insert into ICWs (RelativeId1, RelativeId2, MatchSource, cMs, NumSegments, LargestSegment, DateAdded) "
      "values (?, ?, ?, ?, ?, ?, ?)");
  Statement update = Db()->Prepare(
      "Update ICWs set MatchSource = ?, cMs = ?, NumSegments = ?, LargestSegment = ?, DateAdded = ? where Id = ?");
  return TimedPlain(s.totals.size(), [&](const QString& today) {
    for (const TotalsRow& t : s.totals) {
      Statement& st = t.storedId < 0 ? insert : update;
      st.Reset();
      if (t.storedId < 0) st.BindAll({t.lo, t.hi, t.source, t.cMs, t.segments, t.largest, today});
      else st.BindAll({t.source, t.cMs, t.segments, t.largest, today, t.storedId});
      st.Execute();
    }
  });
}

// No end of a triangulation is a profile's own relative: the segments get no
// profile links. The file's lines per second.
double PlainTriangulations(const Setup& s) {
  Statement seg = Db()->Prepare(
      "INSERT INTO Matches (RelativeId1, RelativeId2, MatchSource, Chr, StartPoint, EndPoint, cMs, SNPs, DateAdded) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)");
  return TimedPlain(kICWLines, [&](const QString& today) {
    for (const SyntheticSegment& g : s.triangulations) {
      seg.Reset();
      seg.BindAll({g.RelativeId1, g.RelativeId2, kSource, g.Chr, std::floor(g.StartPoint * 10) / 10,
                   std::floor(g.EndPoint * 10) / 10, g.cMs, today});
      seg.Execute();
    }
  });
}

// The rows a side leaves, for comparing the two: segments, their profile
// links, shared-match rows and the sum of those rows' figures.
QString gRowCounts;
void CountRows() {
  RowSetPtr rs = Db()->Select(QStringLiteral(
      "SELECT (SELECT count(*) FROM Matches), (SELECT count(*) FROM ProfileToMatches), (SELECT count(*) FROM "
      "ICWs), (SELECT total(cMs + NumSegments + LargestSegment) FROM ICWs)"));
  gRowCounts = rs ? QStringLiteral("Matches %1, ProfileToMatches %2, ICWs %3 (figures' sum %4)")
                        .arg(rs->At(0, 0).IntegerValue())
                        .arg(rs->At(0, 1).IntegerValue())
                        .arg(rs->At(0, 2).IntegerValue())
                        .arg(rs->At(0, 3).DoubleValue(), 0, 'f', 2)
                  : QStringLiteral("(not counted: %1)").arg(Db()->LastError().message);
}
bool gCountRows = false;

// A burst of other work on the machine can add a third to a run, so each
// file runs several times on both sides and the fastest of each side
// counts: the segment file kSegmentRounds times, each on a fresh copy of
// the generated project; the relative file, short enough for such a burst
// to double its time, kRelativeRounds times, each on a fresh copy of the
// database as the first segment round left it. The rounds alternate the two
// sides, so that a burst of other work falls on both alike.
// On a project several times the usual size a segment round takes minutes
// and each copy gigabytes: one segment round and three relative rounds.
const int kSegmentRounds = kICWOnly ? 0 : BenchScale() > 1 || kSegmentsOnly ? 1 : 3;
const int kRelativeRounds = kSegmentsOnly || kICWOnly ? 0 : BenchScale() > 1 ? 3 : 9;
// Each shared-match file on fresh copies of the project.
const int kICWRounds = kSegmentsOnly || kRelativesOnly ? 0 : BenchScale() > 1 ? 1 : 3;

// A copy of the file for one round; the copy is removed when the round ends.
QString RoundCopy(const QString& path, int round) {
  return FreshCopy(path, path + QStringLiteral(".round%1").arg(round));
}

void CloseProject() {
  if (Db()) Db()->Close();
  App().isConnected = false;
}

// The fastest import of a file over its rounds, and what the window felt in
// the worst of them.
struct BestImport {
  double rate = 0;
  qint64 added = 0;
  Took took;
  Felt felt;
};

// One import of file on the database at path; false when it cannot open.
bool ImportRound(const Setup& s, const QString& path, const QString& file, const std::shared_ptr<DataTemplate>& t,
                 BestImport* best, EndState* end = nullptr) {
  if (path.isEmpty() || !OpenCopy(path)) return false;
  // The import keeps a larger cache than its own.
  if (CacheKiB() > CooperativeTask::kBulkCacheKiB)
    Db()->Execute(QStringLiteral("PRAGMA cache_size = -%1").arg(CacheKiB()));
  MakeProfileCurrent(s.info);
  {
    ImportEngine engine;
    engine.LogFileAvailable = false;
    qint64 added = 0;
    Felt felt;
    const double rate = RunImport(engine, file, t, &added, &felt);
    if (rate > best->rate) *best = {rate, added, gTook, best->felt};
    best->felt.Add(felt);
  }
  SetTestProfile(nullptr);
  CloseProject();
  // Counted and read afresh, on a connection of its own: the import's may
  // still be lent, and its end leaves it as the program's window holds it.
  if ((gCountRows || end) && OpenCopy(path)) {
    if (gCountRows) CountRows();
    if (end) *end = ReadEndState(*Db());
    CloseProject();
  }
  return true;
}

// One run of a plain form on the database at path, in the journal mode of
// wal; the fastest run is kept. False when it cannot open.
bool PlainRound(const Setup& s, const QString& path, bool wal, double (*plain)(const Setup&), double* best,
                Took* took) {
  if (path.isEmpty() || !OpenCopy(path)) return false;
  gPlainWal = wal;
  const double rate = plain(s);
  if (rate > *best) {
    *best = rate;
    *took = gTook;
  }
  if (gCountRows) CountRows();
  CloseProject();
  return true;
}

void BM_ImportAgainstPlainInserts(benchmark::State& state) {
  BestImport seg, rel;
  // The shared-match files: the import, its plain forms in wal and in
  // truncate, and the rows each side left in its first round.
  struct ICWCase {
    const char* name = "";
    BestImport import;
    double plain[2] = {0, 0};
    Took took[2];
    QString importRows, plainRows[2];
  } icw[2];
  double segPlain = 0, relPlain = 0;
  double segPlainWal = 0, segPlainTruncate = 0, relPlainWal = 0, relPlainTruncate = 0;
  Took segWalT, segTruncateT, relWalT, relTruncateT;
  // The plain form of the same work, and whether it ended as the import did.
  double sameWal = 0, sameTruncate = 0;
  Took sameWalT, sameTruncateT;
  QString sameDiffers;
  bool sameChecked = false;
  for (auto _ : state) {
    Setup s;
    if (!Prepare(s)) {
      state.SkipWithError("no synthetic project");
      return;
    }
    // Every generated segment passes the thresholds, so that each line is
    // stored or merged like a plain insert row.
    App().Options->ImportCMS = 0;
    App().Options->ImportXCMS = 0;
    App().Options->ImportSNPs = 0;
    SegmentWriter::ReusePairRows = !kFresh;
    // TARNWICK_BENCH_CHUNK_LINES=<n> bounds a chunk at n lines instead, for
    // comparing chunk sizes in alternating runs.
    if (const qint64 lines = qEnvironmentVariableIntValue("TARNWICK_BENCH_CHUNK_LINES"); lines > 0)
      ImportTransaction::MaxLines = lines;
    // TARNWICK_BENCH_HOLD_WAL_BYTES=<n> lets a chunk's lines run beside the
    // checkpoint of the commit before them until the WAL reaches n bytes.
    if (qEnvironmentVariableIsSet("TARNWICK_BENCH_HOLD_WAL_BYTES"))
      ImportTransaction::HoldWalBytes = qEnvironmentVariableIntValue("TARNWICK_BENCH_HOLD_WAL_BYTES");
    const QString segFile = s.dir.filePath("segments.csv");
    const QString relFile = s.dir.filePath("relatives.csv");
    if (!SyntheticImportFile::WriteCsv(segFile, SyntheticImportFile::kSegmentHeader, s.segmentLines) ||
        !SyntheticImportFile::WriteCsv(
            relFile,
            QStringLiteral("Kit,Key,Name,Contact,Sex,Side,Email,mtDNA,yDNA,cMs,Segments,Largest,,,"
                           "Notes,Ethnicity,Locations,Surnames"),
            s.relativeLines)) {
      state.SkipWithError("cannot write the import files");
      return;
    }
    const auto relativeTemplate = Template(
        QStringLiteral("Relatives"), QStringLiteral("36:1;26:2;27:3;28:4;31:7;32:16;33:17;34:13;37:8;40:9;38:15;39:14;"
                                                    "41:5;42:18;47:6;48:10;29:12;49:11"));
    const auto segmentTemplate = Template(QStringLiteral("DNA Segments"), SyntheticImportFile::kSegmentMap);
    const struct {
      QString path;
      bool wal;
      double *segRate, *relRate, *sameRate;
      Took *segTook, *relTook, *sameTook;
    } plains[] = {{s.plainCopy, true, &segPlainWal, &relPlainWal, &sameWal, &segWalT, &relWalT, &sameWalT},
                  {s.plainTruncateCopy, false, &segPlainTruncate, &relPlainTruncate, &sameTruncate, &segTruncateT,
                   &relTruncateT, &sameTruncateT}};
    // The first round works on the copies the relative rounds start from;
    // later ones on fresh copies.
    for (int round = 0; !kRelativesOnly && round < kSegmentRounds; ++round) {
      const QString importPath = round == 0 ? FreshCopy(s.pristine, s.importCopy) : RoundCopy(s.pristine, round);
      if (!ImportRound(s, importPath, segFile, segmentTemplate, &seg, &gImportEnd)) return;
      // Kept for the relative rounds only.
      if (round > 0 || kRelativeRounds == 0) QFile::remove(importPath);
      else FlushFile(importPath);
      for (const auto& p : plains) {
        // TARNWICK_BENCH_NO_PLAIN=1: the import alone, for alternating runs
        // of two forms of it (its ratio then reads 0).
        if (qEnvironmentVariableIsSet("TARNWICK_BENCH_NO_PLAIN")) break;
        const QString path = round == 0 ? FreshCopy(s.pristine, p.path) : RoundCopy(s.pristine, round);
        if (!PlainRound(s, path, p.wal, &PlainSegments, p.segRate, p.segTook)) return;
        if (round > 0 || kRelativeRounds == 0) QFile::remove(path);
        else FlushFile(path);
      }
      for (const auto& p : plains) {
        if (qEnvironmentVariableIsSet("TARNWICK_BENCH_NO_PLAIN")) break;
        const QString path = RoundCopy(s.pristine, round + kSegmentRounds);
        if (!PlainRound(s, path, p.wal, &PlainSameWork, p.sameRate, p.sameTook)) return;
        QFile::remove(path);
        if (!sameDiffers.isEmpty()) continue;
        sameDiffers = gSameEnd.Differs(gImportEnd);
        sameChecked = true;
      }
    }
    // The relative rounds start from the segment round's files, or else from
    // the project as it was.
    if (kRelativesOnly) {
      if (FreshCopy(s.pristine, s.importCopy).isEmpty()) return;
      for (const auto& p : plains)
        if (FreshCopy(s.pristine, p.path).isEmpty()) return;
    }
    for (int round = 0; round < kRelativeRounds; ++round) {
      const QString copy = RoundCopy(s.importCopy, round);
      if (!ImportRound(s, copy, relFile, relativeTemplate, &rel)) return;
      QFile::remove(copy);
      for (const auto& p : plains) {
        const QString plainCopy = RoundCopy(p.path, round);
        if (!PlainRound(s, plainCopy, p.wal, &PlainRelatives, p.relRate, p.relTook)) return;
        QFile::remove(plainCopy);
      }
    }
    segPlain = std::max(segPlainWal, segPlainTruncate);
    relPlain = std::max(relPlainWal, relPlainTruncate);
    const QString totalsFile = s.dir.filePath("icwtotals.csv");
    const QString triangulationFile = s.dir.filePath("triangulations.csv");
    if (kICWRounds > 0 &&
        (!SyntheticImportFile::WriteCsv(totalsFile, QStringLiteral("Key1,Key2,cMs,Segments,Largest"), s.totalsLines) ||
         !SyntheticImportFile::WriteCsv(triangulationFile, QStringLiteral("Key1,Key2,Chr,Start,End,cMs"),
                                        s.triangulationLines))) {
      state.SkipWithError("cannot write the shared-match files");
      return;
    }
    // Two templates of one table: the import finds its own by description.
    const auto totalsTemplate = Template(QStringLiteral("ICWs"), QStringLiteral("8:1;9:2;15:3;60:4;61:5"));
    totalsTemplate->Description = QStringLiteral("Shared-match totals");
    const auto triangulationTemplate = Template(QStringLiteral("ICWs"), QStringLiteral("8:1;9:2;12:3;13:4;14:5;15:6"));
    triangulationTemplate->Description = QStringLiteral("Triangulations");
    for (ICWCase& c : icw) {
      const bool totals = &c == &icw[0];
      c.name = totals ? "shared-match totals file" : "triangulation file";
      for (int round = 0; round < kICWRounds; ++round) {
        gCountRows = round == 0;
        const QString importPath = FreshCopy(s.pristine, s.importCopy);
        if (!ImportRound(s, importPath, totals ? totalsFile : triangulationFile,
                         totals ? totalsTemplate : triangulationTemplate, &c.import))
          return;
        QFile::remove(importPath);
        if (round == 0) c.importRows = gRowCounts;
        for (int side = 0; side < 2; ++side) {
          if (qEnvironmentVariableIsSet("TARNWICK_BENCH_NO_PLAIN")) break;
          const QString path = FreshCopy(s.pristine, plains[side].path);
          if (!PlainRound(s, path, plains[side].wal, totals ? &PlainTotals : &PlainTriangulations, &c.plain[side],
                          &c.took[side]))
            return;
          QFile::remove(path);
          if (round == 0) c.plainRows[side] = gRowCounts;
        }
      }
      gCountRows = false;
    }
  }
  state.counters["segment_lines_per_s"] = seg.rate;
  state.counters["segment_inserts_per_s"] = segPlain;
  state.counters["relative_lines_per_s"] = rel.rate;
  state.counters["relative_inserts_per_s"] = relPlain;
  state.counters["longest_slice_ms"] = static_cast<double>(std::max(seg.felt.slice, rel.felt.slice));
  state.counters["window_pause_ms"] = static_cast<double>(std::max(seg.felt.pause, rel.felt.pause));
  std::printf("scale %d, page cache %lld KiB, peak resident %.0f MiB\n", BenchScale(),
              static_cast<long long>(CacheKiB()), PeakMiB());
  std::printf(
      "segment file: %.0f lines/s (%lld added), plain inserts: %.0f rows/s, plain/import ratio: %.2f, "
      "window pause %lld ms, longest slice %lld ms, longest commit %lld ms (fastest of %d rounds each; pauses "
      "the longest of all rounds)\n",
      seg.rate, static_cast<long long>(seg.added), segPlain, segPlain / seg.rate,
      static_cast<long long>(seg.felt.pause), static_cast<long long>(seg.felt.slice),
      static_cast<long long>(seg.felt.commit), kSegmentRounds);
  const double same = std::max(sameWal, sameTruncate);
  std::printf(
      "segment file against the plain form of the same work: %.0f lines/s, plain/import ratio: %.2f (wal %.0f, "
      "truncate %.0f lines/s; wall/cpu seconds wal %.1f/%.1f, truncate %.1f/%.1f); same end state: %s\n",
      same, seg.rate > 0 ? same / seg.rate : 0, sameWal, sameTruncate, sameWalT.wall, sameWalT.cpu, sameTruncateT.wall,
      sameTruncateT.cpu,
      !sameChecked            ? "not checked"
      : sameDiffers.isEmpty() ? "yes"
                              : qPrintable(QStringLiteral("no (") + sameDiffers + ')'));
  std::printf(
      "relative file: %.0f lines/s (%lld added), plain inserts: %.0f rows/s, plain/import ratio: %.2f, "
      "window pause %lld ms, longest slice %lld ms, longest commit %lld ms (fastest of %d rounds each; "
      "pauses the longest of all rounds)\n",
      rel.rate, static_cast<long long>(rel.added), relPlain, relPlain / rel.rate,
      static_cast<long long>(rel.felt.pause), static_cast<long long>(rel.felt.slice),
      static_cast<long long>(rel.felt.commit), kRelativeRounds);
  std::printf(
      "plain inserts, segments: %.0f rows/s in wal, %.0f in truncate; relatives: %.0f in wal, %.0f in "
      "truncate (the faster is the baseline)\n",
      segPlainWal, segPlainTruncate, relPlainWal, relPlainTruncate);
  std::printf(
      "wall/cpu seconds: segment import %.1f/%.1f, plain wal %.1f/%.1f, truncate %.1f/%.1f; relative import "
      "%.1f/%.1f, plain wal %.1f/%.1f, truncate %.1f/%.1f\n",
      seg.took.wall, seg.took.cpu, segWalT.wall, segWalT.cpu, segTruncateT.wall, segTruncateT.cpu, rel.took.wall,
      rel.took.cpu, relWalT.wall, relWalT.cpu, relTruncateT.wall, relTruncateT.cpu);
  for (const ICWCase& c : icw) {
    if (kICWRounds == 0) break;
    const double plain = std::max(c.plain[0], c.plain[1]);
    std::printf(
        "%s: %.0f lines/s (%lld added), plain inserts: %.0f rows/s (wal %.0f, truncate %.0f), plain/import ratio: "
        "%.2f, window pause %lld ms, longest slice %lld ms, longest commit %lld ms (fastest of %d rounds each; "
        "pauses the longest of all rounds); wall/cpu seconds: import %.1f/%.1f, plain wal %.1f/%.1f, truncate "
        "%.1f/%.1f\n",
        c.name, c.import.rate, static_cast<long long>(c.import.added), plain, c.plain[0], c.plain[1],
        plain / c.import.rate, static_cast<long long>(c.import.felt.pause), static_cast<long long>(c.import.felt.slice),
        static_cast<long long>(c.import.felt.commit), kICWRounds, c.import.took.wall, c.import.took.cpu, c.took[0].wall,
        c.took[0].cpu, c.took[1].wall, c.took[1].cpu);
    std::printf("  rows left: import %s; plain wal %s; plain truncate %s\n", qPrintable(c.importRows),
                qPrintable(c.plainRows[0]), qPrintable(c.plainRows[1]));
  }
  if (kICWRounds > 0)
    state.counters["icw_window_pause_ms"] =
        static_cast<double>(std::max(icw[0].import.felt.pause, icw[1].import.felt.pause));
}
BENCHMARK(BM_ImportAgainstPlainInserts)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
