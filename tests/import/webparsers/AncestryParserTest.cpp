// Copied Ancestry pages: identification, clean-ups, match list, shared matches.

#include "WebPasteSupport.h"
#include "model/RelativeMethods.h"

using namespace webpaste_test;

namespace {
// The ids are in lower case as links carry them, while the parser stores keys in upper case, so
// the expectations below compare with toUpper().
const QString kAlpha = QStringLiteral("aa000000-0000-4000-8000-00000000000a");
const QString kBeta = QStringLiteral("bb000000-0000-4000-8000-00000000000b");

// Builds the html half of a copied match list: the address line that identification reads, ended
// by CR LF, then one compare link per id. The links show only "x", so names and totals have to
// come from the text lines passed beside it.
QString ListHtml(const QStringList& matchIds) {
  QString body = QStringLiteral("Version:0.9\r\nSourceURL:https://www.ancestry.com/discoveryui-matches/list/") +
                 kListTestId.toLower() + QStringLiteral("\r\n<html>");
  // Ids are written as given, so a repeated id makes a repeated link and an empty list makes a
  // page with an address but no link.
  for (const QString& id : matchIds)
    body += QStringLiteral("<a href=\"/m/compare/%1/compare/%2\">x</a>").arg(kListTestId.toLower(), id);
  return body + QStringLiteral("</html>");
}
// Serves both as the expected result of the first clean-up case and as the text of the hand-made
// pages further down. It holds two matches, so a page that uses it needs two usable links.
const QStringList kCleanList = {"DNA Matches",     "Alpha Match", "Paternal side", "1212 cM | 17% shared DNA",
                                "Common ancestor", "Beta Match",  "Unassigned",    "88 cM | 1% shared DNA",
                                "Items per page",  "50"};
}  // namespace

TEST(AncestryCleanUp, WorkedExamplesEntryByEntry) {
  // Two cases share this input to show how the clean-ups differ. The one for shared matches keeps
  // "4 segments" and "1,020 cM" and drops "Parent 2's side"; the one for relatives drops the
  // segment counts, turns "Parent 2's side" into "Unassigned" and writes "1020 cM".
  const QStringList icwInput = {"DNA Matches",
                                "You and Alpha Match",
                                "Managed by Delta Match",
                                "Half 2nd cousin",
                                "Shared match:",
                                "Beta Match",
                                "Beta Match Show warning",
                                "Paternal side",
                                "4 segments",
                                "57 cM",
                                "Distant relationship",
                                "Gamma Match",
                                "Both sides",
                                "Parent 2's side",
                                "12 segments",
                                "1,020 cM",
                                "View tree",
                                "Items per page",
                                "50"};
  // Each case compares the whole list, so both the entries dropped and the order of the rest
  // count. "Anna Gaunt" goes because "aunt" is found inside the surname. A name and its "Show
  // warning" copy leave one plain name, whichever comes first. The first and last entries stay as
  // they are, even where their wording would be changed or dropped elsewhere.
  struct Case {
    const char* name;
    QStringList input;
    bool relatives;
    QStringList expected;
  } cases[] = {
      {"relatives",
       {"DNA Matches",
        "Sort by relationship",
        "Alpha Match",
        "Alpha Match",
        "Paternal side",
        "Managed by Delta Match",
        "2nd cousin",
        "1,212 cM | 17% shared DNA",
        "Common ancestor",
        "More options",
        "",
        "Beta Match profile photo",
        "Beta Match Show warning",
        "Parent 1's side",
        "Public linked tree",
        "88 cM | 1% shared DNA",
        "View match",
        "Compare",
        "Items per page",
        "50"},
       true,
       kCleanList},
      {"icws",
       icwInput,
       false,
       {"DNA Matches", "You and Alpha Match", "Shared match:", "Beta Match", "Paternal side", "4 segments", "57 cM",
        "Gamma Match", "Both sides", "12 segments", "1,020 cM", "Items per page", "50"}},
      {"icw input, relatives clean-up",
       icwInput,
       true,
       {"DNA Matches", "You and Alpha Match", "Shared match:", "Beta Match", "Paternal side", "57 cM", "Gamma Match",
        "Both sides", "Unassigned", "1020 cM", "Items per page", "50"}},
      {"entry 0 untouched, last entry keeps commas and wording",
       {"More options Show warning", "Alpha", "Paternal side", "1,5 cM | x", "parent 1's side"},
       true,
       {"More options Show warning", "Alpha", "Paternal side", "15 cM | x", "parent 1's side"}},
      {"contains tests match inside words; repeat judged before Show warning goes",
       {"DNA Matches", "Anna Gaunt", "Beta Match Show warning", "Beta Match", "Paternal side", "Items per page", "50"},
       true,
       {"DNA Matches", "Beta Match", "Paternal side", "Items per page", "50"}},
  };
  for (const Case& c : cases) {
    // A new object for each case, with the lines set directly: the clean-ups run here without a
    // paste, an address or a profile.
    WebPaste page;
    page.lines = c.input;
    if (c.relatives) page.CleanUpAnLines4Relatives();
    else page.CleanUpAnLines4ICWs();
    EXPECT_EQ(page.lines, c.expected) << c.name << ": " << page.lines.join(" ; ").toStdString();
  }
}

