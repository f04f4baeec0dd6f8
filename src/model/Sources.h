#pragma once
// One testing company or other data source known to the database.

#include <QColor>
#include <QString>

class Sources {
 public:
  virtual ~Sources() = default;
  int SourceCode = 0;
  QString Name;
  QString ShortName;
  QColor ColorMe;
  bool NoDelete = false;
  bool DivideBasePairs = false;
  bool HasSegmentData = false;
};
