/*
 * Exercises the ahnentafel list against a real test database: loading, filtering, painting,
 * editing, saving, deleting and the documents linked to its groups. A typical test stores entries,
 * loads them into Rows through a LoadContext, calls one operation and then compares the rows in
 * memory, the stored entries or the recorded messages. Rows and database are separate state, so a
 * test reloads when it needs to see stored changes. Failures are injected with SQLite triggers
 * that abort a chosen write. The numbering throughout is that the father of n is 2n and the mother
 * is 2n+1.
 */
#include <algorithm>
#include <array>

#include "GroupTestSupport.h"
#include "core/ProjectDatabase.h"
#include "core/UserOptions.h"
#include "model/AhnentafelMethods.h"
#include "model/AhnentafelRows.h"
#include "model/RelativeMethods.h"

using namespace AhnentafelRows;

namespace {

// The operations work on row positions and on the global application, so the helpers here
// translate between sequence numbers and positions and tell what is shown from what is stored.
class AhnentafelRowsTest : public GroupDbTest {
 protected:
  // Privatize is global, and tests switch it on without switching it off again. Left on, it would
  // change the names that the next test loads.
  void TearDown() override { App().Privatize = false; }

  // Entries 1..n (or the given numbers) of a relative, named "E<n>".
  static void Fill(qint64 relativeId, const std::vector<qint64>& seqs) {
    // Names and surnames carry the number, so entry 6 is "E6" with surname "S6" and no two entries
    // of a relative look alike.
    for (qint64 s : seqs) AddEntry(relativeId, s, QString("E%1").arg(s), QString("S%1").arg(s));
  }
  static std::vector<qint64> Range(qint64 from, qint64 to) {
    std::vector<qint64> v;
    for (qint64 i = from; i <= to; ++i) v.push_back(i);
    return v;
  }
  Rows Load(qint64 relativeId) {
    // The empty lists mean that no surname, place or group is marked on loading. The context is
    // kept in the member because Paint needs the same one that the rows were loaded with.
    ctx = MakeContext(App().Main().CurrentProfile(), relativeId, {}, {}, {}, {}, {});
    return LoadRows(ctx);
  }
  static std::vector<qint64> Seqs(const Rows& rows) {
    std::vector<qint64> v;
    for (const Row& r : rows) v.push_back(r.Seq());
    return v;
  }
  // Looks at the name cell alone, which is the one that the line marks are checked on. A row whose
  // other cells are bold is not reported.
  static std::vector<qint64> NameBold(const Rows& rows) {
    std::vector<qint64> v;
    for (const Row& r : rows)
      if (r.bold[1]) v.push_back(r.Seq());
    return v;
  }
  // Operations take a position and not a number. The two differ as soon as entries are missing or
  // the rows are sorted another way. A missing number gives -1, which must not be used as an index
  // without a check.
  static int IndexOfSeq(const Rows& rows, qint64 seq) {
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].Seq() == seq) return int(i);
    return -1;
  }
  // Reads the database and not the rows, so it shows what an operation really wrote or deleted. A
  // failed select looks the same as no entries.
  std::vector<qint64> StoredSeqs(qint64 relativeId) {
    std::vector<qint64> v;
    RowSetPtr rs = Db()->Select("Select Seq from Ahnentafels where RelativeId = ? Order By Seq", {relativeId});
    for (int i = 0; rs && i < rs->RowCount(); ++i) v.push_back(rs->At(i, 0).IntegerValue());
    return v;
  }
  // Makes every later insert of the numbered entry fail.
  void FailInsertOf(qint64 seq) {
    // The trigger has a fixed name, so a test must drop "failing" before it calls this again.
    // ASSERT_TRUE leaves only this helper when it fails, not the test that called it.
    ASSERT_TRUE(Db()->Execute(QString("Create Trigger failing Before Insert On Ahnentafels When NEW.Seq = %1 "
                                      "Begin Select Raise(Abort, 'injected'); End")
                                  .arg(seq)));
  }

  LoadContext ctx;
};

using V = std::vector<qint64>;

// ------------------------------------------------------------ number rules

TEST_F(AhnentafelRowsTest, NumberRules) {
  // The side follows from halving until 2 or 3 is reached: 10, 5, 2 is paternal and 13, 6, 3 is
  // maternal. Number 1 is the person at the root and 0 is no entry, so neither has a side.
  EXPECT_EQ(SideOf(10), "P");
  EXPECT_EQ(SideOf(13), "M");
  EXPECT_EQ(SideOf(1), "");
  EXPECT_EQ(SideOf(0), "");

  // Four complete generations, so every missing number in a result is the work of the filter and
  // not a gap in the data.
  Fill(own, Range(1, 15));
  // The X cases follow from inheritance: a male has his X from his mother only, a female from both
  // parents. Even numbers are men, so 6 passes on to 13 but not 12, while 7 leads to both 14 and
  // 15. For a male root the path starts with 3 alone; for a female root 2 joins it and adds 5, 10
  // and 11.
  struct Case {
    const char* what;
    std::function<void(Rows&)> act;
    V kept;
  } cases[] = {
      {"paternal", [](Rows& r) { ShowSide(r, "P"); }, {1, 2, 4, 5, 8, 9, 10, 11}},
      {"maternal", [](Rows& r) { ShowSide(r, "m"); }, {1, 3, 6, 7, 12, 13, 14, 15}},
      {"other side text", [](Rows& r) { ShowSide(r, "B"); }, Range(1, 15)},
      {"X path of a male", [](Rows& r) { XPath(r, true); }, {1, 3, 6, 7, 13, 14, 15}},
      {"X path of a female", [](Rows& r) { XPath(r, false); }, {1, 2, 3, 5, 6, 7, 10, 11, 13, 14, 15}},
      {"X path, reversed order",
       [](Rows& r) {
         SortBySeq(r, false);
         XPath(r, true);
         SortBySeq(r);
       },
       {1, 3, 6, 7, 13, 14, 15}},
      {"ancestors of 3", [](Rows& r) { ShowAncestors(r, 3); }, {3, 6, 7, 12, 13, 14, 15}},
      {"ancestors of 1", [](Rows& r) { ShowAncestors(r, 1); }, Range(1, 15)},
      {"ancestors of 0: nothing", [](Rows& r) { ShowAncestors(r, 0); }, Range(1, 15)},
  };
  for (const Case& c : cases) {
    // The filters remove rows for good, so each case starts from a new load.
    Rows rows = Load(own);
    c.act(rows);
    EXPECT_EQ(Seqs(rows), c.kept) << c.what;
  }

  // Direct line: marks only, no row removed.
  struct Line {
    // The direct line of 6 runs down through 3 to 1 and also up to its own ancestors 12 and 13.
    // For 1 there is nothing below and everybody is an ancestor, so all 15 are marked.
    qint64 selected;
    V bold;
  } lines[] = {{6, {1, 3, 6, 12, 13}}, {1, Range(1, 15)}};
  for (const Line& l : lines) {
    Rows rows = Load(own);
    ShowDirectLine(rows, IndexOfSeq(rows, l.selected));
    EXPECT_EQ(NameBold(rows), l.bold) << l.selected;
  }
}

// A person stays on the path only if the child they descend through stays too. With 6 absent, 13
// has no link to 3 and goes, and 27 goes with it, although both numbers lie on the X path of a
// full tree. 12 and 24 are off that path in any case.
TEST_F(AhnentafelRowsTest, XPathWithoutTheChildDropsTheBranch) {
  Fill(own, {1, 2, 3, 7, 12, 13, 24, 27});
  Rows rows = Load(own);
  XPath(rows, false);
  EXPECT_EQ(Seqs(rows), V({1, 2, 3, 7}));
}