// In the last case the address has no "/compare/" part: pKey then keeps the whole beginning of the
// address line, which is no profile's key, yet rKey is filled. A caller must therefore go by the
// return value and not by whether rKey is empty.
TEST_F(WebPasteTest, AncestryIdentificationCutsTheIdsFromTheAddress) {
  struct Case {
    // 1 is a match list, whose address carries only the profile's id, before or after "list" in
    // either case; 2 is a shared matches page, whose address carries the profile's id and then the
    // compared match's.
    int dataType;
    QString address;
    QString pKey;
    QString rKey;
    QString message;
  } cases[] = {
      {1, "https://x/list/0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d?page=2", kListTestId, "", ""},
      {1, "https://x/0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d/LIST?page=2", kListTestId, "", ""},
      {1, "https://x/list/?page=2", "", "", "Select the correct profile first"},
      {2, "https://x/" + kSharedTestId + "/compare/" + kComparedId + "/shared-matches", kSharedTestId, kComparedId, ""},
      {2, "https://x/" + kSharedTestId + "/compare/" + kComparedId + "?filter=abc", kSharedTestId, kComparedId, ""},
      {2, "https://x/" + kComparedId + "/shared-matches", "sourceurl:https://x/" + kComparedId, kComparedId,
       "Copy/Paste Error:  Profile not found"},
  };
  for (const Case& c : cases) {
    // The fixture's page and recorder live through all the cases, so the messages and ErrDisplayed
    // are reset; otherwise a failure in one case would show up in the next.
    messages->shown.clear();
    page.DataType = c.dataType;
    page.SourceId = kAn;
    page.ErrDisplayed = false;
    // The label is in lower case here and "SourceURL:" in the other tests; both must be
    // recognised.
    const bool ok = page.GetAnProfileId(Clip("Version:0.9\r\nsourceurl:" + c.address + "\r\n<html></html>", {"a"}));
    EXPECT_EQ(page.pKey, c.pKey) << c.address.toStdString();
    EXPECT_EQ(page.rKey, c.rKey) << c.address.toStdString();
    EXPECT_EQ(ok, c.message.isEmpty());
    EXPECT_EQ(page.ErrDisplayed, !c.message.isEmpty());
    if (!c.message.isEmpty()) {
      ASSERT_EQ(messages->shown.size(), 1u);
      // Only the beginning is compared, so the message may go on with further advice.
      EXPECT_TRUE(messages->shown[0].message.startsWith(c.message)) << messages->shown[0].message.toStdString();
    }
  }
}

