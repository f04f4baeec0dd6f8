/*
 * Maps paragraph indexes onto the blocks of a QTextDocument and does all formatting through that
 * mapping. BlockAt resolves an index, Paragraph turns it into a character span, and SwitchOn,
 * SetPlain and SetAlignment merge formats into the document through short-lived cursors of their
 * own. The two alignment codecs read and write paragraph letters with the same functions.
 * ReportFormat leaves the caller's cursor where it was except in SetAppend, while DocumentFormat
 * also moves the caller's selection onto the paragraph, which its SetAppend then measures.
 */
#include "common/StyledDocument.h"

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

namespace StyledDocument {

int ParagraphCount(const QTextDocument& doc) {
  if (doc.isEmpty()) return 0;
  const int blocks = doc.blockCount();
  // A block's length counts its separator, so an empty last block has length 1 and is left out.
  // "A\n" has two blocks, the last of length 1, which gives 1.
  return doc.lastBlock().length() <= 1 ? blocks - 1 : blocks;
}

namespace {

// Accepts 0 to n, where n - 1 and n both name the last paragraph: with three paragraphs, 2 and 3
// give the same block. Loops that must not touch the last paragraph twice have to stop below n
// themselves.
QTextBlock BlockAt(const QTextDocument& doc, int index) {
  const int n = ParagraphCount(doc);
  if (n == 0 || index < 0 || index > n) return {};
  return doc.findBlockByNumber(index == n ? n - 1 : index);
}

// Matches exactly one capital letter. The Qt::AlignLeft returned on failure is only a filler, so
// callers must look at ok first.
Qt::Alignment FromLetter(const QString& letter, bool* ok) {
  *ok = true;
  if (letter == QLatin1String("L")) return Qt::AlignLeft;
  if (letter == QLatin1String("C")) return Qt::AlignHCenter;
  if (letter == QLatin1String("R")) return Qt::AlignRight;
  *ok = false;
  return Qt::AlignLeft;
}

QChar LetterOf(const QTextBlock& block) {
  const Qt::Alignment a = block.blockFormat().alignment();
  if (a & Qt::AlignHCenter) return QLatin1Char('C');
  if ((a & Qt::AlignRight) && !(a & Qt::AlignJustify)) return QLatin1Char('R');
  return QLatin1Char('L');
}

// The end is clamped because QTextCursor refuses a position past the end of the document and would
// then leave the selection empty.
QTextCursor Select(QTextDocument& doc, const Span& span) {
  QTextCursor c(&doc);
  c.setPosition(span.start);
  c.setPosition(std::min(span.start + span.length, EndPosition(doc)), QTextCursor::KeepAnchor);
  return c;
}

}  // namespace

Span Paragraph(const QTextDocument& doc, int index) {
  const QTextBlock b = BlockAt(doc, index);
  if (!b.isValid()) return {};
  // The separator counted by length() is taken off, so an empty paragraph gives a valid span of
  // length 0, which SwitchOn and SetPlain skip.
  return {b.position(), b.length() - 1};
}

QChar AlignmentLetter(const QTextDocument& doc, int index) {
  const QTextBlock b = BlockAt(doc, index);
  return b.isValid() ? LetterOf(b) : QLatin1Char('L');
}

bool SetAlignment(QTextDocument& doc, int index, const QString& letter) {
  bool ok = false;
  const Qt::Alignment a = FromLetter(letter, &ok);
  const QTextBlock b = BlockAt(doc, index);
  // Both the letter and the block are checked before any cursor is made, so a refused call leaves
  // the document untouched.
  if (!ok || !b.isValid()) return false;
  QTextCursor c(b);
  QTextBlockFormat f;
  f.setAlignment(a);
  // Merging a format that holds nothing but the alignment keeps the block's other properties, such
  // as indents and tabs; setting the format would drop them.
  c.mergeBlockFormat(f);
  return true;
}

// A false flag leaves its property out of the merged format, so text that is already italic stays
// italic when only bold is asked for.
void SwitchOn(QTextDocument& doc, const Span& span, bool bold, bool italic, bool underline) {
  if (!span.IsValid() || span.length <= 0) return;
  QTextCharFormat f;
  if (bold) f.setFontWeight(QFont::Bold);
  if (italic) f.setFontItalic(true);
  if (underline) f.setFontUnderline(true);
  Select(doc, span).mergeCharFormat(f);
}

// Unlike in SwitchOn, the off values are set explicitly, since a property missing from a merged
// format changes nothing. Font family, size and colour stay.
void SetPlain(QTextDocument& doc, const Span& span) {
  if (!span.IsValid() || span.length <= 0) return;
  QTextCharFormat f;
  f.setFontWeight(QFont::Normal);
  f.setFontItalic(false);
  f.setFontUnderline(false);
  Select(doc, span).mergeCharFormat(f);
}

void Append(QTextDocument& doc, const QString& text) {
  QTextCursor c(&doc);
  c.movePosition(QTextCursor::End);
  // Appended text is plain in the font at the end: the sections format
  // their headings themselves, and a bold heading must not run on.
  QTextCharFormat f = c.charFormat();
  f.setFontWeight(QFont::Normal);
  f.setFontItalic(false);
  f.setFontUnderline(false);
  c.insertText(text, f);
}

// characterCount includes the final paragraph separator, which no caret can pass. An empty
// document counts 1 and gives 0.
int EndPosition(const QTextDocument& doc) { return std::max(0, doc.characterCount() - 1); }

void CaretToStart(QTextCursor& cursor) {
  if (!cursor.document() || cursor.document()->isEmpty()) return;
  cursor.setPosition(0);
}

namespace NarrativeAlignments {

QString Encode(const QTextDocument& doc) {
  const int n = ParagraphCount(doc);
  QStringList letters;
  for (int i = 1; i < n; ++i) letters << AlignmentLetter(doc, i);
  // Index n is the alias for the last paragraph, so its letter is written twice. Paragraphs
  // aligned L, C, R give "C~R~R", and the first paragraph's L is not stored. A single paragraph
  // gives just its own letter.
  if (n > 0) letters << AlignmentLetter(doc, n);
  return letters.join(QLatin1Char('~'));
}

void Apply(QTextDocument& doc, const QString& list) {
  if (list.isEmpty()) return;
  const QStringList letters = list.split(QLatin1Char('~'));
  const int n = ParagraphCount(doc);
  // With "C~R~R" and three paragraphs, k = 1 puts C on the second and k = 2 puts R on the third.
  // An unknown or empty letter is refused by SetAlignment, and its paragraph keeps what it had.
  for (int k = 1; k < letters.size() && k < n; ++k) SetAlignment(doc, k, letters[k - 1]);
}

}  // namespace NarrativeAlignments

namespace WorkingAlignments {

QString Encode(const QTextDocument& doc) {
  const int n = ParagraphCount(doc);
  QStringList letters;
  for (int i = 0; i < n; ++i) letters << AlignmentLetter(doc, i);
  return letters.join(QLatin1Char('~'));
}

void Apply(QTextDocument& doc, const QString& list) {
  if (list.isEmpty()) return;
  const QStringList letters = list.split(QLatin1Char('~'));
  const int n = ParagraphCount(doc);
  // The k < n limit matters because index n would reach the last paragraph again: for two
  // paragraphs, "L~C~R" would otherwise replace the C with R.
  for (int k = 0; k < letters.size() && k < n; ++k) SetAlignment(doc, k, letters[k]);
}

}  // namespace WorkingAlignments

}  // namespace StyledDocument

