#include "model/GroupAnalysisData.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "common/FileMethods.h"
#include "common/TextUtilities.h"
#include "core/Database.h"
#include "core/IdChunks.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/AhnentafelMethods.h"
#include "model/GroupCompareData.h"
#include "model/GroupMethods.h"
#include "model/MRCAClusterData.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"

namespace GroupAnalysisData {

namespace {

void Report() { FileMethods::myDatabaseException(QStringLiteral("App.GetData"), Db()->LastError(), false); }

int CompareText(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive); }

// A name case-folded. Plain ASCII, the common case, folds here: only A to
// Z change. Text beyond it goes to Qt whole; the letters already folded
// fold to themselves.
QString FoldedName(const QString& name) {
  qsizetype i = 0;
  for (; i < name.size(); ++i) {
    const char16_t u = name[i].unicode();
    if (u >= 0x80) return name.toCaseFolded();
    if (static_cast<char16_t>(u - u'A') < 26) break;
  }
  if (i == name.size()) return name;
  QString folded = name;
  QChar* d = folded.data();
  for (; i < folded.size(); ++i) {
    const char16_t u = d[i].unicode();
    if (u >= 0x80) return std::move(folded).toCaseFolded();
    if (static_cast<char16_t>(u - u'A') < 26) d[i] = QChar(static_cast<char16_t>(u + 32));
  }
  return folded;
}

// The decimal text of n, as QString::number writes it; its length.
qsizetype Digits(qint64 n, char16_t* out) {
  char16_t reversed[24];
  qsizetype count = 0;
  quint64 u = n < 0 ? 0 - static_cast<quint64>(n) : static_cast<quint64>(n);
  do {
    reversed[count++] = static_cast<char16_t>(u'0' + u % 10);
    u /= 10;
  } while (u);
  qsizetype k = 0;
  if (n < 0) out[k++] = u'-';
  while (count) out[k++] = reversed[--count];
  return k;
}

int DigitCount(quint64 n) {
  int count = 1;
  while (n >= 10) n /= 10, ++count;
  return count;
}

// The order of the texts "a~" and "b~" of two different ids of 0 or more,
// from the numbers: the first digits that differ decide, and a text that
// ends where the other goes on ("~" against a digit) sorts after it.
int CompareIdTexts(qint64 a, qint64 b) {
  quint64 x = static_cast<quint64>(a), y = static_cast<quint64>(b);
  const int dx = DigitCount(x), dy = DigitCount(y);
  for (int i = dx; i < dy; ++i) y /= 10;
  for (int i = dy; i < dx; ++i) x /= 10;
  if (x != y) return x < y ? -1 : 1;
  return dx < dy ? 1 : -1;
}

QStringView FoldedAt(const Entries& entries, int name) {
  return name < 0 ? QStringView() : QStringView(entries.folded[name]);
}

// Texts given in pieces, compared as the texts they join into.
template <size_t N>
int CompareJoined(const std::array<QStringView, N>& a, const std::array<QStringView, N>& b) {
  size_t i = 0, j = 0;
  qsizetype x = 0, y = 0;
  for (;;) {
    while (i < N && x == a[i].size()) ++i, x = 0;
    while (j < N && y == b[j].size()) ++j, y = 0;
    if (i == N || j == N) return (i == N ? 0 : 1) - (j == N ? 0 : 1);
    const qsizetype n = std::min(a[i].size() - x, b[j].size() - y);
    if (const int c = a[i].mid(x, n).compare(b[j].mid(y, n))) return c;
    x += n;
    y += n;
  }
}

// The order of the entries' data texts, case-folded
// ("id~father~mother~generation"), without building them.
int CompareData(const Entries& entries, const Entry& a, const Entry& b) {
  char16_t x[24], y[24];
  if (a.relativeId != b.relativeId) {
    // The id's text and its "~" decide: neither is the start of the other.
    if (a.relativeId >= 0 && b.relativeId >= 0) return CompareIdTexts(a.relativeId, b.relativeId);
    qsizetype n = Digits(a.relativeId, x), m = Digits(b.relativeId, y);
    x[n++] = u'~';
    y[m++] = u'~';
    return QStringView(x, n).compare(QStringView(y, m));
  }
  static constexpr char16_t kTilde[] = u"~";
  const QStringView tilde(kTilde, 1);
  return CompareJoined<5>(
      {FoldedAt(entries, a.father), tilde, FoldedAt(entries, a.mother), tilde, {x, Digits(a.generation, x)}},
      {FoldedAt(entries, b.father), tilde, FoldedAt(entries, b.mother), tilde, {y, Digits(b.generation, y)}});
}

// The couple part of an entry's data text: all but the id and the
// generation.
QString CoupleText(const Entries& entries, const Entry& e) {
  const QStringView father = FoldedAt(entries, e.father), mother = FoldedAt(entries, e.mother);
  QString text;
  text.reserve(father.size() + 1 + mother.size());
  text.append(father).append(QLatin1Char('~')).append(mother);
  return text;
}

// Texts read as UTF-8, each kept once: a text met again is found by its
// bytes (kept side by side in one buffer), without a conversion.
class TextPool {
 public:
  explicit TextPool(QStringList& texts) : texts_(texts) {}
  // The place of the text in texts; added, and *added set, when new.
  int Find(QByteArrayView utf8, bool* added = nullptr) {
    if (2 * (size() + 1) > slots_.size()) Grow();
    const size_t hash = qHash(utf8);
    const size_t mask = slots_.size() - 1;
    size_t slot = hash & mask;
    for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
      const size_t i = slots_[slot] - 1;
      if (hashes_[i] == hash && Bytes(i) == utf8) return static_cast<int>(i);
    }
    const int index = static_cast<int>(texts_.size());
    slots_[slot] = static_cast<quint32>(size() + 1);
    hashes_.push_back(hash);
    bytes_.append(utf8.data(), utf8.size());
    ends_.push_back(bytes_.size());
    texts_ << (utf8.isNull() ? QString() : QString::fromUtf8(utf8));
    if (added) *added = true;
    return index;
  }
  void Clear() {
    slots_ = {};
    hashes_ = {};
    ends_ = {};
    bytes_ = {};
  }

