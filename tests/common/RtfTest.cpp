// The RTF writer and reader: round trips of what the pages store, standard
// RTF as word processors write it, and values that are not clean RTF.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>

#include "../../fuzz/RtfRun.h"
#include "common/Rtf.h"
#include "common/StyledDocument.h"

namespace SD = StyledDocument;

namespace {

// One line per run: text|family|size|colour|b i u, and one per paragraph
// break with the paragraph's letter.
QStringList Describe(const QTextDocument& doc) {
  // The result is a flat list that EXPECT_EQ can compare and print whole. An empty paragraph adds
  // just its letter, so the break that ends a text shows up as one last "[L]", "[C]" or "[R]".
  QStringList out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const Qt::Alignment a = b.blockFormat().alignment();
    // The tests are on single alignment bits, so justified text falls through to 'L' like plain
    // left text.
    out << QString("[%1]").arg((a & Qt::AlignHCenter) ? 'C' : (a & Qt::AlignRight) ? 'R' : 'L');
    // Qt joins neighbouring text of equal format into one fragment. The list therefore depends on
    // where the format changes and not on how many insertText calls or RTF groups built the text.
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      const QStringList fam = f.fontFamilies().toStringList();
      out << QString("%1|%2|%3|%4|%5%6%7")
                 .arg(it.fragment().text(), fam.value(0, "-"))
                 .arg(f.fontPointSize())
                 .arg(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name() : "-")
                 .arg(f.fontWeight() > QFont::Normal ? "b" : "")
                 .arg(f.fontItalic() ? "i" : "")
                 .arg(f.fontUnderline() ? "u" : "");
    }
  }
  return out;
}

QTextCharFormat Fmt(const QString& family, double size, const QColor& color, bool b, bool i, bool u) {
  QTextCharFormat f;
  f.setFontFamilies({family});
  f.setFontPointSize(size);
  // An invalid colour leaves the property unset, which Describe shows as "-".
  if (color.isValid()) f.setForeground(color);
  f.setFontWeight(b ? QFont::Bold : QFont::Normal);
  f.setFontItalic(i);
  f.setFontUnderline(u);
  return f;
}

// The reader's verdict is dropped here, so this suits input already known to be readable. The
// pointer is to the caller's own document and passes on no ownership.
QTextDocument* Read(const QString& rtf, QTextDocument& doc) {
  Rtf::FromRtf(rtf, doc);
  return &doc;
}

}  // namespace

TEST(RtfTest, RoundTripKeepsTextStylesAndAlignments) {
  QTextDocument doc;
  QTextCursor c(&doc);
  c.insertText("Plain ", Fmt("Georgia", 12, QColor(), false, false, false));
  c.insertText("bold", Fmt("Georgia", 12, QColor(), true, false, false));
  // RTF counts font sizes in half points, so 14.5 is a size it can hold exactly (29), while also
  // checking that the half is not rounded away.
  c.insertText(" italic", Fmt("Georgia", 14.5, QColor("#aa0000"), false, true, false));
  c.insertText(" under", Fmt("Arial", 9, QColor("#0000ff"), false, false, true));
  c.insertText("\n", Fmt("Georgia", 12, QColor(), false, false, false));
  c.insertText("tab\there {braces} back\\slash", Fmt("Arial", 12, QColor("#00aa00"), true, true, true));
  // Two breaks leave paragraph 2 empty, so the accented text is paragraph 3. That is the index
  // aligned below.
  c.insertText("\n\n", Fmt("Georgia", 12, QColor(), false, false, false));
  c.insertText(QString::fromUtf8("é ł 漢 😀"), Fmt("Georgia", 12, QColor(), false, false, false));
  c.insertText("\n", Fmt("Georgia", 12, QColor(), false, false, false));
  SD::SetAlignment(doc, 0, "C");
  SD::SetAlignment(doc, 1, "R");
  SD::SetAlignment(doc, 3, "C");

  const QString rtf = Rtf::ToRtf(doc);
  EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
  // Fonts are numbered in the order the text first uses them: Georgia comes first, Arial with "
  // under".
  EXPECT_TRUE(rtf.contains("{\\f0\\fnil Georgia;}{\\f1\\fnil Arial;}"));
  EXPECT_TRUE(rtf.contains("\\u-10179?\\u-8704?"));  // the emoji as two escapes
  EXPECT_TRUE(rtf.contains("\\u28450?"));
  for (QChar ch : rtf) EXPECT_LT(ch.unicode(), 0x80);

  QTextDocument back;
  EXPECT_TRUE(Rtf::FromRtf(rtf, back));
  EXPECT_EQ(back.toPlainText(), doc.toPlainText());
  EXPECT_EQ(Describe(back), Describe(doc));
  // The document has five blocks, but the last is just what follows the final break and is not
  // counted.
  EXPECT_EQ(SD::ParagraphCount(back), 4);
}

TEST(RtfTest, EmptyAndFinalLineBreakRoundTrip) {
  // The blocks are compared as well as the text, since a reader that opens a paragraph too many or
  // too few at the last \par would show here first. The last text has five blocks, four of them
  // empty.
  for (const QString& text : {QString(), QString("A\n"), QString("\n\nA\n\n")}) {
    QTextDocument doc;
    SD::Append(doc, text);
    QTextDocument back;
    Rtf::FromRtf(Rtf::ToRtf(doc), back);
    EXPECT_EQ(back.toPlainText(), text);
    EXPECT_EQ(back.blockCount(), doc.blockCount());
  }
}

