// Typing a relative in by hand: the save through the upsert, known keys,
// shared matches and segments, against a real project database.

#include "RelativeTestSupport.h"
#include "core/ProjectDatabase.h"
#include "model/ManualEntry.h"
#include "model/SourceMethods.h"

namespace {

using ManualEntry::Form;

class ManualEntryTest : public RelativeDbTest {
 protected:
  void SetUp() override {
    RelativeDbTest::SetUp();
    // Index 0 holds the length of chromosome 1 and index 22 that of chromosome 23. AddSegment
    // measures typed positions against these, in the same unit, so 12.5 fits where 1200000 does
    // not.
    App().ChrSize = {250, 243, 200, 192, 181, 171, 160, 147, 142, 136, 135, 134,
                     116, 108, 102, 91,  82,  78,  64,  63,  49,  52,  155};
  }
  // The form as the window hands it over with profile and source chosen.
  Form Entry(const QString& name, const QString& key, qint64 source = 1) const {
    Form f;
    f.name = name;
    f.key = key;
    f.source = source;
    // sourceIndex is set apart from the source code itself: 1 means that something is chosen, for
    // source 3 as well as for source 1, and 0 that nothing is.
    f.sourceIndex = source >= 0 ? 1 : 0;
    f.profile = profile;
    return f;
  }
  // SQL cannot bind a table name as a parameter, so it is pasted into the text; the callers here
  // pass literals.
  static qint64 Rows(const char* table) { return Count(QString("Select count(*) from %1").arg(table)); }
  // A saved relative with its form, ready for the grids.
  Form Saved(const QString& name, const QString& key) {
    Form f = Entry(name, key);
    // EXPECT, not ASSERT: a fatal assertion returns without a value and would not compile in a
    // function that returns a Form.
    EXPECT_TRUE(ManualEntry::SaveRelativeData(f).saved) << f.status.toStdString();
    return f;
  }
  // Describes the shared-match row of two relatives as one string: the ids, then source, total
  // cMs, segment count and largest segment. The pair is looked up in both orders but printed as
  // stored, so a comparison with "7/9/1/0/0/0" also proves which id was written first.
  static QString IcwRow(qint64 a, qint64 b) {
    RowSetPtr rs = Db()->Select(
        "Select RelativeId1, RelativeId2, MatchSource, cMs, NumSegments, LargestSegment from ICWs "
        "where (RelativeId1 = ? and RelativeId2 = ?) or (RelativeId1 = ? and RelativeId2 = ?)",
        {a, b, b, a});
    if (!rs || rs->IsEmpty()) return "none";
    QStringList cells;
    for (int c = 0; c < rs->ColumnCount(); ++c) cells << rs->ColumnAt(c).StringValue();
    return cells.join('/');
  }
};

TEST(VerifySegmentTest, ChecksTheFiveRulesAgainstTheChromosomeLengths) {
  // This test runs without the fixture, so it sets the lengths itself and does not depend on
  // another test having run.
  App().ChrSize = {250, 243, 200, 192, 181, 171, 160, 147, 142, 136, 135, 134,
                   116, 108, 102, 91,  82,  78,  64,  63,  49,  52,  155};
  struct Case {
    int c;
    double s, e, m;
    bool ok;
  };
  // The values sit on both sides of the limits. Chromosome 1 is 250 long, so an end of 250 passes
  // and 250.1 fails; chromosome 23 ends at 155 likewise. cMs of 0 and 500 pass, -0.1 and 500.5
  // fail. A segment must have a length, so 5 to 5 fails, and chromosomes 0 and 24 lie outside the
  // table.
  const Case cases[] = {
      {1, 0, 12.5, 10, true},    {23, 10, 155, 5, true},
      {1, 100, 250, 30, true},   {2, 1, 5, 0, true},
      {2, 1, 5, 500, true},      {0, 1, 5, 5, false},
      {24, 1, 5, 5, false},      {1, 100, 250.1, 30, false},
      {23, 10, 155.1, 5, false}, {1, 5, 5, 5, false},
      {1, -0.1, 5, 5, false},    {1, 1, 5, 500.5, false},
      {1, 1, 5, -0.1, false},    {1, 1200000, 3400000, 8, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ManualEntry::VerifySegment(c.c, c.s, c.e, c.m), c.ok) << c.c << " " << c.s << " " << c.e << " " << c.m;
}

TEST(VerifySegmentTest, NumbersArePlainDecimals) {
  for (const char* text : {"12", "-3", "+4.5", "0.25", ".5", "7.", " 8 "})
    EXPECT_TRUE(ManualEntry::ToNumber(text).has_value()) << text;
  for (const char* text : {"", " ", "abc", "1,5", "1e5", "1.2.3", "--1", "inf", "nan", "5 cM"})
    EXPECT_FALSE(ManualEntry::ToNumber(text).has_value()) << text;
}

TEST_F(ManualEntryTest, SavingANewKeyWritesTheRelativeItsKeyLinkAndSharedMatchRow) {
  Form f = Entry("Ada Lind", "AB-1");
  const ManualEntry::SaveOutcome out = ManualEntry::SaveRelativeData(f);
  ASSERT_TRUE(out.saved);
  EXPECT_EQ(f.status, "Ada Lind added");
  EXPECT_GT(f.rId, own);
  EXPECT_EQ(Rows("Relatives"), 2);
  EXPECT_EQ(Count("Select count(*) from MatchKeys where RelativeId = ? and MatchKey = 'AB-1' and MatchSource = 1 "
                  "and isPrimaryKey = 1 and MatchName = 'Ada Lind'",
                  {f.rId}),
            1);
  EXPECT_EQ(Rows("MatchKeys"), 1);
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where RelativeId = ? and ProfileId = ?", {f.rId, profile}),
            1);
  EXPECT_EQ(Rows("ProfileToRelative"), 1);
  // Saving also pairs the relative with the profile's own one: source 1 from the form, and zero
  // totals as no segment is stored yet.
  EXPECT_EQ(IcwRow(own, f.rId), QString("%1/%2/1/0/0/0").arg(own).arg(f.rId));
  EXPECT_EQ(Rows("ICWs"), 1);
}

TEST_F(ManualEntryTest, KnownKeysAndTheOrderOfTheChecks) {
  const qint64 known = AddRelativeRow("Stored Name");
  AddKey(known, "K-7", 1);
  const TestProfile second = AddTestProfile("Second Person", "KIT-2", 1);

  // Same key, same source, another profile: the stored relative and name.
  Form f = Entry("Typed Name", "K-7");
  f.profile = second.Id;
  // Key and source together identify the relative, so the save for the second profile reuses the
  // stored row. Its id and name come back in the form and replace what was typed, in the status
  // too.
  ASSERT_TRUE(ManualEntry::SaveRelativeData(f).saved);
  EXPECT_EQ(f.rId, known);
  EXPECT_EQ(f.name, "Stored Name");
  EXPECT_EQ(f.status, "Stored Name added");
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where RelativeId = ? and ProfileId = ?", {known, second.Id}),
            1);
  const qint64 relatives = Rows("Relatives");