 private:
  size_t size() const { return hashes_.size(); }
  QByteArrayView Bytes(size_t i) const {
    const size_t from = i == 0 ? 0 : ends_[i - 1];
    return QByteArrayView(bytes_.data() + from, static_cast<qsizetype>(ends_[i] - from));
  }
  void Grow() {
    std::vector<quint32> slots(std::max<size_t>(64, 2 * slots_.size()), 0);
    const size_t mask = slots.size() - 1;
    for (size_t i = 0; i < size(); ++i) {
      size_t slot = hashes_[i] & mask;
      while (slots[slot] != 0) slot = (slot + 1) & mask;
      slots[slot] = static_cast<quint32>(i + 1);
    }
    slots_ = std::move(slots);
  }

  QStringList& texts_;          // the texts, each at the place of its bytes
  std::vector<quint32> slots_;  // open addressing: place + 1, 0 for none
  std::vector<size_t> hashes_;
  std::vector<size_t> ends_;  // where each text's bytes end in bytes_
  std::string bytes_;
};

// Common mode leaves out names with "Unknown" and names whose first and
// last parts at "-" are one surname (a name without "-" among them).
bool Shown(const QString& group) {
  if (group.contains(QLatin1String("Unknown"), Qt::CaseInsensitive)) return false;
  const QStringList parts = group.split(QLatin1Char('-'));
  return CompareText(parts.first(), parts.last()) != 0;
}

}  // namespace

QString Entries::Data(const Entry& e) const {
  return QString::number(e.relativeId) + QLatin1Char('~') + Father(e) + QLatin1Char('~') + Mother(e) +
         QLatin1Char('~') + QString::number(e.generation);
}

int Entries::KeyOf(const QString& group) const { return keyOf.value(group.toCaseFolded(), -1); }

