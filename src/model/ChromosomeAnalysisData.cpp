/*
 * Turns Gaps, Ahnentafels and match records into the display rows of a three-level list, and edits
 * of those rows back into Gaps records. SideRows makes depth 0, PartitionRows, ConfirmedGroupRows
 * and GapRow (over the ranges of FindGaps) make depth 1, and SegmentRows makes depth 2. Rows carry
 * their positions as text with one decimal, and painting and confirming read them back from the
 * cells. Gaps holds two kinds of record told apart by Confirmed: partitions when false,
 * confirmation marks when true. Confirmations answers only for the profile and chromosome it was
 * last loaded with.
 */
#include "model/ChromosomeAnalysisData.h"

#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "common/TextUtilities.h"
#include "core/Database.h"
#include "core/FalsePositive.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/Gap.h"
#include "model/GroupMethods.h"
#include "model/MapSegment.h"
#include "model/Match.h"
#include "model/SegmentMethods.h"

namespace ChromosomeAnalysisData {

namespace {

// Sides, captions and tags are compared through this pair, so "p" equals "P". The confirmation
// keys below are not: they need the group in its exact case.
bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
bool Same(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The separator keeps neighbouring fields apart: without it group "A1" on chromosome 2 would read
// the same as group "A" on chromosome 12. Seventeen significant digits tell any two different
// doubles apart, so keys match only on exactly equal positions.
QString ConfirmationKey(const QString& ancestor, qint64 chr, double start, double end) {
  return ancestor + QChar(0x1f) + QString::number(chr) + QChar(0x1f) + QString::number(start, 'g', 17) + QChar(0x1f) +
         QString::number(end, 'g', 17);
}

// value() gives an empty string when the list is too short, where operator[] would read out of
// range.
qint64 CellChr(const QStringList& cells) { return Utilities::toInt(cells.value(ColChr)); }

}  // namespace

// The headings stand in the order of the Column enum, eleven in all; ColumnWidths has to keep the
// same order and count.
QStringList Headings() {
  return {QStringLiteral("Group"),
          QStringLiteral("*"),
          QStringLiteral("Ancestor"),
          QStringLiteral("Side"),
          QStringLiteral("Group"),
          QStringLiteral("Chr"),
          QStringLiteral("Start"),
          QStringLiteral("End"),
          QStringLiteral("cMs"),
          QString(),
          QString(17, QLatin1Char(' ')) + QStringLiteral("Graphic of Base Pair Start and End Positions")};
}

// The two zero widths fall on ColGroupName and ColSource.
QString ColumnWidths() { return QStringLiteral("15%,3%,15%,4%,0,3%,5%,5%,5%,0,*"); }

// The cells keep only this text, so a position of 12.34 becomes "12.3" and a later read of the row
// gives 12.3.
QString Mb(double value) { return QString::number(value, 'f', 1); }

double CellNumber(const QString& cell) { return Utilities::toNumber(cell); }

bool ReadPosition(const QString& text, double* value) {
  const QString t = text.trimmed();
  bool ok = false;
  double v = QLocale::c().toDouble(t, &ok);
  // The C locale is tried first, so "12.5" reads the same everywhere; only text it refuses goes to
  // the default locale, which takes "12,5" where the comma is the decimal mark.
  if (!ok) v = QLocale().toDouble(t, &ok);
  if (!ok || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

int ShownChromosome(qint64 analysisChr) {
  return analysisChr <= 0 || analysisChr > 23 ? 1 : static_cast<int>(analysisChr);
}

double ChromosomeLength(int chr) {
  const std::vector<int>& sizes = App().ChrSize;
  // Chromosome 1 is element 0, so the check has to come before the subtraction below: 0 or a
  // number past the table gives length 0.
  if (chr < 1 || chr > static_cast<int>(sizes.size())) return 0.0;
  return sizes[static_cast<size_t>(chr - 1)];
}

Kind KindOf(int depth, const QVariant& tag) {
  const QString t = tag.toString();
  // Partition and gap rows sit at depth 1 beside the confirmed groups, so the tag has to be tested
  // before the depth. By depth alone a row tagged "UP12" would count as a ConfirmedGroup.
  if (Same(t, "Gap")) return Kind::Gap;
  if (Utilities::StartsWith(t, QStringLiteral("UP"))) return Kind::Partition;
  if (depth <= 0) return Kind::Side;
  if (depth == 1) return Kind::ConfirmedGroup;
  return Kind::Segment;
}

qint64 PartitionId(const QVariant& tag) {
  const QString t = tag.toString();
  if (!Utilities::StartsWith(t, QStringLiteral("UP"))) return -1;
  bool ok = false;
  // All the text after the prefix must be a number once trimmed: "UP 12" gives 12, "UP12a" gives
  // -1.
  const qint64 id = t.mid(2).trimmed().toLongLong(&ok);
  return ok ? id : -1;
}

// ---------------------------------------------------------------- rebuild

std::vector<Row> SideRows(qint64 ownRelativeId, int chr) {
  struct Entry {
    bool found = false;
    QString group, name;
  } father, mother;
  RowSetPtr rs =
      GetData(QStringLiteral("Select Seq, GroupName, Name from Ahnentafels where RelativeId = ? and Seq in (2, 3) "
                             "Order By Seq, Id"),
              {ownRelativeId});
  if (rs) {
    for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
      // The query returns only entries 2 and 3, so whatever is not 2 belongs to the mother.
      Entry& e = rs->ColumnAt(0).IntegerValue() == 2 ? father : mother;
      // When an entry is stored more than once, the one with the lowest Id is kept, thanks to the
      // query's order.
      if (e.found) continue;
      e = {true, rs->ColumnAt(1).StringValue(), rs->ColumnAt(2).StringValue()};
    }
  }
  const double length = ChromosomeLength(chr);
  // A side without an entry still gets its row, under the fallback caption and with no ancestor,
  // so the result has two rows in any case, paternal first.
  auto make = [&](const Entry& e, const char* fallback, const char* side) {
    Row r;
    r.Depth = 0;
    r.Folder = true;
    r.Cells[ColGroup] = e.found ? e.group : QString::fromLatin1(fallback);
    r.Cells[ColGeneration] = QStringLiteral("2");
    r.Cells[ColAncestor] = e.found ? Utilities::ToPrivatizedName(e.name) : QString();
    r.StoredAncestor = e.name;
    r.Cells[ColSide] = QString::fromLatin1(side);
    r.Cells[ColChr] = QString::number(chr);
    r.Cells[ColStart] = Mb(0.0);
    r.Cells[ColEnd] = Mb(length);
    return r;
  };
  return {make(father, "Paternal", "P"), make(mother, "Maternal", "M")};
}

// ---------------------------------------------------------------- side expansion

std::vector<Row> PartitionRows(qint64 profileId, int chr, const QString& side, double start, double end) {
  std::vector<Row> out;
  RowSetPtr rs =
      GetData(QStringLiteral("Select * from Gaps where ProfileId = ? and Chr = ? Order By StartPoint, EndPoint, Id"),
              {profileId, chr});
  if (!rs) return out;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    // Confirmed records of this table are the marks that Confirmations::Load reads, not
    // partitions.
    if (rs->Column(QStringLiteral("Confirmed")).BooleanValue()) continue;
    const double s = rs->Column(QStringLiteral("StartPoint")).DoubleValue();
    const double e = rs->Column(QStringLiteral("EndPoint")).DoubleValue();
    const QString rowSide = rs->Column(QStringLiteral("Side")).StringValue();
    // Both ends count as inside: a partition from 20 to 30 is listed for a range starting at 30.
    // The segment query in SegmentRows is strict instead.
    if (!(s <= end && e >= start) || !Same(rowSide, side)) continue;
    Row r;
    r.Depth = 1;
    // The tag ties the row to its record: PartitionId turns it back into the id that
    // UpdateGapField and DeletePartition take.
    r.Tag = QStringLiteral("UP") + QString::number(rs->Column(QStringLiteral("Id")).IntegerValue());
    r.Cells[ColGroup] = rs->Column(QStringLiteral("GapName")).StringValue();
    r.Cells[ColAncestor] = rs->Column(QStringLiteral("Ancestor")).StringValue();
    r.StoredAncestor = r.Cells[ColAncestor];
    r.Cells[ColSide] = rowSide;
    r.Cells[ColGroupName] = rs->Column(QStringLiteral("GroupName")).StringValue();
    r.Cells[ColChr] = QString::number(chr);
    r.Cells[ColStart] = Mb(s);
    r.Cells[ColEnd] = Mb(e);
    out.push_back(std::move(r));
  }
  return out;
}

GroupLookup::GroupLookup(qint64 ownRelativeId) {
  RowSetPtr rs = GetData(QStringLiteral("Select Seq, GroupName, Name from Ahnentafels where RelativeId = ? "
                                        "Order By Seq, Id"),
                         {ownRelativeId});
  if (!rs) return;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    const QString group = rs->ColumnAt(1).StringValue();
    // The entry lowest in Seq wins, as the single-row lookups take it.
    const QString lower = group.toLower();
    // The two tables differ in their keys. Numbers are found in any case, names only by the exact
    // group text: with "AB" stored, "ab" has a generation but no ancestor name.
    if (!seqByLower_.contains(lower)) seqByLower_.insert(lower, rs->ColumnAt(0).IntegerValue());
    if (!nameByGroup_.contains(group)) nameByGroup_.insert(group, rs->ColumnAt(2).StringValue());
  }
}

qint64 GroupLookup::Generation(const QString& group) const {
  const auto it = seqByLower_.constFind(group.toLower());
  return it == seqByLower_.constEnd() ? -1 : GroupMethods::ToGeneration(it.value());
}

QString GroupLookup::AncestorName(const QString& group) const { return nameByGroup_.value(group); }

std::vector<Row> ConfirmedGroupRows(const std::vector<MapSegment>& painted, const QString& side,
                                    const QString& sideGroup, int chr, const GroupLookup& lookup) {
  std::vector<Row> out;
  for (const MapSegment& m : painted) {
    // The rows keep the order of the painted segments, and a group painted twice on this side
    // gives two rows.
    if (!Same(m.Side, side) || Same(m.Grp, sideGroup)) continue;
    Row r;
    r.Depth = 1;
    r.Folder = true;
    r.Cells[ColGroup] = m.Grp;
    // A group the lookup does not know shows -1 here.
    r.Cells[ColGeneration] = QString::number(lookup.Generation(m.Grp));
    r.StoredAncestor = lookup.AncestorName(m.Grp);
    r.Cells[ColAncestor] = Utilities::ToPrivatizedName(r.StoredAncestor);
    r.Cells[ColSide] = m.Side;
    r.Cells[ColGroupName] = m.Grp;
    r.Cells[ColChr] = QString::number(chr);
    r.Cells[ColStart] = Mb(m.StartPoint);
    r.Cells[ColEnd] = Mb(m.EndPoint);
    out.push_back(std::move(r));
  }
  return out;
}

// Sweeps the children by start and keeps the furthest end reached. With length 100,
// overlappingLength 5 and children 0 to 20, 10 to 30 and 35 to 90, the reach goes 20, 30, 90: the
// hole of 5 gives the gap 30 to 35, and the tail gives 90 to 100.
std::vector<GapRange> FindGaps(std::vector<Span> children, const QString& sideCaption, double chrLength,
                               double overlappingLength) {
  std::vector<GapRange> gaps;
  children.erase(std::remove_if(children.begin(), children.end(),
                                [&](const Span& s) {
                                  return s.Caption.contains(QLatin1String("Gap"), Qt::CaseInsensitive) ||
                                         Same(s.Caption, sideCaption);
                                }),
                 children.end());
  // A side without covering children gets no gap at all, rather than one over the whole
  // chromosome.
  if (children.empty()) return gaps;
  std::stable_sort(children.begin(), children.end(), [](const Span& a, const Span& b) {
    return a.Start < b.Start || (a.Start == b.Start && a.End < b.End);
  });
  // The cells hold one decimal: a hole of 5.0 read back is 5.0 give or take.
  constexpr double kSlack = 1e-9;
  // At either end of the chromosome up to 2 Mb may stay uncovered without a gap being reported.
  if (children.front().Start > 2.0 + kSlack) gaps.push_back({0.0, children.front().Start});
  double reach = children.front().End;
  for (size_t i = 1; i < children.size(); ++i) {
    const double hole = children[i].Start - reach;
    // A hole has to be at least 1 Mb even when overlappingLength is smaller. Overlapping children
    // make the hole negative, and it fails here too.
    if (hole + kSlack >= 1.0 && hole + kSlack >= overlappingLength) gaps.push_back({reach, children[i].Start});
    // The maximum matters for a child lying inside an earlier one: after 10 to 50, a child 20 to
    // 30 must not pull the reach back to 30 and open a false hole.
    reach = std::max(reach, children[i].End);
  }
  // An unknown chromosome has length 0, and then no tail gap arises.
  if (reach < chrLength - 2.0 - kSlack) gaps.push_back({reach, chrLength});
  return gaps;
}

Row GapRow(const GapRange& gap, const QString& side, int chr) {
  Row r;
  r.Depth = 1;
  r.Tag = QStringLiteral("Gap");
  // The caption contains "Gap", which is how FindGaps leaves this row out of the cover when it is
  // handed in among the children.
  r.Cells[ColGroup] = QStringLiteral("--- Gap ---");
  r.Cells[ColSide] = side;
  r.Cells[ColChr] = QString::number(chr);
  r.Cells[ColStart] = Mb(gap.Start);
  r.Cells[ColEnd] = Mb(gap.End);
  return r;
}

// ---------------------------------------------------------------- confirmed-group expansion

std::vector<Row> SegmentRows(qint64 profileId, int chr, const QString& side, const QString& group, double start,
                             double end) {
  // SQLite keeps the table order of a CROSS JOIN, so the profile's links are walked first and
  // Matches is looked up by Id. The overlap is strict: a segment ending exactly at the range start
  // is not returned.
  std::vector<Row> out;
  // The overlap test of MatchMethods::ToOverlappingSegments, led by the
  // profile's confirmed links instead of every segment of the range.
  RowSetPtr rs = GetData(
      QStringLiteral("SELECT ProfileToMatches.RelativeId, ProfileToMatches.isConfirmed, ProfileToMatches.Side, "
                     "ProfileToMatches.GroupName, Matches.Chr, Matches.StartPoint, Matches.EndPoint, Matches.cMs, "
                     "Matches.MatchSource FROM ProfileToMatches CROSS JOIN Matches ON ProfileToMatches.MatchId = "
                     "Matches.Id WHERE ProfileToMatches.ProfileId = ? AND (ProfileToMatches.isConfirmed > 0 OR "
                     "ProfileToMatches.isConfirmed < 0) AND Matches.Chr = ? AND Matches.StartPoint < ? AND "
                     "Matches.EndPoint > ? ORDER BY ProfileToMatches.isConfirmed, ProfileToMatches.Id"),
      {profileId, chr, MatchMethods::ToTenth(end), MatchMethods::ToTenth(start)});
  if (!rs) return out;
  // Segments are set aside until the names are known. They keep the query's order, while the ids
  // are sorted separately.
  struct Seg {
    qint64 relative;
    QString side, group;
    qint64 chr;
    double start, end, cms;
    qint64 source;
  };
  std::vector<Seg> segs;
  std::vector<qint64> ids;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    if (!rs->ColumnAt(1).BooleanValue()) continue;
    const QString s = rs->ColumnAt(2).StringValue();
    const QString g = rs->ColumnAt(3).StringValue();
    if (!Same(s, side) || !Same(g, group)) continue;
    const qint64 relative = rs->ColumnAt(0).IntegerValue();
    segs.push_back({relative, s, g, rs->ColumnAt(4).IntegerValue(), rs->ColumnAt(5).DoubleValue(),
                    rs->ColumnAt(6).DoubleValue(), rs->ColumnAt(7).DoubleValue(), rs->ColumnAt(8).IntegerValue()});
    ids.push_back(relative);
  }
  // A relative with several segments is asked for only once.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  QHash<qint64, std::pair<QString, QString>> about;  // name, note
  GetDataByIds(ids,
               QStringLiteral("Select Relatives.Id, Relatives.RelativeName, ProfileToRelative.MRCANote from Relatives "
                              "Left Outer Join ProfileToRelative on ProfileToRelative.RelativeId = Relatives.Id and "
                              "ProfileToRelative.ProfileId = ? where Relatives.Id in (%1)"),
               {profileId}, [&](const RowSet& names) {
                 for (int i = 0; i < names.RowCount(); ++i) {
                   const qint64 id = names.At(i, 0).IntegerValue();
                   // The join gives several rows when a relative has more than one link to the
                   // profile; the first one read supplies the name and note.
                   if (!about.contains(id))
                     about.insert(id, {names.At(i, 1).StringValue(), names.At(i, 2).StringValue()});
                 }
               });
  for (const Seg& s : segs) {
    // An id that the name query did not return yields an empty name and note, and the segment
    // still gets its row.
    const auto [name, note] = about.value(s.relative);
    Row r;
    r.Depth = 2;
    r.Tag = s.relative;
    r.Cells[ColGroup] = Utilities::ToPrivatizedRelativeName(s.relative, name);
    r.Cells[ColAncestor] = MRCANoteTail(note);
    r.Cells[ColSide] = s.side;
    r.Cells[ColGroupName] = s.group;
    r.Cells[ColChr] = QString::number(s.chr);
    r.Cells[ColStart] = Mb(s.start);
    r.Cells[ColEnd] = Mb(s.end);
    r.Cells[ColCMs] = Mb(s.cms);
    // A source of 0 is shown as an empty cell.
    r.Cells[ColSource] = s.source == 0 ? QString() : QString::number(s.source);  // "#"
    r.NameTip = Utilities::ToPrivatizedName(NoteTip(note));
    out.push_back(std::move(r));
  }
  return out;
}

