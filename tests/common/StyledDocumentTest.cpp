// The paragraph adapter, the two pages' formatting operations and the two
// alignment lists, on plain QTextDocuments.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>

#include "common/StyledDocument.h"

namespace SD = StyledDocument;

namespace {

QString Letters(const QTextDocument& doc) {
  QString out;
  // One letter for each counted paragraph, so "A\nB\n" gives two letters although the document has
  // three blocks.
  for (int i = 0; i < SD::ParagraphCount(doc); ++i) out += SD::AlignmentLetter(doc, i);
  return out;
}

QTextCharFormat FormatAt(QTextDocument& doc, int position) {
  QTextCursor c(&doc);
  // A cursor reports the format of the character before it, so the position moves one on to
  // describe the character at the given place. There must be a character there.
  c.setPosition(position + 1);
  return c.charFormat();
}

void Fill(QTextDocument& doc, const QString& text) {
  // Clearing first lets one document be filled repeatedly without alignments left over from the
  // earlier text.
  doc.clear();
  SD::Append(doc, text);
}

}  // namespace

TEST(StyledDocumentTest, ParagraphCountIgnoresAFinalLineBreak) {
  // A line break ends a paragraph instead of separating two, so "A\n" is one. The second break in
  // "A\n\n" ends an empty paragraph, which does count.
  const std::vector<std::pair<QString, int>> cases = {{"", 0}, {"A", 1}, {"A\n", 1}, {"A\n\n", 2}, {"A\nB", 2}};
  for (const auto& [text, n] : cases) {
    QTextDocument doc;
    Fill(doc, text);
    EXPECT_EQ(SD::ParagraphCount(doc), n) << text.toStdString();
  }
  QTextDocument doc;
  Fill(doc, "One\nTwo\n");
  // "One" and its break take positions 0 to 3, so "Two" starts at 4. Its length leaves out the
  // break.
  EXPECT_EQ(SD::Paragraph(doc, 1).start, 4);
  EXPECT_EQ(SD::Paragraph(doc, 1).length, 3);
  // With two paragraphs, index 2 is N and gives the same paragraph as index 1. From 3 on, and
  // below 0, the result is invalid.
  EXPECT_EQ(SD::Paragraph(doc, 2).start, 4);  // N is the last
  EXPECT_FALSE(SD::Paragraph(doc, 3).IsValid());
  EXPECT_FALSE(SD::Paragraph(doc, -1).IsValid());
}

// Both numberings in one table: page 10 counts from 0 with N the last, page
// 11 from 1; an index out of range or an unknown letter changes nothing.
TEST(StyledDocumentTest, AlignItInBothNumberings) {
  struct Case {
    const char* what;
    bool fromOne;
    QString letter;
    int index;
    QString letters;       // afterwards, paragraphs of "A\nB\nC\n"
    int selStart, selEnd;  // page 11's selection afterwards
  };
  // The letters stand at positions 0, 2 and 4, so the third paragraph is selected as 4 to 5. An
  // index out of range leaves the caret at 1, where it was. An unknown letter in a valid paragraph
  // still selects it (2 to 3) but aligns nothing.
  const std::vector<Case> cases = {
      {"page 10, first", false, "C", 0, "CLL", 0, 0},
      {"page 10, N", false, "C", 3, "LLC", 0, 0},
      {"page 10, N-1", false, "C", 2, "LLC", 0, 0},
      {"page 10, above N", false, "C", 4, "LLL", 0, 0},
      {"page 10, empty letter", false, "", 1, "LLL", 0, 0},
      {"page 11, third", true, "R", 3, "LLR", 4, 5},
      {"page 11, fourth", true, "R", 4, "LLL", 1, 1},
      {"page 11, unknown letter selects", true, "X", 2, "LLL", 2, 3},
      {"page 11, zero", true, "C", 0, "LLL", 1, 1},
  };
  for (const Case& c : cases) {
    QTextDocument doc;
    Fill(doc, "A\nB\nC\n");
    QTextCursor cursor(&doc);
    // Starting at 1 and not at 0 tells a caret that was left alone from one that was sent to the
    // start.
    cursor.setPosition(1);
    if (c.fromOne) {
      DocumentFormat::AlignIt(cursor, c.letter, c.index);
    } else {
      ReportFormat::AlignIt(cursor, c.letter, c.index);
    }
    EXPECT_EQ(Letters(doc), c.letters) << c.what;
    // The selection is compared for page 11 alone; the zeros in the page 10 rows are fillers.
    if (c.fromOne) {
      EXPECT_EQ(cursor.selectionStart(), c.selStart) << c.what;
      EXPECT_EQ(cursor.selectionEnd(), c.selEnd) << c.what;
    }
  }
}

