// The false-positive region rules against a real project: the list rows,
// the field checks, Add, the reset and the regions as pseudo-relative
// segments.

#include <gtest/gtest.h>

#include "SegmentFixture.h"
#include "core/ProjectDatabase.h"
#include "model/FalsePositiveRegions.h"

using namespace FalsePositiveRegions;

namespace {

// Each test starts with one current profile. `profile` is the id used in ProfileId columns, while
// `own` is the id of that profile's own relative, which is one end of its stored matches; the two
// must not be swapped in calls.
class FalsePositiveRegionsTest : public SegmentFixture {
 protected:
  // The base set-up has to run first, because MakeProfile writes into the project it opens.
  void SetUp() override {
    SegmentFixture::SetUp();
    profile = MakeProfile("AA", &own, true);
  }
  // Counts by name, so a pseudo-relative that has been renamed drops out of the result although
  // its row still exists.
  qint64 PseudoCount() { return Count("Select count(*) from Relatives where RelativeName = 'False_Positive_Region'"); }
  qint64 own = -1, profile = -1;
};

// An empty field gives no warning, so a form is not flagged before it is filled in. A chromosome
// is judged by its whole part, so "7.9" passes as 7. The upper limit of a position is exclusive:
// 248.9 passes and 249 does not. For the end field, text that is not a number gets the same
// warning as 0.
TEST_F(FalsePositiveRegionsTest, FieldWarnings) {
  struct Case {
    Field field;
    const char* text;
    const char* warning;
  };
  const std::vector<Case> cases = {
      {Field::Chr, "", ""},
      {Field::Chr, "0", "Chromosome can only be 1-23"},
      {Field::Chr, "24", "Chromosome can only be 1-23"},
      {Field::Chr, "23", ""},
      {Field::Chr, "7.9", ""},
      {Field::Start, "", ""},
      {Field::Start, "0", ""},
      {Field::Start, "249", "Chromosome start point can only be 0-249"},
      {Field::End, "0", "Chromosome end point can only be less than 249"},
      {Field::End, "abc", "Chromosome end point can only be less than 249"},
      {Field::End, "248.9", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldWarning(c.field, c.text), c.warning) << c.text;
}

// The end must be greater than the start, so 30 to 30 is refused. An empty chromosome gives
// Nothing without a message, which is why four refused calls leave only three texts.
TEST_F(FalsePositiveRegionsTest, AddStoresAsTypedAndRefusesBadRanges) {
  EXPECT_EQ(AddRegion(profile, "1", "12.5", "20"), AddOutcome::Stored);
  EXPECT_EQ(AddRegion(profile, "7.9", "1", "2"), AddOutcome::Stored);
  EXPECT_EQ(AddRegion(profile, "2", "30", "30"), AddOutcome::EndBeforeStart);
  EXPECT_EQ(AddRegion(profile, "24", "1", "2"), AddOutcome::BadChromosome);
  EXPECT_EQ(AddRegion(profile, "0", "1", "2"), AddOutcome::BadChromosome);
  EXPECT_EQ(AddRegion(profile, "", "1", "2"), AddOutcome::Nothing);
  EXPECT_EQ(messages->Texts(), QStringList({"End point may not be less that start point", "Chromosome can only be 1-23",
                                            "Chromosome can only be 1-23"}));
  const std::vector<ListRow> rows = LoadRows(profile);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Cells, QStringList({"1", "12.5", "20"}));
  // "7.9" was typed, but the whole chromosome number is what gets stored and listed.
  EXPECT_EQ(rows[1].Cells, QStringList({"7", "1", "2"}));
  EXPECT_GT(rows[0].Id, 0);
}

// The list shows one profile's regions, while the cache in `app` holds those of both profiles
// after loading.
TEST_F(FalsePositiveRegionsTest, ListTextsReadBackAndOtherProfilesStayInTheCacheOnly) {
  qint64 otherOwn = -1;
  const qint64 other = MakeProfile("BB", &otherOwn);
  Add("FalsePositiveSegments",
      DatabaseRow().Set("ProfileId", profile).Set("Chr", 23).Set("StartPoint", 0.1 + 0.2).Set("EndPoint", 100.0));
  Add("FalsePositiveSegments",
      DatabaseRow().Set("ProfileId", other).Set("Chr", 1).Set("StartPoint", 1.0).Set("EndPoint", 2.0));
  const std::vector<ListRow> rows = LoadRows(profile);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Cells[0], "23");
  // 0.1 + 0.2 is 0.30000000000000004 as a double, so a cell shortened to 0.3 would read back as a
  // different number. The cell text must carry enough digits to restore the exact value.
  EXPECT_EQ(ReadPositionText(rows[0].Cells[1]), 0.1 + 0.2);
  EXPECT_EQ(rows[0].Cells[2], "100");
  EXPECT_EQ(app.FalsePositives.size(), 2u);
  // Loading again still gives one row, so repeated loads do not pile up entries in the list.
  EXPECT_EQ(LoadRows(profile).size(), 1u);
}

