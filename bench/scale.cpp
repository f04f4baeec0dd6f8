// The long actions of a large project, on one synthetic project of the size
// TARNWICK_BENCH_SCALE names, through the real main window, offscreen. Each
// prints a row: its wall time, the window's longest pause (the probe of
// support/WindowPause.h) and the process's peak resident memory while it
// ran (VmHWM, reset before each action through /proc/self/clear_refs).
//
// The project is made once per scale and kept in TARNWICK_BENCH_SCALE_DIR
// (else scale-projects beside this program) as Scale<N>.db; every action
// runs on a copy of it. The starts run in a process of their own each (this
// program again), as the program starts: the window shown, then the open of
// the project its options file names, then the event loop.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

#include "CurrentProfileSeam.h"
#include "core/App.h"
#include "core/DatabaseFiles.h"
#include "core/IdChunks.h"
#include "core/IndexBuild.h"
#include "core/IntegrityCheck.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/ProjectEvents.h"
#include "core/Settings.h"
#include "core/UserOptions.h"
#include "import/engine/ImportEngine.h"
#include "model/MapSegment.h"
#include "model/RelativeListData.h"
#include "model/SegmentMapCheck.h"
#include "model/SourceMethods.h"
#include "model/maintenance/DatabaseDefrag.h"
#include "model/maintenance/MaintenanceRunner.h"
#include "pages/chromosomeanalysis/SegmentAnalysisContainer.h"
#include "pages/dataimport/ImportDataControl.h"
#include "pages/groupanalysis/GroupAnalysisContainer.h"
#include "pages/merge/MergeContainer.h"
#include "pages/mrca/MRCAAnalysisContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "pages/search/AdvanceSearch.h"
#include "pages/search/SearchRelatives.h"
#include "pages/search/SearchWindows.h"
#include "pages/segmentlist/MatchControl.h"
#include "pages/segmentmap/MapSegmentsControl.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "support/GroupAncestors.h"
#include "support/SyntheticDb.h"
#include "support/SyntheticImportFile.h"
#include "support/WindowPause.h"
#include "support/YesMessages.h"
#include "ui/ListBox.h"

namespace {

// ---- Peak memory

bool g_peakResets = false;

void ResetPeak() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  g_peakResets = f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

double PeakMiB() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

// ---- Rows of figures

// The rows "All Sources" listed beside the model's reader and a plain
// count of what it lists: the own relative when linked, then every other
// relative linked to the profile with a shared-match row with it in range.
void AllSourcesCounts(int listed) {
  Application& app = App();
  RelativeListData::ListFilters f;
  f.ProfileId = app.Main().CurrentProfile()->Id;
  f.OwnRelativeId = app.Main().CurrentProfile()->RelativeId;
  f.MinCMS = app.Options->MinimumTotalCMS;
  f.MaxCMS = app.Options->MaxTotalCMS;
  f.Source = SourceMethods::AllSourcesTag;
  // Each twice: the second read finds every page the first one read in the
  // cache. The reader whole at once (its links joined) and its rows probed
  // one by one, the form the first part takes.
  using Reader = RelativeListData::RelativeReader;
  QElapsedTimer clock;
  std::vector<RelativeListData::LinkRow> rows[2];
  qint64 readNs[2] = {0, 0};
  for (int form = 0; form < 2; ++form) {
    for (int pass = 0; pass < 2; ++pass) {
      clock.start();
      Reader reader(f, nullptr);
      reader.ReadWithoutWaiting();
      reader.SetLinks(form == 0 ? Reader::Links::Join : Reader::Links::Probe);
      while (reader.Next(std::numeric_limits<size_t>::max())) {
      }
      rows[form] = reader.Take();
      readNs[form] = clock.nsecsElapsed();
    }
  }
  const size_t read = rows[0].size();
  bool same = rows[0].size() == rows[1].size();
  for (size_t i = 0; same && i < rows[0].size(); ++i)
    same = rows[0][i].RelativeId == rows[1][i].RelativeId && rows[0][i].cMs == rows[1][i].cMs;
  std::printf("\"All Sources\" reader, rows probed one by one: %zu again in %.0f ms, %.2f us a row (%s the joined)\n",
              rows[1].size(), readNs[1] / 1e6,
              rows[1].empty() ? 0.0 : readNs[1] / 1e3 / static_cast<double>(rows[1].size()),
              same ? "the same rows as" : "DIFFERENT from");
  const bool ranged = f.MaxCMS > 0;
  const QString range = ranged ? QStringLiteral(" AND i.cMs >= ?3 AND i.cMs <= ?4") : QString();
  Params params{f.OwnRelativeId, f.ProfileId};
  if (ranged) params << f.MinCMS << f.MaxCMS;
  RowSetPtr plain = Db()->Select(
      QStringLiteral("SELECT (SELECT count(*) FROM (SELECT DISTINCT CASE WHEN i.RelativeId1 = ?1 THEN i.RelativeId2 "
                     "ELSE i.RelativeId1 END r FROM ICWs i WHERE (i.RelativeId1 = ?1 OR i.RelativeId2 = ?1)") +
          range +
          QStringLiteral(") c WHERE c.r <> ?1 AND EXISTS (SELECT 1 FROM ProfileToRelative p WHERE p.ProfileId = ?2 AND "
                         "p.RelativeId = c.r)) + EXISTS (SELECT 1 FROM ProfileToRelative p WHERE p.ProfileId = ?2 AND "
                         "p.RelativeId = ?1)"),
      params);
  const qint64 counted = plain && !plain->IsEmpty() ? plain->At(0, 0).IntegerValue() : -1;
  std::printf(
      "\"All Sources\": %d rows listed, %zu read by the list's reader (again in %.0f ms, %.2f us a row), %lld by a "
      "plain count (%s)\n",
      listed, read, readNs[0] / 1e6, read ? readNs[0] / 1e3 / static_cast<double>(read) : 0.0,
      static_cast<long long>(counted),
      listed == counted && read == static_cast<size_t>(counted) ? "equal" : "DIFFERENT");
  std::fflush(stdout);
}

void Row(const QString& action, double wallMs, qint64 pauseMs, double peak, const QString& note = QString()) {
  std::printf("%-64s %9.0f ms %7lld ms %7.0f MiB%s  %s\n", action.toUtf8().constData(), wallMs,
              static_cast<long long>(pauseMs), peak, g_peakResets ? "" : "*", note.toUtf8().constData());
  std::fflush(stdout);
}

// A left click in the middle of a widget, as the user makes it.
void Click(QWidget* w) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
}

