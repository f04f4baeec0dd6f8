// Copied FamilyTreeDNA pages: the intake, the match list, the in-common-with
// list and the chromosome browser table.

#include "WebPasteSupport.h"
#include "core/ProjectDatabase.h"
#include "model/Match.h"
#include "model/RelativeMethods.h"

using namespace webpaste_test;

namespace {
constexpr qint64 kFT = 2;
const QString kJane = QStringLiteral("A1B2C3D4E5F6A7B8C9D0E1F2");
const QString kBob = QStringLiteral("B0B0B0B0B0B0B0B0B0B0B0B1");
const QString kCarl = QStringLiteral("C0C0C0C0C0C0C0C0C0C0C0C2");

// A page source with one "ekit=" link per "key name" entry.
QString Links(const QStringList& entries) {
  QString html = QStringLiteral("Version:0.9\r\nSourceURL:https://www.familytreedna.com/my/matches\r\n<html>");
  for (const QString& e : entries)
    html += QStringLiteral("<a href=\"/profile?ekit=%1&p=1\">%2</a>").arg(e.section(' ', 0, 0), e.section(' ', 1));
  return html + QStringLiteral("</html>");
}

// One match of a match list: an empty line, the name, the two values, a date.
QStringList Card(const QString& name, const QString& cms, const QString& block) {
  return {"", name, "Shared DNA", cms + " cM", "Longest Block", block + " cM", "Match date: 01/02/2023"};
}
}  // namespace

TEST_F(WebPasteTest, FtdnaIntakeKeepsTheClipboardAndTheEarlierLists) {
  page.SourceId = kFT;
  page.Paste(1, Page("ftdna-list"));
  ASSERT_EQ(page.Relatives.size(), 2u);
  // The text area shows the HTML as read, blank runs intact.
  EXPECT_TRUE(page.WebData.contains("Jane   Smith"));
  // "Jane  Smith" of the text and "Jane   Smith" of the HTML meet collapsed.
  EXPECT_EQ(page.Relatives[0]->RelativeName, "Jane Smith");
  EXPECT_EQ(page.Relatives[0]->PrimaryKey, kJane);
  EXPECT_DOUBLE_EQ(page.Relatives[0]->TotalCMS, 123);
  EXPECT_DOUBLE_EQ(page.Relatives[0]->LargestSegment, 45);
  // "1,234 cM" reaches the lines without its comma.
  EXPECT_DOUBLE_EQ(page.Relatives[1]->TotalCMS, 1234);
  EXPECT_EQ(Cells(page.DataRows, 6), (QStringList{"New", "New"}));

  // Plain text only: the text is shown, the lists stay as they were.
  ClipboardData plain;
  plain.Text = "just text";
  page.Paste(1, plain);
  EXPECT_EQ(page.WebData, "just text");
  EXPECT_EQ(page.Relatives.size(), 2u);
}

