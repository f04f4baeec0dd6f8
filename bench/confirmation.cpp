// Timings of the parental confirmation page on a synthetic project of
// 50,000 relatives and 500,000 segments, with the first profile's 2,047
// entries named by AssignGroupNames and its confirmed segments carrying
// groups of that tree: opening on entry 1 (the associated groups of the
// whole tree, then the relatives of its group), the segment-mode fill of the
// relative with the most segments against one self-join query giving the
// same rows, the common shared matches of the two relatives with the most
// shared matches, and the RTF writer and reader on a 2,000-paragraph report.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>
#include <ctime>

#include "CurrentProfileSeam.h"
#include "common/Rtf.h"
#include "common/StyledDocument.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/ConfirmationData.h"
#include "support/AhnentafelFixture.h"
#include "support/SyntheticDb.h"

namespace C = ConfirmationData;

namespace {

SyntheticInfo g_info;
// Holds no empty names. GiveTreeGroups takes indexes modulo its size, so it must have an entry
// before that runs.
QStringList g_treeGroups;
QStringList g_groupNames;  // the associated groups of entry 1
qint64 g_segmentRelative = -1;
// Stays empty when ICWs names no relative other than the profile's own.
std::vector<qint64> g_icwPair;
QString g_rtf;
// Totals over every call of the two benchmark functions, including the short trial calls the
// library makes to choose an iteration count. That is why the runs are counted here and not taken
// from the state.
double g_fillMs = 0, g_joinMs = 0;
int g_fillRuns = 0, g_joinRuns = 0;

// std::clock counts the processor time of this process, so time spent waiting for the processor is
// left out. With 1,000,000 ticks a second, 2,500 ticks give 2.5 ms.
double CpuMs() { return 1000.0 * std::clock() / CLOCKS_PER_SEC; }

qint64 ProfileId() { return App().Main().CurrentProfile()->Id; }

// Confirmed segments of the profile take groups of its own tree.
void GiveTreeGroups() {
  Database& db = *Db();
  RowSetPtr rs = db.Select(QStringLiteral("Select Id from ProfileToMatches where ProfileId = ? and isConfirmed <> 0"),
                           {ProfileId()});
  // One transaction around the loop avoids a commit for each updated row.
  db.Begin();
  Statement st = db.Prepare(QStringLiteral("Update ProfileToMatches set GroupName = ? where Id = ?"));
  for (int i = 0; rs && i < rs->RowCount(); ++i) {
    st.Reset();
    // The groups are dealt out in turn: with 3 groups, rows 0 to 4 take groups 0, 1, 2, 0, 1.
    st.BindAll({g_treeGroups[i % g_treeGroups.size()], rs->At(i, 0).IntegerValue()});
    st.Execute();
  }
  db.Commit();
}

// Fills the globals the benchmarks read and changes the project's rows to suit them. The project
// must be open and the test profile set, as ProfileId() and the model calls go through the current
// profile.
void Prepare() {
  const AhnentafelFixture f = PrepareAhnentafelFixture(g_info);
  for (const QString& g : f.groups)
    if (!g.isEmpty()) g_treeGroups << g;
  GiveTreeGroups();
  g_groupNames = C::AssociatedGroups(App().Main().CurrentProfile(), 1);
  // Counts all of the profile's segments, confirmed or not. The row is read below without a test,
  // so the profile needs at least one segment.
  RowSetPtr most = Db()->Select(
      QStringLiteral("Select RelativeId, count(*) from ProfileToMatches where ProfileId = ? group by RelativeId "
                     "order by 2 desc limit 1"),
      {ProfileId()});
  g_segmentRelative = most->ColumnAt(0).IntegerValue();
  // The shared-match pair: the relative with the most shared matches, and
  // the one that shares the most of its shared matches with it, so the
  // common list has rows.
  const qint64 own = App().Main().CurrentProfile()->RelativeId;
  // A relative can stand in either column of ICWs, so both are stacked into one before counting.
  // It has to be union all: a plain union would drop the repeats and leave every count at 1.
  RowSetPtr icw = Db()->Select(
      QStringLiteral("Select id, count(*) from (Select RelativeId1 as id from ICWs union all Select RelativeId2 from "
                     "ICWs) where id <> ? group by id order by 2 desc limit 1"),
      {own});
  if (icw && !icw->IsEmpty()) {
    const qint64 top = icw->ColumnAt(0).IntegerValue();
    // The numbered parameter ?1 stands in both halves, so a single Bind fills both.
    Statement partners =
        Db()->Prepare(QStringLiteral("Select RelativeId2 from ICWs where RelativeId1 = ?1 union all Select "
                                     "RelativeId1 from ICWs where RelativeId2 = ?1"));
    // Reads all partners into a vector before returning. The nested loops below depend on this,
    // since the inner call resets the statement the outer call used.
    auto partnersOf = [&](qint64 id) {
      std::vector<qint64> out;
      partners.Reset();
      partners.Bind(1, id);
      while (partners.Next()) out.push_back(partners.Int(0));
      return out;
    };
    QHash<qint64, int> shared;
    // Counts the two-step paths from top over c to b. If top is paired with 5 and 6, and both of
    // those are paired with 9, shared[9] becomes 2.
    for (qint64 c : partnersOf(top))
      for (qint64 b : partnersOf(c))
        if (b != top && b != own) ++shared[b];
    qint64 best = -1;
    int most = 0;
    // QHash has no fixed iteration order, so a tie goes to the smaller id and the same data gives
    // the same pair on each start. With 12 and 7 both at 4, 7 is kept whichever comes first.
    for (auto it = shared.cbegin(); it != shared.cend(); ++it)
      if (it.value() > most || (it.value() == most && it.key() < best)) {
        best = it.key();
        most = it.value();
      }
    g_icwPair = {top, best};
    // Half the common relatives carry one of the associated groups as their
    // family group, as the list keeps only those.
    const std::vector<qint64> common = C::CommonICWRelatives(App().Main().CurrentProfile(), g_icwPair);
    Database& db = *Db();
    db.Begin();
    Statement family = db.Prepare(
        QStringLiteral("Update ProfileToRelative set FamilyGroup = ? where ProfileId = ? and RelativeId = ?"));
    // Steps over every second relative, while i / 2 numbers the ones taken: i = 0, 2, 4 with two
    // groups gives groups 0, 1, 0. Using i itself would skip the odd-numbered groups whenever
    // their count is even. The empty test also keeps the modulo from dividing by zero.
    for (size_t i = 0; i < common.size() && !g_groupNames.isEmpty(); i += 2) {
      family.Reset();
      family.BindAll({g_groupNames[static_cast<qsizetype>(i / 2) % g_groupNames.size()], ProfileId(), common[i]});
      family.Execute();
    }
    db.Commit();
  }

  // 2,000 paragraphs of mixed styles, alignments and non-ASCII text.
  QTextDocument doc;
  QTextCursor c(&doc);
  // The styles repeat with different periods, so bold, italic and underline meet in changing
  // combinations that start over only after 3 * 5 * 7 = 105 paragraphs. Point sizes run from 10 to
  // 13.
  for (int i = 0; i < 2000; ++i) {
    QTextCharFormat f;
    f.setFontWeight(i % 3 == 0 ? QFont::Bold : QFont::Normal);
    f.setFontItalic(i % 5 == 0);
    f.setFontUnderline(i % 7 == 0);
    f.setFontPointSize(10 + i % 4);
    if (i % 11 == 0) f.setForeground(QColor(0x80, 0, i % 256));
    c.insertText(QStringLiteral("\t\tGén. %1 Łukasz Smith (1850-1920) {note} with a longer tail of text").arg(i), f);
    // The newline opens the next paragraph, which keeps paragraph number and i equal for the
    // alignment call. The default format gives each paragraph a second run of text, and one empty
    // paragraph is left at the end.
    c.insertText(QStringLiteral(" plain\n"), QTextCharFormat());
    StyledDocument::SetAlignment(doc, i,
                                 i % 3 == 1   ? QStringLiteral("C")
                                 : i % 3 == 2 ? QStringLiteral("R")
                                              : QStringLiteral("L"));
  }
  g_rtf = Rtf::ToRtf(doc);
}

// Does the whole opening in each run, including the lookup of entry 1's group name. The next two
// benchmarks time its main parts separately.
void BM_AddGroupsOnEntry1(benchmark::State& state) {
  size_t n = 0;
  for (auto _ : state) {
    const QStringList groups = C::AssociatedGroups(App().Main().CurrentProfile(), 1);
    const auto rows =
        C::SegmentRelatives(App().Main().CurrentProfile(), C::ReturnGroupName(App().Main().CurrentProfile(), 1));
    n = groups.size() + rows.size();
    benchmark::DoNotOptimize(n);
  }
  state.counters["groups+relatives"] = static_cast<double>(n);
}

void BM_AssociatedGroups(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(C::AssociatedGroups(App().Main().CurrentProfile(), 1).size());
}

void BM_SegmentRelatives(benchmark::State& state) {
  // Looked up once outside the loop, so the lookup is not part of this timing.
  const QString group = C::ReturnGroupName(App().Main().CurrentProfile(), 1);
  for (auto _ : state) benchmark::DoNotOptimize(C::SegmentRelatives(App().Main().CurrentProfile(), group).size());
}

void BM_CommonICW(benchmark::State& state) {
  size_t n = 0;
  for (auto _ : state) n = C::CommonICWRelatives(App().Main().CurrentProfile(), g_icwPair).size();
  state.counters["common"] = static_cast<double>(n);
}

void BM_SegmentFill(benchmark::State& state) {
  size_t n = 0;
  for (auto _ : state) {
    // The clock is read inside the loop because main compares this fill with the self-join by
    // processor time.
    const double t0 = CpuMs();
    n = C::TriangulatedSegments(App().Main().CurrentProfile(), g_segmentRelative, g_groupNames).size();
    g_fillMs += CpuMs() - t0;
    ++g_fillRuns;
  }
  state.counters["rows"] = static_cast<double>(n);
}

// The same rows from one self-join, the groups tested as the fill tests them.
void BM_SegmentSelfJoin(benchmark::State& state) {
  QSet<QString> wanted;
  // Lowercased once, outside the timing, so that the test below ignores case.
  for (const QString& g : g_groupNames) wanted.insert(g.toLower());
  size_t n = 0;
  for (auto _ : state) {
    const double t0 = CpuMs();
    // Starts from the relative's own segments (sp, sm) and finds the profile's confirmed segments
    // (op, om) that overlap them. In SQLite, Cross Join keeps the tables in the written order, so
    // the scan begins at that relative. The bounds are rounded to one decimal: a segment from
    // 10.04 to 20.06 is compared as 10.0 to 20.1. Both comparisons are strict, so segments that
    // merely touch do not count.
    RowSetPtr rs = Db()->Select(
        QStringLiteral("Select op.RelativeId, op.GroupName, op.Side, om.Chr, om.StartPoint, om.EndPoint, om.cMs "
                       "from ProfileToMatches sp Cross Join Matches sm on sp.MatchId = sm.Id "
                       "Join Matches om on om.Chr = sm.Chr and om.StartPoint < round(sm.EndPoint * 10) / 10.0 "
                       "and om.EndPoint > round(sm.StartPoint * 10) / 10.0 "
                       "Join ProfileToMatches op on op.MatchId = om.Id and op.ProfileId = sp.ProfileId "
                       "where sp.ProfileId = ? and sp.RelativeId = ? and op.isConfirmed <> 0"),
        {ProfileId(), g_segmentRelative});
    // Set back in each run, so the counter shows the rows of one run and not their sum.
    n = 0;
    for (int i = 0; rs && i < rs->RowCount(); ++i)
      if (wanted.contains(rs->At(i, 1).StringValue().toLower())) ++n;
    g_joinMs += CpuMs() - t0;
    ++g_joinRuns;
  }
  state.counters["rows"] = static_cast<double>(n);
}

// Times the list from start to end: finding the common relatives of the pair, then building their
// rows. BM_CommonICW times the first step alone.
void BM_DisplayICWRelatives(benchmark::State& state) {
  size_t n = 0;
  for (auto _ : state) {
    n = C::ICWRelativeRows(App().Main().CurrentProfile(),
                           C::CommonICWRelatives(App().Main().CurrentProfile(), g_icwPair), g_groupNames, false)
            .size();
    benchmark::DoNotOptimize(n);
  }
  state.counters["rows"] = static_cast<double>(n);
}

void BM_FromRtf(benchmark::State& state) {
  for (auto _ : state) {
    // A new document for each run, so the reader always starts from an empty one. Creating and
    // destroying it is part of the time.
    QTextDocument doc;
    Rtf::FromRtf(g_rtf, doc);
    benchmark::DoNotOptimize(doc.blockCount());
  }
}

void BM_ToRtf(benchmark::State& state) {
  QTextDocument doc;
  // Read once before the loop, so only the writer is timed. Its input is the document as the
  // reader rebuilt it, not the one made in Prepare.
  Rtf::FromRtf(g_rtf, doc);
  for (auto _ : state) benchmark::DoNotOptimize(Rtf::ToRtf(doc).size());
}

}  // namespace

