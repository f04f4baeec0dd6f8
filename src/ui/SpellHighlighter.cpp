/*
 * Underlines unknown words with a Hunspell dictionary that one shared background thread loads.
 * Constructing a highlighter finds the files and ties its rehighlight to that thread's end; the
 * first block that is not blank starts the thread. Until the dictionary pointer is published,
 * blocks stay unmarked and IsKnown accepts every word. Built without Hunspell, the same interface
 * remains and marks nothing.
 */
#include "ui/SpellHighlighter.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <QThread>
#include <atomic>

#ifdef TARNWICK_HUNSPELL
#include <hunspell/hunspell.hxx>
#endif

namespace ui {

namespace {

#ifdef TARNWICK_HUNSPELL
// The dictionary files of the system's language, else US English.
struct DictionaryFiles {
  QString aff, dic;
};

const DictionaryFiles& Files() {
  // The search runs once. Language is the outer loop, so the system's own language in either
  // folder wins over en_US: de_DE under myspell beats en_US under hunspell. A lone .aff or .dic
  // does not count.
  static const DictionaryFiles files = [] {
    for (const QString& name : {QLocale::system().name(), QStringLiteral("en_US")}) {
      for (const QString& folder : {QStringLiteral("/usr/share/hunspell/"), QStringLiteral("/usr/share/myspell/")}) {
        const QString aff = folder + name + QStringLiteral(".aff"), dic = folder + name + QStringLiteral(".dic");
        if (QFile::exists(aff) && QFile::exists(dic)) return DictionaryFiles{aff, dic};
      }
    }
    return DictionaryFiles{};
  }();
  return files;
}

// Set once by the reading thread; kept to the program's end.
std::atomic<Hunspell*> loaded{nullptr};
// The thread that reads it, made with the first highlighter and started by
// the first text to mark; its end, a queued signal, has the highlighters
// mark their text again.
QThread* reader = nullptr;

Hunspell* Dictionary() { return loaded.load(std::memory_order_acquire); }

QThread* Reader() {
  if (!reader && !Files().aff.isEmpty()) {
    const QByteArray aff = QFile::encodeName(Files().aff), dic = QFile::encodeName(Files().dic);
    // The release store pairs with the acquire load in Dictionary, so whoever sees a non-null
    // pointer sees a fully built object.
    reader = QThread::create(
        [aff, dic] { loaded.store(new Hunspell(aff.constData(), dic.constData()), std::memory_order_release); });
    // The program does not end while the thread still reads.
    qAddPostRoutine([] {
      if (reader) reader->wait();
    });
  }
  return reader;
}

void StartReading() {
  QThread* r = Reader();
  // A finished thread is not started again, so the dictionary is read at most once.
  if (r && !r->isRunning() && !r->isFinished()) r->start();
}
#endif

}  // namespace

SpellHighlighter::SpellHighlighter(QTextDocument* doc) : QSyntaxHighlighter(doc) {
#ifdef TARNWICK_HUNSPELL
  if (QThread* r = Reader(); r && !Dictionary()) connect(r, &QThread::finished, this, &QSyntaxHighlighter::rehighlight);
#endif
}

bool SpellHighlighter::Available() {
#ifdef TARNWICK_HUNSPELL
  return !Files().aff.isEmpty();
#else
  return false;
#endif
}

bool SpellHighlighter::Ready() {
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
  if (!Ready()) {
#ifdef TARNWICK_HUNSPELL
    if (!text.trimmed().isEmpty()) StartReading();
#endif
    return;
  }
  // Digits and hyphens end a word; inner apostrophes, straight or curly, do not, so don't is
  // checked whole.
  static const QRegularExpression kWord(QStringLiteral("\\p{L}[\\p{L}'\\x{2019}]*"));
  QTextCharFormat mark;
  mark.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
  mark.setUnderlineColor(Qt::red);
  for (auto it = kWord.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    QString word = m.captured();
    while (word.endsWith(QLatin1Char('\'')) || word.endsWith(QChar(0x2019))) word.chop(1);
    if (word.size() < 2 || IsKnown(word)) continue;
    // Only the end was trimmed, so the match start still holds: in "teh dogz'" the second match
    // starts at 4 with 5 characters, and 4 of them are marked.
    setFormat(static_cast<int>(m.capturedStart()), static_cast<int>(word.size()), mark);
  }
}

// The document becomes the highlighter's parent and deletes it.
void AddSpellChecking(QTextEdit* edit) { new SpellHighlighter(edit->document()); }
void AddSpellChecking(QPlainTextEdit* edit) { new SpellHighlighter(edit->document()); }

}  // namespace ui
