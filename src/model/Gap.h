#pragma once
// A stretch of one side of one chromosome of the current profile: an
// uncovered stretch or a user partition of the chromosome analysis.

#include <QString>
#include <memory>

class Profile;

class Gap {
 public:
  Gap() = default;
  Gap(double start, double end, const QString& side, const QString& group)
      : EndPoint(end), Grp(group), Side(side), StartPoint(start) {}
  virtual ~Gap() = default;

  // Stores the partition for the current profile. Refuses (with a message)
  // an unset chromosome or a side other than M or P.
  virtual bool AddGapToDatabase(const std::shared_ptr<Profile>& profile);

  QString Ancestor;
  int Chr = -1;
  bool Confirmed = false;
  double EndPoint = 0.0;
  bool Found = false;
  QString Grp;
  QString Side = QStringLiteral("?");
  double StartPoint = 0.0;
};