TEST_F(WebPasteTest, FtdnaMatchListWalk) {
  page.SourceId = kFT;
  struct Case {
    const char* what;
    QString html;
    QStringList lines;
    QStringList names;
    QStringList keys;
  } cases[] = {
      {"a short name inside a longer one's chunk takes the last chunk",
       Links({kJane + " Ann Lee", kBob + " Ann Leeward"}),
       Card("Ann Lee", "80", "20") + Card("Ann Leeward", "60", "10"),
       {"Ann Lee", "Ann Leeward"},
       {kBob, kBob}},
      {"letter case is ignored in markers and names",
       Links({kJane + " JANE SMITH"}),
       {"", "jane smith", "SHARED DNA", "50 cM", "longest block", "9 cM", "MATCH DATE: x"},
       {"jane smith"},
       {kJane}},
      {"a name in no chunk is passed over",
       Links({kJane + " Jane"}),
       Card("Nobody", "50", "9") + Card("Jane", "40", "8"),
       {"Jane"},
       {kJane}},
      {"two date lines add the relative once",
       Links({kJane + " Jane"}),
       Card("Jane", "50", "9") << "Match date: again",
       {"Jane"},
       {kJane}},
      {"a name without a date line is replaced by the next",
       Links({kJane + " Jane", kBob + " Bob"}),
       QStringList{"", "Jane", "Shared DNA", "50 cM"} + Card("Bob", "40", "8"),
       {"Bob"},
       {kBob}},
      {"a name holding a comma never matches", Links({kJane + " Smith, Jane"}), Card("Smith, Jane", "50", "9"), {}, {}},
      {"a date line the page source also holds is not a name",
       Links({kJane + " Jane 01/02/2023", kBob + " Bob 03/04/2023"}),
       {"Matches", "Jane", "Shared DNA", "50 cM", "Longest Block", "9 cM", "Match date:", "01/02/2023", "Bob",
        "Shared DNA", "40 cM", "Longest Block", "8 cM", "Match date:", "03/04/2023"},
       {"Jane", "Bob"},
       {kJane, kBob}},
      {"a list ending in line ends is read whole",
       Links({kJane + " Jane"}),
       Card("Jane", "50", "9") << ""
                               << "",
       {"Jane"},
       {kJane}},
  };
  for (const Case& c : cases) {
    messages->shown.clear();
    page.Paste(1, Clip(c.html, c.lines));
    QStringList names, keys;
    for (const auto& r : page.Relatives) names << r->RelativeName, keys << r->PrimaryKey;
    EXPECT_EQ(names, c.names) << c.what;
    EXPECT_EQ(keys, c.keys) << c.what;
  }
  // "Shared DNA" as the last line while collecting: the page is cut short.
  messages->shown.clear();
  page.Paste(1, Clip(Links({kJane + " Jane"}), {"", "Jane", "Shared DNA"}));
  EXPECT_EQ(messages->Texts().value(0), WebPaste::ErrMsgText("Invalid clipboard data", ""));
  EXPECT_TRUE(page.DataRows.empty());
}

TEST_F(WebPasteTest, FtdnaInCommonWithList) {
  page.SourceId = kFT;
  const qint64 jane = AddRelative("Jane Smith", kFT);
  AddKey(jane, kJane, kFT);
  page.Paste(2, Page("ftdna-icw"));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  ASSERT_EQ(page.ICWs.size(), 2u);
  ASSERT_EQ(page.myICWs.size(), 2u);
  EXPECT_EQ(page.ICWs[0], page.myICWs[0]);
  const Match& bob = *page.ICWs[0];
  EXPECT_EQ(bob.RelativeId1, jane);
  EXPECT_EQ(bob.MatchId1, kJane);
  EXPECT_EQ(bob.MatchId2, kBob);
  EXPECT_EQ(bob.ImportNote, "New");
  // The entries keep their commas; the number is read whole.
  EXPECT_DOUBLE_EQ(bob.RelativeData->TotalCMS, 1234);
  EXPECT_DOUBLE_EQ(bob.RelativeData->LargestSegment, 67);
  EXPECT_DOUBLE_EQ(bob.cMS, 0);
  EXPECT_EQ(page.DataRows[0].Cells,
            (QStringList{kJane + " (Jane Smith)", kBob + " (Bob Jones)", "?", "", "", "", "New"}));
  EXPECT_EQ(page.DataRows[1].Cells[1], kCarl + " (Carl White)");

  // Saving creates the listed matches and their pairs with the owner.
  EXPECT_EQ(page.UpdateICWs(), WebPaste::Saved::Done);
  EXPECT_EQ(hooks.status, "2 added/updated");
  EXPECT_GT(RelativeMethods::ToRelativeId(kCarl, kFT), 0);

  // Two entries of one name take successive chunks.
  page.Paste(2, Clip(Links({kJane + " Owner", kBob + " Sam Same", kCarl + " Sam Same"}),
                     QString("Head\r\nOwner\r\n\r\nSam Same\r\nShared DNA\r\n20 cM\r\nLongest Block\r\n9 cM\r\n\r\n"
                             "Sam Same\r\nShared DNA\r\n30 cM\r\nLongest Block\r\n8 cM\r\n\r\nEnd")
                         .split("\r\n")));
  ASSERT_EQ(page.ICWs.size(), 2u);
  EXPECT_EQ(page.ICWs[0]->MatchId2, kBob);
  EXPECT_EQ(page.ICWs[1]->MatchId2, kCarl);
  EXPECT_DOUBLE_EQ(page.ICWs[1]->RelativeData->TotalCMS, 30);

  // An entry without "Longest Block" is dropped; the marker in capitals counts.
  page.Paste(2, Clip(Links({kJane + " Owner", kBob + " Sam Same", kCarl + " Sam Same"}),
                     QString("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\n\r\nSam Same\r\nShared DNA\r\n20 cM\r\n\r\n"
                             "Sam Same\r\nShared DNA\r\n30 cM\r\nLONGEST BLOCK\r\n8 cM")
                         .split("\r\n")));
  ASSERT_EQ(page.ICWs.size(), 1u);
  EXPECT_EQ(page.ICWs[0]->MatchId2, kBob);
  EXPECT_DOUBLE_EQ(page.ICWs[0]->RelativeData->TotalCMS, 30);

  // An owner merged into another relative refuses the list with one box.
  const qint64 other = AddRelative("Other", kFT);
  AddKey(other, "MERGEDOWNER0000000000000", kFT, false);
  messages->shown.clear();
  page.Paste(
      2,
      Clip(
          Links({"MERGEDOWNER0000000000000 Owner", kBob + " Bob"}),
          QString("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj\r\n\r\nBob\r\nLongest Block\r\n9 cM").split("\r\n")));
  EXPECT_EQ(messages->Texts(), QStringList{"Cannot add ICWs for a merged Relative"});
  EXPECT_TRUE(page.ICWs.empty());
}

