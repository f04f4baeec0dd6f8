// The paste frame, the error report, the relative rows and the savings.

#include "WebPasteSupport.h"
#include "core/ProjectDatabase.h"
#include "model/ICWMethods.h"
#include "model/RelativeMethods.h"

using namespace webpaste_test;

namespace {
// These tests cover what the sources share: text helpers, the dispatch with its refusals, the
// error box, the relative rows and the three save methods. Most fill the page's lists by hand,
// with records from Person or a local lambda, so that saving and display are checked apart from
// page reading. A save depends on DataType matching its kind of data and on SourceId, which is why
// the tests set both first. Results are checked in three places: the returned Saved value, the
// status text and the database.
std::shared_ptr<Relative> Person(const QString& key, const QString& name, double cms) {
  auto r = std::make_shared<Relative>();
  r->PrimaryKey = key;
  r->RelativeName = name;
  r->TotalCMS = cms;
  return r;
}
}  // namespace

// Needs no page or database, hence a plain TEST.
TEST(WebPasteTextTest, ClipboardValueAndNumberForms) {
  // All three line ends in one string: the existing CR LF must stay a single break and not grow a
  // second CR or LF.
  EXPECT_EQ(WebPasteText::ToCrLf("a\nb\r\nc\rd"), "a\r\nb\r\nc\r\nd");
  EXPECT_EQ(WebPasteText::ToHtmlFormat("<p>x</p>", "https://h/p"), "Version:0.9\r\nSourceURL:https://h/p\r\n<p>x</p>");
  // With an empty address the SourceURL line is left out altogether.
  EXPECT_EQ(WebPasteText::ToHtmlFormat("<p>x</p>", ""), "Version:0.9\r\n<p>x</p>");
  // Only runs of blanks shrink. The tab stays, as it separates table cells, and so do the single
  // blanks beside it.
  EXPECT_EQ(WebPasteText::CollapseBlanks("a     b  c \t  d"), "a b c \t d");
  // Any line end; lines of only white space dropped; cells' tabs kept.
  const QChar nbsp(0x00A0), narrow(0x202F);
  // Traced: the empty line and the line of blank, tab and non-breaking space vanish, "d" keeps its
  // trailing tab, and both special spaces in the last line become ordinary blanks.
  EXPECT_EQ(
      WebPasteText::PageLines(QString("a\r\n\r\nb\nc\rd\t\r\n \t") + nbsp + "\r\ne" + nbsp + "f" + narrow + "g\r\n"),
      (QStringList{"a", "b", "c", "d\t", "e f g"}));
  // The number forms follow the default locale, so it is fixed here to make "." the decimal point
  // and "," the group mark.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  // Rounded to one place with no group mark; a value below 1 loses its leading zero, so 0.5 gives
  // ".5".
  EXPECT_EQ(WebPasteText::FormatOneDecimal(1234.56), "1234.6");
  EXPECT_EQ(WebPasteText::FormatOneDecimal(987), "987.0");
  EXPECT_EQ(WebPasteText::FormatOneDecimal(0.5), ".5");
  EXPECT_EQ(WebPasteText::LeadingNumber("1,234.5 cM"), 1234.5);
  EXPECT_EQ(WebPasteText::LeadingNumber("abc"), 0.0);
  // The default locale holds for the whole process; left as it is, it would change the results of
  // later tests.
  QLocale::setDefault(QLocale::c());
}