  // The same key text at another source is another relative.
  Form other = Entry("Typed Name", "K-7", 2);
  ASSERT_TRUE(ManualEntry::SaveRelativeData(other).saved);
  EXPECT_NE(other.rId, known);
  EXPECT_EQ(Rows("Relatives"), relatives + 1);

  // Refusals in the order name, key, source, profile; nothing written.
  const QString before = Snapshot();
  struct Case {
    const char* name;
    const char* key;
    qint64 source;
    qint64 profile;
    const char* status;
  };
  // Each row passes the checks before the one it names and fails those after it, so the status
  // shows which check ran first. The second row also shows that a key of blanks alone counts as
  // missing.
  const Case cases[] = {
      {"  ", "", -1, -1, "Enter Relative Name"},
      {"Ann", " ", -1, -1, "Enter Valid Key"},
      {"Ann", "N-1", -1, -1, "Select Source"},
      {"Ann", "N-1", 1, -1, "Select Profile"},
  };
  for (const Case& c : cases) {
    Form r = Entry(c.name, c.key, c.source);
    r.profile = c.profile;
    EXPECT_FALSE(ManualEntry::SaveRelativeData(r).saved);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.rId, -1);
  }
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ManualEntryTest, KeysAreStoredAndLookedUpWithTheirBlanks) {
  Form f = Entry(" Ann Berg ", " KB ");
  ASSERT_TRUE(ManualEntry::SaveRelativeData(f).saved);
  // The blanks are part of the key: " KB " is stored as typed and found again in that form, while
  // "KB" makes a second relative.
  EXPECT_EQ(Text("Select MatchKey from MatchKeys where RelativeId = ?", {f.rId}), " KB ");
  Form again = Entry("Other", " KB ");
  ASSERT_TRUE(ManualEntry::SaveRelativeData(again).saved);
  EXPECT_EQ(again.rId, f.rId);
  Form trimmed = Entry("Other", "KB");
  ASSERT_TRUE(ManualEntry::SaveRelativeData(trimmed).saved);
  EXPECT_NE(trimmed.rId, f.rId);
}