QString MRCANoteTail(const QString& note) {
  if (note.isEmpty()) return QString();
  const qsizetype at = note.indexOf(QLatin1String("thru"), 0, Qt::CaseInsensitive);
  // A note without "thru" is shown whole. "GGF thru John" gives five spaces and " John", since the
  // text after the four letters is kept with its leading blank. When "thru" begins at the first or
  // second character the result is empty.
  if (at < 0) return note;
  if (at < 2) return QString();
  return QStringLiteral("     ") + note.mid(at + 4);
}

QString NoteTip(const QString& note) {
  QString tip = note;
  // Each line-break character becomes its own slash, so a CR LF pair shows as "//".
  tip.replace(QLatin1Char('\n'), QLatin1Char('/'));
  tip.replace(QLatin1Char('\r'), QLatin1Char('/'));
  const qsizetype tilde = tip.indexOf(QLatin1Char('~'));
  // Only the first tilde is taken out; later ones stay in the tip.
  if (tilde >= 0) tip.remove(tilde, 1);
  return tip;
}

// ---------------------------------------------------------------- paint

QString SideToolTip(const QStringList& cells) {
  const double c = Utilities::toNumber(cells.value(ColChr));
  const double s = Utilities::toNumber(cells.value(ColStart));
  const double e = Utilities::toNumber(cells.value(ColEnd));
  for (const auto& fp : App().FalsePositives) {
    // Ranges that merely touch count as meeting, and the first hit in list order ends the search.
    // Null entries are passed over.
    if (fp && fp->Chr == c && fp->EndPoint >= s && e >= fp->StartPoint)
      return QStringLiteral("False postive region {") + Mb(fp->StartPoint) + QStringLiteral("}-{") + Mb(fp->EndPoint) +
             QLatin1Char('}');
  }
  return QString();
}

