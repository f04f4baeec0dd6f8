/*
 * Exercises the routines behind the relative page, from its open history and display texts to
 * saving the form and reading or changing database rows. The plain tests pass values in and
 * compare results, while the fixture tests share a database, a current profile with its own
 * relative, and a recorder of shown messages. A save runs in two stages: SaveMapping turns a form
 * snapshot into columns for two tables, then SaveRecord writes both or neither. The database tests
 * mostly read the tables back after a call, so the stored state is checked as well as the return
 * value.
 */
#include <QDate>
#include <QUrlQuery>

#include "RelativeTestSupport.h"
#include "core/ProjectDatabase.h"
#include "core/UserOptions.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"
#include "model/RelativePageData.h"

using namespace RelativePageData;

namespace {

using RelativePageDataTest = RelativeDbTest;

// The last entry is the open relative. Pushing 5, 8, 5 drops the older 5 and appends it again,
// giving {8, 5}; pushing the id that is already last changes nothing.
TEST(RelativePageHistory, OpeningMovesTheIdToTheEndOnce) {
  std::vector<qint64> h;
  for (qint64 id : {5, 8, 5}) PushHistory(h, id);
  EXPECT_EQ(h, (std::vector<qint64>{8, 5}));
  PushHistory(h, 5);
  EXPECT_EQ(h, (std::vector<qint64>{8, 5}));
}

// StepHistory must reorder the vector as well as pick a target. From {1, 2, 3, 4} a step back
// targets 3, and a push alone would give {1, 2, 4, 3}; the expected {4, 1, 2, 3} keeps the ring
// order. The steps share one vector, so their sequence matters.
TEST(RelativePageHistory, TheRingWalkWrapsAtBothEnds) {
  // Each step is followed by the open of its target, which moves it last.
  std::vector<qint64> h{1, 2, 3, 4};
  struct Step {
    bool back;
    qint64 target;
    std::vector<qint64> after;
  };
  const Step steps[] = {{true, 3, {4, 1, 2, 3}},
                        {true, 2, {3, 4, 1, 2}},
                        {false, 3, {4, 1, 2, 3}},
                        {false, 4, {1, 2, 3, 4}},
                        {false, 1, {2, 3, 4, 1}}};
  for (const Step& s : steps) {
    const qint64 target = StepHistory(h, s.back);
    EXPECT_EQ(target, s.target);
    PushHistory(h, target);
    EXPECT_EQ(h, s.after);
  }
  // With nothing to walk the result is -1 instead of an id, and a single entry is its own
  // neighbour in both directions.
  std::vector<qint64> empty;
  EXPECT_EQ(StepHistory(empty, true), -1);
  std::vector<qint64> one{7};
  EXPECT_EQ(StepHistory(one, true), 7);
  EXPECT_EQ(StepHistory(one, false), 7);
  EXPECT_EQ(one, (std::vector<qint64>{7}));
}

TEST(RelativePageTexts, NumberPatternsSidesAndEthnicity) {
  EXPECT_EQ(Tenth(85.26), "85.3");
  // Values below one lose the leading zero, but the decimal stays even for whole numbers.
  EXPECT_EQ(Tenth(0.5), ".5");
  EXPECT_EQ(Tenth(0), ".0");
  EXPECT_EQ(Tenth(30), "30.0");
  EXPECT_EQ(Whole(11.6), "12");
  EXPECT_EQ(EthnicityShown("_a_b"), "a_b");
  EXPECT_EQ(EthnicityShown("ab"), "ab");
  EXPECT_EQ(SideButton("m"), Side::M);
  EXPECT_EQ(SideButton("?"), Side::Unknown);
  // Empty text selects Unknown, the same button as "?", and not None, which stands for no button
  // at all.
  EXPECT_EQ(SideButton(""), Side::Unknown);
  EXPECT_EQ(SideButton("i"), Side::I);
  EXPECT_EQ(SegmentCountText(12), "12 Segment(s)");
  EXPECT_EQ(TotalCmsText(85.26), "85.3 cMs");
  EXPECT_EQ(LargestSegmentText(30), "Largest Segment 30.0 cMs");
  EXPECT_EQ(LargestSegmentText(0), "");
  EXPECT_EQ(NameToolTip("12 Segment(s)", "85.3 cMs", "M", "Smith-Jones"),
            "12 Segment(s)  85.3 cMs / Side: M Smith-Jones");
}

// Panel 0 shows the note alone and turns each carriage return into " / ", so two in a row leave an
// empty part between two slashes. The other panels tested ignore the note and build the bracketed
// summary, where a count of 1 drops the plural s and an empty group still leaves its blank before
// the bracket.
TEST(RelativePageTexts, HeaderLine) {
  struct Case {
    int panel;
    QString note;
    QString side;
    QString group;
    double cms;
    double segments;
    QString expected;
  };
  const Case cases[] = {
      {0, "Smith & Jones\r\rthird", "M", "", 0, 0, "Smith & Jones /  / third"},
      {0, "", "M", "G", 10, 2, ""},
      {0, "a\nb", "", "", 0, 0, "a\nb"},  // a line feed is no separator
      {1, "note", "M", "", 7.04, 1, "(1 Segment 7.0 cMs / Side: M )"},
      {3, "", "P", "Smith & Co", 85.26, 12, "(12 Segments 85.3 cMs / Side: P Smith & Co)"},
      {5, "", "", "", 0, 0, "(0 Segments .0 cMs / Side:  )"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MRCAHeaderText(c.panel, c.note, c.side, c.group, c.cms, c.segments), c.expected)
        << c.panel << c.note.toStdString();
}

TEST(RelativePageTexts, StatusNoteAndLastNameSearch) {
  // The status number is a position in this application-wide list, and 42, past its end, falls
  // back to the first name. The list is cleared afterwards so that the two names do not reach
  // later tests.
  App().StatusCodes = QStringList{"New", "Researching"};
  const QString e = LineEnd();
  EXPECT_EQ(StatusNote(0, "2025-03-14"), e + "---" + e + "Last Status:  New on 2025/03/14" + e);
  EXPECT_EQ(StatusNote(1, ""), e + "---" + e + "Last Status:  Researching on " + e);
  EXPECT_EQ(StatusNote(42, "abc"), e + "---" + e + "Last Status:  New on abc" + e);
  App().StatusCodes.clear();

  // The blank before the last word is part of the result, so "Mary Ann Smith" gives " Smith". A
  // name without a blank comes back whole, and so does one ending in a blank, less that blank.
  EXPECT_EQ(SearchLastNameText("Mary Ann Smith"), " Smith");
  EXPECT_EQ(SearchLastNameText("Smith"), "Smith");
  EXPECT_EQ(SearchLastNameText("Mary Smith "), "Mary Smith");
  EXPECT_EQ(SearchLastNameText("   "), "");
}

TEST(RelativePageSave, MappingCleansEachColumnAndLeavesOutWhatTheFormDoesNotHold) {
  const QString allowed = UserOptions().AllowedChars;
  FormSnapshot f;
  f.relativeName = "  Mary-Ann  O'Neil, Jr. ";
  f.contact = "Bob \"Bobby\" O'Hara";
  f.surnameList = "Smith, Jones ,Smith,,";
  f.statusDate = "3/7/2024";
  f.phone = " 555 ";
  f.side = Side::None;
  SaveColumns c = SaveMapping(f, allowed);
  // The relative's name keeps hyphen, apostrophe and period but loses the comma, and double blanks
  // shrink to one. The contact name is cleaned more strictly and loses its apostrophe too.
  EXPECT_EQ(c.relative.Value("RelativeName").toString(), "Mary-Ann O'Neil Jr.");
  EXPECT_EQ(c.relative.Value("ContactName").toString(), "Bob Bobby OHara");
  EXPECT_EQ(c.relative.Value("ContactPhone").toString(), "555");
  // Slashed input is read month first, so 3/7/2024 is the seventh of March.
  EXPECT_EQ(c.relative.Value("StatusDate").toString(), "2024/03/07");
  EXPECT_FALSE(c.p2r.Has("Side"));  // no side button: the stored side stays
  EXPECT_TRUE(c.p2r.Has("FamilyGroup"));
  // Not loaded for this relative: panel 2, Ethnicity, the status.
  EXPECT_FALSE(c.relative.Has("SurnameList"));
  EXPECT_FALSE(c.relative.Has("FamilyLocations"));
  EXPECT_FALSE(c.relative.Has("Ethnicity"));
  EXPECT_FALSE(c.relative.Has("Status"));

  // The same snapshot goes on with more parts marked as loaded. A column appears only once its
  // part is marked, so a save cannot overwrite stored data with fields that were never filled.
  f.comparisonFilled = true;
  f.familyLocations = "Kent, England";
  f.statusDate = "2024-03-07";
  f.ethnicityEdited = true;
  f.ethnicity = "a_b";
  f.status = 4;
  f.side = Side::Unknown;
  c = SaveMapping(f, allowed);
  // The pieces of "Smith, Jones ,Smith,," are trimmed, blanks and the repeated Smith dropped, and
  // the rest sorted and joined with semicolons.
  EXPECT_EQ(c.relative.Value("SurnameList").toString(), "Jones;Smith");
  EXPECT_FALSE(c.relative.Has("FamilyLocations"));  // only the regions in common are shown
  EXPECT_EQ(c.relative.Value("StatusDate").toString(), "2024/03/07");
  EXPECT_EQ(c.relative.Value("Ethnicity").toString(), "a_b");
  EXPECT_EQ(c.relative.Value("Status").toLongLong(), 4);
  // Unknown is a choice the user can make and is stored as "?", whereas None leaves the column
  // out.
  EXPECT_EQ(c.p2r.Value("Side").toString(), "?");
  f.locationsFull = true;
  EXPECT_TRUE(SaveMapping(f, allowed).relative.Has("FamilyLocations"));

  f.statusDate.clear();
  // Privacy leaves the identifying columns out of the mapping, so the stored names and address
  // survive a save.
  f.privacy = true;
  c = SaveMapping(f, allowed);
  EXPECT_EQ(c.relative.Value("StatusDate").toString(), "");
  for (const char* kept : {"RelativeName", "ContactName", "ContactEmail"}) EXPECT_FALSE(c.relative.Has(kept)) << kept;
}

// Opened() needs the relative row and its link to the profile. Id 9999 fails on the first, and the
// stranger has the first but not the second.
TEST_F(RelativePageDataTest, OpeningNeedsBothRowsAndLinksASharingRelative) {
  const qint64 linked = AddRelativeRow("Linked");
  Db()->AddRow("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", linked));
  EXPECT_TRUE(OpenRelative(linked, App().Main().CurrentProfile()).Opened());
  EXPECT_FALSE(OpenRelative(9999, App().Main().CurrentProfile()).relative);
  const qint64 stranger = AddRelativeRow("Stranger");
  OpenResult r = OpenRelative(stranger, App().Main().CurrentProfile());
  EXPECT_TRUE(r.relative);
  EXPECT_FALSE(r.p2r);

  // A segment shared with the profile's own relative links it on opening.
  Db()->AddRow("Matches", DatabaseRow()
                              .Set("RelativeId1", std::min(own, stranger))
                              .Set("RelativeId2", std::max(own, stranger))
                              .Set("Chr", 3)
                              .Set("cMs", 12.5));
  // The same call now succeeds, and icw[0] holds the 12.5 cMs of the match just added.
  r = OpenRelative(stranger, App().Main().CurrentProfile());
  EXPECT_TRUE(r.Opened());
  EXPECT_DOUBLE_EQ(r.icw[0], 12.5);
}

TEST_F(RelativePageDataTest, NewRelativeTest) {
  const qint64 id = AddRelativeRow("N");
  const QString today = QDate::currentDate().toString("yyyy-MM-dd");
  Db()->Execute("Update Relatives set StatusDate = ? where Id = ?", {today, id});
  EXPECT_TRUE(isNewRelative(RelativeMethods::ToRelative(id), QDateTime::currentDateTime(), 0));
  // Status 5 rules a relative out although its date is still today, even with 9999 as the last
  // argument.
  Db()->Execute("Update Relatives set Status = 5 where Id = ?", {id});
  EXPECT_FALSE(isNewRelative(RelativeMethods::ToRelative(id), QDateTime::currentDateTime(), 9999));
}

// An estimate of 250 cMs gives "2nd Cousin", which is written to the link row as well as shown. A
// relationship already stored wins over the estimate, and 0 cMs yields no estimate, so the empty
// text stays. The row is read again before each call because the SQL in between changes it.
TEST_F(RelativePageDataTest, RelationshipEstimateIsStoredOnlyWhenEmpty) {
  const qint64 id = AddRelativeRow("R");
  const qint64 link = Db()->AddRow("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", id));
  QString shown;
  ASSERT_TRUE(FillRelationship(ProfileMethods::ToProfileToRelative(id, profile), 250, shown));
  EXPECT_EQ(shown, "2nd Cousin");
  EXPECT_EQ(Text("Select Relationship from ProfileToRelative where Id = ?", {link}), "2nd Cousin");
  Db()->Execute("Update ProfileToRelative set Relationship = 'Uncle' where Id = ?", {link});
  ASSERT_TRUE(FillRelationship(ProfileMethods::ToProfileToRelative(id, profile), 250, shown));
  EXPECT_EQ(shown, "Uncle");
  Db()->Execute("Update ProfileToRelative set Relationship = '' where Id = ?", {link});
  ASSERT_TRUE(FillRelationship(ProfileMethods::ToProfileToRelative(id, profile), 0, shown));
  EXPECT_EQ(shown, "");
}

