// Copied GEDmatch pages: the one-to-one comparison with its heading's kits,
// and the one-to-many list.

#include "WebPasteSupport.h"
#include "core/ProjectDatabase.h"
#include "model/Match.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"

using namespace webpaste_test;

namespace {
constexpr qint64 kGM = 3;
// The HTML half of a clip has an empty body, so kits, names and numbers in these tests have to
// come from the text lines.
const QString kHtml = QStringLiteral("Version:0.9\r\nSourceURL:https://www.gedmatch.com/tools\r\n<html></html>");

// Builds one line of the one-to-many table: 19 tab-separated fields, counted from 0, of which the
// kit is field 2, the name 3, the sex 7 and the two cM values 8 and 9. The other fields stay empty
// but keep their tabs, since a row of 18 fields is passed over.
QString Row(const QString& kit, const QString& name, const QString& sex, const QString& cms, const QString& largest) {
  QStringList f(19);
  f[2] = kit;
  f[3] = name;
  f[7] = sex;
  f[8] = cms;
  f[9] = largest;
  f[17] = "H1";
  f[18] = "R1b";
  return f.join('\t');
}
}  // namespace

class GedmatchTest : public WebPasteTest {
 protected:
  // The source is set after the base set-up, so nothing done there can replace it. Each test then
  // pastes with GEDmatch as the source.
  void SetUp() override {
    WebPasteTest::SetUp();
    page.SourceId = kGM;
  }
  // Counts the stored rows, unlike page.Relatives, which is the list held by the page. Pasting
  // already stores kits, before any Update call, so tests compare this count before and after a
  // paste.
  qint64 Relatives() { return Count("Select count(*) from Relatives"); }
};

TEST_F(GedmatchTest, IntakeDoesNothingForRelatives) {
  // A leftover key is planted so that the empty key below proves the paste cleared it.
  page.rKey = "old";
  const qint64 before = Relatives();
  page.Paste(1, Page("gedmatch-many"));
  EXPECT_EQ(Relatives(), before);
  EXPECT_TRUE(page.rKey.isEmpty());
  EXPECT_TRUE(page.Relatives.empty());
  // The text area shows the plain text.
  EXPECT_TRUE(page.WebData.startsWith("GEDmatch"));
}

TEST_F(GedmatchTest, OneToOneComparison) {
  const qint64 before = Relatives();
  page.Paste(3, Page("gedmatch-one"));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  // The heading's first kit goes to rKey and the second to rKey4ICW. In the same order they become
  // RelativeId1 and RelativeId2 of every segment.
  EXPECT_EQ(page.rKey, "A123456");
  EXPECT_EQ(page.rKey4ICW, "T987654");
  const qint64 jane = RelativeMethods::ToRelativeId("A123456", kGM);
  const qint64 john = RelativeMethods::ToRelativeId("T987654", kGM);
  EXPECT_EQ(RelativeMethods::ToRelativeField(jane, "RelativeName"), "Jane");
  EXPECT_EQ(RelativeMethods::ToRelativeField(john, "RelativeName"), "John");
  EXPECT_EQ(Relatives(), before + 2);
  ASSERT_EQ(page.ICWs.size(), 2u);
  EXPECT_EQ(page.ICWs[0]->RelativeId1, jane);
  EXPECT_EQ(page.ICWs[0]->RelativeId2, john);
  EXPECT_DOUBLE_EQ(page.ICWs[0]->StartPoint, 12.345678);
  EXPECT_EQ(page.ICWs[0]->SNPs, 1234);
  // Segments of this page carry no RelativeData, so the pointer is null here and must not be
  // followed without a test.
  EXPECT_FALSE(page.ICWs[0]->RelativeData);
  // The cells round what the Match keeps in full: a start of 12.345678 is shown as 12.3. The SNP
  // count is shown without a thousands separator.
  EXPECT_EQ(page.SegmentRows[0].Cells,
            (QStringList{"A123456 - Jane", "T987654 - John", "1", "12.3", "23.5", "15.2", "1234", ""}));

  // Saved, then pasted again: duplicates, and the earlier paste's objects
  // are not listed a second time.
  EXPECT_EQ(page.UpdateSegments(), WebPaste::Saved::Done);
  EXPECT_EQ(hooks.status, "2 added/updated");
  page.Paste(3, Page("gedmatch-one"));
  EXPECT_EQ(Cells(page.SegmentRows, 7), (QStringList{"Duplicate", "Duplicate"}));
  page.Paste(3, Page("gedmatch-one"));
  EXPECT_EQ(page.ICWs.size(), 2u);
  // Three pastes of the same page still add just two relatives, because the later ones find the
  // kits by their keys.
  EXPECT_EQ(Relatives(), before + 2);
}

