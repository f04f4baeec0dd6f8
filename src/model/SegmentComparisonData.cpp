/*
 * Builds the rows and captions of a list of relatives compared with an open relative, and writes
 * sides and groups for many segments in one go. A segment listing reads the profile's links
 * overlapping a stretch of a chromosome, drops those the mode, cM limit and side filter reject,
 * and only then reads names, notes and totals for the relatives left. LoadOverlappingSegments does
 * this for one segment; MarkEverySegment repeats the same steps for many inside one transaction.
 * ShowAllICWs and ProfileListing fill the same columns from totals per pair instead, so a column's
 * meaning depends on the listing. Picks made in the mutual listing live on in the caller's
 * MutualState between calls.
 */
#include "model/SegmentComparisonData.h"

#include <QHash>
#include <QLocale>
#include <QMultiHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>

#include "common/FileMethods.h"
#include "common/TextUtilities.h"
#include "core/IdChunks.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/TableStamps.h"
#include "model/ICWMethods.h"
#include "model/Match.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"
#include "model/SegmentListData.h"
#include "model/SegmentMethods.h"
#include "model/SourceMethods.h"

namespace SegmentComparisonData {

namespace {

QString Flag(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// Gives a row all ColumnCount cells at once, so that the listings can assign by column index in
// any order; indexing a QStringList past its end is not allowed.
QStringList EmptyCells() {
  QStringList cells;
  for (int i = 0; i < ColumnCount; ++i) cells << QString();
  return cells;
}

// What the rows show of a candidate relative, read for every candidate at once.
struct Facts {
  QString Name;
  QString Status;
  QString Note;
  bool Ahnentafel = false;
  // Stays empty when no total with the open relative is stored.
  QString Relationship;
};

// A mode other than the two named gets the overlapping wording, so this never returns an empty
// caption.
QString Caption(const ComparisonInputs& in) {
  switch (in.Mode) {
    case Triangulations:
      return QStringLiteral("Triangulations with ") + in.Initials + QStringLiteral(" and ") + in.OpenRelativeName;
    case ICWOnSegment:
      return QStringLiteral("Relatives ICW both ") + in.Initials + QStringLiteral(" and ") + in.OpenRelativeName +
             QStringLiteral(" on Segment");
    default:
      return QStringLiteral("Relatives Overlapping ") + in.Initials + QStringLiteral("s  Segment Selected And ") +
             in.OpenRelativeName;
  }
}

// The candidates' names, statuses, notes with the profile, ahnentafel flags
// and stored cM with the open relative, for the relatives a listing shows:
// no second pass over the chromosome's range. Candidates already in `facts`
// are not read again.
void ReadCandidateFacts(const ComparisonInputs& in, const std::vector<qint64>& candidates,
                        QHash<qint64, Facts>& facts) {
  // Only the relatives still missing from the map are asked for, which lets MarkEverySegment pass
  // the same map for segment after segment.
  std::vector<qint64> ids;
  ids.reserve(candidates.size());
  for (qint64 id : candidates)
    if (!facts.contains(id)) ids.push_back(id);
  // Without a profile the note lookup finds nothing.
  const bool notes = in.ProfileId >= 0;
  // The pair of relatives is looked up with the smaller id first: for open relative 7 and
  // candidate 3 the subquery asks for (3, 7), and for candidate 9 it asks for (7, 9). Should a
  // pair have several rows, the one with the lowest Id counts. The values are bound in the order
  // of the question marks: the profile, then the open relative twice.
  GetDataByIds(
      ids,
      QStringLiteral("SELECT r.Id, r.RelativeName, r.Status, "
                     "(SELECT MRCANote FROM ProfileToRelative WHERE ProfileId = ? AND RelativeId = r.Id LIMIT 1), "
                     "EXISTS (SELECT 1 FROM Ahnentafels WHERE RelativeId = r.Id AND Seq = 1), "
                     "(SELECT cMs FROM ICWs WHERE RelativeId1 = min(r.Id, ?) AND RelativeId2 = max(r.Id, ?) ORDER BY "
                     "Id LIMIT 1) "
                     "FROM Relatives r WHERE r.Id IN (%1)"),
      {in.ProfileId, in.OpenRelativeId, in.OpenRelativeId}, [&](const RowSet& rs) {
        for (int i = 0; i < rs.RowCount(); ++i) {
          Facts f;
          f.Name = rs.At(i, 1).StringValue();
          f.Status = RelativeMethods::ToStatusName(rs.At(i, 2).IntegerValue());
          if (notes) f.Note = rs.At(i, 3).StringValue();
          f.Ahnentafel = rs.At(i, 4).IntegerValue() != 0;
          // A NULL total is left without a relationship rather than being worked out as if it were
          // 0 cM.
          if (!rs.At(i, 5).IsNull()) f.Relationship = RelativeMethods::CalcRelationship(rs.At(i, 5).DoubleValue());
          facts.insert(rs.At(i, 0).IntegerValue(), f);
        }
      });
}

// The open relative's segments on the chromosome, by partner: one read.
QHash<qint64, std::vector<std::pair<double, double>>> PartnerSegments(qint64 relativeId, int chr) {
  // The open relative may stand in either column of Matches, so both halves of the union are
  // needed, each returning the other column as the partner. A partner with several segments
  // collects them all under one key; a failed read gives an empty map.
  QHash<qint64, std::vector<std::pair<double, double>>> byPartner;
  RowSetPtr rs =
      GetData(QStringLiteral(
                  "SELECT RelativeId2, StartPoint, EndPoint FROM Matches WHERE RelativeId1 = ? AND Chr = ? "
                  "UNION ALL SELECT RelativeId1, StartPoint, EndPoint FROM Matches WHERE RelativeId2 = ? AND Chr = ?"),
              {relativeId, chr, relativeId, chr});
  for (int i = 0; rs && i < rs->RowCount(); ++i)
    byPartner[rs->At(i, 0).IntegerValue()].emplace_back(rs->At(i, 1).DoubleValue(), rs->At(i, 2).DoubleValue());
  return byPartner;
}

}  // namespace

// Only the first "~" goes, wherever it stands, and the rest of the note is untouched: "~abc~"
// becomes "abc~".
QString NoteText(const QString& note) {
  QString text = note;
  const int at = text.indexOf(QLatin1Char('~'));
  if (at >= 0) text.remove(at, 1);
  return text;
}

// Hands out the kept names for as long as the stamp of MatchKeys is unchanged, and loads them
// again otherwise. A stamp of 0 never counts as a match, so without a database every call loads.
// The stamp is taken before the load: a change arriving in between makes the next call load again
// instead of being missed. The reference is to the member itself, so its contents change with a
// later load.
const RelativeMethods::DuplicateNames& KeptKeyNames::Current() {
  const quint64 stamp = Db() ? TableStamps::Of(*Db(), "MatchKeys") : 0;
  if (stamp != 0 && stamp == stamp_) return names_;
  names_.Load();
  // A read that failed, or found no open project, is tried again next time.
  const bool read = OpenDb() && !Db()->LastFailed();
  stamp_ = read ? stamp : 0;
  return names_;
}

// Names are compared as the list displays them, from the name cell, together with the row's tag.
// Rows with the same tag add it once.
QSet<qint64> DuplicateNameTags(const std::vector<ListRow>& rows, const RelativeMethods::DuplicateNames& names) {
  QSet<qint64> tags;
  for (const ListRow& r : rows)
    if (names.Has(r.Cells.value(ColName), r.Tag)) tags.insert(r.Tag);
  return tags;
}

namespace {

// A link of a profile's segment data, with what a listing shows of it.
struct OverlapRow {
  qint64 LinkId = 0;
  qint64 ProfileId = 0;
  qint64 RelativeId = 0;
  bool NoRelative = false;  // a link without a relative matches none
  qint64 MatchId = 0;
  QString Side;
  QString GroupName;
  bool Confirmed = false;
  qint64 Chr = 0;
  double Start = 0;
  double End = 0;
  double cMs = 0;
  qint64 MatchSource = 0;
};

// The profiles' links on the chromosome whose segment starts below `below`
// and ends above `above` (positions to the tenth), as ToOverlappingSegments
// finds them, in index order: by start, end, segment and link.
std::vector<OverlapRow> ReadOverlapRows(const std::vector<qint64>& profileIds, int chr, double below, double above) {
  std::vector<OverlapRow> rows;
  // Without this an empty list would leave nothing between the brackets of the IN clause.
  if (profileIds.empty()) return rows;
  Params params;
  for (const qint64 p : profileIds) params << p;
  // The order must follow the question marks: profiles, chromosome, then the bound for StartPoint
  // and the bound for EndPoint. Both comparisons are strict, so for a segment from 10.0 to 20.0 a
  // link that ends at exactly 10.0 is not read.
  params << chr << below << above;
  RowSetPtr rs = GetData(
      QStringLiteral("SELECT ProfileToMatches.Id, ProfileId, ProfileToMatches.RelativeId, ProfileToMatches.MatchId, "
                     "Side, GroupName, isConfirmed, Chr, StartPoint, EndPoint, cMs, MatchSource FROM Matches CROSS "
                     "JOIN ProfileToMatches ON ProfileToMatches.MatchId = Matches.Id WHERE ProfileId IN (") +
          IdChunks::Marks(profileIds.size()) +
          QStringLiteral(") AND Chr = ? AND StartPoint < ? AND EndPoint > ? ORDER BY StartPoint, EndPoint, "
                         "Matches.Id, ProfileToMatches.Id"),
      params);
  if (!rs) return rows;
  rows.reserve(static_cast<size_t>(rs->RowCount()));
  for (int i = 0; i < rs->RowCount(); ++i) {
    OverlapRow r;
    r.LinkId = rs->At(i, 0).IntegerValue();
    r.ProfileId = rs->At(i, 1).IntegerValue();
    // Kept as a flag of its own because the id read on the next line is a plain number and cannot
    // express a missing relative.
    r.NoRelative = rs->At(i, 2).IsNull();
    r.RelativeId = rs->At(i, 2).IntegerValue();
    r.MatchId = rs->At(i, 3).IntegerValue();
    r.Side = rs->At(i, 4).StringValue();
    r.GroupName = rs->At(i, 5).StringValue();
    r.Confirmed = rs->At(i, 6).BooleanValue();
    r.Chr = rs->At(i, 7).IntegerValue();
    r.Start = rs->At(i, 8).DoubleValue();
    r.End = rs->At(i, 9).DoubleValue();
    r.cMs = rs->At(i, 10).DoubleValue();
    r.MatchSource = rs->At(i, 11).IntegerValue();
    rows.push_back(std::move(r));
  }
  return rows;
}

// What the mode tests read besides the links: the open relative's shared
// matches (mode 3) or its segments on the chromosome by partner (mode 2).
struct ModeData {
  QSet<qint64> Icws;
  QHash<qint64, std::vector<std::pair<double, double>>> Partners;
};

// Reads only what the mode needs; the overlapping mode reads nothing. The result depends on the
// mode, the open relative and the chromosome but not on the segment's ends, and MarkEverySegment
// relies on that to reuse it.
ModeData ReadModeData(const ComparisonInputs& in) {
  ModeData data;
  if (in.Mode == ICWOnSegment)
    for (qint64 id : ICWMethods::ToICWs(in.OpenRelativeId, 0, 0)) data.Icws.insert(id);
  if (in.Mode == Triangulations) data.Partners = PartnerSegments(in.OpenRelativeId, in.Chr);
  return data;
}

// Of the profile's links overlapping the segment (in ReadOverlapRows order),
// those the listing shows, by ascending start.
std::vector<const OverlapRow*> ShownLinks(const ComparisonInputs& in, const std::vector<const OverlapRow*>& links,
                                          const ModeData& data) {
  const double t = in.Margin;
  std::vector<const OverlapRow*> shown;
  for (const OverlapRow* link : links) {
    const qint64 relative = link->RelativeId;
    const double s = link->Start, e = link->End;
    // The link must reach at least the margin into the segment from either side. With a segment of
    // 10 to 20 and a margin of 2, a link starting at 18 passes (18 + 2 <= 20) and one starting at
    // 19 does not.
    const bool margin = s + t <= in.End && e - t >= in.Start;
    bool passes = false;
    switch (in.Mode) {
      case OverlappingRelatives: passes = margin; break;
      case Triangulations:
        // The open relative needs no triangulation test, since it is let through after the switch
        // in every mode.
        if (relative == in.OpenRelativeId) break;
        for (const auto& [pS, pE] : data.Partners.value(relative))
          if (MatchMethods::SegmentTriangulates(in.Start, in.End, pS, pE, t)) {
            passes = true;
            break;
          }
        break;
      // The second test admits links that cover the whole segment, which matters when the segment
      // is shorter than the margin. For a segment of 10 to 11, a margin of 2 and a link of 9.5 to
      // 11.5, the margin test fails (11.5 > 11) but the link covers the segment. Either way the
      // relative must also be a shared match of the open one.
      case ICWOnSegment: passes = (margin || (in.Start >= s && e >= in.End)) && data.Icws.contains(relative); break;
      default: break;
    }
    // This overrides the mode test only: the cM limit and the side filter below can still drop the
    // open relative's link.
    if (relative == in.OpenRelativeId) passes = true;
    if (!passes) continue;
    // A link stored with 0 cM is not measured against the limit. With a minimum of 7, a link of
    // 6.9 is dropped and one of 0 is kept.
    if (link->cMs != 0 && link->cMs < in.MinimumCms) continue;
    if (!MRCAPanelData::SideFilterShows(in.Filter, link->Side, link->Confirmed)) continue;
    shown.push_back(link);
  }
  // The sort is stable, so links with equal starts keep the order of the read: by end, segment and
  // link.
  std::stable_sort(shown.begin(), shown.end(),
                   [](const OverlapRow* a, const OverlapRow* b) { return a->Start < b->Start; });
  return shown;
}

// The facts of the shown links' relatives, read once each into `facts`.
void ReadShownFacts(const ComparisonInputs& in, const std::vector<const OverlapRow*>& shown,
                    QHash<qint64, Facts>& facts) {
  std::vector<qint64> candidates;
  QSet<qint64> seen;
  for (const OverlapRow* r : shown) {
    // A relative with several links on the segment is asked for once, and a link without a
    // relative has nobody to look up.
    if (r->NoRelative || seen.contains(r->RelativeId)) continue;
    seen.insert(r->RelativeId);
    candidates.push_back(r->RelativeId);
  }
  ReadCandidateFacts(in, candidates, facts);
}

// The listing of the segment from the profile's links overlapping it.
Listing ListOverlappingSegments(const ComparisonInputs& in, const std::vector<const OverlapRow*>& links) {
  Listing out;
  // This caption stands only when no link overlaps at all. When links exist but the filters reject
  // every one, the listing has the mode's caption and no rows.
  out.Caption = kNoCandidateCaption;
  if (links.empty()) return out;
  out.Caption = Caption(in);
  const std::vector<const OverlapRow*> shown = ShownLinks(in, links, ReadModeData(in));
  QHash<qint64, Facts> facts;
  ReadShownFacts(in, shown, facts);
  out.Rows.reserve(shown.size());
  for (const OverlapRow* link : shown) {
    // A link without a relative, or whose relative has no record, gets default facts here and is
    // still listed, with those cells blank or at their defaults.
    const Facts f = facts.value(link->RelativeId);
    ListRow row;
    row.Tag = link->RelativeId;
    row.Cells = EmptyCells();
    row.Cells[ColName] = Utilities::ToPrivatizedRelativeName(link->RelativeId, f.Name);
    row.Cells[ColSide] = link->Side;
    row.Cells[ColChr] = QString::number(link->Chr);
    row.Cells[ColStart] = SegmentListData::OneDecimal(link->Start);
    row.Cells[ColEnd] = SegmentListData::OneDecimal(link->End);
    row.Cells[ColCMs] = SegmentListData::OneDecimal(link->cMs);
    row.Cells[ColRelationship] = f.Relationship;
    row.Cells[ColSource] = QString::number(link->MatchSource);
    row.Cells[ColMatchId] = QString::number(link->MatchId);
    row.Cells[ColGroup] = link->GroupName;
    row.Cells[ColNote] = NoteText(f.Note);
    row.Cells[ColAhnentafel] = Flag(f.Ahnentafel);
    // Means that the row holds no place among the mutual picks, whose places count from 0 in
    // ShowAllICWs.
    row.Cells[ColMutual] = QStringLiteral("-1");
    row.Cells[ColStatus] = f.Status;
    out.Rows.push_back(std::move(row));
  }
  return out;
}

// The pointers lead into the vector passed in, which must outlive them and must not grow or shrink
// while they are in use.
std::vector<const OverlapRow*> Pointers(const std::vector<OverlapRow>& rows) {
  std::vector<const OverlapRow*> out;
  out.reserve(rows.size());
  for (const OverlapRow& r : rows) out.push_back(&r);
  return out;
}

}  // namespace

// An empty optional tells MarkEverySegment to pass over the segment.
std::optional<SegmentPlace> PlaceOfSegment(qint64 matchId) {
  RowSetPtr at = GetData(QStringLiteral("Select Chr, StartPoint, EndPoint from Matches where Id = ?"), {matchId});
  if (!at) return std::nullopt;
  return SegmentPlace{static_cast<int>(at->ColumnAt(0).IntegerValue()), at->ColumnAt(1).DoubleValue(),
                      at->ColumnAt(2).DoubleValue()};
}

// The segment's end bounds the links' starts and its start bounds their ends, both rounded to the
// tenth for the read. The margin and mode tests that follow use the unrounded values. The rows
// returned hold their own copies of the texts, so the links may go when this returns.
Listing LoadOverlappingSegments(const ComparisonInputs& in) {
  const std::vector<OverlapRow> links =
      ReadOverlapRows({in.ProfileId}, in.Chr, MatchMethods::ToTenth(in.End), MatchMethods::ToTenth(in.Start));
  return ListOverlappingSegments(in, Pointers(links));
}

// Turns displayed rows back into what the marking functions take. A ListRow carries the match id
// only as cell text, so it is parsed from there and cut to a whole number.
std::vector<MRCAPanelData::ListedRelative> ListedRelatives(const std::vector<ListRow>& rows) {
  std::vector<MRCAPanelData::ListedRelative> listed;
  listed.reserve(rows.size());
  for (const ListRow& r : rows)
    listed.push_back({r.Tag, r.Cells.value(ColSide),
                      static_cast<qint64>(std::trunc(Utilities::toNumber(r.Cells.value(ColMatchId)))),
                      r.Cells.value(ColGroup), r.Cells.value(ColStatus)});
  return listed;
}

bool MarkEverySegment(const std::vector<SegmentToMark>& segments, const ComparisonInputs& common, MarkEvery mark) {
  // Another mode, or no segment at all, counts as success: nothing is written and no transaction
  // is begun.
  if (common.Mode < OverlappingRelatives || common.Mode > ICWOnSegment || segments.empty()) return true;
  if (!OpenDb()) return false;
  Transaction tx(*Db());
  if (!tx.IsActive()) {
    FileMethods::myDatabaseException(MRCAPanelData::kPlace, Db()->LastError(), false);
    return false;
  }
  // Each segment's inputs; a segment that is gone lists nothing.
  std::vector<std::optional<ComparisonInputs>> inputs;
  inputs.reserve(segments.size());
  for (const SegmentToMark& seg : segments) {
    const std::optional<SegmentPlace> at = PlaceOfSegment(seg.MatchId);
    if (!at) {
      // The empty entry keeps this vector in step with the segments, since later loops use one
      // index for both and for clusterOf.
      inputs.emplace_back();
      continue;
    }
    // The mode, margin, filter, cM limit and open relative are common to the whole run; only the
    // profile, the place and the initials change from segment to segment.
    ComparisonInputs in = common;
    in.ProfileId = seg.ProfileId;
    in.Chr = at->Chr;
    in.Start = at->Start;
    in.End = at->End;
    in.Initials = seg.Initials;
    inputs.push_back(std::move(in));
  }

  // The cost of a read lies in the stored segments it passes over, so
  // segments overlapping on a chromosome, of any profile, share one read of
  // the links. The walk's own writes are the only changes inside the
  // transaction; they are applied to the rows read as they are made, so
  // each listing sees what the segments before it wrote.
  struct Cluster {
    int Chr = 0;
    double Above = 0, Below = 0;  // the reads' bounds: EndPoint above, StartPoint below
    std::vector<qint64> Profiles;
    // Pointers to these rows are kept in byLink and in the walk, so once read the rows may be
    // changed in place but not added to, removed or sorted.
    std::vector<OverlapRow> Rows;
  };
  std::vector<size_t> order;
  for (size_t i = 0; i < inputs.size(); ++i)
    if (inputs[i]) order.push_back(i);
  // These round as LoadOverlappingSegments does, so that picking links out of a shared read gives
  // the same links as a read for the segment alone.
  const auto above = [&](size_t i) { return MatchMethods::ToTenth(inputs[i]->Start); };
  const auto below = [&](size_t i) { return MatchMethods::ToTenth(inputs[i]->End); };
  // With the segments ordered by chromosome and start, a segment can only join the latest cluster
  // or begin a new one, so a single pass is enough.
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return std::make_pair(inputs[a]->Chr, above(a)) < std::make_pair(inputs[b]->Chr, above(b));
  });
  std::vector<Cluster> clusters;
  std::vector<size_t> clusterOf(inputs.size(), 0);
  for (const size_t i : order) {
    // A segment joins only if it starts before the cluster's end. For 10 to 20, 15 to 30 and 30 to
    // 40, the first two share a read of 10 to 30; the third starts a new one, because 30 < 30 is
    // false.
    if (clusters.empty() || clusters.back().Chr != inputs[i]->Chr || !(above(i) < clusters.back().Below)) {
      clusters.push_back({inputs[i]->Chr, above(i), below(i), {}, {}});
    }
    Cluster& c = clusters.back();
    // The larger end is kept because a later segment may lie inside an earlier one: after 10 to
    // 50, a segment of 20 to 30 must not shorten the read. The lower bound needs no update, as the
    // starts come in ascending order.
    c.Below = std::max(c.Below, below(i));
    if (std::find(c.Profiles.begin(), c.Profiles.end(), inputs[i]->ProfileId) == c.Profiles.end())
      c.Profiles.push_back(inputs[i]->ProfileId);
    clusterOf[i] = clusters.size() - 1;
  }
  QMultiHash<qint64, OverlapRow*> byLink;  // a long link can lie in two reads
  for (Cluster& c : clusters) {
    // This runs after all the clusters are formed: adding one later could move the others in
    // memory.
    c.Rows = ReadOverlapRows(c.Profiles, c.Chr, c.Below, c.Above);
    for (OverlapRow& r : c.Rows) byLink.insert(r.LinkId, &r);
  }

