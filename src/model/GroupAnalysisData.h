#pragma once
// The rules of the group analysis page: the group entries of a set of
// relatives (one per ahnentafel row that names a couple), the group rows
// with their counts and bold marks in both modes, the relatives of one
// group for the current profile, and the names and menus the page uses.

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "core/PartReader.h"

class Profile;

namespace GroupAnalysisData {

// One group entry: an ahnentafel row of a relative whose GroupName names
// the couple at 2n and 2n + 1 above the row's person n. Its texts are
// places in the pools of its Entries, which every entry holding the same
// text shares.
struct Entry {
  qint64 relativeId = -1;
  qint64 generation = 0;
  int key = -1;     // index of the group's case-folded name in Entries::keys
  int group = -1;   // the GroupName as stored: index in Entries::groups
  int father = -1;  // Name of entry 2n: index in Entries::names, -1 when there is none
  int mother = -1;  // Name of entry 2n + 1
};

// The entries, ordered by group name (letter case ignored), then by their
// data text, so that identical entries stand side by side.
struct Entries {
  std::vector<Entry> list;
  QStringList keys;           // case-folded group names
  QHash<QString, int> keyOf;  // case-folded name -> index in keys
  QStringList groups;         // the group names as stored
  QStringList names;          // the names as stored
  QStringList folded;         // the names case-folded, at the same places
  int size() const { return static_cast<int>(list.size()); }
  // The key of a group name, -1 when no entry carries it.
  int KeyOf(const QString& group) const;
  const QString& Group(const Entry& e) const { return groups[e.group]; }
  QString Father(const Entry& e) const { return e.father < 0 ? QString() : names[e.father]; }
  QString Mother(const Entry& e) const { return e.mother < 0 ? QString() : names[e.mother]; }
  // "id~father~mother~generation"
  QString Data(const Entry& e) const;
};

// Whether a group name is ever collected: not empty, not "* End of Line *"
// and not containing "private" (letter case ignored).
bool Collectable(const QString& group);

// The non-empty group names of the current profile's own ahnentafel,
// sorted; empty without a current profile.
QStringList ProfileGroups(const std::shared_ptr<Profile>& profile);

// The entries of the relatives. Profiles' own relatives add nothing; with
// profileOnly only groups in profileGroups (letter case ignored) are kept.
// A relative handed over twice adds its entries once, as the removal of
// identical entries would leave them. In common mode (profileOnly false) a
// relative keeps one entry per couple, whatever places of its tree hold
// it: the one whose data text sorts first, as the group list counts them.
// A failed read is reported and the other relatives are still read.
Entries CollectEntries(const std::vector<qint64>& relativeIds, bool profileOnly, const QStringList& profileGroups);

// CollectEntries a part at a time (a PartReader of relatives read or
// entries ordered), with the same entries in the same order: each part
// reads the ancestor lists of the next relatives or, once all are read,
// orders the next groups' entries. A project closed in between leaves no
// entries.
class EntryCollector : public PartReader {
 public:
  EntryCollector(const std::vector<qint64>& relativeIds, bool profileOnly, const QStringList& profileGroups);
  ~EntryCollector() override;
  // How much is done, 0 to 100.
  int Percent() const;
  // The entries, once Done.
  Entries Take();

 private:
  bool Part(size_t work) override;
  bool Exhausted() const override;
  struct State;
  std::unique_ptr<State> s_;
};

struct GroupRow {
  QString name;
  qint64 count = 0;
  bool bold = false;
};
// The group list's rows, most entries first, equal counts by name. Common
// mode drops "Unknown" and one-surname names, marks the groups of
// ownGroups bold and keeps groups of two relatives or more. Profile mode
// lists every group with its count.
std::vector<GroupRow> GroupRows(const Entries& entries, bool profileOnly, const QStringList& ownGroups);

// The number of different relatives among the entries of the group.
qint64 UniqueRelatives(const Entries& entries, const QString& group);

// One row of the relatives list: 8 cells, tagged with the relative.
struct RelativeRow {
  qint64 relativeId = -1;
  QStringList cells;
};
// One row per entry of the group, in entry order, for the relatives that
// exist and are linked to the current profile.
std::vector<RelativeRow> RelativeRows(const std::shared_ptr<Profile>& profile, const Entries& entries,
                                      const QString& group);

// RelativeRows a part at a time (a PartReader of relatives), with the same
// rows in the same order: each part reads the cells of the next relatives
// and gives the rows they complete. The group's entries are taken at the
// start.
class RelativeRowReader : public PartRowReader<RelativeRow> {
 public:
  RelativeRowReader(const std::shared_ptr<Profile>& profile, const Entries& entries, const QString& group);
  ~RelativeRowReader() override;

 private:
  bool Part(size_t relatives) override;
  bool Exhausted() const override;
  struct State;
  std::unique_ptr<State> s_;
};

// The name the export proposes: the group without characters a file name
// cannot hold, or "xxx" (the list's own name) when nothing is left.
QString ExportName(const QString& group);

// The captions of the relatives list's menu: nullopt for no menu (no row
// selected), empty below the last row.
std::optional<QStringList> RelativeMenuItems(bool rowSelected, bool onRow);
// The same for the group list.
std::optional<QStringList> GroupMenuItems(bool rowSelected, bool onRow);

}  // namespace GroupAnalysisData
