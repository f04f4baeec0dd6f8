// The relative search engine on a synthetic project of 50,000 relatives and
// 500,000 segments, each against the plainest form of the same reads in the
// same run: (a) one-field searches against one prepared SELECT DISTINCT,
// (b) the advanced evaluation against the sum of its plain queries, (c) the
// relative list page listing 50,000 found relatives against one joined
// query, (d) the replace of a segment group name against UPDATEs of the
// same rows in one transaction. Wall and CPU seconds, best of three.

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <functional>

#include "CurrentProfileSeam.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/UserOptions.h"
#include "model/RelativeListData.h"
#include "model/SearchMethods.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "support/SyntheticDb.h"
#include "support/WindowPause.h"
#include "ui/ListBox.h"

namespace {

// Both fields start far above a real reading, so the first round always replaces them through
// std::min. A Timing printed as 1e9 seconds means that nothing was measured.
struct Timing {
  double wall = 1e9;
  double cpu = 1e9;
};

// Reads the CPU time used by the whole process, all threads together, so only the difference of
// two readings means anything. With several threads at work that difference can exceed the wall
// time.
double CpuNow() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The two minima are kept apart, so the best wall and the best CPU time may come from different
// rounds. The work runs several times on the same data: it has to be repeatable, and whatever it
// stores in captured variables is what the last round left there.
Timing Measure(const std::function<void()>& work, int repeats = 3) {
  Timing best;
  for (int i = 0; i < repeats; ++i) {
    QElapsedTimer wall;
    const double cpu0 = CpuNow();
    wall.start();
    work();
    best.wall = std::min(best.wall, wall.nsecsElapsed() / 1e9);
    best.cpu = std::min(best.cpu, CpuNow() - cpu0);
  }
  return best;
}

// One prepared query of ids, DISTINCT, as the plain form of a search.
size_t PlainIds(const QString& sql, const Params& params) {
  Statement st = Db()->Prepare(sql);
  st.BindAll(params);
  // Rows are only counted and no column is read, so the plain time holds the query itself and no
  // cost of building a list.
  size_t n = 0;
  while (st.Next()) ++n;
  return n;
}

// The verdict rests on wall time alone; the CPU figures are printed for information. With ours at
// 0.030 s and plain at 0.012 s the ratio is 2.50x, which is within a target of 3. An OVER is only
// printed and does not change the exit code.
void Report(const char* what, size_t found, const Timing& ours, const Timing& plain, double target) {
  // The floor keeps the division defined when the plain time comes out as zero.
  const double ratio = ours.wall / std::max(plain.wall, 1e-9);
  std::printf("%-44s %6zu ids  %.4f s (cpu %.4f)  plain %.4f s (cpu %.4f)  ratio %.2fx  %s %.0fx\n", what, found,
              ours.wall, ours.cpu, plain.wall, plain.cpu, ratio, ratio <= target ? "within" : "OVER", target);
}

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin while QApplication is constructed, so the variable has to be set
  // before that. Offscreen lets the window code run without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Line buffering shows each result as soon as its line ends, even when the output goes to a pipe
  // or a file.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  QApplication qapp(argc, argv);
  MainWindow window;
  App().SetMainHooks(&window);
  QTemporaryDir dir;
  SyntheticSpec shape;  // 50,000 relatives, 500,000 segments, three profiles
  SyntheticInfo info;
  QString error;
  std::printf("building the synthetic project...\n");
  if (!CreateSyntheticProject(dir.path(), shape, &info, &error)) {
    std::fprintf(stderr, "synthetic project failed: %s\n", error.toUtf8().constData());
    return 1;
  }
  Application& app = App();
  // Db() is dereferenced here, so this has to stay below the successful creation of the project.
  Database& db = *Db();
  app.isConnected = true;
  app.AppLoaded = true;
  // Parts (a) and (b) and the "Smith" listing run with this on, matching the profile condition in
  // their plain queries. It is switched off before part (c).
  app.Options->ProfileSpecificSearch = true;
  auto profile = std::make_shared<Profile>();
  profile->Id = info.Profiles[0].Id;
  profile->RelativeId = info.Profiles[0].RelativeId;
  SetTestProfile(profile);
  // A segment group carried by 20,000 profile-segment rows.
  db.Execute(QStringLiteral("UPDATE ProfileToMatches SET GroupName = 'Bench-Group' WHERE Id IN (SELECT Id FROM "
                            "ProfileToMatches WHERE ProfileId = ? ORDER BY Id LIMIT 20000)"),
             {profile->Id});
  const Params pid{profile->Id};

