/*
 * Reloads the application's list of false-positive regions from the project database, one record
 * per table row.
 */
#include "core/FalsePositive.h"

#include <memory>

#include "core/DatabaseErrors.h"
#include "core/ProjectDatabase.h"

namespace FalsePositiveMethods {

void LoadFalsePositives() {
  Application& app = App();
  // Emptied before the database is checked, so a closed project or a failed read leaves no old
  // regions.
  app.FalsePositives.clear();
  if (!OpenDb()) return;
  RowSetPtr rs = Db()->Select(QStringLiteral("Select * from FalsePositiveSegments"));
  if (!rs) {
    FileMethods::myDatabaseException(QStringLiteral("LoadFalsePositives"), Db()->LastError(), false);
    return;
  }
  // The constructor divides by 1000000 again: 1.5 in the table is passed as 1500000 and kept as
  // 1.5. A NULL ProfileId becomes -1.
  for (int r = 0; r < rs->RowCount(); ++r) {
    // The table keeps megabases; the record takes base pairs.
    app.FalsePositives.push_back(std::make_shared<FalsePositive>(
        static_cast<int>(rs->At(r, QStringLiteral("Chr")).IntegerValue()),
        rs->At(r, QStringLiteral("ProfileId")).IsNull() ? -1 : rs->At(r, QStringLiteral("ProfileId")).IntegerValue(),
        rs->At(r, QStringLiteral("StartPoint")).DoubleValue() * 1000000.0,
        rs->At(r, QStringLiteral("EndPoint")).DoubleValue() * 1000000.0,
        rs->At(r, QStringLiteral("Id")).IntegerValue()));
  }
}

}  // namespace FalsePositiveMethods
