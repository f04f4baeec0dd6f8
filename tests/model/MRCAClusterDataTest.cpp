// The MRCA analysis page's clusters and relative rows against a real project.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "GroupTestSupport.h"
#include "PartReads.h"
#include "WholeReads.h"
#include "common/TextUtilities.h"
#include "core/ProjectDatabase.h"
#include "model/AhnentafelMethods.h"
#include "model/AhnentafelRows.h"
#include "model/CurrentProfile.h"
#include "model/FamilyComparisonData.h"
#include "model/ICWMethods.h"
#include "model/MRCAClusterData.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"
#include "model/SegmentMethods.h"

namespace M = MRCAClusterData;

namespace {

class MRCAClusterTest : public GroupDbTest {
 protected:
  qint64 Relative(const QString& name, int status = 0) {
    const qint64 id = AddRelativeRow(name);
    Db()->Execute("Update Relatives set Status = ? where Id = ?", {status, id});
    return id;
  }
  static void Link(qint64 profileId, qint64 relativeId, const QString& side = QString(),
                   const QString& family = QString(), const QString& note = QString()) {
    Db()->AddRow("ProfileToRelative", DatabaseRow()
                                          .Set("ProfileId", profileId)
                                          .Set("RelativeId", relativeId)
                                          .Set("Side", side)
                                          .Set("FamilyGroup", family)
                                          .Set("MRCANote", note));
  }
  void Link(qint64 relativeId, const QString& side = QString(), const QString& family = QString(),
            const QString& note = QString()) {
    Link(profile, relativeId, side, family, note);
  }
  static qint64 Entry(qint64 relativeId, qint64 seq, const QVariant& group, const QString& birth = QString(),
                      const QString& death = QString(), const QString& marriage = QString()) {
    return Db()->AddRow("Ahnentafels", DatabaseRow()
                                           .Set("RelativeId", relativeId)
                                           .Set("Seq", seq)
                                           .Set("GroupName", group)
                                           .Set("BirthPlace", birth)
                                           .Set("DeathPlace", death)
                                           .Set("MarriagePlace", marriage));
  }
  // A segment between the profile and the relative, assigned to the group.
  void Segment(qint64 relativeId, const QString& group, const QVariant& confirmed, bool hidden = false) {
    const qint64 match = Db()->AddRow("Matches", DatabaseRow()
                                                     .Set("RelativeId1", std::min(own, relativeId))
                                                     .Set("RelativeId2", std::max(own, relativeId))
                                                     .Set("Chr", 1)
                                                     .Set("StartPoint", 1.0)
                                                     .Set("EndPoint", 20.0));
    Db()->AddRow("ProfileToMatches", DatabaseRow()
                                         .Set("ProfileId", profile)
                                         .Set("MatchId", match)
                                         .Set("RelativeId", relativeId)
                                         .Set("GroupName", group)
                                         .Set("isConfirmed", confirmed)
                                         .Set("isHidden", hidden));
  }
  void SharedCM(qint64 relativeId, double cms) {
    Db()->AddRow("ICWs", DatabaseRow()
                             .Set("RelativeId1", std::min(own, relativeId))
                             .Set("RelativeId2", std::max(own, relativeId))
                             .Set("cMs", cms));
  }
  static QStringList Names(const std::vector<M::ClusterRow>& rows) {
    QStringList names;
    for (const auto& r : rows) names << r.name + "|" + r.gen + "|" + r.side;
    return names;
  }
  static QList<qint64> Ids(const std::vector<M::RelativeRow>& rows) {
    QList<qint64> ids;
    for (const auto& r : rows) ids << r.id;
    return ids;
  }
};

// ------------------------------------------------------------ relative rows

TEST_F(MRCAClusterTest, SideFilterLetsThroughOnlyRelativesThatDoNotContradictTheCluster) {
  struct Case {
    const char* cluster;
    const char* relative;
    bool added;
  };
  const Case cases[] = {{"M", "P", false}, {"M", "?", true}, {"M", "B", true}, {"M", "", true},    {"M", "m", true},
                        {"B", "P", true},  {"B", "M", true}, {"", "P", true},  {"?", "M", false},  {"?", "P", false},
                        {"?", "?", true},  {"?", "B", true}, {"?", "", true},  {"P", " M ", false}};
  for (const Case& c : cases) {
    const qint64 r = Relative("R");
    Link(r, c.relative);
    EXPECT_EQ(M::RelativeRows(App().Main().CurrentProfile(), {r}, c.cluster, 2).size(), c.added ? 1u : 0u)
        << "cluster " << c.cluster << " relative '" << c.relative << "'";
  }
  // Without a link row the side is empty and the relative passes.
  const qint64 unlinked = Relative("U");
  const auto rows = M::RelativeRows(App().Main().CurrentProfile(), {unlinked}, "M", 2);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_FALSE(rows[0].linked);
  EXPECT_EQ(rows[0].cells[2], "");
  EXPECT_EQ(rows[0].cells[3], "");
}

TEST_F(MRCAClusterTest, RelativeRowCellsFormatTheirValues) {
  const qint64 a = Relative("Ann Bell", 5);
  Link(a, "P", "Smith-Jones", "first\r\nsecond");
  SharedCM(a, 1234.56);
  Segment(a, "Smith-Jones", 1);
  const qint64 b = Relative("Bob Carr", 42);  // a status code without a name
  Link(b, "", "", "one\ntwo\nthree");
  const qint64 ghost = 9999;  // no Relatives row, so no link row either

  const auto rows = M::RelativeRows(App().Main().CurrentProfile(), {a, b, ghost}, "", 2);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].cells, QStringList({"Ann Bell", "Yes", "P", "Smith-Jones", RelativeMethods::ToStatusName(5),
                                        "1234.6", "first//second"}));
  EXPECT_EQ(rows[1].cells,
            QStringList({"Bob Carr", "", "", "", RelativeMethods::ToStatusName(42), ".0", "one/two/three"}));
  EXPECT_EQ(rows[2].cells, QStringList({"", "", "", "", "", ".0", ""}));
  // Ids out of key order come back in the order given, each with its cells.
  const auto reversed = M::RelativeRows(App().Main().CurrentProfile(), {ghost, b, a}, "", 2);
  EXPECT_EQ(Ids(reversed), QList<qint64>({ghost, b, a}));
  ASSERT_EQ(reversed.size(), 3u);
  EXPECT_EQ(reversed[2].cells, rows[0].cells);
  // The segments column stays empty in the Segment MRCAs view.
  EXPECT_EQ(M::RelativeRows(App().Main().CurrentProfile(), {a}, "", 1)[0].cells[1], "");
  EXPECT_EQ(M::FormatCM(0.45), ".5");
  EXPECT_EQ(M::FormatCM(7), "7.0");
}

