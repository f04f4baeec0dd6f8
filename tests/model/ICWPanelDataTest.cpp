#include <gtest/gtest.h>

#include "SegmentFixture.h"
#include "StatementCounter.h"
#include "common/TextUtilities.h"
#include "core/ProjectDatabase.h"
#include "model/ICWPanelData.h"
#include "model/SourceMethods.h"

using namespace ICWPanelData;

namespace {

class ICWPanelDataTest : public SegmentFixture {
 protected:
  void SetUp() override {
    SegmentFixture::SetUp();
    profile = MakeProfile("PP", &own, true);
    r = Relative("Shown Relative");
  }
  // The pair as the program stores it, lower id first.
  qint64 Pair(qint64 a, qint64 b, double cms, qint64 segments = 3, qint64 source = 1) {
    return Add("ICWs", DatabaseRow()
                           .Set("RelativeId1", std::min(a, b))
                           .Set("RelativeId2", std::max(a, b))
                           .Set("cMs", cms)
                           .Set("NumSegments", segments)
                           .Set("LargestSegment", cms)
                           .Set("MatchSource", source));
  }
  qint64 Linked(qint64 relative, const QString& side = "M", const QString& group = "", const QString& note = "",
                bool hint = false, qint64 forProfile = -1) {
    return Add("ProfileToRelative", DatabaseRow()
                                        .Set("ProfileId", forProfile < 0 ? profile : forProfile)
                                        .Set("RelativeId", relative)
                                        .Set("Side", side)
                                        .Set("FamilyGroup", group)
                                        .Set("MRCANote", note)
                                        .Set("Hint", hint));
  }
  // A relative sharing with both R and the profile's own relative, linked.
  qint64 Member(const QString& name, double withR, double withP, const QString& side = "M") {
    const qint64 x = Relative(name);
    Pair(r, x, withR);
    Pair(own, x, withP);
    Linked(x, side);
    return x;
  }
  LoadResult Load(const Filters& f = {}) { return LoadRows(r, App().Main().CurrentProfile(), f); }
  static std::vector<qint64> Ids(const LoadResult& result) {
    std::vector<qint64> ids;
    for (const Row& row : result.Rows) ids.push_back(row.RelativeId);
    return ids;
  }
  void SetStatus(qint64 relative, int code) {
    Db()->Execute("Update Relatives set Status = ? where Id = ?", {code, relative});
  }