TEST_F(RelativePageDataTest, SaveIsAllOrNothingAndValuesAreBound) {
  const qint64 id = AddRelativeRow("Before");
  const qint64 link = Db()->AddRow("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", id));
  FormSnapshot f;
  f.relativeName = "Robert'); Drop Table Relatives;--";
  // The group is stored exactly as typed, so its quotes reach the database intact only if the
  // value is bound. The name, in contrast, loses its semicolons in SaveMapping.
  f.familyGroup = "50% \"Smith\" 'x'";
  f.note = "n";
  f.side = Side::M;
  ASSERT_TRUE(SaveRecord(id, link, SaveMapping(f, UserOptions().AllowedChars)));
  EXPECT_EQ(Text("Select RelativeName from Relatives where Id = ?", {id}), "Robert') Drop Table Relatives--");
  EXPECT_EQ(Text("Select FamilyGroup from ProfileToRelative where Id = ?", {link}), "50% \"Smith\" 'x'");
  EXPECT_EQ(Text("Select Side from ProfileToRelative where Id = ?", {link}), "M");

  // The trigger makes the update of the link row fail while the one on Relatives could still
  // succeed. Whichever runs first, the old name must remain, and the failure is reported once.
  Db()->Execute("Create Temp Trigger NoSave Before Update On ProfileToRelative Begin Select RAISE(ABORT, 'no'); End");
  f.relativeName = "After";
  f.note = "changed";
  EXPECT_FALSE(SaveRecord(id, link, SaveMapping(f, UserOptions().AllowedChars)));
  EXPECT_EQ(Text("Select RelativeName from Relatives where Id = ?", {id}), "Robert') Drop Table Relatives--");
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->shown[0].message.startsWith("Relative Details Database Error: "));
  Db()->Execute("Drop Trigger NoSave");
  // The links run inside the same transaction.
  EXPECT_FALSE(SaveRecord(id, link, SaveMapping(f, UserOptions().AllowedChars), [] { return false; }));
  // The snapshot still carries "changed", so finding "n" shows that a callback returning false
  // undoes the writes made before it.
  EXPECT_EQ(Text("Select MRCANote from ProfileToRelative where Id = ?", {link}), "n");
}

