/*
 * Reads one relative's segment links into plain rows, derives the texts and choices the panel
 * shows from them, and writes marks back to the link tables. The writers share one pattern: fetch
 * the row set, leave when it is null, call EditRow, set columns, then SaveRow. Those that write
 * several rows save through a SaveBatch, whose destructor commits, so its work is final only when
 * the function returns. Writers that change side, group or confirmed mark on segment links also
 * raise SegmentMapOutdated.
 */
#include "model/MRCAPanelData.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <map>

#include "common/FileMethods.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/Database.h"
#include "core/ProjectDatabase.h"
#include "model/GroupMethods.h"
#include "model/Match.h"
#include "model/MatchMethods.h"
#include "model/ProfileMethods.h"
#include "model/SegmentListData.h"

namespace MRCAPanelData {

namespace {

void Report() { FileMethods::myDatabaseException(kPlace, Db()->LastError(), false); }

bool Is(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Ignores letter case, so "m" passes like "M". SetSideGroup and SetFamilyGroup use it as their
// gate: with a segment side such as "?" or "B" they write nothing and return 0.
bool MaternalOrPaternal(const QString& side) { return Is(side, "M") || Is(side, "P"); }

// The listed relatives the two relatives-list writers never touch.
bool SkipListed(const ListedRelative& r) {
  // Status and side are the texts of the listed row, not a fresh read of the database, and letter
  // case is ignored in both.
  return ProfileMethods::IsProfileRelative(r.RelativeId, false) || Is(r.Status, "MRCA") || Is(r.Side, "B");
}

// Runs a group of row saves in one transaction; a failed save is reported
// and ends the group, keeping what was saved before it (unless an outer
// transaction takes it back). Either failure sets *failed.
class SaveBatch {
 public:
  // The flag is only ever set to true here and never cleared, so a caller passing one must start
  // it at false. The pointer has to stay valid until the destructor has run, since a failing
  // commit writes to it too.
  explicit SaveBatch(bool* failed = nullptr) : t_(*Db()), failed_(failed) {}
  // Commits even after a failed Save, which is how the rows saved before the failure are kept. It
  // runs after the function's return value is formed, so a count of written rows cannot reflect a
  // failing commit; only *failed and the report do.
  ~SaveBatch() {
    if (t_.IsActive() && !t_.Commit()) Fail();
  }
  // False tells the calling loop to stop. The error is already reported by then, so callers just
  // break and must not report it again.
  bool Save(RowSet& rs) {
    if (rs.SaveRow()) return true;
    Fail();
    return false;
  }

 private:
  void Fail() {
    Report();
    if (failed_) *failed_ = true;
  }

  Transaction t_;
  bool* failed_;
};

}  // namespace

// ------------------------------------------------------------------ loading

std::vector<SegmentRow> LoadSegmentRows(qint64 relativeId, bool* failed) {
  // Cleared first, so the caller's earlier value cannot be taken for a failure of this read.
  if (failed) *failed = false;
  std::vector<SegmentRow> rows;
  if (!OpenDb()) return rows;
  // The condition on M.Chr drops links without a Matches row, because a null chromosome is not
  // above 0. The outer join to Profiles has no such condition, so a link whose profile is gone
  // still gives a row, with blank initials and name.
  RowSetPtr rs =
      GetData(QStringLiteral("Select L.MatchId, L.ProfileId, L.Side, L.GroupName, L.isConfirmed, L.isHidden, M.Chr, "
                             "M.StartPoint, M.EndPoint, M.cMs, M.MatchSource, M.SNPs, P.ProfileInitials, P.Name "
                             "from ProfileToMatches L Left Outer Join Matches M on L.MatchId = M.Id "
                             "Left Outer Join Profiles P on P.Id = L.ProfileId where L.RelativeId = ? and M.Chr > 0 "
                             "Order By L.Id"),
              {relativeId});
  if (!rs) {
    // A null row set stands for an empty result as well as for an error; LastFailed tells the two
    // apart.
    if (failed) *failed = Db()->LastFailed();
    return rows;
  }
  rows.reserve(static_cast<size_t>(rs->RowCount()));
  for (int i = 0; i < rs->RowCount(); ++i) {
    SegmentRow r;
    // Columns are read by position, so a change to the select list has to be matched in the
    // indexes below.
    r.MatchId = rs->At(i, 0).IntegerValue();
    r.ProfileId = rs->At(i, 1).IntegerValue();
    r.Side = rs->At(i, 2).StringValue();
    r.GroupName = rs->At(i, 3).StringValue();
    r.isConfirmed = rs->At(i, 4).BooleanValue();
    r.isHidden = rs->At(i, 5).BooleanValue();
    r.Chr = rs->At(i, 6).IntegerValue();
    r.StartPoint = rs->At(i, 7).DoubleValue();
    r.EndPoint = rs->At(i, 8).DoubleValue();
    r.cMs = rs->At(i, 9).DoubleValue();
    r.MatchSource = rs->At(i, 10).IntegerValue();
    r.SNPs = rs->At(i, 11).IntegerValue();
    r.Initials = rs->At(i, 12).StringValue();
    r.ProfileName = rs->At(i, 13).StringValue();
    rows.push_back(std::move(r));
  }
  return rows;
}

// The order must follow enum Cell, since CopyText and ToBrowserIntent pick cells by those names.
// The profile id fills two of them, CellProfileId and CellProfileId2. Positions and cMs become
// one-decimal text, so values read back from the cells have lost any finer digits.
QStringList RowCells(const SegmentRow& r) {
  const QString profile = QString::number(r.ProfileId);
  const auto flag = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
  return {r.Initials,
          QString::number(r.Chr),
          SegmentListData::OneDecimal(r.StartPoint),
          SegmentListData::OneDecimal(r.EndPoint),
          SegmentListData::OneDecimal(r.cMs),
          r.Side,
          r.GroupName,
          QString::number(r.MatchSource),
          profile,
          flag(r.isConfirmed),
          flag(r.isHidden),
          QString::number(r.SNPs),
          profile};
}

// --------------------------------------------------------------- side filter

bool SideFilterShows(const SideFilter& f, const QString& side, bool isMRCA) {
  // Blanks and letter case are ignored, so " m " counts as "M". A side matching none of the tests
  // below is not held back by any side box.
  const QString s = side.trimmed().toUpper();
  if (s == QLatin1String("M") && !f.Maternal) return false;
  if (s == QLatin1String("P") && !f.Paternal) return false;
  if ((s.isEmpty() || s == QLatin1String("?")) && !f.Unknown) return false;
  if (s == QLatin1String("I") && !f.IBS) return false;
  if (s == QLatin1String("B") && !f.Both) return false;
  // Unlike the side boxes, this one narrows the list: a row must pass its side test and be an MRCA
  // as well. With the box off, isMRCA has no influence.
  if (f.MRCA && !isMRCA) return false;
  return true;
}

// ----------------------------------------------------------------- ancestors

std::vector<AncestorRow> LoadAncestorRows(qint64 ownRelativeId) {
  std::vector<AncestorRow> rows;
  RowSetPtr rs = GetData(QStringLiteral("SELECT Id, Seq, Surname, Name, BirthYear, GroupName FROM Ahnentafels "
                                        "Where RelativeId = ? Order By StdSurname, Name, Id"),
                         {ownRelativeId});
  if (!rs) return rows;
  for (int i = 0; i < rs->RowCount(); ++i) {
    // The values initialise AncestorRow by position, so the select list and the struct's fields
    // must keep the same order.
    rows.push_back({rs->At(i, 0).IntegerValue(), rs->At(i, 1).IntegerValue(), rs->At(i, 2).StringValue(),
                    rs->At(i, 3).StringValue(), rs->At(i, 4).IntegerValue(), rs->At(i, 5).StringValue()});
  }
  return rows;
}

// Example: surname "Smith", name "John Smith_" and year 1850 leave "John " as the given part and
// yield "Smith, John  b. 1850", with two blanks before the "b.".
QString AncestorText(const QString& surname, const QString& name, qint64 birthYear) {
  QString given = name;
  if (!surname.isEmpty()) {
    // Only the first occurrence is removed, so a name that repeats the surname keeps the later
    // one.
    const int at = given.indexOf(surname, 0, Qt::CaseInsensitive);
    if (at >= 0) given.remove(at, surname.size());
  }
  given.remove(QLatin1Char('_'));
  return surname + QStringLiteral(", ") + given + QStringLiteral(" b. ") + QString::number(birthYear);
}

AncestorOffer OfferAncestors(const std::vector<AncestorRow>& rows, const QString& segmentSide,
                             const QString& segmentGroup, bool confirmed) {
  AncestorOffer offer;
  const bool maternal = Is(segmentSide, "M");
  const bool paternal = Is(segmentSide, "P");
  for (const AncestorRow& r : rows) {
    // The side comes from the entry's sequence number, not from its group or any stored side.
    const QString side = GroupMethods::toSequenceSide(r.Seq);
    if (maternal && side != QLatin1String("M")) continue;
    if (paternal && side != QLatin1String("P")) continue;
    // Five underscores in a row mark a surname as unusable, while fewer are accepted. "LNU" and
    // "Unknown" are found anywhere in the surname and in any letter case.
    if (r.Surname.contains(QLatin1String("_____")) || r.Surname.contains(QLatin1String("LNU"), Qt::CaseInsensitive) ||
        r.Surname.contains(QLatin1String("Unknown"), Qt::CaseInsensitive) || r.Surname.trimmed().isEmpty())
      continue;
    offer.Entries.push_back({AncestorText(r.Surname, r.Name, r.BirthYear), r.Id});
    // The size after the push is the entry's box row, because row 0 is the prompt: the third entry
    // offered gets 3. Later matches overwrite earlier ones, so the last one wins. Skipped entries
    // take no row and cannot be chosen.
    if (confirmed && r.GroupName.compare(segmentGroup, Qt::CaseInsensitive) == 0)
      offer.Choice = static_cast<int>(offer.Entries.size());
  }
  return offer;
}

// A blank group on an existing entry comes back as a value; nullopt means that no row was read.
std::optional<QString> AncestorGroup(qint64 ahnentafelId) {
  RowSetPtr rs = GetData(QStringLiteral("SELECT GroupName FROM Ahnentafels Where Id = ?"), {ahnentafelId});
  if (!rs) return std::nullopt;
  return rs->ColumnAt(0).StringValue();
}

RenameResult RenameAncestorGroup(qint64 ahnentafelId, qint64 ownRelativeId, const QString& name) {
  // Tested before the entry is read, so a duplicate name leaves the entry unedited.
  if (GroupMethods::isGrpDuplicate(name, ownRelativeId)) return RenameResult::Duplicate;
  RowSetPtr rs = GetData(QStringLiteral("Select * from Ahnentafels where Id = ?"), {ahnentafelId});
  if (!rs) return RenameResult::NotFound;
  rs->EditRow();
  rs->SetColumn(QStringLiteral("GroupName"), name);
  if (!rs->SaveRow()) {
    Report();
    return RenameResult::Failed;
  }
  return RenameResult::Renamed;
}

// --------------------------------------------------------- redundant segments

std::vector<qint64> RedundantPass(std::vector<PositionRow> rows, bool lastToFirst) {
  // Within one profile and chromosome the rows go by start, then end. The id as last key makes the
  // outcome for equal positions definite: the forward walk keeps the lowest id, the backward walk
  // the highest.
  std::sort(rows.begin(), rows.end(), [](const PositionRow& a, const PositionRow& b) {
    return std::tie(a.ProfileId, a.Chr, a.Start, a.End, a.Id) < std::tie(b.ProfileId, b.Chr, b.Start, b.End, b.Id);
  });
  if (lastToFirst) std::reverse(rows.begin(), rows.end());
  // Holds the current reference stretch for each profile and chromosome. Segments of different
  // profiles or chromosomes are never compared with each other.
  std::map<std::pair<qint64, qint64>, std::pair<double, double>> reference;
  std::vector<qint64> ids;
  for (const PositionRow& r : rows) {
    const auto key = std::make_pair(r.ProfileId, r.Chr);
    const auto it = reference.find(key);
    // Both ends are inclusive, so an equal stretch is redundant too. Walking forward over 10-50,
    // 20-30 and 40-60, the second lies in 10-50 and is returned; the third ends beyond 50 and
    // becomes the new reference.
    if (it != reference.end() && r.Start >= it->second.first && r.End <= it->second.second) {
      ids.push_back(r.Id);
    } else {
      reference[key] = {r.Start, r.End};
    }
  }
  return ids;
}

// Uses tenths rather than the stored values, so containment is judged on the positions the user
// sees. The Id is the segment's MatchId, which DeleteRedundantSegments passes to DeleteMatch.
std::vector<PositionRow> PositionRows(const std::vector<SegmentRow>& rows) {
  std::vector<PositionRow> out;
  out.reserve(rows.size());
  for (const SegmentRow& r : rows) {
    out.push_back(
        {r.ProfileId, r.Chr, MatchMethods::ToTenth(r.StartPoint), MatchMethods::ToTenth(r.EndPoint), r.MatchId});
  }
  return out;
}

int DeleteRedundantSegments(qint64 relativeId, const std::function<void()>& reload) {
  int count = 0;
  // Each direction finds what the other misses. With 10-20 and 10-50 only the backward walk meets
  // the longer one first and returns 10-20; with 10-90, 20-30 and 40-50 only the forward walk
  // returns the two short ones.
  for (const bool lastToFirst : {true, false}) {
    // Read again for each pass, so that segments deleted by the first pass cannot serve as
    // references in the second.
    const std::vector<SegmentRow> rows = LoadSegmentRows(relativeId);
    for (const qint64 id : RedundantPass(PositionRows(rows), lastToFirst)) {
      if (MatchMethods::DeleteMatch(id)) ++count;
    }
    if (reload) reload();
  }
  return count;
}

// ---------------------------------------------------------------- in-place edits

QString CleanGroup(const QString& text) { return StringFunctions::toAlphanumeric(text, QStringLiteral("-")); }

// Returns the text as stored, which may differ from what was typed, so the list should show the
// result. The map event follows both writes, so its listeners find the new side and the cleared
// mark together.
QString EditSide(qint64 profileId, qint64 matchId, const QString& typed) {
  const QString stored = ProfileMethods::SetProfile2MatchField(profileId, matchId, QStringLiteral("Side"), typed);
  ProfileMethods::SetProfile2MatchField(profileId, matchId, QStringLiteral("isConfirmed"), QStringLiteral("False"));
  Q_EMIT App().Events().SegmentMapOutdated();
  return stored;
}

// Works like EditSide, but the text goes through CleanGroup first, so the returned group can lack
// characters that were typed.
QString EditGroup(qint64 profileId, qint64 matchId, const QString& typed) {
  const QString stored =
      ProfileMethods::SetProfile2MatchField(profileId, matchId, QStringLiteral("GroupName"), CleanGroup(typed));
  ProfileMethods::SetProfile2MatchField(profileId, matchId, QStringLiteral("isConfirmed"), QStringLiteral("False"));
  Q_EMIT App().Events().SegmentMapOutdated();
  return stored;
}

// ------------------------------------------------------------------ marking

int MarkSideGroup(MarkScope scope, qint64 relativeId, qint64 profileId, qint64 matchId, const Marks& marks) {
  // Which ids matter depends on the scope: Segment ignores profileId, Profile ignores matchId, and
  // AllProfiles uses relativeId alone.
  if (!OpenDb()) return 0;
  RowSetPtr rs;
  switch (scope) {
    case MarkScope::Segment:
      rs = GetData(QStringLiteral("Select * from ProfileToMatches where RelativeId = ? and MatchId = ?"),
                   {relativeId, matchId});
      break;
    case MarkScope::Profile:
      rs = GetData(QStringLiteral("Select * from ProfileToMatches where ProfileId = ? and RelativeId = ?"),
                   {profileId, relativeId});
      break;
    case MarkScope::AllProfiles:
      rs = GetData(QStringLiteral("Select * from ProfileToMatches where RelativeId = ?"), {relativeId});
      break;
  }
  if (!rs) return 0;
  Q_EMIT App().Events().SegmentMapOutdated();
  QHash<qint64, QString> groupSides;  // per profile, read once
  int written = 0;
  SaveBatch batch;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    QString side = marks.Side;
    // The group's own side overrides the given one only in this scope. With side "M" and a group
    // that is "P" for profile 3 and "?" for profile 5, profile 3's links get "P" and profile 5's
    // keep "M".
    if (scope == MarkScope::AllProfiles && !marks.Group.isEmpty()) {
      const qint64 p = rs->Column(QStringLiteral("ProfileId")).IntegerValue();
      auto it = groupSides.find(p);
      // A relative can have many links to one profile, so the side is looked up once per profile
      // and reused.
      if (it == groupSides.end()) it = groupSides.insert(p, GroupMethods::toGroupSide(marks.Group, p));
      if (*it != QLatin1String("?")) side = *it;
    }
    rs->EditRow();
    rs->SetColumn(QStringLiteral("GroupName"), marks.Group);
    rs->SetColumn(QStringLiteral("Side"), side);
    rs->SetColumn(QStringLiteral("isConfirmed"), marks.Confirmed);
    // Stops at the first failure; the links counted so far are still committed when the batch
    // ends.
    if (!batch.Save(*rs)) break;
    ++written;
  }
  return written;
}

// The confirmed mark is set whatever side the group turns out to have. nullopt covers a failed
// save, which is reported, as well as a link that was not found.
std::optional<QString> SaveSideGroup(qint64 profileId, qint64 matchId, const QString& group) {
  RowSetPtr rs = GetData(QStringLiteral("Select * from ProfileToMatches where ProfileId = ? and MatchId = ?"),
                         {profileId, matchId});
  if (!rs) return std::nullopt;
  const QString side = GroupMethods::toGroupSide(group, rs->Column(QStringLiteral("ProfileId")).IntegerValue());
  rs->EditRow();
  rs->SetColumn(QStringLiteral("GroupName"), group);
  rs->SetColumn(QStringLiteral("Side"), side);
  rs->SetColumn(QStringLiteral("isConfirmed"), true);
  Q_EMIT App().Events().SegmentMapOutdated();
  if (!rs->SaveRow()) {
    Report();
    return std::nullopt;
  }
  return side;
}

bool MarkFamilyGroup(qint64 profileId, qint64 relativeId, const QString& group) {
  RowSetPtr rs = GetData(QStringLiteral("Select * from ProfileToRelative where ProfileId = ? and RelativeId = ?"),
                         {profileId, relativeId});
  if (!rs) return false;
  // A family group of blanks only counts as empty. When one is present the side is left alone too,
  // since both columns are written together or not at all.
  if (!rs->Column(QStringLiteral("FamilyGroup")).StringValue().trimmed().isEmpty()) return false;
  rs->EditRow();
  rs->SetColumn(QStringLiteral("FamilyGroup"), group);
  rs->SetColumn(QStringLiteral("Side"), GroupMethods::toGroupSide(group, profileId));
  if (!rs->SaveRow()) {
    Report();
    return false;
  }
  return true;
}

// The side and the cleaned group are the same for every row. Rows skipped or without a link do not
// count, so the result can be smaller than the list.
int SetSideGroup(const std::vector<ListedRelative>& listed, const QString& segmentSide, const QString& segmentGroup,
                 bool onlyUndetermined, bool* failed, std::vector<LinkMark>* saved) {
  if (!OpenDb() || !MaternalOrPaternal(segmentSide)) return 0;
  const QString group = CleanGroup(segmentGroup);
  int written = 0;
  SaveBatch batch(failed);
  bool outdated = false;  // a link was edited, saved or not
  for (const ListedRelative& r : listed) {
    if (SkipListed(r)) continue;
    // Compares with the exact text "?", so a row with an empty side is left out as well.
    if (onlyUndetermined && r.Side != QLatin1String("?")) continue;
    RowSetPtr rs = GetData(QStringLiteral("Select * from ProfileToMatches where RelativeId = ? and MatchId = ?"),
                           {r.RelativeId, r.MatchId});
    if (!rs) continue;
    rs->EditRow();
    rs->SetColumn(QStringLiteral("Side"), segmentSide);
    rs->SetColumn(QStringLiteral("GroupName"), group);
    // Set before the save, so the map event is raised even if the first save fails; a list with
    // nothing to edit raises none.
    outdated = true;
    if (!batch.Save(*rs)) break;
    ++written;
    // Recorded only after a successful save, so the entries match the returned count. They precede
    // the commit, so check *failed before relying on them.
    if (saved) saved->push_back({rs->Column(QStringLiteral("Id")).IntegerValue(), segmentSide, group});
  }
  if (outdated) Q_EMIT App().Events().SegmentMapOutdated();
  return written;
}

// The segment side only decides whether anything is done; the side stored is that of each row's
// own group. A segment side of "M" and a row whose group is "P" for the profile store "P".
int SetFamilyGroup(const std::vector<ListedRelative>& listed, const QString& segmentSide, qint64 profileId,
                   bool* failed) {
  if (!OpenDb() || !MaternalOrPaternal(segmentSide)) return 0;
  int written = 0;
  SaveBatch batch(failed);
  for (const ListedRelative& r : listed) {
    if (SkipListed(r)) continue;
    const QString side = GroupMethods::toGroupSide(r.Group, profileId);
    if (side == QLatin1String("?")) continue;
    RowSetPtr rs = ProfileMethods::ToProfileToRelative(r.RelativeId, profileId);
    if (!rs) continue;
    rs->EditRow();
    rs->SetColumn(QStringLiteral("Side"), side);
    rs->SetColumn(QStringLiteral("FamilyGroup"), r.Group);
    if (!batch.Save(*rs)) break;
    ++written;
  }
  return written;
}

void MarkFamilyGroupForAll(qint64 relativeId, const std::vector<FamilyMark>& rows) {
  if (!OpenDb()) return;
  SaveBatch batch;
  for (const FamilyMark& m : rows) {
    RowSetPtr rs = GetData(QStringLiteral("Select * from ProfileToRelative where ProfileId = ? and RelativeId = ?"),
                           {m.ProfileId, relativeId});
    if (!rs) continue;
    rs->EditRow();
    // A blank group leaves the stored family group as it is, while the side is written in either
    // case.
    if (!m.Group.trimmed().isEmpty()) rs->SetColumn(QStringLiteral("FamilyGroup"), m.Group);
    rs->SetColumn(QStringLiteral("Side"), m.Side);
    if (!batch.Save(*rs)) break;
  }
}

// True means the link was found. A failed save is reported but does not change the result.
bool SetSegmentHidden(qint64 profileId, qint64 matchId, bool hidden) {
  RowSetPtr rs = GetData(QStringLiteral("Select * from ProfileToMatches where ProfileId = ? and MatchId = ?"),
                         {profileId, matchId});
  if (!rs) return false;
  rs->EditRow();
  rs->SetColumn(QStringLiteral("isHidden"), hidden);
  if (!rs->SaveRow()) Report();
  return true;
}

// ------------------------------------------------------------------ texts

QString CopyText(const QString& relativeName, const std::vector<QStringList>& rows) {
  const QString& end = App().CRLF;
  QString text = relativeName + end + end + QStringLiteral("Profile  Chr  Start-End  cMs  Side  Group") + end;
  for (const QStringList& c : rows) {
    // value() gives an empty text for a missing cell, so a short row still produces a line. A full
    // one reads "AB  7  10.0-25.5  15.2 cMs  M  Smith".
    text += c.value(CellProfile) + QStringLiteral("  ") + c.value(CellChr) + QStringLiteral("  ") + c.value(CellStart) +
            QLatin1Char('-') + c.value(CellEnd) + QStringLiteral("  ") + c.value(CellCMs) + QStringLiteral(" cMs  ") +
            c.value(CellSide) + QStringLiteral("  ") + c.value(CellGroup) + end;
  }
  return text;
}

BrowserIntent ToBrowserIntent(const QStringList& cells, qint64 relativeId) {
  BrowserIntent intent;
  // The cells hold text, so numbers are parsed back from it. Chromosome "7" gives Chr 7 and ChrRow
  // 6.
  intent.Chr = static_cast<qint64>(std::trunc(Utilities::toNumber(cells.value(CellChr))));
  intent.ChrRow = static_cast<int>(intent.Chr) - 1;
  intent.StartPoint = Utilities::toNumber(cells.value(CellStart));
  intent.EndPoint = Utilities::toNumber(cells.value(CellEnd));
  intent.RelativeId = relativeId;
  const QString side = cells.value(CellSide);
  // A known side switches the opposite one off and leaves Unknown unset. For any other side both
  // parents stay on and Unknown is set to true.
  if (Is(side, "M")) {
    intent.Paternal = false;
  } else if (Is(side, "P")) {
    intent.Maternal = false;
  } else {
    intent.Unknown = true;
  }
  return intent;
}

}  // namespace MRCAPanelData
