// What a row of the relative list shows and how: the headings, the side
// filter, the lookups rows are built with and the 18 cells of a row, its
// painting, its in-place edits and the cM fields. The reads of the rows are
// in RelativeListReader.cpp (the full list) and RelativeListLinks.cpp (the
// other loaders).
#include "model/RelativeListData.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "common/TextUtilities.h"
#include "core/ProjectDatabase.h"
#include "model/ICWMethods.h"
#include "model/InPlaceEdit.h"
#include "model/OwnRelatives.h"
#include "model/SourceMethods.h"

namespace RelativeListData {

namespace {

// Fixed notation with one decimal, never an exponent: 7200 gives "7200.0" and 0 gives "0.0".
QString OneDecimal(double value) { return QString::number(value, 'f', 1); }

// ChooseTextStyle reads these words back from the hidden cells, so a change here must be matched
// there.
QString Flag(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace

// Gives one heading for each of the ColumnCount columns: the eleven visible ones are named in
// Column order, and the hidden ones from ColDays on are padded with empty texts.
QStringList Headings() {
  QStringList h = {QStringLiteral("Profile"),      QStringLiteral("Relative"),     QStringLiteral("Side"),
                   QStringLiteral("Family Group"), QStringLiteral("Relationship"), QStringLiteral("cMs"),
                   QStringLiteral("Segs"),         QStringLiteral("Largest"),      QStringLiteral("Status"),
                   QStringLiteral("Date"),         QStringLiteral("MRCA Note")};
  while (h.size() < ColumnCount) h << QString();
  return h;
}

bool SidePasses(const QString& side, bool maternal, bool paternal, bool unknown) {
  // Blanks and case are ignored, so " m " counts as M. "B" depends on the two known sides alone:
  // with both off it fails even when unknown is on.
  const QString s = side.trimmed().toUpper();
  if (s == QLatin1String("M")) return maternal;
  if (s == QLatin1String("P")) return paternal;
  if (s == QLatin1String("B")) return maternal || paternal;
  return unknown;
}

// Resets every table and text cache before reading, so a lookups object can be loaded again for
// another list without keeping texts or positions of the last one.
void RowLookups::Load(const QList<qint64>& mutualrIds, bool showMRCA) {
  Initials.clear();
  OwnRelatives.clear();
  MutualPositions.clear();
  ShowMRCA = showMRCA;
  DaysByDate.clear();
  NumberTexts.clear();
  DecimalTexts.clear();
  StatusNames = App().StatusCodes;
  for (int i = 0; i < mutualrIds.size(); ++i) {
    // QHash::insert would overwrite, so the check keeps the first position: ids 7, 9, 7 give 7 at
    // 0 and 9 at 1.
    if (!MutualPositions.contains(mutualrIds[i])) MutualPositions.insert(mutualrIds[i], i);
  }
  RowSetPtr rs = GetData(QStringLiteral("SELECT Id, ProfileInitials FROM Profiles ORDER BY Id"));
  // A failed read of the profiles is said once, and leaves both empty.
  if (const Database* db = OpenDb(); !rs && db && db->LastFailed()) return;
  // The row set can still be null here, for instance with no database open, hence the test in the
  // loop condition.
  for (int i = 0; rs && i < rs->RowCount(); ++i)
    Initials.insert(rs->At(i, 0).IntegerValue(), rs->At(i, 1).StringValue());
  OwnRelatives = ::OwnRelatives::ReadOrEmpty().ByProfile();
}

// Although lookups is const, building a row fills its mutable caches, so threads must not share
// one object without a lock. The cached days count from the now of the first row with that date; a
// later now takes effect only after Load.
QStringList BuildRowCells(const std::shared_ptr<Profile>& profile, const LinkRow& row, const RowLookups& lookups,
                          const QDateTime& now) {
  // The iterator is used again when the cells are listed. That holds because nothing is inserted
  // into DaysByDate in between; the other caches are separate hashes.
  auto cached = lookups.DaysByDate.constFind(row.StatusDate);
  if (cached == lookups.DaysByDate.constEnd())
    cached = lookups.DaysByDate.insert(row.StatusDate, {Utilities::ToYYYYMMDD(row.StatusDate),
                                                        QString::number(Utilities::DaysApart(row.StatusDate, now))});
  // Returns a copy of the text, so a later insert that rehashes the cache cannot disturb it.
  auto number = [&](qint64 value) {
    auto it = lookups.NumberTexts.constFind(value);
    if (it == lookups.NumberTexts.constEnd()) it = lookups.NumberTexts.insert(value, QString::number(value));
    return *it;
  };
  auto decimal = [&](double value) {
    const quint64 bits = std::bit_cast<quint64>(value);
    auto it = lookups.DecimalTexts.constFind(bits);
    if (it == lookups.DecimalTexts.constEnd()) it = lookups.DecimalTexts.insert(bits, OneDecimal(value));
    return *it;
  };
  QString note;
  if (lookups.ShowMRCA) {
    // Line breaks become slashes to keep the note on one line. Each character is replaced
    // separately, so a carriage return with a line feed shows as "//".
    note = row.MRCANote;
    note.replace(QChar(10), QLatin1Char('/'));
    note.replace(QChar(13), QLatin1Char('/'));
  } else {
    note = row.UserDefined;
  }
  double cms = row.cMs, largest = row.Largest;
  qint64 segments = row.Segments;
  // HasTotals is also true for a profile's own relative without a pair row, whose zero totals must
  // stay as they are instead of being worked out.
  if (!row.HasTotals) {
    const qint64 own = lookups.OwnRelatives.value(row.ProfileId, -1);
    const std::array<double, 3> v = ICWMethods::ToICWValues(profile, row.RelativeId, own, false);
    cms = v[0];
    segments = static_cast<qint64>(std::llround(v[1]));
    largest = v[2];
  }
  // A status outside the list of names shows as "New", and ChooseBackground, which tests the text,
  // then treats it as new.
  const QString status = row.Status >= 0 && row.Status < lookups.StatusNames.size()
                             ? lookups.StatusNames[static_cast<int>(row.Status)]
                             : QStringLiteral("New");
  QStringList cells;
  cells.reserve(ColumnCount);
  // The order must follow the Column enum exactly, since painting reads cells by index. A relative
  // outside the mutual list gets "-1", the text ChooseBackground compares with.
  cells << lookups.Initials.value(row.ProfileId)
        << Utilities::ToPrivatizedRelativeName(row.RelativeId, row.RelativeName) << row.Side << row.FamilyGroup
        << row.Relationship << decimal(cms) << number(segments) << decimal(largest) << status << cached->Shown << note
        << cached->Days << number(row.DataSource) << Flag(row.Hint) << Flag(row.HasAhnentafel)
        << number(lookups.MutualPositions.value(row.RelativeId, -1)) << number(row.ProfileId) << Flag(row.isBold);
  return cells;
}

// Expects the full cells of BuildRowCells: a missing mutual cell reads as empty, which differs
// from "-1" and so counts as mutual.
Background ChooseBackground(bool selected, const QStringList& cells, const QString& rowTag, qint64 openRelativeId,
                            qint64 showNewDays) {
  if (selected) return Background::Selected;
  if (cells.value(ColMutual) != QLatin1String("-1")) return Background::Mutual;
  if (rowTag == QString::number(openRelativeId)) return Background::OpenRelative;
  const qint64 days = static_cast<qint64>(std::trunc(Utilities::toNumber(cells.value(ColDays))));
  // The limit is inclusive: with showNewDays 7, a row of 7 days is highlighted and one of 8 is
  // not. Zero or less turns the highlight off.
  if (cells.value(ColStatus).compare(QLatin1String("New"), Qt::CaseInsensitive) == 0 && showNewDays > 0 &&
      days <= showNewDays)
    return Background::New;
  return Background::Plain;
}

TextStyle ChooseTextStyle(int column, const QStringList& cells, bool duplicateName) {
  TextStyle style;
  style.Colour = SourceMethods::ColorMe(Utilities::toNumber(cells.value(ColSource)));
  auto isTrue = [&](int c) { return cells.value(c).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; };
  if (column == ColRelative) {
    style.Underline = isTrue(ColAncestors);
    style.Italic = duplicateName;
  } else if (column == ColRelationship) {
    style.Italic = isTrue(ColHint);
  }
  return style;
}

namespace {

using InPlaceEdit::Store;
// The note column is listed once, for the MRCA note; WriteEdit puts kUserNote in its place when
// those notes are hidden. Columns not listed, such as status and date, cannot be edited.
constexpr InPlaceEdit::EditableColumn kEdits[] = {{ColSide, Store::Side, nullptr},
                                                  {ColFamilyGroup, Store::LinkText, "FamilyGroup"},
                                                  {ColRelationship, Store::LinkText, "Relationship"},
                                                  {ColCMs, Store::SharedTotal, "cMs"},
                                                  {ColSegs, Store::SharedTotal, "NumSegments"},
                                                  {ColLargest, Store::SharedTotal, "LargestSegment"},
                                                  {ColNote, Store::LinkText, "MRCANote"}};
// Without the MRCA notes shown, the note column holds the relative's own note.
constexpr InPlaceEdit::EditableColumn kUserNote = {ColNote, Store::RelativeText, "UserDefined"};

}  // namespace

bool IsEditableColumn(int column) { return InPlaceEdit::Find(kEdits, column) != nullptr; }

// showMRCA must match the setting the row was built with, or the text goes to the other note.
QString WriteEdit(int column, qint64 relativeId, qint64 profileId, const QString& text, bool showMRCA) {
  if (column == ColNote && !showMRCA) return InPlaceEdit::Write(kUserNote, relativeId, profileId, text);
  return InPlaceEdit::Write(kEdits, column, relativeId, profileId, text);
}

// "80" gives 50 and "-3" gives 0.
qint64 ClampMinimum(const QString& text) { return std::clamp<qint64>(Utilities::toInt(text), 0, kMinimumLimit); }

// The minimum is applied last and so wins: with minimum 50, "30" gives 50, while "9000" gives
// 7200. Pass the minimum already clamped by ClampMinimum, which keeps it below the upper limit.
qint64 ClampMaximum(const QString& text, qint64 minimum) {
  return std::max(std::min(Utilities::toInt(text), kMaximumLimit), minimum);
}

}  // namespace RelativeListData