TEST(StyledDocumentTest, BoldAndCenterSwitchesOnAndKeepsItalic) {
  for (bool page11 : {false, true}) {
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("Intro\n");
    QTextCharFormat italic;
    italic.setFontItalic(true);
    c.insertText("DNA Confirmation", italic);
    // The break gets a plain format, so the italic belongs to the heading alone.
    c.insertText("\n", QTextCharFormat());
    if (page11) DocumentFormat::BoldAndCenter(c, false);
    else ReportFormat::BoldAndCenter(c, false);
    // "Intro\n" takes six positions, so 6 is the first letter of the heading.
    const QTextCharFormat f = FormatAt(doc, 6);
    EXPECT_EQ(f.fontWeight(), QFont::Bold);
    EXPECT_TRUE(f.fontItalic());
    EXPECT_FALSE(f.fontUnderline());
    // The operation works on the last paragraph; the first keeps its alignment and weight.
    EXPECT_EQ(Letters(doc), "LC");
    EXPECT_NE(FormatAt(doc, 0).fontWeight(), QFont::Bold);
    if (page11) {
      // This page leaves the treated paragraph selected, and the second call below starts from
      // that selection.
      EXPECT_EQ(c.selectedText(), "DNA Confirmation");
    }
    // The flag adds the underline, and text that is already bold and centred takes the call again
    // without harm.
    if (page11) DocumentFormat::BoldAndCenter(c, true);
    else ReportFormat::BoldAndCenter(c, true);
    EXPECT_TRUE(FormatAt(doc, 6).fontUnderline());
  }
}

TEST(StyledDocumentTest, ItalicPlainAndBoldit) {
  QTextDocument doc;
  // The checks below build on one another: each operation works on what the one before left.
  // "Head\n" is five long, so position 6 is the C inside the brackets.
  Fill(doc, "Head\n(Confident)\n");
  QTextCursor c(&doc);
  ReportFormat::Boldit(c);
  EXPECT_EQ(FormatAt(doc, 6).fontWeight(), QFont::Bold);
  EXPECT_EQ(Letters(doc), "LL");  // Boldit leaves the alignment
  DocumentFormat::ItalicIt(c, false);
  EXPECT_TRUE(FormatAt(doc, 6).fontItalic());
  EXPECT_EQ(FormatAt(doc, 6).fontWeight(), QFont::Bold);  // kept
  EXPECT_EQ(Letters(doc), "LC");
  // Bold and italic go, but the centring that ItalicIt brought stays.
  DocumentFormat::PlainText(c);
  EXPECT_FALSE(FormatAt(doc, 6).fontItalic());
  EXPECT_NE(FormatAt(doc, 6).fontWeight(), QFont::Bold);
  EXPECT_EQ(Letters(doc), "LC");
}

TEST(StyledDocumentTest, SetAppendPlacesTheCaret) {
  struct Case {
    const char* what;
    QString text;
    int selStart, selEnd;
    int caret;
  };
  // In "Ab\nCd\n" the last paragraph runs from 3 to 5. The caret goes to 3 when nothing is
  // selected, and to 5 when the selection covers that paragraph to its end. Without the final
  // break the positions are the same.
  const std::vector<Case> cases = {
      {"nothing selected: start of the last paragraph", "Ab\nCd\n", 1, 1, 3},
      {"last paragraph selected: its end", "Ab\nCd\n", 3, 5, 5},
      {"past the end goes to the end", "Ab\nCd", 0, 5, 5},
      {"no final line break", "Ab\nCd", 0, 0, 3},
      {"empty text: the start", "", 0, 0, 0},
  };
  for (const Case& k : cases) {
    for (bool page11 : {false, true}) {
      QTextDocument doc;
      Fill(doc, k.text);
      QTextCursor c(&doc);
      c.setPosition(k.selStart);
      // KeepAnchor turns the move into a selection from selStart; equal values leave a bare caret.
      c.setPosition(k.selEnd, QTextCursor::KeepAnchor);
      if (page11) DocumentFormat::SetAppend(c);
      else ReportFormat::SetAppend(c);
      EXPECT_EQ(c.position(), k.caret) << k.what;
      EXPECT_FALSE(c.hasSelection()) << k.what;
    }
  }
}