  bool failed = false;
  // The mode and the open relative are the same for every segment, so the chromosome alone decides
  // what ReadModeData returns.
  std::map<int, ModeData> modeData;  // by chromosome
  // The writes touch sides and groups only, never what the facts hold, so
  // each candidate is read once per profile for the whole walk.
  QHash<qint64, QHash<qint64, Facts>> facts;
  std::vector<MRCAPanelData::LinkMark> written;
  // The walk follows the caller's order, not the sorted one, because a mark written for one
  // segment can change what the side filter shows for the next.
  for (size_t i = 0; i < segments.size(); ++i) {
    if (!inputs[i]) continue;  // the list would not change for it either
    const SegmentToMark& seg = segments[i];
    const ComparisonInputs& in = *inputs[i];
    // The links the segment's own read would find, in its order.
    std::vector<const OverlapRow*> overlapping;
    // A shared read also holds links of other profiles and of neighbouring segments. The bounds
    // are strict, as in the query.
    for (const OverlapRow& r : clusters[clusterOf[i]].Rows)
      if (r.ProfileId == in.ProfileId && r.Start < below(i) && r.End > above(i)) overlapping.push_back(&r);
    if (overlapping.empty()) continue;
    auto data = modeData.find(in.Chr);
    if (data == modeData.end()) data = modeData.emplace(in.Chr, ReadModeData(in)).first;
    // The rows the list would show, in its order, as the writers read them.
    const std::vector<const OverlapRow*> shown = ShownLinks(in, overlapping, data->second);
    // The facts are kept per profile because the note in them belongs to one profile's link with
    // the relative.
    QHash<qint64, Facts>& known = facts[in.ProfileId];
    ReadShownFacts(in, shown, known);
    std::vector<MRCAPanelData::ListedRelative> listed;
    listed.reserve(shown.size());
    for (const OverlapRow* r : shown)
      listed.push_back({r->RelativeId, r->Side, r->MatchId, r->GroupName, known.value(r->RelativeId).Status});
    if (mark == MarkEvery::FamilyGroup) {
      // No marks are collected in this branch, so the rows in memory stay as they were read.
      MRCAPanelData::SetFamilyGroup(listed, seg.Side, seg.ProfileId, &failed);
    } else {
      written.clear();
      MRCAPanelData::SetSideGroup(listed, seg.Side, seg.Group, mark == MarkEvery::UndeterminedSideGroup, &failed,
                                  &written);
      for (const MRCAPanelData::LinkMark& w : written) {
        // Every copy of the link has to follow the write. A link from 5 to 60 is in the reads for
        // both 10 to 20 and 40 to 50, and a copy left behind would show its old side to the filter
        // and its old group to the writer.
        for (auto it = byLink.find(w.LinkId); it != byLink.end() && it.key() == w.LinkId; ++it) {
          (*it)->Side = w.Side;
          (*it)->GroupName = w.Group;
        }
      }
    }
    if (failed) return false;  // the transaction takes everything back
  }
  if (tx.Commit()) return true;
  FileMethods::myDatabaseException(MRCAPanelData::kPlace, Db()->LastError(), false);
  return false;
}