TEST_F(WebPasteTest, AncestryIdentificationFailures) {
  page.DataType = 1;
  page.SourceId = kAn;
  // No CR LF after the address line.
  EXPECT_FALSE(page.GetAnProfileId(Clip("SourceURL:https://x/list/abc\n<html>", {"a"})));
  // The whole address line is no key (segments).
  page.DataType = 3;
  EXPECT_FALSE(page.GetAnProfileId(Clip("SourceURL:https://x/list/abc\r\n<html>", {"a"})));
  // A key of the profile that is not primary.
  const QString merged = "EE000000-0000-4000-8000-00000000000E";
  AddKey(own, merged, kAn, false);
  page.DataType = 1;
  App().Options->UsePrimaryKey = true;
  EXPECT_FALSE(page.GetAnProfileId(Clip("SourceURL:https://x/list/" + merged + "\r\n<html>", {"a"})));
  // The same clip is refused with UsePrimaryKey on and accepted with it off, so the refusal comes
  // from the option and not from the key being unknown.
  App().Options->UsePrimaryKey = false;
  EXPECT_TRUE(page.GetAnProfileId(Clip("SourceURL:https://x/list/" + merged + "\r\n<html>", {"a"})));
  // One message for each of the three refusals, in order, and none for the accepted call.
  // ErrDisplayed is not reset between the calls, so an earlier error does not silence a later one.
  EXPECT_EQ(messages->Texts(),
            (QStringList{WebPaste::ErrMsgText("Profile not found", ""), "Select the correct profile first",
                         "Cannot load data for a merged relative"}));
}

TEST_F(WebPasteTest, AncestryBlanksCollapseOnACopyOnly) {
  page.DataType = 1;
  page.SourceId = kAn;
  // Runs of five blanks in both the html and the text: lines and html must come out with single
  // blanks, while WebData keeps the clipboard's html exactly.
  const QString raw = "SourceURL:https://x/list/" + kListTestId + "\r\n<p>a     b</p>";
  ASSERT_TRUE(page.GetAnProfileId(Clip(raw, {"one     two", "three"})));
  EXPECT_EQ(page.lines, (QStringList{"one two", "three"}));
  EXPECT_TRUE(page.html.endsWith("<p>a b</p>"));
  EXPECT_EQ(page.WebData, raw);
}

TEST_F(WebPasteTest, AncestryMatchListFixture) {
  page.SourceId = kAn;
  ASSERT_TRUE(page.Paste(1, Page("ancestry-list")));
  ASSERT_EQ(page.Relatives.size(), 2u);
  const Relative& a = *page.Relatives[0];
  const Relative& b = *page.Relatives[1];
  EXPECT_EQ(a.RelativeName, "Alpha Match");
  // The side is stored as a letter: P for paternal and U for unassigned here, M and B for maternal
  // and both sides in the shared matches test.
  EXPECT_EQ(a.Side, "P");
  EXPECT_EQ(a.TotalCMS, 1212.0);
  EXPECT_TRUE(a.Hint);
  EXPECT_EQ(a.PrimaryKey, kAlpha.toUpper());
  EXPECT_EQ(a.ProfileKey, kListTestId);
  EXPECT_EQ(a.ProfileId, profile);
  EXPECT_EQ(b.RelativeName, "Beta Match");
  EXPECT_EQ(b.Side, "U");
  EXPECT_EQ(b.TotalCMS, 88.0);
  EXPECT_FALSE(b.Hint);
  EXPECT_EQ(b.PrimaryKey, kBeta.toUpper());
  // Unknown keys are "New", hint or not.
  EXPECT_EQ(Cells(page.DataRows, 6), (QStringList{"New", "New"}));
  // The grid shows totals with one decimal, so 88 appears as "88.0".
  EXPECT_EQ(Cells(page.DataRows, 3), (QStringList{"1212.0", "88.0"}));
  EXPECT_TRUE(messages->shown.empty());
}

