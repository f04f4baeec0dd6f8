#pragma once
// The rules of the surname analysis page: the surname entries of a set of
// relatives (one per ancestor entry with a standard surname, missing
// standard surnames stored on the way), the surnames that at least two of
// the relatives carry with their counts and bold marks, the ancestor-entry
// rows of one surname for the current profile, and the entry list's menu.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class Profile;

namespace SurnameAnalysisData {

// Two parallel lists, always reordered together: entry k says relative
// ids[k] has an ancestor whose standard surname is surnames[k].
struct Entries {
  std::vector<qint64> ids;
  QStringList surnames;
  int size() const { return static_cast<int>(ids.size()); }
};

// The entries of the relatives, ordered by surname (letter case ignored).
// Each distinct id is read once; an id given n times contributes its
// entries n times. Profiles' own relatives and entries with an empty Name
// add nothing. Entries without a standard surname get the standard form of
// their Surname stored, all in one transaction. nullopt after a database
// error: the writes are undone and the error reported (empty context).
std::optional<Entries> CollectEntries(const std::vector<qint64>& relativeIds);

// Reorders the entries by relative id, ascending (stable within one id).
void SortByRelative(Entries& entries);

// The number of different relatives among the entries of the surname
// (letter case ignored).
qint64 CountRelatives(const Entries& entries, const QString& surname);

struct SurnameRow {
  QString surname;
  qint64 count = 0;
  bool bold = false;
};
// The surnames at least two different relatives carry, ascending, with
// their counts; bold when marked holds the surname (letter case ignored).
// Empty below three entries.
std::vector<SurnameRow> SurnameRows(const Entries& entries, const QStringList& marked);

// One row of the ancestor-entry list: 11 cells, tagged with the relative.
struct AncestorRow {
  qint64 relativeId = -1;
  QStringList cells;
};
// The ancestor entries whose standard surname is exactly the surname, of
// the entries' relatives that the current profile is linked to; each entry
// once, by ascending Id.
std::vector<AncestorRow> AncestorRows(const std::shared_ptr<Profile>& profile, const Entries& entries,
                                      const QString& surname);

// The text of the status line for a selected row: the note, or
// "Family Group:  " and the family group when the note is empty.
QString StatusText(const QString& note, const QString& familyGroup);

// The captions of the entry list's menu: nullopt for no menu (no row
// selected), empty below the last row.
std::optional<QStringList> MenuItems(bool rowSelected, bool onRow);

}  // namespace SurnameAnalysisData
