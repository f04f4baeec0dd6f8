#pragma once
// Styled documents (the confirmation reports and the research documents) as
// numbered paragraphs over a QTextDocument, the formatting operations of the
// two document pages, and the alignment lists stored beside the rich text.
//
// Rich text sits in this lower layer, not in ui/: QTextDocument and
// QTextCursor are Qt Gui, so the rules here are tested and the reader fuzzed
// without widgets.
//
// Paragraphs are the blocks of the document, except that a final line break
// opens no paragraph: "A\n" has one paragraph, "" none.

#include <QChar>
#include <QString>
#include <QTextCursor>

class QTextDocument;

namespace StyledDocument {

// ---- The paragraph adapter (indexes from 0; N means the last paragraph)
int ParagraphCount(const QTextDocument& doc);
struct Span {
  int start = -1;
  int length = 0;
  bool IsValid() const { return start >= 0; }
};
// The paragraph's first character and its length without the line break;
// an invalid span for an index outside 0..N.
Span Paragraph(const QTextDocument& doc, int index);
// "L", "C" or "R" (unset and justified read as left); 'L' for no paragraph.
QChar AlignmentLetter(const QTextDocument& doc, int index);
// Sets the paragraph's alignment from a letter; false (nothing changed) for
// another letter or no such paragraph.
bool SetAlignment(QTextDocument& doc, int index, const QString& letter);
// Switches styles on over a range; never off.
void SwitchOn(QTextDocument& doc, const Span& span, bool bold, bool italic, bool underline);
// Bold, italic and underline off over a range.
void SetPlain(QTextDocument& doc, const Span& span);
// Adds plain text at the very end; "\n" starts a new paragraph.
void Append(QTextDocument& doc, const QString& text);
// The last position a caret can take.
int EndPosition(const QTextDocument& doc);
// The caret at the start with nothing selected, for a document with text.
void CaretToStart(QTextCursor& cursor);

// ---- Alignment lists
namespace NarrativeAlignments {
// The letters of paragraphs 2 to N, then the last paragraph's once more.
QString Encode(const QTextDocument& doc);
// Letters 1 to L-1 go to paragraphs 2 to L; the last letter is never applied.
void Apply(QTextDocument& doc, const QString& list);
}  // namespace NarrativeAlignments
namespace WorkingAlignments {
// Letter k is paragraph k's.
QString Encode(const QTextDocument& doc);
void Apply(QTextDocument& doc, const QString& list);
}  // namespace WorkingAlignments

}  // namespace StyledDocument

// The confirmation report's operations: paragraphs from 0, N the last.
namespace ReportFormat {
void AlignIt(QTextCursor& cursor, const QString& letter, int index);
// The last paragraph centred and bold, underlined too when asked.
void BoldAndCenter(QTextCursor& cursor, bool underline);
void Boldit(QTextCursor& cursor);
// The caret at the last paragraph's start plus the selection's length.
void SetAppend(QTextCursor& cursor);
}  // namespace ReportFormat

// The research document's operations: paragraphs from 1 to N. Each selects
// the paragraph it formats and leaves it selected.
namespace DocumentFormat {
void AlignIt(QTextCursor& cursor, const QString& letter, int number);
void BoldAndCenter(QTextCursor& cursor, bool underline);
void ItalicIt(QTextCursor& cursor, bool underline);
void PlainText(QTextCursor& cursor);
void SetAppend(QTextCursor& cursor);
}  // namespace DocumentFormat
