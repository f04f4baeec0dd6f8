// Copied 23andMe pages: the relatives page and the shared-relatives view.

#include "WebPasteSupport.h"
#include "model/RelativeMethods.h"

using namespace webpaste_test;

namespace {
// A page source with one profile link per "id name" entry.
QString Links(const QStringList& entries) {
  QString html = QStringLiteral("Version:0.9\r\nSourceURL:https://you.23andme.com/family/relatives/\r\n<html>");
  for (const QString& e : entries)
    html += QStringLiteral("<a href=\"https://you.23andme.com/profile/%1/\">%2</a>")
                .arg(e.section(' ', 0, 0), e.section(' ', 1));
  return html + QStringLiteral("</html>");
}
}  // namespace

TEST_F(WebPasteTest, TwentyThreeCountLines) {
  page.SourceId = k23;
  struct Case {
    QStringList lines;
    QString name;
    double cms;
    qint64 segments;
    QString note;
  } cases[] = {
      {{"A", "B", "C", "D", "1.00% DNA Shared, 2 segments"}, "C", 74.4, 2, ""},
      {{"A", "B", "C", "D", "0.5% DNA Shared, 3 segments"}, "C", 37.2, 3, ""},
      {{"A", "B", "C", "D", "0.13% DNA Shared, 1 segment"}, "C", 9.671999999999999, 1, ""},
      {{"A", "B", "C", "D", "DNA Shared, 3 segments"}, "C", 0.0, 0, ""},
      // A note between name and relationship (a blank line after it or
      // not): the line two above holds no link, so it is the note.
      {{"C", "Shares great-grandparents", "", "D", "1.00% DNA Shared, 2 segments"},
       "C",
       74.4,
       2,
       "Shares great-grandparents"},
      {{"C", "Shares great-grandparents", "D", "1.00% DNA Shared, 2 segments"},
       "C",
       74.4,
       2,
       "Shares great-grandparents"},
      // A "---" rule with text above it forces the fallback.
      {{"C", "Note", "X", "---", "1.00% DNA Shared, 2 segments"}, "C", 74.4, 2, "Note"},
      // A blank line above the rule is dropped like any other.
      {{"C", "Note", "X", "", "---", "1.00% DNA Shared, 2 segments"}, "C", 74.4, 2, "Note"},
  };
  for (const Case& c : cases) {
    page.Paste(1, Clip(Links({"c3c3c3c3c3c3c3c3 " + c.name}), c.lines));
    ASSERT_EQ(page.Relatives.size(), 1u) << c.lines.join('|').toStdString();
    const Relative& r = *page.Relatives[0];
    EXPECT_EQ(r.RelativeName, c.name);
    EXPECT_DOUBLE_EQ(r.TotalCMS, c.cms);
    EXPECT_EQ(r.TotalSegments, c.segments);
    EXPECT_EQ(r.MRCANote, c.note);
    EXPECT_EQ(r.PrimaryKey, "c3c3c3c3c3c3c3c3");
  }
  // Exact double: the division comes first.
  EXPECT_EQ(0.13 / 100.0 * 7440.0, 9.671999999999999);
}

TEST_F(WebPasteTest, TwentyThreeRelativesFixtureAndLocale) {
  page.SourceId = k23;
  page.Paste(1, Page("23andme-relatives"));
  EXPECT_EQ(Cells(page.DataRows, 0), (QStringList{"Ann Example", "Bob Sample", "Carl Test"}));
  EXPECT_EQ(Cells(page.DataRows, 1), (QStringList{"a1a1a1a1a1a1a1a1", "b2b2b2b2b2b2b2b2", "c3c3c3c3c3c3c3c3"}));
  EXPECT_EQ(Cells(page.DataRows, 3), (QStringList{"74.4", "37.2", "9.7"}));
  EXPECT_EQ(page.Relatives[2]->MRCANote, "Shared ancestor: great-grandparents");
  // Dora Nolink has no profile link and is dropped.
  EXPECT_EQ(page.Relatives.size(), 3u);

  // A decimal comma under a German locale.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  page.Paste(1, Clip(Links({"c3c3c3c3c3c3c3c3 C"}), {"A", "B", "C", "D", "0,5% DNA Shared, 3 segments"}));
  ASSERT_EQ(page.Relatives.size(), 1u);
  EXPECT_DOUBLE_EQ(page.Relatives[0]->TotalCMS, 37.2);
  EXPECT_EQ(page.DataRows[0].Cells[3], "37,2");
}

