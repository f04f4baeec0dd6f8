#include "model/ICW.h"

#include <QDate>

#include "model/RelativeSql.h"

void ICW::Constructor() {
  ErrorMsg.clear();
  DateAdded = QDateTime::currentDateTime();
}

void ICW::SetValues(qint64 relativeId1, qint64 relativeId2, double cMs, qint64 numSegments, double largestSegment,
                    qint64 matchSource) {
  RelativeId1 = relativeId1;
  RelativeId2 = relativeId2;
  cMS = cMs;
  NumSegments = numSegments;
  LargestSegment = largestSegment;
  MatchSource = matchSource;
  UpdateDatabase(false);
}

void ICW::Swap() {
  if (RelativeId2 < RelativeId1) std::swap(RelativeId1, RelativeId2);
}

bool ICW::UpdateDatabase(bool replace) {
  if (RelativeId1 == RelativeId2 || RelativeId1 == -1 || RelativeId2 == -1) return false;
  Swap();
  const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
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
  return RelativeSql::Insert(
             "Insert into ICWs (RelativeId1, RelativeId2, MatchSource, cMs, NumSegments, LargestSegment, DateAdded) "
             "values (?, ?, ?, ?, ?, ?, ?)",
             {RelativeId1, RelativeId2, MatchSource, cMS, NumSegments, LargestSegment, today}) >= 0;
}
