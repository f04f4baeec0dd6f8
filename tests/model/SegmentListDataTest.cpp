// The segment list's load, filters, display modes, rows, paint rules,
// geometry, menu tree and data actions against a real project database.

#include <QSet>
#include <tuple>

#include "PartReads.h"
#include "SegmentFixture.h"
#include "core/ProjectDatabase.h"
#include "model/GroupMethods.h"
#include "model/SegmentListData.h"
#include "model/SegmentMapCheck.h"

using namespace SegmentListData;

namespace {

// Two profiles share one database: A is the current one and owns what Seg creates, while B is
// there to show that reads and edits keep the profiles apart.
class SegmentListDataTest : public SegmentFixture {
 protected:
  void SetUp() override {
    SegmentFixture::SetUp();
    profileA = MakeProfile("AA", &ownA, true);
    profileB = MakeProfile("BB", &ownB);
    // Index 0 holds chromosome 1 and index 22 holds chromosome 23. The geometry test relies on
    // these lengths, for example 250 for chromosome 1 and 49 for chromosome 21.
    app.ChrSize = {250, 243, 200, 192, 181, 171, 160, 147, 142, 136, 135, 134,
                   116, 108, 102, 91,  82,  78,  64,  63,  49,  52,  155};
  }

  // A relative of profile A with one segment; status 1 unless given.
  qint64 Seg(const QString& name, int chr, double start, double end, const QString& side = "?", double cms = 12,
             qint64 source = 1, qint64 status = 1) {
    const qint64 r = Relative(name);
    // Relative() does not set a status, so it is written afterwards. The filters read it: a test
    // that passes 0 gets a new relative, and 2 a hidden one.
    Db()->Execute("UPDATE Relatives SET Status = ? WHERE Id = ?", {status, r});
    Link(profileA, r);
    const qint64 m = Segment(ownA, r, chr, start, end, cms, source);
    // The link names the other person, not ownA. The tests depend on this when they look up a
    // relative's id through the segment's match id.
    SegmentLink(profileA, m, r, side);
    // Keyed by match id, so a loaded row can be checked against the name it was created with and
    // not against the name the load gave it.
    names[m] = name;
    return m;
  }

  // A set drops order and duplicates, so this fits tests of which rows are listed. Tests of
  // sorting or of repeated rows compare vectors instead.
  QSet<QString> Listed(const LoadRequest& q) {
    QSet<QString> out;
    for (const SegmentRow& r : LoadSegments(q)) out.insert(r.RelativeName);
    return out;
  }

  LoadRequest Request(int chrRow = 0) {
    LoadRequest q;
    q.ProfileId = profileA;
    q.ProfileRelativeId = ownA;
    // The row is zero-based: 0 asks for chromosome 1 and 22 for chromosome 23.
    q.ChrRow = chrRow;
    return q;
  }

