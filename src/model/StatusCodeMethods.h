#pragma once
// The status vocabulary as the status-code editor changes it: the rows of
// StatusCodes, a status renamed, hidden, added, deleted with its relatives
// reset to "New", and the whole table back to the defaults.

#include <QString>
#include <vector>

namespace StatusCodeMethods {

struct StatusRow {
  qint64 code = 0;
  QString name;
  bool hidden = false;
  bool noDelete = false;
};
// Every status, by ascending code; empty when there is none or the read failed.
std::vector<StatusRow> ToStatusRows();

// Each writes the row of the code and rebuilds App().StatusCodes; false when
// no row has the code or the write failed (reported).
bool RenameStatus(qint64 code, const QString& name);
bool SetStatusHidden(qint64 code, bool hidden);

// Adds "Name Me" under the first free code from 1 to 99; the code, or -1
// when every code is taken or the write failed.
qint64 AddStatus();

// Resets every relative of the code to status 0 with today's date and
// removes the status, in one transaction; false after a database error
// (reported, nothing changed).
bool DeleteStatus(qint64 code);

// Replaces the table by the default statuses. Relatives keep their codes.
void ResetDefaults();

}  // namespace StatusCodeMethods