// GEDmatch kits are stored upper-cased: a kit typed in another case or with
// blanks finds the stored one, as a shared match or as the relative.
TEST_F(ManualEntryTest, AGedmatchKitTypedInAnotherFormFindsTheStoredKit) {
  const qint64 gedmatch = SourceMethods::ToSourceCode("GedMatch");
  ASSERT_EQ(gedmatch, 3);
  const qint64 kit = AddRelativeRow("Kit Holder", gedmatch);
  AddKey(kit, "VBDIGGHJF", gedmatch);
  int n = 0;
  for (const char* typed : {"VBdigghjf", "vbdigghjf", " VBDIGGHJF ", "VBDIGGHJF"}) {
    SCOPED_TRACE(typed);
    // Taken anew on each pass, since the holder saved further down adds a relative and a key of
    // its own every time.
    const qint64 relatives = Rows("Relatives"), keys = Rows("MatchKeys");
    Form f = Entry("Typed Name", typed, gedmatch);
    ASSERT_TRUE(ManualEntry::SaveRelativeData(f).saved) << f.status.toStdString();
    EXPECT_EQ(f.rId, kit);
    EXPECT_EQ(f.name, "Kit Holder");
    EXPECT_EQ(Rows("Relatives"), relatives);
    EXPECT_EQ(Rows("MatchKeys"), keys);

    // The same kit typed as a shared match of another relative.
    Form holder = Entry("Ada Lind", QString("AB-%1").arg(++n), gedmatch);
    ASSERT_TRUE(ManualEntry::SaveRelativeData(holder).saved);
    QString name = "Other Name";
    // The name is passed by reference and comes back as the stored one. The kit's id is returned
    // in rId4icw, apart from the holder's own rId.
    ASSERT_TRUE(ManualEntry::SaveICWData(holder, name, typed).stored) << holder.status.toStdString();
    EXPECT_EQ(holder.rId4icw, kit);
    EXPECT_EQ(name, "Kit Holder");
    EXPECT_EQ(Rows("Relatives"), relatives + 1);
    EXPECT_EQ(Rows("MatchKeys"), keys + 1);
  }

  // Another source's keys stay exact; a new kit is stored in the one form.
  const qint64 other = AddRelativeRow("Upper Case", 1);
  AddKey(other, "ABCDEF", 1);
  Form exact = Entry("Lower Case", "abcdef", 1);
  ASSERT_TRUE(ManualEntry::SaveRelativeData(exact).saved);
  EXPECT_NE(exact.rId, other);
  Form unknown = Entry("New Kit", "qq1234", gedmatch);
  ASSERT_TRUE(ManualEntry::SaveRelativeData(unknown).saved);
  // An unknown kit is upper-cased before it is stored, which is what lets the other spellings find
  // it later.
  EXPECT_EQ(Text("Select MatchKey from MatchKeys where RelativeId = ?", {unknown.rId}), "QQ1234");
}