  qint64 profileA = -1, profileB = -1, ownA = -1, ownB = -1;
  QHash<qint64, QString> names;
};

QSet<QString> Set(std::initializer_list<const char*> list) {
  QSet<QString> s;
  for (const char* n : list) s.insert(QString::fromLatin1(n));
  return s;
}

// ---------------------------------------------------------------- Selection

TEST_F(SegmentListDataTest, FiltersSelectByTheirRules) {
  Seg("M", 1, 10, 20, "M");
  Seg("P", 1, 11, 20, "P");
  Seg("Q", 1, 12, 20, "?");
  Seg("B", 1, 13, 20, "B");
  Seg("I", 1, 14, 20, "I");
  // This row has side M and is hidden by its link's flag. It shows that a hidden row needs both
  // its own side's filter and the hidden filter.
  const qint64 hid = Seg("Hid", 1, 15, 20, "M");
  Db()->Execute("UPDATE ProfileToMatches SET isHidden = 1 WHERE MatchId = ?", {hid});
  const qint64 conf = Seg("Conf", 1, 16, 20, "M");
  Db()->Execute("UPDATE ProfileToMatches SET isConfirmed = 1 WHERE MatchId = ?", {conf});
  Seg("New", 1, 17, 20, "M", 12, 1, 0);
  Seg("NoReply", 1, 18, 20, "M", 12, 1, 2);  // a hidden status
  Seg("Src2", 1, 19, 30, "M", 12, 2);
  // Source 0 is the combined source. This row's relative has a key for source 1, so the row passes
  // the source 1 filter and fails the source 2 filter. Comb0 below has no key and passes both.
  const qint64 comb1 = Seg("Comb1", 1, 20, 30, "M", 12, 0);
  Add("MatchKeys", DatabaseRow()
                       .Set("RelativeId", Count("SELECT RelativeId FROM ProfileToMatches WHERE MatchId = ?", {comb1}))
                       .Set("MatchSource", 1)
                       .Set("MatchKey", "k1"));
  Seg("Comb0", 1, 21, 30, "M", 12, 0);
  // These two stand on either side of the minimum: row 1 drops 9.9 and keeps exactly 10.0.
  Seg("Small", 1, 22, 30, "?", 9.9);
  Seg("Ten", 1, 23, 30, "?", 10.0);
  // On chromosome 23, so it must stay out of every case that asks for row 0, even when its side is
  // wanted.
  Seg("X", 23, 5, 30, "M");

  const QSet<QString> maternal = Set({"I", "M", "B", "Hid", "Conf", "New", "NoReply", "Src2", "Comb1", "Comb0"});
  struct Case {
    const char* what;
    Filters f;
    int chrRow;
    QSet<QString> expected;
  };
  // All four flags are set explicitly, so the cases do not depend on the defaults of Filters.
  auto F = [](bool m, bool p, bool u, bool h) {
    Filters f;
    f.Maternal = m, f.Paternal = p, f.Unknown = u, f.Hidden = h;
    return f;
  };
  // All four side filters are on, so whatever is missing from the result was removed by the one
  // extra filter. The same holds for the New case.
  Filters mrca = F(true, true, true, true);
  mrca.MRCA = true;
  Filters isNew = F(true, true, true, true);
  isNew.New = true;
  Filters source1 = F(true, false, false, true);
  source1.SourceCode = 1;
  Filters source2 = source1;
  source2.SourceCode = 2;
  Filters minimum = F(false, false, true, true);
  minimum.MinCMSRow = 1;
  const std::vector<Case> cases = {
      {"unknown alone: no B, no I", F(false, false, true, false), 0, Set({"Q", "Small", "Ten"})},
      {"hidden alone: I only", F(false, false, false, true), 0, Set({"I"})},
      {"all four off", F(false, false, false, false), 0, {}},
      {"maternal with hidden", F(true, false, false, true), 0, maternal},
      {"maternal without hidden", F(true, false, false, false), 0,
       Set({"M", "B", "Conf", "New", "Src2", "Comb1", "Comb0"})},
      {"paternal takes B", F(false, true, false, false), 0, Set({"P", "B"})},
      {"MRCA", mrca, 0, Set({"Conf"})},
      {"New", isNew, 0, Set({"New"})},
      {"source 1", source1, 0, Set({"I", "M", "B", "Hid", "Conf", "New", "NoReply", "Comb1", "Comb0"})},
      {"source 2", source2, 0, Set({"Src2", "Comb0"})},
      {"minimum row 1", minimum, 0, Set({"I", "Q", "Ten"})},
      {"X is chromosome 23", F(true, true, true, true), 22, Set({"X"})},
  };
  for (const Case& c : cases) {
    LoadRequest q = Request(c.chrRow);
    q.filters = c.f;
    // The case's text is printed on failure, as every case runs through this one line.
    EXPECT_EQ(Listed(q), c.expected) << c.what;
  }
}

// ---------------------------------------------------------------- Modes

TEST_F(SegmentListDataTest, DisplayModesKeepTheirRows) {
  // Mode 1: a reference 10-20 with the overlap length at 5.
  Seg("Over", 5, 12, 30);
  // The reference ends at 20, so this row overlaps it by 3 and falls short of 5, while Over
  // overlaps it by 8.
  Seg("Short", 5, 17, 30);
  // Mode 2: T1 is the reference relative; T2 shares a segment with T1 there.
  const qint64 t1seg = Seg("T1", 6, 10, 30);
  // The segment has a single link at this point, so the query can return only this relative's id.
  const qint64 t1 = Count("SELECT RelativeId FROM ProfileToMatches WHERE MatchId = ?", {t1seg});
  const qint64 t2seg = Seg("T2", 6, 11, 29);
  const qint64 t2 = Count("SELECT RelativeId FROM ProfileToMatches WHERE MatchId = ?", {t2seg});
  // This segment between T1 and T2 needs no profile link to count. T3 lies at the same positions
  // as T2 but has no segment with T1, which is the only thing that keeps it out.
  Segment(t1, t2, 6, 12, 28);
  Seg("T3", 6, 11, 29);
  // Modes 3 and 4: I1 has a shared-match row with I2 only.
  const qint64 i1seg = Seg("I1", 7, 10, 30);
  const qint64 i1 = Count("SELECT RelativeId FROM ProfileToMatches WHERE MatchId = ?", {i1seg});
  const qint64 i2seg = Seg("I2", 7, 11, 30);
  Add("ICWs", DatabaseRow()
                  .Set("RelativeId1", i1)
                  .Set("RelativeId2", Count("SELECT RelativeId FROM ProfileToMatches WHERE MatchId = ?", {i2seg}))
                  .Set("cMs", 20));
  // Side M sets this row apart from I1 and I2, which have side "?", so the maternal filter below
  // gives a different answer for each of the two modes.
  Seg("I3", 7, 12, 30, "M");
  // Mode 10: U2 is also profile B's relative.
  Seg("U1", 8, 10, 30);
  const qint64 u2seg = Seg("U2", 8, 10, 30);
  // The link to profile B alone makes U2 no longer unique to A; no segment of B is needed.
  Link(profileB, Count("SELECT RelativeId FROM ProfileToMatches WHERE MatchId = ?", {u2seg}));

  auto mode = [&](int m, qint64 chr, double s, double e, qint64 rel, Filters f = Filters()) {
    // The request carries the chromosome twice: as a zero-based list row and, in Chr, as the
    // number itself. Chromosome 5 goes in as row 4 and Chr 5.
    LoadRequest q = Request(static_cast<int>(chr) - 1);
    q.Mode = m, q.Chr = chr, q.StartPoint = s, q.EndPoint = e, q.RelativeId = rel, q.filters = f;
    return Listed(q);
  };
  EXPECT_EQ(mode(Overlapping, 5, 10, 20, -1), Set({"Over"}));
  EXPECT_EQ(mode(Triangulated, 6, 10, 30, t1), Set({"T1", "T2"}));
  // The reference relative is listed with its matches, and mode 4 leaves it out along with them.
  EXPECT_EQ(mode(ICWOfRelative, 7, 10, 30, i1), Set({"I1", "I2"}));
  EXPECT_EQ(mode(NotICWOfRelative, 7, 10, 30, i1), Set({"I3"}));
  // This mode gets no reference segment: positions and relative are passed as -1.
  EXPECT_EQ(mode(UniqueToProfile, 8, -1, -1, -1), Set({"U1"}));
  // The filters still apply in every mode.
  Filters maternalOnly;
  // Only the maternal filter is left on, so rows with side "?" must disappear whatever the mode
  // would list.
  maternalOnly.Paternal = maternalOnly.Unknown = maternalOnly.Hidden = false;
  EXPECT_EQ(mode(ICWOfRelative, 7, 10, 30, i1, maternalOnly), QSet<QString>());
  EXPECT_EQ(mode(NotICWOfRelative, 7, 10, 30, i1, maternalOnly), Set({"I3"}));
  EXPECT_EQ(mode(UniqueToProfile, 8, -1, -1, -1, maternalOnly), QSet<QString>());
}

// ---------------------------------------------------------------- Order and selection

TEST_F(SegmentListDataTest, RowsSortByChromosomeThenShownPositions) {
  // The cM values double as marks that tell the sorted rows apart in the checks.
  auto row = [](qint64 chr, double s, double e, double cm) {
    SegmentRow r;
    r.Chr = chr, r.StartPoint = s, r.EndPoint = e, r.cMs = cm;
    return r;
  };
  // The starts 5, 5.01 and 5.04 all show as 5.0, so the order among them comes from the shown end
  // and then from cM. By the stored start, the row ending at 9 would come first.
  std::vector<SegmentRow> rows = {row(10, 1, 5, 7), row(2, 5, 9, 7), row(2, 5.01, 8, 7), row(2, 5.04, 8, 6)};
  SortRows(rows);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].cMs, 6);  // 5.0 - 8.0, the smaller cM first
  EXPECT_EQ(rows[1].StartPoint, 5.01);
  EXPECT_EQ(rows[2].EndPoint, 9);  // the same shown start, the later end
  EXPECT_EQ(rows[3].Chr, 10);      // 2 before 10, as numbers
}

