#pragma once
// The reads, writes and rules behind the relative page: opening a relative
// for the current profile, the form's texts, the save mapping, the status
// note, the header line, the match keys, the search results and the MRCA
// note. Each answers the page without touching a widget.

#include <QDateTime>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/Database.h"

class Profile;

namespace RelativePageData {

// The context text of the page's database-error messages.
QString PageTitle();
// The line end the page writes into notes.
QString LineEnd();

// ---- Opening
struct OpenResult {
  RowSetPtr relative;           // the Relatives row, or null
  std::array<double, 3> icw{};  // cM, segments, largest
  RowSetPtr p2r;                // the current profile's link, or null
  bool Opened() const { return relative && p2r; }
};
// Reads the relative's row, its totals with the profile's own relative
// (linking the pair when it shares segments) and its link to the profile.
// Stops at the first piece that is missing.
OpenResult OpenRelative(qint64 relativeId, const std::shared_ptr<Profile>& profile);
// The id moves to the end of the history, once.
void PushHistory(std::vector<qint64>& history, qint64 id);
// One step through the history as a ring: back is the entry before the last
// (the last then moves to the front), forward the first. -1 when empty.
qint64 StepHistory(std::vector<qint64>& history, bool back);
// Status 0 set no more than ShowNewDays ago.
bool isNewRelative(const RowSetPtr& relative, const QDateTime& now, qint64 showNewDays);

// ---- Form texts
QString Whole(double value);  // "#0"
QString Tenth(double value);  // "#.0": .5, .0, 85.3
QString EthnicityShown(const QString& stored);
enum class Side { None, M, P, B, I, Unknown };
Side SideButton(const QString& stored);  // never None
QString SideLetter(Side side);           // empty for None
QString SegmentCountText(double segments);
QString TotalCmsText(double cms);
// Empty when the largest segment is not above 0: the label keeps its text.
QString LargestSegmentText(double largest);
QString NameToolTip(const QString& segmentText, const QString& cmsText, const QString& side, const QString& group);
// Fills an empty relationship from the shared cM and stores the link row
// back; the relationship shown. False after a database error (reported).
bool FillRelationship(const RowSetPtr& p2r, double cms, QString& relationship);

// ---- The header line
QString MRCAHeaderText(int panel, const QString& note, const QString& side, const QString& group, double cms,
                       double segments);

// ---- Saving
struct FormSnapshot {
  QString relativeName, contact, phone, sex, ethnicity, paternal, maternal, familyLocations, email, surnameList,
      statusDate, userDefined;
  QString familyGroup, note, relationship;
  std::optional<qint64> status;  // the selected status row's code
  bool locked = false;
  Side side = Side::None;
  bool privacy = false;           // names show privatized forms
  bool ethnicityEdited = false;   // the field was typed in since loading
  bool comparisonFilled = false;  // panel 2 was filled for this relative
  bool locationsFull = false;     // it shows the full stored list
};
struct SaveColumns {
  DatabaseRow relative;
  DatabaseRow p2r;
};
// Columns the save writes, each cleaned by its rule; a column whose control
// does not hold the relative's own value is left out.
SaveColumns SaveMapping(const FormSnapshot& form, const QString& allowedChars);
// Writes both rows and then runs extra (the links) in one transaction: all
// or nothing. The error is reported; false then.
bool SaveRecord(qint64 relativeId, qint64 p2rId, const SaveColumns& columns, const std::function<bool()>& extra = {});
// Links the relative to the profile unless a link exists; nothing after a
// failed read. True when a row was added.
bool AddProfileToRelative(qint64 relativeId, qint64 profileId);

// ---- Status
QString StatusNote(qint64 oldCode, const QString& oldDateLabel);
QString TodaySql();  // yyyy-MM-dd
// Stores the status and its date (or, without a code, the date alone).
// Errors are reported and give false.
bool WriteStatus(qint64 relativeId, std::optional<qint64> code, const QString& date);
struct StatusRow {
  QString name;
  qint64 code = 0;
};
// The status list by name; nothing when the table is empty or unreadable.
std::vector<StatusRow> StatusRows();
// Marks the relative with the status of this name, dated today; false when
// no status has the name, the project is read-only (said) or the write
// failed (reported): nothing was written.
bool MarkStatusByName(qint64 relativeId, const QString& statusName);

// ---- Match keys
struct KeyRow {
  qint64 id = -1;
  int source = 0;
  QString shortName;
  QString key;        // as stored
  QString matchName;  // as stored
  bool primary = false;
};
// The relative's keys, by short name (stable within one name).
std::vector<KeyRow> RelativeKeys(qint64 relativeId);
// The relative's keys, or every key of exactly this text, in the order the
// table gives them.
std::vector<KeyRow> KeysOfRelative(qint64 relativeId);
std::vector<KeyRow> KeysNamed(const QString& key);
std::optional<KeyRow> KeyById(qint64 keyId);
// False when the row is gone or cannot be written (reported; a failed delete
// under place).
bool TogglePrimary(qint64 keyId);
bool DeleteKey(qint64 keyId, const QString& place = PageTitle());
// The first GEDmatch key of the profile's own relative; nothing without one.
std::optional<QString> ProfileGedmatchKit(qint64 profileRelativeId);
// The comparison address with both kits percent-encoded.
QString GedmatchUrl(const QString& host, bool xCompare, const QString& kit1, const QString& kit2);

// ---- Search results
struct ResultRow {
  qint64 relativeId = -1;
  QString name;  // as stored
  qint64 dataSource = 0;
  qint64 profileId = -1;
  QString initials;
  bool hasAhnentafel = false;
  QString statusName;
};
// One row per id that has a link (to the current profile unless
// allProfiles), in the ids' order; the first link by RelativeId order. One
// query per chunk of ids; initials read once per profile. A chunk that
// cannot be read is reported and sets *failed (when given).
std::vector<ResultRow> SearchResultRows(const std::vector<qint64>& ids, bool allProfiles, qint64 currentProfileId,
                                        bool* failed = nullptr);
// The same rows from an already read join row (the right-click searches).
ResultRow ResultFromJoin(const RowSetPtr& row);

// ---- MRCA note and menus
// "Father m. Mother thru Child" for the group's couple in the relative's
// ahnentafel; the father alone without a mother; empty when it cannot be
// built. With copy each profile's note of the relative gets the line on a
// line of its own.
QString AddCopyMRCANote(qint64 relativeId, const QString& group, bool copy);
// Every profile's note of the relative becomes the text; false when the
// relative has no link row.
bool CopyNoteToAll(qint64 relativeId, const QString& note);
// The search text of "Search Last Name"; empty when the caption is blank.
QString SearchLastNameText(const QString& caption);

}  // namespace RelativePageData