bool Collectable(const QString& group) {
  return !group.isEmpty() && CompareText(group, QStringLiteral("* End of Line *")) != 0 &&
         !group.contains(QLatin1String("private"), Qt::CaseInsensitive);
}

QStringList ProfileGroups(const std::shared_ptr<Profile>& current) {
  QStringList groups;
  if (!current || !OpenDb()) return groups;
  RowSetPtr rs =
      GetData(QStringLiteral("Select GroupName from Ahnentafels where RelativeId = ?"), {current->RelativeId});
  if (!rs) return groups;
  for (int i = 0; i < rs->RowCount(); ++i) {
    const QString g = rs->At(i, 0).StringValue();
    if (!g.isEmpty()) groups << g;
  }
  groups.sort();
  return groups;
}

// ---- EntryCollector

struct EntryCollector::State {
  Entries entries;
  bool profileOnly = false;
  QSet<QString> wanted;  // profile mode: the case-folded groups kept
  Database* db = nullptr;
  std::vector<qint64> ids;  // distinct, the profiles' own left out
  size_t read = 0;          // ids read so far
  bool reported = false;
  enum class Stage { Read, Order, Done } stage = Stage::Done;

  // Each stored group text is judged once: its key, or -1 when never kept.
  TextPool groupPool{entries.groups};
  std::vector<int> keyOfGroup;
  TextPool namePool{entries.names};

  // The rows of the relative being read, by Seq: the couple names come
  // from the first row of each number. Only the names an entry takes are
  // kept (name -1 otherwise).
  struct Row {
    qint64 seq;
    int group;
    int name;
  };
  std::vector<Row> rows;
  std::vector<Entry> fresh;
  qint64 current = -1;

  // Ordering: the entries gathered by group, each group's range sorted in
  // turn and moved down behind the entries kept before it.
  bool gathered = false;
  std::vector<std::pair<size_t, size_t>> ranges;  // by group name
  size_t range = 0;
  size_t kept = 0;

  int GroupIndex(QByteArrayView utf8);
  int NameIndex(qint64 seq, QByteArrayView utf8);
  int NameAt(qint64 seq) const;
  void Flush();
  void ReadChunk(size_t count);
  void Gather();
  void OrderRange();
  void Stop() {
    entries = Entries();
    stage = Stage::Done;
  }
};

int EntryCollector::State::GroupIndex(QByteArrayView utf8) {
  bool added = false;
  const int index = groupPool.Find(utf8, &added);
  if (!added) return index;
  const QString& group = entries.groups[index];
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
  keyOfGroup.push_back(key);
  return index;
}

// The row at seq, read after the rows before it, names the father or the
// mother of the rows at seq / 2: its name is kept when it is the first at
// seq and one of those rows makes an entry.
int EntryCollector::State::NameIndex(qint64 seq, QByteArrayView utf8) {
  bool wantedName = seq <= 1;  // numbers below 2 are kept whatever they name
  if (!wantedName && (rows.empty() || rows.back().seq != seq)) {
    const qint64 child = seq / 2;
    auto it = std::lower_bound(rows.begin(), rows.end(), child, [](const Row& r, qint64 s) { return r.seq < s; });
    for (; !wantedName && it != rows.end() && it->seq == child; ++it)
      wantedName = keyOfGroup[static_cast<size_t>(it->group)] >= 0;
  }
  if (!wantedName) return -1;
  bool added = false;
  const int index = namePool.Find(utf8, &added);
  if (added) entries.folded << FoldedName(entries.names[index]);
  return index;
}

int EntryCollector::State::NameAt(qint64 seq) const {
  const auto it = std::lower_bound(rows.begin(), rows.end(), seq, [](const Row& r, qint64 s) { return r.seq < s; });
  return it != rows.end() && it->seq == seq ? it->name : -1;
}

