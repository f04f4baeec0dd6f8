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
  const auto kept = [&](uint code) {
    return (keepDigits && code >= '0' && code <= '9') || IsLetterCode(code) || code == ' ' || IsAllowed(code, allowed);
  };
  const QChar* d = text.constData();
  const qsizetype n = text.size();
  // Most texts keep every character as it stands: they are only trimmed, and
  // not copied. The copy starts at the first character that goes or changes.
  qsizetype i = 0;
  while (i < n) {
    const uint code = d[i].unicode();
    if (!QChar::isSurrogate(code)) {
      if (!kept(code)) break;
      ++i;
    } else if (QChar::isHighSurrogate(code) && i + 1 < n && d[i + 1].isLowSurrogate() &&
               kept(QChar::surrogateToUcs4(d[i], d[i + 1]))) {
      i += 2;
    } else {
      break;
    }
  }
  if (i == n) return Utilities::RemoveDoubleSpaces(text.trimmed());
  QString result;
  result.reserve(n);
  result.append(d, i);
  for (; i < n; ++i) {
    // The code points as toUcs4 gives them: a surrogate without its other
    // half reads as the replacement character.
    uint code = d[i].unicode();
    if (QChar::isSurrogate(code)) {
      if (QChar::isHighSurrogate(code) && i + 1 < n && d[i + 1].isLowSurrogate()) {
        code = QChar::surrogateToUcs4(d[i], d[i + 1]);
        ++i;
      } else {
        code = QChar::ReplacementCharacter;
      }
    }
    if (kept(code)) AppendCode(result, code);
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

}  // namespace StringFunctions
