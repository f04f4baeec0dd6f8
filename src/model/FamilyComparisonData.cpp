/*
 * Prepares the texts and rows for comparing a relative's family with the profile's own ahnentafel:
 * shared surnames, ancestors, regions, possible connections and clipboard text. CommonSurnames
 * loads a ProfileSurnames index once and tests each typed surname against it, then filters by
 * family group or by side. EntryDetails finds an entry's parents and spouse by ahnentafel number
 * and hands them to DetailsText, which does the wording without touching the database. The reading
 * functions query Ahnentafels anew on each call.
 */
#include "model/FamilyComparisonData.h"

#include <algorithm>

#include "common/FileMethods.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/ProjectDatabase.h"
#include "model/AhnentafelMethods.h"
#include "model/GroupMethods.h"
#include "model/RelativePageData.h"

namespace FamilyComparisonData {

namespace {
QString Eol() { return RelativePageData::LineEnd(); }
// An unknown year, stored as 0 or below, shows as blank.
QString Year(qint64 year) { return year > 0 ? QString::number(year) : QString(); }
}  // namespace

// A family group takes precedence over the side. Without one, "M" turns the paternal flag off and
// "P" the maternal flag, in either letter case; other sides leave both flags at their defaults.
Choice TabChoice(const QString& familyGroup, const QString& side) {
  Choice c;
  if (!familyGroup.isEmpty()) {
    c.label = QStringLiteral("ICW ") + familyGroup;
    c.familyGroup = familyGroup;
  } else if (side.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0) {
    c.label = QStringLiteral("Maternal ICW");
    c.paternal = false;
  } else if (side.compare(QLatin1String("P"), Qt::CaseInsensitive) == 0) {
    c.label = QStringLiteral("Paternal ICW");
    c.maternal = false;
  } else {
    c.label = QStringLiteral("Surnames in Common");
  }
  return c;
}

QString SurnameBoxText(const QString& stored) {
  return StringFunctions::ToSortedList(stored, QStringLiteral(";")).join(QStringLiteral(", "));
}

// ------------------------------------------------------------- surnames

bool ProfileSurnames::Load(qint64 profileRelativeId) {
  // Clearing first means a repeated call never mixes two relatives. After a false result the index
  // may be empty or partly filled and should not be used.
  bySurname_.clear();
  Database* db = OpenDb();
  if (!db) return false;
  Statement s = db->Prepare(QStringLiteral("Select Id, Seq, StdSurname from Ahnentafels where RelativeId = ?"));
  if (!s.IsValid() || !s.Bind(1, profileRelativeId)) return false;
  while (s.Next()) {
    const QString surname = s.Text(2);
    if (surname.isEmpty()) continue;
    Entry e{s.Int(0), s.Int(1), surname};
    auto it = bySurname_.find(surname.toLower());
    if (it == bySurname_.end()) bySurname_.insert(surname.toLower(), e);
    else if (e.id < it->id) *it = e;
  }
  // Next ends the loop at the last row and also on an error, so the failure has to be asked for
  // separately.
  return !s.Failed();
}

// The pointer leads into the hash and becomes invalid with the next Load; null means the surname
// is not there.
const ProfileSurnames::Entry* ProfileSurnames::Find(const QString& stdSurname) const {
  auto it = bySurname_.constFind(stdSurname.toLower());
  return it == bySurname_.constEnd() ? nullptr : &*it;
}

bool ProfileSurnames::Found(const QString& surname) const {
  const QString std = AhnentafelMethods::ToStdSurname(surname);
  if (std.isEmpty()) return false;
  if (Find(std)) return true;
  // Failing a direct hit, the surnames listed under this one in MySurnames, separated by commas,
  // are tried; one that the profile holds is enough.
  const auto it = App().MySurnames.constFind(std);
  if (it == App().MySurnames.constEnd()) return false;
  for (const QString& part : it.value().split(QLatin1Char(',')))
    if (Find(AhnentafelMethods::ToStdSurname(part))) return true;
  return false;
}

QStringList CommonSurnames(const std::shared_ptr<Profile>& current, const QString& surnameText, bool paternal,
                           bool maternal, const QString& familyGroup, qint64 profileRelativeId) {
  QStringList collected;
  ProfileSurnames profile;
  if (!profile.Load(profileRelativeId)) {
    FileMethods::myDatabaseException(QStringLiteral("App.GetData"), Db()->LastError(), false);
    return collected;
  }
  const bool byGroup = !familyGroup.isEmpty();
  const QStringList groupSurnames =
      byGroup ? GroupMethods::GetAssociatedGrpData(current, familyGroup, QStringLiteral("Surname")) : QStringList();
  QString text = surnameText;
  // The box text joins surnames with a comma and a space; dropping the space makes "Smith, Jones"
  // split into "Smith" and "Jones".
  text.replace(QStringLiteral(", "), QStringLiteral(","));
  for (const QString& item : text.split(QLatin1Char(','))) {
    const QString candidate = Utilities::ToTitleCase(AhnentafelMethods::ToStdSurname(item).trimmed());
    if (candidate.compare(QLatin1String("Surname"), Qt::CaseInsensitive) == 0) continue;
    if (!profile.Found(candidate)) continue;
    const ProfileSurnames::Entry* first = profile.Find(candidate);
    // Found can succeed through MySurnames while the profile has no entry under the candidate
    // itself. Such a candidate has no Seq or stored surname to judge by and is left out.
    if (!first) continue;
    bool counts = false;
    if (byGroup) {
      // With a family group, membership in the group's surnames decides alone and the side flags
      // are not consulted.
      counts = groupSurnames.contains(first->stdSurname, Qt::CaseInsensitive);
    } else {
      const QString side = GroupMethods::toSequenceSide(first->seq);
      // Seq 1 is the root person, who belongs to both sides and so counts whatever the flags say.
      counts = first->seq == 1 || (side == QLatin1String("P") && paternal) || (side == QLatin1String("M") && maternal);
    }
    if (counts) collected << AhnentafelMethods::ToStdSurname(candidate);
  }
  return StringFunctions::ToSortedList(collected);
}

// ------------------------------------------------------- ancestors, regions

std::vector<AncestorRow> RelativeAncestors(qint64 relativeId) {
  std::vector<AncestorRow> rows;
  if (relativeId < 0) return rows;
  RowSetPtr rs = GetData(QStringLiteral("Select * from Ahnentafels where RelativeId = ?"), {relativeId});
  if (!rs) return rows;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    const QString name = rs->Column(QStringLiteral("Name")).StringValue();
    // Entries without a name or surname, or named "Private" in any letter case, would give rows
    // with nothing to compare.
    if (rs->Column(QStringLiteral("Surname")).StringValue().isEmpty() || name.isEmpty() ||
        name.compare(QLatin1String("Private"), Qt::CaseInsensitive) == 0)
      continue;
    AncestorRow r;
    // The order of the cells matters: the sort below takes cell 1 as the surname.
    r.cells = {name,
               rs->Column(QStringLiteral("StdSurname")).StringValue(),
               Year(rs->Column(QStringLiteral("BirthYear")).IntegerValue()),
               rs->Column(QStringLiteral("BirthPlace")).StringValue(),
               Year(rs->Column(QStringLiteral("DeathYear")).IntegerValue()),
               rs->Column(QStringLiteral("DeathPlace")).StringValue()};
    r.seq = rs->Column(QStringLiteral("Seq")).IntegerValue();
    rows.push_back(std::move(r));
  }
  // A stable sort ignoring case, so ancestors with the same surname stay in the order they were
  // read.
  std::stable_sort(rows.begin(), rows.end(), [](const AncestorRow& a, const AncestorRow& b) {
    return a.cells[1].compare(b.cells[1], Qt::CaseInsensitive) < 0;
  });
  return rows;
}

