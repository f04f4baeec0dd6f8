/*
 * Exercises the merging of one relative record into another, along with the segment listing and
 * form values that go with it, using Google Test on the fixture's database. A test fills tables
 * through small insert helpers, runs a merge from F into T, then reads the rows back as text or
 * row counts. Two digests of the tables, taken before and after a merge, show which tables it
 * wrote to. SetUp supplies the records and must run before Populate, which adds rows around them.
 * Some tests replace F and T in a loop, because a completed merge deletes F.
 */
#include <gtest/gtest.h>

#include "MergeTestSupport.h"
#include "SegmentFixture.h"
#include "core/ProjectDatabase.h"
#include "model/MergeMethods.h"

using namespace MergeMethods;

namespace {

// The merge's outcome, once what follows its commit has run.
MergeOutcome Merge(qint64 from, qint64 to, const MergeChoice& choice) {
  // MergeRelatives hands its outcome to a callback instead of returning it, so the lambda passes
  // the callback in and the tests can compare a plain value.
  return AnswerOf([&](auto then) { MergeRelatives(from, to, choice, then); }, MergeOutcome::Refused);
}

// Two records of one person: F (source 1, deleted by the merge) and T
// (source 2, kept), with a third party X, a relative Y only F shares DNA
// with, and two profiles whose own relatives are own1 and own2.
class MergeMethodsTest : public SegmentFixture {
 protected:
  // The base fixture is set up first because the inserts below need its database. F and T get
  // different sources on purpose: merging sources 1 and 2 must leave T with source 0, whereas
  // equal sources stay as they are.
  void SetUp() override {
    SegmentFixture::SetUp();
    p1 = MakeProfile("AB", &own1, true);
    p2 = MakeProfile("CD", &own2);
    F = Person("Ann Smith", 1);
    T = Person("A. Smith", 2);
    X = Relative("Xavier", 1);
    Y = Relative("Yvonne", 1);
  }

  qint64 Person(const QString& name, qint64 source) { return Relative(name, source); }
  // The column name is pasted into the SQL text because a name cannot be bound as a parameter, so
  // pass only literal column names. The value and id are bound. The return type must stay void,
  // since ASSERT_TRUE returns from the function without a value.
  void Set(qint64 id, const QString& column, const QVariant& value) {
    ASSERT_TRUE(Db()->Execute(QStringLiteral("Update Relatives set %1 = ? where Id = ?").arg(column), {value, id}));
  }
  qint64 Key(qint64 relative, const QString& key, bool primary, qint64 source = 1) {
    return Add("MatchKeys", DatabaseRow()
                                .Set("MatchSource", source)
                                .Set("MatchKey", key)
                                .Set("MatchName", key)
                                .Set("RelativeId", relative)
                                .Set("isPrimaryKey", primary));
  }
  // LargestSegment is derived as half of the shared amount, so a call with 40 stores 20. The fixed
  // Hint of 1 lets a test see that the column travels with a moved link.
  qint64 P2R(qint64 profile, qint64 relative, const QString& side, const QString& group, const QString& note,
             double shared = 0) {
    return Add("ProfileToRelative", DatabaseRow()
                                        .Set("ProfileId", profile)
                                        .Set("RelativeId", relative)
                                        .Set("DNAShared", shared)
                                        .Set("LargestSegment", shared / 2)
                                        .Set("Segments", 2)
                                        .Set("Relationship", "Cousin")
                                        .Set("Side", side)
                                        .Set("FamilyGroup", group)
                                        .Set("MRCANote", note)
                                        .Set("Hint", 1));
  }
  // A pair is stored with the lower id first, whichever way round the caller names it. The queries
  // rebuild the same order with min and max, so a row written the other way round would not be
  // found.
  qint64 Totals(qint64 a, qint64 b, double cms, qint64 segs, double largest, qint64 source) {
    return Add("ICWs", DatabaseRow()
                           .Set("RelativeId1", std::min(a, b))
                           .Set("RelativeId2", std::max(a, b))
                           .Set("MatchSource", source)
                           .Set("cMs", cms)
                           .Set("NumSegments", segs)
                           .Set("LargestSegment", largest)
                           .Set("DateAdded", "2020-01-01"));
  }
  // A profile of -1 marks an address that belongs to the relative alone, as the Tree links in
  // Populate do; the Profile links carry a real profile id.
  qint64 WebLink(qint64 relative, qint64 profile, qint64 source, const QString& url, const QString& type) {
    return Add("RelativeLinks", DatabaseRow()
                                    .Set("ProfileId", profile)
                                    .Set("RelativeId", relative)
                                    .Set("DataSource", source)
                                    .Set("TheURL", url)
                                    .Set("TypeURL", type));
  }
  qint64 Note(qint64 relative, const QString& text, const QString& created, const QString& updated) {
    return Add("RelativeNotes", DatabaseRow()
                                    .Set("RelativeId", relative)
                                    .Set("ResearchNotes", text)
                                    .Set("DateCreated", created)
                                    .Set("DateUpdated", updated));
  }
  // The group name is made from the name, for example Ann gives GAnn, so a test can tell that both
  // columns of a row came from the same record.
  qint64 Ancestor(qint64 relative, qint64 seq, const QString& name) {
    return Add(
        "Ahnentafels",
        DatabaseRow().Set("RelativeId", relative).Set("Seq", seq).Set("Name", name).Set("GroupName", "G" + name));
  }
  QString Value(const QString& sql, const Params& params = {}) {
    auto rs = Db()->Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QStringLiteral("<none>");
  }