// Lists the shared matches of the open relative or, in mutual mode, narrows the list by the
// selected row. MutualrIds keeps the picks in order and MutuallyICWs the ids that have survived
// them. The plain listing clears both, so a new round of picks starts from it.
AllICWsResult ShowAllICWs(const std::shared_ptr<Profile>& profile, const AllICWsInputs& in, MutualState& state) {
  AllICWsResult out;
  if (!profile) return out;
  const QString profileName = Utilities::ToPrivatizedRelativeName(profile->RelativeId, profile->ProfileName);
  out.List.Caption =
      in.Mutual ? QStringLiteral("Relatives Mutually ICW ") + profileName + QStringLiteral(" and Selected Relatives")
                : QStringLiteral("All Relatives ICW ") + profileName + QStringLiteral(" and ") + in.OpenRelativeName;
  std::vector<qint64> ids;
  if (!in.Mutual) {
    state.MutualrIds.clear();
    state.MutuallyICWs.clear();
    ids = ICWMethods::ToICWs(in.OpenRelativeId, 0, 0);
    // Sorting puts equal ids side by side, where the comparison with the previous id below drops
    // the repeats.
    std::sort(ids.begin(), ids.end());
  } else if (in.SelectedRow >= 0 && in.SelectedRow < static_cast<int>(in.Rows.size())) {
    const ListRow& picked = in.Rows[in.SelectedRow];
    state.MutualrIds.push_back(picked.Tag);
    // The first pick starts from the rows on display. Later picks narrow the stored ids instead,
    // which also include relatives that the side filter kept out of the rows. If the ids are 2, 3
    // and 5 and the pick shares matches with 3, 5 and 9, then 3 and 5 remain.
    if (state.MutuallyICWs.empty())
      for (const ListRow& r : in.Rows) state.MutuallyICWs.push_back(r.Tag);
    const QSet<qint64> running(state.MutuallyICWs.begin(), state.MutuallyICWs.end());
    for (qint64 id : ICWMethods::ToICWs(picked.Tag, 0, 0))
      if (running.contains(id)) ids.push_back(id);
    // One id left is treated as nothing in common: the caller gets its own rows back with a
    // message, and the stored ids are not narrowed.
    if (ids.size() == 1) {
      out.KeepRows = true;
      out.Message = picked.Cells.value(ColName) + QStringLiteral(" is not ICW with others listed");
      out.List.Rows = in.Rows;
      return out;
    }
    state.MutuallyICWs = ids;
  }

  const qint64 own = profile->RelativeId;
  std::vector<qint64> listed;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i > 0 && ids[i] == ids[i - 1]) continue;
    if (ids[i] == own) continue;
    listed.push_back(ids[i]);
  }
  if (listed.empty()) return out;

  // Every candidate's record, link fields and stored totals in one query:
  // the candidates are the partners of one relative, and that relative.
  const qint64 partnersOf = in.Mutual ? in.Rows[in.SelectedRow].Tag : in.OpenRelativeId;
  // In mutual mode a selected row out of range leaves no ids and has already returned above, so
  // indexing the rows by it is valid here. The totals joined from ICWs are those with the
  // profile's own relative, not with the open or picked one.
  RowSetPtr rs =
      GetData(QStringLiteral(
                  "SELECT r.Id, r.RelativeName, r.Status, r.DataSource, "
                  "EXISTS (SELECT 1 FROM Ahnentafels WHERE RelativeId = r.Id AND Seq = 1), "
                  "p.Side, p.FamilyGroup, p.MRCANote, i.cMs, i.NumSegments, i.Id "
                  "FROM Relatives r "
                  "LEFT JOIN ProfileToRelative p ON p.Id = (SELECT Id FROM ProfileToRelative WHERE ProfileId = ? AND "
                  "RelativeId = r.Id LIMIT 1) "
                  "LEFT JOIN ICWs i ON i.Id = (SELECT Id FROM ICWs WHERE RelativeId1 = min(r.Id, ?) AND "
                  "RelativeId2 = max(r.Id, ?) ORDER BY Id LIMIT 1) "
                  "WHERE r.Id IN (SELECT RelativeId2 FROM ICWs WHERE RelativeId1 = ? UNION "
                  "SELECT RelativeId1 FROM ICWs WHERE RelativeId2 = ? UNION SELECT ?)"),
              {profile->Id, own, own, partnersOf, partnersOf, partnersOf});
  // The query states no order, so rows are found by id and the listing keeps the order of its ids.
  QHash<qint64, int> at;
  for (int i = 0; rs && i < rs->RowCount(); ++i) at.insert(rs->At(i, 0).IntegerValue(), i);

  std::vector<std::pair<double, ListRow>> rows;
  for (qint64 id : listed) {
    const auto found = at.constFind(id);
    if (found == at.constEnd()) continue;  // no record
    const int i = *found;
    double cms = 0, segments = 0;
    // The id of the joined ICWs row is tested, not its cM, so a missing row is told apart from a
    // row with no value. Without a stored row the totals come from ReadICWValues.
    if (!rs->At(i, 10).IsNull()) {
      cms = rs->At(i, 8).DoubleValue();
      segments = static_cast<double>(rs->At(i, 9).IntegerValue());
    } else {
      const std::array<double, 3> v = ICWMethods::ReadICWValues(id, own);
      cms = v[0];
      segments = v[1];
    }
    const qint64 statusCode = rs->At(i, 2).IntegerValue();
    const QString status = RelativeMethods::ToStatusName(statusCode);
    QString note = NoteText(rs->At(i, 7).StringValue());
    // A note that is empty or only blanks is replaced by the status between dashes, so the cell
    // still says something.
    if (note.trimmed().isEmpty()) note = QStringLiteral("- ") + status + QStringLiteral(" -");
    const QString side = rs->At(i, 5).StringValue();
    // The last argument comes from the relative's status here, whereas ShownLinks passes the
    // confirmed flag of a link.
    if (!MRCAPanelData::SideFilterShows(in.Filter, side, statusCode == 5)) continue;
    const auto mark = std::find(state.MutualrIds.begin(), state.MutualrIds.end(), id);

    ListRow row;
    row.Tag = id;
    row.Cells = EmptyCells();
    row.Cells[ColName] = Utilities::ToPrivatizedRelativeName(id, rs->At(i, 1).StringValue());
    // In this listing the side column shows the number of shared segments; the side itself serves
    // only the filter above.
    row.Cells[ColSide] = QString::number(static_cast<qint64>(segments));
    row.Cells[ColCMs] = SegmentListData::OneDecimal(cms);
    row.Cells[ColRelationship] = RelativeMethods::CalcRelationship(cms);
    row.Cells[ColSource] = QString::number(rs->At(i, 3).IntegerValue());
    row.Cells[ColGroup] = rs->At(i, 6).StringValue();
    row.Cells[ColNote] = note;
    row.Cells[ColAhnentafel] = Flag(rs->At(i, 4).IntegerValue() != 0);
    // The place in the order of picking, from 0: after picking 12 and then 7, relative 12 gets 0,
    // relative 7 gets 1 and the others get -1.
    row.Cells[ColMutual] =
        mark == state.MutualrIds.end() ? QStringLiteral("-1") : QString::number(mark - state.MutualrIds.begin());
    row.Cells[ColStatus] = status;
    rows.emplace_back(cms, std::move(row));
  }
  // Largest total first, compared before rounding to one decimal; equal totals keep the order of
  // the ids.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (auto& r : rows) out.List.Rows.push_back(std::move(r.second));
  return out;
}

