#include "ui/SpellHighlighter.h"

#include <QFile>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <memory>

#ifdef TARNWICK_HUNSPELL
#include <hunspell/hunspell.hxx>
#endif

namespace ui {

namespace {

#ifdef TARNWICK_HUNSPELL
// The dictionary of the system's language, else US English; loaded once.
Hunspell* Dictionary() {
  static std::unique_ptr<Hunspell> dict = [] {
    std::unique_ptr<Hunspell> d;
    for (const QString& name : {QLocale::system().name(), QStringLiteral("en_US")}) {
      for (const QString& folder : {QStringLiteral("/usr/share/hunspell/"), QStringLiteral("/usr/share/myspell/")}) {
        const QString aff = folder + name + QStringLiteral(".aff"), dic = folder + name + QStringLiteral(".dic");
        if (QFile::exists(aff) && QFile::exists(dic)) {
          d = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
          return d;
        }
      }
    }
    return d;
  }();
  return dict.get();
}
#endif

}  // namespace

SpellHighlighter::SpellHighlighter(QTextDocument* doc) : QSyntaxHighlighter(doc) {}

bool SpellHighlighter::Available() {
#ifdef TARNWICK_HUNSPELL
  return Dictionary() != nullptr;
#else
  return false;
#endif
}

bool SpellHighlighter::IsKnown(const QString& word) {
#ifdef TARNWICK_HUNSPELL
  Hunspell* d = Dictionary();
  if (!d) return true;
  const std::string encoding = d->get_dict_encoding();
  const std::string bytes = encoding == "UTF-8" ? word.toStdString() : word.toLatin1().toStdString();
  return d->spell(bytes);
#else
  Q_UNUSED(word);
  return true;
#endif
}

void SpellHighlighter::highlightBlock(const QString& text) {
  if (!Available()) return;
  static const QRegularExpression kWord(QStringLiteral("\\p{L}[\\p{L}'\\x{2019}]*"));
  QTextCharFormat mark;
  mark.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
  mark.setUnderlineColor(Qt::red);
  for (auto it = kWord.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    QString word = m.captured();
    while (word.endsWith(QLatin1Char('\'')) || word.endsWith(QChar(0x2019))) word.chop(1);
    if (word.size() < 2 || IsKnown(word)) continue;
    setFormat(static_cast<int>(m.capturedStart()), static_cast<int>(word.size()), mark);
  }
}

void AddSpellChecking(QTextEdit* edit) { new SpellHighlighter(edit->document()); }
void AddSpellChecking(QPlainTextEdit* edit) { new SpellHighlighter(edit->document()); }

}  // namespace ui
