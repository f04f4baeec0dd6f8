#pragma once
// The research notes behind the notes panel and the replace window: the
// blank-page cleanup, the replacement in every note of every profile, and
// the MRCA path text a relative's notes receive.

#include <QString>

#include "core/Database.h"

namespace NotesMethods {

// Deletes the relative's pages whose text is empty once blanks, tabs and
// line ends are trimmed; one statement. False after a database error
// (reported).
bool RemoveBlanks(qint64 relativeId);

struct ReplaceResult {
  enum Outcome { Replaced, EmptyOldValue, NoRelatives, Failed };
  Outcome outcome = Failed;
  int count = 0;  // notes changed, when Replaced
};
// Replaces every occurrence of oldValue (letter case ignored) by newValue in
// every research-note page and every profile's MRCA note. All or nothing: a
// database error rolls every change back and is reported with the window's
// context. An empty old value is refused before anything is read.
ReplaceResult ReplaceInAllNotes(const QString& oldValue, const QString& newValue);

}  // namespace NotesMethods

namespace NotesText {

// One generation line of the path: a tab, the entry's name, " (birth-death) "
// and, when the spouse's entry exists in the shown relative's ahnentafel,
// "m. " and the spouse's name; then a line end.
QString FormatLine(const RowSet& entry, qint64 shownRelativeId);
// The whole block appended to the notes: a line end, the title, the rule,
// the couple line, then the entry holding the group and each descendant
// down to the relative's parent, and a closing line end. A group that no
// entry holds ends the block after the couple line.
QString MRCAPath(qint64 relativeId, const QString& group, qint64 shownRelativeId, const QString& coupleText,
                 const QString& titleName);

}  // namespace NotesText