TEST_F(RelativePageDataTest, AddProfileToRelativeAddsOneLinkAndNoneAfterAFailedRead) {
  const qint64 id = AddRelativeRow("P");
  EXPECT_TRUE(AddProfileToRelative(id, profile));
  EXPECT_FALSE(AddProfileToRelative(id, profile));
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where RelativeId = ?", {id}), 1);
  const qint64 other = AddRelativeRow("Q");
  // Renaming the table makes statements on it fail without losing rows. A failed lookup must not
  // count as "no link yet", and the name is put back before the rows are counted.
  Db()->Execute("Alter Table ProfileToRelative Rename To P2RGone");
  EXPECT_FALSE(AddProfileToRelative(other, profile));
  Db()->Execute("Alter Table P2RGone Rename To ProfileToRelative");
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where RelativeId = ?", {other}), 0);
}

TEST_F(RelativePageDataTest, StatusWritesAndAnEmptyStatusTable) {
  const qint64 id = AddRelativeRow("S");
  // Without a status only the date is written, and Status keeps the 0 of a new row.
  ASSERT_TRUE(WriteStatus(id, std::nullopt, "2025-03-14"));
  EXPECT_EQ(Count("Select Status from Relatives where Id = ?", {id}), 0);
  EXPECT_EQ(Text("Select StatusDate from Relatives where Id = ?", {id}), "2025-03-14");
  ASSERT_TRUE(WriteStatus(id, 3, "2025-03-15"));
  EXPECT_EQ(Count("Select Status from Relatives where Id = ?", {id}), 3);
  EXPECT_FALSE(StatusRows().empty());
  Db()->Execute("Delete from StatusCodes");
  EXPECT_TRUE(StatusRows().empty());
}