  std::printf("--- (a) one field, current profile only, against one SELECT DISTINCT\n");
  // Pairs the arguments of one search with its plain SQL. The text is the bare search word, while
  // params holds the same word already wrapped in % signs, and its values must stand in the order
  // of the ? marks.
  struct Field {
    const char* field;
    QString text;
    QString plain;
    Params params;
  };
  // This adds a second ? mark, so the profile id has to follow the LIKE pattern in params. The
  // GroupName query spells out its own condition because its id column is RelativeId, not Id.
  const QString inProfile = QStringLiteral(" AND Id IN (SELECT RelativeId FROM ProfileToRelative WHERE ProfileId = ?)");
  const std::vector<Field> fields = {
      {"RelativeName",
       QStringLiteral("a"),
       QStringLiteral("SELECT DISTINCT Id FROM Relatives WHERE RelativeName LIKE ?") + inProfile,
       {QStringLiteral("%a%"), profile->Id}},
      {"GroupName",
       QStringLiteral("Bench-Group"),
       QStringLiteral("SELECT DISTINCT RelativeId FROM ProfileToMatches WHERE GroupName LIKE ? AND RelativeId IN "
                      "(SELECT RelativeId FROM ProfileToRelative WHERE ProfileId = ?)"),
       {QStringLiteral("%Bench-Group%"), profile->Id}},
      {"SurnameList",
       QStringLiteral("Smith"),
       QStringLiteral("SELECT DISTINCT Id FROM Relatives WHERE SurnameList LIKE ?") + inProfile,
       {QStringLiteral("%Smith%"), profile->Id}},
  };
  // Adds up the best wall time of each plain query; part (b) uses the total as its baseline.
  double plainSum = 0;
  for (const Field& f : fields) {
    // Declared outside the lambda so that the last round's result is still there for Report.
    std::vector<qint64> ids;
    const Timing ours = Measure([&] {
      std::vector<qint64> none;
      ids = SearchMethods::SearchResults(App().Main().CurrentProfile(), QString::fromLatin1(f.field), f.text, true,
                                         none, false);
    });
    size_t n = 0;
    const Timing plain = Measure([&] { n = PlainIds(f.plain, f.params); });
    plainSum += plain.wall;
    Report(f.field, ids.size(), ours, plain, 3);
  }

  std::printf("--- (b) advanced evaluation of the three, against the sum of the plain queries (%.4f s)\n", plainSum);
  // The list needs an entry for each criterion, so it is filled with empty strings first and the
  // three texts of part (a) are then set by position.
  QStringList texts;
  for (int i = 0; i < SearchMethods::AdvancedCriteriaCount; ++i) texts << QString();
  texts[0] = QStringLiteral("a");
  texts[2] = QStringLiteral("Smith");
  texts[8] = QStringLiteral("Bench-Group");
  for (bool all : {true, false}) {
    std::vector<qint64> ids;
    const Timing ours =
        Measure([&] { ids = SearchMethods::AdvancedSearch(App().Main().CurrentProfile(), texts, all, false); });
    Timing plain;
    // The baseline is not measured again: it is the total from part (a), and Report takes its
    // ratio from the wall field.
    plain.wall = plainSum;
    plain.cpu = plainSum;
    Report(all ? "advanced, all" : "advanced, any", ids.size(), ours, plain, 3);
  }

