/*
 * Turns ancestor numbers into chart boxes and edited boxes into database columns. Everything rests
 * on one numbering: entry s has father 2s, mother 2s + 1 and child s / 2 rounded down. For
 * display, BoxSeqs lists the numbers from a root and a BoxSource looks each one up in the list's
 * rows. For saving, SaveEntry needs both the typed fields and those the editor was filled with,
 * because EntryColumns compares them to leave unchanged columns alone.
 */
#include "model/PedigreeRules.h"

#include <limits>

#include "common/FileMethods.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/ProjectDatabase.h"
#include "model/AhnentafelMethods.h"

namespace PedigreeRules {

namespace {
const QString kTable = QStringLiteral("Ahnentafels");
}  // namespace

// ---------------------------------------------------------------- numbers

qint64 FatherSeq(qint64 s) {
  // The largest s accepted is 2^62 - 2, which keeps both 2s and the mother's 2s + 1 within range.
  const bool fits = s > 0 && s < std::numeric_limits<qint64>::max() / 2;
  return fits ? 2 * s : -1;
}

qint64 MotherSeq(qint64 fatherSeq) { return fatherSeq > 0 ? fatherSeq + 1 : -1; }

std::vector<qint64> BoxSeqs(qint64 rootSeq) {
  std::vector<qint64> seqs{rootSeq};
  // Box k sits at index k - 1. An even k takes the father of box k / 2, an odd k the number after
  // box k - 1. From root 5, boxes 2 and 3 are 10 and 11, and box 6 is 22. A -1 passes on to every
  // box above it.
  for (int k = 2; k <= 31; ++k) seqs.push_back(k % 2 == 0 ? FatherSeq(seqs[k / 2 - 1]) : MotherSeq(seqs[k - 2]));
  return seqs;
}

qint64 ChildSeq(qint64 s) { return Utilities::isOdd(s) ? (s - 1) / 2 : s / 2; }

// ------------------------------------------------------------------ boxes

QString GivenName(const QString& name, const QString& surname) {
  QString given = name;
  if (!surname.isEmpty()) {
    const qsizetype at = given.indexOf(surname, 0, Qt::CaseInsensitive);
    if (at >= 0) given.remove(at, surname.size());
  }
  // Only the ends are trimmed: "Ann Lee Hart" without "lee" keeps two blanks between "Ann" and
  // "Hart".
  return given.trimmed();
}

// The index stores row positions, not pointers, so it stays valid when the object is copied.
// Inserting only unseen texts keeps the upper row, as a second insert would replace the first.
BoxSource::BoxSource(AhnentafelRows::Rows rows) : rows_(std::move(rows)) {
  first_.reserve(static_cast<qsizetype>(rows_.size()));
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
    if (!first_.contains(rows_[i].cells[0])) first_.insert(rows_[i].cells[0], i);
}

BoxValues BoxSource::Find(qint64 seq) const {
  BoxValues v;
  if (seq < 1) return v;
  // Matched as text, so a cell reading "07" is not found for 7.
  const auto it = first_.constFind(QString::number(seq));
  if (it == first_.constEnd()) return v;
  const AhnentafelRows::Row& row = rows_[*it];
  v.found = true;
  v.name = row.cells[1];
  v.surname = row.cells[2];
  v.givenName = GivenName(v.name, v.surname);
  v.born = row.cells[3];
  v.birthPlace = row.cells[4];
  v.died = row.cells[5];
  v.deathPlace = row.cells[6];
  v.id = row.tag;
  return v;
}

QStringList BoxMenu(const QString& nameLabel) {
  if (nameLabel.isEmpty()) return {};
  return {QStringLiteral("Show Pedigree Chart"), QStringLiteral("Reset Pedigree Chart")};
}

// ------------------------------------------------------------------ clicks

Click TestChild(qint64 relativeId, qint64 seq) {
  if (seq < 1) return Click::NoEntry;
  const qint64 child = ChildSeq(seq);
  // Seq 1 halves to 0: the root has no child to look for, so it opens without a read. Seq 6 would
  // need entry 3.
  if (child < 1) return Click::Open;
  RowSetPtr rs =
      GetData(QStringLiteral("Select Id from Ahnentafels where RelativeId = ? and Seq = ?"), {relativeId, child});
  return rs && !rs->AfterLastRow() ? Click::Open : Click::Refused;
}

// -------------------------------------------------------------------- save

EntryFields FromBox(const BoxValues& box) {
  return {box.givenName, box.surname, box.born, box.birthPlace, box.died, box.deathPlace};
}

QString FullName(const QString& given, const QString& surname) {
  return StringFunctions::toAlpha(given.trimmed() + QLatin1Char(' ') + surname.trimmed(), QString());
}

qint64 Year(const QString& text) { return Utilities::toInt(text); }

// A null filled means a new row, for which every field counts as changed.
DatabaseRow EntryColumns(const EntryFields& typed, const EntryFields* filled) {
  auto changed = [filled](const QString EntryFields::*field, const EntryFields& t) {
    return !filled || t.*field != filled->*field;
  };
  // Name is built from both fields and StdSurname from the surname, so a change to either field
  // rewrites all three name columns. Otherwise the stored name could disagree with its parts.
  const bool names = changed(&EntryFields::name, typed) || changed(&EntryFields::surname, typed);
  DatabaseRow row;
  if (names) row.Set(QStringLiteral("Name"), FullName(typed.name, typed.surname));
  if (names) row.Set(QStringLiteral("Surname"), typed.surname);
  if (changed(&EntryFields::birth, typed)) row.Set(QStringLiteral("BirthYear"), Year(typed.birth));
  if (changed(&EntryFields::birthPlace, typed))
    row.Set(QStringLiteral("BirthPlace"), AhnentafelMethods::toStdLocation(typed.birthPlace, false));
  if (changed(&EntryFields::death, typed)) row.Set(QStringLiteral("DeathYear"), Year(typed.death));
  if (changed(&EntryFields::deathPlace, typed))
    row.Set(QStringLiteral("DeathPlace"), AhnentafelMethods::toStdLocation(typed.deathPlace, false));
  if (names) row.Set(QStringLiteral("StdSurname"), AhnentafelMethods::ToStdSurname(typed.surname));
  return row;
}

Saved SaveEntry(qint64 relativeId, const QString& seqText, const EntryFields& typed, const EntryFields& filled) {
  bool numeric = false;
  const qint64 seq = seqText.toLongLong(&numeric);
  // The conversion takes the whole text, so "12a" is skipped rather than saved as 12.
  if (!numeric || seq < 1 || !OpenDb()) return Saved::Skipped;
  Database& db = *Db();
  Transaction tx(db);
  bool ok = tx.IsActive();
  RowSetPtr found;
  if (ok) {
    // Ordered by Id, so where a number has several rows the one with the lowest Id is updated.
    found = db.Select(QStringLiteral("Select * from Ahnentafels where RelativeId = ? and Seq = ? Order By Id"),
                      {relativeId, seq});
    ok = found != nullptr;
  }
  if (ok && !found->IsEmpty()) {
    const DatabaseRow columns = EntryColumns(typed, &filled);
    // With no field changed there is nothing to update; the empty transaction still commits and
    // the result is Written.
    ok = columns.IsEmpty() || db.UpdateRow(kTable, found->At(0, QStringLiteral("Id")).IntegerValue(), columns);
  } else if (ok) {
    DatabaseRow row;
    row.Set(QStringLiteral("RelativeId"), relativeId).Set(QStringLiteral("Seq"), seq);
    const DatabaseRow columns = EntryColumns(typed, nullptr);
    for (int i = 0; i < columns.Columns().size(); ++i) row.Set(columns.Columns()[i], columns.Values()[i]);
    ok = db.AddRow(kTable, row) >= 0;
  }
  if (ok && tx.Commit()) return Saved::Written;
  const DatabaseError error = db.LastError();
  tx.Rollback();
  FileMethods::myDatabaseException(QStringLiteral("btnSave_MouseUp"), error, false);
  return Saved::Failed;
}

}  // namespace PedigreeRules