// The event loop for a while, for work a click left to later turns.
void Settle(qint64 ms = 1500) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// Runs the event loop until done() holds (or limitMs passed).
void Until(const std::function<bool()>& done, qint64 limitMs = 3'600'000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// When a list first shows rows and when its row count last changed, seen
// by a 1 ms timer that also runs inside a fill's own turns of the event
// loop. Wait() returns once the count has held for a second.
class FillWatch {
 public:
  explicit FillWatch(ui::ListBox& list) : list_(list) {
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
  }
  void Start() {
    first_ = last_ = -1;
    count_ = list_.RowCount();
    clock_.start();
    timer_.start();
  }
  void Wait() {
    // Judged after a look of its own: a turn longer than the second (a
    // layout of a long list) would otherwise end the wait before the part
    // that follows it.
    Until([this] {
      Look();
      return clock_.elapsed() - std::max<qint64>(last_, 0) > 1000;
    });
    timer_.stop();
  }
  qint64 First() const { return first_; }
  qint64 Whole() const { return last_; }
  int Rows() const { return list_.RowCount(); }
  // A fill that reads long before its rows change: it is under way while
  // busy says so.
  void Busy(std::function<bool()> busy) { busy_ = std::move(busy); }

 private:
  void Look() {
    const int n = list_.RowCount();
    if (n > 0 && first_ < 0) first_ = clock_.elapsed();
    if (n != count_ || (busy_ && busy_())) last_ = clock_.elapsed();
    count_ = n;
  }
  ui::ListBox& list_;
  std::function<bool()> busy_;
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 first_ = -1, last_ = -1;
  int count_ = 0;
};

// TARNWICK_BENCH_SCALE_ONLY, a comma-separated list of groups (starts,
// stops: the starts whose check after an unclean end is stopped,
// switch: of those, the project switches alone,
// browserstart: the start on the Chromosome Browser alone,
// lists, search, mrca, mrcaviews, groups, groupclicks, import, minimums, bulk,
// menufilters (the filters of bulk that read every link, alone), clicks,
// maps, defrag, older, quickcheck, others),
// runs only those; unset runs all.
bool Wanted(const char* group) {
  const QString only = qEnvironmentVariable("TARNWICK_BENCH_SCALE_ONLY");
  return only.isEmpty() || only.split(QLatin1Char(',')).contains(QLatin1String(group));
}

// ---- The project

QString ProjectPath() {
  const QString keep = qEnvironmentVariable("TARNWICK_BENCH_SCALE_DIR");
  const QString folder =
      keep.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/scale-projects") : keep;
  QDir().mkpath(folder);
  return QDir(folder).filePath(QStringLiteral("Scale%1.db").arg(BenchScale()));
}

// Makes the project of this scale unless it is kept from an earlier run:
// the generated shape with the group analysis' ancestor lists. A file is
// kept only once it is whole (its ".ready" mark written after it).
// The generated shape; a kept file whose mark names another is made again.
const QByteArray kShape = "found MRCAs 5%, named trees, sides, regions";

SyntheticSpec ProjectSpec() {
  SyntheticSpec spec;
  // Found MRCAs with family groups, for the MRCA page's associated groups.
  spec.foundShare = 0.05;
  return spec;
}

bool EnsureProject(const QString& path) {
  const QString ready = path + QStringLiteral(".ready");
  if (QFileInfo::exists(ready) && QFileInfo::exists(path)) {
    QFile mark(ready);
    if (mark.open(QIODevice::ReadOnly) && mark.readAll() == kShape) {
      std::printf("project %s kept from an earlier run\n", qPrintable(path));
      return true;
    }
    std::printf("project %s was made in another shape: made again\n", qPrintable(path));
  }
  QFile::remove(ready);
  QTemporaryDir dir(QFileInfo(path).absolutePath() + QStringLiteral("/making-XXXXXX"));
  const SyntheticSpec spec = ProjectSpec();
  SyntheticInfo info;
  QString error;
  QElapsedTimer t;
  t.start();
  if (!CreateSyntheticProject(dir.path(), spec, &info, &error)) {
    std::fprintf(stderr, "synthetic project failed: %s\n", qPrintable(error));
    return false;
  }
  const double generated = t.elapsed() / 1000.0;
  if (!AddGroupAncestorLists(*Db(), info.Profiles[0].Id, info.Groups, 5000 * BenchScale())) {
    std::fprintf(stderr, "ancestor lists failed: %s\n", qPrintable(Db()->ErrorMessage()));
    return false;
  }
  Db()->Close();
  Db().reset();
  const SyntheticSpec made = ScaledSpec(spec);
  std::printf(
      "project generated at scale %d (%d relatives, %d segments, %d pairs) in %.1f s, ancestor lists in %.1f s\n",
      BenchScale(), made.relatives, made.segments, made.relativePairs, generated, t.elapsed() / 1000.0 - generated);
  QFile::remove(path);
  if (!QFile::rename(dir.filePath(QStringLiteral("Synthetic.db")), path)) return false;
  QFile mark(ready);
  return mark.open(QIODevice::WriteOnly) && mark.write(kShape) == kShape.size();
}

// TARNWICK_BENCH_SCALE_COLD=1: each copy is written out and dropped from the
// OS cache, so that the actions read it from the disk as after a reboot.
bool Evict(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
  if (fd < 0) return false;
  const bool evicted = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
  ::close(fd);
  return evicted;
}

bool Copy(const QString& from, const QString& to) {
  for (const char* tail : {"", "-journal", "-wal", "-shm"}) QFile::remove(to + QLatin1String(tail));
  if (!QFile::copy(from, to)) return false;
  return qEnvironmentVariableIntValue("TARNWICK_BENCH_SCALE_COLD") == 0 || Evict(to);
}

// The options file the program reads at its start, naming the project, in
// the Documents folder of home.
bool WriteOptions(const QString& home, const QString& project) {
  const QString folder = home + QStringLiteral("/Documents/Tarnwick");
  QDir().mkpath(folder);
  QFile f(folder + QStringLiteral("/Options.txt"));
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         f.write(
             (QFileInfo(project).fileName() + '\n' + QFileInfo(project).absoluteFilePath() + "\nFalse\n").toUtf8()) > 0;
}

// Opens the file as Db() with the connection's settings.
bool OpenQuietly(const QString& path) {
  Application& app = App();
  if (!app.Options) app.Options = std::make_unique<UserOptions>();
  app.InitializeStaticArrays();
  Db() = std::make_unique<Database>();
  if (!Db()->Open(path, app.eKey, false)) return false;
  app.isConnected = true;
  return app.CreateDatabaseTables();
}

// The page the project opens on, stored as the program stores it.
bool SetOpeningPage(const QString& path, Page page) {
  if (!OpenQuietly(path)) return false;
  SettingsMethods::LoadSettings();
  App().Options->OpeningPage = PageNumber(page);
  SettingsMethods::SaveSettings();
  Db()->Close();
  Db().reset();
  App().isConnected = false;
  return true;
}

// A write under WAL left without a close, as a killed import leaves the
// file: the WAL stays beside it. Runs in a process of its own.
int LeaveOpen(const QString& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 1;
  const QByteArray key = App().eKey.toUtf8();
  if (!key.isEmpty()) sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
  const char* sql =
      "PRAGMA journal_mode = WAL; BEGIN; UPDATE Matches SET DateAdded = DateAdded WHERE Id % 50 = 0; COMMIT;";
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    return 1;
  }
  std::_Exit(0);
}

// The indexes this version added, and the narrow ones they replaced.
const char* const kNewIndexes[] = {"overlapCover", "M2MCover",     "PtMCover",    "PtRCover",
                                   "r1cMsCover",   "r2cMsCover",   "StatusIndex", "RelCover",
                                   "GroupLinkIdx", "PseudoRelIdx", "GACover",     "MapCover"};

// The file as an earlier version left it: without this version's indexes,
// with the narrow ones they replaced, and no schema mark. Runs in the
// bench's process on a copy.
bool MakeOlder(const QString& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return false;
  const QByteArray key = App().eKey.toUtf8();
  if (!key.isEmpty()) sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
  QByteArray sql = "PRAGMA cache_size = -262144; PRAGMA temp_store = FILE; BEGIN;";
  for (const char* name : kNewIndexes) sql += QByteArray("DROP INDEX IF EXISTS ") + name + ';';
  sql +=
      "CREATE INDEX IF NOT EXISTS overlapIndex ON Matches (Chr, StartPoint, EndPoint);"
      "CREATE INDEX IF NOT EXISTS M2MIndex ON ProfileToMatches (MatchId);"
      "CREATE INDEX IF NOT EXISTS r1cMsICW ON ICWs (RelativeId1, cMs);"
      "CREATE INDEX IF NOT EXISTS r2cMsICW ON ICWs (RelativeId2, cMs);"
      "CREATE INDEX IF NOT EXISTS GAIndex ON Ahnentafels (GroupName);"
      "CREATE INDEX IF NOT EXISTS MapIndex ON ProfileToMatches (ProfileId, isConfirmed);"
      "PRAGMA user_version = 0; COMMIT;";
  const bool made = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!made) std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
  sqlite3_close(db);
  return made;
}

// After the first paint of an older file: the wall time until every new
// index exists and the build has ended (the file back in its journal
// mode), and the window's longest pause meanwhile.
void OlderUpgradeRow(const QElapsedTimer& clock) {
  WindowPauseProbe probe;
  probe.Start();
  const qint64 from = clock.elapsed();
  QString names;
  for (const char* name : kNewIndexes) names += (names.isEmpty() ? "'" : ",'") + QString::fromLatin1(name) + "'";
  const QString count =
      QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN (%1)").arg(names);
  const auto built = [&] {
    RowSetPtr rs = Db()->Select(count);
    return rs && !rs->IsEmpty() && rs->ColumnAt(0).IntegerValue() == int(std::size(kNewIndexes));
  };
  QElapsedTimer poll;
  poll.start();
  Until([&] {
    if (poll.elapsed() < 100) return false;
    poll.restart();
    return built() && !App().IndexBuildRunning();
  });
  const qint64 pause = probe.Stop();
  Row(QStringLiteral("first start of an older file: its indexes built"), clock.elapsed(), pause, PeakMiB(),
      QStringLiteral("%1 ms after the first paint's row").arg(clock.elapsed() - from));
}

// An older file's pages while its indexes are built beside the window: the
// opening relative list's fill, if it opens with a source chosen (timed
// from the first paint's row), its "All Sources", then a switch to the
// Chromosome Browser and to the MRCA page's associated groups. Each row's
// note says how many of the build's statements had run at its start and at
// its end.
void OlderPagesRows(MainWindow& window) {
  MainFrame* frame = window.Frame();
  const auto built = [] {
    IndexBuild* build = App().IndexBuilder();
    return App().IndexBuildRunning() && build
               ? QStringLiteral("%1 of %2 statements run").arg(build->Done()).arg(App().PendingIndexes().size())
               : QStringLiteral("the build's end");
  };
  const auto fill = [&](const QString& name, ui::ListBox& list, const std::function<void()>& start,
                        const std::function<bool()>& filling) {
    ResetPeak();
    const QString before = built();
    WindowPauseProbe probe;
    FillWatch watch(list);
    // When each of the build's statements ended, seen as often as the
    // fill's rows are: the last end before the list's first rows is what a
    // list that waits for an index waited for.
    QElapsedTimer clock;
    const auto doneNow = [] {
      IndexBuild* build = App().IndexBuilder();
      return App().IndexBuildRunning() && build ? build->Done() : -1;
    };
    qint64 builtAt = -1;
    int seenDone = doneNow();
    const qsizetype statements = App().PendingIndexes().size();
    QTimer look;
    look.setInterval(1);
    QObject::connect(&look, &QTimer::timeout, [&] {
      const int done = doneNow();
      if (done != seenDone && (list.RowCount() == 0 || watch.First() < 0)) {
        seenDone = done;
        builtAt = clock.elapsed();
      }
    });
    const bool building = App().IndexBuildRunning();
    probe.Start();
    clock.start();
    watch.Start();
    if (building) look.start();
    start();
    Until([&] { return !filling(); });
    watch.Wait();
    look.stop();
    const qint64 pause = probe.Stop();
    const QString note = QStringLiteral("from %1 to %2").arg(before, built());
    const qint64 whole = std::max(watch.Whole(), watch.First());
    Row(name + QStringLiteral(": first rows"), watch.First(), pause, PeakMiB(), note);
    Row(name + QStringLiteral(": whole (%1 rows)").arg(watch.Rows()), whole, pause, PeakMiB(), note);
    // A list that waits for an index: the wait is the build's, not the
    // list's. Its own work is what came after the last statement's end
    // before its first rows.
    if (builtAt >= 0 && watch.First() >= builtAt)
      Row(name + QStringLiteral(": own work after its wait (%1 rows)").arg(watch.Rows()), whole - builtAt, pause,
          PeakMiB(),
          QStringLiteral("waited %1 ms, until %2; %3 us a row")
              .arg(builtAt)
              .arg(seenDone < 0 ? QStringLiteral("the build's end")
                                : QStringLiteral("statement %1 of %2 ended").arg(seenDone).arg(statements))
              .arg(watch.Rows() ? (whole - builtAt) * 1e3 / watch.Rows() : 0.0, 0, 'f', 3));
  };
  RelativeListContainer* list = frame->DetailedList();
  // The page opens with no source chosen, as at every start: its list stays
  // empty until one is picked (the "All Sources" row below), so there is no
  // fill to time.
  if (list->SourceList()->currentIndex() <= 0 && !list->Filling() && list->RelativeListBox()->RowCount() == 0)
    std::printf("%-64s no source chosen (\"%s\"): nothing listed until one is\n",
                "older file: the opening relative list", qPrintable(list->SourceList()->currentText()));
  else
    fill(
        QStringLiteral("older file: the opening relative list"), *list->RelativeListBox(), [] {},
        [&] { return list->Filling(); });
  fill(
      QStringLiteral("older file: relative list, \"All Sources\""), *list->RelativeListBox(),
      [&] { list->SourceList()->setCurrentIndex(list->SourceList()->findText(QStringLiteral("All Sources"))); },
      [&] { return list->Filling(); });
  MatchControl* browser = frame->MatchPage();
  fill(
      QStringLiteral("older file: Chromosome Browser opened"), *browser->MatchListBox,
      [&] { frame->SelectPage(Page::SegmentList); }, [&] { return browser->Listing(); });
  MRCAAnalysisContainer* mrca = frame->MRCAAnalysis();
  fill(
      QStringLiteral("older file: MRCA page, associated groups view"), *mrca->RelativeListBox,
      [&] {
        frame->SelectPage(Page::MRCAAnalysis);
        mrca->LoadAssociatedGroups();
      },
      [&] { return mrca->Loading(); });
}

