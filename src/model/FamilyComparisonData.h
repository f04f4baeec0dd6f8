#pragma once
// The reads and texts behind the relative page's family-comparison tab: the
// surnames a relative shares with the current profile's ahnentafel, the
// relative's ancestor rows, the regions both families lived in, and the
// profile's ancestors under one surname with one ancestor's details.

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "core/Database.h"

class Profile;

namespace FamilyComparisonData {

// ---- The surname comparison chosen by the relative's stored link.
struct Choice {
  QString label;
  bool paternal = true;
  bool maternal = true;
  QString familyGroup;
};
// A stored family group wins over any side; "M" and "P" restrict to that
// side; any other side compares both.
Choice TabChoice(const QString& familyGroup, const QString& side);

// The stored ";" list as the Surnames box shows it: sorted, ", " joined.
QString SurnameBoxText(const QString& stored);

// The profile's ahnentafel read once, by lower-cased standard surname, with
// the entry of the lowest Id kept for each.
class ProfileSurnames {
 public:
  struct Entry {
    qint64 id = -1;
    qint64 seq = 0;
    QString stdSurname;
  };
  // False after a database error (reported).
  bool Load(qint64 profileRelativeId);
  const Entry* Find(const QString& stdSurname) const;
  // The surname, or one spelling the dictionary files under its standard
  // surname, is the standard surname of a profile entry.
  bool Found(const QString& surname) const;

 private:
  QHash<QString, Entry> bySurname_;
};

// The sorted standard surnames of the box's text (", " or "," separated)
// that count under the restriction: with a family group, those on the
// group's line of the profile's ahnentafel; otherwise the profile
// person's own, and those on the side asked for, by the profile's entry
// with the lowest Id.
QStringList CommonSurnames(const std::shared_ptr<Profile>& profile, const QString& surnameText, bool paternal,
                           bool maternal, const QString& familyGroup, qint64 profileRelativeId);

// ---- The relative's ancestor list: Name, StdSurname, Born, Birth Place,
// Died, Death Place; the tag is Seq. Sorted on the standard surname.
struct AncestorRow {
  QStringList cells;
  qint64 seq = 0;
};
std::vector<AncestorRow> RelativeAncestors(qint64 relativeId);

// The regions box: every region of the stored locations (one a line, no
// break after the last) while the ancestor list is empty; otherwise only
// the regions the profile's ahnentafel holds, each followed by a break.
QString RegionsText(const QString& storedLocations, bool hasAncestors, const QStringList& profileRegions);

// ---- Possible connections: the profile's entries under one surname.
struct ConnectionRow {
  QString generation;
  QString name;
  QString sideFlag;  // "0" paternal, "1" otherwise
  qint64 id = -1;
};
// Sorted by generation as numbers; one generation keeps the read order.
std::vector<ConnectionRow> Connections(qint64 profileRelativeId, const QString& stdSurname);

struct Person {
  QString name;
  qint64 birthYear = 0;
  QString birthPlace;
  qint64 deathYear = 0;
  QString deathPlace;
  qint64 marriageYear = 0;
  QString marriagePlace;
};
// The details text: the name line, then parents, birth, death, and, when
// the spouse's entry exists, the spouse and the marriage.
QString DetailsText(const QString& nameLine, const std::optional<Person>& entry, const std::optional<Person>& father,
                    const std::optional<Person>& mother, const std::optional<Person>& spouse);
// The same for the entry with that Id, its neighbours read from the
// profile's ahnentafel.
QString EntryDetails(qint64 profileRelativeId, qint64 entryId, const QString& nameLine);
// The stored event summary of the entry; nothing when it is gone.
std::optional<QString> EventSummary(qint64 entryId);

// ---- Clipboard texts
QString CommonSurnamesText(const QString& relativeName, const QStringList& surnames);
struct NamedEntry {
  QString name;
  qint64 id = -1;
};
QString PossibleConnectionsText(const QString& relativeName, const std::vector<NamedEntry>& rows);

}  // namespace FamilyComparisonData