// The number of links must equal the number of matches in the text, which is two. A leading TRAITS
// key leaves 3 - 1 = 2 and passes; a TRAITS key in second place or a repeated link leaves 3 and
// the page is refused.
TEST_F(WebPasteTest, AncestryMatchListKeyRules) {
  page.SourceId = kAn;
  struct Case {
    const char* name;
    QStringList ids;
    // Compared exactly, so the blank at the end matters: a wrong number of links gives the text
    // with it, no link at all the text without it.
    QString message;  // empty: listed
  } cases[] = {
      {"a TRAITS first key is dropped", {"TRAITS-overview-0000000000000000000", kAlpha, kBeta}, ""},
      {"a later TRAITS key is kept", {kAlpha, "TRAITS-overview-0000000000000000000", kBeta}, "Invalid clipboard data "},
      {"a link that comes back counts again", {kAlpha, kBeta, kAlpha}, "Invalid clipboard data "},
      {"no link of the profile", {}, "Invalid clipboard data"},
  };
  for (const Case& c : cases) {
    messages->shown.clear();
    page.Paste(1, Clip(ListHtml(c.ids), kCleanList));
    if (c.message.isEmpty()) {
      EXPECT_EQ(page.DataRows.size(), 2u) << c.name;
      EXPECT_TRUE(messages->shown.empty()) << c.name;
    } else {
      // The first case filled the rows of this same page, so this also shows that a refused paste
      // clears the rows of the one before.
      EXPECT_TRUE(page.DataRows.empty()) << c.name;
      // One box: the dispatch's "No valid data found" stays silent.
      EXPECT_EQ(messages->Texts(), QStringList{WebPaste::ErrMsgText(c.message, "")}) << c.name;
    }
  }
}

TEST_F(WebPasteTest, AncestryPagesCutShortOrWithoutHtml) {
  page.SourceId = kAn;
  // The walk reaches the last line without "Items per page".
  QStringList cut = kCleanList.mid(0, 8);
  // The eight lines end at Beta's shared DNA line and the two links fit the two matches, so the
  // absent end marker is the only thing wrong.
  page.Paste(1, Clip(ListHtml({kAlpha, kBeta}), cut));
  EXPECT_TRUE(page.DataRows.empty());
  EXPECT_EQ(messages->Texts().value(0), WebPaste::ErrMsgText("Invalid clipboard data", ""));
  // Too few lines.
  messages->shown.clear();
  page.Paste(1, Clip(ListHtml({kAlpha}), {"DNA Matches", "Alpha", "Paternal side"}));
  EXPECT_EQ(messages->Texts(), QStringList{WebPaste::ErrMsgText("No relative data found", "")});
  // A shared-DNA line before any side line.
  messages->shown.clear();
  // "Zed" has a total but no side line before it, which refuses the whole page although Alpha
  // follows.
  page.Paste(1, Clip(ListHtml({kAlpha}), {"DNA Matches", "Zed", "88 cM | 1%", "Common ancestor", "Alpha",
                                          "Paternal side", "Items per page", "50"}));
  EXPECT_EQ(messages->Texts().value(0), WebPaste::ErrMsgText("Invalid clipboard data", ""));
  // Plain text only.
  messages->shown.clear();
  // Without html there is no address to identify the profile by. WebData then holds the plain
  // text, and the update buttons end up disabled.
  ClipboardData plain;
  plain.Text = kCleanList.join("\r\n");
  page.Paste(1, plain);
  EXPECT_EQ(page.WebData, plain.Text);
  EXPECT_EQ(messages->Texts(), QStringList{WebPaste::ErrMsgText("Invalid clipboard data", "")});
  EXPECT_TRUE(page.UpdateButtonsDisabled);
}

