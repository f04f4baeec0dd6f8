// Timings of the relative list page on a one-profile synthetic project of
// 50,000 relatives, offscreen: the full list into the list box; its query
// against the plain form of the same reads (prepared statements in one
// transaction); the per-candidate path of a link query and five look-ups
// per row on 2,000 candidates; one source, "Names", the recent adds, a
// group list; and the refresh of one row with its re-sort.

#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSignalBlocker>
#include <QTimer>

#include "CurrentProfileSeam.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/Settings.h"
#include "core/UserOptions.h"
#include "model/AhnentafelMethods.h"
#include "model/ICWMethods.h"
#include "model/ProfileMethods.h"
#include "model/RelativeListActions.h"
#include "model/RelativeListData.h"
#include "model/SourceMethods.h"
#include "model/maintenance/MaintenanceRunner.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relative/SearchResults.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "shell/MainFrame.h"
#include "support/PageBench.h"
#include "support/SyntheticDb.h"
#include "support/TableDigests.h"
#include "support/WindowPause.h"
#include "support/YesMessages.h"
#include "ui/CustomControls.h"
#include "ui/ListBox.h"

namespace {

using namespace RelativeListData;

SyntheticInfo g_info;
RelativeListContainer* g_page = nullptr;
constexpr int kCandidates = 2000;

ListFilters AllFilters() {
  ListFilters f;
  f.ProfileId = g_info.Profiles[0].Id;
  f.OwnRelativeId = g_info.Profiles[0].RelativeId;
  f.MinCMS = 0;
  f.MaxCMS = 7200;
  f.Source = 9999;
  return f;
}

void Choose(QComboBox* box, const QString& text) { box->setCurrentIndex(box->findText(text)); }

// The same reads as the joined query, as plain prepared statements in one
// transaction: the candidates, then each one's link, in memory.
std::vector<LinkRow> PlainForm(const std::vector<qint64>& candidates) {
  Database& db = *Db();
  const ListFilters f = AllFilters();
  std::vector<LinkRow> rows;
  rows.reserve(candidates.size());
  Transaction t(db);
  Statement link = db.Prepare(QStringLiteral("SELECT ") + LinkColumns() +
                              QStringLiteral(" FROM ProfileToRelative p LEFT OUTER JOIN Relatives r ON p.RelativeId = "
                                             "r.Id WHERE p.ProfileId = ? AND p.RelativeId = ? LIMIT 1"));
  Statement pair = db.Prepare(QStringLiteral(
      "SELECT cMs, NumSegments, LargestSegment FROM ICWs WHERE RelativeId1 = ? AND RelativeId2 = ? LIMIT 1"));
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    link.Reset();
    link.BindAll({f.ProfileId, *it});
    if (!link.Next()) continue;
    LinkRow row = ReadLink(link);
    pair.Reset();
    pair.BindAll({std::min(*it, f.OwnRelativeId), std::max(*it, f.OwnRelativeId)});
    if (pair.Next()) {
      row.HasTotals = true;
      row.cMs = pair.Double(0);
      row.Segments = pair.Int(1);
      row.Largest = pair.Double(2);
    }
    if (SidePasses(row.Side, true, true, true)) rows.push_back(std::move(row));
  }
  t.Commit();
  return rows;
}

// The path as first described: a link query per candidate through the
// row-set reader, and five look-ups for every row it lists.
int PerCandidatePath(const std::vector<qint64>& candidates) {
  const ListFilters f = AllFilters();
  RowLookups lookups;
  lookups.Load({}, true);
  ui::ListBox& list = *g_page->RelativeListBox();
  list.DeleteAllRows();
  const QDateTime now = QDateTime::currentDateTime();
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    RowSetPtr rs =
        GetData(QStringLiteral("Select * from ProfileToRelative Left Outer Join Relatives on "
                               "ProfileToRelative.RelativeId=Relatives.Id where (ProfileId = ? and RelativeId = ?)"),
                {f.ProfileId, *it});
    if (!rs) continue;
    LinkRow row;
    row.ProfileId = rs->Column(QStringLiteral("ProfileId")).IntegerValue();
    row.RelativeId = rs->Column(QStringLiteral("RelativeId")).IntegerValue();
    row.RelativeName = rs->Column(QStringLiteral("RelativeName")).StringValue();
    row.Side = rs->Column(QStringLiteral("Side")).StringValue();
    row.Status = rs->Column(QStringLiteral("Status")).IntegerValue();
    row.StatusDate = rs->Column(QStringLiteral("StatusDate")).StringValue();
    row.DataSource = rs->Column(QStringLiteral("DataSource")).IntegerValue();
    if (!SidePasses(row.Side, true, true, true)) continue;
    // The five look-ups of a row.
    lookups.Initials[row.ProfileId] = ProfileMethods::ToProfileInitials(row.ProfileId);
    const qint64 own = ProfileMethods::GetProfileRelativeId(row.ProfileId);
    const auto totals = ICWMethods::ToICWValues(App().Main().CurrentProfile(), row.RelativeId, own, true);
    row.HasTotals = true;
    row.cMs = totals[0];
    row.Segments = static_cast<qint64>(totals[1]);
    row.Largest = totals[2];
    row.HasAhnentafel = AhnentafelMethods::hasAhnentafel(row.RelativeId);
    row.MRCANote = ProfileMethods::GetProfileMRCANote(row.ProfileId, row.RelativeId);
    list.AddRow(BuildRowCells(App().Main().CurrentProfile(), row, lookups, now));
  }
  return list.RowCount();
}

