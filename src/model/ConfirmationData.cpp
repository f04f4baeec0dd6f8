// The parental confirmation page's reads: the couple's associated groups
// and the relative and segment lists.

#include "model/ConfirmationData.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QSet>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>
#include <bit>
#include <iterator>
#include <limits>

#include "common/FileMethods.h"
#include "common/Rtf.h"
#include "common/StyledDocument.h"
#include "common/TextUtilities.h"
#include "core/IdChunks.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/AhnentafelMethods.h"
#include "model/GroupMethods.h"
#include "model/Match.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"

namespace ConfirmationData {

namespace {

// Group names are folded to lower case on both sides of a comparison, here and in the sets of
// wanted groups below.
QString Lower(const QString& s) { return s.toLower(); }

// The generation of an ahnentafel number, taken as the index of its highest set bit: 1 gives 0, 2
// and 3 give 1, 5 gives 2. The number must be at least 1.
int Depth(qint64 n) { return 63 - std::countl_zero(static_cast<quint64>(n)); }

// The order of the depth-first walk (a number before its father's side,
// the father's side before the mother's) for two numbers of one subtree.
bool WalkOrder(qint64 a, qint64 b) {
  // Numbers of one generation follow the walk in plain numeric order. Otherwise the deeper one is
  // shifted up to the other's generation and compared there: for 8 and 5, 8 becomes 4, and 4
  // before 5 puts 8 first. The subtree of 2 thus runs 2, 4, 8, 9, 5.
  const int da = Depth(a), db = Depth(b);
  if (da == db) return a < b;
  if (da < db) {
    const qint64 up = b >> (db - da);
    // Equality means a is an ancestor number on the path to b, and a number comes before its own
    // subtree.
    return up == a || a < up;
  }
  // The mirrored case: if b is on the path to a, b comes first and the answer is false.
  const qint64 up = a >> (da - db);
  return up != b && up < b;
}

QString Format1(double v) { return QString::number(v, 'f', 1); }

}  // namespace

// ---------------------------------------------------------------- opening

QString ReturnGroupName(const std::shared_ptr<Profile>& p, qint64 seq) {
  if (!p) return QString();
  RowSetPtr rs =
      GetData(QStringLiteral("Select GroupName from Ahnentafels where RelativeId = ? and Seq = ? order by Id limit 1"),
              {p->RelativeId, seq});
  return rs ? Lower(rs->ColumnAt(0).StringValue()) : QString();
}

QHash<qint64, QString> ProfileGroups(const std::shared_ptr<Profile>& p, bool* ok) {
  QHash<qint64, QString> out;
  // Starts as false, so that an early return reads as failure. It turns true for a profile that
  // merely has no entries, which lets the caller tell an empty result from a failed read.
  if (ok) *ok = false;
  if (!p || !OpenDb()) return out;
  // By number, then Id: the (RelativeId, Seq) index gives that order and
  // the first of a number is still its lowest Id. "order by Id" alone lets
  // the planner walk the whole table in Id order.
  RowSetPtr rs = GetData(QStringLiteral("Select Seq, GroupName from Ahnentafels where RelativeId = ? order by Seq, Id"),
                         {p->RelativeId});
  // A null row set alone does not say which of the two happened; the database's failure flag
  // decides.
  if (!rs && Db()->LastFailed()) return out;
  if (ok) *ok = true;
  if (!rs) return out;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    const qint64 seq = rs->ColumnAt(0).IntegerValue();
    // Numbers below 1 are dropped because Depth and the shifts in AddParents need positive ones.
    if (seq >= 1 && !out.contains(seq)) out.insert(seq, Lower(rs->ColumnAt(1).StringValue()));
  }
  return out;
}

// Collects the group names of the whole subtree above n by testing each stored number, so gaps in
// the numbering do not cut off what lies beyond them. The names are appended to out in walk order.
void AddParents(const QHash<qint64, QString>& groups, qint64 n, qint64 bound, QStringList& out) {
  if (n < 1 || n > bound) return;
  const int dn = Depth(n);
  std::vector<qint64> members;
  for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
    const qint64 m = it.key();
    // With m at least n, Depth(m) is at least dn and the shift below is never negative.
    if (m < n || m > bound) continue;
    // Dropping the extra generations leads back to n exactly when m belongs to its subtree: for n
    // 4, the number 19 is two generations deeper, and 19 shifted by 2 is 4.
    if ((m >> (Depth(m) - dn)) == n) members.push_back(m);
  }
  std::sort(members.begin(), members.end(), WalkOrder);
  for (qint64 m : members) out << groups.value(m);
}

