/*
 * Cuts a pasted page into "~" separated lines by a chain of text edits whose order matters.
 * GedMatchPreProcessing runs the common edits, then picks one path by the marker text found:
 * triangulation pages leave as they are, segment-matching pages go to SegmentMatchingLines, and
 * the rest go to ModGedMatch, which edits the list in place. Both reshaping paths carry the last
 * heading forward, a chromosome or a pair of kits, onto the rows beneath it.
 */
#include "import/paste/PastedText.h"

#include <cmath>

#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "import/webparsers/WebPaste.h"

namespace PastedText {

namespace {

const QString kSegmentMatching = QStringLiteral("Chromosome Segment Matching");
const QString kTriangulation = QStringLiteral("GEDmatch Segment Triangulation");
const QString kChromosomeHeading = QStringLiteral("Matching segments on Chromosome");
const QString kComparingKit = QStringLiteral("Comparing Kit");
constexpr int kMinimumFields = 9;

using WebPasteText::RemoveFirst;

QString ReplaceFirst(const QString& text, const QString& part, const QString& with) {
  const qsizetype at = text.indexOf(part, 0, Qt::CaseInsensitive);
  if (at < 0) return text;
  QString s = text;
  s.replace(at, part.size(), with);
  return s;
}

// One line per shared segment: name, key, chromosome, start, end, cM.
QStringList SegmentMatchingLines(const QStringList& lines) {
  QStringList out;
  qint64 chromosome = 0;
  for (const QString& line : lines) {
    const QStringList columns = line.split(QLatin1Char('~'));
    if (columns.size() < 4) continue;
    const QString& fourth = columns[3];
    if (fourth.contains(kChromosomeHeading, Qt::CaseInsensitive)) {
      // A heading whose number truncates to zero or less leaves the previous chromosome in force.
      const double number = Utilities::toNumber(RemoveFirst(fourth, kChromosomeHeading).trimmed());
      const double whole = std::trunc(number);
      if (whole > 0) chromosome = static_cast<qint64>(whole);
      continue;
    }
    if (chromosome == 0) continue;

    // Only the last bracketed part is the key: "Ann (Lee) (A12)" splits into "Ann ", "Lee " and
    // "A12", giving the name "Ann Lee".
    QString person = columns[2];
    person.replace(QLatin1Char('('), QLatin1Char('\t'));
    person.remove(QLatin1Char(')'));
    const QStringList pieces = person.split(QLatin1Char('\t'));
    if (pieces.size() < 2) continue;
    const QString name = pieces.mid(0, pieces.size() - 1).join(QString()).trimmed();
    const QString key = pieces.last().trimmed();
    const QString head = name + QLatin1Char('~') + key + QLatin1Char('~') + QString::number(chromosome);

    // "10-20 (7.5 cM)" becomes "10-20 -7.5" and so the parts 10, 20 and 7.5; the empty piece after
    // the ")" has too few parts and is skipped.
    for (const QString& piece : fourth.split(QLatin1Char(')'))) {
      const QString segment =
          ReplaceFirst(RemoveFirst(piece, QStringLiteral(" cM")), QStringLiteral("("), QStringLiteral("-"));
      const QStringList parts = segment.split(QLatin1Char('-'));
      if (parts.size() < 3) continue;
      out << head + QLatin1Char('~') + parts[0].trimmed() + QLatin1Char('~') + parts[1].trimmed() + QLatin1Char('~') +
                 parts[2].trimmed();
    }
  }
  return out;
}

// The kit number and the name of one half of a heading: the first word,
// then the words up to the first that holds "[". False when the half has
// fewer than two words.
bool ReadHalf(const QString& half, QString& prefix) {
  const QStringList words = half.split(QLatin1Char(' '));
  if (words.size() < 2) return false;
  prefix += words[0] + QLatin1Char('~');
  for (qsizetype i = 1; i < words.size(); ++i) {
    if (words[i].contains(QLatin1Char('['))) break;
    prefix += words[i] + QLatin1Char(' ');
  }
  prefix = prefix.trimmed();
  return true;
}

}  // namespace

QString NormaliseLineEnds(const QString& text) {
  QString s = text;
  // Pairs go first; otherwise each would turn into two returns and leave a blank line between
  // records.
  s.replace(QLatin1String("\r\n"), QLatin1String("\r"));
  s.replace(QLatin1Char('\n'), QLatin1Char('\r'));
  return s;
}

QStringList GedMatchPreProcessing(const QString& pasted, const QString& matchSource) {
  QString text = NormaliseLineEnds(pasted);
  text.remove(QLatin1Char(','));
  text.replace(QLatin1String(" / "), QLatin1String("\t"));
  text.replace(QLatin1Char('\t'), QLatin1Char('~'));
  // A line that opens with "(" rejoins the one before it, so a name and its bracketed key stay in
  // one record.
  text.replace(QLatin1String("\r("), QLatin1String(" ("));
  if (text.isEmpty()) return {};
  QStringList lines = text.split(QLatin1Char('\r'));
  if (matchSource.compare(QLatin1String("GedMatch"), Qt::CaseInsensitive) != 0) return lines;

  if (text.contains(kTriangulation, Qt::CaseInsensitive)) return lines;
  if (text.contains(kSegmentMatching, Qt::CaseInsensitive)) return SegmentMatchingLines(lines);
  ModGedMatch(lines);
  return lines;
}

void ModGedMatch(QStringList& lines) {
  QString prefix;
  for (QString& line : lines) {
    if (Utilities::StartsWith(line, kComparingKit)) {
      const QString heading = Utilities::RemoveDoubleSpaces(
          RemoveFirst(StringFunctions::toAlphanumeric(line, QStringLiteral("[")), kComparingKit));
      const QStringList halves = heading.split(QStringLiteral(" and Kit "), Qt::KeepEmptyParts, Qt::CaseInsensitive);
      if (halves.size() < 2) continue;
      QString next;
      if (!ReadHalf(halves[0], next)) continue;
      next += QLatin1Char('~');
      prefix = next;
      if (!ReadHalf(halves[1], prefix)) continue;
    }
    // The heading gets the prefix as well, but with no "~" of its own it ends at five fields and
    // falls to the filter below. Data lines under "A1~Ann~B2~Bob" need five fields of their own to
    // reach nine.
    if (!prefix.isEmpty()) line = prefix + QLatin1Char('~') + line;
  }
  // Backwards, so that a removal does not shift the indexes still to be visited.
  for (qsizetype i = lines.size() - 1; i >= 0; --i) {
    if (lines[i].split(QLatin1Char('~')).size() < kMinimumFields) lines.removeAt(i);
  }
}

}  // namespace PastedText
