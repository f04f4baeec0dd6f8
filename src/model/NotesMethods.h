#pragma once
// The research notes behind the notes panel and the replace window: a
// relative's pages, the blank-page cleanup, the replacement in every note of
// every profile, and the MRCA path text a relative's notes receive.

#include <QString>
#include <optional>

#include "core/Database.h"

namespace NotesMethods {

// ---- One relative's pages, in the strip's order: by creation, then update.
// The number of pages; nothing after a failed read (reported).
std::optional<qint64> PageCount(qint64 relativeId);
// The number (from 1) of the newest page holding text once blanks are
// trimmed; pageCount when none does or the read fails.
qint64 NewestWrittenPage(qint64 relativeId, qint64 pageCount);
struct NotePage {
  qint64 Id = -1;
  int Index = 0;  // its place in the strip, from 0
  QString Text;
  QString Created;  // as stored
};
// Page number `page` (from 1), held to the pages there are: a strip built
// before the pages changed may name one that is gone. Nothing when the
// relative has no page or the read fails.
std::optional<NotePage> PageAt(qint64 relativeId, qint64 page);
// Adds an empty page created and updated now; its Id, or -1 after a
// database error (reported as "Research Notes").
qint64 AddPage(qint64 relativeId);
// Writes the text into the page, updated now, when the page is the
// relative's. False when it is not (or is gone), and after a database error
// (reported as "Research Notes").
bool SavePage(qint64 pageId, qint64 relativeId, const QString& text);
// Deletes one page; false after a database error (reported).
bool DeletePage(qint64 pageId);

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
