// The profile selector, switching every page to another profile, the
// profile's ancestor lists and SortMatches, against a project database.
#include <QComboBox>
#include <QTest>

#include "ShellFixture.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/CurrentProfile.h"
#include "model/GroupMethods.h"
#include "model/MapSegment.h"
#include "model/SegmentMapCheck.h"

namespace {

// The fixture writes profiles, relatives and ancestors straight into the project database. The
// frame knows nothing of such rows until LoadProfileNames or a switch reads them, so each test
// adds its rows first and calls one of these afterwards.
class ProfileSwitchTest : public ProjectShellTest {
 protected:
  // Hides the global function of the same name, so the tests can use a reference instead of a
  // pointer.
  Database& Db() { return *::Db(); }
  // The relative goes in first because the profile row stores its id. The id returned is the
  // profile's; RelativeOf leads from it to the relative.
  qint64 AddProfile(const QString& name, int order) {
    const qint64 rel = Db().AddRow("Relatives", DatabaseRow().Set("RelativeName", name));
    return Db().AddRow("Profiles", DatabaseRow()
                                       .Set("Name", name)
                                       .Set("ProfileInitials", name.left(1))
                                       .Set("ProfileOrder", order)
                                       .Set("RelativeId", rel));
  }
  // The profile must exist, as the result is read without a check.
  qint64 RelativeOf(qint64 profile) {
    return Db().Select("select RelativeId from Profiles where Id = ?", {profile})->ColumnAt(0).IntegerValue();
  }
  // The surname is a QVariant so that a test can store NULL, which
  // AncestorTablesOfTheCurrentProfile expects back as an empty entry.
  void AddAncestor(qint64 relative, const QString& birth, const QString& death, const QString& group,
                   const QVariant& surname) {
    Db().AddRow("Ahnentafels", DatabaseRow()
                                   .Set("RelativeId", relative)
                                   .Set("BirthPlace", birth)
                                   .Set("DeathPlace", death)
                                   .Set("GroupName", group)
                                   .Set("StdSurname", surname));
  }
};

}  // namespace

// Zed is added first but has order 2, so a list in id order would fail here.
TEST_F(ProfileSwitchTest, SelectorListsProfilesInDisplayOrderAndSwitchesOnChoice) {
  const qint64 zed = AddProfile("Zed", 2);
  const qint64 amy = AddProfile("Amy", 1);
  frame->LoadProfileNames();
  QComboBox* selector = frame->myProfile();
  ASSERT_EQ(selector->count(), 2);
  EXPECT_EQ(selector->itemText(0), "Amy");
  // The ids run parallel to the selector's rows: row 0 is Amy's id, row 1 Zed's.
  EXPECT_EQ(frame->ProfileIds(), (std::vector<qint64>{amy, zed}));
  EXPECT_TRUE(selector->isVisibleTo(frame));
  ASSERT_TRUE(frame->CurrentProfile());
  EXPECT_EQ(frame->CurrentProfile()->Id, amy);
  EXPECT_EQ(selector->currentIndex(), 0);

  // While the application is still loading a choice switches nothing (the
  // program has opened the project, so loading is played again here).
  App().AppLoaded = false;
  // Two pages go into the history, so that it shows later whether a switch took place: it stays
  // {1, 7} without one and shrinks to {7} with one.
  for (int p : {1, 7}) frame->SelectPage(static_cast<Page>(p));
  // The box now shows Zed while Amy stays current, which is why going back to row 0 below is a
  // real index change that still must not switch.
  selector->setCurrentIndex(1);
  EXPECT_EQ(frame->CurrentProfile()->Id, amy);

  App().AppLoaded = true;
  selector->setCurrentIndex(0);  // the current one: nothing changes
  EXPECT_EQ(frame->LastPage().Pages(), (std::vector<int>{1, 7}));
  // The switch marks the painted segments stale, and the chromosome
  // analysis page, told of the change, has them rebuilt a slice at a time.
  const qint64 cousin = Db().AddRow("Relatives", DatabaseRow().Set("RelativeName", "Cousin"));
  // The pair is stored with the lower relative id first, whichever of the two was added earlier.
  const qint64 match = Db().AddRow("Matches", DatabaseRow()
                                                  .Set("RelativeId1", std::min(RelativeOf(zed), cousin))
                                                  .Set("RelativeId2", std::max(RelativeOf(zed), cousin))
                                                  .Set("Chr", 1)
                                                  .Set("StartPoint", 10.0)
                                                  .Set("EndPoint", 20.0));
  // One confirmed match on one side gives the single row expected in Segments after the rebuild.
  Db().AddRow("ProfileToMatches", DatabaseRow()
                                      .Set("ProfileId", zed)
                                      .Set("MatchId", match)
                                      .Set("RelativeId", cousin)
                                      .Set("Side", "P")
                                      .Set("GroupName", "Jones")
                                      .Set("isConfirmed", true));
  // Cleared beforehand, so that the check seen after the switch can only come from the switch
  // itself.
  MatchMethods::ClearSegmentMapMark();
  selector->setCurrentIndex(1);
  EXPECT_EQ(frame->CurrentProfile()->Id, zed);
  EXPECT_TRUE(MatchMethods::SegmentMapChecking());
  // The slices run from the event loop, so the test has to keep it turning until the check has
  // ended; only then are the segments counted and the mark expected gone.
  ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking(); }));
  EXPECT_EQ(Db().Select("select count(*) from Segments where ProfileId = ?", {zed})->ColumnAt(0).IntegerValue(), 1);
  EXPECT_FALSE(MatchMethods::SegmentMapMarked());
  // The history holds the page on view alone.
  EXPECT_EQ(frame->LastPage().Pages(), (std::vector<int>{7}));
  // An id without a row changes nothing.
  window->SwitchProfile(999);
  frame->SetProfile(-1);
  EXPECT_EQ(frame->CurrentProfile()->Id, zed);
  EXPECT_EQ(selector->currentIndex(), 1);
}