QColor RowColor(int depth, const QVariant& tag, bool confirmed, bool selected) {
  const Application& app = App();
  if (depth <= 0) return app.ColorGrid;
  // The selection changes the colour of segment rows only.
  if (depth >= 2) return selected ? app.ColorSelected : app.ColorWhite;
  const QString t = tag.toString();
  // What remains is depth 1. A tag that reads as a number of 1 or more is white whether confirmed
  // or not.
  if (Utilities::toNumber(t) >= 1) return app.ColorWhite;
  QColor c = confirmed ? app.ColorYellow : app.ColorLightGrey;
  // These two tests come after the confirmed colour and override it, so a partition is purple and
  // a gap white in either state.
  if (Utilities::StartsWith(t, QStringLiteral("UP"))) c = app.ColorPurple;
  if (Same(t, "Gap")) c = app.ColorWhite;
  return c;
}

// Halves go up for negative values as well: 2.5 gives 3 and -2.5 gives -2, where std::round would
// give -3.
int Round(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// One Mb is two pixels at ratio 1, and the height and offset scale along.
QRect Bar(int depth, const QStringList& cells, int chr, double ratio) {
  const int y = Round(5 * ratio), h = Round(8 * ratio);
  if (depth <= 0) return QRect(0, y, Round(ratio * (2 * ChromosomeLength(chr))), h);
  const int x = Round(ratio * Utilities::toNumber(cells.value(ColStart)) * 2);
  // The width is the difference of two rounded edges, not a rounded length, so bars that share a
  // position meet without a pixel between them. At ratio 1.25 a row from 10.0 to 20.3 runs from 25
  // to 51 and is 26 wide.
  const int w = Round(ratio * Utilities::toNumber(cells.value(ColEnd)) * 2) - x;
  return QRect(x, y, w, h);
}

// ---------------------------------------------------------------- confirmations

void Confirmations::Load(qint64 profileId, int chr) {
  // Emptied before the read, so a failed or empty read leaves no marks of the previous chromosome
  // behind.
  keys_.clear();
  RowSetPtr rs =
      GetData(QStringLiteral(
                  "Select GroupName, Chr, StartPoint, EndPoint, Confirmed from Gaps where ProfileId = ? and Chr = ?"),
              {profileId, chr});
  if (!rs) return;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    if (!rs->ColumnAt(4).BooleanValue()) continue;
    keys_.insert(ConfirmationKey(rs->ColumnAt(0).StringValue(), rs->ColumnAt(1).IntegerValue(),
                                 rs->ColumnAt(2).DoubleValue(), rs->ColumnAt(3).DoubleValue()),
                 1);
  }
}

