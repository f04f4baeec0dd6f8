#pragma once
// The ahnentafel panel, on the relative page's Ahnentafel tab and on the
// profile's ancestors page. Its list comes with its own subsystem.

#include <QRadioButton>

#include "pages/PageContainer.h"

class AhnentafelContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit AhnentafelContainer(QWidget* parent = nullptr) : PageContainer(parent) {
    setObjectName(QStringLiteral("AhnentafelContainer"));
    btnBoth = new QRadioButton(QStringLiteral("Both"), this);
    btnBoth->setObjectName(QStringLiteral("btnBoth"));
    btnBoth->setToolTip(QStringLiteral("Show all ancestors of selected profile"));
    btnBoth->hide();
  }
  // The side choice "Both": all ancestors.
  QRadioButton* btnBoth = nullptr;
};