// Lists the profiles a relative is linked to, one row for each link. The tag of these rows is a
// profile id, unlike the relative ids in the other listings, so code that uses the tag must know
// which listing it has.
Listing ProfileListing(qint64 relativeId, const QString& relativeName) {
  Listing out;
  RowSetPtr links =
      GetData(QStringLiteral("Select * from ProfileToRelative where RelativeId = ? Order By Id"), {relativeId});
  // Without links the caption stays empty too.
  if (!links || links->RowCount() == 0) return out;
  const QString status = RelativeMethods::ToRelativeStatus(relativeId);
  // The locale is fixed so that the count reads the same under any system setting: 1234 becomes
  // "1,234 segments".
  const QLocale grouped(QLocale::English, QLocale::UnitedStates);
  for (int i = 0; i < links->RowCount(); ++i) {
    const qint64 profileId = links->At(i, links->ColumnIndex(QStringLiteral("ProfileId"))).IntegerValue();
    RowSetPtr profile = ProfileMethods::ToProfile(QString::number(profileId), 5);
    // A link whose profile cannot be read is left out and the others are still listed.
    if (!profile || profile->RowCount() == 0) continue;
    const qint64 own = profile->Column(QStringLiteral("RelativeId")).IntegerValue();
    // A view: the stored totals or those of the segments, never written.
    const std::array<double, 3> shared = ICWMethods::ReadICWValues(relativeId, own);
    ListRow row;
    row.Tag = profileId;
    row.Cells = EmptyCells();
    row.Cells[ColName] = profile->Column(QStringLiteral("Name")).StringValue();
    row.Cells[ColSide] = links->At(i, links->ColumnIndex(QStringLiteral("Side"))).StringValue();
    row.Cells[ColCMs] = SegmentListData::OneDecimal(shared[0]);
    // The relationship column carries the segment count as text in this listing.
    row.Cells[ColRelationship] =
        grouped.toString(static_cast<qint64>(std::llround(shared[1]))) + QStringLiteral(" segments");
    row.Cells[ColMutual] = QStringLiteral("-1");
    row.Cells[ColGroup] = links->At(i, links->ColumnIndex(QStringLiteral("FamilyGroup"))).StringValue();
    row.Cells[ColNote] = NoteText(ProfileMethods::GetProfileMRCANote(profileId, relativeId));
    row.Cells[ColStatus] = status;
    out.Rows.push_back(std::move(row));
  }
  out.Caption = QStringLiteral("Profiles ICW ") + relativeName;
  return out;
}

