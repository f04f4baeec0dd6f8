#include "model/ICWPanelData.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <tuple>

#include "common/FileMethods.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/Database.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/GroupMethods.h"
#include "model/ICWMethods.h"
#include "model/InPlaceEdit.h"
#include "model/MatchMethods.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"
#include "model/SourceMethods.h"

namespace ICWPanelData {

namespace {

bool Is(const QString& text, const char* word) { return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; }

// The pairs of the relative shown (?1) in their stored order, lower id
// first, joined with the pair of the same partner and the profile's own
// relative (?2), the partner's record and, where the links are probed, its
// link to the profile (?3). The paint facts come along as index lookups, so
// the query count stays the same whatever the number of partners. The "+"
// keeps the planner on the partner's index: the profile's own relative has
// rows with most of the database.
// %1 and %2 are the pair (P, X) as columns and the join that finds it:
// when R is P they are the same row, and the second lookup per partner is
// left out. %4 and %5 are the link's columns and join, or nothing when the
// profile's links are read beforehand.
// The yes/no facts come as the bits of one column (kHasRecord...).
// The segment fact is a lookup in the pair index alone; only partners with
// a stored row that is no segment (Chr 0, a total awaiting conversion) have
// their rows read for the chromosome. Those are found once through the
// chromosome index.
const char* const kLoadSql =
    "SELECT a.X, a.Id, a.cMs, a.NumSegments, %1, "
    "(r.Id IS NOT NULL) + 2 * (CASE WHEN NOT EXISTS (SELECT 1 FROM Matches m WHERE m.RelativeId1 = min(a.X, ?2) "
    "AND m.RelativeId2 = max(a.X, ?2)) THEN 0 "
    "WHEN a.X IN (SELECT CASE WHEN n.RelativeId1 = ?2 THEN n.RelativeId2 ELSE n.RelativeId1 END FROM Matches n "
    "WHERE (n.Chr <= 0 OR n.Chr IS NULL) AND (+n.RelativeId1 = ?2 OR +n.RelativeId2 = ?2)) "
    "THEN EXISTS (SELECT 1 FROM Matches m WHERE m.RelativeId1 = min(a.X, ?2) AND m.RelativeId2 = max(a.X, ?2) "
    "AND m.Chr > 0) ELSE 1 END) + 4 * IFNULL(a.X IN (SELECT f.RelativeId FROM Profiles f), 0) + "
    "8 * EXISTS (SELECT 1 FROM Ahnentafels h WHERE h.RelativeId = a.X AND h.Seq = 1), "
    "r.RelativeName, r.Status, r.DataSource%4 "
    "FROM (SELECT Id, RelativeId2 AS X, cMs, NumSegments, MatchSource FROM ICWs WHERE RelativeId1 = ?1 "
    "AND RelativeId2 > ?1 "
    "UNION ALL SELECT Id, RelativeId1 AS X, cMs, NumSegments, MatchSource FROM ICWs WHERE RelativeId2 = ?1 "
    "AND RelativeId1 < ?1) a "
    "%2%5"
    "LEFT OUTER JOIN Relatives r ON r.Id = a.X "
    "WHERE a.X <> ?2%3";
const char* const kProfilePairColumns =
    "COALESCE(b1.Id, b2.Id), COALESCE(b1.cMs, b2.cMs), COALESCE(b1.NumSegments, b2.NumSegments), "
    "COALESCE(b1.MatchSource, b2.MatchSource)";
const char* const kProfilePairJoin =
    "LEFT JOIN ICWs b1 ON a.X < ?2 AND b1.RelativeId1 = a.X AND +b1.RelativeId2 = ?2 "
    "LEFT JOIN ICWs b2 ON a.X > ?2 AND b2.RelativeId2 = a.X AND +b2.RelativeId1 = ?2 ";
const char* const kProfilePairFound = " AND (b1.Id IS NOT NULL OR b2.Id IS NOT NULL)";
const char* const kSamePairColumns = "a.Id, a.cMs, a.NumSegments, a.MatchSource";
const char* const kLinkColumns = ", p.Id, p.FamilyGroup, p.Side, p.MRCANote, p.Hint";
const char* const kLinkJoin = "JOIN ProfileToRelative p ON p.RelativeId = a.X AND p.ProfileId = ?3 ";
const char* const kSourceSql =
    " AND EXISTS (SELECT 1 FROM MatchKeys k WHERE k.RelativeId = a.X AND k.MatchSource = ?4)";
// The profile's links, read at once for a long list: in relative order,
// and of a relative's several links the lowest id first.
const char* const kLinksSql =
    "SELECT RelativeId, Id, FamilyGroup, Side, MRCANote, Hint FROM ProfileToRelative WHERE ProfileId = ?1 "
    "AND RelativeId IS NOT NULL ORDER BY RelativeId, Id";
// Whether the profile's links are few enough beside the pairs of the
// relative shown (?1) to be read at once: none beyond ?3 times the pairs.
// The links are stepped only as far as that bound.
const char* const kLinksFewSql =
    "SELECT NOT EXISTS (SELECT 1 FROM ProfileToRelative WHERE ProfileId = ?2 LIMIT 1 OFFSET "
    "CAST(((SELECT count(*) FROM ICWs WHERE RelativeId1 = ?1) + (SELECT count(*) FROM ICWs WHERE RelativeId2 = ?1)) "
    "* ?3 AS INTEGER))";

enum FactBit { kHasRecord = 1, kHasSegments = 2, kProfileRelative = 4, kHasAhnentafel = 8 };

// Where a loaded row sorts: by partner, and of a partner's several rows
// the first by pair, profile pair and link id wins, as a lookup by id would.
struct Key {
  qint64 x = 0, pairId = 0, profilePairId = 0, linkId = 0;
  size_t index = 0;
};

// A long list repeats a few texts (counts, sides, sources, totals): each is
// made once and shared by the rows showing it. Copies are handed out: an
// insert may move the stored ones.
class SharedTexts {
 public:
  QString Number(qint64 n) {
    if (n >= 0 && n < static_cast<qint64>(small_.size())) {
      QString& shared = small_[static_cast<size_t>(n)];
      if (shared.isNull()) shared = QString::number(n);
      return shared;
    }
    auto it = numbers_.find(n);
    if (it == numbers_.end()) it = numbers_.insert(n, QString::number(n));
    return *it;
  }
  // Kept by the exact value (-0.0 shows as "-0.0") in a table of slots: a
  // value meeting another's slot takes it over, the rows keep their copies.
  QString CM(double cMs) {
    const auto key = std::bit_cast<quint64>(cMs);
    CMSlot& slot = cms_[(key * 0x9E3779B97F4A7C15ull) >> (64 - kCMSlotBits)];
    if (slot.text.isNull() || slot.key != key) slot = {key, FormatCM(cMs)};
    return slot.text;
  }
  // Column text of one byte (a side) shared; longer texts are made each time.
  QString Text(const Statement& st, int column) {
    const QString text = st.Text(column);
    if (text.size() != 1 || text[0].unicode() >= 128) return text;
    QString& shared = bytes_[text[0].unicode()];
    if (shared.isNull()) shared = text;
    return shared;
  }