TEST_F(SegmentListDataTest, AChromosomeReadInPartsGivesTheRowsOfOneRead) {
  // Starts that show alike end no part, whatever their stored order.
  const double starts[] = {5.04, 5.0, 5.01, 7.2, 3.0, 5.04, 9.9, 7.2, 3.0};
  const double ends[] = {8, 9, 8, 20, 4, 8, 30, 19, 5};
  const double cms[] = {6, 7, 7, 9, 8, 5, 12, 9, 11};
  // P0 and P5 have the same positions and differ only in cM, 6 against 5; P3 and P7 share a start
  // and differ in their ends. A part that cut through such a group could give an order that the
  // whole read does not.
  for (int i = 0; i < 9; ++i) Seg(QString("P%1").arg(i), 1, starts[i], ends[i], "?", cms[i]);
  Seg("Elsewhere", 2, 1, 9);
  // The ids are compared as a sequence, so a row that is missing, repeated or out of place fails
  // the test.
  auto ids = [](const std::vector<SegmentRow>& rows) {
    std::vector<qint64> out;
    for (const SegmentRow& r : rows) out.push_back(r.MatchId);
    return out;
  };
  // No relative here is linked to profile B, so both modes must list the same nine rows.
  for (int mode : {int(AllSegments), int(UniqueToProfile)}) {
    LoadRequest q = Request();
    q.Mode = mode;
    const std::vector<SegmentRow> whole = LoadSegments(q);
    // Nine, not ten: the segment on chromosome 2 must not be read.
    ASSERT_EQ(whole.size(), 9u);
    for (size_t links : {size_t(1), size_t(2), size_t(4)}) {
      // A reader moves on with each part, so every part size starts with a new one.
      SegmentReader reader(q);
      std::vector<SegmentRow> parts;
      int count = 0;
      while (NextInto(reader, parts, links)) ++count;
      EXPECT_TRUE(reader.Read());
      EXPECT_EQ(ids(parts), ids(whole)) << "mode " << mode << ", parts of " << links;
      // More than one part proves that the read was really split; otherwise comparing it with the
      // whole would show nothing.
      EXPECT_GT(count, 1) << links;
      EXPECT_LE(count, 5) << links;  // five shown starts
    }
  }
  // A chromosome without segments reads nothing, as LoadSegments' `read` says.
  SegmentReader empty(Request(5));
  // Row 5 is chromosome 6, which has no segments. The first call already returns false and leaves
  // the vector as it was.
  std::vector<SegmentRow> none;
  EXPECT_FALSE(NextInto(empty, none, 1));
  EXPECT_FALSE(empty.Read());
  EXPECT_TRUE(none.empty());
}

TEST_F(SegmentListDataTest, TheCoveringIndexesListWhatTheNarrowOnesListed) {
  // Two profiles' links on the same segments, groups, sides, and starts out of id order.
  const double starts[] = {40, 5, 120.5, 5, 77, 3};
  // The lengths grow with i, so R1 runs from 5 to 16 and R3 from 5 to 18: the same start with
  // different ends.
  for (int i = 0; i < 6; ++i) {
    const qint64 m = Seg(QString("R%1").arg(i), 1, starts[i], starts[i] + 10 + i, i % 2 ? "M" : "?", 7 + i);
    const qint64 r = Relative(QString("B%1").arg(i));
    // Each segment now also has a link of profile B with its own relative, side and group. If a
    // read took the wrong profile's link, those values would show up in the tuples.
    SegmentLink(profileB, m, r, "P", "Smith-Jones", true);
  }
  Db()->Execute(
      "UPDATE ProfileToMatches SET GroupName = 'Hall-Lee', isConfirmed = 1 WHERE ProfileId = ? AND Id % 3 = 0",
      {profileA});
  // Ties: a segment at the very positions of another, and a segment with
  // two links of profile A.
  Seg("Same place", 1, 5, 16, "P", 8);
  // Two links of profile A on one segment make two rows with the same match id, so a load that
  // keeps one row for each segment would miss one.
  const qint64 twice = Seg("Twice", 1, 40, 50, "M", 9);
  SegmentLink(profileA, twice, Relative("Twice again"), "P");
  Seg("Other chromosome", 2, 1, 9);
  using Listed = std::vector<std::tuple<qint64, qint64, qint64, QString, QString, double, double, double, QString>>;
  // Tuples compare field by field, and the vector also compares order, so two lists are equal only
  // if the same rows come in the same sequence.
  auto take = [](const std::vector<SegmentRow>& rows, Listed& out) {
    for (const SegmentRow& r : rows)
      out.emplace_back(r.MatchId, r.ProfileId, r.RelativeId, r.Side, r.GroupName, r.StartPoint, r.EndPoint, r.cMs,
                       r.RelativeName);
  };
  // Each mode is read three times: whole, then in parts of 1 and in parts of 3. All of it goes
  // into one list, so a single comparison covers the six reads.
  auto listed = [&] {
    Listed out;
    for (int mode : {int(AllSegments), int(Overlapping)}) {
      LoadRequest q = Request();
      q.Mode = mode;
      q.Chr = 1;
      // The reference 4-60 matters to the overlapping mode. It leaves out R2, which starts at
      // 120.5, and R4, which starts at 77.
      q.StartPoint = 4;
      q.EndPoint = 60;
      take(LoadSegments(q), out);
      // The same rows read in small parts, as the page reads them.
      for (size_t links : {size_t(1), size_t(3)}) {
        SegmentReader reader(q);
        std::vector<SegmentRow> parts;
        while (NextInto(reader, parts, links)) {
        }
        take(parts, out);
      }
    }
    return out;
  };
  const auto covered = listed();
  // All segments gives six R rows, Same place and the two Twice rows, nine in all. Overlapping
  // loses R2 and R4, leaving seven. With three reads each, that makes 48. The count keeps the
  // later comparisons from passing on empty lists.
  ASSERT_EQ(covered.size(), 3 * (9u + 7u));
  // Through the index of every profile's links, as a file still building
  // the profile's own gives them.
  ASSERT_TRUE(Db()->Execute("DROP INDEX PtMCover"));
  EXPECT_EQ(listed(), covered);
  ASSERT_TRUE(
      Db()->Execute("DROP INDEX overlapCover; DROP INDEX M2MCover; "
                    "CREATE INDEX overlapIndex ON Matches (Chr, StartPoint, EndPoint); "
                    "CREATE INDEX M2MIndex ON ProfileToMatches (MatchId)"));
  // Now only the narrow indexes are left, and rows and order must still match. The order of tied
  // rows therefore may not come from the index that the query happens to use.
  EXPECT_EQ(listed(), covered);
}

