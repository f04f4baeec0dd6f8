/*
 * Holds the text, number, date and name helpers shared by the program. Numbers pass through
 * toNumber, which toInt and the date functions build on, so unreadable text becomes 0 rather than
 * an error. Today's date comes from LocalNow, whose caches are kept per thread. The privatizing
 * functions at the end depend on App() state: its switches choose between initials and a
 * pseudonym, and its maps keep each drawn pseudonym so that a person is shown under one name.
 */
#include "common/TextUtilities.h"

#include <QDate>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "common/StringFunctions.h"
#include "core/Database.h"
#include "core/ProjectDatabase.h"

namespace Utilities {

bool Contains(const QString& text, const QString& part) { return text.contains(part, Qt::CaseInsensitive); }

bool StartsWith(const QString& text, const QString& prefix) {
  if (prefix.isEmpty()) return true;
  if (text.size() < prefix.size()) return false;
  return text.left(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

// Inner quotes are doubled before the outer pair is added, so a"b becomes "a""b".
QString DoubleQuote(const QString& text) {
  QString inner = text;
  inner.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + inner + QLatin1Char('"');
}

bool isEven(qint64 value) { return value % 2 == 0; }
// Compared with 0 rather than 1 because the remainder of a negative odd number is -1 in C++.
bool isOdd(qint64 value) { return value % 2 != 0; }

// The result has exactly width characters, so longer text loses its start: "12345" at width 3
// gives "345". PadRight cuts the end instead and gives "123".
QString PadLeft(const QString& text, int width) {
  if (width <= 0) return QString();
  return (QString(width, QLatin1Char(' ')) + text).right(width);
}

QString PadRight(const QString& text, int width) {
  if (width <= 0) return QString();
  return (text + QString(width, QLatin1Char(' '))).left(width);
}

// One pass only halves a run of blanks, so the replacement repeats: four blanks become two, then
// one.
QString RemoveDoubleSpaces(const QString& text) {
  QString s = text;
  while (s.contains(u"  ")) s.replace(QStringLiteral("  "), QStringLiteral(" "));
  return s.trimmed();
}

QString toCSV(const QString& text, bool lastField) {
  QString s = text;
  // The pair goes first; otherwise a single Windows line break would turn into two semicolons.
  s.replace(QLatin1String("\r\n"), QLatin1String(";"));
  s.replace(QLatin1Char('\n'), QLatin1Char(';'));
  s.replace(QLatin1Char('\r'), QLatin1Char(';'));
  s = DoubleQuote(s);
  if (!lastField) s += QLatin1Char(',');
  return s;
}

// Reads the longest leading run of sign, ASCII digits and one point, and ignores what follows:
// "12.5kg" gives 12.5, "1,234" gives 1 and "1e5" gives 1. Text with no leading number gives 0.
double toNumber(const QString& text) {
  const QString s = text.trimmed();
  qsizetype end = 0;
  if (end < s.size() && (s[end] == '-' || s[end] == '+')) ++end;
  const qsizetype digitsStart = end;
  while (end < s.size() && s[end].isDigit() && s[end].unicode() < 128) ++end;
  qsizetype intEnd = end;
  if (end < s.size() && s[end] == '.') {
    ++end;
    while (end < s.size() && s[end].isDigit() && s[end].unicode() < 128) ++end;
  }
  // Rejects a lone sign and a lone point. For "-.5" digitsStart and intEnd are 1 and end is 3, so
  // it passes and gives -0.5.
  if (end == digitsStart || (intEnd == digitsStart && end == digitsStart + 1)) return 0.0;
  // Import lines hold several numbers each: short ones are read without the
  // locale machinery (both readers round correctly); anything else goes on.
  if (end <= 40) {
    char buffer[40];
    qsizetype n = 0;
    // A leading plus is skipped because std::from_chars does not accept one. The accepted
    // characters are all ASCII, so the narrowing loses nothing, and the limit of 40 matches the
    // buffer.
    for (qsizetype i = s[0] == '+' ? 1 : 0; i < end; ++i) buffer[n++] = static_cast<char>(s[i].unicode());
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(buffer, buffer + n, v);
    if (ec == std::errc() && ptr == buffer + n) return std::isfinite(v) ? v : 0.0;
  }
  bool ok = false;
  const double v = s.left(end).toDouble(&ok);
  // A run of digits too long for a double ends here as 0, not as infinity.
  if (!ok || !std::isfinite(v)) return 0.0;
  return v;
}

// Fractions are cut towards zero, so "-3.9" gives -3. The limits lie just inside the 64-bit range
// because casting a double beyond it is undefined; values past them become the largest or smallest
// qint64.
qint64 toInt(const QString& text) {
  const double v = std::trunc(toNumber(text));
  if (v >= 9.2e18) return std::numeric_limits<qint64>::max();
  if (v <= -9.2e18) return std::numeric_limits<qint64>::min();
  return static_cast<qint64>(v);
}

QString ToYYYYMMDD(const QString& dateText) {
  QString s = dateText;
  s.replace(QLatin1Char('-'), QLatin1Char('/'));
  const QStringList parts = s.split(QLatin1Char('/'));
  // Text that is not three parts ending in a four-character year comes back with only its dashes
  // changed, so "1985-03-07" becomes "1985/03/07". Month-first "3-7-1985" is reordered below to
  // the same result, and a part that is not a number becomes 00.
  if (parts.size() != 3 || parts[2].size() != 4) return s;
  const qint64 month = toInt(parts[0]);
  const qint64 day = toInt(parts[1]);
  const qint64 year = toInt(parts[2]);
  return QStringLiteral("%1/%2/%3")
      .arg(year, 4, 10, QLatin1Char('0'))
      .arg(month, 2, 10, QLatin1Char('0'))
      .arg(day, 2, 10, QLatin1Char('0'));
}

qint64 DaysApart(const QString& dateText, const QDateTime& reference) {
  constexpr qint64 kUnusable = 99999;
  QString s = ToYYYYMMDD(dateText);
  s.replace(QLatin1Char('-'), QLatin1Char('/'));
  const QStringList parts = s.split(QLatin1Char('/'));
  // ToYYYYMMDD passes unreadable dates through, so the shape is tested again: "3/7/85" arrives
  // unchanged and fails because its first part is not four characters long.
  if (parts.size() != 3 || !reference.isValid() || parts[0].size() != 4) return kUnusable;
  const qint64 year = toInt(parts[0]);
  const qint64 month = toInt(parts[1]);
  const qint64 day = toInt(parts[2]);
  // The ranges are checked before the casts to int, since toInt can return values far beyond int.
  // Dates such as 30 February pass here and are caught by QDate::isValid.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return kUnusable;
  const QDate date(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
  if (!date.isValid()) return kUnusable;
  const QDateTime built(date, QTime(0, 0, 0));
  if (!built.isValid()) return kUnusable;
  auto dayNumber = [](const QDateTime& dt) {
    const qint64 secs = dt.toSecsSinceEpoch();
    // Rounds down for times before 1970 as well: -1 second gives day -1. Plain division would give
    // 0 and merge that day with the first day of 1970.
    return secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
  };
  const qint64 diff = dayNumber(reference) - dayNumber(built);
  return diff < 0 ? -diff : diff;
}

QString ToYear(const QString& dateText) {
  QString s = dateText;
  s.replace(QLatin1Char('-'), QLatin1Char('/'));
  s.replace(QLatin1Char(' '), QLatin1Char('/'));
  const QStringList parts = s.split(QLatin1Char('/'));
  for (const QString& part : parts) {
    // The first four-character part with a positive number wins, so "12 Mar 1985" gives "1985" and
    // "0000" is passed over.
    if (part.size() == 4 && toNumber(part) > 0) return part;
  }
  return QString();
}

// The offset from UTC is looked up at most once per second on each thread, and calls within the
// same second reuse it. The starting value matches no real second, so the first call always looks
// it up. A daylight saving change is seen at the next new second.
QDateTime LocalNow() {
  struct Offset {
    qint64 second = std::numeric_limits<qint64>::min();
    int seconds = 0;
  };
  static thread_local Offset offset;
  const qint64 ms = QDateTime::currentMSecsSinceEpoch();
  const qint64 second = ms / 1000;
  if (second != offset.second) {
    offset.second = second;
    offset.seconds = QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc();
  }
  return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, offset.seconds);
}

QDate LocalToday() { return LocalNow().date(); }

namespace {
// Today's date in one format, formatted again only when the day changes;
// each format (a distinct lambda) keeps its own text.
template <typename Format>
QString FormattedToday(Format format) {
  static thread_local QDate date;
  static thread_local QString text;
  const QDate today = LocalToday();
  // The stored date starts null and so differs from any real day, which makes the first call on
  // each thread format the text.
  if (today != date) {
    date = today;
    text = format(today);
  }
  return text;
}
}  // namespace

QString toMMDDYYYY() {
  return FormattedToday([](const QDate& today) {
    return QStringLiteral("%1/%2/%3")
        .arg(today.month(), 2, 10, QLatin1Char('0'))
        .arg(today.day(), 2, 10, QLatin1Char('0'))
        .arg(today.year());
  });
}

QString LocalTodayIso() {
  return FormattedToday([](const QDate& today) { return today.toString(QStringLiteral("yyyy-MM-dd")); });
}

// An incoming value replaces a stored one only when both the ReplaceData option and allowReplace
// are set; otherwise it fills an empty one. A stored value made up only of quotes counts as empty,
// because the quotes are removed before the test.
QString UpdateValueIfEmpty(const QString& current, const QString& incoming, bool allowReplace) {
  const QString stored = StringFunctions::NoDoubleQuote(current);
  if (incoming.isEmpty()) return stored;
  const bool replaceData = App().Options ? App().Options->ReplaceData : false;
  if (replaceData && allowReplace) return StringFunctions::NoDoubleQuote(incoming);
  if (!stored.isEmpty()) return stored;
  return StringFunctions::NoDoubleQuote(incoming);
}

QString ToFirstName(const QString& name) {
  if (name.isEmpty()) return QString();
  if (name.contains(QLatin1Char('@'))) return QStringLiteral("Private email");
  QString changed = name;
  changed.replace(QLatin1Char(','), QLatin1Char(' '));
  const QStringList parts = changed.split(QLatin1Char(' '));
  // A leading "- " is a list mark, so "- Ann Lee" gives "Ann" rather than the dash.
  if (StartsWith(changed, QStringLiteral("- ")) && parts.size() >= 2) return parts[1];
  return parts[0];
}

QString ToInitialsLastName(const QString& name) {
  const QStringList parts = name.split(QLatin1Char(' '));
  if (parts.size() == 1) return name.trimmed();
  QString initials;
  for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
    const QString part = parts[i].trimmed();
    // Doubled blanks leave empty parts, which add no initial. "Mary Ann Lee" becomes "M A Lee".
    if (!part.isEmpty()) initials += part.left(1) + QLatin1Char(' ');
  }
  return (initials.trimmed() + QLatin1Char(' ') + parts.last()).trimmed();
}

QString ToTitleCase(const QString& text) {
  // ASCII text (most names and places) in one pass, as the words below
  // would give it; other case mappings may change a word's length.
  const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
  if (ascii) {
    QString s = text;
    bool wordStart = true;
    for (QChar& c : s) {
      const char16_t u = c.unicode();
      if (u == u' ') {
        wordStart = true;
      } else if (wordStart) {
        // The distance between the ASCII cases is 32. Only a blank starts a new word, so
        // "o'neil-smith" becomes "O'neil-smith".
        if (u >= u'a' && u <= u'z') c = QChar(char16_t(u - 32));
        wordStart = false;
      } else if (u >= u'A' && u <= u'Z') {
        c = QChar(char16_t(u + 32));
      }
    }
    return s;
  }
  QStringList words = text.split(QLatin1Char(' '));
  for (QString& w : words) {
    if (w.isEmpty()) continue;
    // The first character may be a surrogate pair.
    const qsizetype firstLen = (w.size() > 1 && w[0].isHighSurrogate()) ? 2 : 1;
    w = w.left(firstLen).toUpper() + w.mid(firstLen).toLower();
  }
  return words.join(QLatin1Char(' '));
}

// Each distinct character is swapped throughout the working copy, vowels for vowels and everything
// else except blanks for consonants, so word breaks and the vowel pattern stay for plain letters.
// A letter already drawn may be swapped again when a later character of the name matches it. Every
// call draws anew, so callers who need a stable name must store the result.
QString ToPseudonym(const QString& name) {
  static const QString vowels = QStringLiteral("aeiou");
  static const QString consonants = QStringLiteral("bcdfghjklmnpqrstvwxyz");
  QString working = name.toLower();
  QRandomGenerator& random = App().Randomizer;
  const QList<uint> codes = name.toUcs4();
  for (uint code : codes) {
    if (code == ' ') continue;
    const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
    if (vowels.contains(ch, Qt::CaseInsensitive)) {
      // The bounds 5 and 21 are the lengths of the two strings and must change with them, as
      // bounded() excludes its upper limit.
      working.replace(ch, QString(vowels[static_cast<qsizetype>(random.bounded(5))]), Qt::CaseInsensitive);
    } else {
      working.replace(ch, QString(consonants[static_cast<qsizetype>(random.bounded(21))]), Qt::CaseInsensitive);
    }
  }
  return ToTitleCase(working);
}

QString ToPrivatizedName(const QString& name) {
  if (!App().Privatize) return name;
  if (App().UseInitialsLastName) return ToInitialsLastName(name);
  // The draw ignores letter case, so a capitalised copy of the name is
  // the same name.
  QString& shown = App().Pseudonyms[name.toCaseFolded()];
  // A null entry means no pseudonym has been drawn yet. The reference is held across ToPseudonym,
  // which does not touch this map.
  if (shown.isNull()) shown = ToPseudonym(name);
  return shown;
}

// A known relative is keyed by database path and id, so two people with the same name get separate
// pseudonyms, and the same id in another project does not share one. A later change in the
// spelling of the name keeps the first pseudonym. A negative id falls back to the name alone.
QString ToPrivatizedRelativeName(qint64 relativeId, const QString& name) {
  Application& app = App();
  if (!app.Privatize) return name;
  if (relativeId < 0) return ToPrivatizedName(name);
  if (app.UseInitialsLastName) return ToInitialsLastName(name);
  QString& shown = app.RelativePseudonyms[Db() ? Db()->Path() : QString()][relativeId];
  if (shown.isNull()) shown = ToPseudonym(name);
  return shown;
}

}  // namespace Utilities
