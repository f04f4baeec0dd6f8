#pragma once
// The relative comparison page (page 15). Its content comes with its own subsystem; until then
// the page holds the group label its openers set.

#include <QColor>
#include <QLabel>

#include "pages/PageContainer.h"

class GroupCompareContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit GroupCompareContainer(QWidget* parent = nullptr) : PageContainer(parent) {
    setObjectName(QStringLiteral("GroupCompareContainer"));
    GroupName = new QLabel(this);
    GroupName->setObjectName(QStringLiteral("GroupName"));
    GroupName->setGeometry(20, 8, 600, 22);
  }
  // Lists the relatives whose ahnentafels hold the group of GroupName.
  virtual void AddRelatives() {}
  QColor bg{0, 0, 0};
  QLabel* GroupName = nullptr;
};