// The sex of entry 1 picks the path. While it is not stored the user is asked, and the answer is
// written to the entry, so the later calls in this test find it there.
TEST_F(AhnentafelRowsTest, XListAsksOnceAndTakesLowerCaseSex) {
  Fill(own, Range(1, 7));
  Rows rows = Load(own);
  messages->yesNoAnswers = {true};
  ASSERT_TRUE(ShowXList(rows, own));
  EXPECT_EQ(Seqs(rows), V({1, 3, 6, 7}));
  EXPECT_EQ(Field(own, 1, "Sex"), "M");
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].message, "Is the person listed at sequence #1 Male?");

  // With f, entry 2 and its mother 5 come back and 4 stays out. The database has changed behind
  // the rows, so they are loaded again before the next call.
  Db()->Execute("Update Ahnentafels set Sex = 'f' where Seq = 1");
  rows = Load(own);
  ASSERT_TRUE(ShowXList(rows, own));
  EXPECT_EQ(Seqs(rows), V({1, 2, 3, 5, 6, 7}));
  Db()->Execute("Update Ahnentafels set Sex = 'm' where Seq = 1");
  rows = Load(own);
  ASSERT_TRUE(ShowXList(rows, own));
  EXPECT_EQ(Seqs(rows), V({1, 3, 6, 7}));
  EXPECT_EQ(messages->shown.size(), 1u);

  // Without an entry 1 there is no sex to go by; the call returns false and leaves the rows as
  // they were.
  const qint64 other = AddRelativeRow("No Entry One");
  Fill(other, {2, 3});
  rows = Load(other);
  EXPECT_FALSE(ShowXList(rows, other));
  EXPECT_EQ(Seqs(rows), V({2, 3}));
}

// The trigger blocks storing the sex, yet the list must still follow the answer. The answer is no,
// which means female, and 1, 2 and 3 all stay; a male root would have lost 2. The question is the
// first message and the database error the second.
TEST_F(AhnentafelRowsTest, XListFollowsTheAnswerWhenItCannotBeStored) {
  Fill(own, Range(1, 3));
  Db()->Execute("Create Trigger nosex Before Update Of Sex On Ahnentafels Begin Select Raise(Abort, 'locked'); End");
  Rows rows = Load(own);
  messages->yesNoAnswers = {false};
  ASSERT_TRUE(ShowXList(rows, own));
  EXPECT_EQ(Seqs(rows), V({1, 2, 3}));
  ASSERT_EQ(messages->shown.size(), 2u);
  EXPECT_TRUE(messages->shown[1].message.contains("locked")) << messages->shown[1].message.toStdString();
}

