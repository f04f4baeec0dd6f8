#pragma once
// The rules behind the pedigree chart: the numbers of its 31 boxes, what a
// box shows of the host list's rows, the child test of a click, the box menu
// and the ancestor entry the editor saves. The chart's widgets only copy
// these values in and out.

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/Database.h"
#include "model/AhnentafelRows.h"

namespace PedigreeRules {

// ---------------------------------------------------------------- numbers
// The father's number of the entry s: 2s, or -1 when s is below 1 or 2s + 1
// would not fit in 64 bits (the box stays empty).
qint64 FatherSeq(qint64 s);
// The mother's number, one after the father's; -1 after a father of -1.
qint64 MotherSeq(qint64 fatherSeq);
// The numbers of boxes p1 to p31 from the root: box k's father in 2k, its
// mother in 2k + 1.
std::vector<qint64> BoxSeqs(qint64 rootSeq);
// The child's number of the entry s: s halved, the remainder dropped.
qint64 ChildSeq(qint64 s);

// ------------------------------------------------------------------ boxes
// What one box holds, as the host list shows it.
struct BoxValues {
  QString name;       // the "Name" cell, unchanged
  QString surname;    // the "Std Surname" cell
  QString givenName;  // name without the surname's first occurrence
  QString born, birthPlace, died, deathPlace;
  qint64 id = -1;  // the row's tag
  bool found = false;
};
// The name with the first occurrence of the surname taken out (letter case
// ignored, also inside a word), trimmed; an empty surname takes nothing.
QString GivenName(const QString& name, const QString& surname);

// The host list's rows as the list shows them, with the upper row of each
// "#" text found in one step.
class BoxSource {
 public:
  BoxSource() = default;
  explicit BoxSource(AhnentafelRows::Rows rows);
  // The values of the first row whose "#" cell is the number's decimal
  // text; nothing found for a number below 1.
  BoxValues Find(qint64 seq) const;

 private:
  AhnentafelRows::Rows rows_;
  QHash<QString, int> first_;  // "#" text -> upper row
};

// The box menu: its two items while the box shows a name, else none.
QStringList BoxMenu(const QString& nameLabel);

// ------------------------------------------------------------------ clicks
enum class Click { Open, Refused, NoEntry };
// A click on the box numbered seq of the relative's chart: NoEntry below 1,
// Open when the child needs no entry (below 1) or has one, else Refused (a
// failed read counts as no entry). One read.
Click TestChild(qint64 relativeId, qint64 seq);

// -------------------------------------------------------------------- save
// The six editor fields.
struct EntryFields {
  QString name, surname, birth, birthPlace, death, deathPlace;
  bool operator==(const EntryFields&) const = default;
};
// The editor's fields filled from a box.
EntryFields FromBox(const BoxValues& box);
// The stored full name: given and surname, each trimmed, reduced to letters
// and single blanks.
QString FullName(const QString& given, const QString& surname);
// The number a year field begins with, 0 for none.
qint64 Year(const QString& text);
// The columns written for the fields: every one of the seven for a new row;
// for an existing row only those whose field differs from what the editor
// was filled with (the three name columns together).
DatabaseRow EntryColumns(const EntryFields& typed, const EntryFields* filled);

enum class Saved { Written, Skipped, Failed };
// Writes the entry numbered by the seq text for the relative: updates its
// first row, or adds one with RelativeId and Seq. The lookup and the write
// share a transaction; a failure is reported and leaves nothing written.
// Skipped when the text is no number of 1 or more or nothing is connected.
Saved SaveEntry(qint64 relativeId, const QString& seqText, const EntryFields& typed, const EntryFields& filled);

}  // namespace PedigreeRules
