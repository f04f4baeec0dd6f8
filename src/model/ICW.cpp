#include "model/ICW.h"

#include <QDate>

#include "common/ReadState.h"
#include "core/App.h"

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
  Application& app = App();
  const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  RowSetPtr rs = app.GetData(QStringLiteral("Select * from ICWs where RelativeId1 = ? and RelativeId2 = ?"),
                             {RelativeId1, RelativeId2});
  if (rs) {
    rs->EditRow();
    if (rs->Column(QStringLiteral("MatchSource")).IntegerValue() != MatchSource)
      rs->SetColumn(QStringLiteral("MatchSource"), qint64(0));
    if (replace) {
      rs->SetColumn(QStringLiteral("cMs"), cMS);
      rs->SetColumn(QStringLiteral("NumSegments"), NumSegments);
      rs->SetColumn(QStringLiteral("LargestSegment"), LargestSegment);
    } else {
      if (rs->Column(QStringLiteral("cMs")).DoubleValue() < cMS) rs->SetColumn(QStringLiteral("cMs"), cMS);
      if (rs->Column(QStringLiteral("NumSegments")).IntegerValue() < NumSegments)
        rs->SetColumn(QStringLiteral("NumSegments"), NumSegments);
      if (rs->Column(QStringLiteral("LargestSegment")).DoubleValue() < LargestSegment)
        rs->SetColumn(QStringLiteral("LargestSegment"), LargestSegment);
    }
    rs->SetColumn(QStringLiteral("DateAdded"), today);
    return rs->SaveRow();
  }
  // A failed lookup is not a missing row: adding one could duplicate the pair.
  if (ReadState::LastReadFailed()) return false;
  DatabaseRow row;
  row.Set(QStringLiteral("RelativeId1"), RelativeId1)
      .Set(QStringLiteral("RelativeId2"), RelativeId2)
      .Set(QStringLiteral("MatchSource"), MatchSource)
      .Set(QStringLiteral("cMs"), cMS)
      .Set(QStringLiteral("NumSegments"), NumSegments)
      .Set(QStringLiteral("LargestSegment"), LargestSegment)
      .Set(QStringLiteral("DateAdded"), today);
  return app.db->AddRow(QStringLiteral("ICWs"), row) >= 0;
}