double Seconds(const std::function<void()>& work, int repeats = 3) {
  double best = 1e9;
  for (int i = 0; i < repeats; ++i) {
    QElapsedTimer t;
    t.start();
    work();
    best = std::min(best, t.nsecsElapsed() / 1e9);
  }
  return best;
}

void BM_PageLoad(benchmark::State& state, QString source, bool names) {
  Choose(g_page->SourceList(), QStringLiteral("Select Source"));
  g_page->Processing = true;
  g_page->btnDupNames()->setChecked(names);
  g_page->Processing = false;
  Choose(g_page->SourceList(), source);
  for (auto _ : state) {
    g_page->LoadRelatives();
    g_page->FinishFill();
  }
  state.counters["rows"] = g_page->RelativeListBox()->RowCount();
  g_page->Processing = true;
  g_page->btnDupNames()->setChecked(false);
  g_page->Processing = false;
}

void BM_RecentAdds(benchmark::State& state) {
  Choose(g_page->SourceList(), QStringLiteral("All Sources"));
  App().Options->ShowNewDays = 7;
  for (auto _ : state) {
    g_page->LoadRecentAdds();
    g_page->FinishFill();
  }
  state.counters["rows"] = g_page->RelativeListBox()->RowCount();
}

void BM_GroupList(benchmark::State& state) {
  Choose(g_page->SourceList(), QStringLiteral("Select Source"));
  for (auto _ : state) {
    QComboBox* groups = g_page->btnSelectGroup();
    groups->setCurrentIndex(0);
    groups->setCurrentIndex(1);
    g_page->FinishFill();
  }
  state.counters["rows"] = g_page->RelativeListBox()->RowCount();
}

// ---- The context menu's bulk actions

struct Timing {
  double wall = 1e9, cpu = 1e9;
};

Timing Kept(const std::function<void()>& work, int repeats = 3) {
  Timing best;
  for (int i = 0; i < repeats; ++i) {
    QElapsedTimer t;
    const std::clock_t c0 = std::clock();
    t.start();
    work();
    best.wall = std::min(best.wall, t.nsecsElapsed() / 1e9);
    best.cpu = std::min(best.cpu, double(std::clock() - c0) / CLOCKS_PER_SEC);
  }
  return best;
}

void Under(const char* what, const Timing& t, double limit, int rows) {
  std::printf("%-34s %.3f s (cpu %.3f), %d rows  (%s %.2f s)\n", what, t.wall, t.cpu, rows,
              t.wall < limit ? "under" : "OVER", limit);
}

// The delete cascade as plain set statements over the ids, in one transaction.
void PlainCascade(const std::vector<qint64>& ids, const std::vector<qint64>& unlink, qint64 profileId) {
  Database& db = *Db();
  Transaction tx(db);
  db.Execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS PlainIds (Id INTEGER PRIMARY KEY)"));
  db.Execute(QStringLiteral("DELETE FROM temp.PlainIds"));
  Statement add = db.Prepare(QStringLiteral("INSERT INTO temp.PlainIds VALUES (?)"));
  for (qint64 id : ids) {
    add.Reset();
    add.Bind(1, id);
    add.Execute();
  }
  const QString in = QStringLiteral(" IN (SELECT Id FROM temp.PlainIds)");
  for (const QString& sql :
       {QStringLiteral("DELETE FROM ProfileToMatches WHERE MatchId IN (SELECT Id FROM Matches WHERE RelativeId1") + in +
            QStringLiteral(" UNION ALL SELECT Id FROM Matches WHERE RelativeId2") + in + ')',
        QStringLiteral("DELETE FROM ProfileToMatches WHERE RelativeId") + in,
        QStringLiteral("DELETE FROM Matches WHERE RelativeId1") + in,
        QStringLiteral("DELETE FROM Matches WHERE RelativeId2") + in,
        QStringLiteral("DELETE FROM ICWs WHERE RelativeId1") + in,
        QStringLiteral("DELETE FROM ICWs WHERE RelativeId2") + in,
        QStringLiteral("DELETE FROM ProfileToRelative WHERE RelativeId") + in,
        QStringLiteral("DELETE FROM MatchKeys WHERE RelativeId") + in,
        QStringLiteral("DELETE FROM Ahnentafels WHERE RelativeId") + in,
        QStringLiteral("DELETE FROM RelativeLinks WHERE RelativeId") + in,
        QStringLiteral("DELETE FROM RelativeNotes WHERE RelativeId") + in,
        QStringLiteral("DELETE FROM Relatives WHERE Id") + in})
    db.Execute(sql);
  Statement del = db.Prepare(QStringLiteral("DELETE FROM ProfileToRelative WHERE ProfileId = ? AND RelativeId = ?"));
  for (qint64 id : unlink) {
    del.Reset();
    del.Bind(1, profileId);
    del.Bind(2, id);
    del.Execute();
  }
  tx.Commit();
}

