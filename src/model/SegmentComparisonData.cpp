#include "model/SegmentComparisonData.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>

#include "common/FileMethods.h"
#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/TableStamps.h"
#include "model/ICWMethods.h"
#include "model/Match.h"
#include "model/Profile.h"
#include "model/ProfileMethods.h"
#include "model/SourceMethods.h"
#include "model/RelativeMethods.h"
#include "model/SegmentListData.h"
#include "model/SegmentMethods.h"

namespace SegmentComparisonData {

namespace {

QString Flag(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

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
  QString Relationship;
};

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
// and stored cM with the open relative, for the relatives the listing's own
// read found: no second pass over the chromosome's range. Candidates already
// in `facts` are not read again.
void ReadCandidateFacts(const ComparisonInputs& in, const std::vector<qint64>& candidates, QHash<qint64, Facts>& facts) {
  std::vector<qint64> ids;
  ids.reserve(candidates.size());
  for (qint64 id : candidates)
    if (!facts.contains(id)) ids.push_back(id);
  // Without a current profile the note lookup finds nothing.
  const bool notes = App().Main().CurrentProfile != nullptr;
  // Well below the engine's 999 bound values per statement.
  constexpr size_t kGroup = 500;
  for (size_t from = 0; from < ids.size(); from += kGroup) {
    const size_t n = std::min(kGroup, ids.size() - from);
    Params params{in.ProfileId, in.OpenRelativeId, in.OpenRelativeId};
    QString marks;
    for (size_t i = 0; i < n; ++i) {
      marks += i ? QStringLiteral(",?") : QStringLiteral("?");
      params << ids[from + i];
    }
    RowSetPtr rs = App().GetData(
        QStringLiteral(
            "SELECT r.Id, r.RelativeName, r.Status, "
            "(SELECT MRCANote FROM ProfileToRelative WHERE ProfileId = ? AND RelativeId = r.Id LIMIT 1), "
            "EXISTS (SELECT 1 FROM Ahnentafels WHERE RelativeId = r.Id AND Seq = 1), "
            "(SELECT cMs FROM ICWs WHERE RelativeId1 = min(r.Id, ?) AND RelativeId2 = max(r.Id, ?) ORDER BY Id LIMIT 1) "
            "FROM Relatives r WHERE r.Id IN (") +
            marks + QLatin1Char(')'),
        params);
    for (int i = 0; rs && i < rs->RowCount(); ++i) {
      Facts f;
      f.Name = rs->At(i, 1).StringValue();
      f.Status = RelativeMethods::ToStatusName(rs->At(i, 2).IntegerValue());
      if (notes) f.Note = rs->At(i, 3).StringValue();
      f.Ahnentafel = rs->At(i, 4).IntegerValue() != 0;
      if (!rs->At(i, 5).IsNull()) f.Relationship = RelativeMethods::CalcRelationship(rs->At(i, 5).DoubleValue());
      facts.insert(rs->At(i, 0).IntegerValue(), f);
    }
  }
}

// The open relative's segments on the chromosome, by partner: one read.
QHash<qint64, std::vector<std::pair<double, double>>> PartnerSegments(qint64 relativeId, int chr) {
  QHash<qint64, std::vector<std::pair<double, double>>> byPartner;
  RowSetPtr rs = App().GetData(
      QStringLiteral("SELECT RelativeId2, StartPoint, EndPoint FROM Matches WHERE RelativeId1 = ? AND Chr = ? "
                     "UNION ALL SELECT RelativeId1, StartPoint, EndPoint FROM Matches WHERE RelativeId2 = ? AND Chr = ?"),
      {relativeId, chr, relativeId, chr});
  for (int i = 0; rs && i < rs->RowCount(); ++i)
    byPartner[rs->At(i, 0).IntegerValue()].emplace_back(rs->At(i, 1).DoubleValue(), rs->At(i, 2).DoubleValue());
  return byPartner;
}

}  // namespace

QString NoteText(const QString& note) {
  QString text = note;
  const int at = text.indexOf(QLatin1Char('~'));
  if (at >= 0) text.remove(at, 1);
  return text;
}

const RelativeMethods::DuplicateNames& KeptKeyNames::Current() {
  Application& app = App();
  const quint64 stamp = app.db ? TableStamps::Of(*app.db, "MatchKeys") : 0;
  if (stamp != 0 && stamp == stamp_) return names_;
  names_.Load();
  // A read that failed, or found no open project, is tried again next time.
  const bool read = app.isConnected && !app.isClosing && app.db && !app.db->LastFailed();
  stamp_ = read ? stamp : 0;
  return names_;
}

QSet<qint64> DuplicateNameTags(const std::vector<ListRow>& rows, const RelativeMethods::DuplicateNames& names) {
  QSet<qint64> tags;
  for (const ListRow& r : rows)
    if (names.Has(r.Cells.value(ColName), r.Tag)) tags.insert(r.Tag);
  return tags;
}

namespace {

// The profile's segments overlapping the range, as ToOverlappingSegments
// finds them, with only the columns a listing shows.
RowSetPtr OverlappingSegmentCells(const ComparisonInputs& in) {
  return App().GetData(
      QStringLiteral("SELECT ProfileToMatches.RelativeId, ProfileToMatches.MatchId, Side, GroupName, isConfirmed, "
                     "Chr, StartPoint, EndPoint, cMs, MatchSource FROM Matches CROSS JOIN ProfileToMatches "
                     "ON ProfileToMatches.MatchId = Matches.Id WHERE ProfileId = ? AND Chr = ? AND StartPoint < ? "
                     "AND EndPoint > ?"),
      {in.ProfileId, in.Chr, MatchMethods::ToTenth(in.End), MatchMethods::ToTenth(in.Start)});
}

// The listing; `facts` keeps what was read of the candidates for the next
// listing of the same profile.
Listing ListOverlappingSegments(const ComparisonInputs& in, QHash<qint64, Facts>& facts) {
  Listing out;
  out.Caption = kNoCandidateCaption;
  RowSetPtr rs = OverlappingSegmentCells(in);
  if (!rs || rs->RowCount() == 0) return out;
  out.Caption = Caption(in);

  QSet<qint64> icws;
  if (in.Mode == ICWOnSegment)
    for (qint64 id : ICWMethods::ToICWs(in.OpenRelativeId, 0, 0)) icws.insert(id);
  QHash<qint64, std::vector<std::pair<double, double>>> partners;
  if (in.Mode == Triangulations) partners = PartnerSegments(in.OpenRelativeId, in.Chr);
  const int cRelative = rs->ColumnIndex(QStringLiteral("RelativeId"));
  // The relatives the read found, each once; a link without one matches none.
  std::vector<qint64> candidates;
  {
    QSet<qint64> seen;
    for (int i = 0; i < rs->RowCount(); ++i) {
      if (rs->At(i, cRelative).IsNull()) continue;
      const qint64 id = rs->At(i, cRelative).IntegerValue();
      if (!seen.contains(id)) {
        seen.insert(id);
        candidates.push_back(id);
      }
    }
  }
  ReadCandidateFacts(in, candidates, facts);

  const int cMatch = rs->ColumnIndex(QStringLiteral("MatchId"));
  const int cSide = rs->ColumnIndex(QStringLiteral("Side"));
  const int cGroup = rs->ColumnIndex(QStringLiteral("GroupName"));
  const int cConfirmed = rs->ColumnIndex(QStringLiteral("isConfirmed"));
  const int cChr = rs->ColumnIndex(QStringLiteral("Chr"));
  const int cStart = rs->ColumnIndex(QStringLiteral("StartPoint"));
  const int cEnd = rs->ColumnIndex(QStringLiteral("EndPoint"));
  const int cCms = rs->ColumnIndex(QStringLiteral("cMs"));
  const int cSource = rs->ColumnIndex(QStringLiteral("MatchSource"));
  const double t = in.Margin;

  std::vector<std::pair<double, ListRow>> rows;
  for (int i = 0; i < rs->RowCount(); ++i) {
    const qint64 relative = rs->At(i, cRelative).IntegerValue();
    const double s = rs->At(i, cStart).DoubleValue(), e = rs->At(i, cEnd).DoubleValue();
    const bool margin = s + t <= in.End && e - t >= in.Start;
    bool passes = false;
    switch (in.Mode) {
      case OverlappingRelatives:
        passes = margin;
        break;
      case Triangulations:
        if (relative == in.OpenRelativeId) break;
        for (const auto& [pS, pE] : partners.value(relative))
          if (MatchMethods::SegmentTriangulates(in.Start, in.End, pS, pE, t)) {
            passes = true;
            break;
          }
        break;
      case ICWOnSegment:
        passes = (margin || (in.Start >= s && e >= in.End)) && icws.contains(relative);
        break;
      default:
        break;
    }
    if (relative == in.OpenRelativeId) passes = true;
    if (!passes) continue;
    const double cms = rs->At(i, cCms).DoubleValue();
    if (cms != 0 && cms < in.MinimumCms) continue;
    const QString side = rs->At(i, cSide).StringValue();
    if (!MRCAPanelData::SideFilterShows(in.Filter, side, rs->At(i, cConfirmed).BooleanValue())) continue;

    const Facts f = facts.value(relative);
    ListRow row;
    row.Tag = relative;
    row.Cells = EmptyCells();
    row.Cells[ColName] = Utilities::ToPrivatizedName(f.Name);
    row.Cells[ColSide] = side;
    row.Cells[ColChr] = QString::number(rs->At(i, cChr).IntegerValue());
    row.Cells[ColStart] = SegmentListData::OneDecimal(s);
    row.Cells[ColEnd] = SegmentListData::OneDecimal(e);
    row.Cells[ColCMs] = SegmentListData::OneDecimal(cms);
    row.Cells[ColRelationship] = f.Relationship;
    row.Cells[ColSource] = QString::number(rs->At(i, cSource).IntegerValue());
    row.Cells[ColMatchId] = QString::number(rs->At(i, cMatch).IntegerValue());
    row.Cells[ColGroup] = rs->At(i, cGroup).StringValue();
    row.Cells[ColNote] = NoteText(f.Note);
    row.Cells[ColAhnentafel] = Flag(f.Ahnentafel);
    row.Cells[ColMutual] = QStringLiteral("-1");
    row.Cells[ColStatus] = f.Status;
    rows.emplace_back(s, std::move(row));
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  out.Rows.reserve(rows.size());
  for (auto& r : rows) out.Rows.push_back(std::move(r.second));
  return out;
}

}  // namespace

Listing LoadOverlappingSegments(const ComparisonInputs& in) {
  QHash<qint64, Facts> facts;
  return ListOverlappingSegments(in, facts);
}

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
  if (common.Mode < OverlappingRelatives || common.Mode > ICWOnSegment || segments.empty()) return true;
  Application& app = App();
  if (!app.db || !app.db->IsOpen()) return false;
  Transaction tx(*app.db);
  if (!tx.IsActive()) {
    FileMethods::myDatabaseException(MRCAPanelData::kPlace, app.db->LastError(), false);
    return false;
  }
  bool failed = false;
  // The writes touch sides and groups only, never what the facts hold, so
  // each profile's candidates are read once for the whole walk.
  QHash<qint64, Facts> facts;
  qint64 factsProfile = -1;
  for (const SegmentToMark& seg : segments) {
    RowSetPtr at = app.GetData(QStringLiteral("Select Chr, StartPoint, EndPoint from Matches where Id = ?"), {seg.MatchId});
    if (!at) continue;  // the list would not change for it either
    ComparisonInputs in = common;
    in.ProfileId = seg.ProfileId;
    in.Chr = static_cast<int>(at->ColumnAt(0).IntegerValue());
    in.Start = at->ColumnAt(1).DoubleValue();
    in.End = at->ColumnAt(2).DoubleValue();
    in.Initials = seg.Initials;
    // The list shows the listing in its own order (ascending start).
    if (seg.ProfileId != factsProfile) {
      facts.clear();
      factsProfile = seg.ProfileId;
    }
    const std::vector<MRCAPanelData::ListedRelative> listed = ListedRelatives(ListOverlappingSegments(in, facts).Rows);
    if (mark == MarkEvery::FamilyGroup) {
      MRCAPanelData::SetFamilyGroup(listed, seg.Side, seg.ProfileId, &failed);
    } else {
      MRCAPanelData::SetSideGroup(listed, seg.Side, seg.Group, mark == MarkEvery::UndeterminedSideGroup, &failed);
    }
    if (failed) return false;  // the transaction takes everything back
  }
  if (tx.Commit()) return true;
  FileMethods::myDatabaseException(MRCAPanelData::kPlace, app.db->LastError(), false);
  return false;
}

AllICWsResult ShowAllICWs(const AllICWsInputs& in, MutualState& state) {
  AllICWsResult out;
  const auto profile = App().Main().CurrentProfile;
  if (!profile) return out;
  out.List.Caption = in.Mutual ? QStringLiteral("Relatives Mutually ICW ") + profile->ProfileName +
                                     QStringLiteral(" and Selected Relatives")
                               : QStringLiteral("All Relatives ICW ") + profile->ProfileName +
                                     QStringLiteral(" and ") + in.OpenRelativeName;
  std::vector<qint64> ids;
  if (!in.Mutual) {
    state.MutualrIds.clear();
    state.MutuallyICWs.clear();
    ids = ICWMethods::ToICWs(in.OpenRelativeId, 0, 0);
    std::sort(ids.begin(), ids.end());
  } else if (in.SelectedRow >= 0 && in.SelectedRow < static_cast<int>(in.Rows.size())) {
    const ListRow& picked = in.Rows[in.SelectedRow];
    state.MutualrIds.push_back(picked.Tag);
    if (state.MutuallyICWs.empty())
      for (const ListRow& r : in.Rows) state.MutuallyICWs.push_back(r.Tag);
    const QSet<qint64> running(state.MutuallyICWs.begin(), state.MutuallyICWs.end());
    for (qint64 id : ICWMethods::ToICWs(picked.Tag, 0, 0))
      if (running.contains(id)) ids.push_back(id);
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
  RowSetPtr rs = App().GetData(
      QStringLiteral(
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
  QHash<qint64, int> at;
  for (int i = 0; rs && i < rs->RowCount(); ++i) at.insert(rs->At(i, 0).IntegerValue(), i);

  std::vector<std::pair<double, ListRow>> rows;
  for (qint64 id : listed) {
    const auto found = at.constFind(id);
    if (found == at.constEnd()) continue;  // no record
    const int i = *found;
    double cms = 0, segments = 0;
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
    if (note.trimmed().isEmpty()) note = QStringLiteral("- ") + status + QStringLiteral(" -");
    const QString side = rs->At(i, 5).StringValue();
    if (!MRCAPanelData::SideFilterShows(in.Filter, side, statusCode == 5)) continue;
    const auto mark = std::find(state.MutualrIds.begin(), state.MutualrIds.end(), id);

    ListRow row;
    row.Tag = id;
    row.Cells = EmptyCells();
    row.Cells[ColName] = Utilities::ToPrivatizedName(rs->At(i, 1).StringValue());
    row.Cells[ColSide] = QString::number(static_cast<qint64>(segments));
    row.Cells[ColCMs] = SegmentListData::OneDecimal(cms);
    row.Cells[ColRelationship] = RelativeMethods::CalcRelationship(cms);
    row.Cells[ColSource] = QString::number(rs->At(i, 3).IntegerValue());
    row.Cells[ColGroup] = rs->At(i, 6).StringValue();
    row.Cells[ColNote] = note;
    row.Cells[ColAhnentafel] = Flag(rs->At(i, 4).IntegerValue() != 0);
    row.Cells[ColMutual] =
        mark == state.MutualrIds.end() ? QStringLiteral("-1") : QString::number(mark - state.MutualrIds.begin());
    row.Cells[ColStatus] = status;
    rows.emplace_back(cms, std::move(row));
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (auto& r : rows) out.List.Rows.push_back(std::move(r.second));
  return out;
}

Listing ProfileListing(qint64 relativeId, const QString& relativeName) {
  Listing out;
  RowSetPtr links = App().GetData(QStringLiteral("Select * from ProfileToRelative where RelativeId = ? Order By Id"),
                                  {relativeId});
  if (!links || links->RowCount() == 0) return out;
  const QString status = RelativeMethods::ToRelativeStatus(relativeId);
  const QLocale grouped(QLocale::English, QLocale::UnitedStates);
  for (int i = 0; i < links->RowCount(); ++i) {
    const qint64 profileId = links->At(i, links->ColumnIndex(QStringLiteral("ProfileId"))).IntegerValue();
    RowSetPtr profile = ProfileMethods::ToProfile(QString::number(profileId), 5);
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

std::vector<qint64> ProfileRelativeIds(const std::vector<qint64>& profileIds) {
  std::vector<qint64> ids;
  for (qint64 p : profileIds) {
    const qint64 own = ProfileMethods::GetProfileRelativeId(p);
    if (own > 0) ids.push_back(own);
  }
  return ids;
}

QString CopyListText(const QString& caption, const QString& relativeName, const std::vector<QStringList>& rows) {
  const QString eol = QStringLiteral("\r\n");
  QString text = caption + eol + relativeName + eol + eol;
  for (const QStringList& c : rows) {
    text += Utilities::PadRight(c.value(ColName), 30) + QLatin1Char(' ') + Utilities::PadLeft(c.value(ColSide), 5) +
            Utilities::PadLeft(c.value(ColChr), 5) + Utilities::PadLeft(c.value(ColStart), 7) + QLatin1Char('-') +
            Utilities::PadLeft(c.value(ColEnd), 5) + Utilities::PadLeft(c.value(ColCMs), 7) +
            QStringLiteral(" cMs  ") + Utilities::PadLeft(c.value(ColRelationship), 15) + QLatin1Char(' ') +
            c.value(ColNote) + eol;
  }
  return text;
}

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
    if (!(end > 0)) continue;
    const qint64 r1 = rs->At(i, c1).IntegerValue();
    const qint64 other = r1 == relativeId ? rs->At(i, c2).IntegerValue() : r1;
    auto name = names.constFind(other);
    if (name == names.constEnd())
      name = names.insert(other, RelativeMethods::ToRelativeField(other, QStringLiteral("RelativeName")));
    text += Utilities::PadRight(*name, 30) + QLatin1Char(' ') +
            Utilities::PadLeft(SourceMethods::ToSourceName(static_cast<int>(rs->At(i, cSource).IntegerValue())), 8) +
            QStringLiteral(" Chr ") + QString::number(rs->At(i, cChr).IntegerValue()) + QLatin1Char(' ') +
            SegmentListData::OneDecimal(rs->At(i, cStart).DoubleValue()) + QLatin1Char('-') +
            SegmentListData::OneDecimal(end) + QLatin1Char(' ') +
            SegmentListData::OneDecimal(rs->At(i, cCms).DoubleValue()) + QStringLiteral(" cMS") + eol;
  }
  return text;
}

std::vector<MenuItem> ContextMenu(const MenuState& st) {
  const auto item = [](const char* caption) { return MenuItem{QString::fromUtf8(caption), {}}; };
  const MenuItem sep = item("-");
  std::vector<MenuItem> root, display, mark, analysis, exporting, deleting;
  if (st.Rows) {
    root = {item("Search"), sep, item("Merge Selected Relatives"), sep};
    if (st.ShowRelationship) {
      root.insert(root.end(), {item("Show Group"), item("Show MRCA Note"), sep});
    } else {
      root.push_back(item(st.NoteOn ? "Show Group" : "Show MRCA Note"));
      if (st.SelectBy == Triangulations) root.push_back(item("Show Relationship to Relative"));
      root.push_back(sep);
      if (st.SelectBy == AllICWs) root.insert(root.end(), {item("Show Mutually ICW for Selected"), sep});
    }
    analysis = {item("Compare Ahnentafel Groups"), item("Compare Ahnentafel Surnames"), sep,
                item("Compare Profile Groups")};
  }
  if (st.Segment) {
    display = {sep, item("Show Triangulations"), item("Show Overlapping Relatives"), sep,
               item("Show ICW Relatives on Selected Segment"), sep};
    if (st.SelectBy != HideRelativeList && st.SelectBy != AllICWs)
      mark = {item("Mark side and group for Displayed Relatives"), item("Mark side and group for All DNA Segments"),
              item("Mark side and group for All DNA Segments with Side of '?'"), sep};
    mark.push_back(item("Mark Family Group for All Relatives"));
    exporting.push_back(item("Copy DNA Segments used in Triangulations to Clipboard"));
    if (st.SelectBy == ICWProfiles)
      deleting = {item("Remove Relative to Profile Association")};
    else if (st.Row)
      deleting = {item("Delete Selected"), item("Delete ICWs Not on Relative's Segments")};
  }
  // The plain shared-match listing is reached from here.
  display.insert(display.end(), {item("Show ICW Profiles"), item("Show Relatives ICW")});
  if (st.Rows) {
    exporting.insert(exporting.end(), {item("Copy List to Clipboard"), sep, item("Export Displayed Data to .csv file")});
    display.insert(display.end(), {sep, item("Hide Relative List")});
  }
  const std::pair<const char*, std::vector<MenuItem>*> subs[] = {{"Display", &display},
                                                                 {"Analysis Tools", &analysis},
                                                                 {"Mark Side/Group", &mark},
                                                                 {"Export", &exporting},
                                                                 {"Delete", &deleting}};
  for (const auto& [caption, items] : subs)
    if (!items->empty()) root.push_back(MenuItem{QString::fromUtf8(caption), std::move(*items)});
  return root;
}

}  // namespace SegmentComparisonData
