#pragma once
// Spell marks for the text areas that check spelling while typing: unknown
// words get a red wavy underline. The marks live in the text layout only:
// they never reach the document's formats, its RTF, or an undo step. With no
// dictionary on the machine there are no marks and no message.

#include <QSyntaxHighlighter>

class QPlainTextEdit;
class QTextEdit;

namespace ui {

class SpellHighlighter : public QSyntaxHighlighter {
  Q_OBJECT

 public:
  explicit SpellHighlighter(QTextDocument* doc);
  // True when a dictionary was found.
  static bool Available();
  static bool IsKnown(const QString& word);

 protected:
  void highlightBlock(const QString& text) override;
};

void AddSpellChecking(QTextEdit* edit);
void AddSpellChecking(QPlainTextEdit* edit);

}  // namespace ui