// Ancestors are found by number range for each generation: above 2 come 4 to 5, then 8 to 11. The
// third case shows why it matters, since 8 is removed although its child 4 is not listed. With
// keep set, the selected entry itself stays.
TEST_F(AhnentafelRowsTest, RemoveAncestorsDeletesByNumberRangesInOneTransaction) {
  struct Case {
    V entries;
    qint64 selected;
    bool keep;
    V left;
  } cases[] = {
      {Range(1, 15), 2, false, {1, 3, 6, 7, 12, 13, 14, 15}},
      {Range(1, 15), 3, true, {1, 2, 3, 4, 5, 8, 9, 10, 11}},
      {{1, 2, 3, 8}, 2, true, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    // Clears what the case before left behind, as the entries of each case are filled in from
    // nothing.
    Db()->Execute("Delete from Ahnentafels");
    Fill(own, c.entries);
    Rows rows = Load(own);
    EXPECT_EQ(RemoveAncestors(rows, IndexOfSeq(rows, c.selected), c.keep), Outcome::Done);
    EXPECT_EQ(StoredSeqs(own), c.left) << c.selected;
    EXPECT_EQ(rows.size(), c.entries.size());  // the rows stay until the caller reloads
  }

  // A failure part way keeps every entry.
  Db()->Execute("Delete from Ahnentafels");
  Fill(own, Range(1, 7));
  // Removing 2 takes in 2, 4 and 5. The abort on 4 must also bring back whatever was deleted
  // before it, so all seven entries are expected afterwards.
  Db()->Execute(
      "Create Trigger nodelete Before Delete On Ahnentafels When OLD.Seq = 4 "
      "Begin Select Raise(Abort, 'injected'); End");
  Rows rows = Load(own);
  EXPECT_EQ(RemoveAncestors(rows, IndexOfSeq(rows, 2), false), Outcome::Failed);
  EXPECT_EQ(StoredSeqs(own), Range(1, 7));
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_TRUE(messages->shown.back().message.contains("injected"));
}

// Half of 0 is 0, so a walk towards the root that waits for 1 would never end on such a row. The
// operations have to stop for numbers below one and change nothing.
TEST_F(AhnentafelRowsTest, WalksEndForNumbersBelowOne) {
  Fill(own, {0, 1, 2, 3});
  // Gives the column a known value, so that the count of 'True' further down can only come from
  // SetBold.
  Db()->Execute("Update Ahnentafels set isBold = 'False'");
  Rows rows = Load(own);
  // A copy of the first row gets a cell that is no number at all, to go through the same calls as
  // the row numbered 0.
  rows.push_back(rows[0]);
  rows.back().cells[0] = "#";
  for (int sel : {0, int(rows.size()) - 1}) {
    EXPECT_EQ(RemoveAncestors(rows, sel, false), Outcome::Declined);
    SetBold(rows, sel, true);
    ShowDirectLine(rows, sel);
    // With no valid start only the heading is produced. It capitalises the given name, so "a b"
    // becomes "A B".
    EXPECT_EQ(CopyAhnentafelTree(rows, sel, "a b"), "A B's Ancestors\r\n\r\n");
  }
  EXPECT_EQ(StoredSeqs(own), V({0, 1, 2, 3}));
  EXPECT_EQ(Count("Select count(*) from Ahnentafels where isBold = 'True'"), 0);
  EXPECT_TRUE(NameBold(rows).empty());

  // A number near the top of the range does not wrap when doubled.
  Rows big = Load(own);
  // Twice this value is larger than a qint64 can hold, and signed overflow is undefined in C++.
  // The parents cannot be expressed as numbers, so just the selected row is expected to remain.
  big[1].cells[0] = QString::number(std::numeric_limits<qint64>::max() / 2 + 5);
  ShowAncestors(big, big[1].Seq());
  EXPECT_EQ(big.size(), 1u);
}

// Marking 13 marks the people between it and the root as well: 13, 6, 3 and 1. The marks go both
// to the rows in memory and to the stored entries, which are checked separately.
TEST_F(AhnentafelRowsTest, SetBoldMarksAndStoresTheLineOfDescent) {
  Fill(own, Range(1, 15));
  Rows rows = Load(own);
  SetBold(rows, IndexOfSeq(rows, 13), true);
  EXPECT_EQ(NameBold(rows), V({1, 3, 6, 13}));
  RowSetPtr rs = Db()->Select("Select Seq from Ahnentafels where isBold = 'True' Order By Seq");
  V stored;
  for (int i = 0; i < rs->RowCount(); ++i) stored.push_back(rs->At(i, 0).IntegerValue());
  EXPECT_EQ(stored, V({1, 3, 6, 13}));
  // Stored bold shows on every cell after a reload.
  rows = Load(own);
  EXPECT_TRUE(std::all_of(rows[IndexOfSeq(rows, 6)].bold.begin(), rows[IndexOfSeq(rows, 6)].bold.end(),
                          [](bool b) { return b; }));
  // Unmarking writes 'False' on the same four entries. The other eleven are not touched, which the
  // count of 4 shows.
  SetBold(rows, IndexOfSeq(rows, 13), false);
  EXPECT_EQ(Count("Select count(*) from Ahnentafels where isBold = 'False'"), 4);
}

// The text goes from the selected person down to the root, one generation a line, each with the
// partner whose number differs in the last bit: 8 with 9, 4 with 5. The partner of 2 would be 3,
// which is not listed yet, so George has no "m." part. Entry 1 gets no line, as the heading
// already names that person.
TEST_F(AhnentafelRowsTest, CopyDescendantLines) {
  const qint64 rel = AddRelativeRow("john henry smith");
  AddEntry(rel, 8, "John Smith");
  AddEntry(rel, 9, "Mary Jones");
  AddEntry(rel, 4, "William Smith");
  AddEntry(rel, 5, "Ann Brown");
  AddEntry(rel, 2, "George Smith");
  Db()->Execute("Update Ahnentafels set BirthYear = 1820, DeathYear = 1890 where Seq = 8");
  Db()->Execute("Update Ahnentafels set BirthYear = 1825 where Seq = 9");
  Db()->Execute("Update Ahnentafels set BirthYear = 1850, DeathYear = 1920 where Seq = 4");
  Db()->Execute("Update Ahnentafels set BirthYear = 1880, DeathYear = 1950 where Seq = 2");
  Rows rows = Load(rel);
  // The name goes through the relative's own field lookup, and the heading shows the given names
  // as initials: "john henry smith" becomes "J H Smith".
  const QString name = RelativeMethods::ToRelativeField(rel, "RelativeName");
  EXPECT_EQ(CopyAhnentafelTree(rows, IndexOfSeq(rows, 8), name),
            "J H Smith's Ancestors\r\n\r\n"
            "John Smith (1820-1890) m. Mary Jones (1825-)\r\n"
            "William Smith (1850-1920) m. Ann Brown (-)\r\n"
            "George Smith (1880-1950)\r\n");
  // Sorted another way, the same text; a missing generation has no line.
  std::reverse(rows.begin(), rows.end());
  // The walk goes by number and not by row, so it passes the missing 4 and still reaches 2.
  rows.erase(rows.begin() + IndexOfSeq(rows, 4));
  EXPECT_EQ(CopyAhnentafelTree(rows, IndexOfSeq(rows, 8), name),
            "J H Smith's Ancestors\r\n\r\n"
            "John Smith (1820-1890) m. Mary Jones (1825-)\r\n"
            "George Smith (1880-1950)\r\n");
  // With 1 and 3 present the edges show. Starting at 1 gives the heading alone, and starting at 3
  // puts Lucy first and her husband 2 after "m.", as the selected person leads the line. An index
  // of -1 also gives the heading alone.
  AddEntry(rel, 1, "John Henry Smith");
  AddEntry(rel, 3, "Lucy Smith");
  rows = Load(rel);
  EXPECT_EQ(CopyAhnentafelTree(rows, IndexOfSeq(rows, 1), name), "J H Smith's Ancestors\r\n\r\n");
  EXPECT_EQ(CopyAhnentafelTree(rows, IndexOfSeq(rows, 3), name),
            "J H Smith's Ancestors\r\n\r\nLucy Smith (-) m. George Smith (1880-1950)\r\n");
  EXPECT_EQ(CopyAhnentafelTree(rows, -1, name), "J H Smith's Ancestors\r\n\r\n");
}

// ---------------------------------------------------------------- loading

TEST_F(AhnentafelRowsTest, RowsCarryYearsFlagsAndMarks) {
  // Entered out of order on purpose of the sort check: by number the rows are 2, 9, 10, while as
  // text 10 would come first.
  const qint64 rel = AddRelativeRow("Some Relative");
  AddEntry(rel, 10, "Ten", "Smith", "Smith-Jones");
  AddEntry(rel, 9, "Nine", "Unknown", "Other-Group");
  AddEntry(rel, 2, "Two", "Smith");
  Db()->Execute(
      "Update Ahnentafels set BirthYear = -1, DeathYear = NULL, BirthPlace = 'Town, Kent, England' "
      "where Seq = 10");
  Db()->Execute("Update Ahnentafels set isBold = 'True' where Seq = 2");
  // The first three lists mark single cells: surnames, places and groups. Surnames and groups
  // match without regard to case, as "smith" marks "Smith" and "SMITH-JONES" marks "Smith-Jones".
  ctx = MakeContext(App().Main().CurrentProfile(), rel, {"smith", "Unknown"}, {"Town, Kent, England"}, {"SMITH-JONES"},
                    {}, {});
  Rows rows = LoadRows(ctx);
  ASSERT_EQ(Seqs(rows), V({2, 9, 10}));  // number order, not text
  const Row& ten = rows[2];
  // A year of -1 and a NULL year both show as an empty cell, so neither reaches the user as a
  // number.
  EXPECT_EQ(ten.cells[3], "");
  EXPECT_EQ(ten.cells[5], "");
  // Entry 10 is bold just where a list matched: surname, birth place and group. Its name and its
  // empty death place are not.
  EXPECT_TRUE(ten.bold[2] && ten.bold[4] && ten.bold[7]);
  EXPECT_FALSE(ten.bold[1] || ten.bold[6]);
  EXPECT_FALSE(rows[1].bold[2]);  // "Unknown" is never marked
  EXPECT_TRUE(std::all_of(rows[0].bold.begin(), rows[0].bold.end(), [](bool b) { return b; }));
  EXPECT_EQ(ten.cells[8], "False");
  EXPECT_EQ(ten.cells[9], "False");
  EXPECT_EQ(ten.cells[10], "");

  // A profile's own ahnentafel gets no single marks.
  AddEntry(own, 1, "Profile Person", "Person", "Person-Group");
  // The lists match this entry's surname and group, yet nothing is marked, because the relative
  // belongs to the current profile.
  ctx = MakeContext(App().Main().CurrentProfile(), own, {"person"}, {}, {"person-group"}, {}, {});
  rows = LoadRows(ctx);
  EXPECT_FALSE(rows[0].bold[2] || rows[0].bold[7]);
}

// The row keeps the stored name beside the shown one. Operations that compare or write names must
// use storedName, or a privatized form could end up in the database.
TEST_F(AhnentafelRowsTest, PrivacyChangesOnlyTheShownName) {
  AddEntry(own, 1, "John Smith", "Smith");
  App().Privatize = true;
  Rows rows = Load(own);
  EXPECT_NE(rows[0].cells[1], "John Smith");
  EXPECT_EQ(rows[0].storedName, "John Smith");
  EXPECT_EQ(rows[0].cells[2], "Smith");
}

// Paint takes the row, its position, the column, whether it is selected, and the context. The
// position decides the alternating background, so the same row is grey at 0 and white at 1.
TEST_F(AhnentafelRowsTest, PaintRules) {
  Application& app = App();
  const qint64 rel = AddRelativeRow("Relative");
  AddEntry(rel, 1, "One", "", "Both-Lines");
  AddEntry(rel, 4, "Four", "", "Mrca-Child");
  AddEntry(rel, 6, "Six", "", "Mum-Group");
  // The same group gets two MRCA groups, which the tip later joins with "or".
  Db()->AddRow("AssociatedGroups", DatabaseRow().Set("AssociatedGroup", "Mrca-Child").Set("MRCAGroup", "A-B"));
  Db()->AddRow("AssociatedGroups", DatabaseRow().Set("AssociatedGroup", "Mrca-Child").Set("MRCAGroup", "C-D"));
  // The last two lists colour the group column. Mum-Group stands only in the first of them and
  // comes out maternal; Both-Lines stands in both and comes out paternal, although entry 1 has no
  // side of its own.
  ctx = MakeContext(App().Main().CurrentProfile(), rel, {}, {}, {}, {"Both-Lines", "Mum-Group"}, {"Both-Lines"});
  Rows rows = LoadRows(ctx);
  // The name colour follows the side of the number: none for 1, paternal for 4, which descends
  // through 2, and maternal for 6, which descends through 3.
  EXPECT_EQ(Paint(rows[0], 0, 1, false, ctx).color, app.ColorBlack);
  EXPECT_EQ(Paint(rows[1], 1, 1, false, ctx).color, app.ColorPaternal);
  EXPECT_EQ(Paint(rows[2], 2, 1, false, ctx).color, app.ColorMaternal);
  EXPECT_EQ(Paint(rows[0], 0, 7, false, ctx).color, app.ColorPaternal);  // both lists: paternal
  EXPECT_EQ(Paint(rows[2], 2, 7, false, ctx).color, app.ColorMaternal);
  const CellStyle gold = Paint(rows[1], 1, 7, false, ctx);
  EXPECT_EQ(gold.color, app.ColorGold);
  EXPECT_TRUE(gold.italic && gold.bold);
  EXPECT_EQ(gold.tip, "A-B or C-D");
  EXPECT_EQ(Paint(rows[0], 0, 3, false, ctx).background, app.ColorLightGrey);
  EXPECT_EQ(Paint(rows[0], 1, 3, false, ctx).background, app.ColorWhite);
  EXPECT_EQ(Paint(rows[0], 1, 3, true, ctx).background, app.ColorSelected);
  // The flag is written in lower case here while loading writes "True", so the comparison has to
  // ignore case. In column 0 its purple background also wins over the selection colour.
  rows[0].cells[9] = "true";
  const CellStyle doc = Paint(rows[0], 0, 0, true, ctx);
  EXPECT_EQ(doc.background, app.ColorPurple);
  EXPECT_TRUE(doc.underline);
  // The associated-group answer is asked once per load.
  Db()->Execute("Delete from AssociatedGroups");
  EXPECT_EQ(Paint(rows[1], 1, 7, false, ctx).tip, "A-B or C-D");
  // A profile's own ahnentafel never shows gold.
  AddEntry(own, 4, "Four", "", "Mrca-Child");
  Db()->AddRow("AssociatedGroups", DatabaseRow().Set("AssociatedGroup", "Mrca-Child").Set("MRCAGroup", "A-B"));
  // The context must be made again for the own relative, because the cached group answers belong
  // to the earlier one.
  ctx = MakeContext(App().Main().CurrentProfile(), own, {}, {}, {}, {}, {});
  rows = LoadRows(ctx);
  EXPECT_EQ(Paint(rows[0], 0, 7, false, ctx).color, app.ColorBlack);
}

// Case is ignored and a part of the name is enough. Each search works on the rows still present,
// so an empty text keeps the two that are left and does not bring Ann Brown back; that takes a new
// load.
TEST_F(AhnentafelRowsTest, NameSearchNarrowsByPartOfTheShownName) {
  AddEntry(own, 1, "John Smith");
  AddEntry(own, 2, "Mary SMITHSON");
  AddEntry(own, 3, "Ann Brown");
  Rows rows = Load(own);
  NameSearch(rows, "smith");
  EXPECT_EQ(Seqs(rows), V({1, 2}));
  NameSearch(rows, "");
  EXPECT_EQ(Seqs(rows), V({1, 2}));
  NameSearch(rows, "zzz");
  EXPECT_TRUE(rows.empty());
}

// ------------------------------------------------------------- documents

class DocumentsTest : public AhnentafelRowsTest {
 protected:
  qint64 Narrative(qint64 profileId, const QString& group) {
    return Db()->AddRow("Narratives", DatabaseRow().Set("ProfileId", profileId).Set("GroupName", group));
  }
  qint64 Working(qint64 profileId, qint64 seq, const QString& group = "") {
    return Db()->AddRow("WorkingDocuments",
                        DatabaseRow().Set("ProfileId", profileId).Set("Seq", seq).Set("GroupName", group));
  }
  // A key of -1 means that the pointer says nothing about that kind of document. One row serves
  // both kinds, so writers must change one key and leave the other.
  qint64 Pointer(qint64 profileId, const QString& group, qint64 working, qint64 narrative) {
    return Db()->AddRow("DocumentPointers", DatabaseRow()
                                                .Set("ProfileId", profileId)
                                                .Set("GroupName", group)
                                                .Set("WorkingKey", working)
                                                .Set("NarrativeKey", narrative));
  }
  // Turns a null result into -1, the value DocumentIndex uses for "none", so that both ways of
  // looking up can be compared with the same expected number.
  static qint64 IdOf(const RowSetPtr& rs) { return rs ? rs->Column("Id").IntegerValue() : -1; }
};

// A lookup first asks the profile's pointer for the group. A key other than -1 settles the matter,
// even if it names no row; only without one does the search go on, by group for a narrative and by
// sequence number for a working document.
TEST_F(DocumentsTest, LookupsFollowPointersBeforeTheFallback) {
  const qint64 otherRel = AddRelativeRow("Other");
  const qint64 other = AddProfile("Other", "O", otherRel);
  const qint64 mine = Narrative(profile, "Smith-Jones");
  // Stored under profile -1 and still found for the current profile, so such a narrative is
  // shared.
  const qint64 common = Narrative(-1, "Common-Group");
  const qint64 theirs = Narrative(other, "Pointed-Group");
  ASSERT_EQ(Db()->AddRow("WorkingDocuments", DatabaseRow().Set("Id", 12).Set("ProfileId", other).Set("Seq", 40)), 12);
  // The group "Anything" matches none of the cases. The document is found through its number 5
  // alone.
  const qint64 myDoc = Working(profile, 5, "Anything");
  Pointer(profile, "Keyed-Group", 12, -1);
  Pointer(profile, "Pointed-Group", -1, theirs);
  Pointer(profile, "Deleted-Group", 999, 999);
  // This narrative would match by group, but the pointer to 999 comes first, so the expected
  // result stays -1.
  Narrative(profile, "Deleted-Group");
  Pointer(profile, "Common-Group", -1, -1);

  struct Case {
    QString group;
    qint64 seq;
    qint64 narrative, documentation;
  } cases[] = {
      {"SMITH-JONES", 5, mine, myDoc},                                          // no pointer: by group / by number
      {"smith-jones", 6, mine, -1},        {"Common-Group", 5, common, myDoc},  // key -1 falls back
      {"Keyed-Group", 77, -1, 12},                                              // NarrativeKey -1, WorkingKey 12
      {"Pointed-Group", 5, theirs, myDoc},                                      // another profile's report
      {"Deleted-Group", 5, -1, -1},                                             // a key naming nothing decides alone
  };
  // The index answers from one load what the two functions ask the database for each time. Both
  // must follow the same rules, or the flags in the list would disagree with the document that
  // opens.
  DocumentIndex index;
  ASSERT_TRUE(index.Load(profile));
  for (const Case& c : cases) {
    EXPECT_EQ(IdOf(GetNarrative(App().Main().CurrentProfile(), c.group)), c.narrative) << c.group.toStdString();
    EXPECT_EQ(IdOf(GetDocumentation(App().Main().CurrentProfile(), c.group, c.seq)), c.documentation)
        << c.group.toStdString();
    EXPECT_EQ(index.NarrativeId(c.group), c.narrative) << c.group.toStdString();
    EXPECT_EQ(index.DocumentationId(c.group, c.seq), c.documentation) << c.group.toStdString();
  }
  // The flags of the profile's own rows come from the same rules.
  AddEntry(own, 5, "Five", "", "Smith-Jones");
  // The group of entry 6 has a narrative of its own but also the pointer to nothing, so its flag
  // has to be False.
  AddEntry(own, 6, "Six", "", "Deleted-Group");
  Rows rows = Load(own);
  EXPECT_EQ(rows[0].cells[8], "True");
  EXPECT_EQ(rows[0].cells[9], "True");
  EXPECT_EQ(rows[1].cells[8], "False");
}

// Links the current profile's report to other profiles that have the same group. The profile
// "Other" qualifies and "Owner" does not, as it has its own report; the remaining relatives belong
// to no profile. The result is the number of profiles updated.
TEST_F(DocumentsTest, LinkConfirmationWritesOnePointerAndKeepsTheOtherKey) {
  const qint64 otherRel = AddRelativeRow("Other");
  const qint64 other = AddProfile("Other", "O", otherRel);
  const qint64 ownsRel = AddRelativeRow("Owner");
  const qint64 owner = AddProfile("Owner", "W", ownsRel);
  const qint64 plainRel = AddRelativeRow("Not a profile");
  for (qint64 r : {own, otherRel, ownsRel, plainRel}) AddEntry(r, 6, "X", "", "Smith-Jones");
  AddEntry(AddRelativeRow("Case"), 6, "X", "", "SMITH-JONES");
  const qint64 report = Narrative(profile, "Smith-Jones");
  Narrative(owner, "Smith-Jones");
  Pointer(other, "Smith-Jones", 5, -1);

  EXPECT_EQ(LinkConfirmation(App().Main().CurrentProfile(), "Smith-Jones"), 1);
  // Linking again gives 1 again, but the pointer is updated in place: there is still one row, and
  // its WorkingKey is still 5.
  EXPECT_EQ(LinkConfirmation(App().Main().CurrentProfile(), "Smith-Jones"), 1);
  EXPECT_EQ(Count("Select count(*) from DocumentPointers where ProfileId = ?", {other}), 1);
  EXPECT_EQ(Count("Select NarrativeKey from DocumentPointers where ProfileId = ?", {other}), report);
  EXPECT_EQ(Count("Select WorkingKey from DocumentPointers where ProfileId = ?", {other}), 5);
  EXPECT_EQ(Count("Select count(*) from DocumentPointers where ProfileId = ?", {owner}), 0);
  EXPECT_EQ(messages->Texts().last(), "1 profiles updated");

  EXPECT_EQ(LinkConfirmation(App().Main().CurrentProfile(), "No-Report"), -1);
  EXPECT_EQ(messages->Texts().last(), "Add Confirmation Document first");
  // No working document exists yet at number 6, so the call stops with -1 and a message. The
  // document added next makes the same call succeed.
  EXPECT_EQ(LinkDocumentation(App().Main().CurrentProfile(), "Smith-Jones", 6), -1);
  EXPECT_EQ(messages->Texts().last(), "Add Documentation first");
  Working(profile, 6);
  EXPECT_EQ(LinkDocumentation(App().Main().CurrentProfile(), "Smith-Jones", 6),
            2);  // other and owner: neither has a document at 6
  // Linking the documentation must leave the narrative key from the earlier link alone.
  EXPECT_EQ(Count("Select NarrativeKey from DocumentPointers where ProfileId = ?", {other}), report);
}

// The list holds only groups that have a narrative, so No-Report is left out. Deleting needs a
// yes, and must then clear the key in the pointers of other profiles too, since a key that names
// nothing would block their lookup by group.
TEST_F(DocumentsTest, ConfirmationListDeleteAsksAndClearsEveryPointer) {
  const qint64 otherRel = AddRelativeRow("Other");
  const qint64 other = AddProfile("Other", "O", otherRel);
  AddEntry(own, 2, "Two", "", "Smith-Jones");
  AddEntry(own, 3, "Three", "", "No-Report");
  const qint64 report = Narrative(profile, "Smith-Jones");
  Pointer(other, "Smith-Jones", 4, report);
  Rows rows = Load(own);
  const auto list = ConfirmListRows(App().Main().CurrentProfile(), rows);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].group, "Smith-Jones");
  EXPECT_EQ(list[0].narrativeId, report);

  messages->yesNoAnswers = {false};
  EXPECT_EQ(DeleteConfirmation(report, "Smith-Jones"), Outcome::Declined);
  EXPECT_EQ(Count("Select count(*) from Narratives"), 1);
  messages->yesNoAnswers = {true};
  EXPECT_EQ(DeleteConfirmation(report, "Smith-Jones"), Outcome::Done);
  EXPECT_EQ(Count("Select count(*) from Narratives"), 0);
  // Back to -1, which lets the fallback work again, while the WorkingKey of the same row stays 4.
  EXPECT_EQ(Count("Select NarrativeKey from DocumentPointers where ProfileId = ?", {other}), -1);
  EXPECT_EQ(Count("Select WorkingKey from DocumentPointers where ProfileId = ?", {other}), 4);

  const qint64 second = Narrative(profile, "Smith-Jones");
  // Quotes and a semicolon must arrive in the column as plain text, which the comparison below
  // shows by reading them back unchanged.
  EXPECT_TRUE(RenameConfirmation(second, "O'Brien \"x\"; drop table Narratives"));
  EXPECT_EQ(Text("Select GroupName from Narratives"), "O'Brien \"x\"; drop table Narratives");
  // The number comes from the ahnentafel entries and not from the narratives: the narrative has
  // just been renamed, and 2 is still found, regardless of case.
  EXPECT_EQ(ConfirmationSeq(App().Main().CurrentProfile(), "SMITH-JONES"), 2);
  EXPECT_EQ(ConfirmationSeq(App().Main().CurrentProfile(), "Nowhere"), -1);
}