  // Every kind of row a Same Person merge writes.
  void Populate() {
    // F's primary key and T's primary key belong to different match sources, 1 and 2. That is why
    // both can still be primary after a Same Person merge.
    Key(F, "kF1", true, 1);
    Key(F, "kF2", false, 1);
    Key(T, "kT", true, 2);
    // Segments with X: one overlapping T's, one on another chromosome.
    tx = Segment(T, X, 1, 10, 20, 15, 2);
    Segment(F, X, 1, 15, 30, 25, 1);
    Segment(F, X, 2, 5, 9, 8, 1);
    // A segment with the profile's own relative, marked by the researcher.
    const qint64 fo = Segment(F, own1, 3, 40, 60, 12, 1, 777);
    SegmentLink(p1, fo, F, "M", "Hill", true);
    // The pair's own segment and totals.
    const qint64 ft = Segment(F, T, 4, 1, 50, 40, 1);
    SegmentLink(p1, ft, F);
    Segment(F, X, 0, 0, 0, 33, 1);  // an old-format shared-match row
    // The two rows for X differ in every figure and in source, so the result shows how they
    // combine. Y has totals with F alone, which covers a row that has no counterpart at T.
    Totals(T, X, 15, 1, 15, 2);
    Totals(F, X, 33, 2, 25, 1);
    Totals(F, Y, 9, 1, 9, 1);
    Totals(F, T, 40, 1, 40, 1);
    // T already has a Tree link for source 2 but none for source 6, so of F's two Tree links one
    // must be dropped and one taken.
    WebLink(T, -1, 2, "https://tree/t", "Tree");
    WebLink(F, -1, 2, "https://tree/f2", "Tree");
    WebLink(F, -1, 6, "https://tree/f6", "Tree");
    WebLink(F, p1, 2, "https://profile/f", "Profile");
    WebLink(F, p1, 6, "", "Profile");
    // Profile p1 is linked to both records and p2 to F alone. The first pair tests that T's own
    // values win, the second that a whole link moves over.
    P2R(p1, T, "?", "", "t note", 10);
    P2R(p1, F, "M", "G1", "f note", 20);
    P2R(p2, F, "P", "G2", "mrca2", 40);
    Note(F, "first", "2021-01-01", "2021-01-02");
    Note(F, "", "2021-02-01", "2021-02-01");
    Note(F, "third", "2021-03-01", "2021-03-05");
    // The numbers overlap at 1 only: F also has 2 and T also has 3. A blend of the two lists would
    // therefore differ from either list kept whole.
    Ancestor(F, 1, "Ann");
    Ancestor(F, 2, "Father");
    Ancestor(T, 1, "A");
    Ancestor(T, 3, "Mother");
  }