 private:
  std::array<QString, 64> small_;  // segment counts and sources
  QHash<qint64, QString> numbers_;
  struct CMSlot {
    quint64 key = 0;
    QString text;
  };
  static constexpr int kCMSlotBits = 12;
  std::vector<CMSlot> cms_ = std::vector<CMSlot>(size_t{1} << kCMSlotBits);
  std::array<QString, 128> bytes_;
};

QString Round(double value) { return QString::number(std::llround(value)); }

}  // namespace

QStringList Headings() {
  return {QStringLiteral("ICW"),           QStringLiteral(" "),         QStringLiteral("# Segs"), QStringLiteral("cMs"),
          QStringLiteral("Profile Group"), QStringLiteral("Side"),      QStringLiteral("# Segs"), QStringLiteral("cMs"),
          QStringLiteral(" Status"),       QStringLiteral("MRCA Note"), QStringLiteral(" ")};
}

bool Passes(const QString& side, const QString& statusName, const Filters& f) {
  if (!f.Maternal && Is(side, "M")) return false;
  if (!f.Paternal && Is(side, "P")) return false;
  if (!f.Unknown && (side == QLatin1String("?") || side.isEmpty())) return false;
  if (!f.IBS && Is(side, "I")) return false;
  if (!f.Both && Is(side, "B")) return false;
  // The default status list calls code 12 "No Sharing".
  if (f.NoTree && (Is(statusName, "No Tree") || Is(statusName, "Not Sharing") || Is(statusName, "No Sharing")))
    return false;
  if (f.New && !Is(statusName, "New")) return false;
  if (f.MRCA && !Is(statusName, "MRCA")) return false;
  return true;
}

QString FormatCM(double cMs) { return QString::number(cMs, 'f', 1); }

namespace {

struct Link {
  qint64 id = 0;
  QString group, side, note;
  bool hint = false;
};

// Reading a link with the others costs about two thirds of probing it.
constexpr double kLinksPerPair = 1.5;

bool ReadLinksAtOnce(Database& db, qint64 relativeId, qint64 profileId, LinkReading reading) {
  if (reading != LinkReading::BySize) return reading == LinkReading::AllAtOnce;
  Statement st = db.Prepare(QString::fromLatin1(kLinksFewSql));
  if (!st.IsValid() || !st.BindAll({relativeId, profileId, kLinksPerPair}) || !st.Next())
    return false;  // the probe still works
  return st.Int(0) != 0;
}

}  // namespace

LoadResult LoadRows(qint64 relativeId, const std::shared_ptr<Profile>& profile, const Filters& filters,
                    LinkReading reading) {
  LoadResult result;
  const qint64 profileId = Profile::IdOf(profile), profileRelativeId = Profile::RelativeIdOf(profile);
  if (relativeId < 0 || profileId < 0) return result;
  Database* db = OpenDb();
  if (!db) return result;
  result.ValidGroups = GroupMethods::GetValidGroups(
      profile, RelativeMethods::ToP2RelativeField(profile, relativeId, QStringLiteral("FamilyGroup")));

  RelativeMethods::DuplicateNames names;
  if (filters.DupName) names.Load();

  const QString context = QStringLiteral("ICWAnalysis/LoadICWTable");
  SharedTexts texts;
  const bool linksAtOnce = ReadLinksAtOnce(*db, relativeId, profileId, reading);
  // The lowest link id of each relative is kept, as the probe's first row
  // would win.
  std::vector<qint64> linked;  // ascending, each relative once
  std::vector<Link> links;     // beside it
  if (linksAtOnce) {
    Statement st = db->Prepare(QString::fromLatin1(kLinksSql));
    bool ok = st.IsValid() && st.BindAll({profileId});
    while (ok && st.Next()) {
      const qint64 x = st.Int(0);
      if (!linked.empty() && linked.back() == x) continue;
      linked.push_back(x);
      links.push_back({st.Int(1), texts.Text(st, 2), texts.Text(st, 3), st.Text(4), st.Int(5) != 0});
    }
    if (!ok || st.Failed()) {
      FileMethods::myDatabaseException(context, db->LastError(), false);
      result.Failed = true;
      return result;
    }
  }

  const bool bySource = filters.Source != -1;
  const bool samePair = relativeId == profileRelativeId;
  const QString sql = QString::fromLatin1(kLoadSql).arg(
      QLatin1String(samePair ? kSamePairColumns : kProfilePairColumns), QLatin1String(samePair ? "" : kProfilePairJoin),
      QLatin1String(samePair ? "" : kProfilePairFound) + QLatin1String(bySource ? kSourceSql : ""),
      QLatin1String(linksAtOnce ? "" : kLinkColumns), QLatin1String(linksAtOnce ? "" : kLinkJoin));
  Statement st = db->Prepare(sql);
  bool bound = st.IsValid() && st.Bind(1, relativeId) && st.Bind(2, profileRelativeId);
  if (bound && !linksAtOnce) bound = st.Bind(3, profileId);
  if (bound && bySource) bound = st.Bind(4, filters.Source);
  if (!bound) {
    FileMethods::myDatabaseException(context, db->LastError(), false);
    result.Failed = true;
    return result;
  }
  std::vector<Row> loaded;
  std::vector<Key> keys;
  std::vector<QString> storedNames;  // for the duplicate-name test
  Link probed;
  while (st.Next()) {
    Key key;
    key.x = st.Int(0);
    const Link* link = &probed;
    if (linksAtOnce) {
      const auto it = std::lower_bound(linked.begin(), linked.end(), key.x);
      if (it == linked.end() || *it != key.x) continue;
      link = &links[static_cast<size_t>(it - linked.begin())];
    } else {
      probed = {st.Int(12), texts.Text(st, 13), texts.Text(st, 14), st.Text(15), st.Int(16) != 0};
    }
    key.pairId = st.Int(1);
    key.linkId = link->id;
    key.index = loaded.size();
    Row row;
    row.RelativeId = key.x;
    const double cMs1 = st.Double(2);
    const qint64 facts = st.Int(8);
    const bool hasRecord = facts & kHasRecord;
    QString storedName = hasRecord ? st.Text(9) : QString();
    row.Facts.DataSource = st.Int(11);
    row.Facts.HasSegments = facts & kHasSegments;
    row.Facts.ProfileRelative = facts & kProfileRelative;
    row.Facts.HasAhnentafel = facts & kHasAhnentafel;
    // Built in place: a braced list would copy every cell once more.
    QStringList& cells = row.Cells;
    cells.reserve(CellCount);
    cells.append(Utilities::ToPrivatizedRelativeName(row.RelativeId, storedName));
    cells.append(RelativeMethods::CalcRelationship(cMs1));
    cells.append(texts.Number(st.Int(3)));
    cells.append(texts.CM(cMs1));
    cells.append(link->group);
    cells.append(link->side);
    // When R is P the profile pair is the pair itself.
    key.profilePairId = samePair ? key.pairId : st.Int(4);
    cells.append(samePair ? cells.at(CellSegs) : texts.Number(st.Int(6)));
    cells.append(samePair ? cells.at(CellCMs) : texts.CM(st.Double(5)));
    cells.append(hasRecord ? RelativeMethods::ToStatusName(st.Int(10)) : QString());
    cells.append(link->note);
    cells.append(link->hint ? QStringLiteral("Hint") : QString());
    cells.append(QString());
    cells.append(texts.Number(st.Int(7)));
    if (filters.DupName) storedNames.push_back(std::move(storedName));
    loaded.push_back(std::move(row));
    keys.push_back(key);
  }
  if (st.Failed()) {
    FileMethods::myDatabaseException(context, db->LastError(), false);
    result.Failed = true;
  }
  // Descending relative id, one row per partner.
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.x != b.x) return a.x > b.x;
    return std::tie(a.pairId, a.profilePairId, a.linkId) < std::tie(b.pairId, b.profilePairId, b.linkId);
  });
  result.Rows.reserve(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i > 0 && keys[i - 1].x == keys[i].x) continue;
    Row& row = loaded[keys[i].index];
    if (!Passes(row.Cells[CellSide], row.Cells[CellStatus], filters)) continue;
    if (filters.DupName) row.Facts.DuplicateName = names.Has(storedNames[keys[i].index], row.RelativeId);
    result.Rows.push_back(std::move(row));
  }
  return result;
}