TEST_F(SegmentListDataTest, SelectionLandsTwentyRowsBelowTheOpenRelativesLastRow) {
  std::vector<qint64> relatives(12, 1);
  // The relative appears twice, and the later place counts: 7 + 20 = 27. From the first place it
  // would be 23, which the list of 40 can tell apart.
  relatives[3] = relatives[7] = 99;
  EXPECT_EQ(SelectionAfterLoad(relatives, 99, -1), 11);  // 27, clamped
  std::vector<qint64> longer(40, 1);
  longer[3] = longer[7] = 99;
  EXPECT_EQ(SelectionAfterLoad(longer, 99, -1), 27);
  EXPECT_EQ(SelectionAfterLoad(relatives, 42, 5), 5);    // the caller's index
  EXPECT_EQ(SelectionAfterLoad(relatives, 42, 30), 11);  // clamped
  // An empty list has no row to select, so the caller's index 3 is ignored and the answer is -1.
  EXPECT_EQ(SelectionAfterLoad({}, 42, 3), -1);
}

// The relatives' data is read in chunks of ids: every row must still get its
// own relative's name, status, note and ahnentafel flag, and mode 10 its
// other-profile test, past the chunk boundaries.
TEST_F(SegmentListDataTest, RelativeDataReachesEveryRowAcrossChunksOfIds) {
  constexpr int kRelatives = 1201;
  {
    // One transaction holds all the inserts, and the block ends before the load, so the rows are
    // read after the commit has succeeded.
    Transaction t(*Db());
    for (int i = 0; i < kRelatives; ++i) {
      // The status repeats every 16 rows, the notes every 3, the ahnentafels every 7 and the links
      // to profile B every 5. These cycles share no factor, so data given to a neighbouring row is
      // unlikely to look right.
      const qint64 m = Seg(QString("R%1").arg(i), 1, 10 + i * 0.01, 40, "?", 12, 1, i % 16);
      const qint64 r = Count("SELECT RelativeId FROM ProfileToMatches WHERE MatchId = ?", {m});
      if (i % 3 == 0)
        Db()->Execute("UPDATE ProfileToRelative SET MRCANote = ? WHERE RelativeId = ?", {QString("n%1").arg(i), r});
      if (i % 7 == 0) Add("Ahnentafels", DatabaseRow().Set("RelativeId", r).Set("Seq", 1));
      if (i % 5 == 0) Link(profileB, r);
    }
    ASSERT_TRUE(t.Commit());
  }
  const std::vector<SegmentRow> rows = LoadSegments(Request());
  ASSERT_EQ(rows.size(), static_cast<size_t>(kRelatives));
  int wrong = 0;
  for (const SegmentRow& r : rows) {
    // The number in the name given at creation, 17 for R17, says what the row should carry. It
    // comes from the names map, so a wrong name in the loaded row cannot hide a mistake.
    const int i = names.value(r.MatchId).mid(1).toInt();
    const bool ok = r.HasRelative && r.RelativeName == names.value(r.MatchId) && r.Status == i % 16 && r.HasOther &&
                    r.OtherStatus == i % 16 && r.ProfileInitials == "AA" &&
                    r.MRCANote == (i % 3 == 0 ? QString("n%1").arg(i) : QString()) && r.HasAhnentafel == (i % 7 == 0);
    // Every bad row is counted, but only the first three are reported, which keeps a general
    // failure readable.
    if (!ok && ++wrong <= 3) ADD_FAILURE() << "row of " << r.RelativeName.toStdString();
  }
  EXPECT_EQ(wrong, 0);

  LoadRequest unique = Request();
  unique.Mode = UniqueToProfile;
  const std::vector<SegmentRow> own = LoadSegments(unique);
  // Every fifth relative from 0 to 1200 is also linked to profile B: (1201 + 4) / 5 = 241 of them,
  // leaving 960. Rounding up is needed because 0 counts too.
  EXPECT_EQ(own.size(), static_cast<size_t>(kRelatives - (kRelatives + 4) / 5));
  for (const SegmentRow& r : own) EXPECT_NE(names.value(r.MatchId).mid(1).toInt() % 5, 0);
}

// ---------------------------------------------------------------- Rows

