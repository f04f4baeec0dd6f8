#pragma once
// Text, name and date routines shared by every subsystem, and the private
// display names of privacy mode.

#include <QDateTime>
#include <QString>

namespace Utilities {
bool Contains(const QString& text, const QString& part);
bool StartsWith(const QString& text, const QString& prefix);
// The text in double quotes, inner double quotes doubled (CSV fields).
QString DoubleQuote(const QString& text);
bool isEven(qint64 value);
bool isOdd(qint64 value);
QString PadLeft(const QString& text, int width);
QString PadRight(const QString& text, int width);
QString RemoveDoubleSpaces(const QString& text);
// Line ends become ";", then quoted; "," follows unless it is the last field.
QString toCSV(const QString& text, bool lastField);
// The leading decimal number of a text (0 when there is none), clamped to
// the range of a 64-bit integer for toInt.
double toNumber(const QString& text);
qint64 toInt(const QString& text);
// Whole days between a date text (either order, "/" or "-") and the
// reference; 99999 when the text is no usable date.
qint64 DaysApart(const QString& dateText, const QDateTime& reference);
QString ToYYYYMMDD(const QString& dateText);
QString ToYear(const QString& dateText);
// Today's local date as "MM/dd/yyyy" (formatted again only when the day changes).
QString toMMDDYYYY();
// The local date and time. QDateTime::currentDateTime has the C library
// re-check the time-zone file on every call (a file-system lookup), which
// per import line costs more than some of the line's writes; here the
// offset from UTC is looked up again at most once a second.
QDateTime LocalNow();
QDate LocalToday();
// Today's local date as "yyyy-MM-dd", formatted again only when the day changes.
QString LocalTodayIso();
// The imported value fills an empty stored one, replaces it only when the
// option and the caller both allow it; never empties it; no double quotes.
QString UpdateValueIfEmpty(const QString& current, const QString& incoming, bool allowReplace);
QString ToFirstName(const QString& name);
QString ToInitialsLastName(const QString& name);
// First character of every blank-separated word upper case, the rest lower.
QString ToTitleCase(const QString& text);
// The name as privacy mode shows it; a pseudonym, once drawn, stays the
// name's for the run.
QString ToPrivatizedName(const QString& name);
// A relative's name as privacy mode shows it: the random pseudonym is the
// relative's (by its id) for the run, the same whether a page shows the
// stored name or a cleaned one; without an id, the name's.
QString ToPrivatizedRelativeName(qint64 relativeId, const QString& name);
// The random pseudonym of a name (drawn from the application's generator).
QString ToPseudonym(const QString& name);
}  // namespace Utilities