// Profiles without a positive relative id are skipped, so the result can be shorter than the input
// and must not be matched to it by index.
std::vector<qint64> ProfileRelativeIds(const std::vector<qint64>& profileIds) {
  std::vector<qint64> ids;
  for (qint64 p : profileIds) {
    const qint64 own = ProfileMethods::GetProfileRelativeId(p);
    if (own > 0) ids.push_back(own);
  }
  return ids;
}

// Lays the rows out as padded text columns with CRLF line ends. Cells are fetched with value(),
// which yields an empty string past the end, so a short row or a listing without chromosome and
// positions still gets its blanks and stays in line.
QString CopyListText(const QString& caption, const QString& relativeName, const std::vector<QStringList>& rows) {
  const QString eol = QStringLiteral("\r\n");
  QString text = caption + eol + relativeName + eol + eol;
  for (const QStringList& c : rows) {
    text += Utilities::PadRight(c.value(ColName), 30) + QLatin1Char(' ') + Utilities::PadLeft(c.value(ColSide), 5) +
            Utilities::PadLeft(c.value(ColChr), 5) + Utilities::PadLeft(c.value(ColStart), 7) + QLatin1Char('-') +
            Utilities::PadLeft(c.value(ColEnd), 5) + Utilities::PadLeft(c.value(ColCMs), 7) + QStringLiteral(" cMs  ") +
            Utilities::PadLeft(c.value(ColRelationship), 15) + QLatin1Char(' ') + c.value(ColNote) + eol;
  }
  return text;
}