// Privacy mode shows each relative under the pseudonym every page shows for
// it, also beside another relative of the same name.
TEST_F(MRCAClusterTest, RelativeRowsShowEachRelativesOwnPseudonym) {
  const qint64 a = Relative("Ann Bell"), b = Relative("Ann Bell");
  Link(a);
  Link(b);
  App().Privatize = true;
  App().UseInitialsLastName = false;
  const QString shownA = Utilities::ToPrivatizedRelativeName(a, "Ann Bell");
  const QString shownB = Utilities::ToPrivatizedRelativeName(b, "Ann Bell");
  const auto rows = M::RelativeRows(App().Main().CurrentProfile(), {a, b}, "", 2);
  App().Privatize = false;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].cells[0], shownA);
  EXPECT_EQ(rows[1].cells[0], shownB);
  EXPECT_NE(shownA, "Ann Bell");
}

TEST_F(MRCAClusterTest, BatchReadAgreesWithTheSingleRowServices) {
  const qint64 other = AddProfile("Other", "OT", Relative("Other Own"));
  QList<qint64> ids;
  for (int i = 0; i < 6; ++i) {
    const qint64 r = Relative(QString("Rel %1").arg(i), i);
    ids << r;
    if (i != 2) Link(r, i % 2 ? "M" : "P", QString("G%1").arg(i), i == 3 ? "a\r\nb" : "");
    Link(other, r, "B", "Elsewhere", "not this profile's");
    if (i % 2 == 0) SharedCM(r, 10.25 * i);
    if (i == 1 || i == 4) Segment(r, "X-Y", 0);
  }
  // A segment with Chr 0 stands for none.
  Db()->AddRow("Matches", DatabaseRow().Set("RelativeId1", own).Set("RelativeId2", ids[5]).Set("Chr", 0));
  const auto rows = M::RelativeRows(App().Main().CurrentProfile(), ids, "", 2);
  ASSERT_EQ(rows.size(), ids.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const qint64 id = ids[static_cast<int>(i)];
    const QStringList single = {RelativeMethods::ToRelativeField(id, "RelativeName"),
                                MatchMethods::HasTriangulation(id, own) ? "Yes" : "",
                                RelativeMethods::ToP2RelativeField(App().Main().CurrentProfile(), id, "Side"),
                                RelativeMethods::ToP2RelativeField(App().Main().CurrentProfile(), id, "FamilyGroup"),
                                RelativeMethods::ToRelativeStatus(id),
                                M::FormatCM(ICWMethods::toSharedDNA(id, own)),
                                M::FlattenNote(ProfileMethods::GetProfileMRCANote(profile, id))};
    EXPECT_EQ(rows[i].cells, single) << "relative " << id;
    EXPECT_EQ(rows[i].linked, ProfileMethods::IsCurrentProfilesRelative(App().Main().CurrentProfile(), id));
  }
}

// ------------------------------------------------------------ Segment MRCAs

TEST_F(MRCAClusterTest, SegmentClustersComeFromConfirmedLinksByGenerationThenName) {
  const qint64 a = Relative("A"), b = Relative("B"), c = Relative("C");
  Entry(own, 1, "Top-Couple");  // generation 1
  Entry(own, 5, "Zed-Young");   // generation 3
  Entry(own, 4, "Able-Baker");  // generation 3
  Segment(a, "Zed-Young", 1);
  Segment(a, "Able-Baker", 1);
  Segment(a, "Able-Baker", 1);
  Segment(b, "Able-Baker", true, true);  // hidden, still confirmed
  Segment(b, "Top-Couple", 1);
  Segment(c, "Nowhere-Else", 1);  // not in the profile's tree
  Segment(c, "Only-Unconfirmed", 0);
  Segment(c, "Empty-Mark", QVariant());

  const auto rows = M::SegmentMRCAClusters(App().Main().CurrentProfile());
  ASSERT_TRUE(rows);
  EXPECT_EQ(Names(*rows), QStringList({"Nowhere-Else|-1|?", "Top-Couple|1|B", "Able-Baker|3|P", "Zed-Young|3|P"}));
  // A relative with two groups appears under both, several segments once.
  EXPECT_EQ(M::SegmentMRCARelatives(App().Main().CurrentProfile(), "Able-Baker"), QList<qint64>({a, b}));
  EXPECT_EQ(M::SegmentMRCARelatives(App().Main().CurrentProfile(), "Zed-Young"), QList<qint64>({a}));
  EXPECT_TRUE(M::SegmentMRCARelatives(App().Main().CurrentProfile(), "Only-Unconfirmed").isEmpty());
}

