#pragma once
// The segment map page (page 5). Its content comes with its own subsystem; until then
// the page is an empty frame.

#include "pages/PageContainer.h"

class MapSegmentsControl : public PageContainer {
  Q_OBJECT

 public:
  explicit MapSegmentsControl(QWidget* parent = nullptr) : PageContainer(parent) { setObjectName(QStringLiteral("MapSegmentsControl")); }
  QString ExpandGroup;
  qint64 ExpandSegment = -1;
  QString ExpandSide;
};