// The older file's "All Sources" once more after its build: the same
// list's own cost on the same file, without the build beside it.
void OlderAfterBuildRow(MainWindow& window) {
  MainFrame* frame = window.Frame();
  frame->SelectPage(Page::RelativeList);
  RelativeListContainer* list = frame->DetailedList();
  QComboBox* sources = list->SourceList();
  const int all = sources->findText(QStringLiteral("All Sources"));
  if (all < 0 || sources->count() < 2) return;
  sources->setCurrentIndex(all == 0 ? 1 : 0);
  Until([&] { return !list->Filling(); });
  Settle(1000);
  ResetPeak();
  WindowPauseProbe probe;
  FillWatch watch(*list->RelativeListBox());
  probe.Start();
  watch.Start();
  sources->setCurrentIndex(all);
  Until([&] { return !list->Filling(); });
  watch.Wait();
  const qint64 pause = probe.Stop();
  Row(QStringLiteral("older file after its build: relative list, \"All Sources\": whole (%1 rows)").arg(watch.Rows()),
      std::max(watch.Whole(), watch.First()), pause, PeakMiB(), QStringLiteral("first rows %1 ms").arg(watch.First()));
}

// After the first paint of a start after an unclean end: the wall time
// until the whole check beside the window has ended, and the window's
// longest pause meanwhile.
void UncleanCheckRow(const QElapsedTimer& clock) {
  WindowPauseProbe probe;
  probe.Start();
  const qint64 from = clock.elapsed();
  Until([] { return !App().FileCheckHolds(); });
  Row(QStringLiteral("first start after an unclean end: pages read, writes go on"), clock.elapsed(), probe.Stop(),
      PeakMiB(), QStringLiteral("%1 ms after the first paint's row").arg(clock.elapsed() - from));
  probe.Start();
  Until([] { return !App().FileCheckRunning(); });
  const qint64 pause = probe.Stop();
  Row(QStringLiteral("first start after an unclean end: whole check ended"), clock.elapsed(), pause, PeakMiB(),
      QStringLiteral("%1 ms after the first paint's row").arg(clock.elapsed() - from));
}

// Waits until the check after an unclean end is 2 s into its whole check
// (or has ended); says which.
QString IntoWholeCheck() {
  Until([] { return !App().FileCheckHolds(); });
  QElapsedTimer into;
  into.start();
  Until([&] { return into.elapsed() >= 2000 || !App().FileCheckRunning(); });
  return App().FileCheckRunning() ? QStringLiteral("cut short") : QStringLiteral("it had ended");
}

// A start after an unclean end whose check is stopped, as a close or a
// switch stops it: in the walk of its pages (at once after the first
// paint), then, opened again (the check is owed again), in the whole check.
// The wall time of each stop: the window waits that long.
void UncleanStopRows() {
  auto stop = [](const QString& where) {
    QElapsedTimer t;
    t.start();
    const bool cut = App().StopFileCheck();
    Row(QStringLiteral("stop of the check after an unclean end, ") + where, t.elapsed(), t.elapsed(), PeakMiB(),
        cut ? QStringLiteral("cut short") : QStringLiteral("it had ended"));
  };
  stop(QStringLiteral("in its pages"));
  App().isConnected = App().OpenDatabase();
  IntoWholeCheck();
  stop(QStringLiteral("2 s into the whole check"));
}

// A start after an unclean end, left 2 s into the whole check for another
// project (a new one, then, after the way back, the same one again), or
// closed with the window: the wall time until the window is back, or until
// the file is closed as the program's exit closes it.
void UncleanLeaveRows(MainWindow& window, bool close) {
  Application& app = App();
  const QString name = app.Options->CurrentDatabase, path = app.Options->dbFolder;
  auto wal = [path] {
    return QFileInfo::exists(path + QStringLiteral("-wal")) ? QStringLiteral(", its WAL kept for the next open")
                                                            : QStringLiteral(", its WAL folded");
  };
  QString note = IntoWholeCheck();
  QElapsedTimer t;
  t.start();
  WindowPauseProbe probe;
  if (close) {
    probe.Start();
    window.close();
    // The check's stop is awaited from the event loop; the window closes at the end.
    const qint64 pause = probe.Until([&] { return !window.isVisible(); });
    if (Db()) Db()->Close();
    Row(QStringLiteral("close of the window 2 s into the whole check"), t.elapsed(), pause, PeakMiB(), note + wal());
    return;
  }
  // A switch run to its end: the pause the window felt, and the wall time.
  auto switchTo = [&probe](const QString& file, const QString& fromName, const QString& from, qint64* pause) {
    probe.Start();
    Steps<bool> steps = DatabaseFiles::SwitchDatabasesSteps(file, fromName, from);
    *pause = probe.Until([&] { return steps.Done(); });
    return steps.Get();
  };
  const QString other = QFileInfo(path).absoluteDir().filePath(QStringLiteral("other.db"));
  for (const QString& what : {QStringLiteral("to a new project"), QStringLiteral("to that project again")}) {
    t.start();
    qint64 pause = 0;
    const bool switched = switchTo(other, name, path, &pause);
    Row(QStringLiteral("project switch 2 s into the whole check, ") + what, t.elapsed(), pause, PeakMiB(),
        switched ? note + wal() : QStringLiteral("the switch failed"));
    if (!switched) return;
    t.start();
    const bool back = switchTo(path, app.Options->CurrentDatabase, app.Options->dbFolder, &pause);
    Row(QStringLiteral("project switch back to the project left open"), t.elapsed(), pause, PeakMiB(),
        back ? QStringLiteral("its WAL read for the proof") : QStringLiteral("the switch failed"));
    if (!back) return;
    note = IntoWholeCheck();
  }
}

// quick_check of the project on a connection of its own with the page cache
// the whole check takes, for comparison with the whole check.
void QuickCheckRow(const QString& project) {
  Database db;
  if (!db.Open(project, App().eKey)) return;
  const qint64 kib = std::clamp<qint64>(QFileInfo(project).size() / 1024 + 1, 2000, 256 * 1024);
  db.Execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kib));
  ResetPeak();
  QElapsedTimer t;
  t.start();
  const QString fault = IntegrityCheck::FirstFault(db, false);
  Row(QStringLiteral("quick_check of the project (its own connection)"), t.elapsed(), 0, PeakMiB(),
      fault.isEmpty() ? QStringLiteral("ok") : fault);
}

// Runs this program again as a start of the given kind, in the home whose
// options file names the copy, and waits for it.
void RunStartChild(const QString& home, const QString& kind) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  std::fflush(stdout);
  p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--start"), kind});
  p.waitForFinished(-1);
}

// A start of a copy made older, the opening page the relative list.
void StartOlder(const QString& project, const QString& work, const QString& home) {
  const QString copy = work + QStringLiteral("/start.db");
  if (!Copy(project, copy) || !SetOpeningPage(copy, Page::RelativeList) || !MakeOlder(copy) ||
      !WriteOptions(home, copy)) {
    std::fprintf(stderr, "the older copy failed\n");
    return;
  }
  RunStartChild(home, QStringLiteral("older"));
}

// ---- One start, in this process: the program's own sequence.