// The profile's own region is there to prove that a reset replaces: if the old row were kept, the
// count would be 34 instead of 33. The other profile's single row must survive.
TEST_F(FalsePositiveRegionsTest, ResetGivesTheDefaultsForThisProfileOnly) {
  qint64 otherOwn = -1;
  const qint64 other = MakeProfile("BB", &otherOwn);
  Add("FalsePositiveSegments",
      DatabaseRow().Set("ProfileId", other).Set("Chr", 1).Set("StartPoint", 1.0).Set("EndPoint", 2.0));
  Add("FalsePositiveSegments",
      DatabaseRow().Set("ProfileId", profile).Set("Chr", 1).Set("StartPoint", 1.0).Set("EndPoint", 2.0));
  ASSERT_EQ(app.FalsePositiveDefault.size(), 33u);
  ASSERT_TRUE(ResetToDefaults(profile));
  EXPECT_EQ(Count("Select count(*) from FalsePositiveSegments where ProfileId = ?", {profile}), 33);
  EXPECT_EQ(Count("Select count(*) from FalsePositiveSegments where ProfileId = ?", {other}), 1);
  EXPECT_TRUE(DeleteAllRegions(profile));
  EXPECT_EQ(Count("Select count(*) from FalsePositiveSegments where ProfileId = ?", {profile}), 0);
}

// Runs the whole life of the pseudo-relative: added twice, deleted, then added again after its row
// was removed and after it was renamed.
TEST_F(FalsePositiveRegionsTest, AddAsSegmentsThenAgainThenDelete) {
  const std::vector<Region> regions = {{"1", "10", "20"}, {"2", "5.5", "9"}, {"3", "0", "4"}};
  ASSERT_TRUE(AddFP2Profile(regions, profile, own));
  // The second run must leave the same three segments and links, not six, and must reuse the
  // existing pseudo-relative.
  ASSERT_TRUE(AddFP2Profile(regions, profile, own));
  EXPECT_EQ(PseudoCount(), 1);
  auto rs = Db()->Select("Select DataSource, Id from Relatives where RelativeName = 'False_Positive_Region'");
  EXPECT_EQ(rs->ColumnAt(0).IntegerValue(), 0);
  const qint64 pseudo = rs->ColumnAt(1).IntegerValue();
  // Every region becomes a match with the same fixed 7.0 cMs and 200 SNPs. `own` is expected in
  // RelativeId1 because it was created before the pseudo-relative and so has the lower id.
  EXPECT_EQ(Count("Select count(*) from Matches where cMs = 7.0 and SNPs = 200 and RelativeId1 = ? and RelativeId2 = ?",
                  {own, pseudo}),
            3);
  EXPECT_EQ(Count("Select count(*) from ProfileToMatches where ProfileId = ? and RelativeId = ? and Side = 'B' and "
                  "GroupName = 'FPR' and isConfirmed = 1 and isHidden = 1",
                  {profile, pseudo}),
            3);
  // Counted without a condition, so links left over from the first run would show up here.
  EXPECT_EQ(Count("Select count(*) from ProfileToMatches"), 3);
  EXPECT_EQ(messages->Texts(), QStringList({"Added", "Added"}));

  EXPECT_TRUE(DeleteFPfromProfile(profile, true));
  EXPECT_EQ(Count("Select count(*) from Matches"), 0);
  EXPECT_EQ(Count("Select count(*) from ProfileToMatches"), 0);
  // Deleting takes away the matches and links but keeps the pseudo-relative's row for the next
  // run.
  EXPECT_EQ(PseudoCount(), 1);
  EXPECT_EQ(messages->Texts().last(), "Deleted");
  // Nothing left to delete: no message.
  EXPECT_FALSE(DeleteFPfromProfile(profile, true));
  EXPECT_EQ(messages->Texts().size(), 3);

  // The pseudo-relative removed (as a cleanup routine does), then renamed:
  // each next run stores its segments with a pseudo-relative of that name.
  auto pseudoNow = [&] {
    auto r = Db()->Select("Select Id from Relatives where RelativeName = 'False_Positive_Region'");
    return r && !r->IsEmpty() ? r->ColumnAt(0).IntegerValue() : -1;
  };
  ASSERT_TRUE(Db()->Execute("Delete from Relatives where Id = ?", {pseudo}));
  ASSERT_TRUE(AddFP2Profile(regions, profile, own));
  const qint64 second = pseudoNow();
  EXPECT_EQ(Count("Select count(*) from ProfileToMatches where RelativeId = ?", {second}), 3);
  ASSERT_TRUE(Db()->Execute("Update Relatives set RelativeName = 'Renamed' where Id = ?", {second}));
  ASSERT_TRUE(AddFP2Profile(regions, profile, own));
  const qint64 third = pseudoNow();
  // The lookup goes by name, so the renamed row is no longer recognised and a new pseudo-relative
  // is created.
  EXPECT_NE(third, second);
  EXPECT_EQ(PseudoCount(), 1);
  EXPECT_EQ(Count("Select count(*) from ProfileToMatches where RelativeId = ?", {third}), 3);
  // Segments under the renamed relative are left alone, so the profile now has six links, three
  // for each relative. The equal positions do not block the new ones, since they belong to a
  // different pair.
  EXPECT_EQ(Count("Select count(*) from ProfileToMatches where RelativeId = ?", {second}), 3);
}