TEST_F(WebPasteTest, DispatchRefusalsAndTheErrorReport) {
  // No source.
  EXPECT_FALSE(page.Paste(1, Page("23andme-relatives")));
  EXPECT_EQ(messages->Texts(), QStringList{"Select Source First"});
  // Still 0 although 1 was passed: the refusal comes before the page takes over the data type.
  EXPECT_EQ(page.DataType, 0);

  // The box: seven lines, eight with a hint.
  EXPECT_EQ(WebPaste::ErrMsgText("No valid data found", "").split("\r\n").size(), 7);
  const QStringList withHint =
      WebPaste::ErrMsgText("Incorrect Profile", ".   Select correct profile on MH").split("\r\n");
  // The hint goes in front of the standing advice, which makes eight lines of the usual seven.
  EXPECT_EQ(withHint, (QStringList{"Copy/Paste Error:  Incorrect Profile", "", "Did you:", "",
                                   ".   Select correct profile on MH", ".   Select the correct source?",
                                   ".   Use Chrome browser?", ".   Copy the entire page (Ctrl-A, Ctrl-C)?"}));

  // The flag swallows one box and is cleared.
  messages->shown.clear();
  // An empty row is enough to show that ErrMsg drops rows even when it shows no box.
  page.DataRows.push_back(PasteRow{});
  page.ErrDisplayed = true;
  // With the flag set this call does all but the box: it clears the rows, disables the buttons and
  // resets the flag, so the next call shows its box again.
  page.ErrMsg("first", "");
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_TRUE(page.DataRows.empty());
  EXPECT_FALSE(page.ErrDisplayed);
  EXPECT_TRUE(page.UpdateButtonsDisabled);
  page.ErrMsg("second", "");
  EXPECT_EQ(messages->Texts(), QStringList{WebPaste::ErrMsgText("second", "")});

  // A flag left set by an earlier paste does not swallow the next report.
  messages->shown.clear();
  page.SourceId = k23;
  // Set by hand to stand for a leftover; the paste has to reset it at its start or its own report
  // would be lost.
  page.ErrDisplayed = true;
  page.Paste(1, Clip(QStringLiteral("<html></html>"), {"nothing"}));
  EXPECT_EQ(messages->Texts(), QStringList{WebPaste::ErrMsgText("No valid data found", "")});

  // No current profile.
  messages->shown.clear();
  SetTestProfile(nullptr, hooks);
  // The page holds its own pointer to the profile, so it is cleared along with the current one.
  page.PasteProfile.reset();
  page.Paste(1, Page("23andme-relatives"));
  EXPECT_EQ(messages->Texts(), QStringList{"Select Profile 1st"});
  EXPECT_TRUE(page.Relatives.empty());

  // Over the size cap.
  messages->shown.clear();
  // A profile is needed again, or the paste would stop at the profile check before it reached the
  // size check.
  SetTestProfile(std::make_shared<Profile>(), hooks);
  hooks.CurrentProfile()->Id = profile;
  hooks.CurrentProfile()->RelativeId = own;
  page.PasteProfile = hooks.CurrentProfile();
  ClipboardData big;
  big.HasHtml = true;
  // One character over the limit, the smallest size that must be refused.
  big.Html = QString(WebPasteText::kMaxClipboardChars + 1, QLatin1Char('x'));
  page.Paste(1, big);
  EXPECT_EQ(messages->Texts(), QStringList{WebPaste::ErrMsgText("Copied data is larger than 64 MiB", "")});
}

TEST_F(WebPasteTest, PasteWithoutHtmlDropsTheEarlierRows) {
  page.SourceId = k23;
  page.Paste(1, Page("23andme-relatives"));
  ASSERT_EQ(page.DataRows.size(), 3u);
  // Set to false so that the true checked below must come from the second paste.
  page.UpdateButtonsDisabled = false;
  ClipboardData plain;
  plain.Text = "just text";
  page.Paste(1, plain);
  EXPECT_TRUE(page.DataRows.empty());
  // The plain text is kept for display even though the paste is refused for lack of html.
  EXPECT_EQ(page.WebData, "just text");
  EXPECT_TRUE(page.UpdateButtonsDisabled);
  EXPECT_EQ(messages->Texts(), QStringList{WebPaste::ErrMsgText("No valid data found", "")});
}

TEST_F(WebPasteTest, RelativeRowsMarksAndTags) {
  page.SourceId = kAn;
  // One relative with three keys: primary and secondary at the page's source, and one at another
  // source.
  const qint64 known = AddRelative("Known", kAn);
  AddKey(known, "KNOWN", kAn);
  AddKey(known, "SECOND", kAn, false);
  AddKey(known, "ELSEWHERE", k23);
  // "New" wins over "Hint" for an unknown key. "Merged" shows for a secondary key when
  // UsePrimaryKey is on; with it off the same key counts as plainly known. A key stored under
  // another source still finds its relative.
  struct Case {
    QString key;
    bool hint;
    bool usePrimary;
    QString status;
    qint64 tag;
  } cases[] = {
      {"UNKNOWN", true, true, "New", -1},     {"KNOWN", false, true, "", known},
      {"KNOWN", true, true, "Hint", known},   {"SECOND", false, true, "Merged", known},
      {"SECOND", true, false, "Hint", known}, {"SECOND", false, false, "", known},
      {"ELSEWHERE", false, true, "", known},
  };
  for (const Case& c : cases) {
    App().Options->UsePrimaryKey = c.usePrimary;
    auto r = Person(c.key, "Name", 1234.56);
    r->Hint = c.hint;
    r->TotalSegments = 1234;
    r->LargestSegment = 12.04;
    // Ties the note to the hint, so the tooltip is checked both filled and empty.
    r->MRCANote = c.hint ? "note" : "";
    page.Relatives = {r};
    page.DisplayRelativeList();
    // All cases use the same page, so a size of 1 also shows that the rows are rebuilt and not
    // appended.
    ASSERT_EQ(page.DataRows.size(), 1u);
    const PasteRow& row = page.DataRows[0];
    EXPECT_EQ(row.Cells, (QStringList{"Name", c.key, "", "1234.6", "1234", "12.0", c.status})) << c.key.toStdString();
    EXPECT_EQ(row.Tag, c.tag);
    EXPECT_EQ(row.Tip0, r->MRCANote);
  }
  // The last case left one row behind; displaying an empty list has to remove it.
  page.Relatives.clear();
  page.DisplayRelativeList();
  EXPECT_TRUE(page.DataRows.empty());
}