// ------------------------------------------------------------ Painting

Background ChooseBackground(bool isRow, bool selected, const QStringList& cells, qint64 rowRelativeId,
                            qint64 shownRelativeId, bool hasSegments) {
  if (!isRow) return Background::None;
  if (selected) return Background::Selected;
  if (!cells.value(CellMutual).isEmpty()) return Background::Mutual;
  if (rowRelativeId == shownRelativeId) return Background::ShownRelative;
  if (!hasSegments && SourceMethods::HasSegmentData(cells.value(CellSource).toInt()))
    return Background::MissingSegments;
  return Background::Parity;
}

bool IsValidGroup(const QString& group, const QStringList& validGroups) {
  const QString g = group.trimmed();
  return g.isEmpty() || validGroups.contains(g, Qt::CaseInsensitive);
}

TextStyle ChooseTextStyle(int column, const QStringList& cells, const PaintFacts& facts, bool namesChecked,
                          const QStringList& validGroups) {
  TextStyle s;
  s.Colour = App().ColorBlack;
  if (column == CellName) {
    s.Bold = facts.ProfileRelative;
    s.Underline = facts.HasAhnentafel;
    s.Italic = namesChecked && facts.DuplicateName;
    s.Colour = SourceMethods::ColorMe(static_cast<int>(facts.DataSource));
  } else if (column == CellRelationship) {
    s.Italic = cells.value(CellHint).toLower() == QLatin1String("hint");
  } else if (column == CellGroup) {
    if (!IsValidGroup(cells.value(CellGroup), validGroups)) s.Colour = App().ColorMaternal;
  }
  return s;
}