// ------------------------------------------------------------------- menu

TEST_F(AhnentafelRowsTest, MenuTable) {
  auto top = [](const std::vector<MenuItem>& m) {
    QStringList t;
    for (const MenuItem& i : m) t << i.text;
    return t.join('|');
  };
  auto sub = [](const std::vector<MenuItem>& m, const QString& name) {
    for (const MenuItem& i : m)
      if (i.text == name) {
        QStringList t;
        for (const MenuItem& s : i.items) t << s.text;
        return t.join('|');
      }
    return QString("<none>");
  };
  const QString tail = "-|Compare Group Relatives|-|Copy Descendants to Clipboard|Export Displayed Data to .csv file";
  // With no entries the menu shrinks to Import and Add Relatives, and the lock state given last
  // has no effect, as there is no Update menu.
  auto empty = BuildMenu(0, false, 3, true);
  EXPECT_EQ(top(empty), "Import|Add Relatives");
  EXPECT_EQ(sub(empty, "Import"), "Gedcom|One2Tree|Pedigree Thief");
  EXPECT_EQ(sub(empty, "Add Relatives"), "Add Relative");

  // One entry without a selection still allows Add Relative; from two on it is gone. Add Father
  // and Add Mother depend on the second argument instead. The last argument turns "Lock" into
  // "Unlock".
  auto one = BuildMenu(1, false, 4, false);
  EXPECT_EQ(top(one), "Import|Add Relatives|Update|" + tail);
  EXPECT_EQ(sub(one, "Update"), "Lock Ahnentafel");
  EXPECT_EQ(top(BuildMenu(2, false, 4, true)), "Import|Update|" + tail);
  EXPECT_EQ(sub(BuildMenu(2, false, 4, true), "Update"), "Unlock Ahnentafel");
  EXPECT_EQ(sub(BuildMenu(1, true, 3, false), "Add Relatives"), "Add Relative|Add Father|Add Mother");
  EXPECT_EQ(sub(BuildMenu(2, true, 3, false), "Add Relatives"), "Add Father|Add Mother");

  // The fullest menu on page 3. The two ICW items appear under Display here and are absent from
  // page 4 below.
  auto rel = BuildMenu(5, true, 3, true);
  EXPECT_EQ(top(rel), "Pedigree Chart|-|Display|Mark|Import|Add Relatives|Update|Delete|" + tail);
  EXPECT_EQ(sub(rel, "Display"),
            "Show Direct Line|Show Ancestors|-|Show Groups ICW Profile Groups|-|Show Ancestor Names ICW Profile");
  EXPECT_EQ(sub(rel, "Update"),
            "Update Group Names|Update Maiden Names|Update Associated Groups|Set Relative Lists to Ahnentafel "
            "Values|-|Update Location Format|-|Unlock Ahnentafel");
  EXPECT_EQ(sub(rel, "Mark"), "Bold|not Bold|Decendants Bold|Decendants not Bold");
  EXPECT_EQ(sub(rel, "Delete"),
            "Remove Entry|Remove Ancestors for Selected|Remove Unconnected Privates|-|Remove Ahnentafel");

  // Page 4 adds the document items and their links to other profiles at the top, and Update
  // Surname List under Update.
  auto anc = BuildMenu(5, true, 4, false);
  EXPECT_EQ(top(anc),
            "Pedigree Chart|-|Parental Confirmation|Document Ancestor Research|-|Link Parental Confirmation to "
            "Other Profiles|Link Document Ancestor Research to Other Profiles|-|Display|Mark|Import|Add "
            "Relatives|Update|Delete|" +
                tail);
  EXPECT_EQ(sub(anc, "Display"), "Show Direct Line|Show Ancestors");
  EXPECT_EQ(sub(anc, "Update"),
            "Update Group Names|Update Maiden Names|Update Associated Groups|Set Relative Lists to Ahnentafel "
            "Values|-|Update Location Format|-|Update Surname List|-|Lock Ahnentafel");
}