int main(int argc, char** argv) {
  // Has to be set before the application object, which picks its platform plugin while being
  // constructed. Offscreen lets the benchmark run without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication qapp(argc, argv);
  QTemporaryDir dir;
  SyntheticSpec shape;  // 50,000 relatives, 500,000 segments
  QString error;
  if (!CreateSyntheticProject(dir.path(), shape, &g_info, &error)) {
    std::fprintf(stderr, "synthetic project failed: %s\n", error.toUtf8().constData());
    return 1;
  }
  auto profile = std::make_shared<Profile>();
  profile->Id = g_info.Profiles[0].Id;
  profile->RelativeId = g_info.Profiles[0].RelativeId;
  SetTestProfile(profile);
  Prepare();
  std::printf("tree groups %lld, associated groups of entry 1 %lld, RTF %lld characters\n",
              static_cast<long long>(g_treeGroups.size()), static_cast<long long>(g_groupNames.size()),
              static_cast<long long>(g_rtf.size()));

  // The preparation above has already run, so it is in none of the timings, and it is done in full
  // even when a command line filter picks a single benchmark.
  benchmark::RegisterBenchmark("AddGroups/entry1", BM_AddGroupsOnEntry1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("AddGroups/AssociatedGroups", BM_AssociatedGroups)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("AddGroups/SegmentRelatives", BM_SegmentRelatives)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("DisplayICWRelatives/CommonICWRelatives", BM_CommonICW)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SegmentFill/mostSegments", BM_SegmentFill)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SegmentSelfJoin/mostSegments", BM_SegmentSelfJoin)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("DisplayICWRelatives/topPair", BM_DisplayICWRelatives)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ToRtf/2000paragraphs", BM_ToRtf)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("FromRtf/2000paragraphs", BM_FromRtf)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // A filter can leave out either side, and a coarse clock can measure 0 ms, so the ratio is
  // printed only when both ran and the divisor is above zero. For example, 300 ms over 100 fills
  // and 50 ms over 25 joins give 3.00, 2.00 and a ratio of 1.50.
  if (g_fillRuns > 0 && g_joinRuns > 0 && g_joinMs > 0) {
    const double fill = g_fillMs / g_fillRuns, join = g_joinMs / g_joinRuns;
    std::printf("SegmentFill %.2f ms, self-join %.2f ms (processor time per run), ratio %.2f\n", fill, join,
                fill / join);
  }
  return 0;
}