TEST_F(SegmentListDataTest, RowCellsAndHeadings) {
  EXPECT_EQ(GraphHeading(false), QString(42, ' ') + "Graphic of Base Pair Start and End Position");
  EXPECT_EQ(GraphHeading(true), QString(65, ' ') + "MRCA Notes");
  // A carriage return with its line feed becomes one "//", not two.
  EXPECT_EQ(FlattenNote("a\r\nb"), "a//b");
  // Only the first tilde is removed; a later one stays in the text.
  EXPECT_EQ(FlattenNote("x~y~z"), "xy~z");
  EXPECT_EQ(OneDecimal(3.14), "3.1");
  EXPECT_EQ(OneDecimal(12), "12.0");

  // The time is passed in, so the date added and the day count use the same moment, and a run
  // across midnight still gives 0 days.
  const QDateTime now = QDateTime::currentDateTime();
  SegmentRow r;
  r.ProfileInitials = "AA", r.RelativeName = "Ann", r.HasRelative = true, r.Status = 1;
  r.Side = "M", r.GroupName = "Smith-Jones", r.Chr = 23, r.StartPoint = 3.14, r.EndPoint = 12, r.cMs = 7.25;
  r.MatchSource = 2, r.RelativeId = 77, r.isConfirmed = true, r.MRCANote = "x~y", r.HasAhnentafel = true;
  r.DateAdded = now.date().toString("yyyy-MM-dd");
  const QStringList c = RowCells(r, false, now);
  ASSERT_EQ(c.size(), ColumnCount);
  // The numbers are rounded for display, 7.25 to 7.3 and 3.14 to 3.1. The empty text after the
  // source is the graphic column, which gets the note only when notes are shown.
  EXPECT_EQ(c.mid(0, 12), QStringList({"AA", "Ann", "M", "Smith-Jones", "23", "3.1", "12.0", "7.3",
                                       app.StatusCodes.value(1), "2", "", "77"}));
  EXPECT_EQ(c[ColConfirmed], "True");
  EXPECT_EQ(c[ColSpare], "");
  EXPECT_EQ(c[ColDays], "0");
  EXPECT_EQ(c[ColAhnentafel], "True");
  EXPECT_EQ(RowCells(r, true, now)[ColGraphic], "xy");
  // A date that cannot be read gives 99999 days, so the row counts as very old and not as new.
  r.DateAdded = "someday";
  r.HasRelative = false;
  const QStringList gone = RowCells(r, false, now);
  EXPECT_EQ(gone[ColDays], "99999");
  EXPECT_EQ(gone[ColStatus], "");  // no relative row, no status
}

TEST_F(SegmentListDataTest, SearchRowsOfAnotherProfileCarryItsNoteAndTakeItsEdits) {
  const qint64 r = Relative("Shared");
  Link(profileA, r);
  Link(profileB, r);
  // Each link's note contains its own profile id, so a note taken from the wrong profile shows at
  // once.
  Db()->Execute("UPDATE ProfileToRelative SET MRCANote = 'note ' || ProfileId WHERE RelativeId = ?", {r});
  const qint64 m = Segment(ownA, r, 3, 10, 30);
  SegmentLink(profileA, m, r, "?");
  SegmentLink(profileB, m, r, "?");

  // The id 999999 belongs to no relative and must add no row and cause no failure. With the flag
  // true, the rows of both profiles come back; with false, further down, only those of profile A.
  const auto all = SearchResultRows({r, 999999}, true, profileA, ownA);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].ProfileInitials, "AA");
  EXPECT_EQ(all[1].ProfileInitials, "BB");
  EXPECT_EQ(RowCells(all[1], true, QDateTime::currentDateTime())[ColGraphic], QString("note %1").arg(profileB));
  EXPECT_EQ(SearchResultRows({r}, false, profileA, ownA).size(), 1u);

  // The edit of profile B's row goes to B's link.
  bool failed = true;
  // The row's own ProfileId is passed, not the current profile's. Both profiles link to the same
  // match id, so the match id alone would not say which link to change.
  EXPECT_EQ(StoreSegmentField(all[1].ProfileId, m, "Side", "m", &failed), "M");
  EXPECT_FALSE(failed);
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches WHERE ProfileId = ? AND Side = 'M'", {profileB}), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches WHERE ProfileId = ? AND Side = 'M'", {profileA}), 0);
}

TEST_F(SegmentListDataTest, SideAndGroupEditsNormaliseOrKeepTheText) {
  const qint64 m = Seg("Ed", 1, 10, 20);
  struct Case {
    const char* field;
    const char* typed;
    const char* stored;
  } cases[] = {{"Side", "m", "M"},
               {"Side", "mp", "?"},
               {"Side", "x", "?"},
               {"Side", "", "?"},
               {"GroupName", "  Smith-Jones", "  Smith-Jones"}};
  for (const Case& c : cases) {
    // The mark is cleared before every edit, so each one has to set it again and cannot pass on
    // the mark of the case before.
    MatchMethods::ClearSegmentMapMark();
    // This starts as the opposite of the expected result, so the call must write it itself. The
    // refused edit below starts from false for the same reason.
    bool failed = true;
    // The result is the text as stored, which the cell then shows. A side is upper-cased and
    // anything unknown becomes "?", while a group name keeps even its leading spaces.
    EXPECT_EQ(StoreSegmentField(profileA, m, c.field, c.typed, &failed), c.stored) << c.typed;
    EXPECT_FALSE(failed);
    EXPECT_TRUE(MatchMethods::SegmentMapMarked());
  }
  // A database error is reported and flagged, so the cell keeps its text.
  Db()->Execute("CREATE TRIGGER refuse BEFORE UPDATE ON ProfileToMatches BEGIN SELECT RAISE(ABORT, 'no'); END");
  bool failed = false;
  EXPECT_EQ(StoreSegmentField(profileA, m, "Side", "P", &failed), "");
  EXPECT_TRUE(failed);
  EXPECT_FALSE(messages->Texts().isEmpty());
}

// ---------------------------------------------------------------- Paint and geometry