// Exact matching of positions works because MarkSegmentConfirmed stores the numbers parsed from
// the same cells. A mark stored with finer positions than the cells show, such as 12.34, would not
// be found.
bool Confirmations::Has(const QString& ancestor, const QStringList& cells) const {
  return keys_.contains(ConfirmationKey(ancestor, CellChr(cells), Utilities::toNumber(cells.value(ColStart)),
                                        Utilities::toNumber(cells.value(ColEnd))));
}

bool RemoveConfirmation(qint64 profileId, const QString& ancestor, const QStringList& cells) {
  RowSetPtr rs = GetData(
      QStringLiteral("Select Id, Chr, StartPoint, EndPoint, Confirmed from Gaps where ProfileId = ? and GroupName = ?"),
      {profileId, ancestor});
  if (!rs) return false;
  const qint64 chr = CellChr(cells);
  const double s = Utilities::toNumber(cells.value(ColStart)), e = Utilities::toNumber(cells.value(ColEnd));
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    // The positions must be exactly equal, as in the keys of Confirmations.
    if (!rs->ColumnAt(4).BooleanValue() || rs->ColumnAt(1).IntegerValue() != chr ||
        rs->ColumnAt(2).DoubleValue() != s || rs->ColumnAt(3).DoubleValue() != e)
      continue;
    // The loop ends with the first match, so a further identical mark would stay. The result is
    // that of the delete itself.
    return dbExecute(QStringLiteral("Delete from Gaps where Id = ?"), {rs->ColumnAt(0).IntegerValue()});
  }
  return false;
}