// ---------------------------------------------------------------- editing

TEST_F(AhnentafelRowsTest, EditsAreStoredOnTheEntry) {
  AddEntry(own, 1, "Old Name", "Old");
  AddEntry(own, 2, "Two", "", "Smith-Jones");
  AddEntry(own, 3, "Three", "", "Used-Group");
  AddEntry(own, 4, "Four");
  Rows rows = Load(own);
  Row& one = rows[0];
  // Stored and shown text may differ. Years are stored from their leading digits: "1850s" gives
  // 1850, "abt 1850" gives 0, and a number too large stops at the highest qint64 value. Places are
  // stored as typed, while the cell drops quotes and apostrophes.
  struct Case {
    int column;
    QString typed, column_name, stored, shown;
  } cases[] = {
      {3, "1850s", "BirthYear", "1850", "1850s"},
      {3, "abt 1850", "BirthYear", "0", "abt 1850"},
      {5, "99999999999999999999", "DeathYear", "9223372036854775807", "99999999999999999999"},
      {4, "St. John's \"Place\"; drop", "BirthPlace", "St. John's \"Place\"; drop", "St. Johns Place; drop"},
      {6, "O'Hare", "DeathPlace", "O'Hare", "OHare"},
  };
  for (const Case& c : cases) {
    EditCell(App().Main().CurrentProfile(), one, c.column, c.typed, 3, QString());
    EXPECT_EQ(Field(own, 1, c.column_name), c.stored) << c.typed.toStdString();
    EXPECT_EQ(one.cells[c.column], c.shown) << c.typed.toStdString();
  }

  // Changing the name also derives both surnames and refreshes the surname cell. "Jr" is passed
  // over, so the surname is Smith.
  EditCell(App().Main().CurrentProfile(), one, 1, "John Henry Smith Jr", 3, QString());
  EXPECT_EQ(Field(own, 1, "Name"), "John Henry Smith Jr");
  EXPECT_EQ(Field(own, 1, "Surname"), "Smith");
  EXPECT_EQ(Field(own, 1, "StdSurname"), "Smith");
  EXPECT_EQ(one.cells[2], "Smith");

  // Page 3: the group of this entry only, cleaned.
  EditCell(App().Main().CurrentProfile(), rows[1], 7, "Smith/Jones!", 3, "Smith-Jones");
  EXPECT_EQ(Field(own, 2, "GroupName"), "SmithJones");
  EXPECT_EQ(rows[1].cells[7], "SmithJones");

  // Page 4: a used or a blank name is refused and the old name comes back.
  for (const QString& bad : {QString("Used-Group"), QString("!!!")}) {
    messages->shown.clear();
    // The last argument is the group name before the edit, which is what the cell returns to.
    // "Used-Group" already belongs to entry 3, and "!!!" has nothing left once it is cleaned.
    EditCell(App().Main().CurrentProfile(), rows[1], 7, bad, 4, "SmithJones");
    EXPECT_EQ(rows[1].cells[7], "SmithJones");
    ASSERT_EQ(messages->shown.size(), 1u);
  }
  EXPECT_EQ(Field(own, 2, "GroupName"), "SmithJones");
  // An entry whose group was empty keeps the new name.
  EditCell(App().Main().CurrentProfile(), rows[3], 7, "New-Group", 4, "");
  EXPECT_EQ(Field(own, 4, "GroupName"), "New-Group");
  EXPECT_EQ(rows[3].cells[7], "New-Group");
}