TEST_F(SegmentListDataTest, BackgroundPrecedence) {
  // Only the four columns that decide the colour are filled; the others stay empty.
  auto cells = [](const char* rel, const char* name, const char* confirmed, const char* days) {
    QStringList c;
    for (int i = 0; i < ColumnCount; ++i) c << QString();
    c[ColRelativeId] = rel, c[ColRelative] = name, c[ColConfirmed] = confirmed, c[ColDays] = days;
    return c;
  };
  const QStringList open = cells("5", "Ann", "True", "0");
  // The same row is tested under changing conditions to show the order: selection first, then the
  // open relative, then new rows, then confirmed ones.
  EXPECT_EQ(RowBackground(open, 0, true, 5, 10), app.ColorSelected);
  EXPECT_EQ(RowBackground(open, 0, false, 5, 10), app.ColorRose);
  EXPECT_EQ(RowBackground(open, 0, false, 6, 10), app.ColorYellow);                             // new before confirmed
  EXPECT_EQ(RowBackground(cells("6", "Ann", "True", "10"), 0, false, 5, 10), app.ColorYellow);  // exactly 10 days
  EXPECT_EQ(RowBackground(cells("6", "Ann", "True", ""), 0, false, 5, 10), app.ColorYellow);    // empty reads 0
  // A limit of 0 days turns the marking of new rows off, so even a row of day 0 falls through to
  // the confirmed colour.
  EXPECT_EQ(RowBackground(open, 0, false, 6, 0), app.ColorMRCA);                                // marking off
  // The special name gives yellow even at 50 days, where age alone would not.
  EXPECT_EQ(RowBackground(cells("6", "false_positive_region", "False", "50"), 1, false, 5, 10), app.ColorYellow);
  // With nothing else to mark, the row number decides: even rows are grey and odd ones white.
  EXPECT_EQ(RowBackground(cells("6", "Ann", "False", "50"), 2, false, 5, 10), app.ColorLightGrey);
  EXPECT_EQ(RowBackground(cells("6", "Ann", "False", "50"), 3, false, 5, 10), app.ColorWhite);
}

TEST_F(SegmentListDataTest, SideTextStyleAndFalsePositiveRegions) {
  auto fp = std::make_shared<FalsePositive>();
  fp->ProfileId = profileA, fp->Chr = 1, fp->StartPoint = 3.1, fp->EndPoint = 12;
  app.FalsePositives = {fp};
  // The style looks up the profile by its relative's id, so ownA must lead to profileA before A's
  // regions can apply.
  const QHash<qint64, qint64> map = {{ownA, profileA}};
  StyleContext ctx;
  ctx.ProfileRelativeId = ownA;
  ctx.ProfileMap = &map;
  // The positions are texts, as in the list's cells. The row 4-10 on chromosome 1 lies inside the
  // region 3.1-12, and the rows on chromosome 2 lie outside any region.
  auto cells = [](const char* side, const char* chr, const char* s, const char* e, const char* confirmed) {
    QStringList c;
    for (int i = 0; i < ColumnCount; ++i) c << QString();
    c[ColSide] = side, c[ColChr] = chr, c[ColStart] = s, c[ColEnd] = e, c[ColConfirmed] = confirmed;
    return c;
  };
  struct Case {
    QStringList cells;
    QColor color;
    bool bold;
  } cases[] = {
      {cells("M", "2", "40", "60", "False"), QColor(0x7E, 0x03, 0x03), true},
      {cells("P", "2", "40", "60", "False"), QColor(0x09, 0x44, 0x6B), true},
      {cells("M", "1", "4", "10", "False"), QColor(0xFF, 0x75, 0x1A), true},
      {cells("?", "1", "4", "10", "False"), QColor(0xFF, 0x75, 0x1A), false},
      {cells("?", "1", "4", "10", "True"), QColor(0xFF, 0x75, 0x1A), true},
      {cells("?", "2", "4", "10", "False"), QColor(0, 0, 0), false},
  };
  for (const Case& c : cases) {
    // The region's orange replaces the colour of the side but not its weight: a row with side M or
    // a confirmed row stays bold, and an unconfirmed "?" does not.
    const TextStyle s = CellStyle(ColSide, c.cells, ctx);
    EXPECT_EQ(s.Color, c.color) << c.cells.join('|').toStdString();
    EXPECT_EQ(s.Bold, c.bold) << c.cells.join('|').toStdString();
  }
  // The tip tests every profile's regions by simple overlap.
  fp->ProfileId = profileB;
  EXPECT_EQ(CellToolTip(ColSide, cells("?", "1", "4", "10", "False")), "False postive region {3.1}-{12.0}");
  // The region now belongs to profile B, so the text of A's list turns black again although the
  // tip still names the region.
  EXPECT_EQ(CellStyle(ColSide, cells("?", "1", "4", "10", "False"), ctx).Color, QColor(0, 0, 0));
  EXPECT_EQ(CellToolTip(ColGroup, cells("?", "1", "4", "10", "False")), "False");
  EXPECT_EQ(CellToolTip(ColChr, cells("?", "1", "4", "10", "False")), kListToolTip);
  // SetUp does not empty this list itself, so the region is removed here before it can colour rows
  // elsewhere.
  app.FalsePositives.clear();
}

