#include "model/Ahnentafel.h"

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
  if (Seq < 1) return -1;
  Surname = AhnentafelMethods::FixSurname(Surname);
  if (Name.isEmpty()) Name = GivenName + QLatin1Char(' ') + Surname;
  Name = Name.trimmed();
  if (Name.isEmpty()) Name = QStringLiteral("Private");

  Application& app = App();
  if (!app.db) return -1;
  DatabaseRow values;
  values.Set(QStringLiteral("Name"), Utilities::ToTitleCase(AhnentafelMethods::toFilteredAhnentafelName(Name)))
      .Set(QStringLiteral("Surname"), AhnentafelMethods::FixSurname(Surname))
      .Set(QStringLiteral("BirthYear"), Born)
      .Set(QStringLiteral("BirthPlace"), AhnentafelMethods::toStdLocation(BirthPlace, false))
      .Set(QStringLiteral("DeathYear"), Died)
      .Set(QStringLiteral("DeathPlace"), AhnentafelMethods::toStdLocation(DeathPlace, false));

  RowSetPtr rs = app.GetData(QStringLiteral("Select * from Ahnentafels where RelativeId = ? and Seq = ?"),
                             {relativeId, Seq});
  // A failed read is not a missing row: adding one would give the number
  // two rows. The read has reported its error.
  if (!rs && app.db->LastFailed()) return -1;
  bool ok = false;
  qint64 id = -1;
  if (rs) {
    id = rs->Column(QStringLiteral("Id")).IntegerValue();
    rs->EditRow();
    for (int i = 0; i < values.Columns().size(); ++i) rs->SetColumn(values.Columns()[i], values.Values()[i]);
    ok = rs->SaveRow();
  } else {
    values.Set(QStringLiteral("RelativeId"), relativeId).Set(QStringLiteral("Seq"), Seq);
    id = app.db->AddRow(QStringLiteral("Ahnentafels"), values);
    ok = id >= 0;
  }
  if (ok) return id;
  const QString text = QStringLiteral("Database Error: ") + app.db->ErrorMessage();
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