TEST_F(MRCAClusterTest, CaseVariantsOfAGroupAreOneClusterThatListsTheRelativesOfBoth) {
  const qint64 a = Relative("A"), b = Relative("B");
  Segment(a, "Smith-Jones", 1);
  Segment(b, "smith-jones", 1);
  const auto rows = M::SegmentMRCAClusters(App().Main().CurrentProfile());
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ(rows->front().name, "Smith-Jones");
  EXPECT_EQ(M::SegmentMRCARelatives(App().Main().CurrentProfile(), rows->front().name), QList<qint64>({a, b}));
}

// Spellings apart only in capitals outside ASCII are one group too: the
// cluster row and its expansion fold alike.
TEST_F(MRCAClusterTest, SpellingsApartInNonAsciiCapitalsAreOneCluster) {
  struct Case {
    const char* first;
    const char* second;
  };
  const std::vector<Case> cases = {
      {"Łoś-Ørsted", "łoś-ørsted"}, {"Öberg-Åkesson", "ÖBERG-ÅKESSON"}, {"émile-Ek", "Émile-ek"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    Db()->Execute("Delete from ProfileToMatches");
    const qint64 a = Relative("A"), b = Relative("B");
    Segment(a, QString::fromUtf8(c.first), 1);
    Segment(b, QString::fromUtf8(c.second), 1);
    const auto rows = M::SegmentMRCAClusters(App().Main().CurrentProfile());
    ASSERT_TRUE(rows);
    ASSERT_EQ(Names(*rows), QStringList({QString::fromUtf8(c.first) + "|-1|?"}));
    EXPECT_EQ(M::SegmentMRCARelatives(App().Main().CurrentProfile(), rows->front().name), QList<qint64>({a, b}));
  }
}

TEST_F(MRCAClusterTest, EmptyGroupNameIsAClusterInTheSegmentView) {
  Segment(Relative("A"), "", 1);
  const auto rows = M::SegmentMRCAClusters(App().Main().CurrentProfile());
  ASSERT_TRUE(rows);
  EXPECT_EQ(Names(*rows), QStringList({"|-1|?"}));
  // No links at all: nothing to list.
  Db()->Execute("Delete from ProfileToMatches");
  EXPECT_FALSE(M::SegmentMRCAClusters(App().Main().CurrentProfile()));
}

// The reads take the profile's confirmed links from their covering index;
// they give what the links' rows give: every stored form of the mark, ties
// of one group, empty and missing names.
TEST_F(MRCAClusterTest, SegmentClustersReadFromTheConfirmedLinksIndexAreTheRowsOnes) {
  const qint64 a = Relative("A"), b = Relative("B"), c = Relative("C"), d = Relative("D");
  Entry(own, 4, "Able-Baker");
  Segment(b, "smith-jones", 1);
  Segment(a, "Smith-Jones", 1);
  Segment(a, "Smith-Jones", 1);
  Segment(c, "Able-Baker", -1);
  Segment(d, "Able-Baker", "True", true);
  Segment(c, "", 1);
  Segment(d, "No-Name", 1);
  ASSERT_TRUE(Db()->Execute("Update ProfileToMatches set GroupName = NULL where GroupName = 'No-Name'"));
  Segment(a, "Text-False", "False");
  Segment(b, "Unconfirmed", 0);
  Segment(b, "No-Mark", QVariant());
  struct Read {
    QStringList clusters;
    QList<QList<qint64>> relatives;
  };
  const auto read = [] {
    Read r;
    const auto rows = M::SegmentMRCAClusters(App().Main().CurrentProfile());
    if (!rows) return r;
    r.clusters = Names(*rows);
    for (const auto& row : *rows) r.relatives << M::SegmentMRCARelatives(App().Main().CurrentProfile(), row.name);
    return r;
  };
  const Read covered = read();
  // The empty name's group is the first link's of the two that read as
  // one; "False" stored as text is no confirmation.
  EXPECT_EQ(covered.clusters, QStringList({"|-1|P", "smith-jones|-1|?", "Able-Baker|3|P"}));
  EXPECT_EQ(covered.relatives, QList<QList<qint64>>({{c}, {b, a}, {c, d}}));
  ASSERT_TRUE(Db()->Execute("Drop Index MapCover"));
  const Read fromRows = read();
  EXPECT_EQ(fromRows.clusters, covered.clusters);
  EXPECT_EQ(fromRows.relatives, covered.relatives);
}

// The segment view's relatives read in steps, one mark's links a window at
// a time, are the one read's: each relative once, in the order of its first
// link whichever mark that link has; links of other groups count in the
// windows and stay out.
TEST_F(MRCAClusterTest, SegmentRelativesReadInWindowsAreTheOneReadsInTheirLinksOrder) {
  std::vector<qint64> people;
  for (int i = 0; i < 6; ++i) people.push_back(Relative(QString("P%1").arg(i)));
  const QVariant marks[] = {1, -1, 2, "True", "False", 1};
  int links = 0;
  for (int i = 0; i < 40; ++i) {
    const qint64 who = people[size_t(5 - (i + i / 6) % 6)];
    Segment(who, i % 3 == 0 ? "Other-Group" : (i % 2 ? "wide-couple" : "Wide-Couple"), marks[i % 6]);
    ++links;
  }
  Segment(people[0], "Wide-Couple", 0);  // unconfirmed: not a link of the view
  const auto current = App().Main().CurrentProfile();
  RowSetPtr plain = Db()->Select(
      "SELECT RelativeId FROM ProfileToMatches WHERE ProfileId = ? AND isConfirmed <> 0 AND isConfirmed <> 'False' "
      "AND lower(GroupName) = 'wide-couple' GROUP BY RelativeId ORDER BY min(Id)",
      {profile});
  ASSERT_TRUE(plain);
  QList<qint64> expected;
  for (int i = 0; i < plain->RowCount(); ++i) expected << plain->At(i, 0).IntegerValue();
  ASSERT_GE(expected.size(), 4);
  EXPECT_EQ(M::SegmentMRCARelatives(current, "Wide-Couple"), expected);
  for (const size_t window : {size_t{1}, size_t{3}}) {
    M::SegmentMRCARelativeReader reader(current, "WIDE-couple");
    int steps = 0;
    while (reader.Next(window)) ++steps;
    // Every confirmed link read, "False" passed over whole.
    EXPECT_GE(steps, int((links - links / 6) / window)) << window;
    EXPECT_EQ(reader.Ids(), expected) << window;
    EXPECT_FALSE(reader.Next(window));
  }
  M::SegmentMRCARelativeReader nobody(current, "Nobody-Holds");
  while (nobody.Next(2)) {
  }
  EXPECT_TRUE(nobody.Ids().isEmpty());
}

TEST_F(MRCAClusterTest, GroupSideCombinesTheEntriesThatContainTheGroup) {
  struct Case {
    std::vector<qint64> seqs;
    const char* side;
  };
  const Case cases[] = {{{1}, "B"}, {{4, 5}, "P"}, {{7}, "M"}, {{4, 6}, "B"}, {{}, "?"}};
  for (const Case& c : cases) {
    Db()->Execute("Delete from Ahnentafels");
    for (qint64 s : c.seqs) Entry(own, s, s == 5 ? "Smith-Jones 2" : "smith-jones");
    EXPECT_EQ(M::GroupSide(App().Main().CurrentProfile(), "Smith-Jones"), c.side) << c.seqs.size();
  }
  // A relative's own tree does not count, only the profile's.
  Db()->Execute("Delete from Ahnentafels");
  Entry(Relative("R"), 4, "Smith-Jones");
  EXPECT_EQ(M::GroupSide(App().Main().CurrentProfile(), "Smith-Jones"), "?");
}

// ------------------------------------------------------------ associated groups

class AssociatedGroupsTest : public MRCAClusterTest {
 protected:
  void SetUp() override {
    MRCAClusterTest::SetUp();
    Entry(own, 3, "Mom-Line");  // the profile's mother's couple
    // Two found MRCAs: x's family group is recorded in y's tree and in x's.
    x = Relative("X", 5);
    y = Relative("Y", 5);
    z = Relative("Z", 5);
    Link(x, "M", "Mom-Line");
    Link(y, "M", "Far-Away");
    Link(z, "M", "Nobody-Records");
    Entry(x, 12, "Mom-Line");
    Entry(x, 6, "Mid-Couple");
    Entry(x, 3, "Private-Person");
    Entry(x, 1, "Same-same");
    Entry(y, 5, "Mom-Line");
    Entry(y, 2, "Far-Away");
    // Other relatives share the line's couples.
    q = Relative("Q");
    w = Relative("W");
    Link(q, "P");
    Link(w, "M");
    Entry(q, 9, "Mid-Couple");
    Entry(w, 9, "Mid-Couple");
    // A profile's own record with status 5 and a family group of its own.
    otherOwn = Relative("Other Own", 5);
    AddProfile("Other", "OT", otherOwn);
    Link(otherOwn, "", "Own-Family");
    Entry(otherOwn, 2, "Own-Family");
    Entry(otherOwn, 4, "Mid-Couple");
  }
  qint64 x = -1, y = -1, z = -1, q = -1, w = -1, otherOwn = -1;
};

TEST_F(AssociatedGroupsTest, ClustersAreFamilyGroupsRecordedInAFoundMRCAsTree) {
  const auto rows = M::AssociatedGroupClusters(App().Main().CurrentProfile());
  ASSERT_TRUE(rows);
  // "Far-Away" is recorded in y's own tree; "Nobody-Records" in none; the
  // profile's own record contributes nothing.
  EXPECT_EQ(Names(*rows), QStringList({"Far-Away||?--01", "Mom-Line||M-02"}));
}

TEST_F(AssociatedGroupsTest, AssociatedGroupsPassTheNameTestsAndNeedTwoRelatives) {
  // Mid-Couple is held by x, q and w (and a profile's own record);
  // Private-Person, Same-same fail their name tests; Mom-Line itself stays.
  EXPECT_EQ(M::AssociatedGroups(App().Main().CurrentProfile(), "Mom-Line"), QStringList({"Mid-Couple", "Mom-Line"}));
  // No found MRCA with the group differs from one whose names all fail.
  EXPECT_EQ(M::AssociatedGroups(App().Main().CurrentProfile(), "No-Such"), std::nullopt);
  const qint64 v = Relative("V", 5);
  Link(v, "M", "Same-Same");
  EXPECT_EQ(M::AssociatedGroups(App().Main().CurrentProfile(), "Same-Same"), QStringList());
  // Profiles' own records count here; the callers leave them out.
  EXPECT_EQ(M::GetGrpRelatives(App().Main().CurrentProfile(), "Mid-Couple"),
            QStringList({"Mid-Couple~" + QString::number(x), "Mid-Couple~" + QString::number(q),
                         "Mid-Couple~" + QString::number(w), "Mid-Couple~" + QString::number(otherOwn)}));
  EXPECT_TRUE(M::GetGrpRelatives(App().Main().CurrentProfile(), "  ").isEmpty());
  // Under the associated row: no profile's own record, no opposite side.
  const QList<qint64> ids = WholeReads::AssociatedGroupRelatives(App().Main().CurrentProfile(), "Mid-Couple");
  EXPECT_EQ(ids.size(), 3);
  EXPECT_FALSE(ids.contains(otherOwn));
  EXPECT_EQ(Ids(M::RelativeRows(App().Main().CurrentProfile(), ids, "M", 2)).size(), 2);
  EXPECT_FALSE(Ids(M::RelativeRows(App().Main().CurrentProfile(), ids, "M", 2)).contains(q));
}

TEST_F(AssociatedGroupsTest, EachHoldersLineFromItsFirstEntryOfTheGroupAndTwoLinkedHoldersPerName) {
  const qint64 a = Relative("A", 5), b = Relative("B", 5), u = Relative("Unlinked");
  Link(a, "M", "Deep-Line");
  Link(b, "M", "Deep-Line");
  // a holds the group twice: its line runs down from the first entry (9),
  // so entry 8 is not on it.
  Entry(a, 9, "Deep-Line");
  Entry(a, 16, "Deep-Line");
  Entry(a, 8, "Off-Line");
  Entry(a, 4, "Upper-Pair");
  Entry(a, 2, "Lower-Pair");
  Entry(a, 5, "Lower-Pair");  // the same relative twice: one holder
  Entry(a, 1, "Self-Only");
  Entry(u, 7, "Self-Only");  // a holder not linked to the profile
  Entry(q, 7, "Upper-Pair");
  Entry(q, 3, "Off-Line");
  // b's line repeats a name in another letter case: a's spelling stays.
  Entry(b, 6, "Deep-Line");
  Entry(b, 3, "UPPER-pair");
  EXPECT_EQ(M::AssociatedGroups(App().Main().CurrentProfile(), "Deep-Line"), QStringList({"Deep-Line", "Upper-Pair"}));
}

TEST_F(AssociatedGroupsTest, ReadInPartsTheSameRowsInTheSameOrder) {
  // More found MRCAs, with family groups in other letter cases (the first
  // spelling read is kept) and more relatives than one part reads.
  for (int i = 0; i < 30; ++i) {
    const qint64 r = Relative(QString("Found %1").arg(i), 5);
    const QString family = i % 3 == 0 ? "mom-line" : QString("Line%1-Far").arg(i % 7);
    Link(r, "M", family);
    if (i % 2 == 0) Entry(r, 4, family);
  }
  const auto whole = M::AssociatedGroupClusters(App().Main().CurrentProfile());
  ASSERT_TRUE(whole);
  ASSERT_GT(whole->size(), 3u);
  for (size_t part : {size_t{1}, size_t{2}, size_t{7}}) {
    M::AssociatedGroupReader reader(App().Main().CurrentProfile());
    int parts = 0;
    while (reader.Next(part)) ++parts;
    EXPECT_GE(parts, static_cast<int>(30 / part)) << part;
    ASSERT_TRUE(reader.Rows()) << part;
    EXPECT_EQ(Names(*reader.Rows()), Names(*whole)) << part;
  }
  // More holders than one statement reads: a part that may do anything
  // reads their trees in several, each sized by the time the last took.
  {
    Transaction t(*Db());
    for (int i = 0; i < 520; ++i) Link(Relative(QString("More %1").arg(i), 5), "M", "mom-line");
    ASSERT_TRUE(t.Commit());
  }
  M::AssociatedGroupReader big(App().Main().CurrentProfile());
  while (big.Next(std::numeric_limits<size_t>::max())) {
  }
  ASSERT_TRUE(big.Rows());
  EXPECT_EQ(Names(*big.Rows()), Names(*whole));
  // A project closed between parts ends the read with no rows.
  M::AssociatedGroupReader reader(App().Main().CurrentProfile());
  ASSERT_TRUE(reader.Next(1));
  App().isConnected = false;
  EXPECT_FALSE(reader.Next(1));
  App().isConnected = true;
  EXPECT_TRUE(reader.Done());
  EXPECT_FALSE(reader.Rows());
}

TEST_F(AssociatedGroupsTest, AGroupsRelativesReadInWindowsAreTheWholeReadsRows) {
  // Holders whose ids sort otherwise as text ("100" before "11" before
  // "9"), two entries of one holder, a holder linked twice, one of the other
  // side, one not linked, a profile's own record and a spelling in another
  // letter case, between entries of other groups.
  QList<qint64> holders;
  for (int i = 0; i < 12; ++i) holders << Relative(QString("Holder %1").arg(i));
  for (qint64 id : {100, 1000}) {
    Db()->AddRow("Relatives", DatabaseRow().Set("Id", id).Set("RelativeName", QString("At %1").arg(id)));
    holders << id;
  }
  for (int i = 0; i < holders.size(); ++i) {
    const qint64 r = holders[i];
    Link(r, i == 4 ? "P" : (i % 3 == 0 ? "M" : ""), "", i % 2 ? "same note" : "");
    if (i < 6) SharedCM(r, i < 3 ? 40 : 25.5);  // ties the sort keeps in its order
    Entry(r, 8 + i, "Wide-Group");
    Entry(r, 2, "Other-Group");
  }
  Link(holders[5], "M");
  Entry(holders[2], 30, "Wide-Group");
  Entry(holders[7], 9, "wide-group");
  const qint64 unlinked = Relative("Nobody's");
  Entry(unlinked, 8, "Wide-Group");
  Entry(otherOwn, 8, "Wide-Group");

  const auto profile = App().Main().CurrentProfile();
  const QList<qint64> listed = WholeReads::AssociatedGroupRelatives(profile, "Wide-Group");
  const std::vector<M::RelativeRow> whole = M::RelativeRows(profile, listed, "M", 2);
  ASSERT_EQ(whole.size(), holders.size() - 1);  // the other side's left out
  for (size_t window : {size_t{1}, size_t{3}, size_t{1000}}) {
    M::AssociatedRelativeReader reader(profile, "Wide-Group", "M");
    std::vector<M::RelativeRow> rows;
    int parts = 1;
    while (NextInto(reader, rows, window)) ++parts;
    EXPECT_TRUE(reader.Done());
    EXPECT_GE(parts, window == 1 ? 16 : 1) << window;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const M::RelativeRow& a, const M::RelativeRow& b) { return M::ListedBefore(a.id, b.id); });
    ASSERT_EQ(Ids(rows), Ids(whole)) << window;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].cells, whole[i].cells) << window << " " << i;
      EXPECT_EQ(rows[i].linked, whole[i].linked);
    }
  }
  EXPECT_TRUE(M::ListedBefore(100, 11) && M::ListedBefore(11, 9) && M::ListedBefore(100, 1000));

  // A blank group lists nothing; a project closed between parts ends the
  // read with what it had.
  std::vector<M::RelativeRow> rows;
  M::AssociatedRelativeReader blank(profile, " ", "");
  EXPECT_FALSE(NextInto(blank, rows, 10));
  EXPECT_TRUE(rows.empty());
  M::AssociatedRelativeReader reader(profile, "Wide-Group", "");
  ASSERT_TRUE(NextInto(reader, rows, 1));
  ASSERT_EQ(rows.size(), 1u);
  App().isConnected = false;
  EXPECT_FALSE(NextInto(reader, rows, 10));
  App().isConnected = true;
  EXPECT_TRUE(reader.Done());
  EXPECT_EQ(rows.size(), 1u);
}

