#include "model/ICW.h"

#include <QDate>

#include "common/FileMethods.h"
#include "common/TextUtilities.h"
#include "core/App.h"
#include "model/ICWMethods.h"
#include "core/Profile.h"
#include "model/ProfileMethods.h"
#include "model/RelativeSql.h"

void ICW::Constructor() {
  ErrorMsg.clear();
  DateAdded = Utilities::LocalNow();
}

void ICW::Assign(qint64 relativeId1, qint64 relativeId2, double cMs, qint64 numSegments, double largestSegment,
                 qint64 matchSource) {
  RelativeId1 = relativeId1;
  RelativeId2 = relativeId2;
  cMS = cMs;
  NumSegments = numSegments;
  LargestSegment = largestSegment;
  MatchSource = matchSource;
}

void ICW::SetValues(qint64 relativeId1, qint64 relativeId2, double cMs, qint64 numSegments, double largestSegment,
                    qint64 matchSource) {
  Assign(relativeId1, relativeId2, cMs, numSegments, largestSegment, matchSource);
  UpdateDatabase(false);
}

void ICW::SetNewValues(qint64 relativeId1, qint64 relativeId2, double cMs, qint64 numSegments, double largestSegment,
                       qint64 matchSource) {
  Assign(relativeId1, relativeId2, cMs, numSegments, largestSegment, matchSource);
  AddRow();
}

bool ICW::AddRow() {
  if (RelativeId1 == RelativeId2 || RelativeId1 == -1 || RelativeId2 == -1) return false;
  Swap();
  return RelativeSql::Insert(
             "Insert into ICWs (RelativeId1, RelativeId2, MatchSource, cMs, NumSegments, LargestSegment, DateAdded) "
             "values (?, ?, ?, ?, ?, ?, ?)",
             {RelativeId1, RelativeId2, MatchSource, cMS, NumSegments, LargestSegment,
              Utilities::LocalTodayIso()}) >= 0;
}

void ICW::Swap() {
  if (RelativeId2 < RelativeId1) std::swap(RelativeId1, RelativeId2);
}

bool ICW::UpdateDatabase(bool replace) {
  if (RelativeId1 == RelativeId2 || RelativeId1 == -1 || RelativeId2 == -1) return false;
  Swap();
  const QString today = Utilities::LocalTodayIso();
  bool ok = false;
  const auto row = RelativeSql::First(
      "Select Id, MatchSource, cMs, NumSegments, LargestSegment from ICWs where RelativeId1 = ? and RelativeId2 = ? "
      "Order By Id",
      {RelativeId1, RelativeId2}, &ok);
  // A failed lookup is not a missing row: adding one could duplicate the pair.
  if (!ok) return false;
  if (row) {
    const qint64 storedSource = FieldValue(row->at(1)).IntegerValue();
    double cms = FieldValue(row->at(2)).DoubleValue();
    qint64 segments = FieldValue(row->at(3)).IntegerValue();
    double largest = FieldValue(row->at(4)).DoubleValue();
    if (replace) {
      cms = cMS;
      segments = NumSegments;
      largest = LargestSegment;
    } else {
      if (cms < cMS) cms = cMS;
      if (segments < NumSegments) segments = NumSegments;
      if (largest < LargestSegment) largest = LargestSegment;
    }
    return RelativeSql::Run(
        "Update ICWs set MatchSource = ?, cMs = ?, NumSegments = ?, LargestSegment = ?, DateAdded = ? where Id = ?",
        {storedSource == MatchSource ? storedSource : qint64(0), cms, segments, largest, today, row->at(0)});
  }
  return AddRow();
}

namespace ICWMethods {

void UpdateICW(qint64 relativeId1, qint64 relativeId2, qint64 numSegments, double cMs, double largestSegment,
               qint64 matchSource, bool replace) {
  ICW icw;
  icw.Constructor();
  icw.RelativeId1 = relativeId1;
  icw.RelativeId2 = relativeId2;
  icw.NumSegments = numSegments;
  icw.cMS = cMs;
  icw.LargestSegment = largestSegment;
  icw.MatchSource = matchSource;
  icw.UpdateDatabase(replace);
}

RowSetPtr ToICW(qint64 a, qint64 b) {
  return App().GetData(QStringLiteral("Select * FROM ICWs Where RelativeId1 = ? and RelativeId2 = ? Order By Id"),
                       {std::min(a, b), std::max(a, b)});
}

qint64 HasAnICW(qint64 a, qint64 b) {
  RowSetPtr rs = ToICW(a, b);
  return rs ? rs->Column(QStringLiteral("Id")).IntegerValue() : -1;
}

void DeleteICW(qint64 a, qint64 b) {
  App().dbExecute(QStringLiteral("Delete from ICWs Where RelativeId1 = ? and RelativeId2 = ?"),
                  {std::min(a, b), std::max(a, b)});
}

QString SetICWField(qint64 relativeId, const QString& field, const QString& value, qint64 profileId) {
  if (profileId < 0) return value;
  // The column comes from this list, never from the caller's text.
  enum Kind { Real, Integer, Text };
  static const std::pair<const char*, Kind> kColumns[] = {
      {"cMs", Real}, {"LargestSegment", Real}, {"NumSegments", Integer}, {"MatchSource", Integer}, {"DateAdded", Text}};
  const std::pair<const char*, Kind>* column = nullptr;
  for (const auto& c : kColumns)
    if (field.compare(QLatin1String(c.first), Qt::CaseInsensitive) == 0) column = &c;
  if (!column) return QString();
  QVariant stored;
  bool ok = true;
  if (column->second == Real) {
    stored = value.trimmed().toDouble(&ok);
  } else if (column->second == Integer) {
    stored = value.trimmed().toLongLong(&ok);
  } else {
    stored = value;
  }
  if (!ok) return QString();  // not a number: nothing is written over the stored total
  const qint64 other = ProfileMethods::GetProfileRelativeId(profileId);
  RowSetPtr rs = ToICW(relativeId, other);
  if (!rs) return value;
  Database* db = App().db.get();
  if (!db->Execute(QStringLiteral("Update ICWs set %1 = ? where Id = ?").arg(QLatin1String(column->first)),
                   {stored, rs->Column(QStringLiteral("Id")).IntegerValue()})) {
    FileMethods::myDatabaseException(QStringLiteral("SetICWField"), db->LastError(), false);
    return QString();
  }
  return value;
}

}  // namespace ICWMethods
