/*
 * Writes one region as a new FalsePositiveSegments row and turns the outcome into a bool. It opens
 * no transaction, so a caller such as a reset to the defaults can wrap several calls in its own.
 */
#include "model/FalsePositiveMethods.h"

#include "common/FileMethods.h"
#include "core/ProjectDatabase.h"

namespace FalsePositiveMethods {

bool AddToDatabase(const FalsePositive& region) {
  if (!OpenDb()) return false;
  const qint64 id =
      Db()->AddRow(QStringLiteral("FalsePositiveSegments"), DatabaseRow()
                                                                .Set(QStringLiteral("Chr"), region.Chr)
                                                                .Set(QStringLiteral("ProfileId"), region.ProfileId)
                                                                .Set(QStringLiteral("StartPoint"), region.StartPoint)
                                                                .Set(QStringLiteral("EndPoint"), region.EndPoint));
  // A positive row id is the sign of success; anything else goes to the error report.
  if (id > 0) return true;
  FileMethods::myDatabaseException(QStringLiteral("FalsePositive Add"), Db()->LastError(), false);
  return false;
}

}  // namespace FalsePositiveMethods
