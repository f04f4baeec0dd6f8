/*
 * Collects the distinct regions, groups and surnames of one relative's stored ahnentafel, and puts
 * tab-separated segment lines in order. BuildTables makes one pass over the entries, gathers
 * values as they turn up and sorts the three lists at the end. SortMatches works apart from it: it
 * joins the chosen fields of a line into one text key and sorts by that key.
 */
#include "model/CurrentProfile.h"

#include <algorithm>

#include "core/ProjectDatabase.h"
#include "model/AhnentafelMethods.h"
#include "model/GroupMethods.h"

namespace CurrentProfile {

AncestorTables BuildTables(qint64 relativeId) {
  AncestorTables t;
  if (relativeId < 0) return t;
  RowSetPtr rs =
      GetData(QStringLiteral("Select * from Ahnentafels where RelativeId = ? Order By Seq, Id"), {relativeId});
  if (!rs) return t;
  // One Locations lookup per distinct key, however many entries share it;
  // places are keyed as the stored regions are.
  QHash<QString, bool> checked;
  // Accepted keys are caught by the Regions test, while checked also remembers refused ones, so an
  // invalid place on ten entries is looked up once. Birth and death places share both.
  auto addRegion = [&](const QString& place) {
    const QString key = AhnentafelMethods::toRegionKey(place);
    if (key.isEmpty() || t.Regions.contains(key)) return;
    auto it = checked.find(key);
    if (it == checked.end()) it = checked.insert(key, GroupMethods::isValidRegion(key));
    if (*it) t.Regions << key;
  };
  for (int r = 0; r < rs->RowCount(); ++r) {
    addRegion(rs->At(r, QStringLiteral("Birthplace")).StringValue());
    addRegion(rs->At(r, QStringLiteral("Deathplace")).StringValue());
    const QString group = rs->At(r, QStringLiteral("GroupName")).StringValue();
    if (GroupMethods::isValidGroup(group) && !t.Groups.contains(group)) t.Groups << group;
    const QString surname = rs->At(r, QStringLiteral("StdSurname")).StringValue();
    if (!t.Surnames.contains(surname)) t.Surnames << surname;
  }
  t.Regions.sort();
  t.Groups.sort();
  t.Surnames.sort();
  return t;
}

QStringList& SortMatches(int text1, int text2, int chr, int start, int end, QStringList& lines) {
  auto number = [](const QStringList& f, int i) { return i >= 0 && i < f.size() ? f[i].trimmed().toDouble() : 0.0; };
  auto text = [](const QStringList& f, int i) { return i >= 0 && i < f.size() ? f[i] : QString(); };
  // Zero padding makes text order agree with number order: chromosome 7 becomes "07" and sorts
  // before "12", and a start of 12.34 becomes "012.3".
  auto pad = [](double v, int width, int decimals) {
    return QString::number(v, 'f', decimals).rightJustified(width + (decimals ? decimals + 1 : 0), QLatin1Char('0'));
  };
  std::vector<std::pair<QString, QString>> keyed;
  keyed.reserve(lines.size());
  for (const QString& line : lines) {
    const QStringList f = line.split(App().Tab);
    keyed.emplace_back(text(f, text1) + text(f, text2) + pad(number(f, chr), 2, 0) + pad(number(f, start), 3, 1) +
                           pad(number(f, end), 3, 1),
                       line);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // keyed holds its own copy of each line, so lines can be overwritten in place.
  for (int i = 0; i < lines.size(); ++i) lines[i] = keyed[i].second;
  return lines;
}

}  // namespace CurrentProfile