// ------------------------------------------------------------ Edits

namespace {

using InPlaceEdit::Store;
constexpr InPlaceEdit::EditableColumn kEdits[] = {{CellGroup, Store::LinkText, "FamilyGroup"},
                                                  {CellSide, Store::Side, nullptr},
                                                  {CellProfileSegs, Store::SharedTotal, "NumSegments"},
                                                  {CellProfileCMs, Store::SharedTotal, "cMs"},
                                                  {CellNote, Store::LinkText, "MRCANote"}};

}  // namespace

bool IsEditableColumn(int column) { return InPlaceEdit::Find(kEdits, column) != nullptr; }

QString WriteEdit(int column, qint64 relativeId, qint64 profileId, const QString& text) {
  return InPlaceEdit::Write(kEdits, column, relativeId, profileId, text);
}

// ------------------------------------------------------------ Narrowing

std::vector<bool> KeepMutual(const std::vector<qint64>& rowIds, qint64 chosenId) {
  const std::vector<qint64> partners = ICWMethods::ToICWs(chosenId, 0, 0);
  const QSet<qint64> set(partners.begin(), partners.end());
  std::vector<bool> keep(rowIds.size());
  for (size_t i = 0; i < rowIds.size(); ++i) keep[i] = rowIds[i] == chosenId || set.contains(rowIds[i]);
  return keep;
}