// Each case breaks the heading in one way: no heading at all, no "and Kit" between the two kits,
// no second name, no first name.
TEST_F(GedmatchTest, HeadingErrorsStoreNothing) {
  struct Case {
    QStringList lines;
    QString message;
  } cases[] = {
      {{"GEDmatch", "1\t2\t3\t4\t5\t6\t7\t8"}, "Kit #s not found"},
      {{"Comparing Kit A1 Jane with T9 John"}, "Kit #s not found"},
      {{"Comparing Kit A1 Jane and Kit T9"}, "Kit2 Name not found"},
      {{"Comparing Kit A1 and Kit T9 John"}, "Kit1 Name not found"},
  };
  const qint64 before = Relatives();
  for (const Case& c : cases) {
    messages->shown.clear();
    // A well-formed segment row follows each broken heading, so the heading alone can be the cause
    // of the refusal.
    page.Paste(3, Clip(kHtml, c.lines + QStringList{"1\t1,000\t9,000,000\t10\t900\t1\t1\t1"}));
    EXPECT_EQ(messages->Texts(), QStringList{WebPaste::ErrMsgText(c.message, "")}) << c.message.toStdString();
    EXPECT_TRUE(page.ICWs.empty());
  }
  // The third case names a complete first kit, A1 Jane, yet adds no relative. Both halves of the
  // heading must therefore be checked before either kit is stored.
  EXPECT_EQ(Relatives(), before);
}

TEST_F(GedmatchTest, OneToOneLinksProfileKits) {
  // With this key the heading's first kit belongs to the profile's own relative, which makes the
  // second kit a relative to be linked to the profile.
  AddKey(own, "A123456", kGM);
  page.Paste(3, Page("gedmatch-one"));
  const qint64 john = RelativeMethods::ToRelativeId("T987654", kGM);
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where ProfileId = ? and RelativeId = ?", {profile, john}), 1);
  // The profile's own kit is not stored again.
  EXPECT_EQ(RelativeMethods::ToRelativeId("A123456", kGM), own);
}

// The profiles page stores a GEDmatch kit upper-cased; the pages write it as
// the site shows it. Both pages find the profile's kit and a relative's kit
// held in that form instead of storing the kit a second time.
TEST_F(GedmatchTest, KitsAreLookedUpInTheFormTheProfilesPageStores) {
  AddKey(own, "VBDIGGHJF", kGM);
  const qint64 bert = AddRelative("Bert Two", kGM);
  AddKey(bert, "KAB100", kGM);
  const qint64 before = Relatives();
  // Both the kit line and the table row use mixed case, while the keys above are held in capitals.
  // A lookup by exact text would miss both and store two more relatives.
  page.Paste(2, Clip(kHtml, {"One-to-many DNA comparison", "VBdigghjf", Row("Kab100", "Bert Two", "M", "40", "10")}));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  EXPECT_EQ(page.rKey, "VBDIGGHJF");
  EXPECT_TRUE(page.isProfileId);
  ASSERT_EQ(page.ICWs.size(), 1u);
  EXPECT_EQ(page.ICWs[0]->RelativeId1, own);
  EXPECT_EQ(page.ICWs[0]->RelativeId2, bert);
  // An empty note means the relative was already known; a kit stored by this paste would read
  // "New".
  EXPECT_EQ(page.ICWs[0]->ImportNote, "");
  EXPECT_EQ(Relatives(), before);

  page.Paste(3, Clip(kHtml, {"Comparing Kit VBdigghjf (*Anna Berg) and Kit Kab100 (*Bert Two)",
                             "1\t12,345,678\t23,456,789\t15.2\t1,234\t200\t100\t0.4"}));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  ASSERT_EQ(page.ICWs.size(), 1u);
  EXPECT_EQ(page.ICWs[0]->RelativeId1, own);
  EXPECT_EQ(page.ICWs[0]->RelativeId2, bert);
  EXPECT_EQ(Relatives(), before);
  // Both pastes pair Bert with the profile, and one link row must be the result, not two.
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where ProfileId = ? and RelativeId = ?", {profile, bert}), 1);

  // At any other source a key is exact.
  const qint64 other = AddRelative("Other Source", kAn);
  // The capital form is held at this source, yet the lookup of "ZZtop1" below must return it
  // unchanged and not switch to the held spelling.
  AddKey(other, "ZZTOP1", kAn);
  EXPECT_EQ(ProfileMethods::ToHeldKitKey(kAn, "ZZtop1"), "ZZtop1");
  EXPECT_EQ(ProfileMethods::ToHeldKitKey(kGM, "ZZtop1"), "ZZTOP1");  // a new kit takes the one form too
  // A leading space is dropped as well as the case being raised.
  EXPECT_EQ(ProfileMethods::ToHeldKitKey(kGM, " VBdigghjf"), "VBDIGGHJF");
}

