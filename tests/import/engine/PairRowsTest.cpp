// The segment writer keeps the stored segments of the pair it last merged
// into: a file imported with that reuse must store, count and log exactly
// what it does when every line reads the pair afresh.

#include <QDate>
#include <functional>

#include <sqlite3.h>

#include "EngineFixture.h"
#include "ReadSeam.h"
#include "core/ProjectDatabase.h"
#include "import/task/ImportTask.h"
#include "model/ICWMethods.h"
#include "model/Match.h"

namespace {
const char* const kSegments = "8:1;9:2;12:3;13:4;14:5;15:6;16:7";

// Every row of a table, each value with its storage type.
QStringList Rows(const QString& table) {
  QStringList out;
  RowSetPtr rs = Db()->Select("Select * from " + table + " Order By Id");
  if (!rs) return {"no rows"};
  for (int i = 0; i < rs->RowCount(); ++i) {
    QStringList cells;
    for (int c = 0; c < rs->ColumnCount(); ++c) {
      const FieldValue v = rs->At(i, c);
      cells << (v.IsNull() ? QString("NULL") : v.StringValue());
    }
    out << cells.join('|');
  }
  return out;
}

struct Outcome {
  QStringList matches, links, relatives, log, tally;
  qint64 added = 0;
  QList<qint64> rIds;
};
}  // namespace

class PairRowsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    a = Known("A");
    b = Known("B");
    c = Known("C");
    AddSegment(a, 1, 10, 40, 20);
    AddSegment(a, 2, 50, 60, 15);
    // A position that is no number: only SQL compares it as the file
    // expects (text sorts above every number), so this pair is read per line.
    Db()->Execute(
        "Insert into Matches (RelativeId1, RelativeId2, MatchSource, Chr, StartPoint, EndPoint, cMs, "
        "SNPs) values (?, ?, 4, 3, 'n/a', 50, 9, 100)",
        {own, c});
    // A link left behind by a segment deleted without its links names the
    // id the next new segment takes: that segment gets no second link.
    Db()->Execute("PRAGMA foreign_keys = OFF");
    Db()->Execute(
        "Insert into ProfileToMatches (ProfileId, MatchId, RelativeId, Side, GroupName, isConfirmed, "
        "isHidden) values (?, 4, ?, 'old', '', 0, 0)",
        {profile, a});
    Db()->Execute(
        "Insert into ProfileToMatches (ProfileId, MatchId, RelativeId, Side, GroupName, isConfirmed, "
        "isHidden) values (?, 'x', ?, 'text id', '', 0, 0)",
        {profile, a});
    Db()->Execute("PRAGMA foreign_keys = ON");
  }
  void TearDown() override {
    SegmentWriter::ReusePairRows = true;
    EngineTest::TearDown();
  }
  void AddSegment(qint64 other, int chr, double start, double end, double cms) {
    Db()->Execute(
        "Insert into Matches (RelativeId1, RelativeId2, MatchSource, Chr, StartPoint, EndPoint, cMs, "
        "SNPs, DateAdded) values (?, ?, 4, ?, ?, ?, ?, 700, '2020-01-01')",
        {own, other, chr, start, end, cms});
  }

  // Imports the lines (a null entry runs the step instead) in one
  // transaction, takes what was stored and logged, and rolls it all back.
  Outcome Import(const std::vector<std::pair<const char*, std::function<void()>>>& lines, bool reuse) {
    SegmentWriter::ReusePairRows = reuse;
    Configure("DNA Segments", kSegments, "CoA");
    EXPECT_TRUE(Db()->Begin());
    for (const auto& [line, step] : lines) {
      if (line) engine->ProcessLine(line);
      else step();
    }
    engine->AddToLog("", "Completed", StringFunctions::LogTrailer, 1);
    Outcome o{Rows("Matches"), Rows("ProfileToMatches"), Rows("Relatives"), LogLines(), {}, engine->RecordsAdded,
              engine->rIds};
    o.log.removeFirst();  // the header's time
    o.log.removeLast();   // the trailer's time
    for (const ErrorMessage& e : engine->ErrorMessages) o.tally << e.FormatErr();
    EXPECT_TRUE(Db()->Rollback());
    return o;
  }

  qint64 a = -1, b = -1, c = -1;
};