TEST_F(WebPasteTest, SaveRelatives) {
  page.SourceId = k23;
  page.DataType = 3;
  // Kind 3 is segment data, so the save stops at the guard and only explains itself in the status.
  EXPECT_EQ(page.UpdateRelatives(), WebPaste::Saved::Guard);
  EXPECT_EQ(hooks.status, "Data not from Relative button");
  page.DataType = 1;
  hooks.status.clear();
  // An empty list is its own result and leaves the status untouched.
  EXPECT_EQ(page.UpdateRelatives(), WebPaste::Saved::Empty);
  EXPECT_EQ(hooks.status, "");

  // The minimum is inclusive: 50 and 7 are saved and 6.9 is skipped, giving 2 and 1.
  App().Options->ImportCMS = 7;
  page.Relatives = {Person("k1", "One", 50), Person("k2", "Two", 6.9), Person("k3", "Three", 7)};
  page.Relatives[0]->DataSource = kAn;  // the page's source wins
  // Rows sized to the list, there only to show that a successful save clears them.
  page.DataRows.resize(3);
  page.WebData = "copied";
  EXPECT_EQ(page.UpdateRelatives(), WebPaste::Saved::Done);
  EXPECT_EQ(hooks.status, "2 added/updated and 1 skipped");
  EXPECT_TRUE(page.DataRows.empty());
  EXPECT_TRUE(page.WebData.isEmpty());
  EXPECT_GT(RelativeMethods::ToRelativeId("k1", k23), 0);
  // Each saved relative is also linked to the profile, so two saved give two links.
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where ProfileId = ?", {profile}), 2);
}

TEST_F(WebPasteTest, SaveSegments) {
  page.SourceId = kAn;
  page.DataType = 1;
  EXPECT_EQ(page.UpdateSegments(), WebPaste::Saved::Guard);
  EXPECT_EQ(hooks.status, "Data not from Segments button");
  page.DataType = 3;
  App().Options->ImportCMS = 7;
  // The near end of every segment is stored beforehand; the far ends END2 to END4 are left for the
  // save to create.
  const qint64 first = AddRelative("First End", kAn);
  AddKey(first, "END1", kAn);
  // Builds a segment whose positions follow from the chromosome number (chr 2 gives 2000 to 2500),
  // so no two segments in the list coincide.
  auto segment = [&](double cms, const QString& note, int chr, const QString& otherKey) {
    auto m = std::make_shared<Match>();
    m->MatchId1 = "END1";
    m->Chr = chr;
    m->StartPoint = chr * 1000;
    m->EndPoint = chr * 1000 + 500;
    m->cMS = cms;
    m->SNPs = 900;
    m->ImportNote = note;
    m->MatchSource = kAn;
    m->RelativeData->PrimaryKey = otherKey;
    m->RelativeData->RelativeName = "Other " + otherKey;
    m->RelativeData->DataSource = kAn;
    m->RelativeData->TotalCMS = 100;
    return m;
  };
  // Traced with the minimum of 7: 7.0 is saved, 6.9 is too small, "Duplicate" and "Merged" are
  // passed over whatever their size, and "New" is saved, which makes two.
  page.ICWs = {segment(7.0, "", 1, "END2"), segment(6.9, "", 2, "END2"), segment(20, "Duplicate", 3, "END3"),
               segment(20, "Merged", 4, "END4"), segment(12, "New", 5, "END2")};
  EXPECT_EQ(page.UpdateSegments(), WebPaste::Saved::Done);
  EXPECT_EQ(hooks.status, "2 added/updated");
  // The save writes its reason into the record, so a skipped segment can be told from a saved one
  // afterwards.
  EXPECT_EQ(page.ICWs[1]->ImportNote, "cMs < Minimum");
  EXPECT_EQ(Count("Select count(*) from Matches"), 2);
  // A segment that is passed over must not create the relative at its far end either.
  EXPECT_EQ(RelativeMethods::ToRelativeId("END3", -1), -1);
  EXPECT_EQ(RelativeMethods::ToRelativeId("END4", -1), -1);
}

