#include "model/GroupAnalysisData.h"

#include <QSet>
#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "common/FileMethods.h"
#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/Database.h"
#include "core/Profile.h"
#include "model/AhnentafelMethods.h"
#include "model/GroupCompareData.h"
#include "model/GroupMethods.h"
#include "model/MRCAClusterData.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"

namespace GroupAnalysisData {

namespace {

bool Connected() { return App().isConnected && App().db && App().db->IsOpen(); }

void Report() { FileMethods::myDatabaseException(QStringLiteral("App.GetData"), App().db->LastError(), false); }

QString Marks(size_t n) {
  QString marks = QStringLiteral("?,").repeated(static_cast<int>(n));
  marks.chop(1);
  return marks;
}

constexpr size_t kChunk = 500;  // well below the 999 values one statement binds

int CompareText(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive); }

// The entry order: group name, then data text, letter case ignored; the
// exact texts break the remaining ties so the order is total.
void SortEntries(Entries& entries) {
  std::vector<int> rank(static_cast<size_t>(entries.keys.size()));
  std::vector<int> byName(rank.size());
  std::iota(byName.begin(), byName.end(), 0);
  std::sort(byName.begin(), byName.end(), [&](int a, int b) { return entries.keys[a] < entries.keys[b]; });
  for (size_t i = 0; i < byName.size(); ++i) rank[static_cast<size_t>(byName[i])] = static_cast<int>(i);
  const std::vector<Entry>& list = entries.list;
  // The keys side by side: the sort compares them without reaching into
  // the entries, which only the rare full ties need.
  struct SortKey {
    int rank;
    QStringView data;
    uint32_t index;
  };
  std::vector<SortKey> order;
  order.reserve(list.size());
  for (uint32_t i = 0; i < list.size(); ++i)
    order.push_back({rank[static_cast<size_t>(list[i].key)], QStringView(list[i].dataKey), i});
  std::sort(order.begin(), order.end(), [&](const SortKey& x, const SortKey& y) {
    if (x.rank != y.rank) return x.rank < y.rank;
    if (const int c = x.data.compare(y.data)) return c < 0;
    const Entry &a = list[x.index], &b = list[y.index];
    if (const int c = a.group.compare(b.group)) return c < 0;
    if (const int c = a.father.compare(b.father)) return c < 0;
    if (const int c = a.mother.compare(b.mother)) return c < 0;
    return x.index < y.index;
  });
  std::vector<Entry> sorted;
  sorted.reserve(list.size());
  for (const SortKey& k : order) sorted.push_back(std::move(entries.list[k.index]));
  entries.list = std::move(sorted);
}

// The case-folded data text of an entry ("id~father~mother~generation"),
// built in one allocation. Plain ASCII, the common case, folds here: only A
// to Z change. Text beyond it goes to Qt whole; the letters already folded
// fold to themselves.
QString FoldedDataKey(const QString& idPart, const QString& father, const QString& mother, qint64 generation) {
  const QString number = QString::number(generation);
  QString key;
  key.reserve(idPart.size() + father.size() + mother.size() + number.size() + 2);
  key += idPart;
  key += father;
  key += QLatin1Char('~');
  key += mother;
  key += QLatin1Char('~');
  key += number;
  QChar* d = key.data();
  for (qsizetype i = 0; i < key.size(); ++i) {
    const char16_t u = d[i].unicode();
    if (u >= 0x80) return std::move(key).toCaseFolded();
    if (static_cast<char16_t>(u - u'A') < 26) d[i] = QChar(static_cast<char16_t>(u + 32));
  }
  return key;
}

// The couple part of a data key: all but the generation.
QStringView CouplePart(const QString& dataKey) {
  return QStringView(dataKey).left(dataKey.lastIndexOf(QLatin1Char('~')));
}

// Common mode leaves out names with "Unknown" and names whose first and
// last parts at "-" are one surname (a name without "-" among them).
bool Shown(const QString& group) {
  if (group.contains(QLatin1String("Unknown"), Qt::CaseInsensitive)) return false;
  const QStringList parts = group.split(QLatin1Char('-'));
  return CompareText(parts.first(), parts.last()) != 0;
}

}  // namespace

QString Entry::Data() const {
  return QString::number(relativeId) + QLatin1Char('~') + father + QLatin1Char('~') + mother + QLatin1Char('~') +
         QString::number(generation);
}

int Entries::KeyOf(const QString& group) const { return keyOf.value(group.toCaseFolded(), -1); }

bool Collectable(const QString& group) {
  return !group.isEmpty() && CompareText(group, QStringLiteral("* End of Line *")) != 0 &&
         !group.contains(QLatin1String("private"), Qt::CaseInsensitive);
}

QStringList ProfileGroups(const std::shared_ptr<Profile>& current) {
  QStringList groups;
  if (!current || !Connected()) return groups;
  RowSetPtr rs =
      App().GetData(QStringLiteral("Select GroupName from Ahnentafels where RelativeId = ?"), {current->RelativeId});
  if (!rs) return groups;
  for (int i = 0; i < rs->RowCount(); ++i) {
    const QString g = rs->At(i, 0).StringValue();
    if (!g.isEmpty()) groups << g;
  }
  groups.sort();
  return groups;
}

