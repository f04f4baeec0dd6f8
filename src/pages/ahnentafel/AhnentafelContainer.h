#pragma once
// The ahnentafel panel, on the relative page's Ahnentafel tab and on the
// profile's ancestors page. Its list comes with its own subsystem.

#include <QRadioButton>
#include <QTabWidget>

#include "pages/PageContainer.h"
#include "ui/ListBox.h"

class AhnentafelContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit AhnentafelContainer(QWidget* parent = nullptr) : PageContainer(parent) {
    setObjectName(QStringLiteral("AhnentafelContainer"));
    setToolTip(QStringLiteral("Search matches for entered text"));
    AhnentafelTabs = new QTabWidget(this);
    AhnentafelTabs->setObjectName(QStringLiteral("AhnentafelTabs"));
    RelativeListBox = new ui::ListBox(AhnentafelTabs);
    RelativeListBox->setObjectName(QStringLiteral("RelativeListBox"));
    AhnentafelTabs->addTab(RelativeListBox, QString());
    btnBoth = new QRadioButton(QStringLiteral("Both"), this);
    btnBoth->setObjectName(QStringLiteral("btnBoth"));
    btnBoth->setToolTip(QStringLiteral("Show all ancestors of selected profile"));
    btnBoth->hide();
  }
  // Lists the ahnentafel of the relative page's relative, or on the
  // ancestors page the current profile's own.
  virtual void LoadListBox() {}

  QString ImportType;
  QString oldGroup;
  qint64 rId = 0;
  QTabWidget* AhnentafelTabs = nullptr;
  ui::ListBox* RelativeListBox = nullptr;
  // The side choice "Both": all ancestors.
  QRadioButton* btnBoth = nullptr;
};
