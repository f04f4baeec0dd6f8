#pragma once
// The GEDCOM line grammar as the import reads it: one classifier of line
// beginnings, and the filter that takes a file from its 5.5.1 version line
// on, writes the lines the import uses to a filtered copy and hands the
// parser its input.

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

class QIODevice;

namespace gedcom {

enum GedcomLineType {
  LineOther = 0,
  LineFamily = 1,
  LineIndividual = 2,
  LineHusband = 3,
  LineWife = 4,
  LineMarriage = 5,
  LineChild = 6,
  LineName = 7,
  LineSex = 8,
  LineBirth = 9,
  LineDeath = 10,
  LineResidence = 11,
  LineDate = 12,
  LinePlace = 13,
  LineGivenName = 14,
  LineSurname = 15,
};

int GetType(const QString& line);
// The level number a line begins with (after blanks); -1 when it has none.
// Absurdly deep levels read as 99.
int LineLevel(const QString& line);

// The longest line the reader takes (the standard allows 255 characters).
constexpr qint64 kMaxLineBytes = 1 << 20;

struct FilterResult {
  enum Status { Ok, NotUtf8, LineTooLong, ReadFailed, WriteFailed, Stopped };
  Status status = Ok;
  bool versionFound = false;
  qint64 longLine = 0;       // the line number that was too long
  qint64 replacedLines = 0;  // lines that held bytes which are not UTF-8
  // The parser's input: every kept line as read (a line of a type the
  // import uses, or any level-0 line, which ends the record before it), and
  // in place of each run of dropped lines one line "<level> _" at the run's
  // lowest level, so the parser still sees where an event's block ends.
  QStringList lines;
};

// Reads the file from its "2 VERS 5.5.1" line on and writes the kept lines,
// each ended with a line feed, to filtered (when given). Once *stop is true
// (looked at every few thousand lines) the read ends as Stopped.
FilterResult FilterGedcom(QIODevice& in, QIODevice* filtered, const std::atomic<bool>* stop = nullptr);

// Takes the parser's input line by line, each with its GetType, in the
// order FilterResult::lines would hold them.
using LineSink = std::function<void(const QString& line, int type)>;
// The same read, handing the parser's input to sink as it goes instead of
// keeping it in the result's lines.
FilterResult FilterGedcom(QIODevice& in, QIODevice* filtered, const LineSink& sink,
                          const std::atomic<bool>* stop = nullptr);

}  // namespace gedcom