// The whole list is compared, so a page added, dropped or moved fails here. The order is not by
// number: 7 and 6 come before 3, and 15 before 14.
TEST_F(ProfileSwitchTest, PagesAreToldInTheirOrder) {
  std::vector<int> told;
  for (Page page : MainFrame::ProfileChangePages()) told.push_back(PageNumber(page));
  EXPECT_EQ(told, (std::vector<int>{2, 7, 6, 3, 4, 5, 9, 10, 11, 13, 15, 14, 16, 17}));
}

TEST_F(ProfileSwitchTest, ARemovedCurrentProfileGivesWayToTheFirstOrToNone) {
  const qint64 amy = AddProfile("Amy", 1);
  const qint64 bob = AddProfile("Bob", 2);
  App().AppLoaded = true;
  frame->LoadProfileNames();
  frame->myProfile()->setCurrentIndex(1);
  ASSERT_EQ(frame->CurrentProfile()->Id, bob);

  // The row is deleted behind the frame's back; LoadProfileNames has to notice that the current id
  // is no longer there and fall back to the first row.
  ASSERT_TRUE(Db().Execute("delete from Profiles where Id = ?", {bob}));
  frame->LoadProfileNames();
  ASSERT_TRUE(frame->CurrentProfile());
  EXPECT_EQ(frame->CurrentProfile()->Id, amy);
  EXPECT_EQ(frame->myProfile()->currentIndex(), 0);

  ASSERT_TRUE(Db().Execute("delete from Profiles where Id = ?", {amy}));
  // Filled by hand, so that the empty list below proves the tables were cleared and not merely
  // never loaded.
  frame->SetProfileTables({.Groups = {"Smith-Jones"}});
  frame->LoadProfileNames();
  ASSERT_TRUE(frame->CurrentProfile());
  // With no profile left there is still a profile object, with the id -1, so callers find no null
  // pointer.
  EXPECT_EQ(frame->CurrentProfile()->Id, -1);
  EXPECT_TRUE(frame->ProfileTables().Groups.isEmpty());
  EXPECT_EQ(frame->myProfile()->count(), 0);
  EXPECT_FALSE(frame->myProfile()->isEnabled());
}