TEST_F(PairRowsTest, ReusedRowsStoreAndLogWhatFreshReadsDo) {
  const auto deleteChr5 = [] {
    ASSERT_TRUE(Db()->Execute("Delete from ProfileToMatches where MatchId in (Select Id from Matches where Chr = 5)"));
    ASSERT_TRUE(Db()->Execute("Delete from Matches where Chr = 5"));
  };
  const auto forget = [this] { engine->ForgetStoredSegments(); };
  const std::vector<std::pair<const char*, std::function<void()>>> lines = {
      {"KIT4~A~1~20~30~12~500", {}},   // merged into the stored 10-40
      {"KIT4~A~1~35~45~25~900", {}},   // widens it to 10-45, cM 25
      {"KIT4~A~1~44.5~50~9~300", {}},  // overlaps only the widened end
      {"KIT4~A~3~5~15~8~400", {}},     // added
      {"KIT4~A~3~10~20~9~450", {}},    // merged into the row just added
      {"KIT4~A~3~5~15~8~400", {}},     // the same line again: nothing to change
      {"KIT4~A~3~5~15~8~460", {}},     // the same range with more SNPs
      {"KIT4~A~3~10~20~3~450", {}},    // refused between two lines of the pair
      {"KIT4~A~3~100~120~8~400", {}},
      {"KIT4~A~2~60.04~70~8~400", {}},  // 60.04 is 60.0 at a tenth: touches, no overlap
      {"KIT4~A~2~40~50.04~8~400", {}},
      {"KIT4~B~1~10~20~8~400", {}},
      {"KIT4~A~1~60~70~8~400", {}},  // the pair again after another one
      {"KIT4~A~1~65~80~10~400", {}},
      {"KIT4~C~3~10~40~8~400", {}},  // the row with a text position does not overlap
      {"KIT4~C~3~12~30~8~400", {}},
      {"KIT4~NEW~4~10~20~8~400", {}},  // a new relative is added first
      {"KIT4~NEW~4~15~25~8~400", {}},
      {"KIT4~A~5~10~20~8~400", {}},
      {nullptr, deleteChr5},         // a write of someone else's between two lines
      {"KIT4~A~5~12~18~8~400", {}},  // nothing left to merge into
      {"KIT4~A~5~12~18~9~400", {}},
      {nullptr, forget},
      {"KIT4~A~5~11~19~9~400", {}},
      {"KIT4~KIT4~1~10~20~8~400", {}},  // both keys the profile's: refused
      {"KIT4~A~23~10~20~12~400", {}},
      {"KIT4~A~X~15~25~12~400", {}},
  };
  const Outcome fresh = Import(lines, false);
  const Outcome reused = Import(lines, true);
  EXPECT_EQ(reused.matches, fresh.matches);
  EXPECT_EQ(reused.links, fresh.links);
  EXPECT_EQ(reused.relatives, fresh.relatives);
  EXPECT_EQ(reused.log, fresh.log);
  EXPECT_EQ(reused.tally, fresh.tally);
  EXPECT_EQ(reused.added, fresh.added);
  EXPECT_EQ(reused.rIds, fresh.rIds);

  // The fixture shows each path it means to: widening, the row just added,
  // a row left as it is, the text position, the deleted row, the refusals.
  EXPECT_EQ(fresh.tally, QStringList({"Merged: 12", "Added: 12", "< Minimum cMs: 1", "Format Error: 1"}));
  EXPECT_TRUE(fresh.matches.contains(QString("1|%1|%2|4|1|10|50|25|900|2020-01-01|NULL|NULL").arg(own).arg(a)))
      << fresh.matches.join("\n").toStdString();
  EXPECT_TRUE(fresh.matches.contains(QString("3|%1|%2|4|3|n/a|50|9|100|NULL|NULL|NULL").arg(own).arg(c)));
  qint64 linksOfFour = 0;
  for (const QString& row : fresh.links) linksOfFour += row.section('|', 2, 2) == "4" ? 1 : 0;
  EXPECT_EQ(linksOfFour, 1);
  qint64 chr5 = 0;
  for (const QString& row : fresh.matches) chr5 += row.section('|', 4, 4) == "5" ? 1 : 0;
  EXPECT_EQ(chr5, 1);
  EXPECT_TRUE(fresh.matches.contains(
      QString("12|%1|%2|4|5|11|19|9|400|%3|NULL|NULL").arg(own).arg(a).arg(QDate::currentDate().toString(Qt::ISODate))))
      << "the deleted row's id is taken again by the next line";
}