QString RegionsText(const QString& storedLocations, bool hasAncestors, const QStringList& profileRegions) {
  const QString regions = AhnentafelMethods::ToFamilyLocations(storedLocations);
  // With no ancestors to compare, the whole stored list is shown, one region per line. Otherwise
  // the regions are sorted and cut down to those the profile shares.
  if (!hasAncestors) return QString(regions).replace(QLatin1Char(';'), Eol());
  QString text;
  for (const QString& region : StringFunctions::ToSortedList(regions, QStringLiteral(";")))
    if (profileRegions.contains(region, Qt::CaseInsensitive)) text += region + Eol();
  return text;
}

// ------------------------------------------------------ possible connections

std::vector<ConnectionRow> Connections(qint64 profileRelativeId, const QString& stdSurname) {
  std::vector<ConnectionRow> rows;
  RowSetPtr rs = GetData(
      QStringLiteral("Select Id, Seq, Name from Ahnentafels where RelativeId = ? and lower(StdSurname) = lower(?)"),
      {profileRelativeId, stdSurname});
  if (!rs) return rows;
  // The generation is kept as a number beside the row because the row holds it as text, where "10"
  // would sort before "2".
  std::vector<std::pair<qint64, ConnectionRow>> keyed;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    const qint64 seq = rs->Column(QStringLiteral("Seq")).IntegerValue();
    const qint64 generation = GroupMethods::ToGeneration(seq);
    ConnectionRow r;
    r.generation = QString::number(generation);
    r.name = rs->Column(QStringLiteral("Name")).StringValue();
    // Anything other than side "P" gives "1", so the flag has no third value for an entry on
    // neither side.
    r.sideFlag = GroupMethods::toSequenceSide(seq) == QLatin1String("P") ? QStringLiteral("0") : QStringLiteral("1");
    r.id = rs->Column(QStringLiteral("Id")).IntegerValue();
    keyed.emplace_back(generation, std::move(r));
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& k : keyed) rows.push_back(std::move(k.second));
  return rows;
}