// Gathers first the line from seq down towards the profile, then everything above its two parents.
// For seq 13 that is 13, 6 and 3, followed by the subtrees of 26 and 27.
QStringList AssociatedGroups(const std::shared_ptr<Profile>& p, qint64 seq) {
  const QHash<qint64, QString> groups = ProfileGroups(p);
  QStringList out;
  // Halving an ahnentafel number gives the child. The loop stops before 1, the root person.
  for (qint64 n = seq; n > 1; n /= 2) out << groups.value(n);
  // The highest number stored bounds the search, so AddParents returns at once when a parent lies
  // beyond it.
  qint64 bound = 0;
  for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) bound = std::max(bound, it.key());
  if (seq >= 1 && seq <= kMaxParent) {
    AddParents(groups, 2 * seq, bound, out);
    AddParents(groups, 2 * seq + 1, bound, out);
  }
  // Numbers without an entry, or with an empty group name, were added as empty strings and are
  // taken out here. Repeated names stay in the list.
  out.removeAll(QString());
  return out;
}

QString GroupTitle(const QString& group) { return GroupMethods::toGrpTitleCase(group); }

// ------------------------------------------------------------------ lists

QString NoteCell(const QString& note) {
  QString s = note;
  // Character 10 is the line feed and 13 the carriage return, so a note fits on one line; a pair
  // of them gives two slashes.
  s.replace(QChar(10), QLatin1Char('/'));
  s.replace(QChar(13), QLatin1Char('/'));
  return s;
}

std::vector<ListRow> SegmentRelatives(const std::shared_ptr<Profile>& p, const QString& group) {
  std::vector<ListRow> rows;
  if (!p) return rows;
  // Only confirmed links count, so the (ProfileId, isConfirmed) index leads
  // (the "+" keeps the planner from walking the table in Id order instead);
  // the side, name and note come with them.
  RowSetPtr rs = GetData(
      QStringLiteral(
          "Select ProfileToMatches.RelativeId, ProfileToRelative.Id, ProfileToRelative.Side, "
          "Relatives.RelativeName, ProfileToRelative.MRCANote from ProfileToMatches "
          "Left Outer Join ProfileToRelative on ProfileToRelative.RelativeId = ProfileToMatches.RelativeId "
          "and ProfileToRelative.ProfileId = ProfileToMatches.ProfileId "
          "Left Outer Join Relatives on Relatives.Id = ProfileToMatches.RelativeId "
          "where ProfileToMatches.ProfileId = ? and (ProfileToMatches.isConfirmed > 0 or ProfileToMatches.isConfirmed "
          "< 0) "
          "and lower(ProfileToMatches.GroupName) = lower(?) order by +ProfileToMatches.Id, ProfileToRelative.Id"),
      {p->Id, group});
  if (!rs) return rows;
  QSet<qint64> decided;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    const qint64 id = rs->ColumnAt(0).IntegerValue();
    // A relative may come up once per confirmed segment and per link. The first row, by match link
    // and then by relative link, settles it, even when that row is rejected below.
    if (decided.contains(id)) continue;
    decided.insert(id);
    // A relative with no link row to this profile has no side to test and is kept; a linked one
    // needs M or P.
    const bool linked = !rs->ColumnAt(1).IsNull();
    const QString side = rs->ColumnAt(2).StringValue().toUpper();
    if (linked && side != QLatin1String("M") && side != QLatin1String("P")) continue;
    rows.push_back(
        {{Utilities::ToInitialsLastName(rs->ColumnAt(3).StringValue()), NoteCell(rs->ColumnAt(4).StringValue())}, id});
  }
  return rows;
}

std::vector<ListRow> FamilyGroupRelatives(const std::shared_ptr<Profile>& p, const QString& group) {
  std::vector<ListRow> rows;
  if (!p) return rows;
  // The status test in the where clause also drops links whose relative has no record, since the
  // outer join leaves their status null.
  RowSetPtr rs =
      GetData(QStringLiteral("Select ProfileToRelative.RelativeId, ProfileToRelative.Side, Relatives.RelativeName, "
                             "ProfileToRelative.MRCANote from ProfileToRelative Left Outer Join Relatives "
                             "on ProfileToRelative.RelativeId = Relatives.Id where ProfileToRelative.ProfileId = ? "
                             "and lower(ProfileToRelative.FamilyGroup) = lower(?) and Relatives.Status = 5 "
                             "order by ProfileToRelative.Id"),
              {p->Id, group});
  if (!rs) return rows;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    const QString side = rs->ColumnAt(1).StringValue().toUpper();
    // Each link is judged on its own here: unlike SegmentRelatives, a relative linked twice under
    // the group is listed twice.
    if (side != QLatin1String("M") && side != QLatin1String("P")) continue;
    rows.push_back(
        {{Utilities::ToInitialsLastName(rs->ColumnAt(2).StringValue()), NoteCell(rs->ColumnAt(3).StringValue())},
         rs->ColumnAt(0).IntegerValue()});
  }
  return rows;
}

