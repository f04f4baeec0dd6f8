/*
 * Tests the path from a profile's confirmed links to the blocks painted on its segment map. Links
 * in ProfileToMatches, with their Matches rows, are joined into rows of Segments, which are then
 * loaded as MapSegment objects with names, ancestors and hover text. AddSegments2DB does the
 * joining in one call; CheckSegmentMap followed by StepSegmentMapCheck does it in slices, and both
 * are held to the same result. The SegmentMapOutdated signal marks the map, and a stored digest
 * lets an unchanged map be accepted without a write. Triggers, an authorizer and SQLite's change
 * counter provoke failures and show what was read or written.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <functional>
#include <tuple>

#include <sqlite3.h>

#include "CommitWatch.h"
#include "SegmentFixture.h"
#include "core/ProjectDatabase.h"
#include "model/MRCAPanelData.h"
#include "model/MapSegment.h"
#include "model/SegmentListData.h"
#include "model/SegmentMapCheck.h"

namespace {

// Counts what the map page is told to forget.
class Hooks : public MainHooks {
 public:
  Hooks() {
    // told is the connection's context object: it is destroyed with its Hooks and Qt then drops
    // the connection, so the lambda cannot run on a dead object. The signal also comes after a
    // check that finds the map current and after a failed rebuild, so cleared counts more than new
    // maps.
    QObject::connect(&App().Events(), &ProjectEvents::SegmentMapRebuilt, &told, [this] { ++cleared; });
  }
  void SetStatus(const QString& text) override { status = text; }
  QString StatusText() const override { return status; }
  int cleared = 0;
  QString status;
  QObject told;
};

class MapSegmentTest : public SegmentFixture {
 protected:
  void SetUp() override {
    SegmentFixture::SetUp();
    app.SetMainHooks(&hooks);
    profile = MakeProfile("AB", &own, true);
  }
  void TearDown() override {
    SegmentFixture::TearDown();
    // hooks is destroyed ahead of the base fixture's part, so app must not keep the pointer beyond
    // this point.
    app.SetMainHooks(nullptr);
  }
  // A confirmed link of the profile to a new segment with a new relative.
  qint64 Painted(int chr, double start, double end, const QString& group, const QString& side = "M",
                 bool confirmed = true, qint64* relative = nullptr) {
    // A new relative on each call, so no two of these links share one and the ids rise in call
    // order; a test can name the fifth call's relative as r1 + 4. The value returned is the id of
    // the ProfileToMatches row.
    const qint64 r = Relative("R");
    if (relative) *relative = r;
    const qint64 m = Segment(own, r, chr, start, end);
    return SegmentLink(profile, m, r, side, group, confirmed);
  }
  struct BlockRow {
    QString side, group;
    int chr;
    double start, end;
    QString ids;
    bool operator==(const BlockRow&) const = default;
  };
  std::vector<BlockRow> Blocks() {
    std::vector<BlockRow> out;
    // Ordered by Id, the blocks come in the order they were written, so comparing with a list also
    // checks the order of creation. A failed query gives an empty list.
    auto rs = Db()->Select("SELECT * FROM Segments WHERE ProfileId = ? ORDER BY Id", {profile});
    for (int i = 0; rs && i < rs->RowCount(); ++i)
      out.push_back({rs->At(i, "Side").StringValue(), rs->At(i, "GroupName").StringValue(),
                     static_cast<int>(rs->At(i, "Chr").IntegerValue()), rs->At(i, "StartPoint").DoubleValue(),
                     rs->At(i, "EndPoint").DoubleValue(), rs->At(i, "RelativeIds").StringValue()});
    return out;
  }
  Hooks hooks;
  qint64 own = 0, profile = 0;
};

TEST_F(MapSegmentTest, TheListsExpansionsReadTheProfilesBlocksBySideAndGroup) {
  qint64 otherOwn = 0;
  const qint64 other = MakeProfile("CD", &otherOwn);
  auto block = [&](qint64 p, const QString& side, const QString& group, int chr, const QString& ids) {
    return Add("Segments", DatabaseRow()
                               .Set("ProfileId", p)
                               .Set("Side", side)
                               .Set("GroupName", group)
                               .Set("Chr", chr)
                               .Set("StartPoint", 10.5)
                               .Set("EndPoint", 20.25)
                               .Set("RelativeIds", ids));
  };
  const qint64 smith1 = block(profile, "M", "Smith", 1, "4,5,6");
  // Same side and group as the first block but for letter case. SideGroups folds it into Smith,
  // while GroupBlocks, SideBlockIds and GroupBlockIds compare exactly and keep it apart.
  const qint64 smith2 = block(profile, "m", "SMITH", 2, "7");
  const qint64 jones = block(profile, "M", "Jones", 3, "");
  const qint64 brown = block(profile, "P", "Brown", 4, "8,9");
  block(profile, "P", "Smith", 5, "1");
  block(other, "M", "Adams", 6, "2");

  // Descending by name; a group the one before it repeats, letter case
  // ignored, once.
  EXPECT_EQ(MatchMethods::SideGroups(profile, "M"), QStringList({"Smith", "Jones"}));
  EXPECT_EQ(MatchMethods::SideGroups(profile, "p"), QStringList({"Smith", "Brown"}));
  EXPECT_TRUE(MatchMethods::SideGroups(profile, "B").isEmpty());

  // The group is looked up on both sides of the profile: chromosome 1 on M and chromosome 5 on P.
  // Relatives are counted from the comma list, 4,5,6 giving 3.
  const std::vector<MatchMethods::GroupBlock> blocks = MatchMethods::GroupBlocks(profile, "Smith");
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].Id, smith1);
  EXPECT_EQ(blocks[0].Side, "M");
  EXPECT_EQ(blocks[0].Chr, 1);
  EXPECT_EQ(blocks[0].Start, 10.5);
  EXPECT_EQ(blocks[0].End, 20.25);
  EXPECT_EQ(blocks[0].RelativeCount, 3);
  EXPECT_EQ(blocks[1].Chr, 5);
  EXPECT_EQ(MatchMethods::GroupBlocks(profile, "Jones")[0].RelativeCount, 1);  // an empty list counts one
  EXPECT_TRUE(MatchMethods::GroupBlocks(other, "Smith").empty());

  std::vector<qint64> side = MatchMethods::SideBlockIds(profile, "M");
  std::sort(side.begin(), side.end());
  EXPECT_EQ(side, std::vector<qint64>({smith1, jones}));
  EXPECT_EQ(MatchMethods::GroupBlockIds(profile, "SMITH"), std::vector<qint64>({smith2}));
  EXPECT_EQ(MatchMethods::GroupBlockIds(profile, "Brown"), std::vector<qint64>({brown}));
}

TEST_F(MapSegmentTest, AddToDatabaseWidensTheFirstOverlappingBlockOfTheGroup) {
  auto add = [&](qint64 chr, double s, double e, const QString& grp, qint64 rel, const QString& side = "M") {
    MapSegment m;
    m.Chr = chr;
    m.StartPoint = s;
    m.EndPoint = e;
    m.Grp = grp;
    m.RelativeId = rel;
    m.Side = side;
    m.AddToDatabase(App().Main().CurrentProfile());
  };
  add(1, 10, 20, "Smith-Jones", 12);
  add(1, 20, 30, "Smith-Jones", 7);        // touching: a new block
  add(1, 12, 14, "smith-jones", 1);        // inside the first, other letter case
  add(1, 15, 25, "Smith-Jones", 12, "P");  // same relative again, other side
  add(1, 15, 25, "Other-Group", 5);
  add(2, 15, 25, "Smith-Jones", 5);
  // The P segment from 15 to 25 overlaps both the first block (10 to 20) and the second (20 to
  // 30). Just the first is widened, to 25; its side stays M, and relative 12 is not listed twice.
  // The two blocks now overlap each other and still stay separate.
  EXPECT_EQ(Blocks(), (std::vector<BlockRow>{{"M", "Smith-Jones", 1, 10, 25, "12,1"},
                                             {"M", "Smith-Jones", 1, 20, 30, "7"},
                                             {"M", "Other-Group", 1, 15, 25, "5"},
                                             {"M", "Smith-Jones", 2, 15, 25, "5"}}));
  // Without a current profile the call adds nothing, so the four blocks stay as they are.
  SetTestProfile(nullptr);
  add(3, 1, 2, "G", 1);
  EXPECT_EQ(Blocks().size(), 4u);
  // While the program closes the lookup answers nothing: no block is added on that.
  SetCurrent(profile, own);
  app.isClosing = true;
  add(3, 1, 2, "G", 1);
  app.isClosing = false;
  EXPECT_EQ(Blocks().size(), 4u);
}

TEST_F(MapSegmentTest, RebuildJoinsOverlapsPerGroupAndResolvesSides) {
  qint64 r1 = 0, r2 = 0, r3 = 0, r4 = 0;
  Painted(1, 10, 20, "Smith-Jones", "M", true, &r1);
  Painted(1, 15, 25, "Smith-Jones", "P", true, &r2);  // joins, block keeps M
  Painted(1, 24, 30, "smith-jones", "m", true, &r3);  // chain
  Painted(1, 30, 40, "Smith-Jones", "M", true, &r4);  // touching: new block
  Painted(1, 12, 18, "Brown-Green", " p ", true);     // other group, side trimmed
  Painted(2, 1, 5, "Smith-Jones", "B");               // not painted, stays confirmed
  Painted(2, 6, 9, "Smith-Jones", "?");
  Painted(2, 10, 12, "Smith-Jones", "M", false);     // unconfirmed
  const qint64 blank = Painted(3, 1, 5, "  ", "P");  // blank group: unconfirmed by the rebuild
  // A segment between two relatives of whom neither is the profile's own.
  const qint64 x = Relative("X"), y = Relative("Y");
  SegmentLink(profile, Segment(x, y, 4, 1, 9), y, "M", "Smith-Jones", true);

  ASSERT_TRUE(MatchMethods::AddSegments2DB(App().Main().CurrentProfile()));
  // The chain grows step by step: 10-20 with 15-25 gives 10-25, and 24-30 overlaps that and makes
  // 10-30. The next segment starts exactly at 30 and so opens a new block.
  const QString ids = QString("%1,%2,%3").arg(r1).arg(r2).arg(r3);
  // Blocks come out by chromosome and then by start, whatever their group. The side keeps its
  // letter case with the blanks removed, as p shows. For the segment between x and y the block
  // names x, although the link is to y.
  EXPECT_EQ(Blocks(), (std::vector<BlockRow>{{"M", "Smith-Jones", 1, 10, 30, ids},
                                             {"p", "Brown-Green", 1, 12, 18, QString::number(r1 + 4)},
                                             {"M", "Smith-Jones", 1, 30, 40, QString::number(r4)},
                                             {"M", "Smith-Jones", 4, 1, 9, QString::number(x)}}));
  // The rebuild writes to the links as well as to the blocks: a confirmed link with a blank group
  // loses its confirmation, while B and ? links merely stay off the map.
  EXPECT_EQ(Count("SELECT isConfirmed FROM ProfileToMatches WHERE Id = ?", {blank}), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches WHERE isConfirmed = 1 AND Side IN ('B', '?')"), 2);
  EXPECT_EQ(Count("SELECT count(*) FROM Segments WHERE isConfirmed <> 0"), 0);
  EXPECT_FALSE(MatchMethods::SegmentMapMarked());
  EXPECT_EQ(hooks.cleared, 1);

  // A second rebuild gives the same blocks, not twice as many.
  ASSERT_TRUE(MatchMethods::AddSegments2DB(App().Main().CurrentProfile()));
  EXPECT_EQ(Blocks().size(), 4u);
}

TEST_F(MapSegmentTest, TheMapIsRebuiltOnlyWhenWhatItIsBuiltFromChanged) {
  qint64 r1 = 0;
  const qint64 first = Painted(1, 10, 20, "Smith-Jones", "M", true, &r1);
  Painted(2, 30, 40, "Brown-Green", "P");
  ASSERT_TRUE(MatchMethods::AddSegments2DB(App().Main().CurrentProfile()));
  const auto built = Blocks();
  ASSERT_EQ(built.size(), 2u);
  // Counts the rows changed on this connection since it was opened, so a write that leaves equal
  // data behind would still show.
  auto writes = [&] { return sqlite3_total_changes(Db()->Handle()); };
  // Nothing changed: proven current without a write, and so after a reopen.
  for (bool reopen : {false, true}) {
    if (reopen) {
      ASSERT_TRUE(project->Reopen());
      SetCurrent(profile, own);
    }
    // Read after the reopen, as the new connection starts counting from zero.
    const int before = writes();
    const int cleared = hooks.cleared;
    Q_EMIT app.Events().SegmentMapOutdated();
    // The mark alone does not force a rebuild: the links are read and found to match what the last
    // rebuild stored, and that clears the mark.
    EXPECT_TRUE(MatchMethods::AddSegments2DB(App().Main().CurrentProfile())) << reopen;
    EXPECT_EQ(writes(), before) << reopen;
    EXPECT_FALSE(MatchMethods::SegmentMapMarked());
    EXPECT_EQ(hooks.cleared, cleared + 1);  // the links were read, as a rebuild reads them
    EXPECT_EQ(Blocks(), built);
  }
  // A confirmed link changed before the end of a session: the next start rebuilds.
  ASSERT_TRUE(Db()->Execute("UPDATE ProfileToMatches SET GroupName = 'Brown-Green' WHERE Id = ?", {first}));
  ASSERT_TRUE(project->Reopen());
  SetCurrent(profile, own);
  Q_EMIT app.Events().SegmentMapOutdated();
  ASSERT_TRUE(MatchMethods::AddSegments2DB(App().Main().CurrentProfile()));
  EXPECT_EQ(Blocks(), (std::vector<BlockRow>{{"M", "Brown-Green", 1, 10, 20, QString::number(r1)}, built[1]}));
  // The segment of a confirmed link moved; then a block went missing.
  ASSERT_TRUE(Db()->Execute(
      "UPDATE Matches SET EndPoint = 25 WHERE Id = (SELECT MatchId FROM ProfileToMatches WHERE Id = ?)", {first}));
  ASSERT_TRUE(MatchMethods::AddSegments2DB(App().Main().CurrentProfile()));
  EXPECT_EQ(Blocks().front().end, 25);
  ASSERT_TRUE(Db()->Execute("DELETE FROM Segments WHERE ProfileId = ? AND Chr = 2", {profile}));
  ASSERT_TRUE(MatchMethods::AddSegments2DB(App().Main().CurrentProfile()));
  EXPECT_EQ(Blocks().size(), 2u);
  // A link confirmed anew.
  Painted(3, 1, 5, "Brown-Green", "P");
  ASSERT_TRUE(MatchMethods::AddSegments2DB(App().Main().CurrentProfile()));
  EXPECT_EQ(Blocks().size(), 3u);
  EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join("|").toStdString();
}

TEST_F(MapSegmentTest, RebuildOfAProfileWithoutLinksOnlyDeletesItsBlocks) {
  qint64 own2 = 0;
  const qint64 other = MakeProfile("CD", &own2);
  // Neither old block has a link behind it. The rebuild deletes those of its own profile alone,
  // and with no links to paint the map page is told nothing.
  Add("Segments", DatabaseRow().Set("ProfileId", profile).Set("Chr", 1).Set("GroupName", "Old"));
  Add("Segments", DatabaseRow().Set("ProfileId", other).Set("Chr", 1).Set("GroupName", "Kept"));
  ASSERT_TRUE(MatchMethods::AddSegments2DB(App().Main().CurrentProfile()));
  EXPECT_TRUE(Blocks().empty());
  EXPECT_EQ(Count("SELECT count(*) FROM Segments WHERE ProfileId = ?", {other}), 1);
  EXPECT_EQ(hooks.cleared, 0);
}

TEST_F(MapSegmentTest, FailedRebuildKeepsTheOldBlocksAndStaysStale) {
  Painted(1, 10, 20, "Smith-Jones");
  ASSERT_TRUE(MatchMethods::AddSegments2DB(App().Main().CurrentProfile()));
  const auto before = Blocks();
  Painted(1, 50, 60, "Smith-Jones");
  Q_EMIT app.Events().SegmentMapOutdated();
  // The trigger strikes at the first new block, when the rebuild is already under way. The old
  // blocks must still be there afterwards, and the mark must stay so that the next call tries
  // again.
  ASSERT_TRUE(
      Db()->Execute("CREATE TRIGGER noblock BEFORE INSERT ON Segments BEGIN "
                    "SELECT RAISE(ABORT, 'blocks refused'); END"));
  const int cleared = hooks.cleared;
  EXPECT_FALSE(MatchMethods::AddSegments2DB(App().Main().CurrentProfile()));
  EXPECT_EQ(Blocks(), before);
  EXPECT_TRUE(MatchMethods::SegmentMapMarked());
  // The page is told even though the rebuild failed, so it forgets what it had read before.
  EXPECT_EQ(hooks.cleared, cleared + 1);
  ASSERT_FALSE(messages->Texts().isEmpty());
  EXPECT_TRUE(messages->Texts().last().startsWith("AddSegments2DB Database Error: "));
  EXPECT_TRUE(messages->Texts().last().contains("blocks refused"));
}

TEST_F(MapSegmentTest, SelectionRebuildsWhenStaleAndSortsByDisplayKey) {
  // The profile's ahnentafel: Smith-Jones on the person (1), Brown-Green on a parent (2).
  Add("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 1).Set("GroupName", "Smith-Jones"));
  Add("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 2).Set("GroupName", "Brown-Green"));
  Painted(1, 10, 20, "Brown-Green", "M");     // M, 2, 1
  Painted(1, 30, 40, "Smith-Jones", "P");     // P, 1, 1
  Painted(3, 5.25, 9, "Smith-Jones", "M");    // M, 1, 3
  Painted(12, 12.0, 20, "Smith-Jones", "m");  // M, 1, 12: maternal whatever the case
  Painted(2, 1, 2, "Unknown-Group", "M");     // M, -1, 2
  // No rebuild is called here: the mark makes SelectMapSegments do it first, and it is cleared by
  // the time the ids come back.
  Q_EMIT app.Events().SegmentMapOutdated();
  const auto all = MatchMethods::SelectMapSegments(App().Main().CurrentProfile(), 0);
  EXPECT_FALSE(MatchMethods::SegmentMapMarked());
  std::vector<QString> order;
  for (qint64 id : all) {
    MapSegment s;
    s.GetMapSegment(App().Main().CurrentProfile(), id);
    order.push_back(s.Side + QString::number(s.Generation) + ":" + QString::number(s.Chr));
  }
  // Read as side, generation, colon, chromosome. A group missing from the ahnentafel gets
  // generation -1 and comes first on its side. Generation counts before chromosome, so M1:3 and
  // m1:12 precede M2:1, and the lower-case side sorts among the M blocks while keeping its own
  // letter.
  EXPECT_EQ(order, (std::vector<QString>{"M-1:2", "M1:3", "m1:12", "M2:1", "P1:1"}));
  EXPECT_EQ(MatchMethods::SelectMapSegments(App().Main().CurrentProfile(), 1).size(), 2u);
  EXPECT_TRUE(MatchMethods::SelectMapSegments(App().Main().CurrentProfile(), 22).empty());
  // Chromosome and positions are padded to fixed widths, so that keys compared as text order like
  // the numbers: unpadded, chromosome 12 would come before 3. A start of 5.24 becomes 005.2.
  EXPECT_EQ(MatchMethods::MapSegmentSortKey("M", -1, 2, 5.24, 12.0, "G"), "M-0102 005.2 012.0  G");
}

TEST_F(MapSegmentTest, LoadedBlockCarriesNamesAncestorsAndHoverText) {
  qint64 rel = 0;
  Add("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 2).Set("GroupName", "Smith-Jones"));
  // In ahnentafel numbering the parents of person n are 2n and 2n + 1. The group sits on 2, so
  // father 4 and mother 5 become PaternalMRCA and MaternalMRCA, and 2 itself falls in generation
  // 2.
  Add("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 4).Set("Name", "John Smith"));
  Add("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 5).Set("Name", "Mary Jones"));
  Painted(1, 10, 20.04, "Smith-Jones", "M", true, &rel);
  ASSERT_TRUE(MatchMethods::AddSegments2DB(App().Main().CurrentProfile()));
  Db()->Execute("UPDATE Segments SET RelativeIds = RelativeIds || ',99999'");
  MapSegment s;
  s.GetMapSegment(App().Main().CurrentProfile(),
                  MatchMethods::SelectMapSegments(App().Main().CurrentProfile(), 1).at(0));
  EXPECT_EQ(s.Generation, 2);
  EXPECT_EQ(s.PaternalMRCA, "John Smith");
  EXPECT_EQ(s.MaternalMRCA, "Mary Jones");
  EXPECT_EQ(s.rIds, (std::vector<qint64>{rel, 99999}));
  EXPECT_EQ(s.Notes, "R\r\n");  // an id without a relative leaves an empty line
  EXPECT_EQ(s.ToolTipData, "Chr 1 - 10.0 to 20.0:  John Smith and Mary Jones [Smith-Jones]");
  // Painted in the group's stored colour.
  Add("GroupColors", DatabaseRow().Set("GroupName", "Smith-Jones").Set("ColorMe", "&h00102030"));
  EXPECT_EQ(s.SegmentColor(App().Main().CurrentProfile()), QColor(0x10, 0x20, 0x30));

  // With one ancestor known the word "and" is left out. With neither, as for a group outside the
  // ahnentafel, the gap before the bracket remains, and a block without a group loses the brackets
  // as well.
  Db()->Execute("DELETE FROM Ahnentafels WHERE Seq = 5");
  MapSegment half;
  half.GetMapSegment(App().Main().CurrentProfile(), s.Id);
  EXPECT_EQ(half.ToolTipData, "Chr 1 - 10.0 to 20.0:  John Smith [Smith-Jones]");
  Db()->Execute("UPDATE Segments SET GroupName = 'Elsewhere'");
  MapSegment none;
  none.GetMapSegment(App().Main().CurrentProfile(), s.Id);
  EXPECT_EQ(none.Generation, -1);
  EXPECT_EQ(none.ToolTipData, "Chr 1 - 10.0 to 20.0:   [Elsewhere]");
  Db()->Execute("UPDATE Segments SET GroupName = ''");
  MapSegment empty;
  empty.GetMapSegment(App().Main().CurrentProfile(), s.Id);
  EXPECT_EQ(empty.ToolTipData, "Chr 1 - 10.0 to 20.0:  ");

  // A name long enough to recognise goes in first, so that its absence from Notes shows the hiding
  // at work; Notes must change without becoming empty.
  Db()->Execute("UPDATE Relatives SET RelativeName = 'Margaret Thompson' WHERE Id = ?", {rel});
  app.Privatize = true;  // names shown as privacy mode shows them
  MapSegment hidden;
  hidden.GetMapSegment(App().Main().CurrentProfile(), s.Id);
  EXPECT_FALSE(hidden.Notes.contains("Margaret"));
  EXPECT_FALSE(hidden.Notes.isEmpty());
  app.Privatize = false;

  MapSegment missing;
  missing.GetMapSegment(App().Main().CurrentProfile(), 424242);
  EXPECT_EQ(missing.Chr, -1);
}

TEST_F(MapSegmentTest, RegionLoadsAsBothSidesAndNeverTouchesBlocks) {
  const qint64 fpr = Relative("False_Positive_Region", 0);
  const qint64 m = Segment(own, fpr, 6, 1.24, 4.5);
  MapSegment r;
  // A region is read by the id of its Matches row, not by a block id, and gets set values for
  // side, group name and generation. Notes round 1.24 to 1.2, and no row appears in Segments.
  r.GetMapFPRSegment(App().Main().CurrentProfile(), m);
  EXPECT_EQ(r.Side, "B");
  EXPECT_EQ(r.Grp, "False Positive Region");
  EXPECT_EQ(r.Generation, 12);
  EXPECT_TRUE(r.isConfirmed);
  EXPECT_EQ(r.ProfileId, profile);
  EXPECT_EQ(r.Notes, "1.2 to 4.5: False Positive Region");
  EXPECT_EQ(r.ToolTipData, r.Notes);
  EXPECT_EQ(r.SegmentColor(App().Main().CurrentProfile()), app.ColorDarkGray);
  EXPECT_TRUE(Blocks().empty());
}

TEST_F(MapSegmentTest, BatchLoadFillsWhatOneRowLoadFillsInTheOrderGiven) {
  Add("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 2).Set("GroupName", "Smith-Jones"));
  Add("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 4).Set("Name", "John Smith"));
  Painted(1, 10, 20, "Smith-Jones", "M");
  Painted(1, 15, 30, "Smith-Jones", "M");  // joins the first block: two relatives
  Painted(2, 5, 9, "Other", "P");
  ASSERT_TRUE(MatchMethods::AddSegments2DB(App().Main().CurrentProfile()));
  const std::vector<qint64> ids = MatchMethods::SelectMapSegments(App().Main().CurrentProfile(), 0);
  ASSERT_EQ(ids.size(), 2u);
  // Out of order, with one id that has no block and one asked for twice. The batch has to answer
  // in the order given and repeat the double.
  const std::vector<qint64> asked = {ids[1], 424242, ids[0], ids[1]};
  const std::vector<MapSegment> loaded = MapSegment::LoadMapSegments(App().Main().CurrentProfile(), asked);
  ASSERT_EQ(loaded.size(), 3u);  // the id without a row is left out
  const std::vector<qint64> want = {ids[1], ids[0], ids[1]};
  for (size_t i = 0; i < loaded.size(); ++i) {
    MapSegment one;
    // The single load is the measure for the batch, so a compared field filled in by just one of
    // them would show as a difference.
    one.GetMapSegment(App().Main().CurrentProfile(), want[i]);
    const MapSegment& b = loaded[i];
    EXPECT_EQ(b.Id, one.Id);
    EXPECT_EQ(std::tie(b.Side, b.Chr, b.StartPoint, b.EndPoint, b.Grp, b.Generation, b.rIds, b.Notes, b.PaternalMRCA,
                       b.MaternalMRCA, b.ToolTipData, b.ProfileId, b.isConfirmed),
              std::tie(one.Side, one.Chr, one.StartPoint, one.EndPoint, one.Grp, one.Generation, one.rIds, one.Notes,
                       one.PaternalMRCA, one.MaternalMRCA, one.ToolTipData, one.ProfileId, one.isConfirmed));
  }
  // loaded[1] is ids[0], the joined block on side M, which sorts before P; its two relatives are
  // both called R.
  EXPECT_EQ(loaded[1].Notes, "R\r\nR");
  EXPECT_TRUE(MapSegment::LoadMapSegments(App().Main().CurrentProfile(), {}).empty());

  // Without the names: the same blocks, no notes, and no relative read.
  struct Reads {
    int relatives = 0;
    // SQLite calls this while a statement is being prepared, also for the columns it reads, and
    // passes the pointer given at registration as self. It is static because the C interface takes
    // a plain function pointer. Returning SQLITE_OK allows the access, so the load runs as usual
    // while being counted.
    static int Judge(void* self, int action, const char* table, const char*, const char*, const char*) {
      if (action == SQLITE_READ && table && qstrcmp(table, "Relatives") == 0) ++static_cast<Reads*>(self)->relatives;
      return SQLITE_OK;
    }
  } reads;
  sqlite3_set_authorizer(Db()->Handle(), &Reads::Judge, &reads);
  const std::vector<MapSegment> unnamed =
      MapSegment::LoadMapSegments(App().Main().CurrentProfile(), asked, MapSegment::Names::Skip);
  // Taken off before the checks, as it points to a local object and would go on counting.
  sqlite3_set_authorizer(Db()->Handle(), nullptr, nullptr);
  EXPECT_EQ(reads.relatives, 0);
  ASSERT_EQ(unnamed.size(), loaded.size());
  for (size_t i = 0; i < loaded.size(); ++i) {
    const MapSegment &a = unnamed[i], &b = loaded[i];
    EXPECT_TRUE(a.Notes.isEmpty());
    EXPECT_EQ(std::tie(a.Id, a.Side, a.Chr, a.StartPoint, a.EndPoint, a.Grp, a.Generation, a.rIds, a.ToolTipData),
              std::tie(b.Id, b.Side, b.Chr, b.StartPoint, b.EndPoint, b.Grp, b.Generation, b.rIds, b.ToolTipData));
  }

  const qint64 fpr = Relative("False_Positive_Region", 0);
  const qint64 m = Segment(own, fpr, 6, 1.24, 4.5);
  const std::vector<MapSegment> regions = MapSegment::LoadFPRSegments(App().Main().CurrentProfile(), {m, 777777});
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_EQ(regions[0].Notes, "1.2 to 4.5: False Positive Region");
  EXPECT_TRUE(regions[0].isFalsePositive);
}

// A chunk of the blocks' read that fails: a map painted from the other
// chunks would look whole, so the load gives none, after the one report.
TEST_F(MapSegmentTest, ABatchLoadWhoseSecondChunkFailsGivesNoBlocks) {
  const qint64 r = Relative("R");
  std::vector<qint64> blocks, regions;
  {
    Transaction t(*Db());
    // 600 ids have to be split over several statements, or there would be no second one to refuse.
    for (int i = 0; i < 600; ++i) {
      blocks.push_back(Add("Segments", DatabaseRow()
                                           .Set("ProfileId", profile)
                                           .Set("Side", "M")
                                           .Set("Chr", 1 + i % 22)
                                           .Set("StartPoint", i)
                                           .Set("EndPoint", i + 1)
                                           .Set("GroupName", "Smith")
                                           .Set("RelativeIds", QString::number(r))));
      regions.push_back(Segment(own, r, 1 + i % 22, i, i + 1));
    }
    ASSERT_TRUE(t.Commit());
  }
  // Refuses the table's columns to every statement from the second on.
  struct Second {
    const char* table;
    int reads = 0;  // the statements prepared
    static int Judge(void* self, int action, const char* table, const char*, const char*, const char*) {
      auto* s = static_cast<Second*>(self);
      // A statement announces itself with SQLITE_SELECT before its columns are asked for, so the
      // count is 1 during the first chunk and 2 during the second. SQLITE_DENY makes preparing
      // that second statement fail, which the load meets as a database error.
      if (action == SQLITE_SELECT) ++s->reads;
      if (action == SQLITE_READ && s->reads >= 2 && table && qstrcmp(table, s->table) == 0) return SQLITE_DENY;
      return SQLITE_OK;
    }
  };
  const struct {
    const char* table;
    std::function<size_t()> load;
  } cases[] = {
      {"Segments", [&] { return MapSegment::LoadMapSegments(App().Main().CurrentProfile(), blocks).size(); }},
      {"Matches", [&] { return MapSegment::LoadFPRSegments(App().Main().CurrentProfile(), regions).size(); }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.load(), 600u) << c.table;  // whole without the refusal
    messages->shown.clear();
    Second second{c.table};
    sqlite3_set_authorizer(Db()->Handle(), &Second::Judge, &second);
    // The first chunk has been read without trouble by now, yet its rows are not handed out.
    EXPECT_EQ(c.load(), 0u) << c.table;
    sqlite3_set_authorizer(Db()->Handle(), nullptr, nullptr);
    EXPECT_EQ(second.reads, 2) << c.table;  // the chunk after the refused one is not read
    ASSERT_EQ(messages->Texts().size(), 1) << c.table;
    EXPECT_TRUE(messages->Texts().front().startsWith("App.GetData Database Error: ")) << c.table;
  }
}

}  // namespace

// ---------------------------------------------------------------- The check beside the window

class MapCheckTest : public MapSegmentTest {
 protected:
  // More links than the check's first part reads: overlapping runs of two
  // groups in both letter cases, segments at the same place with other
  // relatives, links without a group, unconfirmed and unpainted ones.
  void ManyLinks() {
    Transaction t(*Db());
    // 3156 links in all: 1400 in the two Smith-Jones spellings, 1400 Brown-Green, 28 with a blank
    // group, 200 on side B and 128 unconfirmed. Starts run 0, 7, 14 and wrap at 200, so i = 30
    // gives 210 - 200 = 10, on chromosome 8. The segments of the first two kinds are 4 to 8 long.
    for (int i = 0; i < 1400; ++i) {
      const int chr = 1 + i % 23;
      const double start = (i * 7) % 200;
      // i % 3 and i % 2 vary spelling and side independently. The very first link, on chromosome 1
      // from 0 to 4, is remembered together with its relative.
      const qint64 l = Painted(chr, start, start + 4 + i % 5, i % 3 ? "Smith-Jones" : "smith-JONES", i % 2 ? "M" : "P",
                               true, i == 0 ? &firstRelative : nullptr);
      if (i == 0) firstLink = l;
      Painted(chr, start, start + 4 + i % 5, "Brown-Green", "P");  // the same place, another relative
      if (i % 50 == 0) blank.push_back(Painted(chr, start, start + 1, " ", "M"));
      if (i % 7 == 0) Painted(chr, start, start + 2, "Smith-Jones", "B");
      if (i % 11 == 0) Painted(chr, start, start + 2, "Smith-Jones", "M", false);
    }
    ASSERT_TRUE(t.Commit());
  }
  // Steps the check to its end; the number of slices it took.
  int StepToEnd() {
    // Starts at 1 because the last call, the one that returns false, is a slice too and is not
    // counted by the loop.
    int slices = 1;
    while (MatchMethods::StepSegmentMapCheck()) ++slices;
    return slices;
  }
  QString Digest() {
    // Digest and block count as one string, so one comparison covers both; empty if the profile
    // has no digest row.
    auto rs = Db()->Select("SELECT Digest || '/' || Blocks FROM SegmentMapDigests WHERE ProfileId = ?", {profile});
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QString();
  }
  // The map the one-turn rebuild makes of the links as they are now.
  std::vector<BlockRow> OneTurnMap() {
    // Without its digest the map cannot be proven current, so the call below has to build it
    // afresh rather than accept the sliced one.
    EXPECT_TRUE(Db()->Execute("DELETE FROM SegmentMapDigests"));
    EXPECT_TRUE(MatchMethods::AddSegments2DB(App().Main().CurrentProfile()));
    return Blocks();
  }
  std::vector<qint64> blank;
  qint64 firstLink = 0, firstRelative = 0;  // read in the check's first part
};

TEST_F(MapCheckTest, TheCheckInSlicesBuildsTheMapOfTheOneTurnRebuildAndProvesItCurrent) {
  ManyLinks();
  Q_EMIT app.Events().SegmentMapOutdated();
  ASSERT_TRUE(MatchMethods::CheckSegmentMap(App().Main().CurrentProfile()));
  EXPECT_TRUE(MatchMethods::SegmentMapChecking());
  EXPECT_TRUE(MatchMethods::SegmentMapStale());
  EXPECT_TRUE(Blocks().empty());  // nothing is written before every link is read
  // All these links must not fit into one slice, or the test would say nothing about slicing.
  EXPECT_GE(StepToEnd(), 2);
  EXPECT_FALSE(MatchMethods::SegmentMapStale());
  EXPECT_EQ(hooks.cleared, 1);
  for (qint64 id : blank) EXPECT_EQ(Count("SELECT isConfirmed FROM ProfileToMatches WHERE Id = ?", {id}), 0);
  const auto sliced = Blocks();
  const QString digest = Digest();
  ASSERT_GT(sliced.size(), 23u);
  EXPECT_FALSE(digest.isEmpty());
  EXPECT_EQ(OneTurnMap(), sliced);
  // Both ways have to store the same digest: otherwise each would take the other's map for
  // outdated and build it again.
  EXPECT_EQ(Digest(), digest);

  // Checked again without a change: proven current, nothing written.
  const int before = sqlite3_total_changes(Db()->Handle());
  Q_EMIT app.Events().SegmentMapOutdated();
  ASSERT_TRUE(MatchMethods::CheckSegmentMap(App().Main().CurrentProfile()));
  StepToEnd();
  EXPECT_EQ(sqlite3_total_changes(Db()->Handle()), before);
  EXPECT_FALSE(MatchMethods::SegmentMapStale());
  EXPECT_EQ(Blocks(), sliced);
  // A current map is not checked at all; a project that cannot be written
  // is shown as it is stored.
  EXPECT_FALSE(MatchMethods::CheckSegmentMap(App().Main().CurrentProfile()));
  Q_EMIT app.Events().SegmentMapOutdated();
  app.ReadOnly = true;
  EXPECT_FALSE(MatchMethods::CheckSegmentMap(App().Main().CurrentProfile()));
  EXPECT_FALSE(MatchMethods::SegmentMapChecking());
  app.ReadOnly = false;
  EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join("|").toStdString();
}

TEST_F(MapCheckTest, ALinkChangedDuringTheCheckIsInTheMap) {
  ManyLinks();
  const qint64 link = firstLink, moved = firstRelative;
  Q_EMIT app.Events().SegmentMapOutdated();
  ASSERT_TRUE(MatchMethods::CheckSegmentMap(App().Main().CurrentProfile()));
  // The first slice has read firstLink in its old state by now, so the edit below concerns a link
  // the check is already past.
  ASSERT_TRUE(MatchMethods::StepSegmentMapCheck());
  // An edit as the pages make it: the link changes and the map is marked.
  ASSERT_TRUE(Db()->Execute("UPDATE ProfileToMatches SET GroupName = 'Moved-Group' WHERE Id = ?", {link}));
  Q_EMIT app.Events().SegmentMapOutdated();
  StepToEnd();
  EXPECT_FALSE(MatchMethods::SegmentMapStale());
  const auto checked = Blocks();
  // Moved-Group holds just this link, so exactly one block with that single relative must exist; a
  // check that went on with its old reading would show none.
  EXPECT_EQ(
      std::count_if(checked.begin(), checked.end(),
                    [&](const BlockRow& b) { return b.group == "Moved-Group" && b.ids == QString::number(moved); }),
      1);
  EXPECT_EQ(OneTurnMap(), checked);

  EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join("|").toStdString();
}

TEST_F(MapCheckTest, ClosingOrSwitchingTheProjectDuringTheCheckEndsItCleanly) {
  ManyLinks();
  // The reopen comes first because it expects no blocks yet. That pass ends with a finished map,
  // which the pass for the one-turn rebuild does not mind.
  for (bool byOneTurn : {false, true}) {
    Q_EMIT app.Events().SegmentMapOutdated();
    ASSERT_TRUE(MatchMethods::CheckSegmentMap(App().Main().CurrentProfile())) << byOneTurn;
    ASSERT_TRUE(MatchMethods::StepSegmentMapCheck());
    if (byOneTurn) {
      // Another page's rebuild in one turn takes the check's place.
      ASSERT_TRUE(MatchMethods::AddSegments2DB(App().Main().CurrentProfile()));
      EXPECT_FALSE(MatchMethods::SegmentMapChecking());
      EXPECT_FALSE(MatchMethods::SegmentMapMarked());
      EXPECT_FALSE(Blocks().empty());
      continue;
    }
    // The check is dropped with the project before it has written anything. There is no block and
    // no digest, so nothing half done is left that could pass for a finished map, and the mark
    // survives.
    ASSERT_TRUE(project->Reopen());
    SetCurrent(profile, own);
    EXPECT_FALSE(MatchMethods::SegmentMapChecking());
    EXPECT_TRUE(MatchMethods::SegmentMapMarked());  // still to be checked
    EXPECT_FALSE(MatchMethods::StepSegmentMapCheck());
    EXPECT_TRUE(Blocks().empty());
    EXPECT_TRUE(Digest().isEmpty());
    // The reopened project is checked from the start.
    ASSERT_TRUE(MatchMethods::CheckSegmentMap(App().Main().CurrentProfile()));
    StepToEnd();
    EXPECT_FALSE(Blocks().empty());
    EXPECT_FALSE(MatchMethods::SegmentMapMarked());
  }
  EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join("|").toStdString();
}

// The map is checked after what outdates it says so, and after nothing else.
TEST_F(MapCheckTest, TheMapIsCheckedAfterTheActionsThatOutdateItAndNotOtherwise) {
  const qint64 r = Relative("R");
  const qint64 m = Segment(own, r, 1, 10, 20);
  SegmentLink(profile, m, r, "M", "Smith-Jones", true);
  const auto& current = App().Main().CurrentProfile();
  // The edits build on each other: marking turns Smith-Jones on M into Brown-Green on P, the next
  // one types Smith-Jones back, and the last sets M again. Each therefore changes a stored value;
  // in another order an edit could be a mere repeat.
  const struct {
    const char* action;
    std::function<void()> run;
    bool checks;
  } cases[] = {
      {"nothing", [] {}, false},
      {"the signal", [&] { Q_EMIT app.Events().SegmentMapOutdated(); }, true},
      {"a segment marked", [&] { EXPECT_TRUE(SegmentListData::MarkSegments(profile, {m}, "Brown-Green", "P")); }, true},
      {"a link's group typed",
       [&] { SegmentListData::StoreSegmentField(profile, m, "GroupName", "Smith-Jones", nullptr); }, true},
      {"a link's side typed on the MRCA panel", [&] { MRCAPanelData::EditSide(profile, m, "M"); }, true},
      {"a segment hidden", [&] { EXPECT_TRUE(SegmentListData::SetHidden(profile, {m}, true)); }, false},
      {"the window's own rebuild", [&] { EXPECT_TRUE(MatchMethods::AddSegments2DB(current)); }, false},
  };
  for (const auto& c : cases) {
    // Each case starts from a current map, so a mark found afterwards comes from its own action.
    ASSERT_TRUE(MatchMethods::AddSegments2DB(current)) << c.action;
    ASSERT_FALSE(MatchMethods::SegmentMapStale()) << c.action;
    c.run();
    // Hiding a segment changes nothing the blocks are built from, and a rebuild clears the mark
    // itself, so both leave nothing to check.
    EXPECT_EQ(MatchMethods::SegmentMapMarked(), c.checks) << c.action;
    // CheckSegmentMap returns whether a check began. It is not stepped by hand here; turning the
    // event loop below carries it to its end.
    EXPECT_EQ(MatchMethods::CheckSegmentMap(current), c.checks) << c.action;
    while (MatchMethods::SegmentMapChecking()) QCoreApplication::processEvents();
    EXPECT_FALSE(MatchMethods::SegmentMapStale()) << c.action;
  }
  EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join("|").toStdString();
}

TEST_F(MapCheckTest, TheMapsCommitRunsBesideTheWindowAndALaterStepEndsTheCheck) {
  Painted(1, 10, 20, "Smith-Jones");
  Painted(2, 10, 20, "Brown-Green", "P");
  hooks.SetStatus("Before");
  QString seen;
  bool held = false;
  // The function given here looks at the window's state while the commit is under way. What it
  // sees is kept in seen and held, as both are gone once the check ends.
  CommitWatch watch([&] {
    seen = hooks.StatusText();
    held = app.Tasks().ProjectHeld();
  });
  Q_EMIT app.Events().SegmentMapOutdated();
  ASSERT_TRUE(MatchMethods::CheckSegmentMap(App().Main().CurrentProfile()));
  // The step that writes the map starts its commit and returns.
  while (MatchMethods::StepSegmentMapCheck() && !Db()->IsLent()) {
  }
  // The connection is lent out for the commit. Until it comes back the check counts as running,
  // the status line says so, the project is held, and the map page has not been told, as the
  // blocks are not yet stored for good.
  ASSERT_TRUE(Db()->IsLent());
  EXPECT_TRUE(MatchMethods::SegmentMapChecking());
  EXPECT_EQ(hooks.StatusText(), "Segment map :  Saving changes...");
  EXPECT_TRUE(app.Tasks().ProjectHeld());  // the menu commands wait for it
  EXPECT_EQ(hooks.cleared, 0);
  // The event loop turns while it runs; the check ends once it is back.
  while (MatchMethods::SegmentMapChecking()) QCoreApplication::processEvents();
  EXPECT_EQ(watch.beside.load(), 1);
  EXPECT_EQ(watch.onWindowThread.load(), 0);
  EXPECT_TRUE(watch.Looked());
  EXPECT_EQ(seen, "Segment map :  Saving changes...");
  EXPECT_TRUE(held);
  // The status that stood before the check is put back, not blanked.
  EXPECT_EQ(hooks.StatusText(), "Before");
  EXPECT_FALSE(app.Tasks().ProjectHeld());
  EXPECT_EQ(hooks.cleared, 1);
  EXPECT_EQ(Blocks().size(), 2u);
  EXPECT_FALSE(MatchMethods::SegmentMapStale());
  EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join("|").toStdString();
}

// What waits for the check runs once, in a turn after its end, for the
// profile and the project it was asked on.
TEST_F(MapCheckTest, WhatWaitsForTheCheckRunsOnceAfterItsEndOnItsOwnProfileAndProject) {
  ManyLinks();
  qint64 otherOwn = 0;
  const qint64 other = MakeProfile("CD", &otherOwn);
  // runs says how often the waiting call is to run. Rereading a changed link or finishing through
  // a rebuild in one call still leads to a current map of the same profile, so it runs once; after
  // a change of profile or a reopen it is dropped.
  const struct {
    const char* meanwhile;
    std::function<void()> run;
    int runs;
  } cases[] = {
      {"nothing", [] {}, 1},
      {"a link changed, read again",
       [&] {
         ASSERT_TRUE(Db()->Execute("UPDATE ProfileToMatches SET GroupName = 'Moved-Group' WHERE Id = ?", {firstLink}));
         Q_EMIT app.Events().SegmentMapOutdated();
       },
       1},
      {"a rebuild in one call", [&] { ASSERT_TRUE(MatchMethods::AddSegments2DB(App().Main().CurrentProfile())); }, 1},
      {"another profile chosen",
       [&] {
         SetCurrent(other, otherOwn);
         MatchMethods::StopSegmentMapCheck();
       },
       0},
      {"the project reopened",
       [&] {
         ASSERT_TRUE(project->Reopen());
         SetCurrent(profile, own);
       },
       0},
  };
  for (const auto& c : cases) {
    SetCurrent(profile, own);
    Q_EMIT app.Events().SegmentMapOutdated();
    ASSERT_TRUE(MatchMethods::CheckSegmentMap(App().Main().CurrentProfile())) << c.meanwhile;
    ASSERT_TRUE(MatchMethods::StepSegmentMapCheck()) << c.meanwhile;
    QObject asker;
    // Held by a pointer so that it can be destroyed while its call is still waiting; the call has
    // to go with it.
    auto gone = std::make_unique<QObject>();
    int first = 0, runs = 0, goneRuns = 0;
    bool endedBefore = false;
    MatchMethods::AfterSegmentMapCheck(&asker, App().Main().CurrentProfile(), [&] { ++first; });
    MatchMethods::AfterSegmentMapCheck(&asker, App().Main().CurrentProfile(), [&] {  // takes the first one's place
      ++runs;
      endedBefore = !MatchMethods::SegmentMapStale() && hooks.cleared > 0;
    });
    MatchMethods::AfterSegmentMapCheck(gone.get(), App().Main().CurrentProfile(), [&] { ++goneRuns; });
    gone.reset();
    // Reset after the calls are registered, so a count above zero inside the waiting call proves
    // that the page was told during this case and before the call ran.
    hooks.cleared = 0;
    c.run();
    EXPECT_EQ(runs, 0) << c.meanwhile;  // never inside the call that ends the check
    while (MatchMethods::SegmentMapChecking()) QCoreApplication::processEvents();
    // One more turn: when the check has ended within c.run() the loop above does not turn at all,
    // and the waiting call has had no chance to run.
    QCoreApplication::processEvents();
    EXPECT_EQ(first, 0) << c.meanwhile;
    EXPECT_EQ(runs, c.runs) << c.meanwhile;
    EXPECT_EQ(goneRuns, 0) << c.meanwhile;
    if (c.runs) EXPECT_TRUE(endedBefore) << c.meanwhile;
    // With no check under way, at once.
    MatchMethods::AfterSegmentMapCheck(&asker, App().Main().CurrentProfile(), [&] { ++runs; });
    // Checked without turning the event loop, which shows that the call ran inside
    // AfterSegmentMapCheck itself.
    EXPECT_EQ(runs, c.runs + 1) << c.meanwhile;
  }
  EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join("|").toStdString();
}