QString DetailsText(const QString& nameLine, const std::optional<Person>& entry, const std::optional<Person>& father,
                    const std::optional<Person>& mother, const std::optional<Person>& spouse) {
  const QString eol = Eol();
  QString text = nameLine + eol;
  const QString fatherName = father ? father->name : QString();
  const QString motherName = mother ? mother->name : QString();
  // A parent without a name is treated like a missing one, so the line names both, one, or is left
  // out.
  if (!fatherName.isEmpty() && !motherName.isEmpty())
    text += QStringLiteral("- Parents:  ") + fatherName + QStringLiteral(" and ") + motherName + eol;
  else if (!motherName.isEmpty()) text += QStringLiteral("- Parents:  ") + motherName + eol;
  else if (!fatherName.isEmpty()) text += QStringLiteral("- Parents:  ") + fatherName + eol;
  if (!entry) return text;
  // 1850 and "Ohio" give "1850 in Ohio"; without the year the final trim leaves "in Ohio"; with
  // neither the result is empty and the caller drops the line.
  auto event = [](qint64 year, const QString& place) {
    QString t = Year(year);
    if (!place.trimmed().isEmpty()) t += QStringLiteral(" in ") + place.trimmed();
    return t.trimmed();
  };
  const QString birth = event(entry->birthYear, entry->birthPlace);
  if (!birth.isEmpty()) text += QStringLiteral("- Birth:  ") + birth + eol;
  const QString death = event(entry->deathYear, entry->deathPlace);
  if (!death.isEmpty()) text += QStringLiteral("- Death:  ") + death + eol;
  const QString marriage = event(entry->marriageYear, entry->marriagePlace);
  // The marriage comes from the entry's own record but is written when a spouse entry exists. A
  // spouse with a blank name loses the name line, not the marriage line.
  if (!spouse) return text;
  if (!spouse->name.trimmed().isEmpty())
    text += eol + eol + QStringLiteral("- Spouse:  ") + spouse->name.trimmed() + eol;
  if (!marriage.isEmpty()) text += QStringLiteral("- Marriage:  ") + marriage + eol;
  return text;
}