TEST_F(GedmatchTest, OneToManyOnAProfileList) {
  // Holding the page's kit is what makes this a profile's list. New kits on such a list are stored
  // and linked, here K100001, while K100002 is already known as Bert.
  AddKey(own, "A123456", kGM);
  const qint64 bert = AddRelative("Bert Two", kGM);
  AddKey(bert, "K100002", kGM);
  page.Paste(2, Page("gedmatch-many"));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  EXPECT_EQ(page.rKey, "A123456");
  EXPECT_TRUE(page.isProfileId);
  // 18 fields passed over; the row holding "Tag time" ends the list.
  ASSERT_EQ(page.ICWs.size(), 2u);
  const qint64 alice = RelativeMethods::ToRelativeId("K100001", kGM);
  // Stops the test if the kit was not stored, as the field and link checks below all need a real
  // id.
  ASSERT_GT(alice, 0);
  EXPECT_EQ(RelativeMethods::ToRelativeField(alice, "Sex"), "F");
  EXPECT_EQ(RelativeMethods::ToRelativeField(alice, "MaternalHaplogroup"), "H1");
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where ProfileId = ? and RelativeId = ?", {profile, alice}),
            1);
  EXPECT_EQ(page.ICWs[0]->ImportNote, "New");
  EXPECT_DOUBLE_EQ(page.ICWs[0]->cMS, 35.7);
  EXPECT_DOUBLE_EQ(page.ICWs[0]->LargestSegment, 12);
  EXPECT_EQ(page.DataRows[0].Cells,
            (QStringList{"A123456 - Profile Person", "K100001 - Alice One", "", "35.7", "0", "12.0", "New"}));
  EXPECT_EQ(page.DataRows[0].Tip1, "Alice One");
  EXPECT_EQ(page.DataRows[1].Cells[6], "");
  // Saving covers both rows, the new relative and the known one, hence a count of 2.
  EXPECT_EQ(page.UpdateICWs(), WebPaste::Saved::Done);
  EXPECT_EQ(hooks.status, "2 added/updated");

  // Pasted again: the kit is known and the list starts afresh.
  page.Paste(2, Page("gedmatch-many"));
  EXPECT_EQ(page.DataRows.size(), 2u);
  // The first paste stored K100001, so the same row has lost its "New" note.
  EXPECT_EQ(page.DataRows[0].Cells[6], "");
}