// No rows gives nullopt, which a caller can tell from a report. If there are rows but none has a
// usable end point, the result is the heading alone.
std::optional<QString> TriangulationReport(qint64 relativeId, const QString& relativeName) {
  RowSetPtr rs = MatchMethods::ToTriangulation(relativeId);
  if (!rs || rs->RowCount() == 0) return std::nullopt;
  const QString eol = QStringLiteral("\r\n");
  QString text = relativeName + QStringLiteral(" DNA Segments used in Triangulations/ICW") + eol + eol;
  const int c1 = rs->ColumnIndex(QStringLiteral("RelativeId1")), c2 = rs->ColumnIndex(QStringLiteral("RelativeId2"));
  const int cSource = rs->ColumnIndex(QStringLiteral("MatchSource")), cChr = rs->ColumnIndex(QStringLiteral("Chr"));
  const int cStart = rs->ColumnIndex(QStringLiteral("StartPoint")), cEnd = rs->ColumnIndex(QStringLiteral("EndPoint"));
  const int cCms = rs->ColumnIndex(QStringLiteral("cMs"));
  QHash<qint64, QString> names;
  for (int i = 0; i < rs->RowCount(); ++i) {
    const double end = rs->At(i, cEnd).DoubleValue();
    // Written as a negation so that NaN is skipped along with zero and negative ends.
    if (!(end > 0)) continue;
    const qint64 r1 = rs->At(i, c1).IntegerValue();
    // The partner is whichever id is not the relative's own: for relative 7, the pair (3, 7) gives
    // 3 and (7, 9) gives 9.
    const qint64 other = r1 == relativeId ? rs->At(i, c2).IntegerValue() : r1;
    // A partner often recurs over many segments, so its name is looked up once and kept for the
    // rest of the report.
    auto name = names.constFind(other);
    if (name == names.constEnd())
      name = names.insert(other, Utilities::ToPrivatizedRelativeName(
                                     other, RelativeMethods::ToRelativeField(other, QStringLiteral("RelativeName"))));
    text += Utilities::PadRight(*name, 30) + QLatin1Char(' ') +
            Utilities::PadLeft(SourceMethods::ToSourceName(static_cast<int>(rs->At(i, cSource).IntegerValue())), 8) +
            QStringLiteral(" Chr ") + QString::number(rs->At(i, cChr).IntegerValue()) + QLatin1Char(' ') +
            SegmentListData::OneDecimal(rs->At(i, cStart).DoubleValue()) + QLatin1Char('-') +
            SegmentListData::OneDecimal(end) + QLatin1Char(' ') +
            SegmentListData::OneDecimal(rs->At(i, cCms).DoubleValue()) + QStringLiteral(" cMS") + eol;
  }
  return text;
}