namespace SD = StyledDocument;

namespace {

// Dereferences without a check, so each caller tests cursor.document() first.
QTextDocument& DocOf(QTextCursor& c) { return *c.document(); }

void SelectSpan(QTextCursor& c, const SD::Span& span) {
  c.setPosition(span.start);
  c.setPosition(std::min(span.start + span.length, SD::EndPosition(*c.document())), QTextCursor::KeepAnchor);
}

void SetAppendOn(QTextCursor& c) {
  if (!c.document()) return;
  QTextDocument& doc = DocOf(c);
  const int n = SD::ParagraphCount(doc);
  if (n == 0) {
    c.setPosition(0);
    return;
  }
  // Measured before the caret moves, because setPosition drops the selection. With the last
  // paragraph at 10 and four characters selected, the caret goes to 14; with nothing selected it
  // goes to 10.
  const int length = c.selectionEnd() - c.selectionStart();
  c.setPosition(std::min(SD::Paragraph(doc, n).start + length, SD::EndPosition(doc)));
}

}  // namespace

namespace ReportFormat {

void AlignIt(QTextCursor& cursor, const QString& letter, int index) {
  if (cursor.document()) SD::SetAlignment(DocOf(cursor), index, letter);
}

void BoldAndCenter(QTextCursor& cursor, bool underline) {
  if (!cursor.document()) return;
  QTextDocument& doc = DocOf(cursor);
  const int n = SD::ParagraphCount(doc);
  if (n == 0) return;
  SD::SetAlignment(doc, n, QStringLiteral("C"));
  // The formatting runs on separate cursors, so the caller's selection keeps its length for a
  // later SetAppend.
  SD::SwitchOn(doc, SD::Paragraph(doc, n), true, false, underline);
}

void Boldit(QTextCursor& cursor) {
  if (!cursor.document()) return;
  QTextDocument& doc = DocOf(cursor);
  const int n = SD::ParagraphCount(doc);
  if (n > 0) SD::SwitchOn(doc, SD::Paragraph(doc, n), true, false, false);
}

void SetAppend(QTextCursor& cursor) { SetAppendOn(cursor); }

}  // namespace ReportFormat

