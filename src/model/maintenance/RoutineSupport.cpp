// The statements of the routine tools, on the open project's connection.
#include "model/maintenance/RoutineSupport.h"

#include "core/ProjectDatabase.h"

namespace MaintenanceRoutines {

Statement PrepareOnProject(const QString& sql) { return Db()->Prepare(sql); }

int ChangesOnProject() { return Db()->Changes(); }

}  // namespace MaintenanceRoutines
