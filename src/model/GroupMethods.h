#pragma once
// Groups: the ancestral couple named "father's standard surname-mother's
// standard surname" on the ahnentafel row of the couple's child. Positions
// (generation, side), naming, standard-surname learning, renaming, the
// group choices of the pop-ups, colours and the related-group lists.
//
// Ahnentafel numbers: 1 the person, 2n the father and 2n+1 the mother of n.
// Every walk over numbers stops below 1 and before a number would overflow.

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class Profile;

namespace GroupMethods {

// ---------------------------------------------------------------- positions
// Generation counted from 1: floor(log2 n) + 1; 1 for 0 and below.
qint64 ToGeneration(qint64 seq);
// Generation of the entry holding the group (letter case ignored) in the
// profile's ahnentafel; -1 when none holds it.
qint64 ToGeneration(const QString& groupName, qint64 profileId);
// "B" for 1, "P" for 2 and its ancestors, "M" for 3 and its ancestors, "?"
// for 0 and -1, the empty text below -1.
QString toSequenceSide(qint64 seq);
// Seq of the entry holding exactly that group in the profile's ahnentafel;
// -1 when none.
qint64 toGroupSeq(qint64 profileId, const QString& groupName);
// Side of the group in the profile's ahnentafel.
QString toGroupSide(const QString& groupName, qint64 profileId);
// GroupName of the relative's entry with that number, or "".
QString toGrpName(qint64 relativeId, qint64 seq);

// -------------------------------------------------------------------- names
// Refreshes names and standard surnames, gives "private" entries their
// paternal surname, names every entry and locks the ahnentafel. On a
// profile's own ahnentafel a repeated couple keeps the plain name on its
// lowest entry and gets the entry number appended elsewhere, and every new
// name gets its colour row. All or nothing: a database error is reported
// and leaves the ahnentafel as it was. False after a database error, of
// the surname pass included: then nothing is named and nothing locked.
bool AssignGroupNames(const std::shared_ptr<Profile>& profile, qint64 relativeId);
// An entry about to be stored, and the fields its naming fills in.
struct NewEntry {
  qint64 seq = 0;
  QString name;  // as it would be stored
  QString surname;
  QVariant stdSurname;  // null until named
  QVariant groupName;   // null until named
};
// What AssignGroupNames would store for these entries once they are the
// relative's only ones, worked out before they are stored, so each entry is
// written once: the name fields, private surnames and group names. Files
// the spellings, adds the colour rows and sets the lock as it does, and
// reports its errors the same way (the entries then keep what that error
// would have left). False, with nothing done, when there is no profile:
// then store the entries and call AssignGroupNames.
bool NameNewEntries(const std::shared_ptr<Profile>& profile, qint64 relativeId, std::vector<NewEntry>& entries);
// The group name of entry n from its parents' standard surnames.
QString GetGroupNames(qint64 relativeId, qint64 seq);
void FixPrivateSurnames(qint64 relativeId);
// The first surname up the father's line from entry n (filling the entries
// passed on the way), or "EOL".
QString GetParentalData(qint64 relativeId, qint64 seq);
// True when an entry of the relative carries exactly that group name.
bool isGrpDuplicate(const QString& groupName, qint64 relativeId);
// Holds "-" and none of "unknown", "private", "lnu".
bool isValidGroup(const QString& groupName);
QString toGrpTitleCase(const QString& groupName);
// Appends the values of entry n of the profile's ahnentafel and of
// everything above it (pre-order, father first) to sn(); a blank value ends
// its line. column "Surname" gives lower-case standard surnames.
void GetParents(const std::shared_ptr<Profile>& profile, qint64 seq, qint64 limit, const QString& column);
// Lower-case standard surname of the profile's entry, or "".
QString GetStdSurname(const std::shared_ptr<Profile>& profile, qint64 seq);

// ----------------------------------------------------------------- surnames
// Recomputes Name, Surname and StdSurname of the relative's entries; on a
// profile's own ahnentafel files each spelling under its standard surname
// in the Surnames table (a father sharing his child's initial takes the
// child's standard surname). Rebuilds the dictionary before and after.
// False after a database error (reported; nothing of the pass is kept).
// Without a profile nothing is done (true).
bool UpdateStdSurnameList(const std::shared_ptr<Profile>& profile, qint64 relativeId);
// The module's one list, filled by GetParents and GetAssociatedGrpData.
QStringList& sn();

// ----------------------------------------------------------------- renaming
// Renames the group for the profile (segments, confirmation
// report, ahnentafel entries and relatives' family groups) and returns the
// text the cell shows: the old name when nothing was changed.
QString ChangeGrpName(const std::shared_ptr<Profile>& profile, const QString& oldName, const QString& newName);
// Renames in one table of the profile: ProfileToMatches,
// Narratives, Ahnentafels (GroupName) or ProfileToRelative (FamilyGroup).
// False on a database error or a table/column outside that list.
bool ChangeDBGroupName(const std::shared_ptr<Profile>& profile, const QString& table, const QString& column,
                       const QString& oldName, const QString& newName);

// ------------------------------------------------------------------ pop-ups
// A pop-up menu or combo box as the group loader sees it.
class GroupPopup {
 public:
  virtual ~GroupPopup() = default;
  virtual QString Name() const = 0;
  virtual int RowCount() const = 0;
  virtual void RemoveAllRows() = 0;
  virtual void AddRow(const QString& text) = 0;
  virtual void RemoveRow(int row) = 0;
  virtual void SetListIndex(int row) = 0;  // -1: none
};
// The distinct groups a pop-up of that name lists for the profile:
// "FamilyGroup" the relatives' family groups, any other name the segments'
// groups; sorted, one query.
QStringList ToGroupChoices(const std::shared_ptr<Profile>& profile, const QString& controlName);
// Fills the pop-up once with its caption and the profile's groups; a loaded
// pop-up (two rows or more) is left alone.
void LoadGroups(const std::shared_ptr<Profile>& profile, GroupPopup& popup);
// Empties the relative list's and the relative page's group pop-ups.
void ResetGroups();
// Three comma-separated parts stored exactly in Locations.
bool isValidRegion(const QString& region);

// ------------------------------------------------------------------ colours
// "&h" and eight hex digits, alpha first (00 opaque); and back (invalid
// colour for a text that is none).
QString ColorToText(const QColor& color);
QColor TextToColor(const QString& text);
// The draw of the colour formula: seeded with 1124, one integer in 1-15 for
// an odd entry, in 16-30 for an even one.
int GroupColorDraw(qint64 seq);
// The colour of a group on entry seq with the given draw: light grey up to
// entry 3 (and for numbers below 1); black from generation 31 on.
QColor GroupColorFormula(qint64 seq, int draw);
// The generated colour of a group on entry seq (the seeded draw), or an
// invalid colour from generation 31 on, where nothing is stored.
QColor ComputeGroupColor(qint64 seq);
// The stored colour of the group (cleaned name), generated from the
// profile's ahnentafel and stored on first use; black when it cannot be had.
// Cached by name.
QColor toGroupColor(const std::shared_ptr<Profile>& profile, const QString& groupName);
// toGroupColor of each name, read and placed in memory; the colours placed
// for the first time are stored afterwards, in one transaction whose commit
// runs beside the window.
QHash<QString, QColor> toGroupColors(const std::shared_ptr<Profile>& profile, const QStringList& groupNames);
// Colours of toGroupColors are waiting to be stored, or their commit runs.
bool ColorsBeingStored();
// Stores them now, waiting for the commit.
void FinishStoringColors();
// Generates the colour from the profile's ahnentafel and stores it.
QColor SetGroupColor(const std::shared_ptr<Profile>& profile, const QString& groupName);
qint64 toGroupId(const QString& groupName);
void UpdateGroup(qint64 id, const QColor& color);
void UpdateGroup(const QString& groupName, const QColor& color);
// Asks, then regenerates every colour from the profile's ahnentafel.
void ResetGrpColors(const std::shared_ptr<Profile>& profile);
// The "Change Group Color" command: the picker (title "Select a Color",
// start: the current colour) returns the chosen colour, or an invalid one
// when cancelled. byId stores through the row id (nothing without a row),
// otherwise by name (adding the row). True when a colour was stored.
using ColorPicker = std::function<QColor(const QString& title, const QColor& start)>;
bool ChangeGroupColor(const std::shared_ptr<Profile>& profile, const QString& groupName, bool byId,
                      const ColorPicker& pick);
// Forgets the cached colours (another database, or colours written elsewhere).
void ClearGroupColorCache();

// ------------------------------------------------------------------ related
// The group on that entry of the profile's ahnentafel, then every
// ancestor group containing "-", level by level; a missing entry ends its
// branch.
QStringList GetAncestorGroups(const std::shared_ptr<Profile>& profile, qint64 seq);
// The group, then the groups on its line of descent in the relative's
// ahnentafel.
QStringList GetAssociatedGroups(qint64 relativeId, const QString& groupName, bool profileOnly);
// Distinct sorted values of the column along the group's line and above its
// couple; returns sn() itself.
QStringList& GetAssociatedGrpData(const std::shared_ptr<Profile>& profile, const QString& groupName,
                                  const QString& column);
// The group, its line of descent and its ancestor groups, each once, sorted.
QStringList GetValidGroups(const std::shared_ptr<Profile>& profile, const QString& groupName);
// Distinct relatives whose segments the profile gave the group.
QList<qint64> GetGroupRelatives(const std::shared_ptr<Profile>& profile, const QString& groupName);

}  // namespace GroupMethods