TEST_F(WebPasteTest, AncestrySharedMatchesFixture) {
  page.SourceId = kAn;
  ASSERT_TRUE(page.Paste(2, Page("ancestry-shared")));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
  // myICWs holds the profile's own totals: entry 0 with the compared match, then one with each
  // shared match. ICWs holds the compared match's totals with those same people, so ICWs[0]
  // belongs with myICWs[1]: Beta shares 120 cM with the profile and 30 with Alpha.
  ASSERT_EQ(page.myICWs.size(), 3u);
  ASSERT_EQ(page.ICWs.size(), 2u);
  // The paste itself stores the compared match as a relative, so its key must now lead to an id;
  // the checks after this depend on it.
  const qint64 compared = RelativeMethods::ToRelativeId(kComparedId.toUpper(), kAn);
  ASSERT_GT(compared, 0);
  const Match& head = *page.myICWs[0];
  EXPECT_EQ(head.RelativeId1, own);
  EXPECT_EQ(head.RelativeId2, compared);
  EXPECT_EQ(head.cMS, 57.0);
  EXPECT_EQ(head.NumSegments, 4);
  EXPECT_EQ(head.ProfileSide, "P");
  EXPECT_EQ(RelativeMethods::ToRelativeField(compared, "RelativeName"), "Alpha Match");
  EXPECT_FALSE(RelativeMethods::ToRelativeField(compared, "StatusDate").isEmpty());

  const Match& beta = *page.myICWs[1];
  EXPECT_EQ(beta.RelativeData->RelativeName, "Beta Match");
  EXPECT_TRUE(beta.RelativeData->Hint);
  EXPECT_EQ(beta.cMS, 120.0);
  EXPECT_EQ(beta.ProfileSide, "M");
  EXPECT_EQ(page.myICWs[2]->RelativeData->RelativeName, "Gamma Match");
  EXPECT_EQ(page.myICWs[2]->ProfileSide, "B");
  EXPECT_EQ(page.ICWs[0]->cMS, 30.0);
  EXPECT_EQ(page.ICWs[1]->cMS, 22.0);
  EXPECT_EQ(page.ICWs[0]->RelativeData->DataSource, kAn);
  EXPECT_EQ(page.ICWs[0]->MatchId1, kComparedId.toUpper());
  ASSERT_EQ(page.DataRows.size(), 2u);
  // Here a hint does show in the status column, unlike in the match list, where both unknown
  // matches read "New".
  EXPECT_EQ(Cells(page.DataRows, 6), (QStringList{"Hint", "New"}));
  EXPECT_EQ(page.DataRows[0].Tag, compared);
  EXPECT_EQ(page.DataRows[0].Tip0, "Alpha Match");
  EXPECT_EQ(page.DataRows[1].Tip1, "Gamma Match");

  // Pasting again stores the compared match once.
  page.Paste(2, Page("ancestry-shared"));
  EXPECT_EQ(Count("Select count(*) from MatchKeys where MatchKey = ?", {kComparedId.toUpper()}), 1);
  // The two are the profile's own relative and the compared match: Beta and Gamma are only listed,
  // and pasting does not store them.
  EXPECT_EQ(Count("Select count(*) from Relatives"), 2);
}

TEST_F(WebPasteTest, AncestrySharedMatchesFailures) {
  page.SourceId = kAn;
  ClipboardData c = Page("ancestry-shared");
  // Kept so that the next step can put it back. The cut html retains the part before "<html>" with
  // the address, so identification still has its ids and only the links are gone.
  const QString html = c.Html;
  // No "/with/" link.
  c.Html = html.section("<html>", 0, 0) + "<html></html>";
  page.Paste(2, c);
  EXPECT_EQ(messages->Texts(), QStringList{WebPaste::ErrMsgText("Invalid clipboard data", "")});
  // "Items per page" before the head line.
  messages->shown.clear();
  c.Html = html;
  // The html is whole again, so the text alone is at fault: the end marker comes before "You and
  // Alpha Match" and stops the search for the name.
  c.Text = "DNA Matches\r\nItems per page\r\nYou and Alpha Match\r\n50";
  page.Paste(2, c);
  EXPECT_EQ(messages->Texts(), QStringList{WebPaste::ErrMsgText("Relative name not found", "")});
  // The compared match is a merged relative's secondary key.
  messages->shown.clear();
  App().Options->UsePrimaryKey = true;
  // "ZZZ" is the relative's primary key and the compared id a secondary one, the state a merge
  // leaves. With UsePrimaryKey on, the paste must stop with one message and list no shared match.
  const qint64 other = AddRelative("Other", kAn);
  AddKey(other, "ZZZ", kAn);
  AddKey(other, kComparedId.toUpper(), kAn, false);
  page.Paste(2, Page("ancestry-shared"));
  EXPECT_EQ(messages->Texts(), QStringList{"Cannot load data for a merged relative"});
  EXPECT_TRUE(page.ICWs.empty());
}
