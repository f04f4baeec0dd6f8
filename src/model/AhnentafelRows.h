#pragma once
// The rows of the ahnentafel panel's list and every rule that reads or
// changes them. A row carries cells 0 to 10 (0-7 shown, 8 the report flag in
// a hidden column, 9 the document flag, 10 the X-path mark), the entry's Id
// as its tag (-1 for a row not stored yet), a bold flag per shown cell, the
// stored name beside the name shown (privacy mode alters only the shown one)
// and a key of its own, since pasted rows all share the tag -1.
//
// The panel copies these rows into its list box and hands every event to
// the functions here; they work on the rows as the list holds them and on
// the database, and never touch a widget.

#include <QColor>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "core/Database.h"

class Profile;

namespace AhnentafelRows {

struct Row {
  std::array<QString, 11> cells;
  qint64 tag = -1;
  std::array<bool, 9> bold{};
  QString storedName;
  quint64 key = 0;
  // The number the "#" cell begins with (0 when none).
  qint64 Seq() const;
};
using Rows = std::vector<Row>;

// The index of the row with that key, -1 when none.
int IndexOfKey(const Rows& rows, quint64 key);
// The largest number in the rows (0 for none).
qint64 MaxSeq(const Rows& rows);

// ------------------------------------------------------------- documents
// The current profile's confirmation reports and research documents, read
// once per load: a pointer key of 0 or more decides alone; otherwise a
// report is found by group (the profile's own or a common one) and a
// research document by number.
class DocumentIndex {
 public:
  // Three reads; false (and nothing found) after a failed one.
  bool Load(qint64 profileId);
  // The report's Id, -1 for none.
  qint64 NarrativeId(const QString& group) const;
  qint64 DocumentationId(const QString& group, qint64 seq) const;

