#pragma once
// One definition of a letter, the character filters built on it, quote
// removers and sorted lists without duplicates.

#include <QList>
#include <QString>
#include <QStringList>

#include "core/SortedLists.h"

namespace StringFunctions {
// Letters are A-Z, a-z and every code point from 192 up.
bool IsLetterCode(uint code);
// True when every character is a letter, an allowed character (letter case
// ignored) or a blank. True for the empty text.
bool isAlpha(const QString& text, const QString& allowed);
// Keeps letters, allowed characters and blanks; trims and single-spaces.
QString toAlpha(const QString& text, const QString& allowed);
// As toAlpha, digits kept too.
QString toAlphanumeric(const QString& text, const QString& allowed);
QString NoDoubleQuote(const QString& text);
QString NoQuote(const QString& text);
}  // namespace StringFunctions