TEST_F(SegmentListDataTest, BarAndStripGeometry) {
  // One position unit is 2 pixels at scale 1: the bar starts at 10 * 2 = 20 and is 25.5 * 2 = 51
  // wide.
  EXPECT_EQ(PositionBar(10.0, 35.5, 1.0), QRect(20, 5, 51, 8));
  // At scale 1.5 halves are rounded up: the top 7.5 becomes 8 and the width 76.5 becomes 77.
  EXPECT_EQ(PositionBar(10.0, 35.5, 1.5), QRect(30, 8, 77, 12));
  EXPECT_EQ(PositionBar(0, 0, 1.0).width(), 0);
  // A block is 3 pixels wide for each unit of the chromosome's length: 250 * 3 = 750.
  EXPECT_EQ(ChromosomeBlockWidth(1, 1.0), 750);
  EXPECT_EQ(ChromosomeBlockWidth(23, 1.0), 465);
  EXPECT_EQ(ChromosomeBlockWidth(21, 1.0), 147);
  // The strip also uses 3 pixels a unit, but it drops the fraction where the bar rounds: 25.5 * 3
  // = 76.5 gives 76, and at scale 1.5 the width 114.75 gives 114.
  EXPECT_EQ(StripBlock(10.0, 35.5, 1.0), QRect(30, 0, 76, 20));
  EXPECT_EQ(StripBlock(10.0, 35.5, 1.5), QRect(45, 0, 114, 30));
  // With 0 as the first argument even generation 7 is shown. With 1 the limit falls between 2 and
  // 3, and 14 still admits 15.
  EXPECT_TRUE(GenerationShown(0, 7));
  EXPECT_TRUE(GenerationShown(1, 2));
  EXPECT_FALSE(GenerationShown(1, 3));
  EXPECT_TRUE(GenerationShown(14, 15));
}

// ---------------------------------------------------------------- Menu

TEST_F(SegmentListDataTest, MenuTreeOrder) {
  QStringList root;
  for (const MenuNode& n : ContextMenuTree(false)) root << n.Text;
  EXPECT_EQ(root, QStringList({"Create Partition", "Capitalize Name", "-", "Display", "Mark Status", "Analysis Tools",
                               "Mark Side/Group", "Merge", "Export", "Hide/Delete", "Open"}));
  // The tree is kept in a variable because the loop below runs over one node's Items, which must
  // outlive the expression that picks them. Index 3 is Display in the order checked above.
  const std::vector<MenuNode> tree = ContextMenuTree(false);
  QStringList display;
  for (const MenuNode& n : tree[3].Items) display << n.Text;
  EXPECT_EQ(display.first(), "Toggle Notes display");
  EXPECT_EQ(display.last(), "Show segments with Relatives Unique to this Profile");
  EXPECT_EQ(ContextMenuTree(true).size(), 2u);
}

// ---------------------------------------------------------------- Actions

TEST_F(SegmentListDataTest, PartitionsSpanTheSelectedSidesOfCloseEnoughGroups) {
  // Far and Same are equally distant and Near is one generation closer. A group that is not in the
  // table gives -1.
  const QHash<QString, qint64> generation = {{"Far", 4}, {"Near", 3}, {"Same", 4}};
  auto gen = [&](const QString& g) { return generation.value(g, -1); };
  auto row = [](const char* side, const char* group, const char* s, const char* e, bool selected = true) {
    return PartitionRow{selected, side, group, "7", s, e};
  };
  // The first usable row sets side, group and the threshold of 4. The "?" row and the unselected
  // row are passed over, though both are wider. Same also has 4, so it widens the span from 20-30
  // to 10-40.
  Gap same = BuildPartition(-1,
                            {row("P", "Far", "20.0", "30.0"), row("?", "Far", "1.0", "90.0"),
                             row("P", "Same", "10.0", "40.0"), row("P", "Far", "0.5", "99.0", false)},
                            gen);
  EXPECT_EQ(same.Chr, 7);
  EXPECT_EQ(same.Side, "P");
  EXPECT_EQ(same.Grp, "Far");
  EXPECT_EQ(same.StartPoint, 10.0);
  EXPECT_EQ(same.EndPoint, 40.0);
  // Near has generation 3, below the threshold of 4, so its wider row is ignored and 20-30 stays.
  Gap closer = BuildPartition(-1, {row("P", "Far", "20.0", "30.0"), row("P", "Near", "10.0", "40.0")}, gen);
  EXPECT_EQ(closer.StartPoint, 20.0);
  EXPECT_EQ(closer.EndPoint, 30.0);
  Gap unknownGroup = BuildPartition(-1, {row("M", "Nowhere", "20.0", "30.0"), row("M", "Near", "10.0", "40.0")}, gen);
  EXPECT_EQ(unknownGroup.StartPoint, 10.0);  // threshold -1: every row widens
  // With no row of a known side there is no partition, which Chr -1 tells the caller.
  EXPECT_EQ(BuildPartition(-1, {row("?", "Far", "20.0", "30.0")}, gen).Chr, -1);
}

TEST_F(SegmentListDataTest, MarkingsSkipConfirmedRowsAndRunInOneTransaction) {
  const qint64 a = Seg("A", 1, 10, 20, "?");
  const qint64 b = Seg("B", 1, 30, 40, "?");
  // The confirmed row gets a side and a group of its own, so an overwrite by the marking below
  // would be visible.
  Db()->Execute("UPDATE ProfileToMatches SET isConfirmed = 1, Side = 'P', GroupName = 'Keep' WHERE MatchId = ?", {b});
  MatchMethods::ClearSegmentMapMark();
  ASSERT_TRUE(MarkSegments(profileA, {a, b}, "Smith-Jones", "M"));
  EXPECT_TRUE(MatchMethods::SegmentMapMarked());
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches WHERE MatchId = ? AND Side = 'M' AND GroupName = "
                  "'Smith-Jones'",
                  {a}),
            1);
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches WHERE MatchId = ? AND Side = 'P' AND GroupName = 'Keep'", {b}),
            1);
  // Marking with side B resets the link: the side is stored as "?" and the group is emptied,
  // although a group name was passed.
  ASSERT_TRUE(MarkSegments(profileA, {a}, "Smith-Jones", "B"));
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches WHERE MatchId = ? AND Side = '?' AND GroupName = ''", {a}), 1);

  // A refused write undoes the rows before it.
  const qint64 c = Seg("C", 1, 50, 60, "?");
  Db()->Execute(QString("CREATE TRIGGER refuse BEFORE UPDATE ON ProfileToMatches WHEN NEW.MatchId = %1 "
                        "BEGIN SELECT RAISE(ABORT, 'no'); END")
                    .arg(c));
  // Segment a is updated before c is refused, so a keeps its "?" only if the whole call is rolled
  // back; otherwise it would now have side P.
  EXPECT_FALSE(MarkSegments(profileA, {a, c}, "Other", "P"));
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches WHERE MatchId = ? AND Side = '?'", {a}), 1);
  EXPECT_TRUE(messages->Texts().last().startsWith("MatchListBox/MenuAction Database Error: "));
}