Entries CollectEntries(const std::vector<qint64>& relativeIds, bool profileOnly, const QStringList& profileGroups) {
  Entries entries;
  if (!Connected() || relativeIds.empty()) return entries;
  const QSet<qint64> own = ProfileMethods::ProfileRelativeIds(GroupCompareData::kErrorContext);
  std::vector<qint64> distinct;
  std::unordered_set<qint64> seen;
  for (qint64 id : relativeIds)
    if (!own.contains(id) && seen.insert(id).second) distinct.push_back(id);
  QSet<QString> wanted;
  for (const QString& g : profileGroups) wanted.insert(g.toCaseFolded());

  // Each stored group text is judged once: its key, or -1 when never
  // kept. The entries share the one copy of each text.
  QHash<QString, int> judged;  // text -> index in texts
  QStringList texts;
  std::vector<int> keyOfText;
  auto textFor = [&](const QString& group) {
    const auto it = judged.constFind(group);
    if (it != judged.constEnd()) return *it;
    int key = -1;
    const QString folded = group.toCaseFolded();
    if (Collectable(group) && (!profileOnly || wanted.contains(folded))) {
      key = entries.keyOf.value(folded, -1);
      if (key < 0) {
        key = static_cast<int>(entries.keys.size());
        entries.keys << folded;
        entries.keyOf.insert(folded, key);
      }
    }
    const int index = static_cast<int>(texts.size());
    texts << group;
    keyOfText.push_back(key);
    judged.insert(group, index);
    return index;
  };

  // The rows of one relative, by Seq: the couple names come from the first
  // row of each number.
  struct Row {
    qint64 seq;
    QString name;
    int text;
  };
  std::vector<Row> rows;
  std::vector<Entry> fresh;
  QHash<QStringView, size_t> best;  // couple -> the entry of fresh kept for it
  qint64 current = -1;
  auto nameAt = [&](qint64 seq) {
    const auto it = std::lower_bound(rows.begin(), rows.end(), seq, [](const Row& r, qint64 s) { return r.seq < s; });
    return it != rows.end() && it->seq == seq ? it->name : QString();
  };
  auto flush = [&] {
    const QString id = QString::number(current) + QLatin1Char('~');
    for (const Row& r : rows) {
      const int key = keyOfText[static_cast<size_t>(r.text)];
      if (key < 0) continue;
      Entry e;
      e.group = texts[r.text];
      e.key = key;
      e.relativeId = current;
      e.father = nameAt(2 * r.seq);
      e.mother = nameAt(2 * r.seq + 1);
      e.generation = GroupMethods::ToGeneration(2 * r.seq);
      e.dataKey = FoldedDataKey(id, e.father, e.mother, e.generation);
      fresh.push_back(std::move(e));
    }
    if (profileOnly) {
      for (Entry& e : fresh) entries.list.push_back(std::move(e));
    } else {
      // One entry per couple of the relative: the one whose data text
      // sorts first, as the merge of the group list keeps.
      best.clear();
      for (size_t i = 0; i < fresh.size(); ++i) {
        const auto it = best.find(CouplePart(fresh[i].dataKey));
        if (it == best.end()) best.insert(CouplePart(fresh[i].dataKey), i);
        else if (fresh[i].dataKey < fresh[*it].dataKey) *it = i;
      }
      std::vector<char> keep(fresh.size(), 0);
      for (const size_t i : std::as_const(best)) keep[i] = 1;
      best.clear();  // its keys point into the entries about to move
      for (size_t i = 0; i < fresh.size(); ++i)
        if (keep[i]) entries.list.push_back(std::move(fresh[i]));
    }
    fresh.clear();
    rows.clear();
  };

  Database& db = *App().db;
  bool reported = false;
  for (size_t from = 0; from < distinct.size(); from += kChunk) {
    const size_t to = std::min(distinct.size(), from + kChunk);
    Params params;
    for (size_t i = from; i < to; ++i) params << distinct[i];
    Statement st = db.Prepare(QStringLiteral("SELECT RelativeId, Seq, Name, GroupName FROM Ahnentafels "
                                             "WHERE RelativeId IN (%1) ORDER BY RelativeId, Seq, Id")
                                  .arg(Marks(to - from)));
    bool ok = st.IsValid() && st.BindAll(params);
    while (ok && st.Next()) {
      const qint64 id = st.Int(0);
      if (id != current) {
        flush();
        current = id;
      }
      rows.push_back({st.Int(1), st.Text(2), textFor(st.Text(3))});
    }
    flush();
    current = -1;
    // The relatives of a failed read add nothing; the others still count.
    if ((!ok || st.Failed()) && !reported) {
      reported = true;
      Report();
    }
  }

  SortEntries(entries);
  // Identical entries (letter case ignored) are kept once.
  auto end = std::unique(entries.list.begin(), entries.list.end(),
                         [](const Entry& a, const Entry& b) { return a.dataKey == b.dataKey; });
  entries.list.erase(end, entries.list.end());
  return entries;
}