  MergeChoice Choice(MergeChoice::Mode mode, QStringList ticked = {}) {
    MergeChoice c;
    c.mode = mode;
    c.Ticked = std::move(ticked);
    return c;
  }
  qint64 Rows(const QString& table, const QString& where, const Params& params) {
    return Count(QStringLiteral("Select count(*) from %1 where %2").arg(table, where), params);
  }
  // Rows that name F anywhere.
  qint64 RowsNamingF() {
    // The numbered parameter ?1 lets one bound value fill both places in the pair tables. F keeps
    // its old id after the merge, so a sum of 0 proves that neither the record nor a reference to
    // it is left in these tables.
    const Params f{F};
    return Rows("Relatives", "Id = ?", f) + Rows("MatchKeys", "RelativeId = ?", f) +
           Rows("ProfileToRelative", "RelativeId = ?", f) + Rows("Matches", "RelativeId1 = ?1 or RelativeId2 = ?1", f) +
           Rows("ProfileToMatches", "RelativeId = ?", f) + Rows("ICWs", "RelativeId1 = ?1 or RelativeId2 = ?1", f) +
           Rows("RelativeLinks", "RelativeId = ?", f) + Rows("RelativeNotes", "RelativeId = ?", f) +
           Rows("Ahnentafels", "RelativeId = ?", f);
  }