int StartChild(const QString& kind, int argc, char** argv) {
  QApplication qapp(argc, argv);
  SetMessageService(std::make_unique<YesMessages>());
  ResetPeak();
  QElapsedTimer clock;
  clock.start();
  qint64 firstPaint = -1;
  MainWindow* watched = nullptr;
  struct PaintSeen : QObject {
    std::function<void(QObject*)> seen;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Paint) seen(o);
      return false;
    }
  } filter;
  filter.seen = [&](QObject* o) {
    auto* w = qobject_cast<QWidget*>(o);
    if (firstPaint < 0 && watched && w && w->window() == watched) firstPaint = clock.elapsed();
  };
  qapp.installEventFilter(&filter);
  WindowPauseProbe probe;
  probe.Start();
  MainWindow window;
  watched = &window;
  App().SetMainHooks(&window);
  window.resize(1280, 760);
  window.show();
  App().Event_Open();
  // After an unclean end the open follows the read of the WAL beside the
  // window; the pause below counts the turns until it has ended.
  Until([&] { return window.QuitRequested() || App().isConnected; });
  const qint64 opened = clock.elapsed();
  if (window.QuitRequested() || !App().isConnected) {
    std::fprintf(stderr, "the start failed\n");
    return 1;
  }
  if (kind == QLatin1String("segmentlist")) {
    FillWatch fill(*window.Frame()->MatchPage()->MatchListBox);
    fill.Start();
    Until([&] { return firstPaint >= 0; });
    fill.Wait();
    const qint64 pause = probe.Stop();
    Row(QStringLiteral("start, Chromosome Browser opening: first paint"), firstPaint, pause, PeakMiB(),
        QStringLiteral("first turn %1 ms").arg(probe.FirstTurn()));
    // A list filled before the event loop first ran was whole at the first paint.
    Row(QStringLiteral("start, Chromosome Browser opening: list complete (%1 rows)").arg(fill.Rows()),
        fill.Whole() < 0 ? firstPaint : fill.Whole() + 0.0, pause, PeakMiB(),
        fill.Whole() < 0 ? QStringLiteral("whole before the first turn") : QString());
    // The map's check goes on after the list: its pauses from here to its end.
    WindowPauseProbe checking;
    checking.Start();
    Until([] { return !MatchMethods::SegmentMapChecking(); });
    const qint64 checkPause = checking.Stop();
    Row(QStringLiteral("start, Chromosome Browser opening: map checked"), clock.elapsed(), checkPause, PeakMiB(),
        QStringLiteral("pause after the list"));
  } else {
    Until([&] { return firstPaint >= 0 && probe.FirstTurn() >= 0; });
    const qint64 pause = probe.Stop();
    Row(kind.startsWith(QLatin1String("unclean")) ? QStringLiteral("first start after an unclean end: first paint")
        : kind == QLatin1String("older")          ? QStringLiteral("first start of an older file: first paint")
                                                  : QStringLiteral("start, relative list opening: first paint"),
        firstPaint, pause, PeakMiB(),
        QStringLiteral("first turn of the event loop %1 ms, opened %2 ms").arg(probe.FirstTurn()).arg(opened));
    if (kind == QLatin1String("older")) {
      OlderPagesRows(window);
      OlderUpgradeRow(clock);
      OlderAfterBuildRow(window);
    }
    if (kind == QLatin1String("unclean")) UncleanCheckRow(clock);
    if (kind == QLatin1String("uncleanstop")) UncleanStopRows();
    if (kind == QLatin1String("uncleanswitch")) UncleanLeaveRows(window, false);
    if (kind == QLatin1String("uncleanclose")) UncleanLeaveRows(window, true);
  }
  App().SetMainHooks(nullptr);
  return 0;
}

// Runs one start in a process of its own, on a fresh copy of the project.
void Start(const QString& project, const QString& work, const QString& home, const QString& kind, Page page) {
  const QString copy = work + QStringLiteral("/start.db");
  if (!Copy(project, copy) || !SetOpeningPage(copy, page) || !WriteOptions(home, copy)) {
    std::fprintf(stderr, "the start's copy failed\n");
    return;
  }
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  if (kind.startsWith(QLatin1String("unclean"))) {
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--leave-open"), copy});
    p.waitForFinished(-1);
    if (!QFileInfo::exists(copy + QStringLiteral("-wal"))) {
      std::fprintf(stderr, "no WAL was left beside the copy\n");
      return;
    }
  }
  RunStartChild(home, kind);
}

// ---- The actions inside one running window

// TARNWICK_BENCH_SCALE_TRACE=1: the statements of an action on the window's
// connection by the engine's time of a run (from its first step to its end,
// so a statement kept across parts also counts the work done between its
// steps), with the page cache's misses and writes.
class StatementTotals {
 public:
  explicit StatementTotals(sqlite3* db) : db_(qEnvironmentVariableIsSet("TARNWICK_BENCH_SCALE_TRACE") ? db : nullptr) {
    if (!db_) return;
    Counters(&misses_, &writes_);
    seen_ = misses_;
    sqlite3_trace_v2(db_, SQLITE_TRACE_PROFILE, &StatementTotals::Hit, this);
  }
  ~StatementTotals() {
    if (!db_) return;
    sqlite3_trace_v2(db_, 0, nullptr, nullptr);
    int misses = 0, writes = 0;
    Counters(&misses, &writes);
    std::printf("  cache misses %d, writes %d; a statement's time runs from its first step to its end\n",
                misses - misses_, writes - writes_);
    std::vector<std::pair<qint64, std::string>> top;
    for (const auto& [text, took] : byText_)
      top.push_back({took.total, text + " x" + std::to_string(took.count) + ", longest " +
                                     std::to_string(took.longest / 1000000) + " ms, misses " +
                                     std::to_string(took.misses)});
    std::sort(top.rbegin(), top.rend());
    for (size_t i = 0; i < top.size() && i < 14; ++i)
      std::printf("  statement %8.2f s  %s\n", top[i].first / 1e9, top[i].second.c_str());
    // The plan of the longest run of the statement of the longest total,
    // its values unbound.
    std::string longest;
    qint64 most = -1;
    for (const auto& [text, took] : byText_)
      if (took.total > most) most = took.total, longest = took.sql;
    sqlite3_stmt* plan = nullptr;
    if (!longest.empty() &&
        sqlite3_prepare_v2(db_, ("EXPLAIN QUERY PLAN " + longest).c_str(), -1, &plan, nullptr) == SQLITE_OK) {
      while (sqlite3_step(plan) == SQLITE_ROW)
        std::printf("  plan: %s\n", reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
    }
    sqlite3_finalize(plan);
  }

 private:
  void Counters(int* misses, int* writes) const {
    int high = 0;
    sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_MISS, misses, &high, 0);
    sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_WRITE, writes, &high, 0);
  }
  static int Hit(unsigned, void* self, void* stmt, void* nanos) {
    auto* me = static_cast<StatementTotals*>(self);
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
    const std::lock_guard<std::mutex> held(me->m_);
    Took& e = me->byText_[sql ? std::string(sql).substr(0, 100) : std::string("?")];
    const qint64 took = *static_cast<sqlite3_int64*>(nanos);
    // The misses since the statement before: the window thread's
    // statements run one after another.
    int misses = 0, writes = 0;
    me->Counters(&misses, &writes);
    e.misses += misses - me->seen_;
    me->seen_ = misses;
    if (took > e.longest && sql) e.sql = sql;  // texts alike in their first 100 characters share e
    e.total += took;
    e.longest = std::max(e.longest, took);
    ++e.count;
    return 0;
  }
  struct Took {
    qint64 total = 0, longest = 0;
    int count = 0;
    qint64 misses = 0;
    std::string sql;
  };
  sqlite3* db_;
  int misses_ = 0, writes_ = 0, seen_ = 0;
  std::mutex m_;
  std::map<std::string, Took> byText_;
};

class Session {
 public:
  Session(const QString& project, const QString& work) : project_(project), work_(work) {}

  // A fresh copy opened as the program opens it, the window on the
  // profiles page and the largest profile current.
  bool Fresh() {
    if (window_) {
      SetTestProfile(nullptr);
      App().SetMainHooks(nullptr);
      window_.reset();
    }
    if (Db()) Db()->Close();
    const QString copy = work_ + QStringLiteral("/session.db");
    if (!Copy(project_, copy)) return false;
    Application& app = App();
    app.Options = std::make_unique<UserOptions>();
    app.Options->CurrentDatabase = QFileInfo(copy).fileName();
    app.Options->dbFolder = QFileInfo(copy).absoluteFilePath();
    window_ = std::make_unique<MainWindow>();
    app.SetMainHooks(window_.get());
    window_->resize(1280, 760);
    window_->show();
    app.ChrSize = {250, 243, 200, 192, 181, 171, 160, 147, 142, 136, 135, 134,
                   116, 108, 102, 91,  82,  78,  64,  63,  49,  52,  155};
    if (!(app.isConnected = app.OpenDatabase())) return false;
    // A kept project of an earlier version gains its new indexes first: the
    // actions are measured on a file of this version.
    Until([] { return !App().IndexBuildRunning(); });
    RowSetPtr largest = Db()->Select(
        QStringLiteral("SELECT p.Id, p.RelativeId FROM Profiles p JOIN ProfileToMatches l ON l.ProfileId = p.Id "
                       "GROUP BY p.Id ORDER BY count(*) DESC LIMIT 1"));
    if (!largest || largest->IsEmpty()) return false;
    app.Main().SwitchProfile(largest->At(0, 0).IntegerValue());
    if (!app.Main().CurrentProfile() || app.Main().CurrentProfile()->Id != largest->At(0, 0).IntegerValue())
      return false;
    Frame()->SelectPage(Page::Profiles);
    QApplication::processEvents();
    return true;
  }

  MainFrame* Frame() const { return window_->Frame(); }

  // Work started by start(), run to its end by the event loop until done().
  void Action(const QString& name, const std::function<void()>& start, const std::function<bool()>& done,
              const std::function<QString()>& note = nullptr) {
    ResetPeak();
    WindowPauseProbe probe;
    QElapsedTimer wall;
    probe.Start();
    wall.start();
    start();
    Until(done);
    const double ms = wall.nsecsElapsed() / 1e6;
    const qint64 pause = probe.Stop();
    lastWallMs_ = ms;
    Row(name, ms, pause, PeakMiB(), note ? note() : QString());
  }

  // A list filled by start(): its first rows and its whole.
  void Fill(const QString& name, ui::ListBox& list, const std::function<void()>& start,
            std::function<bool()> busy = nullptr) {
    ResetPeak();
    WindowPauseProbe probe;
    FillWatch fill(list);
    fill.Busy(std::move(busy));
    probe.Start();
    fill.Start();
    start();
    fill.Wait();
    const qint64 pause = probe.Stop();
    const double peak = PeakMiB();
    if (fill.Rows() == 0) {
      Row(name + QStringLiteral(": no rows listed"), std::max<qint64>(fill.Whole(), 0), pause, peak);
      return;
    }
    Row(name + QStringLiteral(": first rows"), fill.First(), pause, peak);
    // A list whose count changed only once was whole at its first rows.
    Row(name + QStringLiteral(": whole (%1 rows)").arg(fill.Rows()), std::max(fill.Whole(), fill.First()), pause, peak);
  }