namespace {

struct Segment {
  qint64 profileId = -1;
  qint64 chr = 0;
  double start = 0, end = 0;
};

void AddSegments(const RowSetPtr& rs, std::vector<Segment>& out) {
  if (!rs) return;
  for (int i = 0; i < rs->RowCount(); ++i)
    out.push_back(
        {rs->At(i, QStringLiteral("ProfileId")).IntegerValue(), rs->At(i, QStringLiteral("Chr")).IntegerValue(),
         rs->At(i, QStringLiteral("StartPoint")).DoubleValue(), rs->At(i, QStringLiteral("EndPoint")).DoubleValue()});
}

}  // namespace

SharedResult SharedSegments(const std::vector<qint64>& rowIds, qint64 shownRelativeId, qint64 profileId, bool same) {
  SharedResult result;
  RowSetPtr own = MatchMethods::ToMatches(shownRelativeId);
  if (!own || own->IsEmpty()) {
    result.NoComparison = true;
    result.Keep.assign(rowIds.size(), true);
    return result;
  }
  std::vector<Segment> compare;
  AddSegments(own, compare);
  std::erase_if(compare, [profileId](const Segment& s) { return s.profileId != profileId; });

  // The listed relatives are partners of the relative shown: their segment
  // links come in one query, not one per row.
  QHash<qint64, std::vector<Segment>> byRelative;
  if (Database* db = OpenDb()) {
    Statement st =
        db->Prepare(QStringLiteral("SELECT p.RelativeId, p.ProfileId, m.Chr, m.StartPoint, m.EndPoint "
                                   "FROM ProfileToMatches p LEFT OUTER JOIN Matches m ON p.MatchId = m.Id "
                                   "WHERE p.RelativeId IN (SELECT RelativeId2 FROM ICWs WHERE RelativeId1 = ?1 "
                                   "UNION SELECT RelativeId1 FROM ICWs WHERE RelativeId2 = ?1)"));
    bool ok = st.IsValid() && st.BindAll({shownRelativeId});
    while (ok && st.Next()) byRelative[st.Int(0)].push_back({st.Int(1), st.Int(2), st.Double(3), st.Double(4)});
    if (!ok || st.Failed()) {
      FileMethods::myDatabaseException(QStringLiteral("ICWAnalysis/SharedSegments"), db->LastError(), false);
      byRelative.clear();
    } else {
      // A listed relative whose pair went since the load is read alone.
      const std::vector<qint64> partners = ICWMethods::ToICWs(shownRelativeId, 0, 0);
      const QSet<qint64> partnerSet(partners.begin(), partners.end());
      for (qint64 id : rowIds)
        if (!partnerSet.contains(id) && !byRelative.contains(id))
          AddSegments(MatchMethods::ToMatches(id), byRelative[id]);
    }
  }
  result.Keep.resize(rowIds.size());
  for (size_t i = 0; i < rowIds.size(); ++i) {
    const auto it = byRelative.constFind(rowIds[i]);
    if (it == byRelative.constEnd() || it->empty()) {
      result.Keep[i] = false;
      continue;
    }
    bool sharing = false;
    for (const Segment& s : *it) {
      if (s.profileId != profileId) continue;
      for (const Segment& c : compare)
        if (s.chr == c.chr && s.start < c.end && c.start < s.end) sharing = true;
    }
    result.Keep[i] = sharing == same;
  }
  return result;
}

