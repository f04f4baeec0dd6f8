#include "common/StringFunctions.h"

#include <algorithm>

#include "common/TextUtilities.h"

namespace StringFunctions {

namespace {

bool IsAllowed(uint code, const QString& allowed) {
  if (allowed.isEmpty()) return false;
  // A character of the basic plane needs no string of its own.
  if (!QChar::requiresSurrogates(code)) return allowed.contains(QChar(char16_t(code)), Qt::CaseInsensitive);
  return allowed.contains(QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1), Qt::CaseInsensitive);
}

void AppendCode(QString& text, uint code) {
  if (QChar::requiresSurrogates(code)) {
    text += QChar(QChar::highSurrogate(code));
    text += QChar(QChar::lowSurrogate(code));
  } else {
    text += QChar(char16_t(code));
  }
}

QString Filter(const QString& text, const QString& allowed, bool keepDigits) {
  QString result;
  result.reserve(text.size());
  const QList<uint> codes = text.toUcs4();
  for (uint code : codes) {
    const bool keep = (keepDigits && code >= '0' && code <= '9') || IsLetterCode(code) || IsAllowed(code, allowed) ||
                      code == ' ';
    if (keep) AppendCode(result, code);
  }
  return Utilities::RemoveDoubleSpaces(result.trimmed());
}

}  // namespace

bool IsLetterCode(uint code) { return (code >= 65 && code <= 90) || (code >= 97 && code <= 122) || code >= 192; }

bool isAlpha(const QString& text, const QString& allowed) {
  const QList<uint> codes = text.toUcs4();
  for (uint code : codes) {
    if (IsLetterCode(code)) continue;
    if (IsAllowed(code, allowed)) continue;
    if (code == ' ') continue;
    return false;
  }
  return true;
}

QString toAlpha(const QString& text, const QString& allowed) { return Filter(text, allowed, false); }

QString toAlphanumeric(const QString& text, const QString& allowed) { return Filter(text, allowed, true); }

QString NoDoubleQuote(const QString& text) {
  QString s = text;
  s.remove(QChar('"'));
  return s;
}

QString NoQuote(const QString& text) {
  QString s = NoDoubleQuote(text);
  s.remove(QChar('\''));
  return s;
}

QStringList& ToSortedList(QStringList& list) {
  if (list.isEmpty()) return list;
  for (qsizetype i = list.size() - 1; i >= 0; --i) {
    list[i] = list[i].trimmed();
    if (list[i].isEmpty()) list.removeAt(i);
  }
  std::stable_sort(list.begin(), list.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  for (qsizetype i = list.size() - 1; i >= 1; --i) {
    if (list[i].compare(list[i - 1], Qt::CaseInsensitive) == 0) list.removeAt(i);
  }
  return list;
}

QStringList ToSortedList(const QString& text, const QString& separator) {
  QStringList list = text.split(separator);
  ToSortedList(list);
  return list;
}

QString ToSortedListString(const QString& text, const QString& separator) {
  return ToSortedList(text, separator).join(QLatin1Char(';'));
}

QList<qint64> ToSortedIntegerList(QList<qint64> list) {
  QList<qint64> result;
  if (list.isEmpty()) return result;
  std::sort(list.begin(), list.end());
  result.append(list.first());
  for (qsizetype i = 1; i < list.size(); ++i) {
    if (list[i] != list[i - 1]) result.append(list[i]);
  }
  return result;
}

}  // namespace StringFunctions