TEST_F(FalsePositiveRegionsTest, OverlapsBadChromosomesIdOrderAndOtherProfiles) {
  // The pseudo-relative first, so the profile's own relatives have higher ids.
  EXPECT_FALSE(DeleteFPfromProfile(profile, true));  // none yet: silent
  EXPECT_TRUE(messages->Texts().isEmpty());
  // An empty region list still creates the pseudo-relative and succeeds, which gives it an id
  // below that of any relative made later in this test.
  ASSERT_TRUE(AddFP2Profile({}, profile, own));
  EXPECT_TRUE(messages->Texts().isEmpty());  // nothing linked, no message
  qint64 laterOwn = -1;
  const qint64 later = MakeProfile("CC", &laterOwn);
  SetCurrent(later, laterOwn);
  ASSERT_TRUE(
      AddFP2Profile({{"1", "10", "20"}, {"1", "15", "30"}, {"0", "1", "2"}, {"24", "1", "2"}}, later, laterOwn));
  const qint64 pseudo =
      Db()->Select("Select Id from Relatives where RelativeName = 'False_Positive_Region'")->ColumnAt(0).IntegerValue();
  // The checks on id order below mean something only if the pseudo-relative really has the lower
  // id, so the test stops here if it does not.
  ASSERT_LT(pseudo, laterOwn);
  auto rs = Db()->Select("Select RelativeId1, RelativeId2, StartPoint, Chr from Matches");
  ASSERT_EQ(rs->RowCount(), 1);  // the overlapping second region and chromosomes 0 and 24 are not stored
  // A match keeps the lower id in RelativeId1, so here the pseudo-relative comes first, the
  // reverse of the case where the profile's relative is older.
  EXPECT_EQ(rs->ColumnAt(0).IntegerValue(), pseudo);
  EXPECT_EQ(rs->ColumnAt(1).IntegerValue(), laterOwn);
  EXPECT_EQ(rs->ColumnAt(2).DoubleValue(), 10.0);

  SetCurrent(profile, own);
  ASSERT_TRUE(AddFP2Profile({{"5", "1", "9"}}, profile, own));
  EXPECT_TRUE(DeleteFPfromProfile(profile, false));
  // Two matches exist before the delete, one for each profile, and both use the same
  // pseudo-relative. The one left must be the later profile's, so deletion has to go by profile
  // and not by relative alone.
  EXPECT_EQ(Count("Select count(*) from Matches"), 1);
  EXPECT_EQ(Count("Select count(*) from ProfileToMatches where ProfileId = ?", {later}), 1);
}

}  // namespace