void ActionFigures(RelativeListContainer& page, const Profile& profile) {
  namespace A = RelativeListActions;
  Database& db = *Db();
  std::printf("\n-- context menu actions\n");

  // The bulk actions run on the generated project (BulkFigures).
  Choose(page.SourceList(), QStringLiteral("All Sources"));
  page.LoadRelatives();
  page.FinishFill();
  ui::ListBox& list = *page.RelativeListBox();

  // The filters, the e-mail list and the duplicate names, each with the list
  // refill, on rows they keep: a third of the relatives also linked to a
  // second profile, every seventh with a hint, and pairs of relatives with
  // one name. Taken back after the filters.
  db.Begin();
  const qint64 second =
      db.AddRow(QStringLiteral("Profiles"), DatabaseRow().Set(QStringLiteral("ProfileInitials"), QStringLiteral("ZZ")));
  db.Execute(
      QStringLiteral("INSERT INTO ProfileToRelative (ProfileId, RelativeId, Side) SELECT ?, RelativeId, Side FROM "
                     "ProfileToRelative WHERE ProfileId = ? AND RelativeId % 3 = 0"),
      {second, profile.Id});
  db.Execute(QStringLiteral("UPDATE ProfileToRelative SET Hint = 1 WHERE ProfileId = ? AND RelativeId % 7 = 0"),
             {profile.Id});
  db.Execute(
      QStringLiteral("UPDATE Relatives SET RelativeName = 'Twin Name ' || (Id / 2) WHERE Id % 50 IN (0, 1) AND "
                     "Id NOT IN (SELECT RelativeId FROM Profiles WHERE RelativeId IS NOT NULL)"));
  const int rows = list.RowCount();
  for (const char* caption :
       {"Show Relatives with Hints", "Show Relatives Unique to this Profile", "Show Relatives on Multiple Profiles"}) {
    Timing t;
    for (int i = 0; i < 3; ++i) {
      page.LoadRelatives();
      page.FinishFill();
      list.SetSelected(1, true);
      // Timed to the end of the refill the filter starts.
      const Timing one = Kept(
          [&] {
            page.ContextualMenuAction(QString::fromLatin1(caption));
            page.FinishFill();
          },
          1);
      t.wall = std::min(t.wall, one.wall);
      t.cpu = std::min(t.cpu, one.cpu);
    }
    Under(caption, t, 1.0, list.RowCount());
  }
  page.LoadRelatives();
  page.FinishFill();
  list.SetSelected(1, true);
  const Timing email = Kept(
      [&] {
        list.clearSelection();
        list.SetSelected(1, true);
        page.ContextualMenuAction(QStringLiteral("Show Relatives with same Email"));
        page.FinishFill();
      },
      1);
  Under("Show Relatives with same Email", email, 1.0, list.RowCount());
  const Timing names = Kept([&] {
    page.RelativesWithIdenticalNames();
    page.FinishFill();
  });
  Under("RelativesWithIdenticalNames", names, 1.0, list.RowCount());
  std::printf("(the list held %d rows before each filter)\n", rows);
  db.Rollback();
  page.LoadRelatives();
  page.FinishFill();

  // The report for the relative with the most segment partners.
  qint64 busiest = -1;
  RowSetPtr most = db.Select(QStringLiteral(
      "SELECT r, count(DISTINCT p) n FROM (SELECT RelativeId1 r, RelativeId2 p FROM Matches WHERE Chr > 0 UNION ALL "
      "SELECT RelativeId2, RelativeId1 FROM Matches WHERE Chr > 0) GROUP BY r ORDER BY n DESC LIMIT 1"));
  if (most && !most->IsEmpty()) busiest = most->ColumnAt(0).IntegerValue();
  QString report;
  const Timing top = Kept([&] { report = A::ShowRelativeRelationships(busiest, profile.Id); });
  Under("ShowRelativeRelationships", top, 0.1, static_cast<int>(report.count(QLatin1Char('\n'))) - 1);
  std::fflush(stdout);
}