  qint64 own = -1, profile = -1, r = -1;
};

TEST_F(ICWPanelDataTest, MembershipNeedsBothPairsAndALink) {
  const qint64 onlyR = Relative("only R");
  Pair(r, onlyR, 80);
  Linked(onlyR);
  const qint64 unlinked = Relative("unlinked");
  Pair(r, unlinked, 80);
  Pair(own, unlinked, 80);
  const qint64 x = Relative("Listed Person");
  Pair(r, x, 1234.56, 7, 1);
  Pair(own, x, 0, 2, 6);
  Linked(x, "P", "Smith-Jones", "a note", true);
  // R and P share and are linked, and still never list.
  Pair(r, own, 300);
  Linked(r);
  Linked(own);
  const qint64 noShare = Member("no cM", 0, 55.0);

  const LoadResult result = Load();
  EXPECT_FALSE(result.Failed);
  ASSERT_EQ(Ids(result), (std::vector<qint64>{noShare, x}));  // descending id
  EXPECT_EQ(result.Rows[1].Cells, (QStringList{"Listed Person", "Close Family", "7", "1234.6", "Smith-Jones", "P", "2",
                                               "0.0", "New", "a note", "Hint", "", "6"}));
  EXPECT_EQ(result.Rows[0].Cells[CellRelationship], "");  // 0 cM with R
  EXPECT_EQ(result.Rows[0].Cells[CellHint], "");

  // Nothing is read without a relative or a profile.
  StatementCounter counter;
  EXPECT_TRUE(LoadRows(-1, App().Main().CurrentProfile(), {}).Rows.empty());
  EXPECT_TRUE(LoadRows(r, nullptr, {}).Rows.empty());
  EXPECT_EQ(counter.count, 0);
}

TEST_F(ICWPanelDataTest, ShownRelativeAsProfileRelativeAndMissingRecord) {
  const qint64 a = Member("a", 40, 40);
  Pair(r, a, 10);  // a second row of the same pair: the first one stored counts
  const qint64 ghost = Member("ghost", 25, 30);
  Db()->Execute("PRAGMA foreign_keys = OFF");
  Db()->Execute("Delete from Relatives where Id = ?", {ghost});
  Db()->Execute("PRAGMA foreign_keys = ON");
  LoadResult result = Load();
  ASSERT_EQ(Ids(result), (std::vector<qint64>{ghost, a}));
  EXPECT_EQ(result.Rows[0].Cells[CellName], "");
  EXPECT_EQ(result.Rows[0].Cells[CellStatus], "");
  EXPECT_EQ(result.Rows[1].Cells[CellCMs], "40.0");

  // The profile's own relative shown: both pairs are one row.
  result = LoadRows(own, App().Main().CurrentProfile(), {});
  ASSERT_EQ(result.Rows.size(), 2u);
  for (const Row& row : result.Rows) {
    EXPECT_EQ(row.Cells[CellSegs], row.Cells[CellProfileSegs]);
    EXPECT_EQ(row.Cells[CellCMs], row.Cells[CellProfileCMs]);
  }
}

TEST_F(ICWPanelDataTest, SideAndStatusFilters) {
  Filters all;
  Filters noUnknown;
  noUnknown.Unknown = false;
  Filters noMaternal;
  noMaternal.Maternal = false;
  Filters newAndMrca;
  newAndMrca.New = newAndMrca.MRCA = true;
  Filters noTree;
  noTree.NoTree = true;
  Filters onlyMrca;
  onlyMrca.MRCA = true;
  struct Case {
    QString side, status;
    const Filters& filters;
    bool passes;
  } cases[] = {
      {"?", "New", noUnknown, false},     {"", "New", noUnknown, false},   {"x", "New", noUnknown, true},
      {"m", "New", noMaternal, false},    {"P", "New", noMaternal, true},  {"M", "New", newAndMrca, false},
      {"M", "MRCA", newAndMrca, false},   {"M", "No Tree", noTree, false}, {"M", "Not Sharing", noTree, false},
      {"M", "No Sharing", noTree, false}, {"M", "no tree", noTree, false}, {"M", "Sharing", noTree, true},
      {"M", "mrca", onlyMrca, true},      {"B", "New", all, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Passes(c.side, c.status, c.filters), c.passes) << c.side.toStdString() << "/" << c.status.toStdString();

  // On the stored rows, with the default status names (12 is "No Sharing").
  const qint64 sharing = Member("no sharing", 30, 30);
  SetStatus(sharing, 12);
  const qint64 tree = Member("no tree", 31, 31);
  SetStatus(tree, 13);
  const qint64 beyond = Member("beyond the names", 32, 32);
  SetStatus(beyond, 99);
  EXPECT_EQ(Ids(Load(noTree)), (std::vector<qint64>{beyond}));
  Filters onlyNew;
  onlyNew.New = true;
  EXPECT_EQ(Ids(Load(onlyNew)), (std::vector<qint64>{beyond}));  // beyond the names reads "New"
  EXPECT_TRUE(Load(newAndMrca).Rows.empty());
}

TEST_F(ICWPanelDataTest, SourceKeepsHoldersOfAKeyOfThatSource) {
  const qint64 a = Member("a", 30, 30), b = Member("b", 30, 30);
  Add("MatchKeys", DatabaseRow().Set("RelativeId", a).Set("MatchKey", "k1").Set("MatchSource", 2));
  Add("MatchKeys", DatabaseRow().Set("RelativeId", b).Set("MatchKey", "k2").Set("MatchSource", 1));
  Filters f;
  f.Source = 2;
  EXPECT_EQ(Ids(Load(f)), (std::vector<qint64>{a}));
  f.Source = -1;
  EXPECT_EQ(Ids(Load(f)), (std::vector<qint64>{b, a}));
}

TEST_F(ICWPanelDataTest, PaintFactsComeWithTheRowsInAFixedNumberOfStatements) {
  const qint64 segs = Member("With Segs", 30, 30);
  Segment(own, segs, 3, 10, 20);
  const qint64 chr0 = Member("Chr Zero", 30, 30);
  Segment(own, chr0, 0, 10, 20);  // a total without a real chromosome
  const qint64 tree = Member("Tree", 30, 30);
  Add("Ahnentafels", DatabaseRow().Set("RelativeId", tree).Set("Seq", 1));
  qint64 otherOwn = 0;
  MakeProfile("QQ", &otherOwn);
  Pair(r, otherOwn, 50);
  Pair(own, otherOwn, 50);
  Linked(otherOwn);
  Add("MatchKeys", DatabaseRow().Set("RelativeId", r).Set("MatchName", "tree").Set("MatchSource", 1));

  Filters names;
  names.DupName = true;
  LoadResult result = Load(names);
  QHash<qint64, PaintFacts> facts;
  for (const Row& row : result.Rows) facts.insert(row.RelativeId, row.Facts);
  EXPECT_TRUE(facts[segs].HasSegments);
  EXPECT_FALSE(facts[chr0].HasSegments);
  EXPECT_TRUE(facts[tree].HasAhnentafel);
  EXPECT_FALSE(facts[segs].HasAhnentafel);
  EXPECT_TRUE(facts[otherOwn].ProfileRelative);
  EXPECT_FALSE(facts[tree].ProfileRelative);
  EXPECT_TRUE(facts[tree].DuplicateName);  // another relative's key bears the name, any case
  EXPECT_FALSE(facts[segs].DuplicateName);
  EXPECT_EQ(facts[tree].DataSource, 1);
  EXPECT_FALSE(Load().Rows.empty());
  for (const Row& row : Load().Rows) EXPECT_FALSE(row.Facts.DuplicateName);  // only with "Names"

  // Twenty more candidates cost no further statement, whichever way the
  // links are found.
  const LinkReading readings[] = {LinkReading::BySize, LinkReading::PerPartner, LinkReading::AllAtOnce};
  std::vector<int> few, many;
  for (LinkReading reading : readings) {
    StatementCounter counter;
    LoadRows(r, App().Main().CurrentProfile(), names, reading);
    few.push_back(counter.count);
  }
  for (int i = 0; i < 20; ++i) Member(QString("extra %1").arg(i), 20 + i, 20);
  for (LinkReading reading : readings) {
    StatementCounter counter;
    EXPECT_EQ(LoadRows(r, App().Main().CurrentProfile(), names, reading).Rows.size(), 24u);
    many.push_back(counter.count);
  }
  EXPECT_EQ(few, many);
}

TEST_F(ICWPanelDataTest, LinksProbedOrReadAtOnceGiveTheSameRows) {
  // A mix of what a link decides: sides, groups, notes and hints; a relative
  // linked twice (the older link wins); links to another profile only; no
  // link; no record; a pair stored twice; segments, a tree, a source key.
  qint64 otherOwn = 0;
  const qint64 other = MakeProfile("QQ", &otherOwn);
  const qint64 twice = Member("Linked Twice", 40, 41);
  Linked(twice, "P", "second group", "second note", true);
  Db()->Execute(
      "Update ProfileToRelative set FamilyGroup = 'first', MRCANote = 'first note' "
      "where Id = (select min(Id) from ProfileToRelative where RelativeId = ?)",
      {twice});
  const qint64 noted = Relative("Noted");
  Pair(r, noted, 150.25, 4, 2);
  Pair(own, noted, 75, 2, 3);
  Linked(noted, "b", "Smith", "it's; a \"note\"", true);
  const qint64 elsewhere = Relative("Other Profile Only");
  Pair(r, elsewhere, 30);
  Pair(own, elsewhere, 30);
  Linked(elsewhere, "M", "", "", false, other);
  const qint64 unlinked = Relative("Unlinked");
  Pair(r, unlinked, 30);
  Pair(own, unlinked, 30);
  const qint64 ghost = Member("ghost", 25, 30, "?");
  const qint64 again = Member("Pair Twice", 60, 60, "");
  Pair(r, again, 10);
  Pair(own, again, 11);
  Segment(own, again, 2, 5, 30);
  Add("Ahnentafels", DatabaseRow().Set("RelativeId", noted).Set("Seq", 1));
  Add("MatchKeys", DatabaseRow().Set("RelativeId", noted).Set("MatchName", "Linked Twice").Set("MatchSource", 2));
  for (int i = 0; i < 6; ++i) Member(QString("Plain %1").arg(i), 20 + i, 30 - i, i % 2 ? "P" : "M");
  for (qint64 x : {noted, again, otherOwn}) {
    Pair(own, x, 33);
    Linked(x, "I", "own group");
  }
  Db()->Execute("PRAGMA foreign_keys = OFF");
  Db()->Execute("Delete from Relatives where Id = ?", {ghost});
  Db()->Execute("PRAGMA foreign_keys = ON");

  auto same = [](const LoadResult& a, const LoadResult& b) {
    ASSERT_EQ(a.Rows.size(), b.Rows.size());
    for (size_t i = 0; i < a.Rows.size(); ++i) {
      EXPECT_EQ(a.Rows[i].RelativeId, b.Rows[i].RelativeId);
      EXPECT_EQ(a.Rows[i].Cells, b.Rows[i].Cells);
      const PaintFacts &fa = a.Rows[i].Facts, &fb = b.Rows[i].Facts;
      EXPECT_EQ(std::tie(fa.HasSegments, fa.ProfileRelative, fa.HasAhnentafel, fa.DataSource, fa.DuplicateName),
                std::tie(fb.HasSegments, fb.ProfileRelative, fb.HasAhnentafel, fb.DataSource, fb.DuplicateName));
    }
  };
  Filters names;
  names.DupName = true;
  Filters bySource;
  bySource.Source = 2;
  Filters noMaternal;
  noMaternal.Maternal = false;
  for (qint64 shown : {r, own})
    for (const Filters& f : {Filters{}, names, bySource, noMaternal}) {
      SCOPED_TRACE(shown == r ? "shown relative" : "profile's own relative");
      const LoadResult probed = LoadRows(shown, App().Main().CurrentProfile(), f, LinkReading::PerPartner);
      const LoadResult atOnce = LoadRows(shown, App().Main().CurrentProfile(), f, LinkReading::AllAtOnce);
      EXPECT_FALSE(probed.Failed || atOnce.Failed);
      same(probed, atOnce);
      same(probed, LoadRows(shown, App().Main().CurrentProfile(), f));
    }

  // A short list keeps the probe; the profile's own relative, sharing with
  // most of the linked relatives, has the links read at once (one more
  // statement). Either way the choice costs one.
  auto statements = [&](qint64 shown, LinkReading reading) {
    StatementCounter counter;
    LoadRows(shown, App().Main().CurrentProfile(), {}, reading);
    return counter.count;
  };
  const qint64 lone = Relative("Lone");
  Pair(lone, noted, 20);
  EXPECT_EQ(LoadRows(lone, App().Main().CurrentProfile(), {}).Rows.size(), 1u);
  EXPECT_EQ(statements(lone, LinkReading::AllAtOnce), statements(lone, LinkReading::PerPartner) + 1);
  EXPECT_EQ(statements(lone, LinkReading::BySize), statements(lone, LinkReading::PerPartner) + 1);
  EXPECT_EQ(statements(own, LinkReading::BySize), statements(own, LinkReading::AllAtOnce) + 1);

  const LoadResult rows = LoadRows(r, App().Main().CurrentProfile(), {}, LinkReading::AllAtOnce);
  QHash<qint64, QStringList> cells;
  for (const Row& row : rows.Rows) cells.insert(row.RelativeId, row.Cells);
  EXPECT_EQ(rows.Rows.size(), 10u);
  EXPECT_FALSE(cells.contains(elsewhere));
  EXPECT_FALSE(cells.contains(unlinked));
  EXPECT_EQ(cells[twice].mid(CellGroup, 2), (QStringList{"first", "M"}));
  EXPECT_EQ(cells[twice][CellNote], "first note");
  EXPECT_EQ(cells[twice][CellHint], "");
  EXPECT_EQ(cells[noted], (QStringList{"Noted", "2nd Cousin", "4", "150.3", "Smith", "b", "2", "75.0", "New",
                                       "it's; a \"note\"", "Hint", "", "3"}));
  EXPECT_EQ(cells[again][CellCMs], "60.0");  // the first stored pair
  EXPECT_EQ(cells[again][CellProfileCMs], "60.0");
  EXPECT_EQ(cells[ghost][CellName], "");
}

TEST_F(ICWPanelDataTest, SegmentFactCountsOnlyRealChromosomesWithTheProfilesOwnRelative) {
  const qint64 real = Member("Real", 30, 30), total = Member("Total Only", 30, 30), both = Member("Both", 30, 30),
               blank = Member("Blank Chr", 30, 30), negative = Member("Negative", 30, 30),
               none = Member("None", 30, 30), withR = Member("With R Only", 30, 30);
  Segment(own, real, 3, 10, 20);
  Segment(own, total, 0, 0, 0);
  Segment(own, both, 0, 0, 0);
  Segment(own, both, 7, 10, 20);
  Db()->Execute("Update Matches set Chr = NULL where Id = ?", {Segment(own, blank, 4, 10, 20)});
  Segment(own, negative, -1, 10, 20);
  Segment(r, withR, 5, 10, 20);
  auto facts = [&] {
    QHash<qint64, bool> has;
    for (const Row& row : Load().Rows) has.insert(row.RelativeId, row.Facts.HasSegments);
    return has;
  };
  const QHash<qint64, bool> mixed = facts();
  const std::pair<qint64, bool> expected[] = {{real, true},      {total, false}, {both, true},  {blank, false},
                                              {negative, false}, {none, false},  {withR, false}};
  for (const auto& [id, has] : expected) EXPECT_EQ(mixed.value(id, !has), has) << id;
  // Without any row that is no segment, the pair alone decides.
  Db()->Execute("Delete from Matches where Chr is null or Chr <= 0");
  const QHash<qint64, bool> plain = facts();
  for (qint64 id : {real, both}) EXPECT_TRUE(plain.value(id)) << id;
  for (qint64 id : {total, blank, negative, none, withR}) EXPECT_FALSE(plain.value(id, true)) << id;
}

TEST_F(ICWPanelDataTest, EachRowShowsItsOwnCountsAndTotalsAmongManyDistinctOnes) {
  // Enough distinct counts and totals that the texts made once are stored
  // and moved many times during one load.
  QHash<qint64, int> index;
  for (int i = 0; i < 60; ++i) {
    const qint64 x = Relative(QString("Many %1").arg(i));
    Add("ICWs", DatabaseRow()
                    .Set("RelativeId1", std::min(r, x))
                    .Set("RelativeId2", std::max(r, x))
                    .Set("cMs", 10 + i * 0.1)
                    .Set("NumSegments", 100 + i)
                    .Set("MatchSource", 1));
    Add("ICWs", DatabaseRow()
                    .Set("RelativeId1", std::min(own, x))
                    .Set("RelativeId2", std::max(own, x))
                    .Set("cMs", 500 + i * 0.3)
                    .Set("NumSegments", 1000 + i)
                    .Set("MatchSource", 2 + i));
    Linked(x);
    index.insert(x, i);
  }
  const LoadResult result = Load();
  ASSERT_EQ(result.Rows.size(), 60u);
  for (const Row& row : result.Rows) {
    const int i = index.value(row.RelativeId, -1);
    ASSERT_GE(i, 0);
    EXPECT_EQ(row.Cells[CellSegs], QString::number(100 + i));
    EXPECT_EQ(row.Cells[CellCMs], FormatCM(10 + i * 0.1));
    EXPECT_EQ(row.Cells[CellProfileSegs], QString::number(1000 + i));
    EXPECT_EQ(row.Cells[CellProfileCMs], FormatCM(500 + i * 0.3));
    EXPECT_EQ(row.Cells[CellSource], QString::number(2 + i));
  }
}

TEST_F(ICWPanelDataTest, BackgroundPrecedence) {
  const QStringList plain(CellCount, QString());
  QStringList marked = plain, noData = plain, unknown = plain, withData = plain;
  marked[CellMutual] = "True";
  withData[CellSource] = "1";  // 23andMe has segment data
  noData[CellSource] = "4";    // CoA has none
  unknown[CellSource] = "77";
  QStringList markedWithData = withData;
  markedWithData[CellMutual] = "True";
  struct Case {
    bool isRow, selected;
    QStringList cells;
    qint64 rowId, shown;
    bool hasSegments;
    Background expected;
  } cases[] = {
      {false, true, markedWithData, 5, 5, false, Background::None},
      {true, true, markedWithData, 5, 5, false, Background::Selected},
      {true, false, markedWithData, 5, 5, false, Background::Mutual},
      {true, false, withData, 5, 5, false, Background::ShownRelative},
      {true, false, withData, 5, 6, false, Background::MissingSegments},
      {true, false, withData, 5, 6, true, Background::Parity},
      {true, false, noData, 5, 6, false, Background::Parity},
      {true, false, unknown, 5, 6, false, Background::Parity},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseBackground(c.isRow, c.selected, c.cells, c.rowId, c.shown, c.hasSegments), c.expected);
  EXPECT_EQ(BackgroundColour(Background::Parity, 0), app.ColorLightGrey);
  EXPECT_EQ(BackgroundColour(Background::Parity, 1), app.ColorWhite);
  EXPECT_EQ(BackgroundColour(Background::Mutual, 0), app.ColorPurple);
  EXPECT_EQ(BackgroundColour(Background::ShownRelative, 3), app.ColorPurple);
  EXPECT_EQ(BackgroundColour(Background::MissingSegments, 0), app.ColorYellow);
  EXPECT_EQ(BackgroundColour(Background::Selected, 1), app.ColorSelected);
}

TEST_F(ICWPanelDataTest, TextStyles) {
  app.SourceList[4]->ColorMe = QColor(0x12, 0x34, 0x56);  // MyHeritage, code 6
  QStringList cells(CellCount, QString());
  cells[CellHint] = "HINT";
  PaintFacts facts;
  facts.ProfileRelative = facts.HasAhnentafel = facts.DuplicateName = true;
  facts.DataSource = 6;
  TextStyle name = ChooseTextStyle(CellName, cells, facts, true, {});
  EXPECT_TRUE(name.Bold && name.Underline && name.Italic);
  EXPECT_EQ(name.Colour, QColor(0x12, 0x34, 0x56));
  EXPECT_FALSE(ChooseTextStyle(CellName, cells, facts, false, {}).Italic);
  facts.DataSource = 42;
  EXPECT_EQ(ChooseTextStyle(CellName, cells, facts, true, {}).Colour, app.ColorBlack);
  EXPECT_TRUE(ChooseTextStyle(CellRelationship, cells, facts, false, {}).Italic);
  EXPECT_FALSE(ChooseTextStyle(CellCMs, cells, facts, true, {}).Italic);

  const QStringList valid{"Smith-Jones"};
  for (const auto& [group, maternal] : std::vector<std::pair<QString, bool>>{
           {" smith-JONES ", false}, {"", false}, {"   ", false}, {"Other-Group", true}}) {
    cells[CellGroup] = group;
    EXPECT_EQ(ChooseTextStyle(CellGroup, cells, facts, false, valid).Colour,
              maternal ? app.ColorMaternal : app.ColorBlack)
        << group.toStdString();
  }
}

TEST_F(ICWPanelDataTest, EditsStoreThroughTheSetters) {
  const qint64 x = Member("x", 30, 44.0);
  auto stored = [&](const char* column) {
    RowSetPtr rs = Db()->Select(QString("Select %1 from ProfileToRelative where RelativeId = ?").arg(column), {x});
    return rs->ColumnAt(0).StringValue();
  };
  auto pairCm = [&] {
    return Db()
        ->Select("Select cMs from ICWs where RelativeId1 = ? and RelativeId2 = ?", {own, x})
        ->ColumnAt(0)
        .DoubleValue();
  };
  for (const auto& [typed, side] :
       std::vector<std::pair<QString, QString>>{{"m", "M"}, {"x", "?"}, {"MP", "?"}, {"", "?"}, {"i", "I"}}) {
    EXPECT_EQ(WriteEdit(CellSide, x, profile, typed), side) << typed.toStdString();
    EXPECT_EQ(stored("Side"), side);
  }
  EXPECT_EQ(WriteEdit(CellGroup, x, profile, "O'Brien\"; Drop Table ICWs"), "OBrien; Drop Table ICWs");
  EXPECT_EQ(stored("FamilyGroup"), "O'Brien\"; Drop Table ICWs");
  EXPECT_EQ(WriteEdit(CellNote, x, profile, "met 'em"), "met em");
  EXPECT_EQ(stored("MRCANote"), "met 'em");

  EXPECT_EQ(WriteEdit(CellProfileCMs, x, profile, "55.5"), "55.5");
  EXPECT_DOUBLE_EQ(pairCm(), 55.5);
  EXPECT_EQ(WriteEdit(CellProfileCMs, x, profile, "abc"), "");  // no number: nothing stored
  EXPECT_DOUBLE_EQ(pairCm(), 55.5);
  EXPECT_EQ(WriteEdit(CellProfileSegs, x, profile, "9"), "9");
  EXPECT_EQ(Count("Select NumSegments from ICWs where RelativeId1 = ? and RelativeId2 = ?", {own, x}), 9);

  // Link and pair gone since the load: nothing stored, the typed text stays.
  const qint64 gone = Relative("gone");
  EXPECT_EQ(WriteEdit(CellGroup, gone, profile, "Typed"), "Typed");
  EXPECT_EQ(WriteEdit(CellProfileCMs, gone, profile, "12"), "12");
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where RelativeId = ?", {gone}), 0);
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(ICWPanelDataTest, MutualKeepsTheChosenAndItsPartners) {
  const qint64 a = Relative("a"), b = Relative("b"), c = Relative("c"), d = Relative("d");
  Pair(a, b, 20);
  Pair(a, c, 20);
  Pair(d, b, 20);
  const std::vector<qint64> rows{a, b, c, d};
  EXPECT_EQ(KeepMutual(rows, a), (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(KeepMutual({a, b, c}, b), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(KeepMutual({c}, c), (std::vector<bool>{true}));
}

TEST_F(ICWPanelDataTest, SharedSegmentsUseStrictOverlapOfTheCurrentProfile) {
  qint64 otherOwn = 0;
  const qint64 other = MakeProfile("QQ", &otherOwn);
  auto linked = [&](qint64 who, int chr, double s, double e, qint64 forProfile) {
    const qint64 ownOf = forProfile == profile ? own : otherOwn;
    SegmentLink(forProfile, Segment(ownOf, who, chr, s, e), who);
  };
  linked(r, 5, 10.0, 20.0, profile);
  const qint64 touching = Relative("touching"), overlapping = Relative("overlapping"), otherChr = Relative("chr 6"),
               otherProfile = Relative("other profile"), none = Relative("none");
  linked(touching, 5, 20.0, 30.0, profile);
  linked(overlapping, 5, 19.9, 30.0, profile);
  linked(otherChr, 6, 12.0, 18.0, profile);
  linked(otherProfile, 5, 12.0, 18.0, other);
  for (qint64 x : {touching, overlapping, otherChr, otherProfile, none}) Pair(r, x, 20);
  const std::vector<qint64> rows{touching, overlapping, otherChr, otherProfile, none};

  SharedResult same = SharedSegments(rows, r, profile, true);
  EXPECT_FALSE(same.NoComparison);
  EXPECT_EQ(same.Keep, (std::vector<bool>{false, true, false, false, false}));
  EXPECT_EQ(SharedSegments(rows, r, profile, false).Keep, (std::vector<bool>{true, false, true, true, false}));

  // Segments only with another profile: nothing to compare with.
  EXPECT_EQ(SharedSegments(rows, r, other, true).Keep, (std::vector<bool>(5, false)));
  EXPECT_EQ(SharedSegments(rows, r, other, false).Keep, (std::vector<bool>{true, true, true, true, false}));
  // A listed relative no longer paired with the relative shown is read alone.
  Db()->Execute("Delete from ICWs where RelativeId2 = ? or RelativeId1 = ?", {overlapping, overlapping});
  EXPECT_EQ(SharedSegments(rows, r, profile, true).Keep, (std::vector<bool>{false, true, false, false, false}));

  EXPECT_TRUE(SharedSegments(rows, none, profile, true).NoComparison);
}

TEST_F(ICWPanelDataTest, MenuTexts) {
  EXPECT_EQ(SegmentListText(r), "");
  SegmentLink(profile, Segment(own, r, 5, 10.4, 20.6, 12.5), r);
  SegmentLink(profile, Segment(own, r, 23, 1.0, 2.49, 7.49), r);
  EXPECT_EQ(SegmentListText(r), "Segment list for Shown Relative\n\nPP  5  10-21  13\nPP  23  1-2  7\n");
  app.Privatize = app.UseInitialsLastName = true;
  const QString hidden = SegmentListText(r);
  app.Privatize = app.UseInitialsLastName = false;
  EXPECT_FALSE(hidden.contains("Shown Relative"));
  EXPECT_TRUE(hidden.startsWith("Segment list for " + Utilities::ToInitialsLastName("Shown Relative") + "\n"));

  for (const auto& [name, search] : std::vector<std::pair<QString, QString>>{
           {"Ann  Marie Smith", " Smith"}, {" Ann Smith ", " Smith"}, {"Smith", "Smith"}, {"", ""}})
    EXPECT_EQ(LastNameSearchText(name), search) << name.toStdString();
}

// Privacy mode names the relative by the pseudonym every page shows for it.
TEST_F(ICWPanelDataTest, SegmentListTextNamesTheRelativesOwnPseudonym) {
  const qint64 twin = Relative("Shown Relative");
  SegmentLink(profile, Segment(own, r, 5, 10.4, 20.6, 12.5), r);
  SegmentLink(profile, Segment(own, twin, 5, 10.4, 20.6, 12.5), twin);
  app.Privatize = true;
  app.UseInitialsLastName = false;
  const QString shownR = Utilities::ToPrivatizedRelativeName(r, "Shown Relative");
  const QString shownTwin = Utilities::ToPrivatizedRelativeName(twin, "Shown Relative");
  const QString textR = SegmentListText(r), textTwin = SegmentListText(twin);
  app.Privatize = false;
  EXPECT_TRUE(textR.startsWith("Segment list for " + shownR + "\n")) << textR.toStdString();
  EXPECT_TRUE(textTwin.startsWith("Segment list for " + shownTwin + "\n")) << textTwin.toStdString();
}

TEST_F(ICWPanelDataTest, CapitalizeAndDelete) {
  const qint64 x = Relative("JOHN o'NEIL smith");
  app.Privatize = true;
  EXPECT_EQ(CapitalizeName(x), Utilities::ToTitleCase("JOHN o'NEIL smith"));
  app.Privatize = false;
  EXPECT_EQ(Count("Select count(*) from Relatives where Id = ? and RelativeName = ?",
                  {x, Utilities::ToTitleCase("JOHN o'NEIL smith")}),
            1);

  const qint64 a = Relative("a"), b = Relative("b"), keep = Relative("keep");
  Pair(r, a, 10);
  Add("ICWs", DatabaseRow().Set("RelativeId1", std::max(r, b)).Set("RelativeId2", std::min(r, b)).Set("cMs", 9));
  Pair(r, keep, 10);
  Pair(a, b, 10);
  // A refused delete undoes the whole batch and is reported.
  ASSERT_TRUE(Db()->Execute(QString("CREATE TRIGGER refuse BEFORE DELETE ON ICWs WHEN old.RelativeId2 = %1 OR "
                                    "old.RelativeId1 = %1 BEGIN SELECT RAISE(ABORT, 'pair kept'); END")
                                .arg(b)));
  EXPECT_FALSE(DeleteICWs({a, b}, r));
  EXPECT_EQ(Count("Select count(*) from ICWs where RelativeId1 = ? or RelativeId2 = ?", {r, r}), 3);
  ASSERT_FALSE(messages->Texts().isEmpty());
  EXPECT_TRUE(messages->Texts().last().startsWith("DeleteICW Database Error: "));
  EXPECT_EQ(Db()->TransactionDepth(), 0);
  Db()->Execute("DROP TRIGGER refuse");

  EXPECT_TRUE(DeleteICWs({a, b}, r));
  EXPECT_EQ(Count("Select count(*) from ICWs where RelativeId1 = ? or RelativeId2 = ?", {r, r}), 1);
  EXPECT_EQ(Count("Select count(*) from ICWs where RelativeId1 = ? and RelativeId2 = ?", {a, b}), 1);
}

TEST(ICWPanelDataEdits, OnlyTheGroupSideProfileTotalsAndNoteOpenAnEditor) {
  std::vector<int> editable;
  for (int c = 0; c < CellCount; ++c)
    if (IsEditableColumn(c)) editable.push_back(c);
  EXPECT_EQ(editable, (std::vector<int>{CellGroup, CellSide, CellProfileSegs, CellProfileCMs, CellNote}));
}

}  // namespace