TEST_F(RelativePageDataTest, KeysSortToggleDeleteAndTheGedmatchAddress) {
  const qint64 id = AddRelativeRow("K");
  AddKey(id, "MHKEY", 6, false);
  AddKey(id, "23KEY", 1, true, "Kay");
  // The MH key was added first but the 23 key comes back first, so the list is not in insertion
  // order.
  std::vector<KeyRow> keys = RelativeKeys(id);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].shortName, "23");
  EXPECT_EQ(keys[1].shortName, "MH");
  const qint64 first = keys[0].id;
  // The vector is a copy from before the toggle, so the new state is read again through KeyById.
  // The other key must keep its flag.
  const bool was = keys[0].primary;
  EXPECT_TRUE(TogglePrimary(first));
  EXPECT_NE(KeyById(first)->primary, was);
  EXPECT_EQ(KeyById(keys[1].id)->primary, keys[1].primary);
  EXPECT_TRUE(DeleteKey(first));
  EXPECT_FALSE(DeleteKey(first));
  EXPECT_FALSE(TogglePrimary(first));
  EXPECT_EQ(RelativeKeys(id).size(), 1u);

  EXPECT_FALSE(ProfileGedmatchKit(own));
  AddKey(own, "GM1", 3);
  EXPECT_EQ(ProfileGedmatchKit(own).value_or(""), "GM1");
  // Unencoded, the ampersand would start another parameter and the hash would end the query.
  // Decoding kit2 must return the whole text.
  const QUrl url(GedmatchUrl("https://www.gedmatch.com", false, "GM1", "A 1&2#"));
  EXPECT_EQ(url.path(), "/v_compare1.php");
  const QUrlQuery q(url);
  EXPECT_EQ(q.queryItemValue("kit2", QUrl::FullyDecoded), "A 1&2#");
  EXPECT_EQ(q.queryItemValue("kit1", QUrl::FullyDecoded), "GM1");
  EXPECT_EQ(QUrl(GedmatchUrl("https://www.gedmatch.com", true, "a", "b")).path(), "/vx_compare1.php");
}