namespace {
std::optional<Person> ToPerson(const RowSetPtr& rs) {
  // Passes a missing row on as an empty optional, so DetailsText can tell no entry from an entry
  // with blank fields.
  if (!rs) return std::nullopt;
  Person p;
  p.name = rs->Column(QStringLiteral("Name")).StringValue();
  p.birthYear = rs->Column(QStringLiteral("BirthYear")).IntegerValue();
  p.birthPlace = rs->Column(QStringLiteral("BirthPlace")).StringValue();
  p.deathYear = rs->Column(QStringLiteral("DeathYear")).IntegerValue();
  p.deathPlace = rs->Column(QStringLiteral("DeathPlace")).StringValue();
  p.marriageYear = rs->Column(QStringLiteral("MarriageYear")).IntegerValue();
  p.marriagePlace = rs->Column(QStringLiteral("MarriagePlace")).StringValue();
  return p;
}
RowSetPtr BySeq(qint64 relativeId, qint64 seq) {
  // Ahnentafel numbers start at 1. The root person's spouse number works out as 0 in EntryDetails
  // and ends here without a query.
  if (seq < 1) return nullptr;
  return GetData(QStringLiteral("Select * from Ahnentafels where RelativeId = ? and Seq = ?"), {relativeId, seq});
}
RowSetPtr ById(qint64 id) { return GetData(QStringLiteral("Select * from Ahnentafels where Id = ?"), {id}); }
}  // namespace

QString EntryDetails(qint64 profileRelativeId, qint64 entryId, const QString& nameLine) {
  RowSetPtr entry = ById(entryId);
  const qint64 n = entry ? entry->Column(QStringLiteral("Seq")).IntegerValue() : -1;
  // In ahnentafel numbering the father of n is 2n and the mother 2n + 1: entry 5 has parents 10
  // and 11. A missing entry gives -1, which skips both lookups.
  const std::optional<Person> father = n >= 1 ? ToPerson(BySeq(profileRelativeId, 2 * n)) : std::nullopt;
  const std::optional<Person> mother = n >= 1 ? ToPerson(BySeq(profileRelativeId, 2 * n + 1)) : std::nullopt;
  std::optional<Person> spouse;
  // Couples sit side by side with the man on the even number, so 4 is paired with 5 and 5 with 4.
  if (entry) spouse = ToPerson(BySeq(profileRelativeId, Utilities::isEven(n) ? n + 1 : n - 1));
  return DetailsText(nameLine, ToPerson(entry), father, mother, spouse);
}

std::optional<QString> EventSummary(qint64 entryId) {
  RowSetPtr rs = ById(entryId);
  // An empty optional means no row was read; a row with a blank summary gives an empty string
  // instead.
  if (!rs) return std::nullopt;
  return rs->Column(QStringLiteral("EventSummary")).StringValue();
}

// ---------------------------------------------------------------- clipboard

QString CommonSurnamesText(const QString& relativeName, const QStringList& surnames) {
  QString text = relativeName + QStringLiteral("'s Common Surnames") + Eol();
  for (const QString& s : surnames) text += s + Eol();
  return text;
}

QString PossibleConnectionsText(const QString& relativeName, const std::vector<NamedEntry>& rows) {
  QString text = relativeName + QStringLiteral("'s Possible Connections") + Eol() + Eol();
  for (const NamedEntry& r : rows) {
    text += r.name + Eol();
    // Each row costs one query. When its entry can't be read, the name and the blank line after it
    // are still written.
    if (const auto summary = EventSummary(r.id)) text += *summary;
    text += Eol();
  }
  return text;
}

}  // namespace FamilyComparisonData