TEST_F(AssociatedGroupsTest, NoFoundMRCAGivesNoClusters) {
  Db()->Execute("Update Relatives set Status = 0");
  EXPECT_FALSE(M::AssociatedGroupClusters(App().Main().CurrentProfile()));
}

// ------------------------------------------------------------ ICW Profile Group

TEST_F(MRCAClusterTest, ProfileGroupsAreThoseALinkedRelativeAlsoHolds) {
  const qint64 linked = Relative("L"), unlinked = Relative("U");
  Link(linked);
  const qint64 otherOwn = Relative("Other Own");
  AddProfile("Other", "OT", otherOwn);
  Link(otherOwn);
  struct Case {
    qint64 seq;
    const char* name;
    qint64 holder;  // -1: only the profile
  };
  const Case cases[] = {{2, "Held-Couple", linked},
                        {3, "Alone-Couple", -1},
                        {4, "Ownrec-Couple", otherOwn},
                        {5, "Unlinked-Couple", unlinked},
                        {6, "Digit-Couple2", linked},
                        {7, "O'Neil-Couple", linked},
                        {8, "Émile-Zoë", linked},
                        {1023, "Deep-Couple", linked},
                        {1024, "Deeper-Couple", linked},
                        {9, "held-couple", linked},
                        {10, " ", linked},
                        {11, "Held-Couple", linked}};
  for (const Case& c : cases) {
    Entry(own, c.seq, c.name);
    if (c.holder >= 0) Entry(c.holder, 2, c.name);
  }
  Entry(own, 12, QVariant());
  const auto names = M::ProfileGroupNames(App().Main().CurrentProfile());
  ASSERT_TRUE(names);
  // Letter case ignored first, then the exact text; letters above the ASCII
  // range come after it.
  EXPECT_EQ(*names, QStringList({" ", "Deep-Couple", "Held-Couple", "Held-Couple", "held-couple", "Émile-Zoë"}));
  const auto rows = M::ProfileGroupClusters(App().Main().CurrentProfile(), *names);
  EXPECT_EQ(Names(rows), QStringList({"Deep-Couple||M-10", "Held-Couple||P-02", "Held-Couple||P-02",
                                      "held-couple||P-02", "Émile-Zoë||P-04"}));
  EXPECT_TRUE(M::GroupFound(App().Main().CurrentProfile(), "Held-Couple"));
  EXPECT_FALSE(M::GroupFound(App().Main().CurrentProfile(), "HELD-COUPLE"));
  EXPECT_FALSE(M::GroupFound(App().Main().CurrentProfile(), "Ownrec-Couple"));
}