// ---- The bulk actions as a user runs them: the generated project, all of
// profile 0's "All Sources" rows selected, each action chosen from the menu
// and driven by the event loop to its end. Each prints its wall time against
// the plain set-based form of the same work in one transaction (both on a
// fresh copy of the project, opened as the program opens it, with the page
// cache a bulk action has), the window's longest pause through the whole
// action (start, slices, commit, end step), the start and the commit, the
// process's resident memory before and after, the journal mode and the
// pages the cache spilled to the file before the commit; and, for an action
// whose end step fills lists a part at a time (the merge tab's candidates),
// when they were whole, and then the window's pause while a click on a
// results row with the merge tab open lists the candidates again. A second
// line runs the action again with an Escape's Yes once half its records are
// done, asked between the slices of its work: its window pause, what the stop met (undone, nothing written to
// undo, or an action that finished first) and the tables that then differ
// from the state before.
// With TARNWICK_BENCH_SCALE_DIR naming a folder where bench_scale keeps a
// whole project of this scale, the cases start from copies of that one.

class BulkBench {
 public:
  bool Open() {
    // The project bench_scale keeps for this scale, when it is whole: each
    // case starts from a copy of it (the file itself is only read).
    const QString keptDir = qEnvironmentVariable("TARNWICK_BENCH_SCALE_DIR");
    const QString kept = QDir(keptDir).filePath(QStringLiteral("Scale%1.db").arg(BenchScale()));
    if (!keptDir.isEmpty() && QFileInfo::exists(kept) && QFileInfo::exists(kept + QStringLiteral(".ready"))) {
      if (!bench_.OpenCopyOf(kept, "TARNWICK_BULK_BENCH_DIR")) return false;
      path_ = Db()->Path();
      pristine_ = kept;
      Db()->Close();
    } else {
      SyntheticSpec spec;  // 50,000 relatives, 500,000 segments, 3 profiles
      if (!bench_.Open("TARNWICK_BULK_BENCH_DIR", spec)) return false;
      path_ = Db()->Path();
      pristine_ = path_ + QStringLiteral(".pristine");
      Db()->Close();
      QFile::remove(pristine_);
      if (!QFile::copy(path_, pristine_)) return false;
    }
    auto messages = std::make_unique<YesMessages>();
    messages_ = messages.get();
    SetMessageService(std::move(messages));
    return Fresh();
  }

