#pragma once
// One false-positive region of a profile: given in base pairs, kept in megabases.

#include <QtGlobal>

struct FalsePositive {
  FalsePositive() = default;
  FalsePositive(int chromosome, qint64 profileId, double start, double end, qint64 id)
      : Chr(chromosome), ProfileId(profileId), StartPoint(start / 1000000.0), EndPoint(end / 1000000.0), Id(id) {}
  int Chr = 0;
  qint64 ProfileId = -1;
  double StartPoint = 0.0;
  double EndPoint = 0.0;
  qint64 Id = -1;
};

namespace FalsePositiveMethods {
// Refills App().FalsePositives from the FalsePositiveSegments table; a
// database error is reported with the context "LoadFalsePositives".
void LoadFalsePositives();
}  // namespace FalsePositiveMethods