bool MarkSegmentConfirmed(const std::shared_ptr<Profile>& profile, const QString& ancestor, const QStringList& cells) {
  if (!OpenDb()) return false;
  Transaction t(*Db());
  if (!t.IsActive()) return false;
  // The result is not looked at, since false is also the ordinary answer when the row has no
  // earlier mark.
  RemoveConfirmation(Profile::IdOf(profile), ancestor, cells);
  Gap gap(0, 0, QStringLiteral("?"), QString());
  gap.Grp = ancestor;
  gap.Side = cells.value(ColSide);
  gap.Chr = static_cast<int>(CellChr(cells));
  gap.StartPoint = Utilities::toNumber(cells.value(ColStart));
  gap.EndPoint = Utilities::toNumber(cells.value(ColEnd));
  // This flag makes the record a mark; without it PartitionRows would list it as a partition.
  gap.Confirmed = true;
  if (!gap.AddGapToDatabase(profile)) return false;  // rolls back: the old mark stays
  return t.Commit();
}

// ---------------------------------------------------------------- partitions

bool AddUserPartition(const std::shared_ptr<Profile>& profile, const QStringList& sideCells) {
  // The range is that of the side row, from 0.0 to the chromosome length; UpdateGapField can
  // narrow it afterwards.
  Gap gap(0, 0, QStringLiteral("?"), QString());
  gap.Grp = sideCells.value(ColGroup);
  gap.Side = sideCells.value(ColSide);
  gap.Chr = static_cast<int>(CellChr(sideCells));
  gap.StartPoint = Utilities::toNumber(sideCells.value(ColStart));
  gap.EndPoint = Utilities::toNumber(sideCells.value(ColEnd));
  return gap.AddGapToDatabase(profile);
}