void EntryCollector::State::Flush() {
  for (const Row& r : rows) {
    const int key = keyOfGroup[static_cast<size_t>(r.group)];
    if (key < 0) continue;
    Entry e;
    e.relativeId = current;
    e.key = key;
    e.group = r.group;
    e.father = NameAt(2 * r.seq);
    e.mother = NameAt(2 * r.seq + 1);
    e.generation = GroupMethods::ToGeneration(2 * r.seq);
    fresh.push_back(e);
  }
  if (profileOnly) {
    entries.list.insert(entries.list.end(), fresh.begin(), fresh.end());
  } else {
    // One entry per couple of the relative: the one whose data text sorts
    // first, as the merge of the group list keeps.
    QHash<QString, size_t> best;
    for (size_t i = 0; i < fresh.size(); ++i) {
      const QString couple = CoupleText(entries, fresh[i]);
      const auto it = best.find(couple);
      if (it == best.end()) best.insert(couple, i);
      else if (CompareData(entries, fresh[i], fresh[*it]) < 0) *it = i;
    }
    std::vector<char> keep(fresh.size(), 0);
    for (const size_t i : std::as_const(best)) keep[i] = 1;
    for (size_t i = 0; i < fresh.size(); ++i)
      if (keep[i]) entries.list.push_back(fresh[i]);
  }
  fresh.clear();
  rows.clear();
}

void EntryCollector::State::ReadChunk(size_t count) {
  const size_t from = read, to = std::min(ids.size(), read + count);
  const bool ok = IdChunks::ForEach(*db, ids.data() + from, ids.data() + to,
                                    QStringLiteral("SELECT RelativeId, Seq, Name, GroupName FROM Ahnentafels "
                                                   "WHERE RelativeId IN (%1) ORDER BY RelativeId, Seq, Id"),
                                    {}, [&](Statement& st) {
                                      const qint64 id = st.Int(0);
                                      if (id != current) {
                                        Flush();
                                        current = id;
                                      }
                                      const qint64 seq = st.Int(1);
                                      const int group = GroupIndex(st.TextBytes(3));
                                      rows.push_back({seq, group, NameIndex(seq, st.TextBytes(2))});
                                    });
  Flush();
  current = -1;
  read = to;
  // The relatives of a failed read add nothing; the others still count.
  if (!ok && !reported) {
    reported = true;
    FileMethods::myDatabaseException(QStringLiteral("App.GetData"), db->LastError(), false);
  }
}

// The entries by group name (letter case ignored), each group's entries
// in the order they were read.
void EntryCollector::State::Gather() {
  std::vector<Entry>& list = entries.list;
  const size_t keys = static_cast<size_t>(entries.keys.size());
  std::vector<int> byName(keys);
  std::iota(byName.begin(), byName.end(), 0);
  std::sort(byName.begin(), byName.end(), [&](int a, int b) { return entries.keys[a] < entries.keys[b]; });
  std::vector<size_t> count(keys, 0), start(keys, 0);
  for (const Entry& e : list) ++count[static_cast<size_t>(e.key)];
  size_t at = 0;
  ranges.clear();
  for (const int key : byName) {
    start[static_cast<size_t>(key)] = at;
    ranges.emplace_back(at, at + count[static_cast<size_t>(key)]);
    at += count[static_cast<size_t>(key)];
  }
  std::vector<Entry> sorted(list.size());
  for (const Entry& e : list) sorted[start[static_cast<size_t>(e.key)]++] = e;
  list = std::move(sorted);
  gathered = true;
}

// Sorts the next group's entries by their data text; an entry identical
// (letter case ignored) to the one kept before it goes.
void EntryCollector::State::OrderRange() {
  std::vector<Entry>& list = entries.list;
  const auto [from, to] = ranges[range++];
  const Entries& es = entries;
  // The exact texts break the remaining ties; equal entries keep the
  // order they were read in.
  std::stable_sort(list.begin() + static_cast<std::ptrdiff_t>(from), list.begin() + static_cast<std::ptrdiff_t>(to),
                   [&](const Entry& a, const Entry& b) {
                     if (const int c = CompareData(es, a, b)) return c < 0;
                     if (const int c = es.Group(a).compare(es.Group(b))) return c < 0;
                     if (const int c = es.Father(a).compare(es.Father(b))) return c < 0;
                     return es.Mother(a).compare(es.Mother(b)) < 0;
                   });
  for (size_t i = from; i < to; ++i)
    if (kept == 0 || CompareData(es, list[kept - 1], list[i]) != 0) list[kept++] = list[i];
  if (range == ranges.size()) {
    list.resize(kept);
    list.shrink_to_fit();
    stage = Stage::Done;
  }
}