  // The relative list with "All Sources" chosen and listed whole.
  RelativeListContainer* AllSourcesListed() {
    MainFrame* frame = Frame();
    frame->SelectPage(Page::RelativeList);
    RelativeListContainer* page = frame->DetailedList();
    Choose(page->SourceList(), QStringLiteral("All Sources"));
    Until([&] { return !page->Processing; });
    Until([&] { return !page->Filling(); });
    return page;
  }

  // A bulk action of the relative list's menu on the first share of the
  // "All Sources" rows (all of them at 1), run to its end step.
  void Bulk(const QString& caption, double share) {
    if (!Fresh()) return;
    RelativeListContainer* page = AllSourcesListed();
    ui::ListBox& list = *page->RelativeListBox();
    const int rows = static_cast<int>(list.RowCount() * share);
    list.clearSelection();
    if (share >= 1) list.selectAll();
    else
      for (int r = 0; r < rows; ++r) list.SetSelected(r, true);
    const StatementTotals traced(Db()->Handle());
    Action(
        QStringLiteral("\"%1\", %2 of %3 rows")
            .arg(caption)
            .arg(share >= 1 ? list.RowCount() : rows)
            .arg(list.RowCount()),
        [&] { page->ContextualMenuAction(caption); },
        [&] { return page->LastMenuResult != RelativeListContainer::MenuResult::Running; });
  }

  // A filter of the relative list's menu that reads every link of the
  // project, from the "All Sources" list with its first row current, timed
  // to the end of the fill it starts. Its cost grows with the links read,
  // not with the rows it finds. For "same Email" every relative gets one of
  // 500 addresses first, so that a tenth of a per cent of them share each.
  void MenuFilter(const QString& caption) {
    if (!Fresh()) return;
    if (caption.contains(QStringLiteral("Email")))
      Db()->Execute(QStringLiteral("UPDATE Relatives SET ContactEmail = 'kin' || (Id % 500) || '@example.com'"));
    RelativeListContainer* page = AllSourcesListed();
    ui::ListBox& list = *page->RelativeListBox();
    const qint64 links =
        Db()->Select(QStringLiteral("SELECT count(*) FROM ProfileToRelative"))->ColumnAt(0).IntegerValue();
    list.clearSelection();
    list.SetSelected(0, true);
    const StatementTotals traced(Db()->Handle());
    Action(
        QStringLiteral("\"%1\" over %2 links").arg(caption).arg(links), [&] { page->ContextualMenuAction(caption); },
        [&] { return !page->Filling(); },
        [&] {
          return QStringLiteral("%1 rows listed, %2 us per link")
              .arg(list.RowCount())
              .arg(lastWallMs_ * 1000.0 / static_cast<double>(std::max<qint64>(links, 1)), 0, 'f', 2);
        });
  }

  static void Choose(QComboBox* box, const QString& text) { box->setCurrentIndex(box->findText(text)); }

  // The search icon's window, "Search Surnames" for text in the current
  // profile, answered by a click on Search; the results listed on the
  // relative list. Timed from that click to the first rows listed and to
  // the end of the list's fill (the scan's and the rows' parts).
  void Search(const QString& text) {
    MainFrame* frame = Frame();
    frame->SelectPage(Page::RelativeList);
    RelativeListContainer* page = frame->DetailedList();
    Settle(500);
    ResetPeak();
    WindowPauseProbe probe;
    FillWatch rows(*page->RelativeListBox());
    QElapsedTimer wall;
    bool clicked = false;
    QTimer fill;
    fill.setInterval(5);
    QObject::connect(&fill, &QTimer::timeout, [&] {
      auto* window = qobject_cast<SearchRelatives*>(QApplication::activeModalWidget());
      if (!window || clicked) return;
      clicked = true;
      Choose(window->btnSearchType, QStringLiteral("Search Surnames"));
      window->CurrentProfile->setChecked(true);
      window->SearchText->setText(text);
      probe.Start();
      rows.Start();
      wall.start();
      Click(window->btnSearch);
    });
    fill.start();
    frame->SearchPage_MouseUp();
    fill.stop();
    if (!clicked) {
      Row(QStringLiteral("Search window \"%1\" (surnames), current profile").arg(text), 0, 0, PeakMiB(),
          QStringLiteral("the window never opened"));
      return;
    }
    Until([&] { return !page->Filling(); });
    const double whole = wall.nsecsElapsed() / 1e6;
    rows.Wait();
    const qint64 pause = probe.Stop();
    const double peak = PeakMiB();
    const QString name = QStringLiteral("Search window \"%1\" (surnames), current profile").arg(text);
    Row(name + QStringLiteral(": first rows"), std::max<qint64>(rows.First(), 0), pause, peak);
    Row(name + QStringLiteral(": whole (%1 rows)").arg(page->RelativeListBox()->RowCount()), whole, pause, peak);
  }

  // The segment import of lines lines through the import page, as the menu
  // item starts it, on a fresh copy: every relative given a key at the
  // template's source, the file made from the project's own relatives.
  void Import(int lines) {
    if (!Fresh()) return;
    namespace F = SyntheticImportFile;
    Database& db = *Db();
    const SyntheticInfo info = ReadSyntheticInfo(db);
    const QHash<qint64, QString> keyOf = F::KeysAtSource(db, F::kSource);
    std::vector<SyntheticSegment> segments = SyntheticImportBatch(db, info, lines, 0.2, 7);
    F::GroupByPair(segments);
    const QString file = work_ + QStringLiteral("/segments.csv");
    const DataTemplate t = F::Template(QStringLiteral("DNA Segments"), F::kSegmentMap);
    if (!F::WriteCsv(file, F::kSegmentHeader, F::SegmentLines(segments, keyOf)) || !F::AddTemplateRow(db, t)) {
      std::fprintf(stderr, "the import file could not be made\n");
      return;
    }
    // Every generated segment passes the thresholds.
    App().Options->ImportCMS = 0;
    App().Options->ImportXCMS = 0;
    App().Options->ImportSNPs = 0;
    ImportDataControl* page = Frame()->DataImport();
    page->ChooseFile = [file](const QString&) { return file; };
    // The key reads of the run: the step time of its reads of MatchKeys.
    struct KeyReads {
      std::atomic<qint64> nanos{0};
      std::atomic<int> count{0};
      // TARNWICK_BENCH_SCALE_TRACE=1: every statement's step time too, by
      // its text (the chunk commits run on another thread).
      const bool all = qEnvironmentVariableIsSet("TARNWICK_BENCH_SCALE_TRACE");
      std::mutex m;
      std::map<std::string, std::pair<qint64, int>> byText;
    } keys;
    sqlite3_trace_v2(
        db.Handle(), SQLITE_TRACE_PROFILE,
        [](unsigned, void* self, void* stmt, void* nanos) {
          const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
          if (auto* k = static_cast<KeyReads*>(self); sql && k->all) {
            const std::lock_guard<std::mutex> held(k->m);
            auto& e = k->byText[std::string(sql).substr(0, 90)];
            e.first += *static_cast<sqlite3_int64*>(nanos);
            ++e.second;
          }
          if (sql && strncasecmp(sql, "select", 6) == 0 && strcasestr(sql, "from MatchKeys")) {
            auto* k = static_cast<KeyReads*>(self);
            k->nanos += *static_cast<sqlite3_int64*>(nanos);
            ++k->count;
          }
          return 0;
        },
        &keys);
    Action(
        QStringLiteral("segment import of %1 lines (import page)").arg(lines),
        [&] { Q_EMIT Frame()->ImportTemplateChosen(t.Description, t.Provider); }, [&] { return !page->isEndPending(); },
        [&] {
          return QStringLiteral("%1 lines/s; key read %2 ms (%3 reads); %4 added")
              .arg(lines / std::max(1e-9, lastWallMs_ / 1000.0), 0, 'f', 0)
              .arg(keys.nanos / 1e6, 0, 'f', 0)
              .arg(keys.count.load())
              .arg(page->Engine().RecordsAdded);
        });
    sqlite3_trace_v2(db.Handle(), 0, nullptr, nullptr);
    std::vector<std::pair<qint64, std::string>> top;
    for (const auto& [text, took] : keys.byText) top.push_back({took.first, text + " x" + std::to_string(took.second)});
    std::sort(top.rbegin(), top.rend());
    for (size_t i = 0; i < top.size() && i < 14; ++i)
      std::printf("  statement %8.2f s  %s\n", top[i].first / 1e9, top[i].second.c_str());
  }

  // The merge tab's click: the profile's relative with the most segments
  // folded into the one with the next most.
  void Merge() {
    if (!Fresh()) return;
    RowSetPtr pair = Db()->Select(
        QStringLiteral("SELECT RelativeId, count(*) n FROM ProfileToMatches WHERE ProfileId = ? GROUP BY RelativeId "
                       "ORDER BY n DESC LIMIT 2"),
        {App().Main().CurrentProfile()->Id});
    if (!pair || pair->RowCount() < 2) return;
    const qint64 from = pair->At(0, 0).IntegerValue(), to = pair->At(1, 0).IntegerValue();
    RelativeContainer* page = Frame()->RelativePage();
    MergeContainer* panel = page->MergeRelatives;
    panel->SetupMerge({to, from});
    const auto select = [](ui::ListBox* list, qint64 id) {
      for (int r = 0; r < list->RowCount(); ++r)
        if (list->RowTag(r).toLongLong() == id) return list->SetListIndex(r), true;
      return false;
    };
    if (!select(page->RelativeList, to) || !select(panel->MergeFromList, from)) {
      std::fprintf(stderr, "the merge pair could not be chosen\n");
      return;
    }
    Settle(500);
    bool merged = false;
    const QMetaObject::Connection seen =
        QObject::connect(&App().Events(), &ProjectEvents::RelativeDeleted, [&](qint64 id) { merged |= id == from; });
    Action(
        QStringLiteral("click: merge (%1 segments into %2)")
            .arg(pair->At(0, 1).IntegerValue())
            .arg(pair->At(1, 1).IntegerValue()),
        [&] { Click(panel->btnMergeRelatives); }, [&] { return merged; },
        [&] { return merged ? QString() : QStringLiteral("no merge"); });
    QObject::disconnect(seen);
  }

