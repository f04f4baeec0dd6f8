#pragma once
// The rules and queries behind the parental confirmation page (page 10) and
// the research-document page (page 11): the couple's associated groups, the
// relative and segment lists, the report sections as text appended to a
// QTextDocument, and the storage of both kinds of document.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <limits>
#include <memory>
#include <vector>

#include "core/Database.h"

class Profile;
class QTextDocument;
class QTextCursor;

namespace ConfirmationData {

// The couple's child and every entry: ahnentafel numbers go up to 2^62.
constexpr qint64 kMaxParent = (std::numeric_limits<qint64>::max() - 1) / 2;

// ---------------------------------------------------------------- opening
// The lower-case group on the current profile's entry with that number.
QString ReturnGroupName(const std::shared_ptr<Profile>& profile, qint64 seq);
// The current profile's ahnentafel: number -> lower-case group (empty too).
QHash<qint64, QString> ProfileGroups(const std::shared_ptr<Profile>& profile, bool* ok = nullptr);
// The groups of n and its ancestors up to the bound, depth first with the
// father's side first, over the stored entries only. Never overflows.
void AddParents(const QHash<qint64, QString>& groups, qint64 n, qint64 bound, QStringList& out);
// The associated groups of entry seq: the walk down the line (seq to 2 or
// 3), then the ancestry up to the profile's largest number; no empty names.
QStringList AssociatedGroups(const std::shared_ptr<Profile>& profile, qint64 seq);
// "van der berg-smith" -> "Van Der Berg-Smith".
QString GroupTitle(const QString& group);

// ------------------------------------------------------------------ lists
struct ListRow {
  QStringList cells;
  qint64 id = -1;
};
// An MRCA note as a cell: line feeds, then carriage returns, become "/".
QString NoteCell(const QString& note);
// Segment mode: the relatives with a confirmed segment of the group (any
// letter case) whose side to the profile is M or P, or who have no link;
// in the order of their first such segment.
std::vector<ListRow> SegmentRelatives(const std::shared_ptr<Profile>& profile, const QString& group);
// Family-group mode: status 5 relatives with that family group and side M or P.
std::vector<ListRow> FamilyGroupRelatives(const std::shared_ptr<Profile>& profile, const QString& group);
// The profile's confirmed segments of an associated group that overlap a
// segment of the relative, one row per overlap, eight cells.
std::vector<ListRow> TriangulatedSegments(const std::shared_ptr<Profile>& profile, qint64 relativeId,
                                          const QStringList& groupNames);
// The one overlap rule of the profile's segment links: a stored segment
// [start, end] overlaps the range when it starts before the range's end and
// ends after its start, the range taken to tenths.
bool OverlapsRange(double start, double end, double rangeStart, double rangeEnd);
// Relatives that are shared matches of, or are, every selected relative and
// are linked to the current profile; ascending, each once.
std::vector<qint64> CommonICWRelatives(const std::shared_ptr<Profile>& profile, const std::vector<qint64>& selected);
// The rows of those relatives whose family group is associated, not "No
// Tree", and with mrcaOnly of status 5.
std::vector<ListRow> ICWRelativeRows(const std::shared_ptr<Profile>& profile, const std::vector<qint64>& ids,
                                     const QStringList& groupNames, bool mrcaOnly);

// ----------------------------------------------------------- report texts
struct Entry {
  qint64 seq = 0;
  QString name, group;
  qint64 born = 0, died = 0;
};
// The relative's entry with that number / its first entry of a group.
bool ReadEntry(qint64 relativeId, qint64 seq, Entry& out);
// "\t\tName (born-died) \n", the name as privacy shows it.
void FormatLine(QTextDocument& doc, const Entry& e);
void AddNarrativeTitle(QTextDocument& doc, const QString& title, const QString& ancestor);
// The profile's couple line, its line of descent from the group and an
// empty line; nothing when its ahnentafel lacks the group.
void AddProfileAncestors(const std::shared_ptr<Profile>& profile, QTextDocument& doc, const QString& group);
void AddCommentsSection(QTextDocument& doc);
struct SelectedRow {
  QStringList cells;
  qint64 id = -1;
};
void AddSelectedRelatives(const std::shared_ptr<Profile>& profile, QTextDocument& doc, bool familyMode,
                          const QString& group, const std::vector<SelectedRow>& rows);
// The segment table; its heading and rows get tab stops on which every value
// stands under its heading, whatever the widths of the names and groups.
void AddSelectedSegments(QTextDocument& doc, const std::vector<SelectedRow>& rows);
// Gives every segment table of the report those stops again (a loaded
// report has none) and every other line the text area's default stops.
void SetReportTabStops(QTextDocument& doc);
// "MRCA Relative List" and every row of the relative list.
void AddRelativeList(const std::shared_ptr<Profile>& profile, QTextDocument& doc, const std::vector<SelectedRow>& rows);
// The signature of either page: after SetAppend, a line break, the name and
// the date lines, both right-aligned.
void AddSignature(QTextCursor& cursor, const QString& name, const QDateTime& now);
QString SignatureTime(const QDateTime& now);

// ------------------------------------------------------ report storage
// Loads the report of the group for the current profile into doc, or the
// title block of a new one; the report's Id or -1.
qint64 LoadNarrative(const std::shared_ptr<Profile>& profile, QTextDocument& doc, const QString& group,
                     const QString& title, const QString& ancestor);
// The plain-text form of older reports, "~" ending each line.
void ReformatNarrative(QTextDocument& doc, const QString& text);
struct SaveResult {
  bool ok = false;
  qint64 id = -1;
};
// One transaction: the row and the pointer. A failure rolls back and is
// reported with the context.
SaveResult SaveNarrative(const std::shared_ptr<Profile>& profile, const QTextDocument& doc, const QString& group,
                         qint64 narrativeId, const QString& context);
// Clears every pointer to the report and removes it, in one transaction.
bool DeleteNarrative(qint64 narrativeId, const QString& context);

// ------------------------------------------------- research documents
// The current profile's document of the ancestor: by pointer, else by
// number (a pointer that names no row counts as none); loads it into doc
// with its alignments, repairing the pointer, or the heading of a new one.
qint64 LoadWorkingDocument(const std::shared_ptr<Profile>& profile, QTextDocument& doc, qint64 seq,
                           const QString& group, const QString& ancestor);
void AddWorkingTitle(QTextDocument& doc, const QString& ancestor);
SaveResult SaveWorkingDocument(const std::shared_ptr<Profile>& profile, const QTextDocument& doc, qint64 workingId,
                               qint64 seq, const QString& group, const QString& ancestor, const QString& context);
bool DeleteWorkingDocument(qint64 workingId, const QString& context);
// The EventSummary of the current profile's entry with that number; false
// when there is no such entry.
bool EventSummary(const std::shared_ptr<Profile>& profile, qint64 seq, QString* summary);
// The Timeline section from an event summary; nothing but the heading for
// a summary of one line or none.
void AddTimeline(QTextCursor& cursor, const QString& summary);

}  // namespace ConfirmationData