TEST_F(WebPasteTest, FtdnaChromosomeTable) {
  page.SourceId = kFT;
  AddKey(own, "OWNFTKEY0000000000000000", kFT);
  const qint64 jane = AddRelative("Jane Smith", kFT);
  AddKey(jane, kJane, kFT);
  page.Paste(3, Page("ftdna-segments"));
  // The "Family Tree DNA" line ends the table.
  ASSERT_EQ(page.ICWs.size(), 3u);
  const Match& first = *page.ICWs[0];
  EXPECT_EQ(first.Chr, 7);
  EXPECT_DOUBLE_EQ(first.StartPoint, 12.345678);
  EXPECT_DOUBLE_EQ(first.EndPoint, 23.456789);
  EXPECT_DOUBLE_EQ(first.cMS, 15.2);
  EXPECT_EQ(first.SNPs, 1234);
  EXPECT_EQ(first.MatchId1, "OWNFTKEY0000000000000000");
  EXPECT_EQ(first.RelativeId1, own);
  EXPECT_EQ(first.RelativeId2, jane);
  EXPECT_EQ(page.ICWs[1]->Chr, 23);
  EXPECT_EQ(page.ICWs[2]->MatchId2, kBob);
  EXPECT_EQ(page.SegmentRows[0].Cells, (QStringList{"Jane Smith", kJane, "7", "12.3", "23.5", "15.2", "1,234", ""}));
  EXPECT_EQ(page.SegmentRows[0].Tag, jane);
  EXPECT_EQ(page.SegmentRows[2].Cells[7], "New");

  // Saved, then pasted again: the known segments are duplicates; a merged
  // key wins over the duplicate.
  EXPECT_EQ(page.UpdateSegments(), WebPaste::Saved::Done);
  EXPECT_EQ(hooks.status, "3 added/updated");
  page.Paste(3, Page("ftdna-segments"));
  ASSERT_EQ(page.ICWs.size(), 3u);  // emptied at the start of each paste
  EXPECT_EQ(Cells(page.SegmentRows, 7), (QStringList{"Duplicate", "Duplicate", "Duplicate"}));
  Db()->Execute("Update MatchKeys set isPrimaryKey = 0 where MatchKey = ?", {kJane});
  page.Paste(3, Page("ftdna-segments"));
  EXPECT_EQ(Cells(page.SegmentRows, 7), (QStringList{"Merged", "Merged", "Duplicate"}));

  // A segment line before any known name, or of the wrong field count, ends
  // the table without a list.
  for (const QStringList& body : {QStringList{"7\t1\t2\t3\t4"}, QStringList{"Jane Smith", "7\t1\t2\t3"}}) {
    page.SegmentRows.clear();
    page.Paste(3, Clip(Links({kJane + " Jane Smith"}), QStringList{"Matching SNPs"} + body));
    EXPECT_TRUE(page.SegmentRows.empty());
  }
  // No table heading: nothing read.
  page.Paste(3, Clip(Links({kJane + " Jane Smith"}), {"Jane Smith", "7\t1\t2\t3\t4"}));
  EXPECT_TRUE(page.SegmentRows.empty());
}
