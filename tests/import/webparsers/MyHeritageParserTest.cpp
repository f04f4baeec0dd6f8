// Copied MyHeritage pages: the key pair and its checks, the match list, the
// segment table and the shared-match list.

#include "WebPasteSupport.h"
#include "core/ProjectDatabase.h"
#include "model/Match.h"
#include "model/RelativeMethods.h"

using namespace webpaste_test;

namespace {
// Each test hands a clipboard, a fixture page or one built from ListHtml and Card, to the paste
// page set up by the base fixture, then reads the page's lists, rows and messages. SetUp must run
// first, because a page is accepted when the profile key in it matches the one stored for the own
// relative. Match lists end up in Relatives, segment tables in ICWs, and shared matches in myICWs
// (own side) and ICWs (page match side). Some pastes also write to the database, so the order of
// pastes within a test matters.
constexpr qint64 kMH = 6;
const QString kProfileKey = QStringLiteral("D-AAAAAAAA-1111-4111-8111-000000000001");
const QString kOtherProfile = QStringLiteral("D-CCCCCCCC-3333-4333-8333-000000000009");
const QString kMatch1 = QStringLiteral("D-BBBBBBBB-2222-4222-8222-000000000001");
const QString kMatch2 = QStringLiteral("D-BBBBBBBB-2222-4222-8222-000000000002");
const QString kMatch3 = QStringLiteral("D-BBBBBBBB-2222-4222-8222-000000000003");
const QString kMatch4 = QStringLiteral("D-BBBBBBBB-2222-4222-8222-000000000004");

// Each entry is split at its first blank: in "key-key First Match" the part before it becomes the
// anchor's target and "First Match" stays whole as the link text. Names may therefore hold blanks,
// keys may not.
QString ListHtml(const QStringList& pairs) {
  QString html = QStringLiteral("Version:0.9\r\nSourceURL:https://www.myheritage.com/dna/matches\r\n<html>");
  for (const QString& p : pairs)
    html += QStringLiteral("<a href=\"#dnamatch-%1\">%2</a>").arg(p.section(' ', 0, 0), p.section(' ', 1));
  return html + QStringLiteral("</html>");
}
// The lines of one match card in page order, each figure above its label. The figures are the same
// for every name, so a test using this tells cards apart by name alone.
QStringList Card(const QString& name) {
  return {name,      "1.0% (70.0 cM)",  "Shared DNA",       "3",        "Shared segments",
          "30.0 cM", "Largest segment", "Review DNA Match", "View tree"};
}
}  // namespace

class MyHeritageTest : public WebPasteTest {
 protected:
  // The base part comes first because it provides own and page, which the next lines use.
  void SetUp() override {
    WebPasteTest::SetUp();
    // With no source selected a paste is refused before anything is read.
    page.SourceId = kMH;
    AddKey(own, kProfileKey, kMH);
  }
};

// The pair is the profile key, "~" and the match key. A kind with no key lookup, here 4, gives the
// bare "~" with both halves empty.
TEST_F(MyHeritageTest, KeyPairForEachKind) {
  struct Case {
    int dataType;
    ClipboardData clip;
    QString pair;
  } cases[] = {
      {1, Page("myheritage-list"), kProfileKey + "~" + kMatch1},
      {2, Page("myheritage-shared"), kProfileKey + "~" + kMatch1},
      {3, Page("myheritage-segments"), kProfileKey + "~" + kMatch1},
      {4, Page("myheritage-list"), "~"},
  };
  for (const Case& c : cases) {
    page.DataType = c.dataType;
    EXPECT_EQ(page.GetMHProfileKey(c.clip), c.pair) << c.dataType;
  }
  // The shared-match page's html now begins with the match key.
  page.DataType = 2;
  // Called for its side effects on html and lines; the returned pair was checked in the loop.
  page.GetMHProfileKey(Page("myheritage-shared"));
  EXPECT_TRUE(page.html.startsWith(kMatch1 + "\r\n<html>"));
  EXPECT_EQ(page.lines.value(0), "First Match");
}

// The two relatives of the first good paste are the witness: if a refused paste cleared the list
// before checking, the size below would be 0.
TEST_F(MyHeritageTest, ChecksBeforeAnyListIsCleared) {
  page.Paste(1, Page("myheritage-list"));
  ASSERT_EQ(page.Relatives.size(), 2u);
  struct Case {
    int dataType;
    ClipboardData clip;
    QStringList texts;
  } cases[] = {
      {1,
       Clip(ListHtml({kOtherProfile + "-" + kMatch1 + " First Match"}), Card("First Match") << "x"),
       {WebPaste::ErrMsgText("Incorrect Profile", ".   Select correct profile on MH")}},
      {3,
       Clip("SourceURL:x&match_ids=" + kProfileKey + "-", {"x"}),
       {WebPaste::ErrMsgText("Invalid clipboard data", "")}},
      // A failure of the walk: its own box, then the page's empty-list box.
      {1,
       Clip("<html>no anchors</html>", {"x"}),
       {WebPaste::ErrMsgText("Invalid clipboard data", ""), WebPaste::ErrMsgText("No valid data found", "")}},
  };
  for (const Case& c : cases) {
    // Boxes pile up over pastes, and Texts() is compared as a whole, so each case needs an empty
    // list.
    messages->shown.clear();
    page.Paste(c.dataType, c.clip);
    EXPECT_EQ(messages->Texts(), c.texts);
    EXPECT_EQ(page.Relatives.size(), 2u);
  }
}