// ------------------------------------------------------------ Menu texts

QString SegmentListText(qint64 relativeId) {
  RowSetPtr rs = MatchMethods::ToMatches(relativeId);
  if (!rs || rs->IsEmpty()) return QString();
  // Privacy mode hides the name here as everywhere else.
  QString text = QStringLiteral("Segment list for ") +
                 Utilities::ToPrivatizedRelativeName(
                     relativeId, RelativeMethods::ToRelativeField(relativeId, QStringLiteral("RelativeName"))) +
                 QStringLiteral("\n\n");
  QHash<qint64, QString> initials;
  for (int i = 0; i < rs->RowCount(); ++i) {
    const qint64 profile = rs->At(i, QStringLiteral("ProfileId")).IntegerValue();
    auto it = initials.find(profile);
    if (it == initials.end()) it = initials.insert(profile, ProfileMethods::ToProfileInitials(profile));
    text += *it + QStringLiteral("  ") + QString::number(rs->At(i, QStringLiteral("Chr")).IntegerValue()) +
            QStringLiteral("  ") + Round(rs->At(i, QStringLiteral("StartPoint")).DoubleValue()) + QLatin1Char('-') +
            Round(rs->At(i, QStringLiteral("EndPoint")).DoubleValue()) + QStringLiteral("  ") +
            Round(rs->At(i, QStringLiteral("cMs")).DoubleValue()) + QLatin1Char('\n');
  }
  return text;
}

QString LastNameSearchText(const QString& name) {
  const QString trimmed = name.trimmed();
  const QStringList words = trimmed.split(QLatin1Char(' '));
  if (words.size() >= 2 && !words.last().trimmed().isEmpty()) return QStringLiteral(" ") + words.last();
  return trimmed;
}

QString CapitalizeName(qint64 relativeId) {
  // The stored name, never the substitute privacy mode shows.
  const QString stored = RelativeMethods::ToRelativeField(relativeId, QStringLiteral("RelativeName"));
  return RelativeMethods::SetRelativeField(relativeId, QStringLiteral("RelativeName"), Utilities::ToTitleCase(stored),
                                           -1);
}

bool DeleteICWs(const std::vector<qint64>& relativeIds, qint64 shownRelativeId) {
  Database* db = OpenDb();
  if (!db) return false;
  const QString context = QStringLiteral("DeleteICW");
  Transaction tx(*db);
  Statement st = db->Prepare(QStringLiteral(
      "Delete from ICWs Where (RelativeId1 = ?1 and RelativeId2 = ?2) or (RelativeId1 = ?2 and RelativeId2 = ?1)"));
  bool ok = tx.IsActive() && st.IsValid();
  for (qint64 id : relativeIds) {
    if (!ok) break;
    st.Reset();
    ok = st.BindAll({id, shownRelativeId}) && st.Execute();
  }
  if (ok) ok = tx.Commit();
  if (!ok) {
    // Undone before the message shows, so nothing waits half-deleted.
    const DatabaseError error = db->LastError();
    tx.Rollback();
    FileMethods::myDatabaseException(context, error, false);
  }
  return ok;
}

}  // namespace ICWPanelData