  std::printf("--- the Search window's \"Smith\", current profile, through the relative list page\n");
  {
    MainFrame* frame = window.Frame();
    RelativeListContainer* page = frame->DetailedList();
    page->resize(1240, 650);
    frame->SetAllProfiles(false);
    // A negative first marks that no round has been kept yet, so round 0 is accepted whatever its
    // pause.
    qint64 first = -1, whole = -1, pause = 0;
    int firstRows = 0;
    // Measure is not used here because the figures belong together: they are all taken from the
    // one round with the shortest window pause. With pauses of 40, 25 and 30 ms, the times and
    // first row count of the second round are printed.
    for (int round = 0; round < 3; ++round) {
      WindowPauseProbe probe;
      QElapsedTimer clock;
      probe.Start();
      clock.start();
      std::vector<qint64> none;
      // The search runs inside the clock and the probe, so the times cover the search as well as
      // the listing. The ids must be set before the page loads them.
      frame->SetSearchIds(SearchMethods::SearchResults(App().Main().CurrentProfile(), QStringLiteral("SurnameList"),
                                                       QStringLiteral("Smith"), true, none, false));
      page->LoadSearchResults();
      // Taken before control returns to the event loop, so this time and the row count below
      // describe what the first call alone has listed.
      const qint64 shown = clock.elapsed();
      const int rows = page->RelativeListBox()->RowCount();
      // The rest of the fill, if any, runs in later turns.
      while (page->Filling()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      const qint64 done = clock.elapsed();
      const qint64 held = probe.Stop();
      if (first < 0 || held < pause) {
        pause = held;
        first = shown;
        whole = done;
        firstRows = rows;
      }
    }
    std::printf("Search \"Smith\": first %d rows listed at %lld ms, whole (%d rows) at %lld ms, window pause %lld ms\n",
                firstRows, static_cast<long long>(first), page->RelativeListBox()->RowCount(),
                static_cast<long long>(whole), static_cast<long long>(pause));
  }

  // printf turns each %% into one % sign, so the heading shows the search text as "%%".
  std::printf("--- (c) the relative list lists every relative found by \"%%%%\", against one joined query\n");
  app.Options->ProfileSpecificSearch = false;
  std::vector<qint64> everyone;
  {
    std::vector<qint64> none;
    everyone = SearchMethods::SearchResults(App().Main().CurrentProfile(), QStringLiteral("RelativeName"),
                                            QStringLiteral("%%"), true, none, false);
  }
  MainFrame* frame = window.Frame();
  frame->SetSearchIds(everyone);
  frame->SetAllProfiles(true);
  RelativeListContainer* page = frame->DetailedList();
  page->resize(1240, 650);
  // FinishFill belongs to the timed work: LoadSearchResults may leave part of the fill for later
  // turns, and without it the row count below could be that of a partly filled list.
  const Timing listing = Measure([&] {
    page->LoadSearchResults();
    page->FinishFill();
  });
  const int listed = page->RelativeListBox()->RowCount();
  {
    // The same list filled by the event loop, as the window fills it.
    WindowPauseProbe probe;
    QElapsedTimer clock;
    probe.Start();
    clock.start();
    page->LoadSearchResults();
    const qint64 first = clock.elapsed();
    const int firstRows = page->RelativeListBox()->RowCount();
    while (page->Filling()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 whole = clock.elapsed();
    std::printf("page 7, %d rows through the event loop: first %d at %lld ms, whole at %lld ms, window pause %lld ms\n",
                page->RelativeListBox()->RowCount(), firstRows, static_cast<long long>(first),
                static_cast<long long>(whole), static_cast<long long>(probe.Stop()));
  }
  // The plain form reads what the page shows: every link with its relative
  // and the pair's first shared-match row for the totals, in the order the
  // table gives them (an ORDER BY would only slow it).
  size_t joinedRows = 0;
  const Timing joined = Measure([&] {
    // The totals are read as columns 14 to 16, so LinkColumns has to yield exactly fourteen
    // columns, 0 to 13. The min and max put the pair in the order smaller id first: relatives 7
    // and 3 are looked up as RelativeId1 = 3 and RelativeId2 = 7. The outer joins keep a link that
    // has no shared-match row.
    Statement st = db.Prepare(
        QStringLiteral("SELECT ") + RelativeListData::LinkColumns() +
        QStringLiteral(", i.cMs, i.NumSegments, i.LargestSegment FROM ProfileToRelative p LEFT OUTER JOIN Relatives r "
                       "ON p.RelativeId = r.Id LEFT OUTER JOIN Profiles pf ON pf.Id = p.ProfileId LEFT OUTER JOIN "
                       "ICWs i ON i.Id = (SELECT Id FROM ICWs WHERE RelativeId1 = min(pf.RelativeId, p.RelativeId) "
                       "AND RelativeId2 = max(pf.RelativeId, p.RelativeId) ORDER BY Id LIMIT 1)"));
    // Reset in each round; otherwise three rounds over 50,000 rows would report 150,000.
    joinedRows = 0;
    double sum = 0;
    while (st.Next()) {
      RelativeListData::ReadLink(st);
      sum += st.Double(14) + static_cast<double>(st.Int(15)) + st.Double(16);
      ++joinedRows;
    }
    // Uses the sum, so that the compiler cannot drop the reads behind it as dead work.
    if (sum < 0) std::printf(" ");
  });
  size_t readRows = 0;
  // Times the reading of the same ids without the page, which shows how much of the listing time
  // goes to the reader and how much to the list.
  const Timing reader = Measure([&] { readRows = RelativeListData::LoadLinksFor(everyone, -1).size(); });
  std::printf("%zu relatives found; the batch reader gives %zu rows in %.3f s (cpu %.3f)\n", everyone.size(), readRows,
              reader.wall, reader.cpu);
  Report("page 7 LoadSearchResults (rows listed)", static_cast<size_t>(listed), listing, joined, 3);
  // A second, absolute check beside the ratio: the listing can be within three times the joined
  // query and still take over a second.
  std::printf("%-44s %s 1 s (%.3f s for %d rows; the joined query read %zu)\n", "page 7 listing time",
              listing.wall < 1.0 ? "under" : "OVER", listing.wall, listed, joinedRows);
  const std::vector<qint64>& broad = everyone;
  // The reader of one relative at a time, on the first 1,000 ids only.
  const std::vector<qint64> sample(broad.begin(), broad.begin() + std::min<size_t>(1000, broad.size()));
  // Runs once instead of three times, as the 1 after the lambda says, while the batch reader below
  // gets the best of three.
  const Timing perId = Measure(
      [&] {
        size_t n = 0;
        for (qint64 id : sample) n += RelativeListData::LoadLinks(id, profile->Id).size();
        if (n == 0) std::printf(" ");
      },
      1);
  const Timing batch = Measure([&] { RelativeListData::LoadLinksFor(sample, profile->Id); });
  std::printf("%-44s %.3f s (cpu %.3f); the batch reader %.3f s (cpu %.3f): %.0fx faster\n",
              "1,000 ids, one reader call per id", perId.wall, perId.cpu, batch.wall, batch.cpu,
              perId.wall / std::max(batch.wall, 1e-9));

  std::printf("--- (d) replace a segment group name carried by 20,000 rows, against UPDATEs in one transaction\n");
  app.Options->ProfileSpecificSearch = false;
  std::vector<qint64> groupIds;
  {
    std::vector<qint64> none;
    groupIds = SearchMethods::SearchResults(App().Main().CurrentProfile(), QStringLiteral("GroupName"),
                                            QStringLiteral("Bench-Group"), true, none, false);
  }
  // Each round renames in the opposite direction, so each finds rows to change. A second round in
  // the same direction would look for a name that the first had already replaced.
  bool forward = true;
  int changed = 0;
  const Timing replace = Measure([&] {
    const auto r =
        SearchMethods::ReplaceAllValues(groupIds, QStringLiteral("Segment Group Name"),
                                        forward ? QStringLiteral("Bench-Group") : QStringLiteral("Bench-Grouq"),
                                        forward ? QStringLiteral("Bench-Grouq") : QStringLiteral("Bench-Group"));
    changed = r.rowsChanged;
    forward = !forward;
  });
  // Three rounds go forward, back and forward, which leaves forward false and the rows under the
  // new name. This puts the old name back, because the query below collects its rows by it.
  if (!forward)
    SearchMethods::ReplaceAllValues(groupIds, QStringLiteral("Segment Group Name"), QStringLiteral("Bench-Grouq"),
                                    QStringLiteral("Bench-Group"));
  // The row ids are collected before the timing starts, so the plain form is charged for the
  // UPDATEs and the commit only.
  std::vector<qint64> rowIds;
  {
    Statement st = db.Prepare(QStringLiteral("SELECT Id FROM ProfileToMatches WHERE GroupName = 'Bench-Group'"));
    while (st.Next()) rowIds.push_back(st.Int(0));
  }
  bool back = false;
  const Timing update = Measure([&] {
    // The engine takes at most 999 bound values a statement.
    Transaction t(db);
    const QString value = back ? QStringLiteral("Bench-Group") : QStringLiteral("Bench-Grouq");
    // 900 ids and the new name make 901 bound values, below the limit of 999. For 20,000 rows that
    // gives 22 full statements and a last one of 200 ids.
    for (size_t from = 0; from < rowIds.size(); from += 900) {
      const size_t n = std::min<size_t>(900, rowIds.size() - from);
      QString marks;
      // The new name goes first because the ? mark of SET stands before those of the IN list.
      Params params{value};
      for (size_t i = 0; i < n; ++i) {
        // Builds the IN list with a comma before each mark except the first: three ids give
        // "?,?,?".
        marks += i ? QStringLiteral(",?") : QStringLiteral("?");
        params << rowIds[from + i];
      }
      db.Execute(QStringLiteral("UPDATE ProfileToMatches SET GroupName = ? WHERE Id IN (") + marks + ')', params);
    }
    // The commit is inside the timed work, so the cost of making the changes permanent counts for
    // the plain form.
    t.Commit();
    back = !back;
  });
  Report("ReplaceAllValues, Segment Group Name (rows)", static_cast<size_t>(changed), replace, update, 3);
  std::fflush(stdout);
  // The hooks point to a local window, so they are cleared before main returns and the window is
  // destroyed.
  App().SetMainHooks(nullptr);
  return 0;
}