TEST_F(RelativePageDataTest, AStatusIsMarkedByItsNameOnly) {
  const qint64 id = AddRelativeRow("S");
  Db()->Execute("Update Relatives set StatusDate = '2001-01-01' where Id = ?", {id});
  // A code above 0 differs from the status of a new row, so a write can be told from no write.
  const qint64 code = Count("Select StatusCode from StatusCodes where StatusCode > 0 Order By StatusCode");
  const QString name = Text("Select StatusName from StatusCodes where StatusCode = ?", {code});
  ASSERT_FALSE(name.isEmpty());
  EXPECT_FALSE(MarkStatusByName(id, "No Such Status"));
  // The name is switched to the other case, lower if it is already all upper. The match respects
  // case, so this fails and leaves both status and date alone.
  EXPECT_FALSE(MarkStatusByName(id, name.toUpper() == name ? name.toLower() : name.toUpper()));
  EXPECT_EQ(Count("Select Status from Relatives where Id = ?", {id}), 0);
  EXPECT_EQ(Text("Select StatusDate from Relatives where Id = ?", {id}), "2001-01-01");
  EXPECT_TRUE(MarkStatusByName(id, name));
  EXPECT_EQ(Count("Select Status from Relatives where Id = ?", {id}), code);
  EXPECT_EQ(Text("Select StatusDate from Relatives where Id = ?", {id}), QDate::currentDate().toString("yyyy-MM-dd"));
}

