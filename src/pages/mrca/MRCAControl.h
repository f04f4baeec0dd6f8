#pragma once
// The DNA comparison panel on the relative page: the relative's segments
// and the relatives associated with the selected one. Its lists and MRCA
// box come with their own subsystem; the page reaches these members.

#include <QLabel>
#include <QPalette>

#include "pages/PageContainer.h"
#include "ui/ListBox.h"
#include "ui/Look.h"

class MRCAControl : public PageContainer {
  Q_OBJECT

 public:
  explicit MRCAControl(QWidget* parent = nullptr) : PageContainer(parent) {
    setObjectName(QStringLiteral("MRCAControl"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    SegmentTitle = new QLabel(QStringLiteral("Select DNA Segment"), this);
    SegmentTitle->setObjectName(QStringLiteral("SegmentTitle"));
    SegmentTitle->setFont(ui::SystemFont(true));
    SegmentTitle->setGeometry(10, 4, 600, 22);
    MatchList = new ui::ListBox(this);
    MatchList->setObjectName(QStringLiteral("MatchList"));
    MatchList->SetColumnCount(12);
    MatchList->SetColumnWidths(TheColumnWidths);
    MatchList->setGeometry(10, 28, 1000, 280);
    SegmentsLabel = new QLabel(QStringLiteral("Relatives Associated with Selected DNA Segment"), this);
    SegmentsLabel->setObjectName(QStringLiteral("SegmentsLabel"));
    SegmentsLabel->setFont(ui::SystemFont(true));
    SegmentsLabel->setGeometry(10, 312, 600, 22);
    OverlappingSegmentList = new ui::ListBox(this);
    OverlappingSegmentList->setObjectName(QStringLiteral("OverlappingSegmentList"));
    OverlappingSegmentList->setGeometry(10, 336, 1000, 270);
  }

  // Scaffolding: the segment list of the relative shown, selecting the
  // segment given; and emptying the segment form.
  virtual void LoadMatches(qint64 segmentId) { Q_UNUSED(segmentId); }
  virtual void ClearMatchForm() {}

  bool hasGroupChanged = false;
  bool IgnoreChanges = false;
  qint64 MatchProfileId = -1;
  QString mMRCA;
  bool MutuallyICW = false;
  QString pMRCA;
  qint64 SelectBy = 0;
  bool SelectedConfirmed = false;
  QString SelectedGroup;
  qint64 SelectedMatch = -1;
  QString SelectedSide;
  QString TheColumnWidths = QStringLiteral("25%,6%,6%,7%,7%,7%,15%,0,0,0,*,0");

  QLabel* SegmentTitle = nullptr;
  QLabel* SegmentsLabel = nullptr;
  ui::ListBox* MatchList = nullptr;
  ui::ListBox* OverlappingSegmentList = nullptr;
};