TEST_F(MRCAClusterTest, ProfileGroupRelativesAreLinkedNonProfileHoldersOnce) {
  const qint64 a = Relative("A"), b = Relative("B"), c = Relative("C");
  Link(a);
  Link(c);
  Entry(c, 4, "Group-One");
  Entry(a, 4, "Group-One");
  Entry(a, 8, "Group-One");
  Entry(b, 4, "Group-One");  // not linked
  Entry(own, 4, "Group-One");
  Link(own);
  EXPECT_EQ(M::ProfileGroupRelatives(App().Main().CurrentProfile(), "Group-One"), QList<qint64>({c, a}));
  EXPECT_EQ(M::ProfileGroupRelatives(App().Main().CurrentProfile(), "Nobody-Holds"), std::nullopt);
  Db()->Execute("Delete from Ahnentafels where RelativeId = ?", {own});
  EXPECT_FALSE(M::ProfileGroupNames(App().Main().CurrentProfile()));
}

// ------------------------------------------------------------ regions

TEST_F(MRCAClusterTest, RegionClustersCarryTheSideTheyAreMetOn) {
  Entry(own, 1, "", "Town, County, State, Country");
  Entry(own, 4, "", "Alpha, P Shire, P State, Land");
  Entry(own, 5, "", "", "Beta, P Shire, P State, Land");
  Entry(own, 9, "", "X, Both Shire, Some State, Land");
  Entry(own, 7, "", "Y, Both Shire, Some State, Land");
  Entry(own, 8, "", "", "", "Wed, Marriage Shire, M State, Land");
  for (const char* r : {"County, State, Country", "p shire, p state, land", "Both Shire, Some State, Land",
                        "Marriage Shire, M State, Land", "Never, Met, Here"})
    Db()->AddRow("Locations", DatabaseRow().Set("Location", r).Set("Region", r));
  const auto rows = M::RegionClusters(App().Main().CurrentProfile());
  ASSERT_TRUE(rows);
  EXPECT_EQ(Names(*rows),
            QStringList({"Both Shire, Some State, Land||B", "County, State, Country||B", "p shire, p state, land||P"}));
}