// An edit that ends with the stored name must not count as a change. The surnames are set to
// "Kept" first, because deriving them again from the name would give "Jones" and reveal a write.
TEST_F(AhnentafelRowsTest, APrivatizedNameLeftUnchangedStoresNothing) {
  AddEntry(own, 1, "Mary Ann Jones", "Jones");
  Db()->Execute("Update Ahnentafels set Surname = 'Kept', StdSurname = 'Kept'");
  App().Privatize = true;
  Rows rows = Load(own);
  const QString shown = rows[0].cells[1];
  EditCell(App().Main().CurrentProfile(), rows[0], 1, rows[0].storedName, 3,
           QString());  // the editor starts from the stored name
  EXPECT_EQ(Field(own, 1, "Name"), "Mary Ann Jones");
  EXPECT_EQ(Field(own, 1, "Surname"), "Kept");
  // The cell goes back to the privatized form, although the stored name was what the editor held.
  EXPECT_EQ(rows[0].cells[1], shown);
}

// Name and surnames belong together. When the name cannot be stored, the surnames must not be
// derived from text that never reached the database, and the name cell ends up empty.
TEST_F(AhnentafelRowsTest, AFailedNameWriteLeavesTheSurnames) {
  AddEntry(own, 1, "Old Name", "Old");
  Db()->Execute("Create Trigger noname Before Update Of Name On Ahnentafels Begin Select Raise(Abort, 'x'); End");
  Rows rows = Load(own);
  EditCell(App().Main().CurrentProfile(), rows[0], 1, "New Person", 3, QString());
  EXPECT_EQ(Field(own, 1, "Name"), "Old Name");
  EXPECT_EQ(Field(own, 1, "Surname"), "Old");
  EXPECT_EQ(Field(own, 1, "StdSurname"), "Old");
  EXPECT_EQ(rows[0].cells[1], "");
}

// ------------------------------------------------------ adding and saving

TEST_F(AhnentafelRowsTest, AddSequenceNamesParentsAfterTheStoredChild) {
  // The child's Id is passed along with the new number. For child 5 the father is 10 and the
  // mother 11, and the even or odd number picks the word in the new name.
  const qint64 five = AddEntry(own, 5, "John Smith");
  App().Privatize = true;  // the list's name does not reach the new entry
  EXPECT_EQ(AddSequence(own, 10, five), Outcome::Done);
  EXPECT_EQ(Field(own, 10, "Name"), "John Smith's father");
  EXPECT_EQ(Field(own, 10, "GroupName"), "");
  EXPECT_EQ(AddSequence(own, 11, five), Outcome::Done);
  EXPECT_EQ(Field(own, 11, "Name"), "John Smith's mother");
  EXPECT_EQ(AddSequence(own, 10, five), Outcome::Declined);
  EXPECT_EQ(messages->Texts().last(),
            "Ahnentafel is already present for sequence # 10.  Delete first or make changes to existing item.");
  // Number 1 has no child, so -1 is passed and the name and surname come from the relative.
  EXPECT_EQ(AddSequence(own, 1, -1), Outcome::Done);
  EXPECT_EQ(Field(own, 1, "Name"), "Profile Person");
  EXPECT_EQ(Field(own, 1, "Surname"), "Person");
  EXPECT_EQ(AddSequence(own, 20, 99999), Outcome::Failed);  // no child: nothing added
  // The four are 1, 5, 10 and 11: neither the declined repeat nor the failed 20 left an entry.
  EXPECT_EQ(Count("Select count(*) from Ahnentafels where RelativeId = ?", {own}), 4);
}

