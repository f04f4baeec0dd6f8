#pragma once
// What the relative list page shows, without a widget: the profile's
// relatives in a shared-cM range as one query with its filters, the recent
// adds, a segment group's relatives, search results and a single refreshed
// link; the 18 cells of a row; and the rules its painting, in-place edits
// and cM fields follow.

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/Database.h"
#include "core/PartReader.h"
#include "model/RowColours.h"

class Profile;

namespace RelativeMethods {
class DuplicateNames;
}

namespace RelativeListData {

// The list's columns; 11 to 17 are hidden and carry what painting, editing
// and the actions read back.
enum Column {
  ColProfile = 0,
  ColRelative = 1,
  ColSide = 2,
  ColFamilyGroup = 3,
  ColRelationship = 4,
  ColCMs = 5,
  ColSegs = 6,
  ColLargest = 7,
  ColStatus = 8,
  ColDate = 9,
  ColNote = 10,
  ColDays = 11,
  ColSource = 12,
  ColHint = 13,
  ColAncestors = 14,
  ColMutual = 15,
  ColProfileId = 16,
  ColBold = 17,
  ColumnCount = 18
};

// The width settings: the main lists hide the profile column, search
// results (which may hold several profiles) show it.
inline const QString kListWidths = QStringLiteral("0,14%,3%,12%,7%,5%,3%,5%,7%,7%,*,0,0,0,0,0,0,0");
inline const QString kSearchWidths = QStringLiteral("4%,14%,3%,12%,7%,5%,3%,5%,7%,7%,*,0,0,0,0,0,0,0");
QStringList Headings();

// One link of a profile and a relative with the relative's row and the
// pair's shared totals.
struct LinkRow {
  qint64 ProfileId = -1;
  qint64 RelativeId = -1;
  QString RelativeName;  // as stored
  QString Side, FamilyGroup, Relationship, StatusDate, MRCANote, UserDefined;
  qint64 Status = 0;
  qint64 DataSource = 0;
  bool Hint = false;
  bool isBold = false;
  bool HasAhnentafel = false;
  // False when the pair (relative, the profile's own relative) has no ICWs
  // row; the row builder then works the totals out.
  bool HasTotals = false;
  double cMs = 0;
  qint64 Segments = 0;
  double Largest = 0;
};

// The link columns every loader selects (ProfileToRelative as p joined with
// Relatives as r) and the reader of one such row.
QString LinkColumns();
LinkRow ReadLink(const Statement& st);

// Side filter: "B" passes with paternal or maternal; anything but M, P and
// B (such as "?", "I" or empty) only with unknown.
bool SidePasses(const QString& side, bool maternal, bool paternal, bool unknown);

struct ListFilters {
  qint64 ProfileId = -1;
  qint64 OwnRelativeId = -1;
  qint64 MinCMS = 0;
  qint64 MaxCMS = 7200;  // at most 0: no range at all
  qint64 Source = -1;    // 9999: every source
  qint64 Status = -1;    // below 0: every status
  bool Maternal = true;
  bool Paternal = true;
  bool Unknown = true;
  bool Hint = false;
  bool DupNames = false;
};

struct LoadResult {
  std::vector<LinkRow> Rows;
  bool Failed = false;  // a database error, already reported; Rows holds what was read
};

// The full list: the profile's own relative first, then every relative with
// a shared-match row with it (either id column) whose shared cM lies in the
// range, by descending cM, each joined with its link to the profile and
// filtered by source, side, status, hint and (with names, which must then
// be loaded) duplicate name. A database error is reported with the context
// "RelativeList/LoadRelatives".
LoadResult LoadRelatives(const ListFilters& filters, const RelativeMethods::DuplicateNames* names);

// LoadRelatives a part at a time (a PartReader of rows), so that a page
// shows the first rows before the rest is read: the statements stay open
// between parts and give the partners largest total first, equal totals by
// relative id, as LoadRelatives lists them. A part ends after `rows` rows
// read, or once it has run PartReader::kPartLimitNanos; the rows of a run of
// equal totals are listed when the whole run is read, so a part may list
// fewer rows than it read, and a part that reads the profile's links (see
// SetLinks) lists none. After a database error (reported, Failed) what was
// read before it is given.
class RelativeReader : public PartRowReader<LinkRow> {
 public:
  RelativeReader(const ListFilters& filters, const RelativeMethods::DuplicateNames* names);
  ~RelativeReader() override;
  // On a file of an earlier version the indexes that give the partners in
  // order may still be coming from the build beside the window; without
  // them each statement sorts every partner before its first row. Until
  // they exist Next reads nothing and Waiting is true, unless the reader is
  // told to read without them.
  bool Waiting() const;
  void ReadWithoutWaiting();
  // How each partner meets its link and relative: looked up as it is read
  // (Probe), or from the profile's links read once in relative-id order
  // (Join: fewer page reads a row, but the links come before the first
  // partner). The default probes the first part, then joins. The rows are
  // the same either way.
  enum class Links { ProbeFirstPart, Probe, Join };
  void SetLinks(Links how);