  // A click whose work runs in the turn it lands in (and what it leaves
  // to later turns, let run before the next).
  void ClickCheck(const QString& name, const std::function<void()>& click) {
    Action(name, click, [] { return true; });
    Settle();
  }

  // The last Action's wall time in finer units, and per row.
  void Note(int rows) const {
    std::printf("  %.3f ms, %.3f us a row\n", lastWallMs_, rows ? lastWallMs_ * 1e3 / rows : 0.0);
    std::fflush(stdout);
  }

  // A click made times times, each in the turn it lands in: their median
  // wall time and the longest pause of any.
  void ClickRepeat(const QString& name, const std::function<void()>& click, int times, int rows) {
    ResetPeak();
    std::vector<double> walls;
    qint64 pause = 0;
    for (int i = 0; i < times; ++i) {
      WindowPauseProbe probe;
      QElapsedTimer wall;
      probe.Start();
      wall.start();
      click();
      walls.push_back(wall.nsecsElapsed() / 1e6);
      pause = std::max(pause, probe.Stop());
      Settle(300);
    }
    std::sort(walls.begin(), walls.end());
    const double median = walls[walls.size() / 2];
    lastWallMs_ = median;
    Row(name + QStringLiteral(", median of %1").arg(times), median, pause, PeakMiB(),
        QStringLiteral("%1 to %2 ms").arg(walls.front(), 0, 'f', 2).arg(walls.back(), 0, 'f', 2));
    Note(rows);
  }

  QString Path() const { return work_ + QStringLiteral("/session.db"); }

  ~Session() {
    if (!window_) return;
    SetTestProfile(nullptr);
    App().SetMainHooks(nullptr);
    window_.reset();
  }

 private:
  QString project_, work_;
  std::unique_ptr<MainWindow> window_;
  double lastWallMs_ = 0;  // of the last Action, for its note
};

// The clicks that should be answered at once: page switches from the
// profiles page, the relative list's sort by Relationship, the merge.
void ClickChecks(Session& s) {
  if (!s.Fresh()) return;
  MainFrame* frame = s.Frame();
  const struct {
    Page page;
    const char* name;
  } pages[] = {{Page::RelativeList, "Relative List"},   {Page::SegmentList, "Chromosome Browser"},
               {Page::SegmentMap, "Segment Map"},       {Page::MRCAAnalysis, "MRCA Analysis"},
               {Page::GroupAnalysis, "Group Analysis"}, {Page::Surnames, "Surnames"},
               {Page::DataImport, "Import Data"},       {Page::Preferences, "Preferences"}};
  for (const auto& p : pages) {
    s.ClickCheck(QStringLiteral("click: page switch, profiles to %1").arg(QLatin1String(p.name)),
                 [&] { frame->SelectPage(p.page); });
    frame->SelectPage(Page::Profiles);
    Settle(500);
  }
  frame->SelectPage(Page::RelativeList);
  RelativeListContainer* list = frame->DetailedList();
  Session::Choose(list->SourceList(), QStringLiteral("All Sources"));
  Until([&] { return !list->Filling(); });
  // The first sort works out the column's keys; the sorts after it reuse
  // them, each a few milliseconds at 1x: their median of several, in ns.
  const int rows = list->RelativeListBox()->RowCount();
  const auto sort = [&] {
    Q_EMIT list->RelativeListBox()->header()->sectionClicked(RelativeListData::ColRelationship);
  };
  const QString name = QStringLiteral("click: relative list sort by Relationship (%1 rows)").arg(rows);
  s.ClickCheck(name, sort);
  s.Note(rows);
  s.ClickRepeat(name + QStringLiteral(", again"), sort, 9, rows);
  s.Merge();
}

// The MRCA page's other views, each filled as its menu command fills it.
void MrcaViews(Session& s) {
  MainFrame* frame = s.Frame();
  frame->SelectPage(Page::MRCAAnalysis);
  MRCAAnalysisContainer* mrca = frame->MRCAAnalysis();
  s.Fill(QStringLiteral("MRCA analysis, segment MRCAs view"), *mrca->RelativeListBox, [&] { mrca->LoadMRCAGroups(); });
  s.Fill(QStringLiteral("MRCA analysis, profile groups view"), *mrca->RelativeListBox,
         [&] { mrca->LoadProfileGroups(); });
  s.Fill(QStringLiteral("MRCA analysis, regions view"), *mrca->RelativeListBox, [&] { mrca->LoadRegions(); });
  // Each cluster of each view expanded in turn; the one that held the
  // window longest is printed.
  const struct {
    const char* view;
    void (MRCAAnalysisContainer::*load)();
  } views[] = {{"segment MRCAs", &MRCAAnalysisContainer::LoadMRCAGroups},
               {"profile groups", &MRCAAnalysisContainer::LoadProfileGroups},
               {"regions", &MRCAAnalysisContainer::LoadRegions}};
  ui::ListBox& list = *mrca->RelativeListBox;
  for (const auto& v : views) {
    mrca->ExpandedRow = -1;
    (mrca->*v.load)();
    QStringList clusters;
    for (int r = 0; r < list.RowCount(); ++r)
      if (list.RowDepth(r) == 0) clusters << list.Cell(r, 0);
    qint64 worst = -1;
    double worstWall = 0, allWall = 0;
    qint64 allRows = 0;
    QString worstNote;
    for (const QString& cluster : clusters) {
      int row = -1;
      for (int r = 0; r < list.RowCount() && row < 0; ++r)
        if (list.RowDepth(r) == 0 && list.Cell(r, 0) == cluster) row = r;
      if (row < 0) continue;
      WindowPauseProbe probe;
      QElapsedTimer wall;
      probe.Start();
      wall.start();
      list.SetRowExpanded(row, true);
      Until([&] { return !mrca->Expanding(); });
      const double ms = wall.nsecsElapsed() / 1e6;
      const qint64 pause = probe.Stop();
      int beneath = 0;
      for (int r = 0; r < list.RowCount(); ++r)
        if (list.RowDepth(r) == 0 && list.Cell(r, 0) == cluster) {
          while (r + 1 + beneath < list.RowCount() && list.RowDepth(r + 1 + beneath) > 0) ++beneath;
          break;
        }
      allWall += ms;
      allRows += beneath;
      if (pause > worst) {
        worst = pause;
        worstWall = ms;
        worstNote = QStringLiteral("%1: %2 rows").arg(cluster).arg(beneath);
      }
      for (int r = 0; r < list.RowCount(); ++r)
        if (list.RowDepth(r) == 0 && list.Cell(r, 0) == cluster) list.SetRowExpanded(r, false);
      Settle(100);
    }
    if (worst >= 0)
      Row(QStringLiteral("MRCA analysis, %1 view: worst of %2 clusters expanded")
              .arg(QLatin1String(v.view))
              .arg(clusters.size()),
          worstWall, worst, PeakMiB(), worstNote);
    // The worst cluster differs between scales; the cost per row of them
    // all is what compares.
    if (allRows > 0)
      std::printf("  all %lld clusters: %.0f ms for %lld rows, %.3f us a row\n",
                  static_cast<long long>(clusters.size()), allWall, static_cast<long long>(allRows),
                  allWall * 1e3 / allRows);
  }
}

// The segment map page and Chromosome Analysis opened on the largest
// profile: as after a start (the map checked against its links), and after
// a change of the links (the map written again). Timed until the map is
// current and the page's list shows it.
void MapPages(Session& s) {
  if (!s.Fresh()) return;
  MainFrame* frame = s.Frame();
  const qint64 profile = App().Main().CurrentProfile()->Id;
  const auto stale = [&](bool written) {
    Q_EMIT App().Events().SegmentMapOutdated();
    if (written) Db()->Execute(QStringLiteral("DELETE FROM SegmentMapDigests WHERE ProfileId = ?"), {profile});
  };
  const auto current = [] { return !MatchMethods::SegmentMapStale(); };
  MapSegmentsControl* map = frame->MapSegmentsPage();
  SegmentAnalysisContainer* analysis = frame->SegmentAnalysis();
  for (const bool written : {false, true}) {
    const QString after = written ? QStringLiteral("after a change of its links") : QStringLiteral("after a start");
    frame->SelectPage(Page::Profiles);
    stale(written);
    s.Action(
        QStringLiteral("segment map page (F9), map %1").arg(after), [&] { frame->SelectPage(Page::SegmentMap); },
        [&] { return current() && map->SegmentList->RowCount() > 0; });
    Settle(500);
    frame->SelectPage(Page::Profiles);
    stale(written);
    s.Action(
        QStringLiteral("Chromosome Analysis, map %1").arg(after),
        [&] {
          frame->SelectPage(Page::ChromosomeAnalysis);
          // A page that keeps its rows is built again as a profile change asks.
          if (!MatchMethods::SegmentMapChecking() && MatchMethods::SegmentMapStale()) analysis->AddParentalGroups();
        },
        [&] { return current() && analysis->MatchListBox->RowCount() > 0; },
        [&] { return QStringLiteral("%1 rows").arg(analysis->MatchListBox->RowCount()); });
    Settle(500);
  }
}