// Saving writes the rows to the relative and sets each row's tag to the Id of its entry. Entries
// that the rows do not mention stay unless replacing all is asked for. The highest number taken is
// 99999; a row above it is removed from the list as well.
TEST_F(AhnentafelRowsTest, SaveAhnentafelStoresTheRowsInOneTransaction) {
  Fill(own, {1, 2, 3});
  LoadContext c = MakeContext(App().Main().CurrentProfile(), own, {}, {}, {}, {}, {});
  auto pasted = [&](std::vector<qint64> seqs) {
    Rows rows;
    for (qint64 s : seqs)
      rows.push_back(MakeRow(c, s, QString("Pasted %1").arg(s), QString("Pasted %1").arg(s), "Pasted", -1, "", -1, "",
                             "", -1, false));
    return rows;
  };
  Rows rows = pasted({10, 20, 21, 99999, 100000});
  // Changes the shown year only. Since 0 is what gets stored, saving reads the cell and applies
  // the same number rule as an edit.
  rows[0].cells[3] = "abt 1850";
  EXPECT_EQ(SaveAhnentafel(rows, own, false), Outcome::Done);
  EXPECT_EQ(StoredSeqs(own), V({1, 2, 3, 10, 20, 21, 99999}));
  EXPECT_EQ(Field(own, 10, "BirthYear"), "0");
  ASSERT_EQ(rows.size(), 4u);  // 100000 dropped
  for (const Row& r : rows)
    EXPECT_EQ(r.tag, Count("Select Id from Ahnentafels where RelativeId = ? and Seq = ?", {own, r.Seq()}));

  // An update keeps the entry's Id as the tag.
  Rows again = pasted({2});
  const qint64 two = Count("Select Id from Ahnentafels where Seq = 2");
  EXPECT_EQ(SaveAhnentafel(again, own, false), Outcome::Done);
  EXPECT_EQ(again[0].tag, two);

  // Replace all: only the rows remain; a failure half way keeps the old ones.
  Rows replace = pasted({1, 2, 3, 4});
  FailInsertOf(4);
  EXPECT_EQ(SaveAhnentafel(replace, own, true), Outcome::Failed);
  EXPECT_EQ(StoredSeqs(own), V({1, 2, 3, 10, 20, 21, 99999}));
  // The tags must not change on a rollback, or a row would point at an Id that does not exist.
  EXPECT_EQ(replace[0].tag, -1);
  Db()->Execute("Drop Trigger failing");
  EXPECT_EQ(SaveAhnentafel(replace, own, true), Outcome::Done);
  EXPECT_EQ(StoredSeqs(own), V({1, 2, 3, 4}));

  // A number given twice is one row holding the earlier line's values, with
  // or without replacing all.
  for (bool replaceAll : {true, false}) {
    // Both lines numbered 5 end on the same entry and so carry the same tag, but each keeps its
    // own name in memory.
    Rows twice = pasted({5, 6, 5});
    twice[0].cells[1] = "First Line";
    EXPECT_EQ(SaveAhnentafel(twice, own, replaceAll), Outcome::Done);
    EXPECT_EQ(Count("Select count(*) from Ahnentafels where RelativeId = ? and Seq = 5", {own}), 1);
    EXPECT_EQ(Field(own, 5, "Name"), "First Line");
    EXPECT_EQ(twice[0].tag, twice[2].tag);
    EXPECT_EQ(twice[0].storedName, "First Line");
    EXPECT_EQ(twice[2].storedName, "Pasted");  // the stored form drops digits
  }
}

// A private entry goes only if no named ancestor depends on it. 4 has nobody above it and goes,
// and then 2 has nobody either. 6 stays because its father 12 is Bill. The result must be the same
// with privacy on, when the shown names differ from the stored ones.
TEST_F(AhnentafelRowsTest, RemovePrivatesUsesTheStoredName) {
  for (bool privacy : {false, true}) {
    Db()->Execute("Delete from Ahnentafels");
    // Locked beforehand, to show that the lock survives as long as entries remain.
    Db()->Execute("Update Relatives set AhnentafelLocked = 1");
    App().Privatize = false;
    AddEntry(own, 1, "John");
    AddEntry(own, 2, "Private");
    AddEntry(own, 3, "Mary");
    AddEntry(own, 4, "PRIVATE");
    AddEntry(own, 6, "private");
    AddEntry(own, 12, "Bill");
    App().Privatize = privacy;
    Rows rows = Load(own);
    std::reverse(rows.begin(), rows.end());  // another sort order gives the same result
    EXPECT_EQ(RemovePrivates(rows, own), Outcome::Done);
    EXPECT_EQ(StoredSeqs(own), V({1, 3, 6, 12})) << privacy;
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_TRUE(AhnentafelMethods::isLocked(own));
  }
  // Here the last entry goes. An empty ahnentafel must not stay locked, so the lock is lifted with
  // it.
  Db()->Execute("Delete from Ahnentafels");
  AddEntry(own, 1, "Private");
  Rows rows = Load(own);
  EXPECT_EQ(RemovePrivates(rows, own), Outcome::Done);
  EXPECT_TRUE(rows.empty());
  EXPECT_FALSE(AhnentafelMethods::isLocked(own));
}

// Deleting the entries and lifting the lock form one transaction. The trigger makes the unlock
// fail, and the three entries must then still be there.
TEST_F(AhnentafelRowsTest, DeleteAhnentafelAsksAndUnlocks) {
  Fill(own, Range(1, 3));
  Db()->Execute("Update Relatives set AhnentafelLocked = 1");
  messages->yesNoAnswers = {false};
  EXPECT_EQ(DeleteAhnentafel(own), Outcome::Declined);
  EXPECT_EQ(StoredEntryCount(own), 3);
  Db()->Execute(
      "Create Trigger nounlock Before Update Of AhnentafelLocked On Relatives Begin "
      "Select Raise(Abort, 'x'); End");
  messages->yesNoAnswers = {true};
  EXPECT_EQ(DeleteAhnentafel(own), Outcome::Failed);
  EXPECT_EQ(StoredEntryCount(own), 3);  // rolled back with the failed unlock
  Db()->Execute("Drop Trigger nounlock");
  messages->yesNoAnswers = {true};
  EXPECT_EQ(DeleteAhnentafel(own), Outcome::Done);
  EXPECT_EQ(StoredEntryCount(own), 0);
  EXPECT_FALSE(AhnentafelMethods::isLocked(own));
}

// ----------------------------------------------------------------- updates

TEST_F(AhnentafelRowsTest, MaidenNamesAndLocationsAndLists) {
  // A woman listed with a surname other than her father's gets his: Mary has Jones, her father 6
  // has Smith, so she becomes "Mary Smith". Ann's father would be 10, who is missing, and Sue
  // already agrees with 14.
  AddEntry(own, 1, "Me", "Me");
  AddEntry(own, 3, "Mary", "Jones");
  AddEntry(own, 6, "Tom Smith", "Smith");
  AddEntry(own, 5, "Ann", "Brown");
  AddEntry(own, 7, "Sue", "Smith");
  AddEntry(own, 14, "Sam Smith", "Smith");
  App().Privatize = true;
  Rows rows = Load(own);
  EXPECT_EQ(UpdateMaidenNames(App().Main().CurrentProfile(), rows, own), Outcome::Done);
  EXPECT_EQ(Field(own, 3, "Name"), "Mary Smith");
  EXPECT_EQ(Field(own, 5, "Name"), "Ann");  // no father listed
  EXPECT_EQ(Field(own, 7, "Name"), "Sue");  // same surname
  App().Privatize = false;

  Db()->Execute("Update Ahnentafels set BirthPlace = 'springfield, il', DeathPlace = '' where Seq = 1");
  EXPECT_EQ(UpdateLocationFormat(own), Outcome::Done);
  // The expected text is computed with force set, so the check does not depend on which state
  // names are loaded in this test.
  EXPECT_EQ(Field(own, 1, "BirthPlace"), AhnentafelMethods::toStdLocation("springfield, il", true));
  EXPECT_EQ(Field(own, 1, "DeathPlace"), "");

  const qint64 rel = AddRelativeRow("Lists");
  // No entry of this relative has a place, so the old FamilyLocations must survive; an empty
  // result does not overwrite a list. The surnames are trimmed, " Zed " and "Zed" become one, and
  // the list is sorted.
  Db()->Execute("Update Relatives set SurnameList = 'old', FamilyLocations = 'kept' where Id = ?", {rel});
  AddEntry(rel, 1, "A", " Zed ");
  AddEntry(rel, 2, "B", "Able");
  AddEntry(rel, 3, "C", "Zed");
  UpdateLists(rel);
  EXPECT_EQ(Text("Select SurnameList from Relatives where Id = ?", {rel}), "Able;Zed");
  EXPECT_EQ(Text("Select FamilyLocations from Relatives where Id = ?", {rel}), "kept");
}