  // The project as generated, the list page showing all of profile 0's rows.
  bool Fresh() {
    Application& app = App();
    Db() = std::make_unique<Database>();
    // A journal left by a run that was killed would play into the fresh copy.
    for (const char* end : {"", "-journal", "-wal", "-shm"}) QFile::remove(path_ + QLatin1String(end));
    if (!QFile::copy(pristine_, path_)) return false;
    {
      // On the disk before it opens: else the first commit's sync writes the
      // whole copy out, and that side pays for it.
      QFile copy(path_);
      if (!copy.open(QIODevice::ReadWrite) || ::fsync(copy.handle()) != 0) return false;
    }
    if (!Db()->Open(path_, app.eKey, false)) return false;
    app.isConnected = true;
    // The connection as the program opens it: foreign keys on, its page
    // cache, the user's journal mode.
    if (!app.CreateDatabaseTables() || !SettingsMethods::ApplyJournalMode(app.Options->UseMemoryJournal)) return false;
    Db()->Execute(QStringLiteral("UPDATE Relatives SET ContactEmail = 'kin' || (Id % 500) || '@example.com'"));
    MainFrame* frame = MainFrame::Instance();
    frame->SelectPage(Page::RelativeList);
    page_ = frame->DetailedList();
    ui::ListBox& list = *page_->RelativeListBox();
    Choose(page_->SourceList(), QStringLiteral("Select Source"));
    Choose(page_->SourceList(), QStringLiteral("All Sources"));
    // The whole list, as the user sees it once its fill has ended; then
    // every row, as Ctrl+A selects them.
    while (page_->Filling()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    list.selectAll();
    if (list.SelectedRowCount() != list.RowCount()) return false;
    ids_.clear();
    for (int row = 0; row < list.RowCount(); ++row) ids_.push_back(list.RowTag(row).toLongLong());
    return !ids_.empty();
  }

  // Chooses the entry and lets the event loop run it to its end, then once
  // more with an Escape's Yes at half way.
  void AsUser(const char* caption, const char* source, qint64 plainRows, const std::function<void()>& plain) {
    // TARNWICK_BULK_ONLY=word1,word2 runs only the cases whose caption holds one of them.
    if (const QString only = qEnvironmentVariable("TARNWICK_BULK_ONLY"); !only.isEmpty()) {
      const QString name = QString::fromLatin1(caption);
      const QStringList words = only.split(QLatin1Char(','), Qt::SkipEmptyParts);
      if (std::none_of(words.begin(), words.end(), [&](const QString& w) { return name.contains(w); })) return;
    }
    if (!Fresh()) return;
    if (source) {
      const QSignalBlocker quiet(page_->SourceList());
      Choose(page_->SourceList(), QString::fromLatin1(source));
    }
    // Pages written to the file before the commit: the cache spilling.
    int spilled = 0, high = 0;
    sqlite3_db_status(Db()->Handle(), SQLITE_DBSTATUS_CACHE_WRITE, &spilled, &high, 1);
    const int rows = page_->RelativeListBox()->RowCount();
    const double rssBefore = RssMiB();
    ResetPeakRss();
    WindowPauseProbe probe;
    QElapsedTimer wall;
    wall.start();
    probe.Start();
    const auto result = page_->ContextualMenuAction(QString::fromLatin1(caption));
    const qint64 start = wall.elapsed();
    while (page_->LastMenuResult == RelativeListContainer::MenuResult::Running) {
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
      if (MaintenanceRunner* run = page_->BulkRun(); run && run->isRunning() && !run->RunsBeside())
        sqlite3_db_status(Db()->Handle(), SQLITE_DBSTATUS_CACHE_WRITE, &spilled, &high, 0);
    }
    const double seconds = wall.nsecsElapsed() / 1e9;
    // The lists its end step fills, a part at a time after the action has
    // ended (the merge tab shows once its candidates are listed): within the
    // window pause, and over before the next case, which they would
    // otherwise meet on its fresh copy.
    const qint64 endStep = SettleEndStep();
    const qint64 pause = probe.Stop();
    const double rssAfter = RssMiB();
    const double rssPeak = PeakRssMiB();
    const QString clicked = ClickAResultOnTheMergeTab();
    MaintenanceRunner* run = page_->BulkRun();
    const bool tasked = result == RelativeListContainer::MenuResult::Running && run;
    const qint64 commit = tasked ? run->CommitMillis() : 0;
    const QString journal = Db()->JournalMode();
    // The plain form on a fresh copy, with the page cache the task had.
    Fresh();
    Db()->Execute(QStringLiteral("PRAGMA cache_size = -%1").arg(RelativeListContainer::kBulkCacheKiB));
    QElapsedTimer t;
    t.start();
    plain();
    const double plainSeconds = t.nsecsElapsed() / 1e9;
    const double ratio = seconds / std::max(plainSeconds, 1e-9);
    std::printf(
        "%-42s %6d rows %7.2f s vs plain %6.2f s: %5.2fx (%s 3x); window pause %4lld ms (%s 250), "
        "start %lld ms, commit %lld ms; RSS %.0f -> %.0f MiB (%+.0f), peak %.0f MiB (%s 1024); %s journal, %d pages "
        "spilled%s\n",
        caption, plainRows >= 0 ? static_cast<int>(plainRows) : rows, seconds, plainSeconds, ratio,
        ratio <= 3 ? "within" : "OVER", static_cast<long long>(pause), pause < 250 ? "under" : "OVER",
        static_cast<long long>(start), static_cast<long long>(commit), rssBefore, rssAfter, rssAfter - rssBefore,
        rssPeak, rssPeak < 1024 ? "under" : "OVER", journal.toUtf8().constData(), spilled, tasked ? "" : "  (no task)");
    if (endStep > 0)
      std::printf("%44s its end step's lists were whole %.2f s later (%.2f s in all)\n", "", endStep / 1e3,
                  seconds + endStep / 1e3);
    if (!clicked.isEmpty()) std::printf("%44s %s\n", "", clicked.toUtf8().constData());
    if (!messages_->last.isEmpty()) std::printf("%44s %s\n", "", messages_->last.toUtf8().constData());
    messages_->last.clear();
    std::fflush(stdout);
    if (tasked) EscapeAtHalf(caption, source);
  }

  // The action again, stopped by an Escape's Yes once half its records are
  // done: its window pause, what the stop met, and whether every table is
  // as before once the lists its end step fills are whole.
  void EscapeAtHalf(const char* caption, const char* source) {
    if (!Fresh()) return;
    if (source) {
      const QSignalBlocker quiet(page_->SourceList());
      Choose(page_->SourceList(), QString::fromLatin1(source));
    }
    if (before_.isEmpty()) before_ = TableDigests(false);
    WindowPauseProbe probe;
    QElapsedTimer wall;
    wall.start();
    probe.Start();
    const qint64 changesBefore = Db()->TotalChanges();
    page_->ContextualMenuAction(QString::fromLatin1(caption));
    bool asked = false;
    qint64 undoing = -1, askedAt = 0, askedOf = 0;
    while (page_->LastMenuResult == RelativeListContainer::MenuResult::Running) {
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
      MaintenanceRunner* run = page_->BulkRun();
      if (!run || !run->isRunning()) continue;
      // Between the slices of the work itself: once its last slice has run,
      // the commit is under way beside the window and a stop comes too late.
      if (!asked && !run->RunsBeside() && !run->Saving() && !run->Undoing() && run->TotalRecords > 0 &&
          run->Progress * 2 >= run->TotalRecords) {
        run->RequestAbort();  // what Escape's Yes asks
        asked = true;
        askedAt = run->Progress;
        askedOf = run->TotalRecords;
      }
      if (undoing < 0 && run->Undoing()) undoing = wall.elapsed();
    }
    const qint64 ended = wall.elapsed();
    SettleEndStep();
    const qint64 pause = probe.Stop();
    MaintenanceRunner* run = page_->BulkRun();
    const qint64 written = Db()->TotalChanges() - changesBefore;
    // What the Escape met: the work it watched, or an action already over.
    QString outcome;
    if (!asked) outcome = QStringLiteral("never asked (the run did not pass half of its work in its slices)");
    else if (!run || !run->Aborted())
      outcome = QStringLiteral("asked at %1 of %2, but the action finished first").arg(askedAt).arg(askedOf);
    else if (run->Undone() && written == 0)
      outcome =
          QStringLiteral("stopped at %1 of %2; it had written nothing, so nothing to undo").arg(askedAt).arg(askedOf);
    else if (run->Undone())
      outcome = QStringLiteral("stopped at %1 of %2, undone in %3 ms")
                    .arg(askedAt)
                    .arg(askedOf)
                    .arg(undoing >= 0 ? ended - undoing : run->CommitMillis());
    else
      outcome =
          QStringLiteral("stopped at %1 of %2, the %3 rows it had written kept").arg(askedAt).arg(askedOf).arg(written);
    const QMap<QString, QByteArray> after = TableDigests(false);
    QStringList differ;
    for (auto it = before_.begin(); it != before_.end(); ++it)
      if (after.value(it.key()) != it.value()) differ << it.key();
    for (auto it = after.begin(); it != after.end(); ++it)
      if (!before_.contains(it.key())) differ << it.key();
    std::printf("%-42s Escape at half: window pause %4lld ms (%s 250), %s; every table %s\n", caption,
                static_cast<long long>(pause), pause < 250 ? "under" : "OVER", outcome.toUtf8().constData(),
                differ.isEmpty()
                    ? "equals the state before"
                    : ("DIFFERS from the state before: " + differ.join(QStringLiteral(", "))).toUtf8().constData());
    messages_->last.clear();
    std::fflush(stdout);
  }

  // Runs the event loop until no list that a menu action's end step fills
  // (the relative list, the relative page's results and merge candidates)
  // is still filling; the milliseconds that took.
  qint64 SettleEndStep() {
    QElapsedTimer t;
    t.start();
    RelativeContainer* relative = MainFrame::Instance()->RelativePage();
    while (page_->Filling() || (relative && (relative->Results().Filling() || relative->MergeRelatives->Listing())))
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return t.elapsed();
  }

  // With the merge tab open on the action's results, a click on a results
  // row in their middle: the page opens that relative and the tab lists its
  // candidates again. The window's longest pause until they are all listed.
  QString ClickAResultOnTheMergeTab() {
    RelativeContainer* relative = MainFrame::Instance()->RelativePage();
    if (!relative || relative->RelativeTabs->currentIndex() != 4 || relative->RelativeList->RowCount() < 2) return {};
    WindowPauseProbe probe;
    QElapsedTimer wall;
    wall.start();
    probe.Start();
    relative->RelativeList->SetListIndex(relative->RelativeList->RowCount() / 2);
    SettleEndStep();
    const qint64 pause = probe.Stop();
    return QStringLiteral(
               "a results row clicked on the merge tab: %1 candidates listed in %2 s, window pause %3 ms (%4 250)")
        .arg(relative->MergeRelatives->MergeFromList->RowCount())
        .arg(wall.elapsed() / 1e3, 0, 'f', 2)
        .arg(pause)
        .arg(pause < 250 ? "under" : "OVER");
  }

  // The peak resident size from here on (Linux: "5" resets the process's
  // high-water mark), so that the generator's peak does not hide the action's.
  static void ResetPeakRss() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
  }
  static double PeakRssMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
  }

  static double RssMiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
  }

  const std::vector<qint64>& Ids() const { return ids_; }
  const Profile& CurrentProfile() const { return *bench_.profile; }
  std::vector<RelativeListActions::SegmentGroup> Groups() const {
    std::vector<RelativeListActions::SegmentGroup> out;
    ui::ListBox& list = *page_->RelativeListBox();
    for (int row = 0; row < list.RowCount(); ++row)
      out.push_back({list.RowTag(row).toLongLong(), list.Cell(row, RelativeListData::ColFamilyGroup)});
    return out;
  }

 private:
  PageBench bench_;
  QString path_, pristine_;
  YesMessages* messages_ = nullptr;
  QMap<QString, QByteArray> before_;  // the tables of a fresh copy
  RelativeListContainer* page_ = nullptr;
  std::vector<qint64> ids_;
};

