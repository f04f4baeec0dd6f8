#pragma once
// Spell marks for the text areas that check spelling while typing: unknown
// words get a red wavy underline. The marks live in the text layout only:
// they never reach the document's formats, its RTF, or an undo step. With no
// dictionary on the machine there are no marks and no message. The
// dictionary is read once, on a thread of its own, from the first text to
// mark: the marks come when it is read, and the window waits for nothing
// meanwhile.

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
  // The dictionary has been read (false without one): the words are known
  // from then on, and every highlighter marks its text again.
  static bool Ready();
  // Known, or no dictionary read yet.
  static bool IsKnown(const QString& word);

 protected:
  void highlightBlock(const QString& text) override;
};

void AddSpellChecking(QTextEdit* edit);
void AddSpellChecking(QPlainTextEdit* edit);

}  // namespace ui