  // Everything starts at 0 and SetUp assigns the ids, except tx, which holds T's first segment
  // with X only once Populate has run.
  qint64 p1 = 0, p2 = 0, own1 = 0, own2 = 0, F = 0, T = 0, X = 0, Y = 0, tx = 0;
};

// Checks the full effect of a Same Person merge with nothing ticked, table by table. The list of
// changed tables is compared exactly, so a write to an additional table fails the test just as an
// unwritten one does.
TEST_F(MergeMethodsTest, SamePersonMovesEverythingAndKeepsTheResearchersMarks) {
  Populate();
  const auto before = DigestTables();
  ASSERT_EQ(Merge(F, T, Choice(MergeChoice::Mode::SamePerson)), MergeOutcome::Merged);
  const auto after = DigestTables();
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_EQ(ChangedTables(before, after),
            QStringList({"Relatives", "MatchKeys", "ProfileToRelative", "Matches", "ProfileToMatches", "ICWs",
                         "RelativeLinks", "RelativeNotes", "Ahnentafels"}));
  EXPECT_EQ(RowsNamingF(), 0);

  // The sources were 1 and 2; a record merged from differing sources is stored with 0.
  EXPECT_EQ(Value("Select DataSource from Relatives where Id = ?", {T}), "0");
  // Keys re-pointed, primary flags as they were.
  EXPECT_EQ(Value("Select group_concat(MatchKey || ':' || isPrimaryKey, ',') from (Select * from MatchKeys "
                  "where RelativeId = ? Order By Id)",
                  {T}),
            "kF1:1,kF2:0,kT:1");
  // The overlapping segment widened T's to the union with the larger cM.
  EXPECT_EQ(Value("Select StartPoint || '-' || EndPoint || ' ' || cMs from Matches where Id = ?", {tx}),
            "10.0-30.0 25.0");
  // The new ones, lower id first; the profile segment carries F's marks and SNPs.
  EXPECT_EQ(Rows("Matches", "Chr = 2 and RelativeId1 = ? and RelativeId2 = ?", {std::min(T, X), std::max(T, X)}), 1);
  // The value 777 was given only to F's segment with own1, so finding it under T shows that the
  // SNP count was carried over and not reset.
  EXPECT_EQ(Value("Select SNPs from Matches where Chr = 3 and RelativeId1 = ? and RelativeId2 = ?",
                  {std::min(T, own1), std::max(T, own1)}),
            "777");
  EXPECT_EQ(Value("Select Side || '/' || GroupName || '/' || isConfirmed || '/' || isHidden from ProfileToMatches "
                  "join Matches on Matches.Id = MatchId where Chr = 3 and ProfileToMatches.RelativeId = ?",
                  {T}),
            "M/Hill/1/0");
  // The chromosome 0 row is moved, without links.
  EXPECT_EQ(Rows("Matches", "Chr = 0 and (RelativeId1 = ?1 or RelativeId2 = ?1)", {T}), 1);
  // The pair's own rows are gone; T never has rows with itself.
  EXPECT_EQ(Rows("Matches", "RelativeId1 = RelativeId2", {}), 0);
  // Populate stored totals between F and T; re-pointing them would have left a row of T with T.
  EXPECT_EQ(Rows("ICWs", "RelativeId1 = RelativeId2", {}), 0);
  // Totals with X at the maximum of each figure, the source mixed; Y's added.
  EXPECT_EQ(Value("Select cMs || ' ' || NumSegments || ' ' || LargestSegment || ' ' || MatchSource from ICWs where "
                  "RelativeId1 = ? and RelativeId2 = ?",
                  {std::min(T, X), std::max(T, X)}),
            "33.0 2 25.0 0");
  // Appending an empty string turns the number into text inside SQLite, which writes a real value
  // as 9.0.
  EXPECT_EQ(
      Value("Select cMs || '' from ICWs where RelativeId1 = ? and RelativeId2 = ?", {std::min(T, Y), std::max(T, Y)}),
      "9.0");
  // Tree links fill the gap only; the empty profile address is not copied.
  EXPECT_EQ(Value("Select group_concat(DataSource || '=' || TheURL, ',') from (Select * from RelativeLinks where "
                  "RelativeId = ? Order By Id)",
                  {T}),
            "2=https://tree/t,6=https://tree/f6,2=https://profile/f");
  // T's own link to p1 unchanged; p2's link arrives with F's values.
  EXPECT_EQ(
      Value("Select Side || '/' || FamilyGroup || '/' || MRCANote from ProfileToRelative where RelativeId = ? and "
            "ProfileId = ?",
            {T, p1}),
      "?//t note");
  EXPECT_EQ(Value("Select Side || '/' || FamilyGroup || '/' || MRCANote || '/' || DNAShared || '/' || Hint from "
                  "ProfileToRelative where RelativeId = ? and ProfileId = ?",
                  {T, p2}),
            "P/G2/mrca2/40.0/1");
  // Nothing ticked: T's ancestors stay, F's notes go with F.
  EXPECT_EQ(Value("Select group_concat(Name, ',') from Ahnentafels where RelativeId = ?", {T}), "A,Mother");
  // The condition 1 holds for every row, so this counts the whole table. T had no notes, and F's
  // three must not survive under another id either.
  EXPECT_EQ(Rows("RelativeNotes", "1", {}), 0);
}

// The kept relative's totals with a profile follow the segments it now
// holds with it; a pair known from a match list only keeps the larger
// figures of the two records.
TEST_F(MergeMethodsTest, SamePersonTotalsFollowTheKeptSegments) {
  // With own1, the three segments do not overlap, so the totals are rebuilt from them: 20 + 25 +
  // 8.2 = 53.2 cM, 3 segments, largest 25. Taking the larger stored figures would have given 45
  // and 2.
  SegmentLink(p1, Segment(T, own1, 1, 10, 30, 20, 2), T);
  SegmentLink(p1, Segment(T, own1, 2, 10, 40, 25, 2), T);
  SegmentLink(p1, Segment(F, own1, 5, 50, 60, 8.2, 1), F);
  Totals(T, own1, 45, 2, 25, 2);
  Totals(F, own1, 8.2, 1, 8.2, 1);
  // No segments exist with own2, so each figure is the larger of the two records: 30 over 20, 4
  // over 2 and 15 over 12. The result mixes both rows and equals neither.
  Totals(T, own2, 20, 2, 15, 2);
  Totals(F, own2, 30, 4, 12, 1);
  ASSERT_EQ(Merge(F, T, Choice(MergeChoice::Mode::SamePerson)), MergeOutcome::Merged);
  const QString sql =
      "Select round(cMs, 1) || ' ' || NumSegments || ' ' || round(LargestSegment, 1) from ICWs where RelativeId1 = ? "
      "and RelativeId2 = ?";
  EXPECT_EQ(Value(sql, {std::min(T, own1), std::max(T, own1)}), "53.2 3 25.0");
  EXPECT_EQ(Value(sql, {std::min(T, own2), std::max(T, own2)}), "30.0 4 15.0");
  // Looks for the pair in both orders, because Value reads just one row and would not notice a
  // second one stored for the same two relatives.
  EXPECT_EQ(
      Rows("ICWs", "(RelativeId1 = ?1 and RelativeId2 = ?2) or (RelativeId1 = ?2 and RelativeId2 = ?1)", {T, own1}), 1);
}

// A segment of the going relative that widens one of the kept relative's:
// the researcher's marks survive where the kept link holds none.
TEST_F(MergeMethodsTest, AWidenedSegmentTakesTheMarksItsKeptLinkLacks) {
  struct Case {
    const char* what;
    const char* kept;  // side/group/confirmed of the kept link; "" for no link
    const char* going;
    const char* result;
  };
  // The marks move as a set or not at all. They are taken when the kept link has no side, group or
  // confirmation, or when it has the same side, no group and no confirmation. A different side, or
  // a confirmation without a group, is enough to leave the kept link untouched, so P//0 does not
  // pick up Hill-Wood.
  const std::vector<Case> cases = {
      {"unassigned kept link", "?//0", "M/Hill-Wood/1", "M/Hill-Wood/1"},
      {"same side, no group", "M//0", "M/Hill-Wood/1", "M/Hill-Wood/1"},
      {"kept link written by the merge", "", "M/Hill-Wood/1", "M/Hill-Wood/1"},
      {"both assigned, differing", "P/Oak-Ash/1", "M/Hill-Wood/1", "P/Oak-Ash/1"},
      {"kept side only, other side", "P//0", "M/Hill-Wood/1", "P//0"},
      {"kept confirmed without group", "?//1", "M/Hill-Wood/1", "?//1"},
      {"going link unassigned", "?//0", "?//0", "?//0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each pass starts with new records and no segments. Leftovers from the previous case lie on
    // the same chromosome and range with own1 and would take part in the next merge.
    Db()->Execute("Delete from Relatives where Id in (?, ?)", {F, T});
    Db()->Execute("Delete from Matches");
    Db()->Execute("Delete from ProfileToMatches");
    F = Person("Ann Smith", 1);
    T = Person("A. Smith", 2);
    // The kept segment runs from 12.3 to 40 and the going one from 20 to 45.6. They overlap
    // between 20 and 40, and the union 12.3 to 45.6 takes one end from each, so both ends are
    // tested.
    const qint64 kept = Segment(T, own1, 7, 12.3, 40, 20, 2);
    auto parts = [](const char* mark) { return QString(mark).split('/'); };
    // An empty string means that no link is inserted at all. Otherwise the split keeps empty
    // parts, so ?//0 gives three entries with an empty group in the middle and the indexes stay
    // valid.
    if (*c.kept) {
      const QStringList k = parts(c.kept);
      SegmentLink(p1, kept, T, k[0], k[1], k[2] == "1");
    }
    const QStringList g = parts(c.going);
    SegmentLink(p1, Segment(F, own1, 7, 20, 45.6, 30, 1), F, g[0], g[1], g[2] == "1");
    ASSERT_EQ(Merge(F, T, Choice(MergeChoice::Mode::SamePerson)), MergeOutcome::Merged);
    EXPECT_EQ(Value("Select StartPoint || '-' || EndPoint from Matches where Id = ?", {kept}), "12.3-45.6");
    EXPECT_EQ(Value("Select Side || '/' || GroupName || '/' || isConfirmed from ProfileToMatches where MatchId = ? "
                    "and ProfileId = ?",
                    {kept, p1}),
              c.result);
    // The two links for the profile must end up as one, also where the kept segment had none to
    // begin with.
    EXPECT_EQ(Rows("ProfileToMatches", "MatchId = ?", {kept}), 1);
  }
}

// In the Other mode the keys move but F's DNA rows, links and notes disappear with F. The picture
// of T's rows is taken before and after, and both must be the same text.
TEST_F(MergeMethodsTest, OtherMovesOnlyKeysAndLeavesTheKeptRelativesDnaAlone) {
  Populate();
  const Params t{T};
  // T's rows, leaving out those it shares with F (they go with F).
  auto picture = [&] {
    // Here ?1 is T and ?2 is F. Rows that name both are filtered out because they vanish in the
    // merge; without the filter the two pictures would differ for a legitimate reason. Row ids are
    // part of the text, so a row deleted and inserted again with equal values would normally show
    // up too.
    return Value(
        "Select group_concat(x, '|') from (Select Id || StartPoint || EndPoint || cMs as x from Matches where "
        "(RelativeId1 = ?1 or RelativeId2 = ?1) and RelativeId1 <> ?2 and RelativeId2 <> ?2 union all "
        "Select Id || cMs || MatchSource from ICWs where (RelativeId1 = ?1 or RelativeId2 = ?1) and "
        "RelativeId1 <> ?2 and RelativeId2 <> ?2 union all Select Id || TheURL from RelativeLinks where "
        "RelativeId = ?1 union all Select Id || Side || MRCANote from ProfileToRelative where RelativeId = ?1)",
        {T, F});
  };
  const QString kept = picture();
  const QString keptSource = Value("Select DataSource from Relatives where Id = ?", t);
  ASSERT_EQ(Merge(F, T, Choice(MergeChoice::Mode::Other)), MergeOutcome::Merged);
  EXPECT_EQ(picture(), kept);
  EXPECT_EQ(Value("Select DataSource from Relatives where Id = ?", t), keptSource);
  // Unlike in a Same Person merge, F's keys arrive with the primary flag cleared: kF1 goes from 1
  // to 0, while T's kT stays primary.
  EXPECT_EQ(Value("Select group_concat(MatchKey || ':' || isPrimaryKey, ',') from (Select * from MatchKeys where "
                  "RelativeId = ? Order By Id)",
                  t),
            "kF1:0,kF2:0,kT:1");
  EXPECT_EQ(RowsNamingF(), 0);
}

TEST_F(MergeMethodsTest, FieldsAreReplacedOrJoinedAndNotesArriveWithAHeader) {
  struct Case {
    const char* field;
    QVariant kept, from;
    const char* stored;
  };
  // The first two fields are lists joined at semicolons: entries are trimmed, duplicates dropped
  // and the rest sorted, so Smith;Brown with Jones; Brown gives Brown;Jones;Smith. A comma belongs
  // to an entry, and a trailing semicolon adds no empty one. The remaining fields are replaced by
  // F's value, even when that is empty or null.
  const Case cases[] = {
      {"SurnameList", "Smith;Brown", "Jones; Brown", "Brown;Jones;Smith"},
      {"FamilyLocations", "Cork, Ireland", "Kent, England;Cork, Ireland;", "Cork, Ireland;Kent, England"},
      {"RelativeName", "A. Smith", "Ann Smith", "Ann Smith"},
      {"ContactPhone", "555", "", ""},  // a ticked empty value empties the kept one
      {"Ethnicity", "Irish", QVariant(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // A new pair is needed for each field because the merge deletes F and changes T. Both get
    // source 1 here, which sets up the equal sources case checked at the end of the pass.
    F = Person("From", 1);
    T = Person("To", 1);
    Set(T, c.field, c.kept);
    Set(F, c.field, c.from);
    Set(T, "ContactEmail", "b@x.org; a@x.org");
    Set(F, "ContactEmail", "a@x.org;c@x.org");
    ASSERT_EQ(Merge(F, T, Choice(MergeChoice::Mode::SamePerson, {c.field})), MergeOutcome::Merged);
    EXPECT_EQ(Value(QStringLiteral("Select %1 from Relatives where Id = ?").arg(c.field), {T}), c.stored);
    // Contact Email is joined although it was not ticked.
    EXPECT_EQ(Value("Select ContactEmail from Relatives where Id = ?", {T}), "a@x.org;b@x.org;c@x.org");
    EXPECT_EQ(Value("Select DataSource from Relatives where Id = ?", {T}), "1");  // equal sources
  }

  F = Person("Ann Smith", 1);
  T = Person("A. Smith", 1);
  // F's notes are added before T's, and the expected text, sorted by id, still has them first.
  // They are thus changed in place: the header with F's name goes in front of the text and both
  // dates stay.
  Note(F, "first", "2021-01-01", "2021-01-02");
  Note(F, "", "2021-02-01", "2021-02-01");
  Note(F, "third", "2021-03-01", "2021-03-05");
  Note(T, "mine", "2020-01-01", "2020-01-01");
  ASSERT_EQ(Merge(F, T, Choice(MergeChoice::Mode::SamePerson, {"ResearchNotes"})), MergeOutcome::Merged);
  EXPECT_EQ(Value("Select group_concat(ResearchNotes || '@' || DateCreated || '/' || DateUpdated, '|') from (Select * "
                  "from RelativeNotes where RelativeId = ? Order By Id)",
                  {T}),
            "*** Merged from Ann Smith ***\nfirst@2021-01-01/2021-01-02|"
            "*** Merged from Ann Smith ***\nthird@2021-03-01/2021-03-05|mine@2020-01-01/2020-01-01");
  // The blank note is dropped; it must not arrive as a header with nothing below it either, which
  // the exact text above rules out.
  EXPECT_EQ(Rows("RelativeNotes", "ResearchNotes = ''", {}), 0);
}

// The row with Seq 1 stands for having an Ahnentafel. When F has it and the field is ticked, F's
// rows replace T's entirely, so T's Mother at 3 goes as well. The Other mode is used to show that
// a tick takes effect there too.
TEST_F(MergeMethodsTest, TheAncestorsRowDecidesWhoseAhnentafelStays) {
  struct Case {
    const char* name;
    bool fromHasOne;
    bool ticked;
    const char* kept;
  };
  for (const Case& c : {Case{"ticked replaces", true, true, "1:Ann:GAnn,2:Father:GFather"},
                        Case{"from without one", false, true, "1:A:GA,3:Mother:GMother"},
                        Case{"unticked", true, false, "1:A:GA,3:Mother:GMother"}}) {
    SCOPED_TRACE(c.name);
    F = Person("From", 1);
    T = Person("To", 1);
    // Without a first row, F still gets rows at 4 and 2. This shows that the presence of Seq 1
    // decides and not whether F has rows of some kind.
    Ancestor(F, c.fromHasOne ? 1 : 4, "Ann");
    Ancestor(F, 2, "Father");
    Ancestor(T, 1, "A");
    Ancestor(T, 3, "Mother");
    QStringList ticked;
    if (c.ticked) ticked << "Ahnentafel";
    ASSERT_EQ(Merge(F, T, Choice(MergeChoice::Mode::Other, ticked)), MergeOutcome::Merged);
    EXPECT_EQ(Value("Select group_concat(Seq || ':' || Name || ':' || GroupName, ',') from (Select * from Ahnentafels "
                    "where RelativeId = ? Order By Seq)",
                    {T}),
              c.kept);
    // F's rows must be gone in all three cases, including those where T's list stays.
    EXPECT_EQ(Rows("Ahnentafels", "RelativeId = ?", {F}), 0);
  }
}

// Covers four refusals: a record merged into itself, a profile's own relative as the record to
// delete, and an unknown id on either side. A refusal is reported by its outcome alone, with no
// message shown.
TEST_F(MergeMethodsTest, RefusedMergesWriteNothing) {
  Populate();
  const auto before = DigestTables();
  EXPECT_EQ(Merge(T, T, Choice(MergeChoice::Mode::SamePerson, {"Ahnentafel"})), MergeOutcome::Refused);
  EXPECT_EQ(Merge(own1, T, Choice(MergeChoice::Mode::SamePerson)), MergeOutcome::Refused);
  EXPECT_EQ(Merge(999999, T, Choice(MergeChoice::Mode::SamePerson)), MergeOutcome::Refused);
  EXPECT_EQ(Merge(F, 999999, Choice(MergeChoice::Mode::SamePerson)), MergeOutcome::Refused);
  EXPECT_EQ(ChangedTables(before, DigestTables()), QStringList());
  EXPECT_TRUE(messages->shown.empty());
}

// A failure at any written step leaves every table as it was, and says so once.
TEST_F(MergeMethodsTest, AFailureAtAnyStepRollsEverythingBack) {
  Populate();
  // T without a profile-2 tree gap of its own: every kind of write happens.
  const char* const steps[] = {
      "UPDATE ON Relatives",         "UPDATE ON RelativeNotes",    "UPDATE ON MatchKeys", "DELETE ON Ahnentafels",
      "UPDATE ON Ahnentafels",       "INSERT ON RelativeLinks",    "INSERT ON Matches",   "UPDATE ON Matches",
      "INSERT ON ProfileToMatches",  "UPDATE ON ProfileToMatches", "INSERT ON ICWs",      "UPDATE ON ICWs",
      "INSERT ON ProfileToRelative", "DELETE ON Relatives",
  };
  // The ticked fields bring in the writes to notes and ancestors; with nothing ticked, some of the
  // triggers would not fire and the merge would succeed.
  const MergeChoice all = Choice(MergeChoice::Mode::SamePerson, {"RelativeName", "ResearchNotes", "Ahnentafel"});
  for (const char* step : steps) {
    SCOPED_TRACE(step);
    // The trigger makes SQLite fail the first matching statement. RAISE(ABORT) undoes that
    // statement but leaves the transaction open, so the earlier writes disappear only if the merge
    // itself rolls back.
    ASSERT_TRUE(Db()->Execute(QStringLiteral("CREATE TEMP TRIGGER injected BEFORE %1 BEGIN SELECT RAISE(ABORT, "
                                             "'injected'); END")
                                  .arg(QLatin1String(step))));
    const auto before = DigestTables();
    // The list is emptied on every pass so that the comparison below proves exactly one message
    // for this failure.
    messages->shown.clear();
    EXPECT_EQ(Merge(F, T, all), MergeOutcome::Failed);
    EXPECT_EQ(ChangedTables(before, DigestTables()), QStringList());
    ASSERT_EQ(messages->Texts(), QStringList({" Database Error: injected"}));
    // A transaction left open would swallow the next pass, so the depth must be back at zero
    // before the trigger is dropped.
    EXPECT_EQ(Db()->TransactionDepth(), 0);
    ASSERT_TRUE(Db()->Execute("DROP TRIGGER injected"));
  }
  // And without a trigger the same merge goes through.
  EXPECT_EQ(Merge(F, T, all), MergeOutcome::Merged);
  EXPECT_EQ(RowsNamingF(), 0);
}

// Values are rounded to whole numbers, so 12.3 to 45.6 with 23.4 cM prints as 12-46 and 23.
// Sorting compares the finished lines as text: 12-46 comes before 5-150 because 1 sorts before 5,
// although the second segment starts earlier.
TEST_F(MergeMethodsTest, ListingsAreFixedPitchLinesSortedAsText) {
  Set(own1, "RelativeName", "own");
  // Longer than the eight characters the listing has room for, so LongInitials must be cut to
  // LongInit and the chromosome follows without a blank.
  ASSERT_TRUE(Db()->Execute("Update Profiles set ProfileInitials = 'LongInitials' where Id = ?", {p2}));
  const qint64 a = Segment(F, own1, 7, 12.3, 45.6, 23.4);
  SegmentLink(p1, a, F, "M", "Hill-Wood");
  const qint64 b = Segment(F, own1, 7, 5, 150, 60);
  SegmentLink(p1, b, F, "P", "");
  const qint64 c = Segment(F, own2, 23, 101.2, 150.9, 8.2);
  SegmentLink(p2, c, F, "P", "");
  // Written with · for each blank.
  const QString listing = FormatMatchString(F);
  EXPECT_EQ(QString(listing).replace(' ', QChar(0xB7)).toStdString(), QString("Profile··-Segment-·cMs·*·Group\r\n"
                                                                              "AB·······7···12-46··23·M·Hill-Wood\r\n"
                                                                              "AB·······7···5-150··60·P·\r\n"
                                                                              "LongInit23·101-151···8·P·")
                                                                          .toStdString());
  // Index 1 is the first line after the heading. Its fixed columns take 25 characters and
  // Hill-Wood adds 9, which makes 34.
  EXPECT_EQ(listing.split("\r\n").value(1).size(), 34);
  // A relative without segments gives empty text, not a heading on its own.
  EXPECT_EQ(FormatMatchString(Y), "");
}

TEST_F(MergeMethodsTest, FormValuesOfARelative) {
  Set(F, "ContactName", "Ann");
  // The newest creation date wins, and the update date settles a tie: both May notes were created
  // on the same day, so the one updated on the 9th is chosen over the 2nd. It is not the last one
  // inserted, so picking by id would fail.
  Note(F, "older", "2021-01-01", "2021-01-01");
  Note(F, "same day, updated later", "2021-05-01", "2021-05-09");
  Note(F, "same day", "2021-05-01", "2021-05-02");
  Ancestor(F, 1, "Ann");
  EXPECT_EQ(GetRelativeValue(F, ""), "");
  EXPECT_EQ(GetRelativeValue(F, "ContactName"), "Ann");
  EXPECT_EQ(GetRelativeValue(F, "ResearchNotes"), "same day, updated later");
  EXPECT_EQ(GetRelativeValue(T, "ResearchNotes"), "");
  // For the Ahnentafel the form gets the text True or False, telling whether there is one, and not
  // its contents.
  EXPECT_EQ(GetRelativeValue(F, "Ahnentafel"), "True");
  EXPECT_EQ(GetRelativeValue(T, "Ahnentafel"), "False");
  // The count is asserted so that adding or removing a merge field makes this test fail and be
  // looked at again.
  ASSERT_EQ(MergeFields().size(), 13u);
  QStringList p2r;
  for (const FieldData& f : MergeFields())
    if (f.isP2R) p2r << f.FieldName;
  EXPECT_EQ(p2r, QStringList({"Ahnentafel"}));
}

}  // namespace
