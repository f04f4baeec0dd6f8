/*
 * Fills the open project database with predictable ancestor rows for one relative; a count below 1
 * adds none.
 */
#include "support/SyntheticAhnentafel.h"

#include "core/Database.h"
#include "core/ProjectDatabase.h"

void AddSyntheticAhnentafel(qint64 relativeId, int count) {
  Database& db = *Db();
  db.Begin();
  static const char* kSurnames[] = {"Smith", "Jones", "Brown", "Hall", "Lee", "Moore", "Clark", "Baker"};
  for (int seq = 1; seq <= count; ++seq) {
    // The surname repeats every 8 entries and the suffix counts those rounds modulo 50, so entry
    // 17 is "Person17 Jones2"; the 8 must match the length of kSurnames.
    const QString name =
        QStringLiteral("Person%1 %2").arg(seq).arg(QLatin1String(kSurnames[seq % 8])) + QString::number(seq / 8 % 50);
    db.AddRow(QStringLiteral("Ahnentafels"), DatabaseRow()
                                                 .Set(QStringLiteral("RelativeId"), relativeId)
                                                 .Set(QStringLiteral("Seq"), seq)
                                                 .Set(QStringLiteral("Name"), name));
  }
  db.Commit();
}
