#pragma once
// The shared-DNA totals of a pair of relatives (one ICWs row), with the
// keep-maximum write.

#include <QDateTime>
#include <QString>
#include <memory>

class Relative;

class ICW {
 public:
  ICW() = default;
  virtual ~ICW() = default;

  double cMS = 0.0;
  QDateTime DateAdded;
  QString ErrorMsg;
  qint64 Id = 0;
  QString ImportNote;
  double LargestSegment = 0.0;
  QString MatchId1;
  QString MatchId2;
  qint64 MatchSource = 0;
  qint64 NumSegments = 0;
  QString ProfileSide = QStringLiteral("?");
  std::shared_ptr<Relative> RelativeData;
  qint64 RelativeId1 = -1;
  qint64 RelativeId2 = -1;

  virtual void Constructor();
  // Sets the six values and stores them at once without replace.
  virtual void SetValues(qint64 relativeId1, qint64 relativeId2, double cMs, qint64 numSegments, double largestSegment,
                         qint64 matchSource);
  virtual void Swap();
  // Puts the lower id first and stores the pair's totals with
  // ICWMethods::UpdateICW; its answer.
  virtual bool UpdateDatabase(bool replace);
  // As SetValues, for a pair that has no row yet (a relative the same
  // record just added): the row is added without the read.
  void SetNewValues(qint64 relativeId1, qint64 relativeId2, double cMs, qint64 numSegments, double largestSegment,
                    qint64 matchSource);

 private:
  void Assign(qint64 relativeId1, qint64 relativeId2, double cMs, qint64 numSegments, double largestSegment,
              qint64 matchSource);
  // The pair as a new row; false for a refused pair or a database error.
  bool AddRow();
};
