/*
 * Checks how a group name gets its colour, from its ahnentafel number to the stored row, and how a
 * user's change or a reset replaces it. Formula and text form are tested without a database; the
 * rest runs on the project of GroupDbTest, where cache and table must stay in step. The last tests
 * follow toGroupColors, which answers at once and leaves the writes pending: FinishStoringColors
 * pushes them on, and ColorsBeingStored tells whether some are still open.
 */
#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "GroupTestSupport.h"
#include "core/ProjectDatabase.h"
#include "core/WorkerStatement.h"

using namespace GroupMethods;

namespace {

void ExpectHsv(const QColor& c, double h, double s, double v) {
  EXPECT_NEAR(c.hsvHueF(), h, 0.002);
  EXPECT_NEAR(c.hsvSaturationF(), s, 0.005);
  EXPECT_NEAR(c.valueF(), v, 0.005);
  EXPECT_EQ(c.alpha(), 255);
}

TEST(GroupColorFormula, WorkedValuesGreyAndBlack) {
  // The formula takes an entry number and a draw. 8, 11 and 15 all lie from 2^3 to 2^4 - 1, so g
  // is 3 and they share one colour.
  for (qint64 seq : {8, 11, 15}) ExpectHsv(GroupColorFormula(seq, 10), 0.6, 0.6, 0.76);
  ExpectHsv(GroupColorFormula(12, 20), 0.7, 0.7, 0.76);
  // 5 lies between 4 and 7, so g = 2. The brightness fits 0.7 + 0.02 * g: 0.74 here, 0.76 at g =
  // 3, 0.9 at g = 10.
  ExpectHsv(GroupColorFormula(5, 10), 0.55, 0.55, 0.74);
  ExpectHsv(GroupColorFormula(1 << 10, 30), 0.85, 1.0, 0.9);  // the value's cap at g = 10
  // The hue is reduced by one turn only (3.7 at g = 29) and then goes round.
  ExpectHsv(GroupColorFormula(qint64(1) << 29, 30), 0.7, 1.0, 0.9);
  // Numbers below 4, zero and negative ones included, are grey instead of going through the
  // formula.
  for (qint64 seq : {1, 2, 3, 0, -3}) EXPECT_EQ(GroupColorFormula(seq, 10), App().ColorLightGrey) << seq;
  // 2^30 is the first number past the range: the formula gives black and ComputeGroupColor an
  // invalid colour, while 2^30 - 1 still has one.
  EXPECT_EQ(GroupColorFormula(qint64(1) << 30, 10), App().ColorBlack);
  EXPECT_FALSE(ComputeGroupColor(qint64(1) << 30).isValid());
  EXPECT_TRUE(ComputeGroupColor((qint64(1) << 30) - 1).isValid());
}

TEST(GroupColorFormula, SeededDrawDependsOnParityOnly) {
  const int odd = GroupColorDraw(9);
  const int even = GroupColorDraw(8);
  EXPECT_GE(odd, 1);
  EXPECT_LE(odd, 15);
  EXPECT_GE(even, 16);
  EXPECT_LE(even, 30);
  for (qint64 seq : {5, 11, 1001, -3}) EXPECT_EQ(GroupColorDraw(seq), odd) << seq;
  for (qint64 seq : {4, 14, 1000}) EXPECT_EQ(GroupColorDraw(seq), even) << seq;
  // 9, 10 and 13 all have g = 3, so only the draw can tell them apart: 9 and 13 are odd, 10 is
  // even.
  EXPECT_EQ(ComputeGroupColor(9), ComputeGroupColor(13));
  EXPECT_NE(ComputeGroupColor(9), ComputeGroupColor(10));
}

TEST(GroupColorText, AlphaFirstOpaqueIsZero) {
  EXPECT_EQ(ColorToText(QColor(0x12, 0x34, 0xAB)), "&h001234AB");
  EXPECT_EQ(TextToColor("&h001234AB"), QColor(0x12, 0x34, 0xAB));
  // The first byte is stored as 255 minus alpha, so 80 reads back as 255 - 128 = 127 and 00 as
  // opaque.
  EXPECT_EQ(TextToColor("&h801234AB").alpha(), 255 - 0x80);
  EXPECT_FALSE(TextToColor("red").isValid());
}

using GroupColorsTest = GroupDbTest;

TEST_F(GroupColorsTest, GeneratedOnceAndStoredByCleanedName) {
  AddEntry(own, 2, "", "", "Smith-Brown");
  AddEntry(own, 9, "", "", "Hall-Lee");
  EXPECT_EQ(toGroupColor(App().Main().CurrentProfile(), "Smith-Brown"), App().ColorLightGrey);
  EXPECT_EQ(Text("Select ColorMe from GroupColors where GroupName = 'Smith-Brown'"), "&h00EAEAEA");
  EXPECT_EQ(toGroupColor(App().Main().CurrentProfile(), "Hall-Lee."), ComputeGroupColor(9));
  EXPECT_EQ(Text("Select ColorMe from GroupColors where GroupName = 'Hall-Lee'"), ColorToText(ComputeGroupColor(9)));
  // Not in the current profile's ahnentafel, or nothing left after cleaning.
  EXPECT_EQ(toGroupColor(App().Main().CurrentProfile(), "Nobody-Here"), App().ColorBlack);
  EXPECT_EQ(toGroupColor(App().Main().CurrentProfile(), "?!."), App().ColorBlack);
  // The two black answers left no row: only names found in the ahnentafel were stored.
  EXPECT_EQ(Count("Select count(*) from GroupColors"), 2);
  EXPECT_EQ(toGroupId(""), -1);
  EXPECT_EQ(toGroupId("Hall-Lee."), -1);  // the id lookup does not clean
  EXPECT_GT(toGroupId("Hall-Lee"), 0);
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(GroupColorsTest, FirstRowWinsBadTextIsBlackAndCacheServesRepeats) {
  Db()->AddRow("GroupColors", DatabaseRow().Set("GroupName", "A-B").Set("ColorMe", "&h00010203"));
  const qint64 second = Db()->AddRow("GroupColors", DatabaseRow().Set("GroupName", "A-B").Set("ColorMe", "&h00FFFFFF"));
  Db()->AddRow("GroupColors", DatabaseRow().Set("GroupName", "C-D").Set("ColorMe", "not a colour"));
  EXPECT_EQ(toGroupColor(App().Main().CurrentProfile(), "A-B"), QColor(1, 2, 3));
  EXPECT_EQ(toGroupColor(App().Main().CurrentProfile(), "C-D"), App().ColorBlack);
  EXPECT_LT(toGroupId("A-B"), second);

  // Painting asks again and again: served without reading the table.
  Db()->Execute("Update GroupColors set ColorMe = '&h00000099'");
  // The direct Update above went past UpdateGroup, so the cache still answers with the old colour.
  EXPECT_EQ(toGroupColor(App().Main().CurrentProfile(), "A-B"), QColor(1, 2, 3));
  // A user's colour replaces the cached one; by name the first row changes.
  UpdateGroup("A-B", QColor(9, 9, 9));
  EXPECT_EQ(toGroupColor(App().Main().CurrentProfile(), "A-B"), QColor(9, 9, 9));
  // The second row still holds the 99 of the direct Update, which shows that the change by name
  // touched one row only.
  EXPECT_EQ(Text("Select ColorMe from GroupColors where Id = ?", {second}), "&h00000099");
  UpdateGroup(second, QColor(7, 7, 7));
  EXPECT_EQ(Text("Select ColorMe from GroupColors where Id = ?", {second}), "&h00070707");
  // An unknown id changes nothing and adds no row, while an unknown name adds one: the three rows
  // become four.
  UpdateGroup(qint64(99999), QColor(7, 7, 7));
  UpdateGroup("New-Group", QColor(5, 5, 5));
  EXPECT_EQ(Count("Select count(*) from GroupColors"), 4);
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(GroupColorsTest, ChangeColourCommandByIdOrByName) {
  AddEntry(own, 9, "", "", "Hall-Lee");
  QString title;
  QColor start;
  auto pick = [&](const QString& t, const QColor& s) {
    title = t;
    start = s;
    return QColor(0x11, 0x22, 0x33);
  };
  EXPECT_FALSE(
      ChangeGroupColor(App().Main().CurrentProfile(), "Off-List", true, pick));  // no row: nothing stored by id
  EXPECT_EQ(title, "Select a Color");
  EXPECT_EQ(start, App().ColorBlack);
  EXPECT_EQ(Count("Select count(*) from GroupColors"), 0);
  EXPECT_TRUE(ChangeGroupColor(App().Main().CurrentProfile(), "Off-List", false, pick));
  EXPECT_EQ(Text("Select ColorMe from GroupColors where GroupName = 'Off-List'"), "&h00112233");
  // Hall-Lee has an entry, so its colour is generated first: the picker starts from it, and the
  // change by id finds a row.
  EXPECT_TRUE(ChangeGroupColor(App().Main().CurrentProfile(), "Hall-Lee", true, pick));
  EXPECT_EQ(start, ComputeGroupColor(9));
  EXPECT_EQ(toGroupColor(App().Main().CurrentProfile(), "Hall-Lee"), QColor(0x11, 0x22, 0x33));
  // An invalid colour is what a cancelled Qt colour dialog returns; the stored colour must stay.
  EXPECT_FALSE(ChangeGroupColor(App().Main().CurrentProfile(), "Hall-Lee", false,
                                [](const QString&, const QColor&) { return QColor(); }));
  EXPECT_EQ(toGroupColor(App().Main().CurrentProfile(), "Hall-Lee"), QColor(0x11, 0x22, 0x33));
}

TEST_F(GroupColorsTest, ResetAsksThenRegeneratesTheCurrentProfilesGroups) {
  AddEntry(own, 1, "", "", "Smith-Jones");
  AddEntry(own, 12, "", "", "Hall-Lee");
  AddEntry(own, 13, "", "", "");
  UpdateGroup("Hall-Lee", QColor(1, 1, 1));
  UpdateGroup("Other-Profile", QColor(2, 2, 2));
  // Reading here makes sure the old colour is cached, so the last check can show that the reset
  // clears it.
  EXPECT_EQ(toGroupColor(App().Main().CurrentProfile(), "Hall-Lee"), QColor(1, 1, 1));

  messages->yesNoAnswers = {false};
  ResetGrpColors(App().Main().CurrentProfile());
  EXPECT_EQ(Count("Select count(*) from GroupColors"), 2);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Reset Group Colors");
  EXPECT_EQ(messages->shown[0].message, "Do you want to reset group colors to default colors");
  EXPECT_EQ(messages->shown[0].explanation, "Note that this will change the group colors for all profiles");

  messages->yesNoAnswers = {true};
  ResetGrpColors(App().Main().CurrentProfile());
  QStringList rows;
  RowSetPtr rs = Db()->Select("Select GroupName, ColorMe from GroupColors Order By Id");
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow())
    rows << rs->ColumnAt(0).StringValue() + "=" + rs->ColumnAt(1).StringValue();
  // Other-Profile is gone: the whole table is emptied, then refilled from the current profile's
  // entries. The blank name of entry 13 gets no row.
  EXPECT_EQ(rows, QStringList({"Smith-Jones=&h00EAEAEA", "Hall-Lee=" + ColorToText(ComputeGroupColor(12))}));
  EXPECT_EQ(toGroupColor(App().Main().CurrentProfile(), "Hall-Lee"), ComputeGroupColor(12));  // the cache was cleared
}

}  // namespace

namespace {
struct Commits {
  int count = 0;
  std::vector<std::thread::id> threads;
};
// SQLite calls this on the thread that commits. It must return 0, since any other value turns the
// commit into a rollback.
int CountCommits(void* p) {
  auto* c = static_cast<Commits*>(p);
  ++c->count;
  c->threads.push_back(std::this_thread::get_id());
  return 0;
}
}  // namespace

TEST_F(GroupColorsTest, ColoursOfAListPlacedForTheFirstTimeAreStoredInOneCommitBesideTheWindow) {
  AddEntry(own, 9, "", "", "Hall-Lee");
  AddEntry(own, 12, "", "", "Moe-Ray");
  AddEntry(own, 13, "", "", "Nye-Ost");
  Commits commits;
  sqlite3_commit_hook(Db()->Handle(), &CountCommits, &commits);
  // Five names go in, one repeated and one empty: four keys come out and three rows get stored.
  const QHash<QString, QColor> colors =
      toGroupColors(App().Main().CurrentProfile(), {"Hall-Lee", "Moe-Ray", "Hall-Lee", "Nye-Ost", ""});
  // The list has its colours before anything is written.
  EXPECT_EQ(commits.count, 0);
  EXPECT_EQ(Count("Select count(*) from GroupColors"), 0);
  EXPECT_TRUE(ColorsBeingStored());
  FinishStoringColors();
  EXPECT_FALSE(ColorsBeingStored());
  // The hook is taken off before commits goes out of scope, as SQLite keeps the bare pointer.
  sqlite3_commit_hook(Db()->Handle(), nullptr, nullptr);
  EXPECT_EQ(commits.count, 1);
  ASSERT_EQ(commits.threads.size(), 1u);
  EXPECT_NE(commits.threads[0], std::this_thread::get_id());
  EXPECT_EQ(colors.size(), 4);
  EXPECT_EQ(colors.value("Hall-Lee"), ComputeGroupColor(9));
  EXPECT_EQ(colors.value("Nye-Ost"), ComputeGroupColor(13));
  EXPECT_EQ(colors.value(""), App().ColorBlack);
  EXPECT_EQ(Count("Select count(*) from GroupColors"), 3);
  EXPECT_EQ(Text("Select ColorMe from GroupColors where GroupName = 'Moe-Ray'"), ColorToText(ComputeGroupColor(12)));
  EXPECT_TRUE(messages->shown.empty());
}

// A colour write that finds the file held by another connection's write is
// the program's own: it says nothing and is stored once the file is free.
TEST_F(GroupColorsTest, ColoursMetByAnotherWriteWaitForItAndAreStored) {
  AddEntry(own, 9, "", "", "Hall-Lee");
  AddEntry(own, 12, "", "", "Moe-Ray");
  Database other;
  ASSERT_TRUE(other.Open(Db()->Path(), App().eKey));
  // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would take none until its first
  // write.
  ASSERT_TRUE(other.Execute("BEGIN IMMEDIATE"));
  toGroupColors(App().Main().CurrentProfile(), {"Hall-Lee", "Moe-Ray"});
  // Returns with the colours still pending, instead of waiting for a lock that this same thread
  // has to release.
  FinishStoringColors();
  EXPECT_TRUE(ColorsBeingStored());
  EXPECT_EQ(Count("Select count(*) from GroupColors"), 0);
  ASSERT_TRUE(other.Execute("ROLLBACK"));
  other.Close();
  // The retry needs the event loop to run. WaitForMoreEvents blocks until an event arrives, so
  // 1000 bounds the rounds, not the time.
  for (int i = 0; i < 1000 && ColorsBeingStored(); ++i) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_FALSE(ColorsBeingStored());
  EXPECT_EQ(Count("Select count(*) from GroupColors"), 2);
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

// Nor is a colour lost when its slice meets the connection lent to another
// commit beside the window (the segment map's): it is stored after it.
TEST_F(GroupColorsTest, ColoursMetByALentConnectionWaitForItAndAreStored) {
  AddEntry(own, 9, "", "", "Hall-Lee");
  AddEntry(own, 12, "", "", "Moe-Ray");
  // The colours have to be pending before the connection is lent, so that the flush below meets
  // the loan.
  toGroupColors(App().Main().CurrentProfile(), {"Hall-Lee", "Moe-Ray"});
  std::promise<void> gate;
  WorkerStatement loan;
  loan.Start(*Db(), [given = gate.get_future().share()](Database&) {
    given.wait_for(std::chrono::seconds(10));
    return true;
  });
  FinishStoringColors();
  EXPECT_TRUE(ColorsBeingStored());
  gate.set_value();
  loan.Wait();
  for (int i = 0; i < 1000 && ColorsBeingStored(); ++i) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_FALSE(ColorsBeingStored());
  EXPECT_EQ(Count("Select count(*) from GroupColors"), 2);
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}