namespace DocumentFormat {

namespace {
// Selects the last paragraph; false on an empty document.
bool SelectLast(QTextCursor& c) {
  if (!c.document()) return false;
  const int n = SD::ParagraphCount(DocOf(c));
  if (n == 0) return false;
  SelectSpan(c, SD::Paragraph(DocOf(c), n));
  return true;
}
}  // namespace

void AlignIt(QTextCursor& cursor, const QString& letter, int number) {
  if (!cursor.document() || number < 1) return;
  QTextDocument& doc = DocOf(cursor);
  if (number > SD::ParagraphCount(doc)) return;
  // The selection moves even when the letter is then refused by SetAlignment. Number 1 is index 0,
  // and the checks above keep the alias index N out of reach.
  SelectSpan(cursor, SD::Paragraph(doc, number - 1));
  SD::SetAlignment(doc, number - 1, letter);
}

void BoldAndCenter(QTextCursor& cursor, bool underline) {
  // SelectLast leaves the whole paragraph selected, so a SetAppend straight afterwards puts the
  // caret at that paragraph's end.
  if (!SelectLast(cursor)) return;
  QTextDocument& doc = DocOf(cursor);
  const int n = SD::ParagraphCount(doc);
  SD::SwitchOn(doc, SD::Paragraph(doc, n), true, false, underline);
  SD::SetAlignment(doc, n, QStringLiteral("C"));
}

void ItalicIt(QTextCursor& cursor, bool underline) {
  if (!SelectLast(cursor)) return;
  QTextDocument& doc = DocOf(cursor);
  const int n = SD::ParagraphCount(doc);
  SD::SetAlignment(doc, n, QStringLiteral("C"));
  // Bold is passed as false, which keeps any bold already there rather than clearing it.
  SD::SwitchOn(doc, SD::Paragraph(doc, n), false, true, underline);
}

void PlainText(QTextCursor& cursor) {
  if (!SelectLast(cursor)) return;
  QTextDocument& doc = DocOf(cursor);
  // Only character styles are reset; the paragraph keeps its alignment.
  SD::SetPlain(doc, SD::Paragraph(doc, SD::ParagraphCount(doc)));
}

void SetAppend(QTextCursor& cursor) { SetAppendOn(cursor); }

}  // namespace DocumentFormat
