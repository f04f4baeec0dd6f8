/*
 * Stores ancestor entries in the Ahnentafels table, updating the row a relative already has for a
 * number and inserting one otherwise. Ahnentafel::AddtoDatabase uses a store for a single entry,
 * while a batch caller keeps one store so that its prepared statements, place cache and map of
 * added numbers serve all entries. Add cleans the record, asks Find for the row, then writes; on
 * failure it returns -1.
 */
#include "model/Ahnentafel.h"

#include "common/FileMethods.h"
#include "common/TextUtilities.h"
#include "core/DatabaseErrors.h"
#include "core/ProjectDatabase.h"
#include "model/AhnentafelMethods.h"

void Ahnentafel::Constructor() {
  Name.clear();
  Surname.clear();
  BirthPlace.clear();
  DeathPlace.clear();
}

qint64 Ahnentafel::AddtoDatabase(qint64 relativeId) {
  AhnentafelStore store(Db().get(), relativeId);
  return store.Add(*this);
}

namespace {

// The text is used only on the first call; later calls just reset the statement, so each Statement
// member must keep to one SQL text.
bool Prepared(Database& db, Statement& st, const char* sql) {
  if (!st.IsValid()) st = db.Prepare(QLatin1String(sql));
  st.Reset();
  return st.IsValid();
}

}  // namespace

// The row the entry's number already has, the lowest Id first; false when
// the read failed (reported). The lookup is skipped while the project is not
// connected or closing, as a read of the application's data is.
bool AhnentafelStore::Find(qint64 seq, qint64& id) {
  id = -1;
  const Application& app = App();
  if (!app.isConnected || app.isClosing) return true;
  // Only rows this store added are known here, so a relative that still had entries would get
  // second rows for their numbers.
  if (startsEmpty_) {
    id = added_.value(seq, -1);
    return true;
  }
  db_->ClearError();
  bool ok = Prepared(*db_, find_, "Select Id from Ahnentafels where RelativeId = ? and Seq = ? Order by Id Limit 1") &&
            find_.BindAll({relativeId_, seq});
  if (ok && find_.Next()) id = find_.Int(0);
  // A failed read is not a missing row: adding one would give the number
  // two rows.
  ok = ok && !find_.Failed();
  find_.Reset();
  if (!ok) FileMethods::myDatabaseException(QStringLiteral("App.GetData"), db_->LastError(), false);
  return ok;
}

// Changes the caller's record as well: with Name empty, "Ann" and "Lee" become "Ann Lee", and a
// name that trims to nothing becomes "Private". The filtered, title-cased form goes to the table
// and storedName_, not back into the record.
qint64 AhnentafelStore::Add(Ahnentafel& a) {
  if (a.Seq < 1) return -1;
  a.Surname = AhnentafelMethods::FixSurname(a.Surname);
  if (a.Name.isEmpty()) a.Name = a.GivenName + QLatin1Char(' ') + a.Surname;
  a.Name = a.Name.trimmed();
  if (a.Name.isEmpty()) a.Name = QStringLiteral("Private");

  if (!db_) return -1;
  const QString name = Utilities::ToTitleCase(AhnentafelMethods::toFilteredAhnentafelName(a.Name));
  const Params values{name,   AhnentafelMethods::FixSurname(a.Surname),
                      a.Born, places_.Of(a.BirthPlace),
                      a.Died, places_.Of(a.DeathPlace)};
  qint64 id = -1;
  if (!Find(a.Seq, id)) return -1;
  bool ok = false;
  db_->ClearError();
  if (id >= 0) {
    Params withId = values;
    withId << id;
    ok = Prepared(*db_, update_,
                  "UPDATE Ahnentafels SET Name = ?, Surname = ?, BirthYear = ?, BirthPlace = ?, DeathYear = ?, "
                  "DeathPlace = ? WHERE Id = ?") &&
         update_.BindAll(withId) && update_.Execute();
  } else {
    Params withKey = values;
    withKey << relativeId_ << a.Seq;
    ok = Prepared(*db_, insert_,
                  "INSERT INTO Ahnentafels (Name, Surname, BirthYear, BirthPlace, DeathYear, DeathPlace, RelativeId, "
                  "Seq) VALUES (?, ?, ?, ?, ?, ?, ?, ?)") &&
         insert_.BindAll(withKey) && insert_.Execute();
    if (ok) {
      id = db_->LastInsertId();
      // A repeated number is found in this map and updated, so the map keeps the first Id.
      if (startsEmpty_) added_.insert(a.Seq, id);
    }
  }
  if (ok) {
    storedName_ = name;
    return id;
  }
  if (FileMethods::SaidPlainly(db_->LastError())) return -1;
  const QString text = QStringLiteral("Database Error: ") + db_->ErrorMessage();
  FileMethods::ReportError(text, text);
  return -1;
}

QString Ahnentafel::toAncestorString() const {
  QString given = Name;
  // Only the first match is cut out: "John Smith" with surname "Smith", born 1850, reads "Smith,
  // John b. 1850".
  const qsizetype at = Surname.isEmpty() ? -1 : given.indexOf(Surname, 0, Qt::CaseInsensitive);
  if (at >= 0) given.remove(at, Surname.size());
  QString text = Surname + QStringLiteral(", ") + given.trimmed();
  if (Born > 0) text += QStringLiteral(" b. ") + QString::number(Born);
  if (Died > 0) text += QStringLiteral(" d.") + QString::number(Died);
  return text;
}

void AncestorList::Constructor(qint64 id, const QString& name, qint64 generation, const QString& side,
                               const QString& group, const QString& sex) {
  Id = id;
  Name = name;
  Generation = generation;
  Side = side;
  Group = group;
  Sex = sex;
}