TEST_F(GedmatchTest, OneToManyOfAnotherPersonAndRefusedKits) {
  // No kit is given to the profile first, so the list counts as another person's. Its owner is
  // still stored, under a placeholder name, but the kits listed are not.
  page.Paste(2, Page("gedmatch-many"));
  EXPECT_FALSE(page.isProfileId);
  const qint64 owner = RelativeMethods::ToRelativeId("A123456", kGM);
  EXPECT_EQ(RelativeMethods::ToRelativeField(owner, "RelativeName"), "Name Blank");
  ASSERT_EQ(page.DataRows.size(), 2u);
  EXPECT_EQ(page.DataRows[0].Cells[1], "K100001 - Not found in TNWK database");
  EXPECT_EQ(Cells(page.DataRows, 6), (QStringList{"Skipped", "Skipped"}));
  EXPECT_EQ(RelativeMethods::ToRelativeId("K100001", -1), -1);
  // Skipped rows have no stored relative to pair with, so saving must leave the number of pairs as
  // it was.
  const qint64 pairs = Count("Select count(*) from ICWs");
  page.UpdateICWs();
  EXPECT_EQ(Count("Select count(*) from ICWs"), pairs);

  // A profile's list whose new kits the store refuses: skipped, unlinked.
  AddKey(own, "P000001", kGM);
  // This option belongs to the application, not to the page, so it is switched back on below
  // before the cases that need new kits stored.
  App().Options->ImportAddRelatives = false;
  const qint64 links = Count("Select count(*) from ProfileToRelative");
  page.Paste(2, Clip(kHtml, {"One-to-many DNA comparison", "P000001", Row("K200001", "Dee", "M", "40", "10")}));
  ASSERT_EQ(page.ICWs.size(), 1u);
  EXPECT_EQ(page.ICWs[0]->ImportNote, "Skipped");
  EXPECT_EQ(page.ICWs[0]->RelativeId2, -1);
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative"), links);
  App().Options->ImportAddRelatives = true;

  // Sex from the first letter.
  page.Paste(2, Clip(kHtml, {"One-to-many DNA comparison", "P000001", Row("K300001", "Ed", "male", "40", "10"),
                             Row("K300002", "Flo", "f", "40", "10"), Row("K300003", "Gus", "", "40", "10")}));
  EXPECT_EQ(RelativeMethods::ToRelativeField(RelativeMethods::ToRelativeId("K300001", kGM), "Sex"), "M");
  EXPECT_EQ(RelativeMethods::ToRelativeField(RelativeMethods::ToRelativeId("K300002", kGM), "Sex"), "F");
  EXPECT_EQ(RelativeMethods::ToRelativeField(RelativeMethods::ToRelativeId("K300003", kGM), "Sex"), "?");

  // No heading, a heading as the last line, a blank kit line (dropped, so
  // that a table row stands where the kit should).
  for (const QStringList& lines :
       {QStringList{"GEDmatch", Row("K1", "A", "M", "1", "1")}, QStringList{"x", "One-to-many DNA comparison"},
        QStringList{"One-to-many DNA comparison", " \t ", Row("K1", "A", "M", "1", "1")}}) {
    messages->shown.clear();
    page.Paste(2, Clip(kHtml, lines));
    EXPECT_EQ(messages->Texts(), QStringList{WebPaste::ErrMsgText("Relative Key not found on page", "")});
    EXPECT_TRUE(page.DataRows.empty());
  }
}

