#pragma once
// What the sources panel reads and what its commands do to the database.
// Each command runs in one transaction: a failure rolls back and is
// reported.

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace SourceCommands {

// The codes "Add Source" hands out: 1 to 99, never 4.
constexpr int FirstCode = 1;
constexpr int LastCode = 99;
constexpr int SkippedCode = 4;

// Adds a source "Name Me" ("Name Me 2" and so on when that name is taken;
// "xx", random default colour, segment data, megabases) under the lowest
// free code; the code, or -1 when none is free or the write failed.
int AddSource();

// Removes the source's row and every record of it: its match keys, its
// segments with their profile links, its web links and its relatives (each
// with everything the relative cascade removes; profiles' own relatives
// stay). True when everything was removed.
bool DeleteSource(qint64 sourceRowId, int sourceCode);

// The sources the user added that Restore Defaults would remove: those no
// record refers to. Nothing after a failed read (reported).
std::optional<QStringList> SourcesRestoreRemoves();

// Writes the seven default sources again in place of the table's rows.
// Sources the user added are removed unless records still refer to their
// code: those stay, so no record is left pointing at a missing source.
// Templates named after a renamed default follow it back to its name.
bool RestoreDefaults();

// ---- The panel's grid and its edits

// One row of the Sources table as the grid shows it.
struct SourceRow {
  qint64 Id = -1;
  qint64 Code = 0;
  QString ShortName;
  QString Name;
  bool HasSegmentData = false;
  bool DivideBasePairs = false;
  bool NoDelete = false;
  QString Color;  // as stored
};
// The sources the grid lists, by name: every row with a code above 0.
// Nothing when the table gives no row at all or the read fails (the grid
// then keeps what it shows).
std::optional<std::vector<SourceRow>> ListedSources();
// The row of this id; nothing when it is gone or the read failed.
std::optional<SourceRow> ReadSource(qint64 id);
// True when the name is blank or a source already has it, letter case
// ignored.
bool NameIsDupBlank(const QString& name);

// Each writes one column of the source's row; false after a database error
// (reported as "Sources/Color", "Sources/Flags" or "Sources/Rename").
bool SetSourceColor(qint64 id, const QColor& color);
enum class SourceFlag { HasSegmentData, DivideBasePairs };
bool SetSourceFlag(qint64 id, SourceFlag flag, bool value);
bool SetShortName(qint64 id, const QString& shortName);
// Renames the source; the templates named after oldName follow it, in the
// same transaction. False after a database error (reported, nothing
// changed).
bool RenameSource(qint64 id, const QString& oldName, const QString& name);

}  // namespace SourceCommands