EntryCollector::EntryCollector(const std::vector<qint64>& relativeIds, bool profileOnly,
                               const QStringList& profileGroups)
    : s_(std::make_unique<State>()) {
  State& s = *s_;
  s.profileOnly = profileOnly;
  s.db = Db();
  if (!s.db || relativeIds.empty()) return;
  const QSet<qint64> own = ProfileMethods::ProfileRelativeIds(GroupCompareData::kErrorContext);
  // In the order of the index the reads walk; the order read in leaves no
  // trace in the entries, which are sorted.
  s.ids = relativeIds;
  std::sort(s.ids.begin(), s.ids.end());
  s.ids.erase(std::unique(s.ids.begin(), s.ids.end()), s.ids.end());
  s.ids.erase(std::remove_if(s.ids.begin(), s.ids.end(), [&](qint64 id) { return own.contains(id); }), s.ids.end());
  for (const QString& g : profileGroups) s.wanted.insert(g.toCaseFolded());
  s.stage = State::Stage::Read;
}

EntryCollector::~EntryCollector() = default;

bool EntryCollector::Exhausted() const { return s_->stage == State::Stage::Done; }

int EntryCollector::Percent() const {
  const State& s = *s_;
  switch (s.stage) {
    case State::Stage::Read: return static_cast<int>(80 * s.read / std::max<size_t>(s.ids.size(), 1));
    case State::Stage::Order: return 80 + static_cast<int>(20 * s.range / std::max<size_t>(s.ranges.size(), 1));
    case State::Stage::Done: break;
  }
  return 100;
}

bool EntryCollector::Part(size_t work) {
  State& s = *s_;
  size_t done = 0;
  while (done < work && s.stage != State::Stage::Done) {
    if (s.stage == State::Stage::Read) {
      const size_t count = std::min({IdChunks::kIdsPerStatement, work - done, s.ids.size() - s.read});
      s.ReadChunk(count);
      done += count;
      if (s.read == s.ids.size()) {
        s.rows = {};
        s.fresh = {};
        s.groupPool.Clear();
        s.namePool.Clear();
        s.stage = State::Stage::Order;
      }
    } else if (!s.gathered) {
      // One pass over the entries, far cheaper per entry than a sort.
      done += s.entries.list.size() / 8;
      s.Gather();
      if (s.ranges.empty()) s.stage = State::Stage::Done;
    } else {
      done += std::max<size_t>(s.ranges[s.range].second - s.ranges[s.range].first, 1);
      s.OrderRange();
    }
  }
  return s.stage != State::Stage::Done;
}

Entries EntryCollector::Take() {
  // A project closed in between leaves no entries.
  Entries taken = Closed() ? Entries() : std::move(s_->entries);
  s_->Stop();
  return taken;
}

Entries CollectEntries(const std::vector<qint64>& relativeIds, bool profileOnly, const QStringList& profileGroups) {
  EntryCollector collector(relativeIds, profileOnly, profileGroups);
  while (collector.Next(std::numeric_limits<size_t>::max())) {
  }
  return collector.Take();
}