TEST_F(MyHeritageTest, MatchListCards) {
  page.Paste(1, Page("myheritage-list"));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  // The last card is taken though no line follows it.
  ASSERT_EQ(page.Relatives.size(), 2u);
  // Refers into a record held by page.Relatives, so it is read before the next paste replaces the
  // list.
  const Relative& first = *page.Relatives[0];
  EXPECT_EQ(first.RelativeName, "First Match");
  EXPECT_EQ(first.PrimaryKey, kMatch1);
  EXPECT_DOUBLE_EQ(first.TotalCMS, 150.3);
  EXPECT_EQ(first.TotalSegments, 5);
  EXPECT_DOUBLE_EQ(first.LargestSegment, 45.2);
  EXPECT_EQ(page.Relatives[1]->PrimaryKey, kMatch2);
  // The status is "New" because no stored relative has this key yet.
  EXPECT_EQ(page.DataRows[0].Cells, (QStringList{"First Match", kMatch1, "", "150.3", "5", "45.2", "New"}));

  // Names differing in case each take one anchor; a name in no anchor is
  // dropped; a card of another profile stops the paste.
  page.Paste(1, Clip(ListHtml({kProfileKey + "-" + kMatch1 + " Ann", kProfileKey + "-" + kMatch2 + " ANN"}),
                     Card("Ann") + Card("Nobody") + Card("ann")));
  // Three cards meet two anchors: "Ann" takes the first, "Nobody" finds none, and "ann" takes the
  // second because the first is used up.
  ASSERT_EQ(page.Relatives.size(), 2u);
  EXPECT_EQ(page.Relatives[1]->PrimaryKey, kMatch2);
  messages->shown.clear();
  page.Paste(1, Clip(ListHtml({kProfileKey + "-" + kMatch1 + " Ann", kOtherProfile + "-" + kMatch2 + " Bea"}),
                     Card("Ann") + Card("Bea")));
  EXPECT_EQ(messages->Texts(), QStringList{"Select correct profile first"});
  // The first anchor has the right profile key, so the walk starts. Ann is read before Bea's card
  // stops it, which leaves one relative.
  EXPECT_EQ(page.Relatives.size(), 1u);
}

TEST_F(MyHeritageTest, SegmentTable) {
  // Stored before the paste so that the segment rows can resolve the match key to an id.
  const qint64 first = AddRelative("First Match", kMH);
  AddKey(first, kMatch1, kMH);
  page.Paste(3, Page("myheritage-segments"));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  ASSERT_EQ(page.ICWs.size(), 3u);
  const Match& m = *page.ICWs[0];
  EXPECT_EQ(m.RelativeId1, own);
  EXPECT_EQ(m.RelativeId2, first);
  EXPECT_DOUBLE_EQ(m.StartPoint, 12.345678);  // every separator removed
  EXPECT_DOUBLE_EQ(m.EndPoint, 23.456789);
  EXPECT_DOUBLE_EQ(m.cMS, 15.2);
  EXPECT_EQ(m.SNPs, 1234);
  EXPECT_EQ(m.RelativeData->RelativeName, "First Match");
  EXPECT_EQ(page.ICWs[1]->Chr, 23);
  // The cells are rounded for display while the record keeps full precision: 12.345678 shows as
  // "12.3", 23.456789 as "23.5".
  EXPECT_EQ(page.SegmentRows[0].Cells, (QStringList{"First Match", kMatch1, "7", "12.3", "23.5", "15.2", "1,234", ""}));
  // 6.9 is below the minimum of 7; 7.0 is not.
  EXPECT_EQ(Cells(page.SegmentRows, 7), (QStringList{"", "< 7 cMs", ""}));
  EXPECT_EQ(page.SegmentRows[0].Tag, first);

  // Both halves of the pair are present here, so these pages pass the key check and fail, if at
  // all, on their lines.
  const QString html = "SourceURL:x&match_ids=" + kProfileKey + "-" + kMatch1 + "&y";
  // The first case has segment headings for two people, Ann and Bea; the second has a heading but
  // no row under it.
  struct Case {
    QStringList lines;
    QString text;
  } cases[] = {
      {{"You and Bea share 9 cM", "Shared DNA segments info", "Ann - Chromosome 1", "1\t1\t2\t3\t4\t9\t5",
        "Bea - Chromosome 2", "2\t1\t2\t3\t4\t9\t5"},
       WebPaste::ErrMsgText("Select only 1 relative", "")},
      {{"Shared DNA segments info", "no rows here"},
       WebPaste::ErrMsgText("No segments found", ".   Expand relative's segments")},
  };
  for (const Case& c : cases) {
    messages->shown.clear();
    page.Paste(3, Clip(html, c.lines));
    // Exactly one box: these failures show their specific text without the general empty-list box
    // after it.
    EXPECT_EQ(messages->Texts(), QStringList{c.text});
  }
  // The name stands on either side of " and ".
  page.Paste(3, Clip(html, {"Bea and you share 9 cM", "1\t1\t2\t3\t4\t9\t5"}));
  ASSERT_EQ(page.ICWs.size(), 1u);
  // The relative stored under this key is called "First Match", so "Bea" can only come from the
  // pasted line.
  EXPECT_EQ(page.ICWs[0]->RelativeData->RelativeName, "Bea");
}