TEST_F(PairRowsTest, ARolledBackChunkLeavesNothingToMergeInto) {
  Configure("DNA Segments", kSegments, "CoA");
  ASSERT_TRUE(Db()->Begin());
  engine->ProcessLine("KIT4~A~7~10~20~8~400");
  EXPECT_EQ(LastOutcome(), "Added");
  // The engine rolls a whole chunk back on some errors; that counts no change.
  ASSERT_EQ(sqlite3_exec(Db()->Handle(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  engine->ProcessLine("KIT4~A~7~12~18~9~400");
  EXPECT_EQ(Tally("Added"), 2);
  EXPECT_EQ(Tally("Merged"), 0);
  EXPECT_EQ(Count("Select count(*) from Matches where Chr = 7"), 1);
  // Back to the fixture's own transaction count.
  ASSERT_EQ(sqlite3_exec(Db()->Handle(), "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_TRUE(Db()->Rollback());
}

TEST_F(PairRowsTest, ChunkTotalsFromTheSegmentsTheLinesReadStoreWhatTheLinkReadStores) {
  const char* const lines[] = {
      "KIT4~B~1~10~20~8~400",   // added
      "KIT4~B~1~15~25~9~450",   // widens the row just added
      "KIT4~B~2~10~20~8~400",   // added
      "KIT4~A~1~20~30~12~500",  // merged into a stored row
      "KIT4~A~1~35~45~25~900",  // widens it
      "KIT4~A~3~5~15~8~400",    // added, and named by the old link
      "KIT4~C~3~12~30~8~400",   // beside the row with a text position
  };
  // The pairs of A, with its link of a text id, are summed apart: those
  // read their segments again, the others only their links.
  const auto split = [this](const QSet<QPair<qint64, qint64>>& changed) {
    QVector<QPair<qint64, qint64>> ofA, others;
    for (const auto& p : changed) (p.first == a ? ofA : others) << p;
    std::sort(ofA.begin(), ofA.end());
    std::sort(others.begin(), others.end());
    return std::make_pair(others, ofA);
  };
  QStringList byLinks, byKnown;
  std::vector<std::pair<const char*, std::function<void()>>> plain, known;
  for (const char* line : lines) {
    plain.push_back({line, {}});
    known.push_back({line, {}});
  }
  plain.push_back({nullptr, [&] {
                     const auto [others, ofA] = split(engine->ChangedTotals);
                     ICWMethods::SummarizeSharedCMSPairs(others);
                     ICWMethods::SummarizeSharedCMSPairs(ofA);
                     byLinks = Rows("ICWs");
                   }});
  known.push_back({nullptr, [&] {
                     const auto [others, ofA] = split(engine->ChangedTotals);
                     ASSERT_FALSE(others.isEmpty());
                     ASSERT_FALSE(ofA.isEmpty());
                     ASSERT_NE(engine->KnownSegments(), nullptr);
                     {
                       ReadSeam seam;
                       seam.Refuse("Matches");
                       SummarizeSharedTotals(others, *engine);
                     }
                     ASSERT_NE(engine->KnownSegments(), nullptr) << "the totals' writes keep what is known";
                     SummarizeSharedTotals(ofA, *engine);
                     byKnown = Rows("ICWs");
                     // A write the writer did not make: nothing known holds.
                     ASSERT_TRUE(Db()->Execute("Update Matches set cMs = cMs + 1 where Id = 1"));
                     EXPECT_EQ(engine->KnownSegments(), nullptr);
                   }});
  Import(plain, true);
  Import(known, true);
  EXPECT_EQ(byKnown, byLinks);
  EXPECT_EQ(byLinks.size(), 3) << byLinks.join("\n").toStdString();
}