// Hand-written in the shape word processors of the time wrote.
TEST(RtfTest, ReadsStandardRtf) {
  struct Case {
    const char* what;
    QString rtf;
    QString text;
    QStringList runs;  // empty: not checked
  };
  const QString head =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
      "{\\f1\\froman\\fprq2\\fcharset0 Georgia;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
      "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1";
  const std::vector<Case> cases = {
      {"cp1252 and unicode escapes",
       head + "\\pard\\f0\\fs20 Caf\\'e9 \\'93q\\'94 \\uc1\\u322?\\u-10179?\\u-8704?\\par\r\n}",
       QString::fromUtf8("Café “q” ł😀\n"),
       {}},
      {"centred bold heading, then plain",
       head + "\\pard\\qc\\b\\f1\\fs24 Title\\b0\\par\r\n\\pard\\cf1\\ul Red\\ulnone  text\\par\r\n}",
       "Title\nRed text\n",
       {"[C]", "Title|Georgia|12|-|b", "[L]", "Red|Georgia|12|#ff0000|u", " text|Georgia|12|#ff0000|", "[L]"}},
      {"line break, tab and symbols",
       head + "\\pard A\\line B\\tab C\\~D\\{\\}\\\\\\par}",
       "A\nB\tC D{}\\\n",  // the no-break space shows as a blank
       {}},
      {"skipped destinations",
       head + "{\\info{\\author Someone}}{\\*\\unknown junk}{\\stylesheet{\\s0 Normal;}}"
              "\\pard\\qr Right{\\pict\\pngblip 89504e47}\\par}",
       "Right\n",
       {"[R]", "Right|Arial|12|-|", "[R]"}},
      {"uc2 skips two", head + "\\pard\\uc2\\u233\\'e9\\'e9x\\par}", QString::fromUtf8("éx\n"), {}},
      {"plain resets",
       head + "\\pard\\b\\i bold\\plain  plain\\par}",
       "bold plain\n",
       {"[L]", "bold|Arial|12|-|bi", " plain|Arial|12|-|", "[L]"}},
      {"justified reads as left for the letter", head + "\\pard\\qj J\\par}", "J\n", {}},
  };
  for (const Case& k : cases) {
    QTextDocument doc;
    EXPECT_TRUE(Rtf::FromRtf(k.rtf, doc)) << k.what;
    EXPECT_EQ(doc.toPlainText(), k.text) << k.what;
    if (!k.runs.isEmpty()) {
      EXPECT_EQ(Describe(doc), k.runs) << k.what;
    }
  }
  // The table compares the text of the justified case; its letter is checked here.
  QTextDocument j;
  Read(head + "\\pard\\qj J\\par}", j);
  EXPECT_EQ(SD::AlignmentLetter(j, 0), 'L');
}

TEST(RtfTest, ValuesThatAreNotCleanRtf) {
  QTextDocument doc;
  SD::Append(doc, "old");
  // Text without an RTF header is refused, and the document is emptied all the same: "old" must
  // not survive a failed read.
  EXPECT_FALSE(Rtf::FromRtf("Smith-Jones\rJohn Smith\rDNA Confirmation", doc));
  EXPECT_TRUE(doc.isEmpty());

  struct Case {
    const char* what;
    QString rtf;
    QString text;
  };
  // Whatever was read before the damage is kept. Reading ends at the brace that closes the
  // outermost group, so " B" is not text. The huge numbers exceed 32 bits and must not spoil the
  // text after them, and a \bin count longer than the input consumes just what is there.
  const std::vector<Case> cases = {
      {"truncated", "{\\rtf1\\ansi Hello\\par Wor", "Hello\nWor"},
      {"ends in a backslash", "{\\rtf1 Hi\\", "Hi"},
      {"unbalanced closing", "{\\rtf1 A}}}} B", "A"},
      {"huge numbers", "{\\rtf1\\fs99999999999\\f99999999999\\cf-99999999999\\uc99999999 Big\\par}", "Big\n"},
      {"cut hex", "{\\rtf1 x\\'e", "x"},
      {"bin past the end", "{\\rtf1 a\\bin999999999 b}", "a"},
  };
  for (const Case& k : cases) {
    QTextDocument d;
    // The return value is left unchecked for these inputs; the text is what counts.
    Rtf::FromRtf(k.rtf, d);
    EXPECT_EQ(d.toPlainText(), k.text) << k.what;
  }

  // 100,000 nested groups: no recursion, the text inside still read.
  QString deep = "{\\rtf1 ";
  // "\b deep" sits in the innermost group and " after" in the outermost, so the reader has to come
  // back through every level to get both.
  deep += QString(100000, '{') + "\\b deep" + QString(100000, '}') + " after}";
  QTextDocument d;
  EXPECT_TRUE(Rtf::FromRtf(deep, d));
  EXPECT_EQ(d.toPlainText(), "deep after");
}

// Every input the fuzzer kept is read, written and read again.
TEST(RtfTest, FuzzFindingsReplay) {
  const QDir dir(QStringLiteral(TARNWICK_FIXTURES "/fuzz/fuzz_rtf"));
  int count = 0;
  for (const QFileInfo& info : dir.entryInfoList(QDir::Files)) {
    QFile f(info.filePath());
    // An unreadable file ends the test, while a failed replay is reported by file name and the
    // loop goes on.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(rtf_fuzz::RunRtf(f.readAll())) << info.fileName().toStdString();
    ++count;
  }
  // A missing or empty directory gives an empty list, and without this line the test would pass
  // having replayed nothing.
  EXPECT_GT(count, 0);
}