// The searches and filters that are not the relative list's own search: the
// search icon's window from the Chromosome Browser and from a relative's page,
// the advanced search, and the relative list's display filters over "All
// Sources". Each is timed from its click to its list's first rows and to the
// end of its fill.
void OtherLists(Session& s) {
  if (!s.Fresh()) return;
  MainFrame* frame = s.Frame();
  const auto searchFrom = [&](const QString& name, Page page, ui::ListBox& list, bool advanced) {
    frame->SelectPage(page);
    Settle(1500);
    ResetPeak();
    WindowPauseProbe probe;
    FillWatch rows(list);
    bool clicked = false;
    QTimer fill;
    fill.setInterval(5);
    QObject::connect(&fill, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || clicked) return;
      if (auto* window = qobject_cast<SearchRelatives*>(modal)) {
        clicked = true;
        Session::Choose(window->btnSearchType, QStringLiteral("Search Surnames"));
        window->CurrentProfile->setChecked(true);
        window->SearchText->setText(QStringLiteral("Smith"));
        probe.Start();
        rows.Start();
        Click(window->btnSearch);
      } else if (auto* advance = qobject_cast<AdvanceSearch*>(modal)) {
        clicked = true;
        advance->CurrentProfile->setChecked(true);
        advance->SurnameList->setText(QStringLiteral("Smith"));
        probe.Start();
        rows.Start();
        Click(advance->btnSearch);
      }
    });
    fill.start();
    if (advanced) frame->SearchPage_ContextualMenuAction(QStringLiteral("Advanced Search"));
    else frame->SearchPage_MouseUp();
    fill.stop();
    if (!clicked) {
      Row(name, 0, 0, PeakMiB(), QStringLiteral("the window never opened"));
      return;
    }
    rows.Wait();
    const qint64 pause = probe.Stop();
    const double peak = PeakMiB();
    Row(name + QStringLiteral(": first rows"), std::max<qint64>(rows.First(), 0), pause, peak);
    Row(name + QStringLiteral(": whole (%1 rows)").arg(list.RowCount()), std::max(rows.Whole(), rows.First()), pause,
        peak);
  };
  searchFrom(QStringLiteral("Search window \"Smith\" from the Chromosome Browser"), Page::SegmentList,
             *frame->MatchPage()->MatchListBox, false);
  RelativeContainer* relative = frame->RelativePage();
  relative->RelativeId = App().Main().CurrentProfile()->RelativeId;
  searchFrom(QStringLiteral("Search window \"Smith\" from a relative's page"), Page::Relative, *relative->RelativeList,
             false);
  searchFrom(QStringLiteral("Advanced search surnames \"Smith\", relative list"), Page::RelativeList,
             *frame->DetailedList()->RelativeListBox(), true);

  RelativeListContainer* page = frame->DetailedList();
  ui::ListBox& list = *page->RelativeListBox();
  for (const char* caption :
       {"Show Relatives with Hints", "Show Relatives Unique to this Profile", "Show Relatives on Multiple Profiles",
        "Show Relatives having Identical Names", "Show MRCA Relatives with Unassigned DNA segments",
        "Show Relatives ICW", "Show Relatives with same Email"}) {
    Session::Choose(page->SourceList(), QStringLiteral("Select Source"));
    QApplication::processEvents();
    Session::Choose(page->SourceList(), QStringLiteral("All Sources"));
    Until([&] { return !page->Filling(); });
    const int before = list.RowCount();
    list.clearSelection();
    list.SetListIndex(0);  // the relative of the largest cMs, for the views of one relative
    s.Fill(
        QStringLiteral("relative list \"%1\" over %2 rows").arg(QLatin1String(caption)).arg(before), list,
        [&] { page->ContextualMenuAction(QLatin1String(caption)); }, [&] { return page->Filling(); });
  }
}

qint64 g_groupsListedFor = -1;  // the profile whose relatives Group Analysis lists

// Group Analysis loading every relative of the profile that holds the
// ancestor lists. The generator adds them to the first profile's relatives,
// and the largest profile (the current one) is not the same one at both
// scales: at 1 it holds 1,847 of the 5,000 ancestor lists among 25,029
// relatives, at 10 all 50,000 among 249,956, and the time per relative
// would not compare. The note gives the ancestor rows read.
void GroupAnalysisLoad(Session& s) {
  const qint64 largest = App().Main().CurrentProfile()->Id;
  RowSetPtr first = Db()->Select(QStringLiteral("SELECT Id FROM Profiles ORDER BY Id LIMIT 1"));
  if (!first || first->IsEmpty()) return;
  const qint64 holder = first->At(0, 0).IntegerValue();
  if (holder != largest) {
    App().Main().SwitchProfile(holder);
    Until([] { return !MatchMethods::SegmentMapChecking(); });
  }
  std::vector<qint64> ids;
  {
    RowSetPtr all = Db()->Select(
        QStringLiteral("SELECT RelativeId FROM ProfileToRelative WHERE ProfileId = ? ORDER BY Id"), {holder});
    for (int i = 0; all && i < all->RowCount(); ++i) ids.push_back(all->At(i, 0).IntegerValue());
  }
  MainFrame* frame = s.Frame();
  frame->SelectPage(Page::GroupAnalysis);
  GroupAnalysisContainer* groups = frame->GroupAnalysis();
  const bool trace = qEnvironmentVariableIsSet("TARNWICK_BENCH_SCALE_TRACE");
  if (trace) {
    Statement plan = Db()->Prepare(QStringLiteral("EXPLAIN QUERY PLAN SELECT RelativeId, Seq, Name, GroupName FROM "
                                                  "Ahnentafels WHERE RelativeId IN (%1) ORDER BY RelativeId, Seq, Id")
                                       .arg(IdChunks::Marks(IdChunks::kIdsPerStatement)));
    while (plan.Next()) std::printf("  plan: %s\n", qPrintable(plan.Text(3)));
  }
  // The ancestor rows the load reads, counted once it is done (a count
  // before it would fill the page cache it reads through).
  const auto ancestorRows = [&] {
    Statement rows = Db()->Prepare(
        QStringLiteral("SELECT count(*), count(DISTINCT a.RelativeId) FROM ProfileToRelative t JOIN Ahnentafels a "
                       "ON a.RelativeId = t.RelativeId WHERE t.ProfileId = ?"));
    rows.BindAll({holder});
    return rows.Next() ? QStringLiteral("%1 ancestor rows of %2 relatives").arg(rows.Int(0)).arg(rows.Int(1))
                       : QStringLiteral("ancestor rows not counted");
  };
  g_groupsListedFor = holder;
  {
    const StatementTotals traced(Db()->Handle());
    // The group list comes whole once every ancestor list is read.
    s.Action(
        QStringLiteral("Group Analysis, the profile's %1 relatives, common mode").arg(ids.size()),
        [&] { groups->LoadRelatives(ids, -1); }, [&] { return !groups->Loading(); },
        [&] { return QStringLiteral("%1 groups listed, %2").arg(groups->GroupList->RowCount()).arg(ancestorRows()); });
  }
  if (trace) {
    // The pages of the table and of the index it is read through: the
    // misses of whole scans with the page cache let go.
    for (const char* sql : {"SELECT sum(length(Name) + length(GroupName)) FROM Ahnentafels",
                            "SELECT count(*) FROM Ahnentafels INDEXED BY RAIndex WHERE RelativeId > -1"}) {
      sqlite3_db_release_memory(Db()->Handle());
      int before = 0, after = 0, high = 0;
      sqlite3_db_status(Db()->Handle(), SQLITE_DBSTATUS_CACHE_MISS, &before, &high, 0);
      Statement scan = Db()->Prepare(QString::fromLatin1(sql));
      const qint64 value = scan.Next() ? scan.Int(0) : -1;
      sqlite3_db_status(Db()->Handle(), SQLITE_DBSTATUS_CACHE_MISS, &after, &high, 0);
      std::printf("  whole scan: %s = %lld, %d page misses\n", sql, static_cast<long long>(value), after - before);
    }
  }
  if (holder != largest) {
    // The actions after this one run on the largest profile, as before.
    App().Main().SwitchProfile(largest);
    Until([] { return !MatchMethods::SegmentMapChecking(); });
  }
}

