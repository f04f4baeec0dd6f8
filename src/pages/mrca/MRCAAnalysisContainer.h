#pragma once
// The MRCA analysis page (page 9): relatives clustered by segment MRCAs,
// by groups associated with MRCAs, by the profile's groups or by region.
// Its lists come with their own subsystem.

#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "pages/PageContainer.h"

class MRCAAnalysisContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit MRCAAnalysisContainer(QWidget* parent = nullptr) : PageContainer(parent) {
    setObjectName(QStringLiteral("MRCAAnalysisContainer"));
    auto* layout = new QVBoxLayout(this);
    Purpose = new QLabel(this);
    Purpose->setObjectName(QStringLiteral("Purpose"));
    Purpose->setWordWrap(true);
    RelativeListBox = new QTreeWidget(this);
    RelativeListBox->setObjectName(QStringLiteral("RelativeListBox"));
    layout->addWidget(Purpose);
    layout->addWidget(RelativeListBox, 1);
  }

  // Each rebuilds the list as its view and sets TypeView to it.
  virtual void LoadMRCAGroups() { TypeView = 1; }
  virtual void LoadAssociatedGroups() { TypeView = 2; }
  virtual void LoadProfileGroups() {}
  virtual void LoadRegions() {}

  // The view wanted: 0 or 1 segment MRCAs, 2 associated groups, 3 profile
  // groups, 4 regions. The main window's layout starts it at 0.
  int TypeView = 0;
  int ExpandedRow = -1;
  QString SelectedAssociatedGrp;
  QString SelectedMRCAGrp;
  QLabel* Purpose = nullptr;
  QTreeWidget* RelativeListBox = nullptr;
};
