/*
 * Turns one partition into a row of the Gaps table: the field checks come first, then a single
 * insert whose returned id decides the result.
 */
#include "model/Gap.h"

#include "common/FileMethods.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"

bool Gap::AddGapToDatabase(const std::shared_ptr<Profile>& profile) {
  QObject* window = App().Main().Window();
  // -1 is the value Chr starts with, and neither constructor sets it, so callers assign it first;
  // any other number passes, 0 included.
  if (Chr == -1) {
    Utilities::ShowMsg(window, QStringLiteral("Invalid Partition"));
    return false;
  }
  // Case is ignored here but Side is stored as given: "p" passes and stays "p", while the initial
  // "?" is refused.
  if (Side.compare(QLatin1String("P"), Qt::CaseInsensitive) != 0 &&
      Side.compare(QLatin1String("M"), Qt::CaseInsensitive) != 0) {
    Utilities::ShowMsg(window, QStringLiteral("Side must be either M or P"));
    return false;
  }
  // Unlike the refusals above, this one shows no message of its own.
  if (!profile || !OpenDb()) return false;
  // Grp fills both GapName and GroupName; Ancestor and Found are not stored.
  const qint64 id = Db()->AddRow(QStringLiteral("Gaps"), DatabaseRow()
                                                             .Set(QStringLiteral("ProfileId"), profile->Id)
                                                             .Set(QStringLiteral("GapName"), Grp)
                                                             .Set(QStringLiteral("Side"), Side)
                                                             .Set(QStringLiteral("Chr"), Chr)
                                                             .Set(QStringLiteral("StartPoint"), StartPoint)
                                                             .Set(QStringLiteral("EndPoint"), EndPoint)
                                                             .Set(QStringLiteral("GroupName"), Grp)
                                                             .Set(QStringLiteral("Confirmed"), Confirmed));
  if (id > 0) return true;
  FileMethods::myDatabaseException(QStringLiteral("AddGapToDatabase"), Db()->LastError(), false);
  return false;
}