// The comparison is strict, so segments that only touch do not overlap. Only the range goes
// through ToTenth, so the two pairs of arguments are not interchangeable.
bool OverlapsRange(double start, double end, double rangeStart, double rangeEnd) {
  return start < MatchMethods::ToTenth(rangeEnd) && end > MatchMethods::ToTenth(rangeStart);
}

std::vector<ListRow> TriangulatedSegments(const std::shared_ptr<Profile>& p, qint64 relativeId,
                                          const QStringList& groupNames) {
  std::vector<ListRow> rows;
  if (!p) return rows;
  // All segments of the relative are taken here, confirmed or not; only the candidates they are
  // compared with must be confirmed.
  RowSetPtr own =
      GetData(QStringLiteral("Select Matches.Chr, Matches.StartPoint, Matches.EndPoint from ProfileToMatches "
                             "Left Outer Join Matches on ProfileToMatches.MatchId = Matches.Id "
                             "where ProfileToMatches.ProfileId = ? and ProfileToMatches.RelativeId = ? "
                             "order by ProfileToMatches.Id"),
              {p->Id, relativeId});
  if (!own) return rows;

  // The profile's confirmed segments of the associated groups, read once
  // and kept by chromosome.
  QSet<QString> wanted;
  for (const QString& g : groupNames) wanted.insert(Lower(g));
  // The cells are made once per candidate and copied for each overlap.
  struct Candidate {
    double start, end;
    QStringList cells;
    qint64 id;
  };
  QHash<int, std::vector<Candidate>> byChr;
  RowSetPtr rs =
      GetData(QStringLiteral("Select ProfileToMatches.RelativeId, ProfileToMatches.GroupName, ProfileToMatches.Side, "
                             "Matches.Chr, Matches.StartPoint, Matches.EndPoint, Matches.cMs, Relatives.RelativeName "
                             "from ProfileToMatches Cross Join Matches on ProfileToMatches.MatchId = Matches.Id "
                             "Left Outer Join Relatives on Relatives.Id = ProfileToMatches.RelativeId "
                             "where ProfileToMatches.ProfileId = ? and (ProfileToMatches.isConfirmed > 0 or "
                             "ProfileToMatches.isConfirmed < 0) "
                             "order by Matches.Chr, Matches.StartPoint, ProfileToMatches.Id"),
              {p->Id});
  if (!rs) return rows;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    const QString group = rs->ColumnAt(1).StringValue();
    if (!wanted.contains(Lower(group))) continue;
    const int chr = static_cast<int>(rs->ColumnAt(3).IntegerValue());
    const double start = rs->ColumnAt(4).DoubleValue(), end = rs->ColumnAt(5).DoubleValue();
    // Eight cells, the same layout ICWRelativeRows uses; the last one, its note, is empty here.
    // The query's order leaves each chromosome's candidates sorted by start.
    byChr[chr].push_back(
        {start,
         end,
         {Utilities::ToInitialsLastName(rs->ColumnAt(7).StringValue()), group, rs->ColumnAt(2).StringValue(),
          QString::number(chr), Format1(start), Format1(end), Format1(rs->ColumnAt(6).DoubleValue()), QString()},
         rs->ColumnAt(0).IntegerValue()});
  }
  for (own->MoveToFirstRow(); !own->AfterLastRow(); own->MoveToNextRow()) {
    // The outer join leaves the chromosome null for a link whose match record is gone.
    if (own->ColumnAt(0).IsNull()) continue;
    const auto it = byChr.constFind(static_cast<int>(own->ColumnAt(0).IntegerValue()));
    if (it == byChr.constEnd()) continue;
    const double s = own->ColumnAt(1).DoubleValue(), e = own->ColumnAt(2).DoubleValue();
    // A candidate that overlaps two of the relative's segments is listed once for each. The
    // relative's own confirmed segments are candidates too and are not left out.
    for (const Candidate& c : *it)
      if (OverlapsRange(c.start, c.end, s, e)) rows.push_back({c.cells, c.id});
  }
  return rows;
}