TEST_F(ManualEntryTest, RefusedOrFailedSavesAreNotReportedAsAdded) {
  // The profile imports known relatives only: the upsert's reason is shown.
  Db()->Execute("Update Profiles set ImportExistingOnly = 1 where Id = ?", {profile});
  Form refused = Entry("Ada", "NEW-1");
  refused.status = "earlier";
  EXPECT_FALSE(ManualEntry::SaveRelativeData(refused).saved);
  EXPECT_EQ(refused.status, "New Relative Skipped");
  EXPECT_EQ(refused.rId, -1);
  Db()->Execute("Update Profiles set ImportExistingOnly = 0 where Id = ?", {profile});

  // A key stored only as another relative's secondary key.
  const qint64 holder = AddRelativeRow("Holder");
  // SEC-1 is known, but not as a primary key: the save neither takes over Holder nor makes a
  // second relative under the same key.
  AddKey(holder, "SEC-1", 1, false);
  const QString before = Snapshot();
  Form secondary = Entry("Ada", "SEC-1");
  EXPECT_FALSE(ManualEntry::SaveRelativeData(secondary).saved);
  EXPECT_EQ(secondary.status, "Skipped Other Relative");
  EXPECT_EQ(Snapshot(), before);  // the profile link made for the key went back too

  // A database error inside the save undoes every write of it.
  const qint64 known = AddRelativeRow("Known");
  AddKey(known, "K-9", 1);
  const QString stored = Snapshot();
  // The trigger fails the update of the key row that saving a known key performs, so the error
  // strikes in the middle of the save. The snapshot has to match afterwards, whatever had been
  // written before that point.
  ASSERT_TRUE(
      Db()->Execute("CREATE TRIGGER nokeys BEFORE UPDATE ON MatchKeys BEGIN SELECT RAISE(ABORT, 'keys locked'); END"));
  Form failing = Entry("Known", "K-9");
  EXPECT_FALSE(ManualEntry::SaveRelativeData(failing).saved);
  EXPECT_EQ(failing.rId, -1);
  EXPECT_FALSE(failing.status.contains("added"));
  EXPECT_EQ(Snapshot(), stored);
  ASSERT_FALSE(messages->Texts().isEmpty());
  EXPECT_TRUE(messages->Texts().last().contains("keys locked"));
  Db()->Execute("DROP TRIGGER nokeys");

  // The window's own write fails: reported with its context, nothing kept.
  ASSERT_TRUE(Db()->Execute(
      "CREATE TRIGGER nolinks BEFORE INSERT ON ProfileToRelative BEGIN SELECT RAISE(ABORT, 'no links'); END"));
  EXPECT_FALSE(ManualEntry::SaveRelativeData(failing).saved);
  EXPECT_TRUE(messages->Texts().last().startsWith("NewRelativeAdd/Save")) << messages->Texts().last().toStdString();
  EXPECT_EQ(Snapshot(), stored);
}

TEST_F(ManualEntryTest, SharedMatchesFindOrCreateTheOtherRelative) {
  // Stored before the relative typed in: the lower id of its pair.
  const qint64 early = AddRelativeRow("Early One");
  AddKey(early, "E-1", 1);
  Form f = Saved("Ada Lind", "AB-1");
  QString name = "Bo Berg";
  const ManualEntry::IcwOutcome out = ManualEntry::SaveICWData(f, name, "BB-2");
  ASSERT_TRUE(out.stored);
  // icwRowReset reports that a shared-match row was written; the repeat below returns false for it
  // while stored stays true.
  EXPECT_TRUE(out.icwRowReset);
  EXPECT_EQ(f.status, "ICW Added");
  const qint64 bo = f.rId4icw;
  EXPECT_GT(bo, f.rId);
  EXPECT_EQ(IcwRow(f.rId, bo), QString("%1/%2/1/0/0/0").arg(f.rId).arg(bo));  // lower id first
  // The new relative is paired with the profile's own one as well, not just with the relative on
  // the form.
  EXPECT_NE(IcwRow(own, bo), "none");
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where RelativeId = ?", {bo}), 1);

  // The same entry again writes nothing and leaves the status alone.
  f.status = "as it was";
  const QString before = Snapshot();
  QString again = "Typed Differently";
  const ManualEntry::IcwOutcome second = ManualEntry::SaveICWData(f, again, "BB-2");
  EXPECT_TRUE(second.stored);
  EXPECT_FALSE(second.icwRowReset);
  EXPECT_EQ(again, "Bo Berg");
  EXPECT_EQ(f.status, "as it was");
  EXPECT_EQ(Snapshot(), before);

  // A known relative, given second, still comes first in its pair, and
  // gets its profile link.
  QString earlyName = "E";
  ASSERT_TRUE(ManualEntry::SaveICWData(f, earlyName, "E-1").stored);
  EXPECT_EQ(earlyName, "Early One");
  EXPECT_EQ(IcwRow(early, f.rId), QString("%1/%2/1/0/0/0").arg(early).arg(f.rId));
  EXPECT_EQ(IcwRow(own, early), QString("%1/%2/1/0/0/0").arg(own).arg(early));
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where RelativeId = ? and ProfileId = ?", {early, profile}),
            1);

  // A known relative whose segments with the profile have no totals row
  // yet: the shared match writes their totals, not zeros.
  const qint64 segmented = AddRelativeRow("Segment Holder");
  AddKey(segmented, "S-1", 1);
  Db()->AddRow("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", segmented));
  // Segments of 20 and 7.5 cMs are written straight to the tables, which leaves the totals row
  // missing. Saving the shared match has to sum them: 27.5 in total, 2 segments, the largest 20.
  for (const double cms : {20.0, 7.5}) {
    const qint64 m = Db()->AddRow("Matches", DatabaseRow()
                                                 .Set("RelativeId1", own)
                                                 .Set("RelativeId2", segmented)
                                                 .Set("Chr", 3)
                                                 .Set("StartPoint", cms)
                                                 .Set("EndPoint", cms + 10)
                                                 .Set("cMs", cms)
                                                 .Set("MatchSource", 1));
    Db()->AddRow("ProfileToMatches",
                 DatabaseRow().Set("ProfileId", profile).Set("MatchId", m).Set("RelativeId", segmented));
  }
  QString holder = "S";
  ASSERT_TRUE(ManualEntry::SaveICWData(f, holder, "S-1").stored);
  EXPECT_EQ(IcwRow(own, segmented), QString("%1/%2/1/27.5/2/20").arg(own).arg(segmented));
  EXPECT_EQ(IcwRow(f.rId, segmented), QString("%1/%2/1/0/0/0").arg(f.rId).arg(segmented));

  // The relative's own key: no pair of one relative with itself.
  const QString kept = Snapshot();
  QString self = "Ada";
  // AB-1 is the key that f itself was saved under, so both sides of the pair would be the same id.
  ManualEntry::SaveICWData(f, self, "AB-1");
  EXPECT_EQ(f.status, "Error adding ICW");
  EXPECT_EQ(Snapshot(), kept);
}

