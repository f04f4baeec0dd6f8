#pragma once
// The trace an import of a file keeps in the project while it runs: a row
// in ImportsUnderWay written (and committed) before its first line, the
// count of lines its commits hold updated inside each commit, and the row
// removed in the import's last commit, completed or stopped. A row found at the
// next open is an import that the program did not see to its end: the open
// tells of it once.

#include <QString>
#include <QStringList>

class Database;

namespace ImportTrace {

// Records that the file's import for the profile has started; the row's
// Id, or -1 when it could not be written.
qint64 Begin(Database& db, qint64 profileId, const QString& file);
// The lines whose results the commit under way holds; runs inside it.
bool Lines(Database& db, qint64 id, qint64 lines);
// The import has ended; inside its last commit, so that no moment holds the
// whole import with the row still there. False when the row could not be removed.
bool End(Database& db, qint64 id);

// Some import's record is still there: the session that ran it did not see
// it to its end.
bool Pending(Database& db);
// One notice per import that stopped: which file, for which profile, after
// how many lines, and that importing the file again completes it. The rows
// told of are removed.
QStringList TakeInterrupted(Database& db);

}  // namespace ImportTrace