// Collects the entries of each submenu in a list of its own, then hangs the lists that are not
// empty under the root. "Display" always has entries: with no rows and no segment the menu is that
// submenu alone, with its two shared-match entries.
std::vector<MenuItem> ContextMenu(const MenuState& st) {
  const auto item = [](const char* caption) { return MenuItem{QString::fromUtf8(caption), {}}; };
  const MenuItem sep = item("-");
  std::vector<MenuItem> root, display, mark, analysis, exporting, deleting;
  if (st.Rows) {
    root = {item("Search"), sep, item("Merge Selected Relatives"), sep};
    if (st.ShowRelationship) {
      root.insert(root.end(), {item("Show Group"), item("Show MRCA Note"), sep});
    } else {
      // Offers whichever of the two the column is not showing now; while relationships are shown,
      // both are offered above.
      root.push_back(item(st.NoteOn ? "Show Group" : "Show MRCA Note"));
      if (st.SelectBy == Triangulations) root.push_back(item("Show Relationship to Relative"));
      root.push_back(sep);
      if (st.SelectBy == AllICWs) root.insert(root.end(), {item("Show Mutually ICW for Selected"), sep});
    }
    analysis = {item("Compare Ahnentafel Groups"), item("Compare Ahnentafel Surnames"), sep,
                item("Compare Profile Groups")};
  }
  if (st.Segment) {
    display = {sep,
               item("Show Triangulations"),
               item("Show Overlapping Relatives"),
               sep,
               item("Show ICW Relatives on Selected Segment"),
               sep};
    // Marking side and group needs a listing of segments or profiles, so it is withheld for the
    // two modes named here. The family group entry below is added in any mode.
    if (st.SelectBy != HideRelativeList && st.SelectBy != AllICWs)
      mark = {item("Mark side and group for Displayed Relatives"), item("Mark side and group for All DNA Segments"),
              item("Mark side and group for All DNA Segments with Side of '?'"), sep};
    mark.push_back(item("Mark Family Group for All Relatives"));
    exporting.push_back(item("Copy DNA Segments used in Triangulations to Clipboard"));
    // Rows of this listing stand for profiles, so the entry removes the link with a profile
    // instead of deleting a relative.
    if (st.SelectBy == ICWProfiles) deleting = {item("Remove Relative to Profile Association")};
    else if (st.Row) deleting = {item("Delete Selected"), item("Delete ICWs Not on Relative's Segments")};
  }
  // The plain shared-match listing is reached from here.
  display.insert(display.end(), {item("Show ICW Profiles"), item("Show Relatives ICW")});
  if (st.Rows) {
    exporting.insert(exporting.end(),
                     {item("Copy List to Clipboard"), sep, item("Export Displayed Data to .csv file")});
    display.insert(display.end(), {sep, item("Hide Relative List")});
  }
  const std::pair<const char*, std::vector<MenuItem>*> subs[] = {{"Display", &display},
                                                                 {"Analysis Tools", &analysis},
                                                                 {"Mark Side/Group", &mark},
                                                                 {"Export", &exporting},
                                                                 {"Delete", &deleting}};
  // The order of the array is the order of the submenus. Each list is moved out, so it must not be
  // read after this loop.
  for (const auto& [caption, items] : subs)
    if (!items->empty()) root.push_back(MenuItem{QString::fromUtf8(caption), std::move(*items)});
  return root;
}

}  // namespace SegmentComparisonData