TEST_F(RelativePageDataTest, KeysInStoredOrderByRelativeOrByTextAndADeleteReportedWhereTheCallerSays) {
  const qint64 id = AddRelativeRow("K");
  const qint64 other = AddRelativeRow("L");
  AddKey(id, "MHKEY", 6, false);
  AddKey(id, "23KEY", 1, true, "Kay");
  AddKey(other, "23KEY", 2, false);
  // Sorting the joined rows makes the comparison independent of the order they come in. A missing
  // match name shows as two blanks, as in "MH MHKEY  0".
  auto text = [](const std::vector<KeyRow>& keys) {
    QStringList out;
    for (const KeyRow& k : keys)
      out << QStringLiteral("%1 %2 %3 %4").arg(k.shortName, k.key, k.matchName).arg(k.primary);
    out.sort();
    return out.join(QLatin1Char(','));
  };
  EXPECT_EQ(text(KeysOfRelative(id)), "23 23KEY Kay 1,MH MHKEY  0");
  EXPECT_EQ(text(KeysNamed("23KEY")), "23 23KEY Kay 1,FT 23KEY  0");
  EXPECT_TRUE(KeysNamed("23key").empty());
  std::vector<KeyRow> keys = KeysNamed("MHKEY");
  ASSERT_EQ(keys.size(), 1u);

  Db()->Execute("Create trigger Refuse before delete on MatchKeys begin select raise(abort, 'no'); end");
  // Without a place the one-argument call reports under its own default title, while a place
  // passed in replaces that title. The test below asks whether the optional holds a value, not
  // whether its text is empty.
  for (const auto& [place, shown] : std::vector<std::pair<std::optional<QString>, QString>>{
           {std::nullopt, "Relative Details Database Error: "}, {QString(), " Database Error: "}}) {
    messages->shown.clear();
    EXPECT_FALSE(place ? DeleteKey(keys[0].id, *place) : DeleteKey(keys[0].id));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].message.startsWith(shown)) << messages->shown[0].message.toStdString();
  }
  EXPECT_EQ(KeysNamed("MHKEY").size(), 1u);
}