// Runs the single form for each relative, records the lists, puts the old values back and runs the
// form for many at once. The two results must be identical, so the single form serves as the
// reference.
TEST_F(AhnentafelRowsTest, ListsOfManyRelativesAtOnceMatchTheOneByOneForm) {
  struct Person {
    const char* name;
    std::vector<std::array<const char*, 3>> entries;  // surname, birth, death
  };
  // The cases cover what the two forms could treat differently: blanks around a value, repeats,
  // names that differ in case only, a missing half, and relatives with no usable entry.
  const Person people[] = {
      {"repeats and blanks", {{" Zed ", "York", "york"}, {"Able", " York ", ""}, {"Zed", "", "Bath"}}},
      {"places only", {{"", "Rome", "Paris"}, {"  ", "Paris", ""}}},
      {"surnames only", {{"Ng", "", ""}, {"ng", "", ""}}},
      {"blank entries", {{"", "", ""}}},
      {"no entries", {}},
      {"case order", {{"smith", "b", "A"}, {"Smith", "a", "B"}}},
  };
  std::vector<qint64> ids;
  for (const Person& p : people) {
    const qint64 id = AddRelativeRow(p.name);
    Db()->Execute("Update Relatives set SurnameList = 'old', FamilyLocations = 'kept' where Id = ?", {id});
    qint64 seq = 0;
    for (const auto& e : p.entries) {
      const qint64 entry = AddEntry(id, ++seq, "E", e[0]);
      Db()->Execute("Update Ahnentafels set BirthPlace = ?, DeathPlace = ? where Id = ?", {e[1], e[2], entry});
    }
    ids.push_back(id);
  }
  // A relative not asked for keeps its lists.
  const qint64 other = AddRelativeRow("not listed");
  Db()->Execute("Update Relatives set SurnameList = 'old', FamilyLocations = 'kept' where Id = ?", {other});
  AddEntry(other, 1, "E", "Other");
  ids.push_back(ids.front());  // an id twice counts once
  // Takes in the relatives that were not asked for as well, ordered by Id so that two snapshots
  // compare line by line.
  auto lists = [&] {
    QStringList out;
    RowSetPtr rs = Db()->Select("Select Id, SurnameList, FamilyLocations from Relatives Order By Id");
    for (int i = 0; rs && i < rs->RowCount(); ++i)
      out << rs->At(i, 0).StringValue() + "|" + rs->At(i, 1).StringValue() + "|" + rs->At(i, 2).StringValue();
    return out;
  };
  const QStringList before = lists();
  for (qint64 id : ids) UpdateLists(id);
  const QStringList oneByOne = lists();
  // If the single form had changed nothing, the comparison at the end would prove nothing.
  ASSERT_NE(oneByOne, before);
  // The own relative never had these placeholder values, so it is left out of the reset. The next
  // check confirms that the starting state is back.
  Db()->Execute("Update Relatives set SurnameList = 'old', FamilyLocations = 'kept' where Id <> ?", {own});
  ASSERT_EQ(lists(), before);
  ASSERT_TRUE(UpdateLists(ids));
  EXPECT_EQ(lists(), oneByOne);
  // Trimming makes " York " a repeat of "York", while "york" counts as a different place. In the
  // sort capitals come before small letters.
  EXPECT_EQ(Text("Select SurnameList || '/' || FamilyLocations from Relatives where Id = ?", {ids[0]}),
            "Able;Zed/Bath;York;york");
  EXPECT_TRUE(messages->shown.empty());
}

// The walk from 8 goes through 4, 2 and 1 and pairs their groups with G8. The group of 2 is
// unknown and is skipped, so G4 and G1 remain, and a second run adds no repeats.
TEST_F(AhnentafelRowsTest, AssociatedGroupsAlongTheLineOnce) {
  Fill(own, Range(1, 15));
  Db()->Execute("Update Ahnentafels set GroupName = 'G' || Seq");
  Db()->Execute("Update Ahnentafels set GroupName = 'Unknown-X' where Seq = 2");
  Rows rows = Load(own);
  const int eight = IndexOfSeq(rows, 8);
  EXPECT_EQ(UpdateAssociatedGroups(rows, eight, {}, {"G8"}), Outcome::Done);
  EXPECT_EQ(UpdateAssociatedGroups(rows, eight, {}, {"G8"}), Outcome::Done);
  RowSetPtr rs = Db()->Select("Select AssociatedGroup from AssociatedGroups where MRCAGroup = 'G8' Order By Id");
  ASSERT_TRUE(rs);
  QStringList pairs;
  for (int i = 0; i < rs->RowCount(); ++i) pairs << rs->At(i, 0).StringValue();
  EXPECT_EQ(pairs, QStringList({"G4", "G1"}));
  // Position 1 is number 2, whose group is "Unknown-X", so naming G2 does not help and the call is
  // declined.
  EXPECT_EQ(UpdateAssociatedGroups(rows, 1, {}, {"G2"}), Outcome::Declined);
  EXPECT_EQ(UpdateAssociatedGroups(rows, eight, {"G3"}, {}), Outcome::Declined);
  EXPECT_EQ(messages->Texts().last(), "G8 is not a Profile group");
}

// Names are compared after joining double blanks and without regard to case. The text form is
// name, birth year and death year parted by "~", with 0 for an unknown year.
TEST_F(AhnentafelRowsTest, ProfileComparisonsUseStoredNames) {
  AddEntry(own, 1, "John  Smith");
  AddEntry(own, 2, "Will Brown", "", "Brown-Grey");
  Db()->Execute("Update Ahnentafels set BirthYear = 1850, DeathYear = 1900 where Seq = 2");
  EXPECT_EQ(toAncestorNames(App().Main().CurrentProfile()), QStringList({"John Smith~0~0", "Will Brown~1850~1900"}));

  const qint64 rel = AddRelativeRow("Cousin");
  struct Entry {
    qint64 seq;
    const char* name;
    qint64 born, died;
  } entries[] = {{2, "will brown", 1860, 0},
                 {3, "Will Brown", 1861, 1891},
                 {4, "Will Brown", 1861, 1890},
                 {5, "Nobody", 1850, 1900}};
  for (const Entry& e : entries) {
    AddEntry(rel, e.seq, e.name, "", e.seq == 2 ? "BROWN-GREY" : "");
    Db()->Execute("Update Ahnentafels set BirthYear = ?, DeathYear = ? where RelativeId = ? and Seq = ?",
                  {e.born, e.died, rel, e.seq});
  }
  App().Privatize = true;
  Rows rows = Load(rel);
  ShowAncestorNamesICW(App().Main().CurrentProfile(), rows);
  EXPECT_EQ(Seqs(rows), V({2, 3, 4}));
  // Against 1850 and 1900, entry 2 is 10 years off in birth with no death year, entry 3 is off by
  // 11 and 9, and entry 4 by 11 and 10. All three match by name and stay, but the years of entry 4
  // are too far off for the bold mark.
  EXPECT_EQ(NameBold(rows), V({2, 3}));
  // The earlier filter removed rows, so the list is loaded again. Only entry 2 shares a group with
  // the profile, "BROWN-GREY" against "Brown-Grey".
  rows = Load(rel);
  ShowGroupsICW(App().Main().CurrentProfile(), rows);
  EXPECT_EQ(Seqs(rows), V({2}));
}

}  // namespace