 private:
  QHash<QString, qint64> narrativePointer_, workingPointer_;  // lower-cased group -> key
  QSet<qint64> narratives_, workings_;                        // every existing Id
  QHash<QString, qint64> ownNarrative_;                       // lower-cased group -> Id
  QHash<qint64, qint64> ownWorking_;                          // seq -> Id
};
// The report / research document the profile uses for the group,
// as row sets positioned on their first row; null for none.
RowSetPtr GetNarrative(const std::shared_ptr<Profile>& profile, const QString& group);
RowSetPtr GetDocumentation(const std::shared_ptr<Profile>& profile, const QString& group, qint64 seq);

// ----------------------------------------------------------------- loading
// What one load computes once and every row and paint reads.
struct LoadContext {
  qint64 relativeId = -1;
  bool profileRelative = false;  // the person is a profile's own relative
  QStringList maternalGroups, paternalGroups;
  QSet<QString> surnames, regions, groups;  // the profile's, lower-cased
  DocumentIndex documents;
  QHash<QString, QString> associated;  // group -> its MRCA groups, asked once
  QHash<QString, QString> regionKeys;  // place -> its lower-case region key
  // The MRCA groups recorded for the group, joined with " or ".
  QString AssociatedGroup(const QString& group);
  // Whether the place lies in one of the profile's regions, keyed as the
  // stored regions are.
  bool InProfileRegions(const QString& place);
};
// A context for the relative: the profile question and, for a profile's own
// relative, the document index; the profile's lists as given.
LoadContext MakeContext(const std::shared_ptr<Profile>& profile, qint64 relativeId, const QStringList& surnames,
                        const QStringList& regions, const QStringList& groups, const QStringList& maternalGroups,
                        const QStringList& paternalGroups);
// One row as the list shows it: years of 0 or less empty, document flags,
// bold entries and shared-value marks.
Row MakeRow(LoadContext& ctx, qint64 seq, const QString& name, const QString& storedName, const QString& surname,
            qint64 birthYear, const QString& birthPlace, qint64 deathYear, const QString& deathPlace,
            const QString& group, qint64 id, bool bold);
// The relative's entries in number order; empty for none or a failed read.
Rows LoadRows(LoadContext& ctx);
// Stored entries of the relative; -1 after a failed read.
qint64 StoredEntryCount(qint64 relativeId);
// Sorts by number (ascending or descending), stable.
void SortBySeq(Rows& rows, bool ascending = true);

// --------------------------------------------------------------- painting
struct CellStyle {
  QColor color;
  bool bold = false, italic = false, underline = false;
  QString tip;
  QColor background;
};
// Text colour, style, tip and background of one cell of the row at index
// rowIndex (its parity picks the background).
CellStyle Paint(const Row& row, int rowIndex, int column, bool selected, LoadContext& ctx);

// ------------------------------------------------------------------- views
// "P" keeps 1 and the paternal side, "M" 1 and the maternal side.
void ShowSide(Rows& rows, const QString& side);
// The side of a number: "P", "M" or "" (1, 0 and below).
QString SideOf(qint64 seq);
// Writes the mark into cell 10 of the first row whose cell 0 is seq's text.
void MarkSeq(Rows& rows, qint64 seq, bool onPath);
// Marks and keeps the X-inheritance path of entry 1 (male or not); the walk
// visits the rows by ascending number, whatever their order.
void XPath(Rows& rows, bool male);
// Reads entry 1's sex, asking (and storing the answer) when it is open.
bool IsRelativeMale(RowSet& seqOne);
// The whole filter: reads entry 1 of the relative; false (rows unchanged)
// when there is none.
bool ShowXList(Rows& rows, qint64 relativeId);
// Keeps the entry s and its ancestors; nothing for s below 1.
void ShowAncestors(Rows& rows, qint64 s);
// Keeps the rows whose shown name holds the text (letter case ignored).
void NameSearch(Rows& rows, const QString& text);
// Name-cell bold flags of the selected entry, its line of descent and its
// ancestors; nothing for a number below 1.
void ShowDirectLine(Rows& rows, int selected);
// Keeps the entries whose group the profile's ahnentafel holds.
void ShowGroupsICW(const std::shared_ptr<Profile>& profile, Rows& rows);
// Keeps the entries whose stored name is one of the profile's ancestors',
// marking those whose birth or death years agree.
void ShowAncestorNamesICW(const std::shared_ptr<Profile>& profile, Rows& rows);

// ------------------------------------------------------------------- marks
// "Bold" / "not Bold": every cell of the row, stored on the entry.
void MarkRow(Rows& rows, int selected, bool bold);
// The line of descent of the selected entry down to 1, shown and stored.
void SetBold(Rows& rows, int selected, bool bold);

// ----------------------------------------------------------------- editing
// Stores the text typed into a cell and sets the cells that show it. page:
// the main window's page (4 renames the group across the profile).
void EditCell(const std::shared_ptr<Profile>& profile, Row& row, int column, const QString& typed, int page,
              const QString& oldGroup);

// ------------------------------------------------------------------ adding
enum class Outcome { Done, Declined, Failed };
// Adds entry seq (1: the relative, else named after the child entry).
Outcome AddSequence(qint64 relativeId, qint64 seq, qint64 childId);

// ---------------------------------------------------------------- removing
// Deletes the stored entries of the selected row's ancestors (and of the
// row itself unless keepEntry), in one transaction; the rows stay, marked
// in their Name bold flag.
Outcome RemoveAncestors(Rows& rows, int selected, bool keepEntry);
// Deletes "Private" entries without a parent in the rows, repeatedly, by
// their stored name; unlocks an ahnentafel left empty.
Outcome RemovePrivates(Rows& rows, qint64 relativeId);
// Asks, then deletes the relative's entries and clears the lock.
Outcome DeleteAhnentafel(qint64 relativeId);
// Stores every row (after deleting the old entries with replaceAll) in one
// transaction; rows numbered from 100000 up are dropped. Tags become the
// stored entries' Ids.
Outcome SaveAhnentafel(Rows& rows, qint64 relativeId, bool replaceAll);

// ------------------------------------------------------------------- menu
struct MenuItem {
  QString text;
  std::vector<MenuItem> items;  // a submenu when not empty
};
std::vector<MenuItem> BuildMenu(int rowCount, bool rowSelected, int page, bool locked);

// ----------------------------------------------------------------- updates
// Daughters get their father's standard surname after their stored name;
// then the group names. One transaction.
Outcome UpdateMaidenNames(const std::shared_ptr<Profile>& profile, Rows& rows, qint64 relativeId);
// Places of every entry of the relative in the standard form. One transaction.
Outcome UpdateLocationFormat(qint64 relativeId);
// SurnameList and FamilyLocations as the relative's entries give them (";"
// joined, each value once, sorted); nothing after a failed read.
struct EntryLists {
  QString surnames, locations;
};
std::optional<EntryLists> ListsOf(qint64 relativeId);
// SurnameList and FamilyLocations of the relative from its entries.
void UpdateLists(qint64 relativeId);
// The same for many relatives at once, in the caller's transaction; false
// after a database error, which it has shown.
bool UpdateLists(const std::vector<qint64>& relativeIds);
// Pairs of the selected row's group with the groups on its line of descent.
Outcome UpdateAssociatedGroups(const Rows& rows, int selected, const QStringList& maternalGroups,
                               const QStringList& paternalGroups);
// "name~birth~death" of every entry of the profile's ahnentafel.
QStringList toAncestorNames(const std::shared_ptr<Profile>& profile);

// --------------------------------------------------------------- documents
// Share the profile's report / research document of the group with
// every profile whose ahnentafel holds it; the count of profiles updated, or
// -1 when nothing was written.
int LinkConfirmation(const std::shared_ptr<Profile>& profile, const QString& group);
int LinkDocumentation(const std::shared_ptr<Profile>& profile, const QString& group, qint64 seq);

// ------------------------------------------------------------------ copying
// The descendant line text of the selected row (the title line alone
// without a selection).
QString CopyAhnentafelTree(const Rows& rows, int selected, const QString& relativeName);

// ----------------------------------------------------------- confirmations
struct ConfirmRow {
  QString group;
  qint64 narrativeId = -1;
};
// One row per ahnentafel row whose group has a report, in the rows' order.
std::vector<ConfirmRow> ConfirmListRows(const std::shared_ptr<Profile>& profile, const Rows& rows);
// Asks, then deletes the report and sets every pointer naming it to -1.
Outcome DeleteConfirmation(qint64 narrativeId, const QString& group);
// The report's group name as typed.
bool RenameConfirmation(qint64 narrativeId, const QString& group);
// The number of the profile's first entry of the group, -1 for none.
qint64 ConfirmationSeq(const std::shared_ptr<Profile>& profile, const QString& group);

}  // namespace AhnentafelRows