std::vector<qint64> CommonICWRelatives(const std::shared_ptr<Profile>& p, const std::vector<qint64>& selected) {
  if (selected.empty() || !p) return {};
  // One query per chunk of selected relatives: the intersection of their
  // shared matches (each relative counting as its own), kept to the
  // profile's relatives, read from the indexes alone. SQLite caps a compound
  // select at 500 terms; chunks beyond that are intersected here.
  constexpr size_t kChunk = 200;
  std::vector<qint64> out;
  for (size_t from = 0; from < selected.size(); from += kChunk) {
    const size_t to = std::min(selected.size(), from + kChunk);
    // The profile id is parameter 1, so the first relative of each chunk is number 2.
    Params params{p->Id};
    QStringList terms;
    for (size_t i = from; i < to; ++i) {
      // Appended before the term is built, because params.size() is then the number of this very
      // value. Numbered parameters let the three places of a term share one binding.
      params << selected[i];
      // Shared matches are looked up from both columns, as a pair may be stored either way round.
      // With A sharing B and X, and B sharing A, X and Y, the sets are A, B, X and A, B, X, Y, and
      // the intersection is A, B, X; without the last select A and B would drop out.
      terms << QStringLiteral(
                   "Select id from (Select RelativeId2 as id from ICWs where RelativeId1 = ?%1 union all "
                   "Select RelativeId1 from ICWs where RelativeId2 = ?%1 union all Select ?%1)")
                   .arg(params.size());
    }
    RowSetPtr rs = GetData(QStringLiteral("Select distinct RelativeId from ProfileToRelative where ProfileId = ?1 "
                                          "and RelativeId in (%1) order by RelativeId")
                               .arg(terms.join(QStringLiteral(" intersect "))),
                           params);
    std::vector<qint64> ids;
    // A null row set leaves ids empty, which makes the whole intersection empty.
    for (int i = 0; rs && i < rs->RowCount(); ++i) ids.push_back(rs->At(i, 0).IntegerValue());
    if (from == 0) {
      out = std::move(ids);
    } else {
      std::vector<qint64> both;
      // set_intersection needs both inputs sorted, which the query's order by RelativeId provides.
      std::set_intersection(out.begin(), out.end(), ids.begin(), ids.end(), std::back_inserter(both));
      out = std::move(both);
    }
    // Nothing can come back into an empty intersection, so the remaining chunks are not read.
    if (out.empty()) break;
  }
  return out;
}

std::vector<ListRow> ICWRelativeRows(const std::shared_ptr<Profile>& p, const std::vector<qint64>& ids,
                                     const QStringList& groupNames, bool mrcaOnly) {
  std::vector<ListRow> rows;
  if (!p || ids.empty()) return rows;
  QSet<QString> wanted;
  for (const QString& g : groupNames) wanted.insert(Lower(g));
  // Each statement binds the profile id and as many ids as fit beside it.
  GetDataByIds(
      ids,
      QStringLiteral("Select ProfileToRelative.RelativeId, ProfileToRelative.FamilyGroup, "
                     "ProfileToRelative.MRCANote, Relatives.RelativeName, Relatives.Status from ProfileToRelative "
                     "Left Outer Join Relatives on ProfileToRelative.RelativeId = Relatives.Id "
                     "where ProfileToRelative.ProfileId = ? and ProfileToRelative.RelativeId in (%1) "
                     "order by ProfileToRelative.RelativeId, ProfileToRelative.Id"),
      {p->Id},
      [&](const RowSet& rs) {
        // A statement's rows come grouped by relative, so remembering the current id is enough;
        // the state starts anew with each row set.
        qint64 current = -1;
        bool keep = false;
        for (int i = 0; i < rs.RowCount(); ++i) {
          const qint64 id = rs.At(i, 0).IntegerValue();
          const qint64 status = rs.At(i, 4).IntegerValue();
          if (id != current) {  // the first row of an id decides for the id
            current = id;
            // The decision holds for the relative's further rows as well, so a kept relative with
            // two links is listed twice, each with its own family group and note.
            keep = wanted.contains(Lower(rs.At(i, 1).StringValue())) && (!mrcaOnly || status == 5);
          }
          if (!keep) continue;
          if (RelativeMethods::ToStatusName(status) == QLatin1String("No Tree")) continue;
          // The five empty cells stand where TriangulatedSegments puts side, chromosome, start,
          // end and cMs.
          rows.push_back({{Utilities::ToInitialsLastName(rs.At(i, 3).StringValue()), rs.At(i, 1).StringValue(),
                           QString(), QString(), QString(), QString(), QString(), NoteCell(rs.At(i, 2).StringValue())},
                          id});
        }
      },
      IdChunks::kMostValues);
  return rows;
}

}  // namespace ConfirmationData
