// Timings of the research notes and the family comparison tab on the
// synthetic project: the replacement in every note page and MRCA note
// against its plain form measured in the same run, and the tab's two
// lists for a relative of 300 surnames and 400 ancestors against a
// profile ahnentafel of 2,000 entries.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "CurrentProfileSeam.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/FamilyComparisonData.h"
#include "model/NotesMethods.h"
#include "support/SyntheticAhnentafel.h"
#include "support/SyntheticDb.h"

namespace {

SyntheticInfo g_info;
// Both this and the surname list are set in main once the ahnentafels are written, before
// BM_FamilyComparison runs.
qint64 g_relative = -1;
QString g_surnames;
// Indexed by the benchmark's argument. The huge start value lets the first run replace it, and one
// that is still there at the end shows that the form never ran.
double g_best[2] = {1e18, 1e18};  // fastest wall ms: library, plain
double g_bestCpu[2] = {1e18, 1e18};

// Writes k in base 26, lowest digit first, so each k from 0 up gets its own name: 0 is "Qa", 27 is
// "Qbb", 450 is "Qir" (450 = 17 * 26 + 8).
QString Letters(int k) {
  QString s = QStringLiteral("Q");
  do {
    s += QChar('a' + k % 26);
    k /= 26;
  } while (k > 0);
  return s;
}

// Puts "smith" back where the last run wrote "Smyth".
void Restore() {
  // Without this, every iteration after the first would find no "smith" and time a search that
  // changes nothing. SQL's replace minds case, which suits notes seeded with the lower-case word
  // only.
  Database& db = *Db();
  db.Execute(QStringLiteral("Update RelativeNotes set ResearchNotes = replace(ResearchNotes, 'Smyth', 'smith')"));
  db.Execute(QStringLiteral("Update ProfileToRelative set MRCANote = replace(MRCANote, 'Smyth', 'smith')"));
}

// One SELECT per table, the test and replacement in memory, the changed
// rows written by one prepared UPDATE per table in one transaction.
int PlainReplace(const QString& oldValue, const QString& newValue) {
  Database& db = *Db();
  int count = 0;
  db.Begin();
  for (const auto& [select, update] :
       {std::pair{QStringLiteral("Select Id, ResearchNotes from RelativeNotes"),
                  QStringLiteral("Update RelativeNotes set ResearchNotes = ? where Id = ?")},
        std::pair{QStringLiteral("Select Id, MRCANote from ProfileToRelative"),
                  QStringLiteral("Update ProfileToRelative set MRCANote = ? where Id = ?")}}) {
    // Changes are collected first and written after the read has ended, so the UPDATE never alters
    // a table that the SELECT is still walking.
    std::vector<std::pair<qint64, QString>> changed;
    Statement s = db.Prepare(select);
    while (s.Next()) {
      QString text = s.Text(1);
      // Ignores case like the replacement below, so a row is kept exactly when the replacement
      // finds something in it.
      if (!text.contains(oldValue, Qt::CaseInsensitive)) continue;
      changed.emplace_back(s.Int(0), text.replace(oldValue, newValue, Qt::CaseInsensitive));
    }
    Statement u = db.Prepare(update);
    for (const auto& [id, text] : changed) {
      u.Reset();
      u.Bind(1, text);
      u.Bind(2, id);
      u.Execute();
    }
    // Counts changed rows, not occurrences: a page with the word twice adds 1.
    count += static_cast<int>(changed.size());
  }
  // One commit covers both tables, so the cost of making the changes durable is paid once.
  db.Commit();
  return count;
}

void BM_Replace(benchmark::State& state) {
  // 0 runs the library's replacement and 1 the plain form; the same number picks the slot in
  // g_best and g_bestCpu.
  const int form = static_cast<int>(state.range(0));
  int count = 0;
  for (auto _ : state) {
    // Restoring rewrites both tables, so it is kept out of the library's timing and comes before
    // the function's own clocks start.
    state.PauseTiming();
    Restore();
    state.ResumeTiming();
    QElapsedTimer wall;
    wall.start();
    const std::clock_t cpu = std::clock();
    count = form == 0 ? NotesMethods::ReplaceInAllNotes(QStringLiteral("smith"), QStringLiteral("Smyth")).count
                      : PlainReplace(QStringLiteral("smith"), QStringLiteral("Smyth"));
    // The library may call this function several times while it settles on an iteration count. The
    // globals keep the fastest run over all those calls for the summary in main.
    g_best[form] = std::min(g_best[form], wall.nsecsElapsed() / 1e6);
    g_bestCpu[form] = std::min(g_bestCpu[form], 1000.0 * double(std::clock() - cpu) / CLOCKS_PER_SEC);
  }
  state.counters["notes changed"] = count;
}

void BM_FamilyComparison(benchmark::State& state) {
  const qint64 profileRelative = g_info.Profiles[0].RelativeId;
  size_t common = 0, ancestors = 0;
  for (auto _ : state) {
    // Both lists are built in each iteration, so the reported time is their sum. The counters show
    // the sizes from the last iteration.
    common = static_cast<size_t>(FamilyComparisonData::CommonSurnames(App().Main().CurrentProfile(), g_surnames, true,
                                                                      true, QString(), profileRelative)
                                     .size());
    ancestors = FamilyComparisonData::RelativeAncestors(g_relative).size();
  }
  state.counters["common"] = static_cast<double>(common);
  state.counters["ancestors"] = static_cast<double>(ancestors);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qapp(argc, argv);
  QTemporaryDir dir;
  SyntheticSpec shape;
  shape.segments = 100000;
  QString error;
  if (!CreateSyntheticProject(dir.path(), shape, &g_info, &error)) {
    std::fprintf(stderr, "synthetic project failed: %s\n", error.toUtf8().constData());
    return 1;
  }
  Database& db = *Db();
  auto profile = std::make_shared<Profile>();
  profile->Id = g_info.Profiles[0].Id;
  profile->RelativeId = g_info.Profiles[0].RelativeId;
  // BM_FamilyComparison asks the application for its current profile, so one must be set before
  // the benchmarks run.
  SetTestProfile(profile);

  // One page per relative; one in ten pages and MRCA notes hold "smith".
  db.Begin();
  {
    Statement add = db.Prepare(QStringLiteral(
        "Insert into RelativeNotes (RelativeId, DateCreated, DateUpdated, ResearchNotes) values (?, ?, ?, ?)"));
    int n = 0;
    for (qint64 id : g_info.Relatives) {
      add.Reset();
      add.Bind(1, id);
      add.Bind(2, QStringLiteral("2024-03-05 14:02:11"));
      add.Bind(3, QStringLiteral("2024-03-05 14:02:11"));
      // The counter starts at 0, so the first relative gets the word, then the eleventh: of 25
      // relatives, 3 have it.
      add.Bind(4, n++ % 10 == 0 ? QStringLiteral("Visited the smith archive.\nMore notes follow here.")
                                : QStringLiteral("Visited the archive.\nMore notes follow here."));
      add.Execute();
    }
  }
  // The generated links are topped up to 150,000 MRCA notes with copies
  // of themselves; only their notes are read here.
  RowSetPtr links = db.Select(QStringLiteral("Select count(*) from ProfileToRelative"));
  // With 100,000 links, 50,000 are copied. The insert can copy at most as many rows as the table
  // holds, so 150,000 is reached only from 75,000 links up; the counts printed below show the real
  // total.
  const qint64 missing = 150000 - links->ColumnAt(0).IntegerValue();
  if (missing > 0)
    db.Execute(QStringLiteral("Insert into ProfileToRelative (ProfileId, RelativeId, Side) "
                              "Select ProfileId, RelativeId, Side from ProfileToRelative Limit ?"),
               {missing});
  // Rewrites the note of every link, copies included, so both replacement forms meet the same
  // share of matches.
  db.Execute(
      QStringLiteral("Update ProfileToRelative set MRCANote = case when Id % 10 = 0 then "
                     "'Descends from the smith line' else 'Descends from another line' end"));
  db.Commit();
  RowSetPtr counts = db.Select(
      QStringLiteral("Select (Select count(*) from RelativeNotes), (Select count(*) from ProfileToRelative)"));
  std::printf("%lld note pages, %lld MRCA notes\n", static_cast<long long>(counts->ColumnAt(0).IntegerValue()),
              static_cast<long long>(counts->ColumnAt(1).IntegerValue()));

  // The tab: a profile tree of 2,000 entries, a relative of 400 ancestors
  // and 300 surnames, half of them also the profile's.
  db.Execute(QStringLiteral("Delete from Ahnentafels where RelativeId = ?"), {profile->RelativeId});
  // The old entries are deleted first, so each Seq from 1 to 2000 stands for one entry when the
  // surnames are set below.
  AddSyntheticAhnentafel(profile->RelativeId, 2000);
  g_relative = g_info.Relatives[5];
  db.Execute(QStringLiteral("Delete from Ahnentafels where RelativeId = ?"), {g_relative});
  AddSyntheticAhnentafel(g_relative, 400);
  db.Begin();
  {
    Statement set = db.Prepare(
        QStringLiteral("Update Ahnentafels set Surname = ?, StdSurname = ? where RelativeId = ? and Seq = ?"));
    // Gives Surname and StdSurname the same text, so a comparison by either column meets the same
    // names.
    auto name = [&](qint64 relativeId, int seq, int k) {
      set.Reset();
      set.Bind(1, Letters(k));
      set.Bind(2, Letters(k));
      set.Bind(3, relativeId);
      set.Bind(4, seq);
      set.Execute();
    };
    // Uses names 0 to 599, each on three or four entries, as 2000 = 3 * 600 + 200.
    for (int seq = 1; seq <= 2000; ++seq) name(profile->RelativeId, seq, seq % 600);
    // Uses names 450 to 749, the first hundred or so twice, as 400 = 300 + 100. Names 450 to 599
    // are also the profile's, which makes 150 of the 300 common.
    for (int seq = 1; seq <= 400; ++seq) name(g_relative, seq, 450 + seq % 300);
  }
  db.Commit();
  QStringList surnames;
  // Must cover the same range as the relative's names above, or the surname list would no longer
  // fit that relative's tree.
  for (int k = 450; k < 750; ++k) surnames << Letters(k);
  g_surnames = surnames.join(QStringLiteral(", "));

  // Real time makes the library report and pace itself by the wall clock, so waiting for the disk
  // counts as well.
  benchmark::RegisterBenchmark("ReplaceInAllNotes", BM_Replace)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("ReplacePlainForm", BM_Replace)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("FamilyComparison/300surnames400ancestors", BM_FamilyComparison)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // A filter can leave out either form, whose slot then still holds 1e18; a ratio is printed only
  // when both have run.
  if (g_best[0] < 1e17 && g_best[1] < 1e17)
    std::printf(
        "replace: %.0f ms wall (%.0f ms CPU) against the plain form's %.0f ms wall (%.0f ms CPU): "
        "ratio %.2f (target within 3)\n",
        g_best[0], g_bestCpu[0], g_best[1], g_bestCpu[1], g_best[0] / g_best[1]);
  return 0;
}