TEST_F(WebPasteTest, TwentyThreeReadsAboveTheFirstLineAreReported) {
  page.SourceId = k23;
  const QString html = Links({kOwn23 + " You", "c3c3c3c3c3c3c3c3 C"});
  for (const QStringList& lines : {QStringList{"---", "C", "x"}, QStringList{"C", "1.00% DNA Shared, 2 segments"},
                                   QStringList{"", "y", "1.00% DNA Shared, 2 segments"}}) {
    messages->shown.clear();
    page.Paste(1, Clip(html, lines));
    EXPECT_TRUE(page.DataRows.empty());
    // The failure's own box, then the dispatch's, as the flag stays clear.
    EXPECT_EQ(messages->Texts(), (QStringList{WebPaste::ErrMsgText("Invalid clipboard data", ""),
                                              WebPaste::ErrMsgText("No valid data found", "")}))
        << lines.join('|').toStdString();
  }
}

TEST_F(WebPasteTest, TwentyThreeSharedViewFixture) {
  page.SourceId = k23;
  const qint64 ann = AddRelative("Ann Example", k23);
  AddKey(ann, "a1a1a1a1a1a1a1a1", k23);
  page.Paste(2, Page("23andme-shared"));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  // Three odd count lines, the last without its pair.
  ASSERT_EQ(page.myICWs.size(), 3u);
  ASSERT_EQ(page.ICWs.size(), 2u);
  EXPECT_EQ(page.myICWs[0]->ImportNote, "New");
  EXPECT_DOUBLE_EQ(page.myICWs[0]->cMS, 1.2 / 100.0 * 7440.0);
  EXPECT_EQ(page.ICWs[0]->RelativeId1, ann);
  EXPECT_DOUBLE_EQ(page.ICWs[0]->cMS, 0.8 / 100.0 * 7440.0);
  const qint64 frank = RelativeMethods::ToRelativeId("f6f6f6f6f6f6f6f6", k23);
  EXPECT_GT(frank, 0);  // stored, with no pair
  EXPECT_FALSE(RelativeMethods::ToRelativeField(frank, "StatusDate").isEmpty());
  ASSERT_EQ(page.DataRows.size(), 2u);
  EXPECT_EQ(page.DataRows[0].Cells[0], "a1a1a1a1a1a1a1a1 (Ann Example)");
  EXPECT_EQ(page.DataRows[0].Cells[1], "b2b2b2b2b2b2b2b2 (Bob Sample)");
  EXPECT_EQ(page.DataRows[0].Cells[3], "59.5");
  EXPECT_EQ(page.DataRows[0].Cells[5], "New");
  EXPECT_EQ(page.DataRows[0].Tag, RelativeMethods::ToRelativeId("b2b2b2b2b2b2b2b2", k23));

  // A second paste: the relatives are known now.
  page.Paste(2, Page("23andme-shared"));
  EXPECT_EQ(Cells(page.DataRows, 5), (QStringList{"", ""}));
}

TEST_F(WebPasteTest, TwentyThreeSharedViewRefusalsAndUnlinkedNames) {
  page.SourceId = k23;
  App().Options->UsePrimaryKey = true;
  QStringList lines = {"Relatives in Common", "x", "y"};
  QStringList links = {kOwn23 + " You", "a1a1a1a1a1a1a1a1 Page"};
  for (int i = 0; i < 3; ++i) {
    // Each shared relative's key is a merged relative's secondary key: the
    // store refuses it.
    const QString key = QString("m%1m%1m%1m%1m%1m%1m%1m%1").arg(i);
    const qint64 owner = AddRelative("Owner", k23);
    AddKey(owner, "primary" + QString::number(i), k23);
    AddKey(owner, key, k23, false);
    links << key + " Merged" + QString::number(i);
    lines << "Merged" + QString::number(i) << "cousin"
          << "(1.0% you)"
          << "(0.5% page)";
  }
  // A card whose name is in no link: passed over as a whole.
  lines << "Nobody Linked"
        << "cousin"
        << "(2.0% you)"
        << "(1.0% page)";
  links << "g7g7g7g7g7g7g7g7 Last";
  lines << "Last"
        << "cousin"
        << "(3.0% you)"
        << "(1.5% page)";
  page.Paste(2, Clip(Links(links), lines));
  EXPECT_EQ(hooks.status, "3 merged relatives skipped");
  EXPECT_EQ(page.myICWs.size(), 4u);
  ASSERT_EQ(page.ICWs.size(), 1u);
  EXPECT_EQ(page.ICWs[0]->MatchId2, "g7g7g7g7g7g7g7g7");
  EXPECT_DOUBLE_EQ(page.ICWs[0]->cMS, 1.5 / 100.0 * 7440.0);
  // The page relative is unknown: no name in brackets.
  EXPECT_EQ(page.DataRows[0].Cells[0], "a1a1a1a1a1a1a1a1 ()");

  // A merged page relative.
  messages->shown.clear();
  const qint64 owner = AddRelative("Page Owner", k23);
  AddKey(owner, "pagekeyprimary01", k23);
  AddKey(owner, "a1a1a1a1a1a1a1a1", k23, false);
  page.Paste(2, Clip(Links(links), lines));
  EXPECT_EQ(messages->Texts(), QStringList{"Cannot add ICWs for a merged Relative"});
  EXPECT_TRUE(page.myICWs.empty());
}