TEST_F(ManualEntryTest, SharedMatchRefusals) {
  Form f = Saved("Ada Lind", "AB-1");
  const QString before = Snapshot();
  struct Case {
    const char* name;
    const char* key;
    int sourceIndex;
    qint64 profile;
    const char* status;
  };
  // SaveICWData judges the source by sourceIndex: the third row still carries source 1 from f and
  // is refused for index 0 alone. In the first row all four values are wrong, and the name is what
  // gets reported.
  const Case cases[] = {
      {" ", " ", 0, -1, "Enter ICW Relative Name"},
      {"Bo", "", 1, profile, "Enter Valid ICW Key"},
      {"Bo", "BB", 0, profile, "Select a Source"},
      {"Bo", "BB", 1, -1, "Select Profile"},
  };
  for (const Case& c : cases) {
    Form r = f;
    r.sourceIndex = c.sourceIndex;
    r.profile = c.profile;
    QString name = c.name;
    EXPECT_FALSE(ManualEntry::SaveICWData(r, name, c.key).stored);
    EXPECT_EQ(r.status, c.status);
  }
  // A new relative the upsert refuses: its reason, and no shared-match row.
  App().Options->ImportAddRelatives = false;
  QString name = "Bo";
  EXPECT_FALSE(ManualEntry::SaveICWData(f, name, "BB").stored);
  EXPECT_EQ(f.status, "New Relative Skipped");
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ManualEntryTest, SegmentsAreCheckedAndStoredOnceBetweenRelativeAndProfile) {
  Form f = Saved("Ada Lind", "AB-1");
  const QString before = Snapshot();
  // Cells come in the order chromosome, start, end, cMs. A chromosome must be a whole number, and
  // 1000000 to 2000000 fails because positions use the unit of the length table, where chromosome
  // 1 ends at 250.
  const QStringList bad[] = {
      {"", "1", "5", "5"},   {"1", "x", "5", "5"},  {"1", "1,5", "5", "5"},           {"7.5", "1", "5", "5"},
      {"0", "1", "5", "5"},  {"24", "1", "5", "5"}, {"1", "1000000", "2000000", "5"}, {"1", "1", "5", "-1"},
      {"1", "1", "5", "501"}};
  for (const QStringList& cells : bad)
    EXPECT_EQ(ManualEntry::AddSegment(f, cells), ManualEntry::SegmentResult::InvalidValues)
        << cells.join(' ').toStdString();
  EXPECT_EQ(Snapshot(), before);

  ASSERT_EQ(ManualEntry::AddSegment(f, {"1", "0", "12.5", "10"}), ManualEntry::SegmentResult::Added);
  EXPECT_EQ(f.status, "Segment Added");
  RowSetPtr rs =
      Db()->Select("Select RelativeId1, RelativeId2, MatchSource, Chr, StartPoint, EndPoint, cMs, SNPs from Matches");
  ASSERT_TRUE(rs && rs->RowCount() == 1);
  EXPECT_EQ(rs->ColumnAt(0).IntegerValue(), own);
  EXPECT_EQ(rs->ColumnAt(1).IntegerValue(), f.rId);
  // A typed segment is stored with source 0, not with the form's source 1, and the totals row
  // changes to 0 with it.
  EXPECT_EQ(rs->ColumnAt(2).IntegerValue(), 0);
  EXPECT_EQ(rs->ColumnAt(3).IntegerValue(), 1);
  EXPECT_DOUBLE_EQ(rs->ColumnAt(5).DoubleValue(), 12.5);
  EXPECT_EQ(rs->ColumnAt(7).IntegerValue(), 0);
  EXPECT_EQ(Count("Select count(*) from ProfileToMatches where ProfileId = ? and RelativeId = ?", {profile, f.rId}), 1);
  // The totals with the profile count the segment at once.
  EXPECT_EQ(IcwRow(own, f.rId), QString("%1/%2/0/10/1/10").arg(own).arg(f.rId));
  ASSERT_EQ(ManualEntry::AddSegment(f, {"2", "5", "40", "32.5"}), ManualEntry::SegmentResult::Added);
  // 10 + 32.5 = 42.5 over two segments, the larger being 32.5.
  EXPECT_EQ(IcwRow(own, f.rId), QString("%1/%2/0/42.5/2/32.5").arg(own).arg(f.rId));
  // The link has to go first: its condition looks up the highest Matches id, and once that match
  // is deleted the same query would name the first segment and remove the wrong link.
  Db()->Execute("Delete from ProfileToMatches where MatchId = (Select max(Id) from Matches)");
  Db()->Execute("Delete from Matches where Id = (Select max(Id) from Matches)");

  // The same segment again is folded into the stored one.
  f.status.clear();
  // Added is also the answer for a repeat, so it is the row counts below that show nothing was
  // doubled.
  EXPECT_EQ(ManualEntry::AddSegment(f, {"1", "0", "12.5", "10"}), ManualEntry::SegmentResult::Added);
  EXPECT_EQ(f.status, "Segment Added");
  EXPECT_EQ(Rows("Matches"), 1);
  EXPECT_EQ(Rows("ProfileToMatches"), 1);

  // No profile chosen, or the profile's own relative as the relative.
  Form none = f;
  none.profile = -1;
  EXPECT_EQ(ManualEntry::AddSegment(none, {"2", "1", "5", "5"}), ManualEntry::SegmentResult::NoProfile);
  EXPECT_EQ(none.status, "Select Profile");
  Form self = f;
  // Both ends of the segment would be own. That is answered with Error and not with InvalidValues,
  // since the cells themselves are fine.
  self.rId = own;
  EXPECT_EQ(ManualEntry::AddSegment(self, {"2", "1", "5", "5"}), ManualEntry::SegmentResult::Error);
  EXPECT_EQ(self.status, "Error saving segment");
  EXPECT_EQ(Rows("Matches"), 1);
}

TEST_F(ManualEntryTest, FirstKeyIsTheLowestKeyRow) {
  const qint64 r = AddRelativeRow("Two Keys");
  // Sorted by key text or by source, A-SECOND with source 1 would come first. Getting Z-FIRST
  // shows that the row stored first decides.
  AddKey(r, "Z-FIRST", 5);
  AddKey(r, "A-SECOND", 1);
  const auto key = ManualEntry::FirstKey(r);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->source, 5);
  EXPECT_EQ(key->key, "Z-FIRST");
  EXPECT_FALSE(ManualEntry::FirstKey(AddRelativeRow("No Keys")).has_value());
}

}  // namespace