// The clicks on a listed group: Group Analysis' largest group (its
// relatives listed and sorted), and on the MRCA page's associated groups
// view a cluster expanded (its associated groups worked out), then the
// associated group of its own name (its relatives listed).
void GroupClicks(Session& s) {
  MainFrame* frame = s.Frame();
  GroupAnalysisContainer* groups = frame->GroupAnalysis();
  if (groups->GroupList->RowCount() == 0 || g_groupsListedFor != App().Main().CurrentProfile()->Id) {
    g_groupsListedFor = App().Main().CurrentProfile()->Id;
    std::vector<qint64> ids;
    RowSetPtr all =
        Db()->Select(QStringLiteral("SELECT RelativeId FROM ProfileToRelative WHERE ProfileId = ? ORDER BY Id"),
                     {App().Main().CurrentProfile()->Id});
    for (int i = 0; all && i < all->RowCount(); ++i) ids.push_back(all->At(i, 0).IntegerValue());
    groups->LoadRelatives(ids, -1);
    Until([&] { return !groups->Loading(); });
  }
  if (groups->GroupList->RowCount() > 0) {
    s.Fill(QStringLiteral("Group Analysis, click on the largest group (%1 entries)").arg(groups->GroupList->Cell(0, 1)),
           *groups->RelativeListBox, [&] { groups->GroupList->SetListIndex(0); });
    Settle(500);
  }
  frame->SelectPage(Page::MRCAAnalysis);
  MRCAAnalysisContainer* mrca = frame->MRCAAnalysis();
  mrca->LoadAssociatedGroups();
  Until([&] { return !mrca->Loading(); });
  ui::ListBox& list = *mrca->RelativeListBox;
  if (list.RowCount() == 0) return;
  // The first cluster, then its own name among its associated groups (the
  // found MRCAs' family group: the most relatives).
  const QString cluster = list.Cell(0, 0);
  const auto at = [&](const QString& text, int depth) {
    for (int row = 0; row < list.RowCount(); ++row)
      if (list.RowDepth(row) == depth && list.Cell(row, 0) == text) return row;
    return -1;
  };
  const auto beneath = [&](int row) {
    int n = 0;
    while (row >= 0 && row + 1 + n < list.RowCount() && list.RowDepth(row + 1 + n) > list.RowDepth(row)) ++n;
    return n;
  };
  Settle(500);
  s.Action(
      QStringLiteral("MRCA analysis, associated groups view: a cluster expanded"),
      [&] { list.SetRowExpanded(at(cluster, 0), true); }, [] { return true; },
      [&] { return QStringLiteral("%1 associated groups").arg(beneath(at(cluster, 0))); });
  if (at(cluster, 1) < 0) return;
  Settle(500);
  // Again once collapsed, with the pages it reads in the cache (an older
  // file's index build at the open empties it).
  for (const char* again : {"", " again"}) {
    qint64 firstRows = -1;
    s.Action(
        QStringLiteral("MRCA analysis, associated groups view: an associated group expanded%1").arg(again),
        [&] {
          QElapsedTimer first;
          first.start();
          list.SetRowExpanded(at(cluster, 1), true);
          firstRows = first.elapsed();
        },
        [&] { return !mrca->Expanding(); },
        [&] {
          return QStringLiteral("%1 relative rows, the first %2 ms").arg(beneath(at(cluster, 1))).arg(firstRows);
        });
    list.SetRowExpanded(at(cluster, 1), false);
    Settle(500);
  }
}

void RunActions(const QString& project, const QString& work) {
  Session s(project, work);
  if (!s.Fresh()) {
    std::fprintf(stderr, "the project could not be opened: %s\n", qPrintable(Db()->ErrorMessage()));
    return;
  }
  MainFrame* frame = s.Frame();
  RelativeListContainer* list = frame->DetailedList();
  if (Wanted("lists")) {
    s.Action(
        QStringLiteral("relative list opened (from the profiles page)"), [&] { frame->SelectPage(Page::RelativeList); },
        [] { return true; });
    s.Choose(list->SourceList(), QStringLiteral("Select Source"));
    QApplication::processEvents();
    {
      const StatementTotals traced(Db()->Handle());
      s.Fill(
          QStringLiteral("relative list, \"All Sources\""), *list->RelativeListBox(),
          [&] { s.Choose(list->SourceList(), QStringLiteral("All Sources")); }, [&] { return list->Filling(); });
    }
    AllSourcesCounts(list->RelativeListBox()->RowCount());
    // Again, as a user goes back to it: the pages the first read left in
    // the cache.
    s.Choose(list->SourceList(), QStringLiteral("Select Source"));
    QApplication::processEvents();
    {
      const StatementTotals traced(Db()->Handle());
      s.Fill(
          QStringLiteral("relative list, \"All Sources\" listed again"), *list->RelativeListBox(),
          [&] { s.Choose(list->SourceList(), QStringLiteral("All Sources")); }, [&] { return list->Filling(); });
    }

    frame->SelectPage(Page::Profiles);
    MatchControl* browser = frame->MatchPage();
    {
      const StatementTotals traced(Db()->Handle());
      s.Fill(
          QStringLiteral("Chromosome Browser opened, largest profile"), *browser->MatchListBox,
          [&] { frame->SelectPage(Page::SegmentList); }, [&] { return browser->Listing(); });
    }
    {
      const StatementTotals traced(Db()->Handle());
      s.Fill(
          QStringLiteral("Chromosome Browser, chromosome 1 listed again"), *browser->MatchListBox,
          [&] {
            browser->btnChr->setCurrentIndex(browser->btnChr->findText(QStringLiteral("1")));
            browser->AddMatches();
          },
          [&] { return browser->Listing(); });
    }
  }

  if (Wanted("search")) {
    s.Search(QStringLiteral("Smith"));
  }

  if (Wanted("mrca")) {
    frame->SelectPage(Page::MRCAAnalysis);
    MRCAAnalysisContainer* mrca = frame->MRCAAnalysis();
    s.Fill(
        QStringLiteral("MRCA analysis, associated groups view"), *mrca->RelativeListBox,
        [&] { mrca->LoadAssociatedGroups(); }, [&] { return mrca->Loading(); });
  }

  if (Wanted("mrcaviews")) MrcaViews(s);

  if (Wanted("groups")) GroupAnalysisLoad(s);

  if (Wanted("groupclicks")) GroupClicks(s);

  if (Wanted("import")) {
    s.Import(100000);
  }

  if (Wanted("minimums")) {
    // The routine, as the routines panel runs it, on a fresh copy.
    if (s.Fresh()) {
      App().Options->ImportCMS = 4;
      MaintenanceRunner runner;
      runner.RunProfile = App().Main().CurrentProfile();
      runner.CacheKiB = MaintenanceRunner::kBulkCacheKiB;
      const qint64 before = Db()->Select(QStringLiteral("SELECT count(*) FROM Matches"))->ColumnAt(0).IntegerValue();
      const StatementTotals traced(Db()->Handle());
      s.Action(
          QStringLiteral("\"Delete Chromosome data below Import Minimums\" (cMs < 4)"),
          [&] { runner.Start(-1, QStringLiteral("DeleteChrBelowMinCMS"), QStringLiteral("Done")); },
          [&] { return !runner.isRunning(); },
          [&] {
            return QStringLiteral("%1 segments deleted")
                .arg(before - Db()->Select(QStringLiteral("SELECT count(*) FROM Matches"))->ColumnAt(0).IntegerValue());
          });
    }
  }

  if (Wanted("bulk")) {
    s.Bulk(QStringLiteral("Delete Selected Relatives"), 0.1);
    s.Bulk(QStringLiteral("Compute Shared cMs"), 1);
    s.Bulk(QStringLiteral("Remove Relatives < Minimum cMs"), 1);
    s.Bulk(QStringLiteral("Delete Relatives without Chromosome Data"), 1);
  }
  if (Wanted("bulk") || Wanted("menufilters")) {
    s.MenuFilter(QStringLiteral("Show Relatives with same Email"));
    s.MenuFilter(QStringLiteral("Show Relatives having Identical Names"));
  }

  if (Wanted("clicks")) {
    ClickChecks(s);
  }

  if (Wanted("maps")) MapPages(s);

  if (Wanted("others")) OtherLists(s);

  if (Wanted("defrag")) {
    // The defragmentation beside the window, on a fresh copy.
    if (s.Fresh()) {
      DatabaseDefrag defrag;
      bool finished = false;
      QObject::connect(&defrag, &DatabaseDefrag::Finished, [&] { finished = true; });
      s.Action(
          QStringLiteral("defragmentation"), [&] { defrag.Start(Db()->Path(), App().eKey); }, [&] { return finished; },
          [&] { return defrag.Failed() ? QStringLiteral("failed: ") + defrag.Error().message : QString(); });
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  BenchScale();  // a bad value ends here, before anything is made
  if (argc == 3 && QByteArray(argv[1]) == "--leave-open") {
    App().InitializeApp();  // the program's key
    return LeaveOpen(QString::fromLocal8Bit(argv[2]));
  }
  if (argc == 3 && QByteArray(argv[1]) == "--start") return StartChild(QString::fromLatin1(argv[2]), argc, argv);

  QApplication qapp(argc, argv);
  SetMessageService(std::make_unique<YesMessages>());
  RegisterSearchWindows();
  // The program's folder (options, import log) inside a home of its own.
  QTemporaryDir home;
  QDir().mkpath(home.filePath(QStringLiteral("Documents")));
  App().SetDocumentsFolder(home.filePath(QStringLiteral("Documents")));
  App().InitializeApp();  // the program's key and options: the starts open the file with them
  const QString project = ProjectPath();
  if (!EnsureProject(project)) return 1;
  QTemporaryDir work(QFileInfo(project).absolutePath() + QStringLiteral("/run-XXXXXX"));
  std::printf("scale %d; peak memory is VmHWM%s\n", BenchScale(),
              QFile(QStringLiteral("/proc/self/clear_refs")).open(QIODevice::WriteOnly)
                  ? ", reset before each action"
                  : " since the process started (marked *: /proc/self/clear_refs cannot be written)");
  std::printf("%-64s %12s %10s %11s\n", "action", "wall", "pause", "peak");
  if (Wanted("starts")) Start(project, work.path(), home.path(), QStringLiteral("unclean"), Page::Profiles);
  if (Wanted("starts") || Wanted("stops"))
    Start(project, work.path(), home.path(), QStringLiteral("uncleanstop"), Page::Profiles);
  // switch: the project switches during the check alone.
  if (Wanted("starts") || Wanted("stops") || Wanted("switch"))
    Start(project, work.path(), home.path(), QStringLiteral("uncleanswitch"), Page::Profiles);
  if (Wanted("starts") || Wanted("stops"))
    Start(project, work.path(), home.path(), QStringLiteral("uncleanclose"), Page::Profiles);
  if (Wanted("starts")) {
    Start(project, work.path(), home.path(), QStringLiteral("relativelist"), Page::RelativeList);
  }
  // browserstart: this start alone.
  if (Wanted("starts") || Wanted("browserstart"))
    Start(project, work.path(), home.path(), QStringLiteral("segmentlist"), Page::SegmentList);
  if (Wanted("older")) StartOlder(project, work.path(), home.path());
  if (Wanted("quickcheck")) QuickCheckRow(project);
  RunActions(project, work.path());
  // Let go of the last copy before its folder is removed.
  if (Db()) Db()->Close();
  App().Lock().Release();
  return 0;
}