TEST_F(MRCAClusterTest, RegionCandidatesNeedTheExactRegionKey) {
  const qint64 a = Relative("A"), b = Relative("B"), c = Relative("C"), d = Relative("D");
  Entry(a, 4, "", "A, B, C, D");
  Entry(a, 5, "", "", "B, C, D");  // matched twice: one id
  Entry(b, 6, "", "", "b, c, d");
  Entry(c, 4, "", "B, C, D, E");  // its region is C, D, E
  Entry(d, 4, "", "O'Brien, B, C, D");
  Entry(own, 4, "", "B, C, D");  // a profile's own record
  EXPECT_EQ(M::RegionCandidates("B, C, D"), QList<qint64>({a, b, d}));
  EXPECT_EQ(M::RegionCandidates("O'Brien, B, C"), QList<qint64>());
  Entry(d, 6, "", "X, O'Brien, B, C");
  EXPECT_EQ(M::RegionCandidates("O'Brien, B, C"), QList<qint64>({d}));
  EXPECT_EQ(M::RegionCandidates("OBrien, B, C"), QList<qint64>({d}));
}

// "Add Regions from Profile" stores the standard form of a place; the view
// and its expander key the ancestors' places the same way, and so do the
// profile's region list, the bold places of a relative's ancestors and the
// family comparison's regions.
TEST_F(MRCAClusterTest, RegionsAddedFromTheProfileAreKeyedAlikeEverywhere) {
  struct Case {
    const char* place;
    const char* region;  // as stored
  };
  const std::vector<Case> cases = {
      {"Town, St. John's, Cc, Dd", "St Johns, Cc, Dd"},
      {"Farm 12, Ward 3, Holt, Norfolk, England", "Holt, Norfolk, England"},
      {"Mill,  Upper  Dale, Yorks., U.S.A.", "Upper Dale, Yorks, USA"},
      {"Öby, Östra Ryd, Östergötland, Sverige", "Östra Ryd, Östergötland, Sverige"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    Db()->Execute("Delete from Ahnentafels");
    Db()->Execute("Delete from Locations");
    const qint64 rel = Relative(QString("Rel ") + c.place);
    Entry(own, 2, "", QString::fromUtf8(c.place));
    Entry(rel, 4, "", "", QString::fromUtf8(c.place));
    messages->yesNoAnswers = {false};
    ASSERT_EQ(M::UpdateFromProfileLocations(App().Main().CurrentProfile()), M::AddRegionsResult::Added);
    ASSERT_EQ(Text("Select group_concat(Region) from Locations"), QString::fromUtf8(c.region));
    const auto rows = M::RegionClusters(App().Main().CurrentProfile());
    ASSERT_TRUE(rows);
    EXPECT_EQ(Names(*rows), QStringList({QString::fromUtf8(c.region) + "||P"}));
    EXPECT_EQ(M::RegionCandidates(QString::fromUtf8(c.region)), QList<qint64>({rel}));

    const QString place = QString::fromUtf8(c.place), region = QString::fromUtf8(c.region);
    EXPECT_EQ(AhnentafelMethods::toRegionKey(place), region);
    const QStringList regions = CurrentProfile::BuildTables(own).Regions;
    EXPECT_EQ(regions, QStringList({region}));
    AhnentafelRows::LoadContext ctx =
        AhnentafelRows::MakeContext(App().Main().CurrentProfile(), rel, {}, regions, {}, {}, {});
    const AhnentafelRows::Row row =
        AhnentafelRows::MakeRow(ctx, 4, "Anna", "Anna", "Berg", 1850, "Elsewhere", 1900, place, "", -1, false);
    EXPECT_FALSE(row.bold[4]);
    EXPECT_TRUE(row.bold[6]) << "the death place lies in the region";
    EXPECT_EQ(FamilyComparisonData::RegionsText(place, true, regions), region + "\n");
  }
}

TEST_F(MRCAClusterTest, AddingRegionsStoresEachRegionOfThreePartsOnce) {
  Entry(own, 1, "", "A, B, C, D", "E, B, C, D");
  Entry(own, 2, "", "Country");
  Entry(own, 3, "", "Town, Country");
  Entry(own, 4, "", "", "", "M1,  Wed   Shire , W State, Land");
  Entry(own, 300, "", "Far, Old Shire, O State, Land");
  messages->yesNoAnswers = {true};
  EXPECT_EQ(M::UpdateFromProfileLocations(App().Main().CurrentProfile()), M::AddRegionsResult::Added);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "8 Generations?");
  EXPECT_EQ(messages->shown[0].message, "Do you only want to add locations for the 8 most recent generations.");
  auto regions = [] {
    QStringList list;
    RowSetPtr rs = Db()->Select("Select Location, City, Region from Locations Order By Id");
    for (int i = 0; rs && i < rs->RowCount(); ++i)
      list << rs->At(i, 0).StringValue() + "|" + rs->At(i, 1).StringValue() + "|" + rs->At(i, 2).StringValue();
    return list;
  };
  const QStringList firstRun = regions();
  EXPECT_EQ(firstRun, QStringList({"B, C, D||B, C, D", "Wed Shire, W State, Land||Wed Shire, W State, Land"}));
  // Again, answering No: only the far generation adds its region.
  messages->yesNoAnswers = {false};
  EXPECT_EQ(M::UpdateFromProfileLocations(App().Main().CurrentProfile()), M::AddRegionsResult::Added);
  EXPECT_EQ(regions(), firstRun + QStringList({"Old Shire, O State, Land||Old Shire, O State, Land"}));
  messages->yesNoAnswers = {false};
  M::UpdateFromProfileLocations(App().Main().CurrentProfile());
  EXPECT_EQ(regions().size(), 3);
  // Without entries nothing is asked.
  Db()->Execute("Delete from Ahnentafels");
  messages->shown.clear();
  EXPECT_EQ(M::UpdateFromProfileLocations(App().Main().CurrentProfile()), M::AddRegionsResult::NoEntries);
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(MRCAClusterTest, AFailedRegionInsertKeepsNothingAndSaysSo) {
  Entry(own, 1, "", "A, B, C, D");
  Entry(own, 2, "", "X, Y, Z, W");
  // The second insert fails.
  Db()->Execute(
      "CREATE TRIGGER NoY BEFORE INSERT ON Locations WHEN NEW.Region = 'Y, Z, W' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  messages->yesNoAnswers = {false};
  EXPECT_EQ(M::UpdateFromProfileLocations(App().Main().CurrentProfile()), M::AddRegionsResult::Failed);
  EXPECT_EQ(Count("Select count(*) from Locations"), 0);
  ASSERT_FALSE(messages->Texts().isEmpty());
  EXPECT_TRUE(messages->Texts().last().startsWith("UpdateFromProfileLocations Database Error:"))
      << messages->Texts().last().toStdString();
  EXPECT_EQ(Db()->TransactionDepth(), 0);
}

TEST_F(MRCAClusterTest, RegionDeletionsBindTheRegion) {
  for (const char* r : {"O'Hara, Q, R", "Other, Q, R"})
    Db()->AddRow("Locations", DatabaseRow().Set("Location", r).Set("Region", r));
  EXPECT_TRUE(M::DeleteRegion("O'Hara, Q, R"));
  EXPECT_EQ(Text("Select group_concat(Region) from Locations"), "Other, Q, R");
  EXPECT_TRUE(M::DeleteAllRegions());
  EXPECT_EQ(Count("Select count(*) from Locations"), 0);
}

TEST(MRCAClusterRules, AddLocationSkipsEmptyAndKnownTexts) {
  QStringList list{"Abc"};
  M::AddLocation(list, "");
  M::AddLocation(list, "aBC");
  M::AddLocation(list, "Def");
  EXPECT_EQ(list, QStringList({"Abc", "Def"}));
  QStringList names{"b", "B", "a", "A"};
  M::SortNames(names);
  EXPECT_EQ(names, QStringList({"A", "a", "B", "b"}));
  EXPECT_EQ(M::SideAndGeneration("?", -1), "?--01");
  EXPECT_EQ(M::SideAndGeneration("M", 2), "M-02");
}

}  // namespace
