#pragma once
// The chromosome analysis page (page 16). Its list comes with its own
// subsystem.

#include <QTreeWidget>
#include <QVBoxLayout>

#include "pages/PageContainer.h"

class SegmentAnalysisContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit SegmentAnalysisContainer(QWidget* parent = nullptr) : PageContainer(parent) {
    setObjectName(QStringLiteral("SegmentAnalysisContainer"));
    auto* layout = new QVBoxLayout(this);
    MatchListBox = new QTreeWidget(this);
    MatchListBox->setObjectName(QStringLiteral("MatchListBox"));
    layout->addWidget(MatchListBox);
  }
  // Empties the list and rebuilds it for the current profile.
  virtual void AddParentalGroups() {}

  qint64 Chr = -1;
  int CurrentExpandedRow = -1;
  int DisplayOption = 0;
  QString Group;
  QTreeWidget* MatchListBox = nullptr;
};
