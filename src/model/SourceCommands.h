#pragma once
// What the sources panel's commands do to the database. Each runs in one
// transaction: a failure rolls back and is reported.

#include <QString>
#include <QStringList>
#include <optional>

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

}  // namespace SourceCommands