TEST_F(RelativePageDataTest, SearchRowsKeepTheIdOrderAndTheProfileScope) {
  const qint64 otherOwn = AddRelativeRow("Other Person");
  const qint64 other = AddProfile("Other", "OT", otherOwn);
  const qint64 a = AddRelativeRow("Ann");
  const qint64 b = AddRelativeRow("Bob");
  const qint64 c = AddRelativeRow("Cy");  // linked to the other profile only
  for (auto [p, r] : {std::pair{profile, a}, {profile, b}, {other, b}, {other, c}})
    Db()->AddRow("ProfileToRelative", DatabaseRow().Set("ProfileId", p).Set("RelativeId", r));
  Db()->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", b).Set("Seq", 1).Set("Name", "Bob"));

  // Limited to the profile, 9999 has no row and Cy no link to it, so Bob and Ann remain in the
  // order requested.
  std::vector<ResultRow> rows = SearchResultRows({b, 9999, c, a}, false, profile);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].relativeId, b);
  EXPECT_TRUE(rows[0].hasAhnentafel);
  EXPECT_EQ(rows[0].initials, "PP");
  EXPECT_EQ(rows[1].relativeId, a);
  EXPECT_FALSE(rows[1].hasAhnentafel);

  // Across all profiles Cy appears too, and Bob still gets one row despite his two links.
  rows = SearchResultRows({c, b, a}, true, profile);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].initials, "OT");
  EXPECT_EQ(rows[1].profileId, profile);  // the first link by row order

  // More ids than one statement binds, with the profile id beside them.
  std::vector<qint64> many(2500, 9999);
  // Index 998 is the 999th id, hence the 1000th value once the profile id is bound too, and index
  // 1500 lies further on. An id lost where two batches meet would bring the count below 2.
  many[998] = a;
  many[1500] = b;
  EXPECT_EQ(SearchResultRows(many, false, profile).size(), 2u);
  EXPECT_EQ(SearchResultRows(many, true, profile).size(), 2u);
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(RelativePageDataTest, CoupleLineAndTheCopyToOtherProfiles) {
  const qint64 id = AddRelativeRow("William Smith");
  // Ahnentafel numbering gives person n the father 2n and the mother 2n + 1. The group sits on
  // number 2, so the couple is 4 and 5.
  auto anc = [&](qint64 seq, const QString& name, const QString& group = {}) {
    Db()->AddRow("Ahnentafels",
                 DatabaseRow().Set("RelativeId", id).Set("Seq", seq).Set("Name", name).Set("GroupName", group));
  };
  EXPECT_EQ(AddCopyMRCANote(id, "Smith", false), "");  // no ahnentafel
  anc(1, "Me");
  anc(2, "William Smith", "Smith \"O'Neil\"");
  EXPECT_EQ(AddCopyMRCANote(id, "smith \"o'neil\"", false), "");  // no father
  anc(4, "John Smith");
  EXPECT_EQ(AddCopyMRCANote(id, "smith \"o'neil\"", false), "John Smith");
  anc(5, "Mary Jones");
  // With both parents present the line names the couple and the person they lead to; with the
  // father alone it was just his name. The group is compared whole, ignoring case, so "Smith"
  // finds nothing.
  EXPECT_EQ(AddCopyMRCANote(id, "SMITH \"O'NEIL\"", false), "John Smith m. Mary Jones thru William Smith");
  EXPECT_EQ(AddCopyMRCANote(id, "Smith", false), "");

  const qint64 otherOwn = AddRelativeRow("Other Person");
  const qint64 other = AddProfile("Other", "OT", otherOwn);
  const qint64 mine = Db()->AddRow("ProfileToRelative",
                                   DatabaseRow().Set("ProfileId", profile).Set("RelativeId", id).Set("MRCANote", ""));
  const qint64 theirs = Db()->AddRow(
      "ProfileToRelative", DatabaseRow().Set("ProfileId", other).Set("RelativeId", id).Set("MRCANote", "Keep this"));
  // The last argument also copies the line to the linked profiles. An empty note becomes the line,
  // and an existing one gets it appended after a line end.
  AddCopyMRCANote(id, "smith \"o'neil\"", true);
  const QString line = "John Smith m. Mary Jones thru William Smith";
  EXPECT_EQ(Text("Select MRCANote from ProfileToRelative where Id = ?", {mine}), line);
  EXPECT_EQ(Text("Select MRCANote from ProfileToRelative where Id = ?", {theirs}), "Keep this" + LineEnd() + line);

  // Unlike the copy above, this replaces the notes, so empty text clears them. It returns false
  // when the relative has no link.
  EXPECT_TRUE(CopyNoteToAll(id, ""));
  EXPECT_EQ(Text("Select MRCANote from ProfileToRelative where Id = ?", {theirs}), "");
  EXPECT_FALSE(CopyNoteToAll(AddRelativeRow("Unlinked"), "x"));
}

}  // namespace