TEST_F(ProfileSwitchTest, AncestorTablesOfTheCurrentProfile) {
  const qint64 amy = AddProfile("Amy", 1);
  const qint64 bob = AddProfile("Bob", 2);
  const qint64 amyRel = RelativeOf(amy);
  Db().AddRow("Locations", DatabaseRow().Set("Location", "Salem, Essex, Massachusetts"));
  Db().AddRow("Locations", DatabaseRow().Set("Location", "Leeds, Yorkshire, England"));
  // Four parts with stray blanks still give "Salem, Essex, Massachusetts", a row of Locations. The
  // next ancestor names the same place, yet it is listed once.
  AddAncestor(amyRel, "North Parish, Salem,  Essex , Massachusetts", "Leeds, Yorkshire, England", "Smith-Jones",
              "Smith");
  // "Nowhere, Else, Land" has no row in Locations and is left out, as is the two-part place of the
  // next ancestor.
  AddAncestor(amyRel, "Salem, Essex, Massachusetts", "Nowhere, Else, Land", "Smith-Unknown", QVariant());
  AddAncestor(amyRel, "Essex, Massachusetts", "", "Brown-LNU", "Brown");
  AddAncestor(amyRel, "", "", "Adams-Clark", "Adams");
  AddAncestor(amyRel, "", "", "Solo", "Smith");
  AddAncestor(RelativeOf(bob), "Leeds, Yorkshire, England", "", "Bob-Only", "Only");

  window->SwitchProfile(amy);
  EXPECT_EQ(frame->ProfileTables().Regions, (QStringList{"Leeds, Yorkshire, England", "Salem, Essex, Massachusetts"}));
  // Of five groups two remain: Smith-Unknown and Brown-LNU have an unknown side, and Solo has no
  // hyphen.
  EXPECT_EQ(frame->ProfileTables().Groups, (QStringList{"Adams-Clark", "Smith-Jones"}));
  // A surname counts even when its group does not, as Brown shows. Smith occurs twice and is
  // listed once, and the NULL surname sorts first as an empty string.
  EXPECT_EQ(frame->ProfileTables().Surnames, (QStringList{"", "Adams", "Brown", "Smith"}));

  // Bob's lists replace Amy's; nothing is merged.
  window->SwitchProfile(bob);
  EXPECT_EQ(frame->ProfileTables().Groups, (QStringList{"Bob-Only"}));
  EXPECT_EQ(frame->ProfileTables().Surnames, (QStringList{"Only"}));
  EXPECT_EQ(frame->ProfileTables().Regions, (QStringList{"Leeds, Yorkshire, England"}));

  // A profile without its own relative keeps nothing of the one before.
  const qint64 cal = Db().AddRow("Profiles", DatabaseRow().Set("Name", "Cal").Set("ProfileOrder", 3));
  window->SwitchProfile(cal);
  // Checked first, because after a switch that failed the lists would say nothing about Cal.
  ASSERT_EQ(frame->CurrentProfile()->Id, cal);
  EXPECT_TRUE(frame->ProfileTables().Groups.isEmpty());
  EXPECT_TRUE(frame->ProfileTables().Surnames.isEmpty());
  EXPECT_TRUE(frame->ProfileTables().Regions.isEmpty());
}

// The five numbers are the column positions of the sort keys, in order of weight. Compared as
// text, "10" would come before "2" and "10.0" before "9.5"; the expected order has them the other
// way round.
TEST(SortMatches, OrdersByTextThenChromosomeAndPositionsAsNumbers) {
  const QString t = QStringLiteral("\t");
  QStringList lines = {
      "Amy" + t + "M" + t + "10" + t + "5.0" + t + "20.0",     "Amy" + t + "M" + t + "2" + t + "10.0" + t + "30.0",
      "Amy" + t + "M" + t + "2" + t + "9.5" + t + "40.0",      "Amy" + t + "B" + t + "22" + t + "1.0" + t + "2.0",
      "Abe" + t + "M" + t + "23" + t + "150.25" + t + "151.0",
  };
  QStringList& out = MainFrame::SortMatches(0, 1, 2, 3, 4, lines);
  // The list is sorted in place and returned by reference, so the caller's own lines change.
  EXPECT_EQ(&out, &lines);
  QStringList firstFields;
  for (const QString& l : out) firstFields << l.section('\t', 0, 3);
  EXPECT_EQ(firstFields, (QStringList{"Abe\tM\t23\t150.25", "Amy\tB\t22\t1.0", "Amy\tM\t2\t9.5", "Amy\tM\t2\t10.0",
                                      "Amy\tM\t10\t5.0"}));
  QStringList none;
  EXPECT_TRUE(MainFrame::SortMatches(0, 1, 2, 3, 4, none).isEmpty());
  // Short lines count their missing fields as empty and zero.
  QStringList shortLines = {"B", "A" + t + "x"};
  // "B" has one field and "A\tx" two; the first field decides, and the missing ones are no
  // obstacle.
  MainFrame::SortMatches(0, 1, 2, 3, 4, shortLines);
  EXPECT_EQ(shortLines.first(), "A\tx");
}

// A valid group has two sides joined by a hyphen, and neither may be a placeholder. The
// placeholder counts on either side and in mixed case, as "Lnu-Smith" shows; an empty name is
// refused too.
TEST(ProfileTables, GroupNamesThatCount) {
  EXPECT_TRUE(GroupMethods::isValidGroup("Smith-Jones"));
  EXPECT_FALSE(GroupMethods::isValidGroup("SmithJones"));
  EXPECT_FALSE(GroupMethods::isValidGroup("Smith-PRIVATE"));
  EXPECT_FALSE(GroupMethods::isValidGroup("Lnu-Smith"));
  EXPECT_FALSE(GroupMethods::isValidGroup(""));
}
