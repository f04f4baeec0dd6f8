#pragma once
// The relative comparison page (page 15). Its content comes with its own subsystem; until then
// the page is an empty frame.

#include <QColor>

#include "pages/PageContainer.h"

class GroupCompareContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit GroupCompareContainer(QWidget* parent = nullptr) : PageContainer(parent) { setObjectName(QStringLiteral("GroupCompareContainer")); }
  QColor bg{0, 0, 0};
};