TEST_F(SegmentListDataTest, OtherProfilesTakeTheSideOfTheirOwnAhnentafel) {
  const qint64 r = Relative("Cousin");
  Link(profileA, r);
  Link(profileB, r);
  const qint64 m7 = Segment(ownA, r, 7, 20, 40);
  const qint64 mB = Segment(ownB, r, 7, 22, 38);
  const qint64 m3 = Segment(ownB, r, 3, 20, 40);
  SegmentLink(profileA, m7, r, "?");
  SegmentLink(profileB, mB, r, "?");
  // This segment has the right profile and relative but lies on chromosome 3, so the marking of
  // 20-40 on chromosome 7 must pass it by.
  SegmentLink(profileB, m3, r, "?");
  // The group is on profile B's mother's side.
  Add("Ahnentafels", DatabaseRow().Set("RelativeId", ownB).Set("Seq", 6).Set("GroupName", "Smith-Jones"));
  // In ahnentafel numbering a person's child has half the number, rounded down: 6 leads to 3, the
  // mother, so B's link gets side M. The segment at 22-38 need not match 20-40 exactly to be
  // marked.
  ASSERT_TRUE(MarkOtherProfiles({{7, 20.0, 40.0, r, "Smith-Jones"}}));
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches WHERE MatchId = ? AND Side = 'M' AND GroupName = "
                  "'Smith-Jones'",
                  {mB}),
            1);
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches WHERE MatchId = ? AND Side = '?' AND GroupName = "
                  "'Smith-Jones'",
                  {m7}),
            1);  // A's ahnentafel lacks the group
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches WHERE MatchId = ? AND GroupName = ''", {m3}), 1);
}

TEST_F(SegmentListDataTest, HideAndUnhideTouchOnlyTheCurrentProfile) {
  const qint64 m = Seg("H", 1, 10, 20);
  SegmentLink(profileB, m, Count("SELECT RelativeId FROM ProfileToMatches WHERE MatchId = ?", {m}));
  // B's link is hidden beforehand, so an unhide that reached beyond profile A would reset it and
  // fail the last check.
  Db()->Execute("UPDATE ProfileToMatches SET isHidden = 1 WHERE ProfileId = ?", {profileB});
  ASSERT_TRUE(SetHidden(profileA, {m}, true));
  EXPECT_EQ(Count("SELECT isHidden FROM ProfileToMatches WHERE ProfileId = ?", {profileA}), 1);
  ASSERT_TRUE(SetHidden(profileA, {m}, false));
  EXPECT_EQ(Count("SELECT isHidden FROM ProfileToMatches WHERE ProfileId = ?", {profileA}), 0);
  EXPECT_EQ(Count("SELECT isHidden FROM ProfileToMatches WHERE ProfileId = ?", {profileB}), 1);
}

TEST_F(SegmentListDataTest, DeleteIsAllOrNothingAndMarksTheMaps) {
  const qint64 a = Seg("A", 1, 10, 20);
  const qint64 b = Seg("B", 1, 30, 40);
  // The second link brings the table to three, and the failed delete must leave all of them.
  SegmentLink(profileB, a, Count("SELECT RelativeId FROM ProfileToMatches WHERE MatchId = ?", {a}));
  // The trigger refuses only b, which comes second in the call, so the deletion of a has to be
  // undone.
  Db()->Execute(QString("CREATE TRIGGER refuse BEFORE DELETE ON Matches WHEN OLD.Id = %1 "
                        "BEGIN SELECT RAISE(ABORT, 'no'); END")
                    .arg(b));
  MatchMethods::ClearSegmentMapMark();
  EXPECT_FALSE(DeleteSegments({a, b}));
  EXPECT_EQ(Count("SELECT count(*) FROM Matches"), 2);
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches"), 3);
  // A failed delete leaves the data as it was, so the maps are not marked either.
  EXPECT_FALSE(MatchMethods::SegmentMapMarked());
  Db()->Execute("DROP TRIGGER refuse");
  EXPECT_TRUE(DeleteSegments({a}));
  EXPECT_EQ(Count("SELECT count(*) FROM Matches"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches WHERE MatchId = ?", {a}), 0);  // every profile's link
  EXPECT_TRUE(MatchMethods::SegmentMapMarked());
}

TEST_F(SegmentListDataTest, CopyTextAndCapitalize) {
  std::vector<QStringList> rows;
  for (int r = 0; r < 3; ++r) {
    QStringList c;
    // Each cell holds its row and column, such as 0.9, so the copied text shows which columns were
    // taken.
    for (int i = 0; i < ColumnCount; ++i) c << QString("%1.%2").arg(r).arg(i);
    rows.push_back(c);
  }
  const QStringList lines = CopyText(rows).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  for (const QString& line : lines) {
    // Nine cells are copied, each followed by a tab, the last one included.
    EXPECT_EQ(line.count('\t'), 9);
    EXPECT_TRUE(line.endsWith('\t'));
  }
  EXPECT_FALSE(lines[0].contains("0.9"));  // hidden columns stay out

  const qint64 r = Relative("mARY o'neil smith");
  app.Privatize = true;  // the stored name is used, never the displayed one
  EXPECT_TRUE(CapitalizeName(r));
  // The setting is part of the application object and not of the database, so it is put back as
  // soon as the call is done.
  app.Privatize = false;
  auto rs = Db()->Select("SELECT RelativeName FROM Relatives WHERE Id = ?", {r});
  // Each word gets a capital and the rest goes to lower case. An apostrophe starts no new word, so
  // the n in O'neil stays small.
  EXPECT_EQ(rs->ColumnAt(0).StringValue(), "Mary O'neil Smith");
}

}  // namespace
