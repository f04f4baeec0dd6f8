#include "model/Ahnentafel.h"

#include "common/FileMethods.h"
#include "common/Messages.h"
#include "common/TextUtilities.h"
#include "core/App.h"
#include "model/AhnentafelMethods.h"

void Ahnentafel::Constructor() {
  Name.clear();
  Surname.clear();
  BirthPlace.clear();
  DeathPlace.clear();
}

qint64 Ahnentafel::AddtoDatabase(qint64 relativeId) {
  AhnentafelStore store(App().db.get(), relativeId);
  return store.Add(*this);
}

QString AhnentafelStore::Place(const QString& raw) {
  auto it = places_.constFind(raw);
  if (it == places_.constEnd()) it = places_.insert(raw, AhnentafelMethods::toStdLocation(raw, false));
  return it.value();
}

qint64 AhnentafelStore::Add(Ahnentafel& a) {
  if (a.Seq < 1) return -1;
  a.Surname = AhnentafelMethods::FixSurname(a.Surname);
  if (a.Name.isEmpty()) a.Name = a.GivenName + QLatin1Char(' ') + a.Surname;
  a.Name = a.Name.trimmed();
  if (a.Name.isEmpty()) a.Name = QStringLiteral("Private");

  Application& app = App();
  if (!db_) return -1;
  const Params values{Utilities::ToTitleCase(AhnentafelMethods::toFilteredAhnentafelName(a.Name)),
                      AhnentafelMethods::FixSurname(a.Surname),
                      a.Born,
                      Place(a.BirthPlace),
                      a.Died,
                      Place(a.DeathPlace)};
  auto prepared = [this](Statement& st, const char* sql) {
    if (!st.IsValid()) st = db_->Prepare(QLatin1String(sql));
    st.Reset();
    return st.IsValid();
  };

  // The lookup is skipped while the project is not connected or closing,
  // as a read of the application's data is.
  qint64 id = -1;
  if (app.isConnected && !app.isClosing) {
    db_->ClearError();
    if (!prepared(find_, "Select Id from Ahnentafels where RelativeId = ? and Seq = ? Order by Id Limit 1") ||
        !find_.BindAll({relativeId_, a.Seq})) {
      FileMethods::myDatabaseException(QStringLiteral("App.GetData"), db_->LastError(), false);
      return -1;
    }
    if (find_.Next()) {
      id = find_.Int(0);
    } else if (find_.Failed()) {
      // A failed read is not a missing row: adding one would give the
      // number two rows.
      FileMethods::myDatabaseException(QStringLiteral("App.GetData"), db_->LastError(), false);
      return -1;
    }
    find_.Reset();
  }
  bool ok = false;
  db_->ClearError();
  if (id >= 0) {
    Params withId = values;
    withId << id;
    ok = prepared(update_,
                  "UPDATE Ahnentafels SET Name = ?, Surname = ?, BirthYear = ?, BirthPlace = ?, DeathYear = ?, "
                  "DeathPlace = ? WHERE Id = ?") &&
         update_.BindAll(withId) && update_.Execute();
  } else {
    Params withKey = values;
    withKey << relativeId_ << a.Seq;
    ok = prepared(insert_,
                  "INSERT INTO Ahnentafels (Name, Surname, BirthYear, BirthPlace, DeathYear, DeathPlace, RelativeId, "
                  "Seq) VALUES (?, ?, ?, ?, ?, ?, ?, ?)") &&
         insert_.BindAll(withKey) && insert_.Execute();
    if (ok) id = db_->LastInsertId();
  }
  if (ok) return id;
  const QString text = QStringLiteral("Database Error: ") + db_->ErrorMessage();
  if (app.ImportRunning) {
    if (app.ImportLog) app.ImportLog(text, QString(), 1, 0);
  } else if (!app.MaintenanceRunning) {
    Utilities::ShowMsg(app.Main().Window(), text);
  }
  return -1;
}

QString Ahnentafel::toAncestorString() const {
  QString given = Name;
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