TEST_F(WebPasteTest, SaveICWsCountsThePairsWritten) {
  page.SourceId = kAn;
  page.DataType = 1;
  EXPECT_EQ(page.UpdateICWs(), WebPaste::Saved::Guard);
  EXPECT_EQ(hooks.status, "Data not from ICW button");
  page.DataType = 2;
  const qint64 compared = AddRelative("Compared", kAn);
  AddKey(compared, "CMP", kAn);
  // RelativeId2 is left unset on purpose: the save has to find the second end through the key.
  auto pair = [&](qint64 id1, const QString& key, const QString& note) {
    auto m = std::make_shared<Match>();
    m->RelativeId1 = id1;
    m->MatchId1 = "CMP";
    m->MatchId2 = key;
    m->cMS = 40;
    m->MatchSource = kAn;
    m->ImportNote = note;
    m->RelativeData->PrimaryKey = key;
    m->RelativeData->RelativeName = "Shared " + key;
    m->RelativeData->DataSource = kAn;
    m->RelativeData->TotalCMS = 40;
    return m;
  };
  // Only the profile pairs: stored, then nothing more.
  page.myICWs = {pair(own, "S1", "")};
  // Empty refers to the ICWs list alone; the own-side pair is still written, as the next line
  // shows.
  EXPECT_EQ(page.UpdateICWs(), WebPaste::Saved::Empty);
  EXPECT_GT(RelativeMethods::ToRelativeId("S1", kAn), 0);

  // S1 is saved a second time here, which must not add another row.
  page.myICWs = {pair(own, "S1", ""), pair(own, "S2", ""), pair(own, "S3", ""), pair(own, "S4", "")};
  // "New" and an empty note are written and "Skipped" is not, so three of the four count. S5 has
  // no own-side pair either.
  page.ICWs = {pair(compared, "S1", "New"), pair(compared, "S2", "New"), pair(compared, "S3", ""),
               pair(compared, "S5", "Skipped")};
  EXPECT_EQ(page.UpdateICWs(), WebPaste::Saved::Done);
  EXPECT_EQ(hooks.status, "3 added/updated");
  // The pairs of the compared match found their ends from the profile pairs.
  EXPECT_EQ(page.ICWs[1]->RelativeId2, RelativeMethods::ToRelativeId("S2", kAn));
  EXPECT_EQ(Count("Select count(*) from ICWs where RelativeId1 = ? or RelativeId2 = ?", {compared, compared}), 3);
  // Four own-side pairs, S1 to S4, and three of the compared match make 7; a repeated S1 would
  // make 8.
  EXPECT_EQ(Count("Select count(*) from ICWs"), 7);

  // A pair that cannot be written (both ends one relative) is not counted.
  page.myICWs.clear();
  page.ICWs = {pair(compared, "CMP", "")};
  page.ICWs[0]->RelativeId2 = compared;
  // The list had an entry, so the result is Done although nothing was written; Empty is kept for a
  // list without entries.
  EXPECT_EQ(page.UpdateICWs(), WebPaste::Saved::Done);
  EXPECT_EQ(hooks.status, "0 added/updated");
}

TEST_F(WebPasteTest, SaveP2RKeepsOneRow) {
  const qint64 r = AddRelative("Linked", kAn);
  EXPECT_TRUE(page.SaveP2R(profile, r));
  // A mark on the row: if the second save replaced the row instead of keeping it, the relationship
  // would be gone.
  Db()->Execute("Update ProfileToRelative set Relationship = 'cousin' where RelativeId = ?", {r});
  EXPECT_TRUE(page.SaveP2R(profile, r));
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where RelativeId = ?", {r}), 1);
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where RelativeId = ? and Relationship = 'cousin'", {r}), 1);
  // A relative that does not exist is refused by the foreign key.
  EXPECT_FALSE(page.SaveP2R(profile, 999999));
}

TEST_F(WebPasteTest, KeysWithQuotesAndSqlAreOnlyText) {
  page.SourceId = k23;
  // Holds both kinds of quote and a whole statement, so the display, the save and the lookup each
  // have to treat it as a plain value.
  const QString nasty = "x'); Drop table Relatives; --\"";
  page.DataType = 1;
  page.Relatives = {Person(nasty, "Nasty", 50)};
  page.DisplayRelativeList();
  EXPECT_EQ(page.DataRows[0].Cells[6], "New");
  EXPECT_EQ(page.UpdateRelatives(), WebPaste::Saved::Done);
  EXPECT_GT(RelativeMethods::ToRelativeId(nasty, k23), 0);
  // The save clears the rows but keeps Relatives, so the same record can be shown again; its
  // status is now empty because the key is found.
  page.DisplayRelativeList();
  EXPECT_EQ(page.DataRows[0].Cells[6], "");
}