QString UpdateGapField(qint64 id, const QString& field, const QString& value) {
  // A null row set means no such record or a failed read, and both show as "Not found".
  if (id < 0 || !GetData(QStringLiteral("Select Id from Gaps where Id = ?"), {id})) return QStringLiteral("Not found");
  DatabaseRow row;
  // The field becomes a column name of the update, so only these four are accepted. Any other
  // returns the text with nothing written.
  if (field == QLatin1String("GapName") || field == QLatin1String("Ancestor")) {
    row.Set(field, value);
  } else if (field == QLatin1String("StartPoint") || field == QLatin1String("EndPoint")) {
    double v = 0;
    // Text that is no number comes back unchanged and the stored position stays, so the returned
    // text alone does not tell that a write took place.
    if (!ReadPosition(value, &v)) return value;
    row.Set(field, v);
  } else {
    return value;
  }
  if (!Db()->UpdateRow(QStringLiteral("Gaps"), id, row)) return QStringLiteral("Not found");
  return value;
}

bool DeletePartition(qint64 id) { return dbExecute(QStringLiteral("Delete from Gaps where Id = ?"), {id}); }

// ---------------------------------------------------------------- actions

std::vector<MenuItem> MenuCaptions(Kind kind) {
  QStringList chromosomes;
  for (int i = 1; i <= 22; ++i) chromosomes << QString::number(i);
  chromosomes << QStringLiteral("X");
  // The chromosome submenu leads the menu of each kind; gap and segment rows get nothing beyond
  // it.
  std::vector<MenuItem> items{{QStringLiteral("Select Chromosome"), chromosomes}};
  auto add = [&](std::initializer_list<const char*> captions) {
    for (const char* c : captions) items.push_back({QString::fromLatin1(c), {}});
  };
  switch (kind) {
    case Kind::Side: add({"-", "Add User Partition"}); break;
    case Kind::ConfirmedGroup:
      add({"-", "Group Compare Page", "Parental Confirmation Page", "-", "Mark Segment Confirmed",
           "Remove Segment Confirmation"});
      break;
    case Kind::Partition: add({"-", "Delete User Partition"}); break;
    case Kind::Gap:
    case Kind::Segment: break;
  }
  return items;
}

int ChromosomeItem(const QString& caption) {
  // 23 is reached only through "X"; the caption "23" itself gives 0.
  if (Same(caption, "X")) return 23;
  bool ok = false;
  const int n = caption.toInt(&ok);
  return ok && n >= 1 && n <= 22 ? n : 0;
}

// The lowest Seq wins when several entries carry the group, the same choice GroupLookup makes for
// its generation.
qint64 ConfirmationSeq(qint64 ownRelativeId, const QString& group) {
  RowSetPtr rs =
      GetData(QStringLiteral("Select Seq from Ahnentafels where RelativeId = ? and lower(GroupName) = lower(?) "
                             "Order By Seq, Id Limit 1"),
              {ownRelativeId, group});
  return rs ? rs->ColumnAt(0).IntegerValue() : -1;
}

}  // namespace ChromosomeAnalysisData