// An empty document still has one block but counts no paragraphs, so neither page has anything to
// work on, whatever index it is given.
TEST(StyledDocumentTest, OperationsOnAnEmptyTextChangeNothing) {
  QTextDocument doc;
  QTextCursor c(&doc);
  ReportFormat::BoldAndCenter(c, true);
  ReportFormat::Boldit(c);
  ReportFormat::AlignIt(c, "C", 0);
  DocumentFormat::BoldAndCenter(c, true);
  DocumentFormat::ItalicIt(c, true);
  DocumentFormat::PlainText(c);
  DocumentFormat::AlignIt(c, "C", 1);
  EXPECT_TRUE(doc.isEmpty());
  // isEmpty looks at the text alone, so the alignment of the one block needs its own check.
  EXPECT_EQ(doc.firstBlock().blockFormat().alignment() & Qt::AlignHCenter, 0);
}

// Both alignment lists in one table: the report's list skips the first
// paragraph and repeats the last; the research document's is one letter a
// paragraph.
TEST(StyledDocumentTest, AlignmentListsByTable) {
  struct Case {
    const char* what;
    bool working;
    QString aligned;  // letters set before the save
    QString stored;
    QString loadedFromLeft;  // after loading the list on an all-left copy
  };
  // For C, C, L, C the report's list leaves out the first letter, writes C, L, C and repeats the
  // last: "C~L~C~C". On loading, the first paragraph keeps its left and the repeated letter is not
  // applied, giving LCLC. A report of one stores nothing but the repeat, so loading it changes
  // nothing.
  const std::vector<Case> cases = {
      {"report of four", false, "CCLC", "C~L~C~C", "LCLC"},
      {"report of one: never applied", false, "R", "R", "L"},
      {"research document", true, "CCL", "C~C~L", "CCL"},
      {"research document, last right", true, "LCR", "L~C~R", "LCR"},
  };
  for (const Case& k : cases) {
    QTextDocument doc;
    QStringList lines;
    for (int i = 0; i < k.aligned.size(); ++i) lines << QString("P%1").arg(i);
    Fill(doc, lines.join('\n') + "\n");
    for (int i = 0; i < k.aligned.size(); ++i) SD::SetAlignment(doc, i, QString(k.aligned[i]));
    const QString stored = k.working ? SD::WorkingAlignments::Encode(doc) : SD::NarrativeAlignments::Encode(doc);
    EXPECT_EQ(stored, k.stored) << k.what;
    QTextDocument copy;
    // The copy starts all left, so a C or R in it can come from the list alone.
    Fill(copy, lines.join('\n') + "\n");
    if (k.working) SD::WorkingAlignments::Apply(copy, stored);
    else SD::NarrativeAlignments::Apply(copy, stored);
    EXPECT_EQ(Letters(copy), k.loadedFromLeft) << k.what;
  }
}

TEST(StyledDocumentTest, AlignmentListsKeepPositionsAndIgnoreTheRest) {
  // Empty and unknown letters keep their place; the surplus is ignored.
  QTextDocument doc;
  Fill(doc, "a\nb\nc\nd\ne\n");
  SD::SetAlignment(doc, 2, "R");
  // The five paragraphs take C, empty, X, C, R in turn. The empty place keeps L, the unknown X
  // keeps the R set above, and the last two letters have no paragraph.
  SD::WorkingAlignments::Apply(doc, "C~~X~C~R~C~C");
  EXPECT_EQ(Letters(doc), "CLRCR");
  // The report's list: fewer letters than paragraphs leaves the later ones.
  Fill(doc, "a\nb\nc\nd\n");
  SD::SetAlignment(doc, 0, "R");
  SD::SetAlignment(doc, 3, "R");
  // The first C goes to the second paragraph. The last letter of a list counts as the repeat and
  // is not applied, so the third paragraph stays left.
  SD::NarrativeAlignments::Apply(doc, "C~C");
  EXPECT_EQ(Letters(doc), "RCLR");
  // An empty list leaves every alignment.
  SD::NarrativeAlignments::Apply(doc, "");
  SD::WorkingAlignments::Apply(doc, "");
  EXPECT_EQ(Letters(doc), "RCLR");
}