 private:
  bool Part(size_t rows) override;
  bool Exhausted() const override;
  struct State;
  std::unique_ptr<State> s_;
};

// The profile's relatives at status 0 whose status date is at most
// showNewDays from now, of one source (9999: every source).
std::vector<LinkRow> LoadRecentAdds(qint64 profileId, qint64 source, qint64 showNewDays, const QDateTime& now);

// The profile's relatives with a segment in the group, each once, by side
// and status (below 0: every status).
std::vector<LinkRow> LoadGroupRelatives(qint64 profileId, const QString& group, qint64 status, bool maternal,
                                        bool paternal, bool unknown);

// The relative's links: to one profile, or to every profile with -1.
std::vector<LinkRow> LoadLinks(qint64 relativeId, qint64 profileId);
// LoadLinks for many relatives at once, in the order of ids (a relative
// named twice is listed once): one joined query over a temporary table of
// the ids reads the links with their totals.
// A read that fails is reported and sets *failed (when given).
std::vector<LinkRow> LoadLinksFor(const std::vector<qint64>& ids, qint64 profileId, bool* failed = nullptr);

// LoadLinksFor a part at a time (a PartReader of ids), in the same order:
// each part reads the links of the next ids, so that a page lists the first
// rows before the rest is read. A read that fails (reported) ends it.
class LinkReader : public PartRowReader<LinkRow> {
 public:
  LinkReader(const std::vector<qint64>& ids, qint64 profileId);
  // More ids to read after those given, none of them given before.
  void Add(const std::vector<qint64>& ids);
  // The ids given and not read yet.
  size_t Pending() const { return ids_.size() - at_; }

 private:
  bool Part(size_t ids) override;
  bool Exhausted() const override { return at_ >= ids_.size(); }

  std::vector<qint64> ids_;
  qint64 profile_;
  size_t at_ = 0;
};

// What rows are built with, read once per list.
struct RowLookups {
  QHash<qint64, QString> Initials;     // profile id -> initials
  QHash<qint64, qint64> OwnRelatives;  // profile id -> its own relative
  QStringList StatusNames;
  QHash<qint64, int> MutualPositions;  // relative id -> first position in MutualrIds
  bool ShowMRCA = true;
  // The shown date and the days since it for each status date text met so
  // far: rows share few dates, and each conversion asks the time zone.
  struct DateTexts {
    QString Shown, Days;
  };
  mutable QHash<QString, DateTexts> DaysByDate;
  // The texts of the few small numbers rows repeat (profile ids, sources,
  // segment counts).
  mutable QHash<qint64, QString> NumberTexts;
  // The one-decimal texts of the totals, by the bits of the value (so that
  // -0.0 keeps its own text).
  mutable QHash<quint64, QString> DecimalTexts;
  // Profiles from the database, status names from App().StatusCodes.
  void Load(const QList<qint64>& mutualrIds, bool showMRCA);
};

// The 18 cells of a row. A link without a shared-match row takes its
// totals from ICWMethods::ToICWValues (for the profile the list shows);
// the profile's own relative shows 0.
QStringList BuildRowCells(const std::shared_ptr<Profile>& profile, const LinkRow& row, const RowLookups& lookups,
                          const QDateTime& now);

// ---- Painting
using RowColours::Background;
using RowColours::BackgroundColour;
// The first rule that applies: selected, a mutual shared match, the
// relative open on the relative page, a recent "New" status, else plain
// (alternating).
Background ChooseBackground(bool selected, const QStringList& cells, const QString& rowTag, qint64 openRelativeId,
                            qint64 showNewDays);

struct TextStyle {
  QColor Colour;
  bool Italic = false;
  bool Underline = false;
};
// Every text in the relative's source colour; the relative's name
// underlined with an ahnentafel and italic when a duplicate; the
// relationship italic with a hint.
TextStyle ChooseTextStyle(int column, const QStringList& cells, bool duplicateName);

// ---- In-place edits
bool IsEditableColumn(int column);
// Writes an edited cell and gives the text the cell shows afterwards.
QString WriteEdit(int column, qint64 relativeId, qint64 profileId, const QString& text, bool showMRCA);

// ---- cM fields: text that is no number reads as 0.
qint64 ClampMinimum(const QString& text);
qint64 ClampMaximum(const QString& text, qint64 minimum);
constexpr qint64 kMinimumLimit = 50;
constexpr qint64 kMaximumLimit = 7200;

}  // namespace RelativeListData