// The plain form of a one-shot action: the action itself in one transaction.
template <typename Work>
void InOne(Work&& work) {
  Transaction tx(*Db());
  work();
  tx.Commit();
}

void BulkFigures() {
  namespace A = RelativeListActions;
  BulkBench b;
  if (!b.Open()) {
    std::fprintf(stderr, "the generated project could not be opened\n");
    return;
  }
  Database& db = *Db();
  const qint64 profile = b.CurrentProfile().Id, own = b.CurrentProfile().RelativeId;
  std::printf("\n-- bulk actions through the menu, %zu rows selected\n", b.Ids().size());
  // Profiles' own records are never deleted.
  auto deletable = [&] {
    std::vector<qint64> out;
    RowSetPtr owners = Db()->Select(QStringLiteral("SELECT RelativeId FROM Profiles"));
    QSet<qint64> skip;
    for (; owners && !owners->AfterLastRow(); owners->MoveToNextRow()) skip.insert(owners->ColumnAt(0).IntegerValue());
    for (qint64 id : b.Ids())
      if (!skip.contains(id)) out.push_back(id);
    return out;
  };
  b.AsUser("Delete Selected Relatives", nullptr, -1, [&] { PlainCascade(deletable(), {}, profile); });
  const QString one = SourceMethods::ToSourceName(1);
  const QByteArray oneName = one.toLatin1();
  b.AsUser("Remove DNA Segment Data for Selected Source", oneName.constData(), -1, [&] {
    InOne([&] {
      Db()->Execute(QStringLiteral("DELETE FROM ProfileToMatches WHERE MatchId IN (SELECT Id FROM Matches WHERE "
                                   "MatchSource = ?)"),
                    {1});
      Db()->Execute(QStringLiteral("DELETE FROM Matches WHERE MatchSource = ?"), {1});
    });
  });
  b.AsUser("Compute Shared cMs", nullptr, -1, [&] {
    InOne([&] { ICWMethods::SummarizeSharedCMSBatch(QVector<qint64>(b.Ids().begin(), b.Ids().end())); });
  });
  b.AsUser("Merge Selected Relatives", nullptr, -1, [&] { A::MergeCandidates(b.Ids(), profile); });
  // The task writes in the list's order; the plain form, faster in id order,
  // takes that (the outcome does not hang on the order).
  b.AsUser("Mark DNA Segments with Side/Group", nullptr, -1, [&] {
    std::vector<A::SegmentGroup> groups = b.Groups();
    std::stable_sort(groups.begin(), groups.end(),
                     [](const A::SegmentGroup& x, const A::SegmentGroup& y) { return x.RelativeId < y.RelativeId; });
    A::SetSegmentsToGroups(groups);
  });
  // These hand their chunks ids in key order (as do the two at the end):
  // the plain forms get them so too.
  auto inKeyOrder = [&] {
    std::vector<qint64> ids = b.Ids();
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  b.AsUser("Set the Side Values", nullptr, -1, [&] { A::SetSideValues(inKeyOrder(), profile); });
  b.AsUser("Mark Family Group from DNA Segments", nullptr, -1,
           [&] { A::MarkFamilyGroupFromSegments(inKeyOrder(), profile); });
  b.AsUser("Mark Family Group for Selected Relatives", nullptr, -1,
           [&] { A::MarkFamilyGroup(inKeyOrder(), profile, QStringLiteral("M"), QStringLiteral("Smith-Jones")); });
  qint64 below = 0;
  b.AsUser("Remove Relatives < Minimum cMs", oneName.constData(), -1, [&] {
    const A::BulkResult r = A::DeleteRelativesBelowMinCMS(profile, own, 1, double(App().Options->ImportCMS));
    below = static_cast<qint64>(r.Deleted.size() + r.Unlinked.size());
  });
  std::printf("%44s (%lld relatives below the minimum)\n", "", static_cast<long long>(below));
  b.AsUser("Delete Relatives without Chromosome Data", oneName.constData(), -1,
           [&] { A::DeleteRelativeNoSegments(profile, 1); });
  b.AsUser("Copy MRCA Note to All Profiles", nullptr, -1, [&] { A::CopyMRCANote(inKeyOrder(), profile); });
  b.AsUser("Remove Relative to Profile Association", nullptr, -1, [&] { A::UnlinkRelatives(inKeyOrder(), profile); });
  (void)db;
  std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  // Only some bulk cases asked for: the page figures' own project is not built.
  if (!qEnvironmentVariable("TARNWICK_BULK_ONLY").isEmpty()) {
    BulkFigures();
    return 0;
  }
  QTemporaryDir dir;
  SyntheticSpec shape;
  shape.relatives = 50000;
  shape.segments = 150000;
  shape.profiles = 1;
  shape.confirmedShare = 0.05;
  QString error;
  if (!CreateSyntheticProject(dir.path(), shape, &g_info, &error)) {
    std::fprintf(stderr, "synthetic project failed: %s\n", error.toUtf8().constData());
    return 1;
  }
  // A realistic mix of sides, statuses and recent dates.
  Database& db = *Db();
  db.Execute(
      QStringLiteral("UPDATE ProfileToRelative SET Side = CASE Id % 5 WHEN 0 THEN 'M' WHEN 1 THEN 'P' "
                     "WHEN 2 THEN 'B' WHEN 3 THEN '?' ELSE '' END"));
  db.Execute(
      QStringLiteral("UPDATE Relatives SET Status = Id % 4, StatusDate = date('now', '-' || (Id % 30) || ' "
                     "days')"));
  auto profile = std::make_shared<Profile>();
  profile->Id = g_info.Profiles[0].Id;
  profile->RelativeId = g_info.Profiles[0].RelativeId;
  SetTestProfile(profile);
  App().Options->MinimumTotalCMS = 0;
  App().Options->MaxTotalCMS = 7200;

  RelativeListContainer page;
  g_page = &page;
  page.resize(1240, 650);
  page.show();
  page.OnPageChange();
  QApplication::processEvents();

  // ---- The figures the page is held to.
  const std::vector<qint64> candidates = ICWMethods::ToICWs(profile->RelativeId, 0, 7200);
  std::vector<qint64> few(candidates.end() - std::min<size_t>(candidates.size(), kCandidates + 1), candidates.end());
  size_t joinedRows = 0, plainRows = 0;
  const double joined = Seconds([&] { joinedRows = LoadRelatives(AllFilters(), nullptr).Rows.size(); });
  const double plain = Seconds([&] { plainRows = PlainForm(candidates).size(); });
  Choose(page.SourceList(), QStringLiteral("All Sources"));
  // The first part comes before LoadRelatives returns; the whole when the
  // rest of the parts have run.
  int firstListed = 0;
  const double firstRows = Seconds([&] {
    page.LoadRelatives();
    firstListed = page.RelativeListBox()->RowCount();
  });
  page.FinishFill();
  const double pageLoad = Seconds([&] {
    page.LoadRelatives();
    page.FinishFill();
  });
  const int listed = page.RelativeListBox()->RowCount();
  const qint64 refreshed = page.RelativeListBox()->RowTag(listed / 2).toLongLong();
  const double refresh = Seconds([&] { page.UpdateRelativeListRow(refreshed, true, -1); });
  // The parts of a load: building the cells, then filling the list box.
  std::vector<LinkRow> links = LoadRelatives(AllFilters(), nullptr).Rows;
  std::vector<QStringList> built;
  const double cells = Seconds([&] {
    RowLookups lookups;
    lookups.Load({}, true);
    const QDateTime now = QDateTime::currentDateTime();
    built.clear();
    built.reserve(links.size());
    for (const LinkRow& l : links) built.push_back(BuildRowCells(App().Main().CurrentProfile(), l, lookups, now));
  });
  const double fill = Seconds([&] {
    ui::ListBox& list = *page.RelativeListBox();
    list.DeleteAllRows();
    for (const QStringList& c : built) list.AddRow(c);
  });
  std::printf("building the cells:            %.3f s; filling the list box %.3f s\n", cells, fill);
  int perCandidateRows = 0;
  const double perCandidate = Seconds([&] { perCandidateRows = PerCandidatePath(few); }, 1);
  page.RelativeListBox()->DeleteAllRows();
  std::printf("list query, joined:            %zu rows in %.3f s\n", joinedRows, joined);
  std::printf("same reads, prepared per row:  %zu rows in %.3f s  (joined is %.1fx faster)\n", plainRows, plain,
              plain / joined);
  std::printf("page load, first part listed:  %d rows in %.3f s\n", firstListed, firstRows);
  std::printf("page load into the list box:   %d rows in %.3f s  (%s 1 s)\n", listed, pageLoad,
              pageLoad < 1.0 ? "under" : "OVER");
  std::printf("per-candidate path:            %d rows in %.3f s = %.3f ms/row; joined %.4f ms/row: ratio %.0fx\n",
              perCandidateRows, perCandidate, 1000 * perCandidate / std::max(1, perCandidateRows),
              1000 * joined / std::max<size_t>(1, joinedRows),
              (perCandidate / std::max(1, perCandidateRows)) / (joined / std::max<size_t>(1, joinedRows)));
  std::printf("row refresh with re-sort:      %.3f s on %d rows  (%s 0.5 s)\n", refresh, listed,
              refresh < 0.5 ? "under" : "OVER");
  std::fflush(stdout);
  db.Execute(QStringLiteral("UPDATE Relatives SET ContactEmail = 'kin' || (Id % 500) || '@example.com'"));
  ActionFigures(page, *profile);
  Choose(page.SourceList(), QStringLiteral("Select Source"));

  benchmark::RegisterBenchmark("LoadRelatives/AllSources", BM_PageLoad, QStringLiteral("All Sources"), false)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LoadRelatives/OneSource", BM_PageLoad, page.SourceList()->itemText(1), false)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LoadRelatives/Names", BM_PageLoad, QStringLiteral("All Sources"), true)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LoadRecentAdds/7days", BM_RecentAdds)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LoadSegmentGroupRelatives", BM_GroupList)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Last: it replaces the project the cases above use. The rows held for
  // the figures above go first, so that the bulk actions' memory is their own.
  std::vector<LinkRow>().swap(links);
  std::vector<QStringList>().swap(built);
  page.RelativeListBox()->DeleteAllRows();
  BulkFigures();
  return 0;
}
