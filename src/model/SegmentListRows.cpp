// The segment list's look: the row texts, the paint and tool-tip rules, the
// geometry of the position bar and the strip blocks, and the context menu.

#include "model/SegmentListData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "common/FileMethods.h"
#include "common/TextUtilities.h"
#include "core/FalsePositive.h"
#include "core/IdChunks.h"
#include "core/IndexNames.h"
#include "core/ProjectDatabase.h"
#include "model/GroupMethods.h"
#include "model/ICWMethods.h"
#include "model/Match.h"
#include "model/MatchMethods.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"
#include "model/SegmentListShared.h"
#include "model/SegmentMethods.h"
#include "model/SourceMethods.h"

namespace SegmentListData {

// Turns a SegmentRow into a list of cell texts, then derives colours, fonts and tool tips from
// those texts rather than from the row, so the order and spelling RowCells gives them bind the
// paint rules. The bar and strip functions scale positions by the caller's ratio to whole pixels,
// and the menu is returned as a tree of plain data. Colours, chromosome sizes and false positive
// regions are read from App() at each call. The one thing that outlives a call is the day cache a
// caller may lend to RowCells.
const QString kListToolTip = QStringLiteral("Right click for menu");
const QString kStatusMenu = QStringLiteral("Mark Status");
const QString kOpenMenu = QStringLiteral("Open");

namespace {

bool IsTrue(const QString& text) { return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }
// Halves go upward on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would
// give -3.
int Round(double v) { return static_cast<int>(std::floor(v + 0.5)); }
// Cuts down to whole pixels and stops at 0, so a reversed range yields an empty width: 7.9 gives
// 7, -3.2 gives 0.
int Floor(double v) { return std::max(0, static_cast<int>(std::floor(v))); }

}  // namespace

// ---------------------------------------------------------------- Rows

QString OneDecimal(double value) { return QString::number(value, 'f', 1); }

QString FlattenNote(const QString& note) {
  QString t = note;
  // Line feed and carriage return are replaced one by one, so a CR LF pair leaves two slashes.
  t.replace(QChar(10), QLatin1Char('/'));
  t.replace(QChar(13), QLatin1Char('/'));
  const int tilde = t.indexOf(QLatin1Char('~'));
  // Removes the first tilde alone: "~a~b" becomes "a~b".
  if (tilde >= 0) t.remove(tilde, 1);
  return t;
}

QStringList RowCells(const SegmentRow& r, bool displayNotes, const QDateTime& now) {
  return RowCells(r, displayNotes, now, nullptr);
}

// The cache is keyed by the DateAdded text alone, not by now, so one cache holds good for a single
// value of now and must be emptied when that changes.
QStringList RowCells(const SegmentRow& r, bool displayNotes, const QDateTime& now, QHash<QString, QString>* dayCache) {
  QString days;
  if (dayCache) {
    auto it = dayCache->constFind(r.DateAdded);
    if (it == dayCache->constEnd())
      it = dayCache->insert(r.DateAdded, QString::number(Utilities::DaysApart(r.DateAdded, now)));
    days = *it;
  } else {
    days = QString::number(Utilities::DaysApart(r.DateAdded, now));
  }
  QStringList c;
  c.reserve(ColumnCount);
  // Cells are found by position, so this order must match the Col constants; the empty text before
  // the days holds a column's place. The texts are also parsed back: IsTrue looks for "True", and
  // the false positive tests see positions already rounded to one decimal, 12.34 as 12.3.
  c << r.ProfileInitials << Utilities::ToPrivatizedRelativeName(r.RelativeId, r.RelativeName) << r.Side << r.GroupName
    << QString::number(r.Chr) << OneDecimal(r.StartPoint) << OneDecimal(r.EndPoint) << OneDecimal(r.cMs)
    << StatusNameOf(r.HasRelative, r.Status) << QString::number(r.MatchSource)
    << (displayNotes ? FlattenNote(r.MRCANote) : QString()) << QString::number(r.RelativeId)
    << (r.isConfirmed ? QStringLiteral("True") : QStringLiteral("False")) << QString() << days
    << (r.HasAhnentafel ? QStringLiteral("True") : QStringLiteral("False"));
  return c;
}

QString GraphHeading(bool displayNotes) {
  return displayNotes ? Utilities::PadLeft(QStringLiteral("MRCA Notes"), 75)
                      : Utilities::PadLeft(QStringLiteral("Graphic of Base Pair Start and End Position"), 85);
}

// ---------------------------------------------------------------- Painting

QColor RowBackground(const QStringList& cells, int row, bool selected, qint64 openRelative, int showNewDays) {
  const Application& app = App();
  // The first rule that matches decides, so the order is the priority: a selected row hides every
  // other mark, and the open relative's colour hides the new, false positive and confirmed ones.
  if (selected) return app.ColorSelected;
  if (cells.value(ColRelativeId) == QString::number(openRelative)) return app.ColorRose;
  // The limit is inclusive: with showNewDays 7, a row of 7 days is yellow and one of 8 is not.
  // Zero or less turns the rule off.
  if (showNewDays > 0 && std::trunc(Utilities::toNumber(cells.value(ColDays))) <= showNewDays) return app.ColorYellow;
  if (Same(cells.value(ColRelative), "False_Positive_Region")) return app.ColorYellow;
  if (IsTrue(cells.value(ColConfirmed))) return app.ColorMRCA;
  return row % 2 == 0 ? app.ColorLightGrey : app.ColorWhite;
}

TextStyle CellStyle(int column, const QStringList& cells, const StyleContext& ctx) {
  TextStyle s;
  s.Color = App().ColorBlack;
  if (column == ColRelative) {
    s.Color = SourceMethods::ColorMe(Utilities::toNumber(cells.value(ColSource)));
    s.Underline = IsTrue(cells.value(ColAhnentafel));
    // Without a Duplicates set in the context no name is italic.
    s.Italic =
        ctx.Duplicates && ctx.Duplicates->Has(cells.value(ColRelative), Utilities::toInt(cells.value(ColRelativeId)));
  } else if (column == ColSide) {
    const QString side = cells.value(ColSide);
    if (Same(side, "M")) {
      s.Color = App().ColorMaternal;
      s.Bold = true;
    } else if (Same(side, "P")) {
      s.Color = QColor(0x09, 0x44, 0x6B);
      s.Bold = true;
    }
    static const QHash<qint64, qint64> kNone;
    // Tested after the side, so its orange replaces the maternal or paternal colour while the bold
    // set above stays.
    if (MatchMethods::isFalsePositive(static_cast<int>(std::trunc(Utilities::toNumber(cells.value(ColChr)))),
                                      ctx.ProfileRelativeId, -1, Utilities::toNumber(cells.value(ColStart)),
                                      Utilities::toNumber(cells.value(ColEnd)),
                                      ctx.ProfileMap ? *ctx.ProfileMap : kNone))
      s.Color = QColor(0xFF, 0x75, 0x1A);
  }
  // Outside the column branches, so a confirmed row is bold in every column.
  if (IsTrue(cells.value(ColConfirmed))) s.Bold = true;
  return s;
}

// Rounds both edges and takes the width between them, so bars that share a position meet exactly.
// At ratio 1.5, 10.2 to 20.4 runs from 31 to 61, a width of 30; rounding the length 30.6 by itself
// would give 31 and overlap the next bar. An end before the start gives width 0.
QRect PositionBar(double start, double end, double ratio) {
  const int x = Round(2 * ratio * start);
  const int xe = Round(2 * ratio * end);
  return QRect(x, Round(5 * ratio), std::max(0, xe - x), Round(8 * ratio));
}

QString CellToolTip(int column, const QStringList& cells) {
  QString tip = kListToolTip;
  if (column == ColSide) {
    const double c = Utilities::toNumber(cells.value(ColChr));
    const double s = Utilities::toNumber(cells.value(ColStart));
    const double e = Utilities::toNumber(cells.value(ColEnd));
    for (const auto& fp : App().FalsePositives) {
      // Both ends count, so a segment from 20 to 30 touches a region from 10 to 20. The loop does
      // not stop at a hit: of several regions, the last in the list is named.
      if (fp && fp->Chr == c && s <= fp->EndPoint && e >= fp->StartPoint)
        tip = QStringLiteral("False postive region {") + OneDecimal(fp->StartPoint) + QStringLiteral("}-{") +
              OneDecimal(fp->EndPoint) + '}';
    }
  } else if (column == ColGroup) {
    const QString a = cells.value(ColConfirmed), b = cells.value(ColSpare);
    // " and " appears only between two filled cells; with both empty the menu hint stays.
    const QString t = a + (!a.isEmpty() && !b.isEmpty() ? QStringLiteral(" and ") : QString()) + b;
    if (!t.isEmpty()) tip = t;
  }
  return tip;
}

// ---------------------------------------------------------------- Strip

int ChromosomeBlockWidth(int chr, double ratio) {
  const auto& sizes = App().ChrSize;
  // Chromosomes count from 1 and the sizes from 0. A number outside the table gets width 0 instead
  // of an index past its ends.
  if (chr < 1 || chr > static_cast<int>(sizes.size())) return 0;
  return Floor(sizes[static_cast<size_t>(chr - 1)] * 3 * ratio);
}

QRect StripBlock(double start, double end, double ratio) {
  // Position and width are cut down separately, unlike PositionBar. At ratio 1, 10.5 to 20.4 gives
  // x 31 and width 29, ending at 60, while a block starting at 20.4 begins at 61, which leaves a
  // pixel between them.
  return QRect(Floor(start * ratio * 3), 0, Floor((end - start) * ratio * 3), Floor(20 * ratio));
}

bool GenerationShown(int generationRow, qint64 generation) {
  // Row 0 or below shows every generation; row 1 shows generation 2, row 2 generation 3.
  return generationRow <= 0 || generation == generationRow + 1;
}

// ---------------------------------------------------------------- Menu

std::vector<MenuNode> ContextMenuTree(bool allProfiles) {
  auto items = [](std::initializer_list<const char*> texts) {
    std::vector<MenuNode> v;
    for (const char* t : texts) v.push_back({QString::fromLatin1(t), {}, false});
    return v;
  };
  std::vector<MenuNode> root = items({"Create Partition", "Capitalize Name"});
  // With all profiles listed, the menu ends after the two commands above.
  if (allProfiles) return root;
  root.push_back({QStringLiteral("-"), {}, false});
  root.push_back({QStringLiteral("Display"),
                  items({"Toggle Notes display", "-", "Show Triangulations", "-", "Show ICW DNA segments",
                         "Show Not ICW DNA segments", "-", "Show Overlapping DNA segments", "-",
                         "Show segments with Relatives Unique to this Profile"}),
                  false});
  // This node and kOpenMenu carry the flag true and no children; the tree itself supplies no
  // entries for them.
  root.push_back({kStatusMenu, {}, true});
  root.push_back({QStringLiteral("Analysis Tools"),
                  items({"Compare Ahnentafel Groups", "Compare Ahnentafel Surnames", "-", "Compare Profile Groups"}),
                  false});
  root.push_back({QStringLiteral("Mark Side/Group"),
                  items({"Mark Displayed DNA segments", "Mark Selected DNA segments", "-",
                         "Mark Other Profiles for Selected Segments"}),
                  false});
  root.push_back({QStringLiteral("Merge"), items({"Merge Selected Relatives"}), false});
  root.push_back({QStringLiteral("Export"),
                  items({"Copy Displayed Segments to Clipboard", "Export Displayed Data to .csv file"}), false});
  root.push_back(
      {QStringLiteral("Hide/Delete"),
       items({"Hide Selected DNA Segments", "Unhide Selected DNA Segments", "-", "Delete Selected DNA Segments"}),
       false});
  root.push_back({kOpenMenu, {}, true});
  return root;
}

}  // namespace SegmentListData