TEST_F(GedmatchTest, OneToOneNumberStyleFromThePositions) {
  const QString heading = "Comparing Kit A123456 (*Jane Doe) and Kit T987654 (*John Roe)";
  const QString columns = "Chr\tB37 Start Pos'n\tB37 End Pos'n\tCentimorgans (cM)\tSNPs\tThreshold\tBunch\tRatio";
  // Every row gets the same last three fields, with the ratio always written "0,4". The tables
  // with a decimal point must still be read, so the ratio has no say in the number style.
  auto table = [&](const QStringList& rows) {
    QStringList lines = {"GEDmatch", heading, columns};
    for (const QString& r : rows) lines << r + "\t200\t100\t0,4";
    return Clip(kHtml, lines);
  };
  // All four tables write the same two segments, so one set of expected values serves them all. In
  // the first, the points in 69.231.796 can only group digits, which makes the comma the decimal
  // mark: 15,5 is 15.5 and 2.157 is 2157 SNPs.
  struct Read {
    const char* what;
    QStringList rows;
  } reads[] = {
      {"comma decimal, point thousands", {"11\t69.231.796\t83.487.889\t15,5\t2.157", "2\t900.000\t5.000.000\t7\t812"}},
      {"point decimal, comma thousands", {"11\t69,231,796\t83,487,889\t15.5\t2,157", "2\t900,000\t5,000,000\t7\t812"}},
      {"no grouping, point decimal", {"11\t69231796\t83487889\t15.5\t2157", "2\t900000\t5000000\t7\t812"}},
      {"no grouping, comma decimal", {"11\t69231796\t83487889\t15,5\t2157", "2\t900000\t5000000\t7\t812"}},
  };
  // Each table has a value that does not fit the style set by the rest. For instance, where commas
  // group the positions, 2.157 is a number with a fraction and cannot be an SNP count. One bad
  // value refuses the whole table, not just its row.
  struct Refused {
    const char* what;
    QStringList rows;
  } refusals[] = {
      {"rows of two styles", {"11\t69.231.796\t83.487.889\t15,5\t2.157", "2\t900,000\t5,000,000\t7.5\t812"}},
      {"a decimal point where the point groups", {"11\t69.231.796\t83.487.889\t15.5\t2.157"}},
      {"SNPs with a decimal part", {"11\t69,231,796\t83,487,889\t15.5\t2.157"}},
      {"digits grouped out of threes", {"11\t69,23,1796\t83,487,889\t15.5\t2,157"}},
      {"a position with a fraction", {"11\t69231796.5\t83487889\t15.5\t2157"}},
      {"a word for a number", {"11\t69231796\t83487889\tabout 15\t2157"}},
      {"no chromosome number", {"X\t69231796\t83487889\t15.5\t2157"}},
  };
  // The two locales swap the roles of point and comma. Running every table under both shows that
  // the style comes from the table and not from the system settings.
  for (const QLocale& locale :
       {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
    QLocale::setDefault(locale);
    const std::string where = locale.name().toStdString();
    for (const Read& r : reads) {
      messages->shown.clear();
      page.Paste(3, table(r.rows));
      EXPECT_TRUE(messages->shown.empty()) << r.what << " " << where;
      ASSERT_EQ(page.ICWs.size(), 2u) << r.what << " " << where;
      const Match& m = *page.ICWs[0];
      EXPECT_EQ(m.Chr, 11) << r.what;
      EXPECT_DOUBLE_EQ(m.StartPoint, 69.231796) << r.what << " " << where;
      EXPECT_DOUBLE_EQ(m.EndPoint, 83.487889) << r.what << " " << where;
      EXPECT_DOUBLE_EQ(m.cMS, 15.5) << r.what << " " << where;
      EXPECT_EQ(m.SNPs, 2157) << r.what << " " << where;
      // Positions are kept in millions, so 900000 becomes 0.9. The 7 has no decimal mark and reads
      // the same in every style.
      EXPECT_DOUBLE_EQ(page.ICWs[1]->StartPoint, 0.9) << r.what << " " << where;
      EXPECT_DOUBLE_EQ(page.ICWs[1]->cMS, 7) << r.what << " " << where;
    }
    // Taken after the readable tables, which stored the heading's kits, and taken afresh for each
    // locale.
    const qint64 stored = Relatives();
    // Forgets both kits but leaves their relatives. A refused table that stored its heading would
    // now be caught twice: the kit would be found again and the count would rise.
    Db()->Execute("Delete from MatchKeys where MatchKey = ? or MatchKey = ?", {QString("A123456"), QString("T987654")});
    for (const Refused& r : refusals) {
      messages->shown.clear();
      page.Paste(3, table(r.rows));
      EXPECT_EQ(messages->Texts(), QStringList{WebPaste::ErrMsgText("Invalid clipboard data", "")})
          << r.what << " " << where;
      EXPECT_TRUE(page.ICWs.empty()) << r.what << " " << where;
      EXPECT_TRUE(page.SegmentRows.empty()) << r.what << " " << where;
      // The heading's kits are not stored for a refused table.
      EXPECT_EQ(RelativeMethods::ToRelativeId("T987654", -1), -1) << r.what << " " << where;
    }
    EXPECT_EQ(Relatives(), stored);
  }
}