std::vector<GroupRow> GroupRows(const Entries& entries, bool profileOnly, const QStringList& ownGroups) {
  std::vector<GroupRow> rows;
  std::unordered_set<qint64> relatives;
  for (size_t i = 0; i < entries.list.size();) {
    size_t end = i + 1;
    while (end < entries.list.size() && entries.list[end].key == entries.list[i].key) ++end;
    const QString& name = entries.list[i].group;
    const qint64 count = static_cast<qint64>(end - i);
    if (profileOnly) {
      rows.push_back({name, count, false});
    } else if (Shown(name)) {
      relatives.clear();
      for (size_t k = i; k < end; ++k) relatives.insert(entries.list[k].relativeId);
      if (count >= 2 && relatives.size() >= 2)
        rows.push_back({name, count, ownGroups.contains(name, Qt::CaseInsensitive)});
    }
    i = end;
  }
  // The rows came in name order, which equal counts keep.
  std::stable_sort(rows.begin(), rows.end(), [](const GroupRow& a, const GroupRow& b) { return a.count > b.count; });
  return rows;
}

qint64 UniqueRelatives(const Entries& entries, const QString& group) {
  const int key = entries.KeyOf(group);
  std::unordered_set<qint64> ids;
  for (const Entry& e : entries.list)
    if (e.key == key) ids.insert(e.relativeId);
  return key < 0 ? 0 : static_cast<qint64>(ids.size());
}

std::vector<RelativeRow> RelativeRows(const std::shared_ptr<Profile>& current, const Entries& entries,
                                      const QString& group) {
  std::vector<RelativeRow> rows;
  const int key = entries.KeyOf(group);
  if (!current || key < 0 || !Connected()) return rows;
  std::vector<qint64> ids;
  std::unordered_set<qint64> seen;
  for (const Entry& e : entries.list)
    if (e.key == key && seen.insert(e.relativeId).second) ids.push_back(e.relativeId);

  struct Cells {
    QString name, side, status, note, source;
  };
  std::unordered_map<qint64, Cells> linked;
  for (size_t from = 0; from < ids.size(); from += kChunk) {
    const size_t to = std::min(ids.size(), from + kChunk);
    Params params{current->Id};
    for (size_t i = from; i < to; ++i) params << ids[i];
    Statement st =
        App().db->Prepare(QStringLiteral("SELECT r.Id, r.RelativeName, r.Status, r.DataSource, t.Side, t.MRCANote "
                                         "FROM ProfileToRelative t JOIN Relatives r ON r.Id = t.RelativeId "
                                         "WHERE t.ProfileId = ? AND t.RelativeId IN (%1) ORDER BY t.Id")
                              .arg(Marks(to - from)));
    if (!st.IsValid() || !st.BindAll(params)) {
      Report();
      return {};
    }
    while (st.Next()) {
      const qint64 id = st.Int(0);
      if (linked.count(id)) continue;  // the first link row, as the single reads take it
      linked.emplace(id, Cells{Utilities::ToPrivatizedRelativeName(id, st.Text(1)), st.Text(4),
                               RelativeMethods::ToStatusName(st.Int(2)), MRCAClusterData::FlattenNote(st.Text(5)),
                               QString::number(st.Int(3))});
    }
    if (st.Failed()) {
      Report();
      return {};
    }
  }
  for (const Entry& e : entries.list) {
    if (e.key != key) continue;
    const auto it = linked.find(e.relativeId);
    if (it == linked.end()) continue;
    const Cells& c = it->second;
    rows.push_back({e.relativeId,
                    {c.name, c.side, e.father, e.mother, QString::number(e.generation), c.status, c.note, c.source}});
  }
  return rows;
}

QString ExportName(const QString& group) {
  QString name;
  for (const QChar c : group)
    if (c.unicode() >= 0x20 && c.unicode() != 0x7F && !QStringLiteral("/\\:*?\"<>|").contains(c)) name += c;
  name = name.trimmed();
  return name.isEmpty() ? QStringLiteral("xxx") : name;
}

std::optional<QStringList> RelativeMenuItems(bool rowSelected, bool onRow) {
  if (!rowSelected) return std::nullopt;
  if (!onRow) return QStringList{};
  return QStringList{QStringLiteral("Merge Selected Relatives"), QStringLiteral("-"),
                     QStringLiteral("Open the Relative's page"), QStringLiteral("Export Displayed Data to .csv file")};
}

std::optional<QStringList> GroupMenuItems(bool rowSelected, bool onRow) {
  if (!rowSelected) return std::nullopt;
  if (!onRow) return QStringList{};
  return QStringList{QStringLiteral("Compare Group Relatives")};
}

}  // namespace GroupAnalysisData