std::vector<GroupRow> GroupRows(const Entries& entries, bool profileOnly, const QStringList& ownGroups) {
  std::vector<GroupRow> rows;
  for (size_t i = 0; i < entries.list.size();) {
    size_t end = i + 1;
    while (end < entries.list.size() && entries.list[end].key == entries.list[i].key) ++end;
    const QString& name = entries.Group(entries.list[i]);
    const qint64 count = static_cast<qint64>(end - i);
    if (profileOnly) {
      rows.push_back({name, count, false});
    } else if (Shown(name)) {
      // Two relatives or more: one entry of another relative is enough.
      const qint64 first = entries.list[i].relativeId;
      const auto other = std::find_if(entries.list.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                      entries.list.begin() + static_cast<std::ptrdiff_t>(end),
                                      [&](const Entry& e) { return e.relativeId != first; });
      if (count >= 2 && other != entries.list.begin() + static_cast<std::ptrdiff_t>(end))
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

struct RelativeRowReader::State {
  // The group's entries in entry order, their texts taken out of the pools.
  struct Held {
    qint64 relativeId;
    qint64 generation;
    QString father, mother;
  };
  struct Cells {
    QString name, side, status, note, source;
  };
  qint64 profileId = -1;
  std::vector<Held> held;
  // The relatives in the order first met, and the entry where each is first met.
  std::vector<qint64> ids;
  std::vector<size_t> firstAt;
  std::unordered_map<qint64, Cells> linked;
  size_t nextId = 0, nextEntry = 0;
  bool done = false;
};

RelativeRowReader::RelativeRowReader(const std::shared_ptr<Profile>& current, const Entries& entries,
                                     const QString& group)
    : s_(std::make_unique<State>()) {
  const int key = entries.KeyOf(group);
  if (!current || key < 0 || Closed()) {
    s_->done = true;
    return;
  }
  s_->profileId = current->Id;
  std::unordered_set<qint64> seen;
  for (const Entry& e : entries.list) {
    if (e.key != key) continue;
    if (seen.insert(e.relativeId).second) {
      s_->ids.push_back(e.relativeId);
      s_->firstAt.push_back(s_->held.size());
    }
    s_->held.push_back({e.relativeId, e.generation, entries.Father(e), entries.Mother(e)});
  }
  s_->done = s_->held.empty();
}

RelativeRowReader::~RelativeRowReader() = default;

bool RelativeRowReader::Exhausted() const { return s_->done; }

bool RelativeRowReader::Part(size_t relatives) {
  State& s = *s_;
  std::vector<RelativeRow>& out = rows_;
  const size_t end = std::min(s.ids.size(), s.nextId + std::max<size_t>(1, relatives));
  const bool read = IdChunks::ForEach(
      *Db(), s.ids.data() + s.nextId, s.ids.data() + end,
      QStringLiteral("SELECT r.Id, r.RelativeName, r.Status, r.DataSource, t.Side, t.MRCANote "
                     "FROM ProfileToRelative t JOIN Relatives r ON r.Id = t.RelativeId "
                     "WHERE t.ProfileId = ? AND t.RelativeId IN (%1) ORDER BY t.Id"),
      {s.profileId}, [&](Statement& st) {
        const qint64 id = st.Int(0);
        if (s.linked.count(id)) return;  // the first link row, as the single reads take it
        s.linked.emplace(id, State::Cells{Utilities::ToPrivatizedRelativeName(id, st.Text(1)), st.Text(4),
                                          RelativeMethods::ToStatusName(st.Int(2)),
                                          MRCAClusterData::FlattenNote(st.Text(5)), QString::number(st.Int(3))});
      });
  if (!read) {
    Report();
    Fail();
    return false;
  }
  s.nextId = end;
  // Every entry before the next unread relative's first one has its cells.
  const size_t last = end < s.ids.size() ? s.firstAt[end] : s.held.size();
  for (; s.nextEntry < last; ++s.nextEntry) {
    const State::Held& e = s.held[s.nextEntry];
    const auto it = s.linked.find(e.relativeId);
    if (it == s.linked.end()) continue;
    const State::Cells& c = it->second;
    out.push_back({e.relativeId,
                   {c.name, c.side, e.father, e.mother, QString::number(e.generation), c.status, c.note, c.source}});
  }
  s.done = s.nextEntry >= s.held.size();
  return !s.done;
}

std::vector<RelativeRow> RelativeRows(const std::shared_ptr<Profile>& current, const Entries& entries,
                                      const QString& group) {
  RelativeRowReader reader(current, entries, group);
  while (reader.Next(std::numeric_limits<size_t>::max())) {
  }
  if (reader.Failed()) return {};
  return reader.Take();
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
