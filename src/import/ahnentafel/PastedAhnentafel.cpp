/*
 * Reads numbered ancestor lines into entries and passes them to a host, and turns pedigree markup
 * into lines of the same shape. Text goes through Normalise first, because Parse looks only for
 * the markers and blanks that it leaves. Parse renumbers each accepted line with RecalcSeq, and
 * Store then replaces the host's rows with the result. One2Tree stands apart from that path and
 * returns text lines, not entries.
 */
#include "import/ahnentafel/PastedAhnentafel.h"

#include <QHash>
#include <QRegularExpression>
#include <limits>

#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "model/AhnentafelMethods.h"
#include "model/GroupMethods.h"

namespace pasted {

QString Normalise(const QString& text) {
  QString s = text;
  // Slashes become blanks before runs of blanks are collapsed, so "12/3/1850" falls apart into
  // words and ReadPart can find the year.
  for (const QChar c : {QChar('"'), QChar('*'), QChar('/'), QChar('?')}) s.replace(c, QLatin1Char(' '));
  while (s.contains(QLatin1String("  "))) s.replace(QLatin1String("  "), QLatin1String(" "));
  // The longer name goes first; the other order would leave "USA of America".
  s.replace(QLatin1String("United States of America"), QLatin1String("USA"), Qt::CaseInsensitive);
  s.replace(QLatin1String("United States"), QLatin1String("USA"), Qt::CaseInsensitive);
  s.replace(QLatin1String("birth:"), QLatin1String("born:"), Qt::CaseInsensitive);
  s.replace(QLatin1String("death:"), QLatin1String("died:"), Qt::CaseInsensitive);
  return s;
}

// Keeps the path from the root and moves it under the start: the bits of n below its highest one
// are appended to startingSeq. For n = 5 and start 3, k is 2 and top is 4, giving 3 * 4 + 1 = 13.
qint64 RecalcSeq(qint64 n, qint64 startingSeq) {
  if (n < 1) return -1;
  if (n == 1) return startingSeq;
  int k = 0;
  while ((n >> (k + 1)) > 0) ++k;
  const qint64 top = qint64(1) << k;
  // The limit is shifted down instead of the start being shifted up, so the test itself cannot
  // overflow.
  if (startingSeq > (std::numeric_limits<qint64>::max() - (n - top)) >> k) return -1;
  return (startingSeq << k) + (n - top);
}

namespace {
// Matches whole words only: "born:1850" without a blank is not a marker.
int IndexOfWord(const QStringList& words, const char* marker) {
  for (int i = 0; i < words.size(); ++i)
    if (words[i].compare(QLatin1String(marker), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// The words from..to joined, each after a blank; the year is the last word
// that reads as a number above 0 (-1 when none), the place the text with
// its first occurrence removed. A list names the same few places again and
// again, so each text is put in standard form once (places).
void ReadPart(const QStringList& words, int from, int to, qint64& year, QString& place,
              AhnentafelMethods::StdLocations& places) {
  year = -1;
  QString text;
  for (int i = from; i <= to && i < words.size(); ++i) {
    text += QLatin1Char(' ') + words[i];
    const qint64 n = Utilities::toInt(words[i]);
    // A later number replaces an earlier one, so "12 Mar 1850" gives 1850 and the 12 stays in the
    // place text.
    if (n > 0) year = n;
  }
  const QString digits = QString::number(year);
  const qsizetype at = text.indexOf(digits);
  if (at >= 0) text.remove(at, digits.size());
  place = places.Of(text);
}
}  // namespace

std::vector<Entry> Parse(const QString& normalised, qint64 startingSeq) {
  std::vector<Entry> entries;
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
  const QStringList lines = normalised.split(lineEnd);
  AhnentafelMethods::StdLocations places;
  for (const QString& line : lines) {
    if (line.isEmpty()) continue;
    // The number ends at any white space, a tab or a non-breaking space as
    // pages copy them too; the words after it are cut at blanks.
    qsizetype end = 0;
    while (end < line.size() && !line[end].isSpace()) ++end;
    QStringList words{line.left(end)};
    if (end < line.size()) {
      qsizetype next = end + 1;
      while (next < line.size() && line[next].isSpace()) ++next;
      words += line.mid(next).split(QLatin1Char(' '));
    }
    QString first = words[0];
    first.remove(QLatin1Char('.'));
    const qint64 n = Utilities::toInt(first);
    // The generation limit applies to the pasted number, before it is hung under the starting
    // entry.
    if (n < 1 || GroupMethods::ToGeneration(n) > 15) continue;
    const qint64 seq = RecalcSeq(n, startingSeq);
    if (seq < 1) continue;
    const int born = IndexOfWord(words, "born:");
    const int died = IndexOfWord(words, "died:");
    int b = born >= 0 ? born : died;
    // Without either marker the index lies past the end: all words after the number form the name
    // and no birth words are read.
    if (b < 0) b = int(words.size());
    // The name stops at whichever marker comes first.
    const int nameEnd = died >= 0 ? std::min(b, died) : b;
    QString name;
    for (int i = 1; i < nameEnd; ++i)
      name = Utilities::RemoveDoubleSpaces(name + QLatin1Char(' ') + Utilities::ToTitleCase(words[i]));
    name = StringFunctions::toAlpha(name, QString());
    Entry e;
    e.pasted = n;
    e.seq = seq;
    e.name = Utilities::ToTitleCase(name);
    e.surname = Utilities::ToTitleCase(AhnentafelMethods::GetSurname(name));
    // When only "died:" is present, b equals died, the range is empty and the birth year stays -1.
    ReadPart(words, b + 1, died >= 0 ? died - 1 : int(words.size()) - 1, e.birthYear, e.birthPlace, places);
    if (died >= 0) ReadPart(words, died + 1, int(words.size()) - 1, e.deathYear, e.deathPlace, places);
    entries.push_back(std::move(e));
  }
  return entries;
}

void Store(Host& host, const std::vector<Entry>& entries, qint64 startingSeq) {
  host.RemoveAncestors(false);
  // Clearing has to come before the first AddARow, or the new rows would be lost with the old.
  // Entries sharing a number are all passed on, in pasted order.
  host.RemoveAllRows();
  for (const Entry& e : entries)
    host.AddARow(e.seq, e.name, e.surname, e.birthYear, e.birthPlace, e.deathYear, e.deathPlace, QString(), -1, false);
  host.SaveAhnentafel(startingSeq <= 1);
}

// ------------------------------------------------------------------ One2Tree

One2TreeResult One2Tree(const QString& html) {
  One2TreeResult out;
  QString text = html;
  // Quotes go first because the separator below is written without them.
  text.remove(QLatin1Char('"'));
  const QStringList items = text.split(QStringLiteral("><li title="), Qt::KeepEmptyParts, Qt::CaseInsensitive);
  // Piece 0 is the markup before the first list item, so this is the number of items and a
  // person's fields start at offset + 1.
  const qsizetype last = items.size() - 1;
  auto title = [](const QString& item) {
    const qsizetype at = item.indexOf(QLatin1String("style="), 0, Qt::CaseInsensitive);
    return (at < 0 ? item : item.left(at)).trimmed();
  };
  auto year = [](const QString& item) { return Utilities::toInt(Utilities::ToYear(item)); };
  auto place = [&title](const QString& item) {
    return StringFunctions::toAlphanumeric(title(item), QStringLiteral(",-"));
  };
  for (qsizetype offset = 0; offset < last; offset += 8) {
    // An incomplete group voids the whole page: with 12 items the first person is read, then 16 >
    // 12 discards that line too.
    if (offset + 8 > last) {
      out = One2TreeResult{};
      out.status = One2TreeResult::Failed;
      return out;
    }
    QString given = title(items[offset + 1]);
    given.remove(QLatin1String("&quot;"), Qt::CaseInsensitive);
    given = StringFunctions::toAlphanumeric(given, QString());
    const QString surname = StringFunctions::toAlphanumeric(title(items[offset + 2]), QString());
    const qint64 born = year(items[offset + 3]);
    const QString birthPlace = place(items[offset + 4]);
    const qint64 died = year(items[offset + 5]);
    const QString deathPlace = place(items[offset + 6]);
    // The number is the text between the last ">" and the next "<": "...>12</li" gives 12. Without
    // a "<" it is 0, and Parse skips a line so numbered.
    const QString lastPiece = items[offset + 7].section(QLatin1Char('>'), -1);
    const qsizetype lt = lastPiece.indexOf(QLatin1Char('<'));
    const qint64 seq = lt < 0 ? 0 : Utilities::toInt(lastPiece.left(lt));
    QString name = Utilities::ToTitleCase(given) + QLatin1Char(' ') +
                   StringFunctions::toAlphanumeric(Utilities::ToTitleCase(surname), QString());
    if (name.trimmed().isEmpty()) name = QStringLiteral("Private");
    auto yearText = [](qint64 y) { return y == 0 ? QString() : QString::number(y); };
    // The year follows the place because ReadPart keeps the last number, so a known year wins over
    // a number within the place.
    out.lines << QString::number(seq) + QStringLiteral(".  ") + name + QStringLiteral(" born:  ") + birthPlace +
                     QStringLiteral(",  ") + yearText(born) + QStringLiteral(" died:  ") + deathPlace +
                     QStringLiteral(",  ") + yearText(died);
  }
  out.status = out.lines.isEmpty() ? One2TreeResult::NoPerson : One2TreeResult::Converted;
  return out;
}

}  // namespace pasted