TEST_F(MyHeritageTest, SharedMatchList) {
  const qint64 pageMatch = AddRelative("First Match", kMH);
  AddKey(pageMatch, kMatch1, kMH);
  // The second shared match is a merged relative's secondary key.
  const qint64 merged = AddRelative("Merged Into", kMH);
  // The false makes this a secondary key, which is how the paste recognises a merged relative.
  AddKey(merged, kMatch3, kMH, false);
  page.Paste(2, Page("myheritage-shared"));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  // Three cards give three own-side pairs, but the merged one gets no pair with the page match,
  // hence 3 and 2.
  ASSERT_EQ(page.myICWs.size(), 3u);
  ASSERT_EQ(page.ICWs.size(), 2u);
  EXPECT_EQ(hooks.status, "1 merged relatives skipped");
  // The merged card keeps its place in the own-side list with -1 for an end that was not resolved.
  EXPECT_EQ(page.myICWs[1]->RelativeId2, -1);
  EXPECT_DOUBLE_EQ(page.myICWs[0]->cMS, 220.5);
  EXPECT_EQ(page.myICWs[0]->RelativeId1, own);
  EXPECT_EQ(page.ICWs[0]->RelativeId1, pageMatch);
  EXPECT_DOUBLE_EQ(page.ICWs[0]->cMS, 110.2);
  // The test never adds this key, so a valid id here means the paste itself stored the relative.
  const qint64 two = RelativeMethods::ToRelativeId(kMatch2, kMH);
  EXPECT_EQ(page.ICWs[0]->RelativeId2, two);
  EXPECT_FALSE(RelativeMethods::ToRelativeField(two, "StatusDate").isEmpty());
  EXPECT_EQ(page.DataRows[0].Cells, (QStringList{"First Match", "Name Two", "", "110.2", "", "New", ""}));
  EXPECT_EQ(page.DataRows[1].Cells[3], ".6");
  EXPECT_EQ(page.UpdateICWs(), WebPaste::Saved::Done);
  // The count covers the two pairs of the page match, not the three own-side pairs.
  EXPECT_EQ(hooks.status, "2 added/updated");

  // Pasted again: the shared matches are known now.
  page.Paste(2, Page("myheritage-shared"));
  EXPECT_EQ(Cells(page.DataRows, 5), (QStringList{"", ""}));
}

TEST_F(MyHeritageTest, SharedMatchListRefusals) {
  // Kept unchanged; each altered page below is a copy of it.
  ClipboardData clip = Page("myheritage-shared");
  // One key fewer than cards: nothing is stored.
  ClipboardData shortKeys = clip;
  shortKeys.Html.replace("match_checkbox_label_dnamatch-" + kProfileKey + "-" + kMatch4, "gone");
  // Counted first because a shared-match paste writes relatives while it reads, so a late refusal
  // could leave some behind.
  const qint64 before = Count("Select count(*) from Relatives");
  page.Paste(2, shortKeys);
  EXPECT_EQ(messages->Texts(), QStringList{WebPaste::ErrMsgText("Invalid clipboard data", "")});
  EXPECT_EQ(Count("Select count(*) from Relatives"), before);
  EXPECT_TRUE(page.myICWs.empty());

  // A percentage line without a number gives 0 cM, not the card before's.
  ClipboardData noNumber = clip;
  // The line still holds its "%" and so still counts as a percentage line, but has no figure to
  // read.
  noNumber.Text.replace("0.8% (54.6 cM)", "%");
  page.Paste(2, noNumber);
  // Three pairs rather than two, since no shared match is merged in this test's database.
  ASSERT_EQ(page.ICWs.size(), 3u);
  EXPECT_DOUBLE_EQ(page.ICWs[1]->cMS, 0.0);

  // A page match merged into another relative.
  AddKey(AddRelative("Other", kMH), kMatch1, kMH);
  // Turns the key just added into a secondary one, so the page match now resolves to a merged
  // relative.
  Db()->Execute("Update MatchKeys set isPrimaryKey = 0 where MatchKey = ?", {kMatch1});
  messages->shown.clear();
  page.Paste(2, clip);
  EXPECT_EQ(messages->Texts(), QStringList{"Cannot add ICWs for a merged Relative"});
  EXPECT_TRUE(page.myICWs.empty());
}
