// The relative comparison page's rules against a real project: who is
// listed for a group, the lines of descent, the segment rows, the bands and
// the write of family group, side, note and status.
#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "GroupTestSupport.h"
#include "core/ProjectDatabase.h"
#include "model/GroupCompareData.h"
#include "model/RelativePageData.h"

namespace D = GroupCompareData;

namespace {

class GroupCompareTest : public GroupDbTest {
 protected:
  // Seq and Name are QVariants so that a test can store NULL.
  static qint64 Entry(qint64 relative, const QVariant& seq, const QVariant& name, const QString& group = QString(),
                      const QVariant& born = 0) {
    return Db()->AddRow("Ahnentafels", DatabaseRow()
                                           .Set("RelativeId", relative)
                                           .Set("Seq", seq)
                                           .Set("Name", name)
                                           .Set("GroupName", group)
                                           .Set("BirthYear", born)
                                           .Set("BirthPlace", "Leeds")
                                           .Set("DeathYear", 0));
  }
  static void Link(qint64 profileId, qint64 relative, const QString& side = "P", const QString& note = QString()) {
    Db()->AddRow(
        "ProfileToRelative",
        DatabaseRow().Set("ProfileId", profileId).Set("RelativeId", relative).Set("Side", side).Set("MRCANote", note));
  }
  // With matchRow false the link points at 999999, an id without a row in Matches, which is how a
  // deleted segment looks to the page.
  void Segment(qint64 profileId, qint64 relative, int chr, double start, bool matchRow = true) {
    qint64 match = 999999;
    if (matchRow)
      match = Db()->AddRow("Matches", DatabaseRow()
                                          .Set("RelativeId1", std::min(own, relative))
                                          .Set("RelativeId2", std::max(own, relative))
                                          .Set("Chr", chr)
                                          .Set("StartPoint", start)
                                          .Set("EndPoint", start + 12.345)
                                          .Set("cMs", 0.04));
    Db()->Execute("PRAGMA foreign_keys = OFF");
    Db()->AddRow("ProfileToMatches", DatabaseRow()
                                         .Set("ProfileId", profileId)
                                         .Set("MatchId", match)
                                         .Set("RelativeId", relative)
                                         .Set("GroupName", "Smith-Jones")
                                         .Set("Side", "M"));
    Db()->Execute("PRAGMA foreign_keys = ON");
  }
  static std::vector<qint64> Seqs(const std::vector<D::DescendantRow>& rows) {
    std::vector<qint64> out;
    for (const auto& r : rows) out.push_back(r.cells[1].toLongLong());
    return out;
  }
  static QStringList Listed(const std::vector<D::RelativeRow>& rows) {
    QStringList out;
    for (const auto& r : rows) out << r.cells.join('|');
    return out;
  }
};

// ---------------------------------------------------------------- the walk

TEST_F(GroupCompareTest, LinesOfDescentFollowTheWalk) {
  struct Case {
    const char* what;
    std::vector<std::pair<qint64, QString>> entries;  // Seq, GroupName
    bool ancestorMode;
    std::vector<qint64> chosen;  // ancestor mode: the entries' Seqs handed over, in order
    std::vector<qint64> seqs;
  };
  // A group name sits on the child of the couple it names. Group on 12: the line starts at the
  // father, 2 * 12 = 24, then halves to 12, 6 and 3 and stops before 1; 6 has no entry and is left
  // out. With 24 missing it starts at 12, even when the wife 25 is there. For ancestors the
  // highest chosen number decides, so 6 then 12 gives the same line as 12 then 6.
  const std::vector<Case> cases = {
      {"group on 12, no 6", {{24, ""}, {25, ""}, {12, "Smith-Jones"}, {3, ""}}, false, {}, {24, 12, 3}},
      {"group on the relative", {{1, "Smith-Jones"}, {2, ""}, {3, ""}}, false, {}, {2}},
      {"husband missing", {{12, "Smith-Jones"}, {25, ""}, {6, ""}, {3, ""}}, false, {}, {12, 6, 3}},
      {"ancestors 12 then 6", {{24, ""}, {12, ""}, {6, ""}, {3, ""}}, true, {12, 6}, {24, 12, 6, 3}},
      {"ancestors 6 then 12", {{24, ""}, {12, ""}, {6, ""}, {3, ""}}, true, {6, 12}, {24, 12, 6, 3}},
      {"ancestor 12 without 24", {{12, ""}, {6, ""}, {3, ""}}, true, {6, 12}, {12, 6, 3}},
      {"ancestor is the relative", {{1, ""}, {2, ""}, {3, ""}}, true, {1}, {2}},
  };
  for (const Case& c : cases) {
    const qint64 r = AddRelativeRow(c.what);
    std::map<qint64, qint64> idOf;  // Seq -> entry id
    for (const auto& [seq, group] : c.entries) idOf[seq] = Entry(r, seq, QString("P%1").arg(seq), group);
    std::vector<qint64> ordered;  // the chosen entries in the case's order
    for (qint64 s : c.chosen) ordered.push_back(idOf[s]);
    std::vector<qint64> rIds, seqs;
    // Turns entry ids into two parallel lists, relatives and numbers. In group mode both stay
    // empty and the caption does the selecting.
    if (c.ancestorMode) D::AncestorRelatives(ordered, rIds, seqs);
    const auto rows = D::DescendantRows({r}, c.ancestorMode ? D::AncestorCaption() : "smith-jones", rIds, seqs);
    EXPECT_EQ(Seqs(rows), c.seqs) << c.what;
  }
}

TEST_F(GroupCompareTest, DescendantRowCells) {
  const qint64 r = AddRelativeRow("Ann Example", 3);
  Entry(r, 4, "Husband", "", 1850);
  Entry(r, 5, "");  // the wife's entry has no name
  Entry(r, 2, "Father", "Smith-Jones", 0);
  Entry(r, QVariant(), "No number", "Smith-Jones");  // a NULL Seq is no step of any walk
  const auto rows = D::DescendantRows({r}, "Smith-Jones", {}, {});
  ASSERT_EQ(Seqs(rows), (std::vector<qint64>{4, 2}));
  // Cell 3 is the wife. Her entry 5 exists without a name and gives an empty cell, unlike the
  // missing entry 3 of the next row.
  EXPECT_EQ(rows[0].cells, (QStringList{"Ann Example", "4", "Husband", "", "1850", "Leeds", "", "", "3", "", ""}));
  EXPECT_EQ(rows[1].cells[3], "Unknown");  // Seq 3 is missing
  EXPECT_EQ(rows[1].cells[4], "");         // born 0
  EXPECT_EQ(rows[0].relativeId, r);

  // Of two entries with one number, the first written holds.
  const qint64 twice = AddRelativeRow("Two of one number");
  Entry(twice, 2, "First", "SMITH-JONES");
  Entry(twice, 2, "Second", "Smith-Jones");
  // Rows come relative by relative in the order asked for: 2 for the first, then 4 and 2 for r.
  const auto both = D::DescendantRows({twice, r}, "smith-jones", {}, {});
  ASSERT_EQ(Seqs(both), (std::vector<qint64>{2, 4, 2}));
  EXPECT_EQ(both[0].cells[2], "First");

  // A relative not in rIds gives no line in ancestor mode; the walk ends
  // for numbers of 0 and below and never overflows.
  EXPECT_TRUE(D::DescendantRows({r}, D::AncestorCaption(), {r + 100}, {4}).empty());
  EXPECT_TRUE(D::LineNumbers(0).empty());
  EXPECT_TRUE(D::LineNumbers(-5).empty());
  // The start is 2^63 - 2, whose wife would be the largest qint64. Halving gives 2^62 - 1, all
  // ones in binary, and each further step drops one bit until 3; the next would be 1, the
  // relative.
  const auto huge = D::LineNumbers(std::numeric_limits<qint64>::max() - 1);
  EXPECT_EQ(huge.front(), std::numeric_limits<qint64>::max() - 1);
  EXPECT_EQ(huge.back(), 3);
}

// ------------------------------------------------------------ who is listed

TEST_F(GroupCompareTest, WhoIsListedForAGroup) {
  const qint64 other = AddRelativeRow("Second Profile");
  const qint64 otherProfile = AddProfile("Second Profile", "SP", other);
  const qint64 twice = AddRelativeRow("Two Entries");
  const qint64 unlinked = AddRelativeRow("Not Linked");
  const qint64 elsewhere = AddRelativeRow("Other View");
  const qint64 plain = AddRelativeRow("No Segments");
  // Everyone gets an entry of the group, so only links, ownership and segments decide who is
  // listed.
  for (qint64 r : {twice, unlinked, elsewhere, plain, other, own}) Entry(r, 6, "X", "Smith-Jones");
  Entry(twice, 12, "Y", "SMITH-JONES");
  for (qint64 r : {twice, elsewhere, plain, other}) Link(profile, r);
  Link(otherProfile, unlinked);
  Segment(profile, twice, 1, 1.0);
  Segment(otherProfile, elsewhere, 1, 1.0);

  const std::vector<qint64> ids = D::GroupRelatives(App().Main().CurrentProfile(), "smith-jones");
  // The own relative qualifies without a link; the unlinked one does not.
  EXPECT_EQ(ids, (std::vector<qint64>{twice, elsewhere, plain, other, own}));
  // Another profile's own relative is never listed; the profile's own is
  // left out while it has no link at all.
  EXPECT_EQ(Listed(D::RelativeRows(App().Main().CurrentProfile(), ids, false)),
            (QStringList{"Two Entries|P|", "Other View|P|", "No Segments|P|"}));
  // A link from the other profile is enough to bring the own relative back, with that link's side.
  Link(otherProfile, own, "M");
  EXPECT_EQ(Listed(D::RelativeRows(App().Main().CurrentProfile(), ids, false)).last(), "Profile Person|M|");
  // With segment data only: segments in any profile's view count.
  EXPECT_EQ(Listed(D::RelativeRows(App().Main().CurrentProfile(), ids, true)),
            (QStringList{"Two Entries|P|", "Other View|P|"}));
}

TEST_F(GroupCompareTest, CaptionsAreMatchedAsTyped) {
  const qint64 a = AddRelativeRow("Quote");
  const qint64 b = AddRelativeRow("Plain");
  Link(profile, a);
  Link(profile, b);
  Entry(a, 6, "X", "O'Neil-100%_");
  Entry(b, 6, "X", "Smith-Jones");
  // Characters with a meaning in LIKE patterns or SQL text must be compared literally: as a
  // pattern, % would match every caption and _ any single character. The last caption lacks the
  // final underscore, so it must miss too.
  for (const char* caption : {"%", "_", "' OR '1'='1", "Smith-Jones' --", "O'Neil-100%"})
    EXPECT_TRUE(D::GroupRelatives(App().Main().CurrentProfile(), caption).empty()) << caption;
  EXPECT_EQ(D::GroupRelatives(App().Main().CurrentProfile(), "o'neil-100%_"), std::vector<qint64>{a});
}

TEST_F(GroupCompareTest, SideAndNoteComeFromTheCurrentProfile) {
  // The current profile is the second one, so the first link of the
  // relative by profile belongs to the other.
  const qint64 second = AddRelativeRow("Second Profile");
  const qint64 current = AddProfile("Second Profile", "SP", second);
  App().Main().CurrentProfile()->Id = current;
  App().Main().CurrentProfile()->RelativeId = second;
  const qint64 r = AddRelativeRow("Linked Twice");
  Link(profile, r, "P", "other profile's note");
  Link(current, r, "M", "line one\r\nline two\rthree\nfour");
  Entry(r, 6, "X", "Smith-Jones");
  // Carriage return and line feed each become one slash, so the pair gives two and a lone one
  // gives one. The side is M from the current profile's link, though the P link was written first.
  EXPECT_EQ(Listed(D::RelativeRows(App().Main().CurrentProfile(),
                                   D::GroupRelatives(App().Main().CurrentProfile(), "Smith-Jones"), false)),
            QStringList{"Linked Twice|M|line one//line two/three/four"});
  // A relative linked elsewhere only shows that link's side.
  const qint64 only = AddRelativeRow("Elsewhere");
  Link(profile, only, "P", "n");
  EXPECT_EQ(Listed(D::RelativeRows(App().Main().CurrentProfile(), {only}, false)), QStringList{"Elsewhere|P|n"});
}

// ------------------------------------------------------------ segment rows

TEST_F(GroupCompareTest, SegmentRowsOfTheSelectedRelatives) {
  const qint64 a = AddRelativeRow("Alpha");
  const qint64 b = AddRelativeRow("Beta");
  Segment(profile, a, 5, 10.0);
  Segment(profile, b, 5, 8.0);
  Segment(profile, b, 7, 1.0, false);  // its segment row is gone
  const qint64 other = AddProfile("Other", "OT", AddRelativeRow("Other Own"));
  Segment(other, a, 9, 3.0);  // another profile's view
  // The relatives are asked for as b, a, and the rows follow that order although a's segment was
  // written first. The segment in the other profile's view stays out, which leaves three rows.
  const auto rows = D::SegmentRows(App().Main().CurrentProfile(), {b, a});
  ASSERT_EQ(rows.size(), 3u);
  // Start 8.0 gives the end 8.0 + 12.345 = 20.345, listed as 20.3; 0.04 cMs shows as 0.0.
  EXPECT_EQ(rows[0].cells, (QStringList{"Beta", "Smith-Jones", "M", "5", "8.0", "20.3", "0.0", ""}));
  EXPECT_EQ(rows[1].cells.mid(3, 4), (QStringList{"0", "0.0", "0.0", "0.0"}));
  EXPECT_EQ(rows[2].relativeId, a);
  EXPECT_EQ(D::FormatPosition(12.345), "12.3");
}

// ------------------------------------------------------------------ bands

TEST_F(GroupCompareTest, BandColours) {
  const Application& app = App();
  // The band changes with the name, not the id: Ann keeps one band over two rows, and Bob and bob
  // share one although their ids are 11 and 12, because case is ignored.
  const std::vector<D::BandInput> rows = {{own, "Me"}, {10, "Ann"}, {10, "Ann"}, {11, "Bob"}, {12, "bob"}, {13, "Cy"}};
  const std::vector<QColor> bands = D::BandColours(rows, {own});
  // The own relative is rose and takes no turn, so Ann after it starts with the grid colour just
  // as in the list without it.
  EXPECT_EQ(bands, (std::vector<QColor>{app.ColorRose, app.ColorGrid, app.ColorGrid, app.ColorWhite, app.ColorWhite,
                                        app.ColorGrid}));
  EXPECT_EQ(D::BandColours({{10, "Ann"}, {11, "Bob"}}, {})[0], app.ColorGrid);
}

TEST_F(GroupCompareTest, MenuItems) {
  // The first flag decides whether there is a menu at all; the second only adds the set action to
  // it.
  EXPECT_TRUE(D::MenuItems(false, true).isEmpty());
  EXPECT_EQ(D::MenuItems(true, false), QStringList{"Merge Selected Relatives"});
  EXPECT_EQ(D::MenuItems(true, true),
            (QStringList{"Merge Selected Relatives", "Set Relative Family Group, Side & Status"}));
}

// ------------------------------------------------------ the set action

class SetGroupFieldsTest : public GroupCompareTest {
 protected:
  void SetUp() override {
    GroupCompareTest::SetUp();
    // This entry in the profile's own tree supplies what is written to the others: the spelling
    // Smith-Jones and side P, as 8 halves to 4 and then 2, the father.
    Entry(own, 8, "Own child", "Smith-Jones");  // Seq 8: the paternal side
    for (const char* name : {"First", "Second"}) {
      const qint64 r = AddRelativeRow(name);
      Link(profile, r, "?", "kept note");
      ids.push_back(r);
    }
    // The second has the couple in its tree, so its note gets the line.
    Entry(ids[1], 1, "Second");
    // The group sits on 3, so the couple is 6 and 7 and the note becomes "John Smith m. Mary Jones
    // thru Child".
    Entry(ids[1], 3, "Child", "Smith-Jones");
    Entry(ids[1], 6, "John Smith");
    Entry(ids[1], 7, "Mary Jones");
    unlinked = AddRelativeRow("Unlinked");
    // The own relative is linked, so a missing link cannot be the reason when its fields stay
    // unchanged.
    Link(profile, own);
  }
  // Joins the fields the action may change into one text, so a single comparison shows whether a
  // relative was touched. StatusDate needs ifnull, as joining NULL with || makes the whole text
  // NULL.
  QString Fields(qint64 r) {
    return Text(
               "Select FamilyGroup || '|' || Side || '|' || MRCANote from ProfileToRelative where RelativeId = ? "
               "and ProfileId = ?",
               {r, profile}) +
           "|" + Text("Select Status || '|' || ifnull(StatusDate, '') from Relatives where Id = ?", {r});
  }
  std::vector<qint64> ids;
  qint64 unlinked = -1;
};

TEST_F(SetGroupFieldsTest, WritesTheFourValues) {
  const QString before = Fields(own);
  ASSERT_TRUE(D::SetGroupFields(App().Main().CurrentProfile(), {ids[0], ids[1], unlinked, own}, "smith-jones"));
  const QString today = RelativePageData::TodaySql();
  // The caption was typed in lower case; stored is the spelling of the entry. The side goes from ?
  // to P, and without the couple in the tree the old note stays.
  EXPECT_EQ(Fields(ids[0]), "Smith-Jones|P|kept note|5|" + today);
  EXPECT_EQ(Fields(ids[1]), "Smith-Jones|P|John Smith m. Mary Jones thru Child|5|" + today);
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where RelativeId = ?", {unlinked}), 0);
  EXPECT_EQ(Fields(own), before);
  EXPECT_TRUE(messages->Texts().isEmpty());
}

TEST_F(SetGroupFieldsTest, AFailureHalfWayUndoesEverything) {
  const QString first = Fields(ids[0]), second = Fields(ids[1]);
  // The trigger lets the first relative through and refuses the status of the second, so the
  // checks below show that one transaction covers them all.
  Db()->Execute(QString("Create Trigger failStatus Before Update on Relatives When new.Id = %1 "
                        "Begin Select raise(abort, 'injected'); End")
                    .arg(ids[1]));
  EXPECT_FALSE(D::SetGroupFields(App().Main().CurrentProfile(), ids, "Smith-Jones"));
  EXPECT_EQ(Fields(ids[0]), first);
  EXPECT_EQ(Fields(ids[1]), second);
  // Depth 0 shows that the failed call left no transaction open for later writes to fall into.
  EXPECT_EQ(Db()->TransactionDepth(), 0);
  ASSERT_FALSE(messages->Texts().isEmpty());
  EXPECT_TRUE(messages->Texts().last().contains("injected"));
  // Without an entry of the group in the profile's tree nothing is written.
  EXPECT_FALSE(D::SetGroupFields(App().Main().CurrentProfile(), ids, "Ancestor Comparison"));
  EXPECT_EQ(Fields(ids[0]), first);
}

}  // namespace
